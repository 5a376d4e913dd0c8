#pragma once

// The areas of a page: the page viewport and reference area, the region
// viewports and reference areas, the main reference area of the body region,
// and the viewport of fixed boxes.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <atomic>
#include <vector>

namespace RynEngine {

class RYNENGINE_API FixedViewportArea : public AbsoluteViewportArea {
    RY_AREA(FixedViewportArea, AbsoluteViewportArea)
    // A fixed box is placed against its page region, not its parent.
    KwLength getPosition(RySide side) const override;
    // The position of a side measured against the region (auto when it
    // cannot be known).
    KwLength getFixedPosition(RySide side, const Area* region) const;

private:
    KwLength fixedPosition(RySide side, const Area* region, bool deriving) const;
};

class RYNENGINE_API RegionViewportArea : public AbsoluteViewportArea {
    RY_AREA(RegionViewportArea, AbsoluteViewportArea)
    bool canHaveMargin() const override { return true; }
    FObject* getFORegion() const override { return region_.get(); }
    FObject* getFOFlow() const override { return flow_.get(); }
    void setFORegion(FObject* region);
    void setFOFlow(FObject* flow);

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwPtr<FObject> region_;
    KwPtr<FObject> flow_;
};

class RYNENGINE_API PageRegionViewportArea : public RegionViewportArea {
    RY_AREA(PageRegionViewportArea, RegionViewportArea)
};

class RYNENGINE_API MarginRegionViewportArea : public RegionViewportArea {
    RY_AREA(MarginRegionViewportArea, RegionViewportArea)
private:
    int32_t word_ = 0;
    KwLength lengths_[4] = {KwLength(0), KwLength(0), KwLength(0), KwLength(0)};
};

class RYNENGINE_API PageViewportArea : public AbsoluteViewportArea {
    RY_AREA(PageViewportArea, AbsoluteViewportArea)
    bool canHaveMargin() const override { return false; }
    bool canHaveBorder() const override { return false; }
    // The stored number; when none was set, one more than the previous
    // sibling page's, else 1.
    using Area::getPageNumber;
    int32_t getPageNumber() const override;
    int32_t getAbsPageNumber() const override;
    UnicodeString getPageNumberPrefix() const override;
    UnicodeString getFormat() const override;
    bool getOutputVolumeBreak() const override;
    UnicodeString getOutputVolumeFilename() const override;
    FObject* getFOPageMaster() const override { return pageMaster_.get(); }
    bool isFinished() const override;
    virtual void setPageNumber(int32_t number) { pageNumber_ = number; }
    using Area::getFormattedPageNumber;
    // The number of this page (offset 0 or 1), of an earlier page (offset
    // above 1) or of a later one (offset below 0), formatted by the page's
    // format traits.
    UnicodeString getFormattedPageNumber(UnicodeString* prefix, int32_t* number,
                                         PageNumberType type, int32_t offset) const override;
    // Takes the page background from its master.
    void begin() override;
    void finish() override;
    // The blank mark (the flow placed nothing here) and the content mark
    // (normal areas of the flow stand on the page).
    bool isBlankPage() const { return (flags_[0] & 1) != 0; }
    void setBlankPage(bool on) { flags_[0] = uint8_t(on ? flags_[0] | 1 : flags_[0] & ~1); }
    bool hasContent() const { return (flags_[0] & 2) != 0; }
    void setHasContent(bool on) { flags_[0] = uint8_t(on ? flags_[0] | 2 : flags_[0] & ~2); }
    // Set when the page has been output (it may then be freed). A renderer
    // sets it while the formatting thread may read it: atomic access.
    bool isOutputDone() const
    {
        uint8_t& flag = const_cast<uint8_t&>(flags_[1]);
        return std::atomic_ref<uint8_t>(flag).load(std::memory_order_acquire) != 0;
    }
    void setOutputDone(bool on)
    {
        std::atomic_ref<uint8_t>(flags_[1]).store(on ? 1 : 0, std::memory_order_release);
    }
    // A page whose flag MAY_BE_DESTINATION is set is kept in the tree
    // until freeing is allowed (a reference to it may still be resolved).
    bool isFreeAllowed() const { return flags_[2] != 0; }
    void setFreeAllowed(bool on) { flags_[2] = on ? 1 : 0; }
    // Whether the pull may not free this page yet.
    bool isHeldBack() const { return !isFreeAllowed() && getFlag(AreaFlag::MAY_BE_DESTINATION); }

    void setAbsPageNumber(int32_t number) { absPageNumber_ = number; }
    void setFOPageMaster(FObject* master);
    KwLock& getPendingLock() const { return pendingLock_; }
    // The page's pending areas; hold the pending lock around any use.
    std::vector<KwPtr<Area>>& getPendingAreas() { return pending_; }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    int32_t pageNumber_ = 0;
    int32_t absPageNumber_ = 0;
    KwPtr<FObject> pageMaster_;
    uint8_t flags_[3] = {0, 0, 0};
    mutable KwLock pendingLock_;
    std::vector<KwPtr<Area>> pending_;
};

class RYNENGINE_API PageReferenceArea : public AbsoluteReferenceArea {
    RY_AREA(PageReferenceArea, AbsoluteReferenceArea)
    bool canHaveMargin() const override { return !isCSS(); }
};

class RYNENGINE_API RegionReferenceArea : public FlowReferenceArea {
    RY_AREA(RegionReferenceArea, FlowReferenceArea)
    bool isFlowRootReferenceArea() const override { return true; }
    // A region other than the body draws its own revision bars.
    void finish() override;
};

class RYNENGINE_API PageRegionReferenceArea : public RegionReferenceArea {
    RY_AREA(PageRegionReferenceArea, RegionReferenceArea)
};

class RYNENGINE_API MarginRegionReferenceArea : public RegionReferenceArea {
    RY_AREA(MarginRegionReferenceArea, RegionReferenceArea)
};

} // namespace RynEngine
