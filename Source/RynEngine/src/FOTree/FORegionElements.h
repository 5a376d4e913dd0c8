#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

#include <map>

// The page-layout declarations that pagination reads: the five regions of a
// simple page master, the flows of a page sequence, the flow maps that
// assign flows to regions, and the layout-master-set that indexes the
// masters by name.

namespace RynEngine {

class Area;

// Base of the five region elements.
class RYNENGINE_API RegionFO : public FObject {
    KW_DECLARE_TYPE(RegionFO, FObject, 0x3B1D64A2u)
public:
    bool isReferenceAreaGenerator() const override { return true; }
    KwNameList getPropertyGroups() const override;
    // Captures the computed region-name.
    void format() override;

    KwName getRegionName() const { return regionName_; }
    // The chain of regions one flow fills in turn (not counted).
    RegionFO* getNextRegion() const { return nextRegion_; }
    RegionFO* getPreviousRegion() const { return previousRegion_; }
    void setNextRegion(RegionFO* region) { nextRegion_ = region; }
    void setPreviousRegion(RegionFO* region) { previousRegion_ = region; }

protected:
    RegionFO(KwDocument* owner, KwName localName)
        : FObject(owner, localName)
    {
    }
    ~RegionFO() override;

private:
    KwName regionName_;
    RegionFO* nextRegion_ = nullptr;
    RegionFO* previousRegion_ = nullptr;
};

#define RYN_FO_LAYOUT_MEMBERS(cls, base, nameId) RYN_FO_ELEMENT_MEMBERS(cls, base, nameId)

class RYNENGINE_API FORegionBody : public RegionFO {
    KW_DECLARE_TYPE(FORegionBody, RegionFO, 0x85F60E9Fu)
    RYN_FO_LAYOUT_MEMBERS(FORegionBody, RegionFO, KN_region_body)
    KwNameList getPropertyGroups() const override;
    // Only the footnote-region extension element.
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

class RYNENGINE_API FORegionBefore : public RegionFO {
    KW_DECLARE_TYPE(FORegionBefore, RegionFO, 0x5EDE3100u)
    RYN_FO_LAYOUT_MEMBERS(FORegionBefore, RegionFO, KN_region_before)
};

class RYNENGINE_API FORegionAfter : public RegionFO {
    KW_DECLARE_TYPE(FORegionAfter, RegionFO, 0xE670AF0Fu)
    RYN_FO_LAYOUT_MEMBERS(FORegionAfter, RegionFO, KN_region_after)
};

class RYNENGINE_API FORegionStart : public RegionFO {
    KW_DECLARE_TYPE(FORegionStart, RegionFO, 0xAB6F1BADu)
    RYN_FO_LAYOUT_MEMBERS(FORegionStart, RegionFO, KN_region_start)
};

class RYNENGINE_API FORegionEnd : public RegionFO {
    KW_DECLARE_TYPE(FORegionEnd, RegionFO, 0x15D4EE14u)
    RYN_FO_LAYOUT_MEMBERS(FORegionEnd, RegionFO, KN_region_end)
};

// Base of fo:flow and fo:static-content.
class RYNENGINE_API FlowFO : public FObject {
    KW_DECLARE_TYPE(FlowFO, FObject, 0x6E0A9C51u)
public:
    KwNameList getSpecificProperties() const override;
    // Captures the computed flow-name.
    void format() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;

    KwName getFlowName() const { return flowName_; }
    // True when the parent page sequence lays this flow out as its main
    // flow now.
    bool isCurrentFlowOf() const;

    // Pagination state of the flow.
    bool isStarted() const { return started_; }
    void setStarted(bool on) { started_ = on; }
    bool isFinished() const { return finished_; }
    void setFinished(bool on) { finished_ = on; }
    // The column kept when the flow was interrupted, to continue it later.
    Area* getResumeArea() const { return resumeArea_.get(); }
    void setResumeArea(Area* area);
    // The chain of flows one flow assignment takes (not counted).
    FlowFO* getNextFlow() const { return nextFlow_; }
    FlowFO* getPreviousFlow() const { return previousFlow_; }
    void setNextFlow(FlowFO* flow) { nextFlow_ = flow; }
    void setPreviousFlow(FlowFO* flow) { previousFlow_ = flow; }
    int32_t getOverflowedOnPage() const { return overflowedOnPage_; }
    void setOverflowedOnPage(int32_t page) { overflowedOnPage_ = page; }
    // The formatting state where a further flow stopped on the previous
    // page (a context snapshot), or null.
    KwRCObject* getSavedState() const { return savedState_.get(); }
    void setSavedState(KwRCObject* state) { savedState_ = KwPtr<KwRCObject>(state); }

protected:
    FlowFO(KwDocument* owner, KwName localName);
    ~FlowFO() override;

private:
    KwName flowName_;
    bool started_ = false;
    bool finished_ = false;
    KwPtr<Area> resumeArea_;
    FlowFO* nextFlow_ = nullptr;
    FlowFO* previousFlow_ = nullptr;
    int32_t overflowedOnPage_ = 0;
    KwPtr<KwRCObject> savedState_;
};

class RYNENGINE_API FOFlow : public FlowFO {
    KW_DECLARE_TYPE(FOFlow, FlowFO, 0xADEEEE0Bu)
public:
    explicit FOFlow(KwDocument* owner)
        : FlowFO(owner, KwName::fromRaw(KN_flow))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_flow); }
    // Markers come before any other child.
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // Marks the flow finished and continues the loop in the next flow of
    // its chain, else at the end of the page sequence.
    void finishFormat() override;

protected:
    ~FOFlow() override;
};

class RYNENGINE_API FOStaticContent : public FlowFO {
    KW_DECLARE_TYPE(FOStaticContent, FlowFO, 0x7E176162u)
public:
    explicit FOStaticContent(KwDocument* owner)
        : FlowFO(owner, KwName::fromRaw(KN_static_content))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_static_content); }

protected:
    ~FOStaticContent() override;
};

class RYNENGINE_API FOFlowMap : public FObject {
    KW_DECLARE_TYPE(FOFlowMap, FObject, 0x22D0D39Bu)
    RYN_FO_LAYOUT_MEMBERS(FOFlowMap, FObject, KN_flow_map)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

class RYNENGINE_API FOFlowAssignment : public FObject {
    KW_DECLARE_TYPE(FOFlowAssignment, FObject, 0xB66EEE82u)
    RYN_FO_LAYOUT_MEMBERS(FOFlowAssignment, FObject, KN_flow_assignment)
    // A source list first, then a target list directly after it.
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

class RYNENGINE_API FOFlowSourceList : public FObject {
    KW_DECLARE_TYPE(FOFlowSourceList, FObject, 0xB615F57Au)
    RYN_FO_LAYOUT_MEMBERS(FOFlowSourceList, FObject, KN_flow_source_list)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

class RYNENGINE_API FOFlowTargetList : public FObject {
    KW_DECLARE_TYPE(FOFlowTargetList, FObject, 0x249354DAu)
    RYN_FO_LAYOUT_MEMBERS(FOFlowTargetList, FObject, KN_flow_target_list)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

// Reports a name that an earlier specifier of the same kind in the flow
// map already gave (once per earlier duplicate).
class RYNENGINE_API FOFlowNameSpecifier : public FObject {
    KW_DECLARE_TYPE(FOFlowNameSpecifier, FObject, 0x3444F7E8u)
    RYN_FO_LAYOUT_MEMBERS(FOFlowNameSpecifier, FObject, KN_flow_name_specifier)
    void format() override;
};

class RYNENGINE_API FORegionNameSpecifier : public FObject {
    KW_DECLARE_TYPE(FORegionNameSpecifier, FObject, 0xCD1761BCu)
    RYN_FO_LAYOUT_MEMBERS(FORegionNameSpecifier, FObject, KN_region_name_specifier)
    void format() override;
};

// The masters by name.
class RYNENGINE_API FOLayoutMasterSet : public FObject {
    KW_DECLARE_TYPE(FOLayoutMasterSet, FObject, 0xD2CFC6E1u)
    RYN_FO_LAYOUT_MEMBERS(FOLayoutMasterSet, FObject, KN_layout_master_set)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // Enters every child under its master-name; a later duplicate reports
    // 0x2A18 and the first entry stays.
    void format() override;

    // The child entered under the name, or null.
    FObject* getMaster(KwName name) const;
    // The first fo:flow-map child with the flow-map-name; null for the
    // empty name.
    FObject* findFlowMap(KwName name) const;

private:
    void enterMasters(bool report);

    std::map<KwName, FObject*> masters_; // children, not counted
    bool indexed_ = false;
};

#undef RYN_FO_LAYOUT_MEMBERS

} // namespace RynEngine
