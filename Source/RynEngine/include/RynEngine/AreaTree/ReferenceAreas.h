#pragma once

// The shared bases of reference and viewport areas: the absolute reference
// and viewport areas, the flow reference area with its line numbering, the
// normal flow's reference area and the base of bars (included by
// AreaClasses.h). The features' own reference areas are declared in their
// folders.

#include <RynEngine/Properties/RyCompoundRect.h>

#include <memory>

namespace RynEngine {

// The base of every area with a coordinate system of its own: edge
// positions inside the parent, the orientation of the content, dimensions
// derived from the parent while they are auto, the float areas placed in it,
// and the paint order of its children.
class RYNENGINE_API AbsoluteReferenceArea : public Area {
    RY_AREA_BASE(AbsoluteReferenceArea, Area)
    bool isBlock() const override { return true; }
    bool isAbsolute() const override { return true; }
    bool isReferenceArea() const override { return true; }
    RY_AREA_BOX_PARTS(false, false, false, false)
    KwLength getPosition(RySide side) const override;
    void setPosition(RySide side, KwLength length) override;
    RyLengthRange getBPDimRange() const override;
    RyLengthRange getIPDimRange() const override;
    KwOrientation getReferenceOrientation() const override { return orientation_; }
    void setReferenceOrientation(KwOrientation orientation) { orientation_ = orientation; }
    KwLength getAmountLimit() const override;
    RySpace getSpace(RySide side) const override;
    void begin() override;
    void finish() override;
    KwPtr<Area> clone(bool deep) const override;
    RyCompoundRect getFlowCompoundRect(bool all, const Area* area) const override;
    bool hasAbsoluteFloatArea(const Area* area) const override;

    // The reference dimension along the side times the number of a value
    // in the reference-relative unit.
    KwLength resolveReferenceLength(RySide side, const KwValue& value) const;
    // Adds a new or re-laid-out before or after float and places it with
    // the others (in the place of an earlier float of the same object).
    virtual void addFloatArea(Area* floatArea);
    // Puts one before or after float area into the area within the free
    // shape given: sets its positions, registers it, and closes it when it
    // does not fit.
    void placeFloat(Area* floatArea, const RyCompoundRect& shape);
    // Takes a float out of the lists and the children; nothing is placed
    // again.
    void removeFloatArea(Area* floatArea);
    // Marks a float closed: it moves on to a later column or page.
    void closeFloat(Area* floatArea);
    // Places every float of the area again, then tells the children.
    void notifyAddFloatReferenceArea() override;
    // Tells every child area that floats were added, without placing this
    // area's own floats again.
    void notifyChildrenOfFloats();
    virtual void closeFloats(bool all);
    // An after float is placed and open; the last placed float is closed
    // or deferred; an open float of the list (up to the first closed one)
    // overlaps rect.
    bool hasOpenLeadingFloat() const;
    bool hasClosedTrailingFloat() const;
    bool floatsIntersect(
        const std::vector<KwPtr<Area>>& list, const RyCompoundRect::Rect& rect) const;
    // Children in paint order by z-index.
    void sortByZIndex();

    // The float lists (not owning in meaning; counted to stay safe).
    const std::vector<KwPtr<Area>>& getPlacedFloats() const { return lists_[0]; }
    const std::vector<KwPtr<Area>>& getBeforeFloats() const { return lists_[1]; }
    const std::vector<KwPtr<Area>>& getAfterFloats() const { return lists_[2]; }
    const std::vector<KwPtr<Area>>& getNoteFloats() const { return lists_[3]; }

    // Operations reference areas add for their floats and columns; the
    // layout of floats and columns gives them their behaviour.
    virtual void notifyFloatsChanged() {}
    virtual bool relayoutFloats(int32_t flag);
    virtual bool processPendingFloats(bool all);
    // A distance of value column units along the side, measured from the
    // origin: here the reference dimension times the value.
    virtual KwLength getColumnUnitLength(float value, RySide side, KwLength origin) const;

protected:
    void copyFieldsTo(Area* copy) const override;
    // The position stored for a side (auto when none was set).
    KwLength getStoredPosition(RySide side) const;

private:
    KwLength derivedPosition(RySide relative) const;
    RyLengthRange derivedRange(bool block) const;
    // Empties the placed, before and after lists and places the saved
    // floats again, in order, into one fresh free shape.
    void placeFloatsAgain(std::vector<KwPtr<Area>> saved);

    KwLength sides_[4] = {KwLength::getAuto(), KwLength::getAuto(), KwLength::getAuto(),
                          KwLength::getAuto()};
    KwOrientation orientation_;
    std::vector<KwPtr<Area>> lists_[4]; // placed, before, after, note floats
};

class RYNENGINE_API AbsoluteViewportArea : public AbsoluteReferenceArea {
    RY_AREA(AbsoluteViewportArea, AbsoluteReferenceArea)
    bool isViewportArea() const override { return true; }
    RY_AREA_BOX_PARTS(isCSS(), true, true, true)
    // A block container's viewport takes the size of its content where its
    // own dimensions are not fixed.
    void finish() override;
};

// The state of line numbering in one flow: the number reached, the first
// and last members of its numbering chain, the area from which it was last
// cleared, and the flow's own link in the chain of the flow around it.
struct FlowLineNumbering {
    int32_t lineNumber = 0;
    KwPtr<Area> continuesFrom;
    KwPtr<Area> clearedFrom;
    KwPtr<Area> last;
    KwPtr<Area> nextNumberArea;
};

// A reference area into which block-level content is stacked, one area at
// a time while the formatting loop runs: an area is placed at the stacking
// end when it begins and the end moves past it when it finishes.
class RYNENGINE_API FlowReferenceArea : public AbsoluteReferenceArea {
    RY_AREA(FlowReferenceArea, AbsoluteReferenceArea)
    bool isFlowReferenceArea() const override { return true; }
    bool isFlowRootReferenceArea() const override;
    // True when the parent area is a column reference area.
    bool isColumnFlowReferenceArea() const override;
    KwLength getContentAlignOffset() const override { return contentAlignOffset_; }
    void begin() override;
    void unsplitArea() override;
    int32_t getLineNumber() const override;
    void clearLineNumber() override;
    Area* getNextNumberArea() const override;
    void setNextNumberArea(Area* area) override;
    void remakeLineNumberArea(bool force) override;
    KwRectT<KwLength> getFlowRect() const override;
    void notifyAddFloatReferenceArea() override;
    // The extent of the stacked content.
    RyLengthRange getContentAmount() const override;
    // The largest block-progression amount the content may take, less
    // what absolutely placed floats take at the after edge; never below
    // 0.001 mm.
    KwLength getAmountLimit() const override;
    // Containers size themselves from their stacked content.
    void finish() override;
    void refinish() override;
    // The free rectangles of the flow, seen from the area; cached per
    // block-progression dimension.
    RyCompoundRect getFlowIntrusionRect(const Area* area) const override;
    bool hasAbsoluteFloatArea(const Area* area) const override;
    // Lays the content out again from its formatting objects in a nested
    // pass (notes one by one in footnote and before-float areas).
    void relayoutContent();
    // The object whose content this flow holds: its generating object.
    virtual FObject* getSourceObject() const { return getGeneratedBy(); }

    // --- Inline extent of the content ---------------------------------------
    // The inline extent the finished content uses: the dimension less the
    // smallest room any line or indivisible block leaves beside itself;
    // never below the object's given minimum. Changes nothing.
    KwLength measureUsedIPDim() const;
    // Narrows (or widens) the area to the width (the measured one when
    // auto) without laying the content out again: lines are reset to the
    // new width and refinished, list labels keep their width.
    void fitIPDim(KwLength width);

    // --- Stacking ---------------------------------------------------------
    // Places an area that begins: its before edge is resolved against the
    // content before it and its position becomes the stacking end past its
    // space-before, border and padding (and clearance).
    void stackArea(Area* area);
    // Takes back what stackArea booked for an area that is taken out of
    // the tree while it is open: its space-before, border and padding (and
    // clearance).
    void unstackArea(Area* area);
    // Closes an area that finishes: a simple area without a specified
    // extent takes the stacked content as its extent; the stacking end
    // moves past the area, its after edge and its space-after.
    void closeArea(Area* area);
    // Moves the stacking end by the area's extent.
    void advanceByExtent(const Area* area);
    const RyLengthRange& getStackingEnd() const { return stackingEnd_; }
    void setStackingEnd(const RyLengthRange& end) { stackingEnd_ = end; }
    void setContentAlignOffset(KwLength offset) { contentAlignOffset_ = offset; }

    // --- State --------------------------------------------------------------
    // The forced break this part of the flow starts with (auto, column,
    // page, even-page, odd-page).
    KwName getBreakKind() const { return breakKind_; }
    void setBreakKind(KwName kind) { breakKind_ = kind; }
    void setReflowMark(bool on) { reflowMark_ = on ? 1 : 0; }
    bool getReflowMark() const { return reflowMark_ != 0; }
    // Set while the break search of this part was skipped because the
    // restart of an earlier part was pending (that restart lays it out
    // again); a search that runs clears it.
    bool isBreakSearchSkipped() const { return breakSearchSkipped_ != 0; }
    void setBreakSearchSkipped(bool on) { breakSearchSkipped_ = on ? 1 : 0; }
    bool isReflowed() const { return reflowed_ != 0; }
    void setReflowed(bool on) { reflowed_ = on ? 1 : 0; }
    bool isPageFinishingMarked() const { return pageFinishing_ != 0; }
    void setPageFinishingMark(bool on) { pageFinishing_ = on ? 1 : 0; }
    // Set once the flow was found to need laying out again after it moved;
    // it is not asked again.
    bool isRelayoutRequested() const { return relayoutRequested_ != 0; }
    void setRelayoutRequested(bool on) { relayoutRequested_ = on ? 1 : 0; }
    bool isAmountLimitGuarded() const { return amountLimitGuard_ != 0; }
    void setAmountLimitGuard(bool on) { amountLimitGuard_ = on ? 1 : 0; }
    // The float cache: 0 not computed, 1 no absolutely placed floats, 2
    // such floats present; the rectangle and the block-progression value it
    // holds for.
    int32_t getFloatCacheState() const { return floatCacheState_; }
    void setFloatCacheState(int32_t state) { floatCacheState_ = state; }
    const RyCompoundRect& getCachedFlowIntrusionRect() const { return flowIntrusionRect_; }
    void setCachedFlowIntrusionRect(const RyCompoundRect& rect) { flowIntrusionRect_ = rect; }
    KwLength getCachedBPDim() const { return cachedBPDim_; }
    void setCachedBPDim(KwLength length) { cachedBPDim_ = length; }

    // --- Line numbering -----------------------------------------------------
    FlowLineNumbering* getLineNumbering() const { return lineNumbering_.get(); }
    FlowLineNumbering& makeLineNumbering();
    void setLineNumber(int32_t number);
    // Cuts the numbering chain before its first member inside the ancestor
    // (the whole chain without one); true when the state changed.
    bool clearLineNumbersFrom(Area* ancestor = nullptr, bool keepRootCounter = false);

    // --- Queries and helpers ------------------------------------------------
    // Takes the revision-bar areas out of the area (and of its following
    // columns).
    void removeRevisionBars();
    static void refinishSubtree(Area* area);
    // The area or one of its chain of first children carries the mark.
    static bool hasMarkedFirstChain(const Area* area);
    // The block viewport of a multi-column block container whose column
    // holds the flow; null otherwise.
    static Area* getMultiColumnBlockContainer(const Area* flow);
    // A viewport whose object holds the next node to lay out, when a forced
    // break applies there.
    static bool hasPendingForcedBreak(const Area* viewport);
    // The first area below the area before which a break is allowed (a keep
    // strength below the strong keep); null when none.
    static Area* getFirstBreakableArea(Area* area);
    // The longest run of lines of a paragraph below the area.
    static int32_t getMaxLineRun(Area* area);
    static bool isFootnoteCallKind(const Area* area);

    // --- Breaking ---------------------------------------------------------
    // The area before which this flow must break (the first area of what
    // moves on), or null when no break is needed or none may be made now.
    // breakKind receives the forced break that separates the parts ("auto"
    // when none). nextFO is the object laid out next here (its break-before
    // counts); keepLimit is the strongest keep a break may violate.
    // overAfterFloats, when given, tells whether the content above the break
    // fits the room only without the after floats anchored above it (a
    // keep bound it to their anchors' lines): those floats stand over it.
    Area* findBreakPosition(FObject* nextFO, KwName& breakKind, bool checkAll, bool withFloats,
                            bool balancing, bool noEarlyExit, int32_t keepLimit,
                            bool* overAfterFloats = nullptr);
    // Breaks the flow where the search says and answers the continuation
    // that holds what moves on (it follows this area in its chain), or null
    // when nothing has to move now.
    KwPtr<Area> findBreakArea(FObject* nextFO, bool checkAll, bool withFloats, bool balancing,
                              bool noEarlyExit, int32_t keepLimit);
    // A new, empty continuation without a search.
    KwPtr<Area> splitAtEnd();
    // Repairs the stacking of the part that stays after its tail moved.
    void refinishAfterSplit();
    // The first step of that repair: the blocks at the cut end with their
    // content again (in the split columns of a container cut with them too);
    // the flow itself is left as it stands.
    void refinishSplitTail();
    // Restacks a fresh continuation from its start; true when an indent of
    // a child changed through side floats, or a line broken beside a float
    // stands narrower than the room it has here.
    bool restackContinuation();
    // Where the stacked content ends, with the reach of relative floats
    // (unless noOverhang) and of floats into the after edge.
    RyLengthRange measureContentAmount(bool layOutFloats, bool noOverhang) const;
    // How far relative floats anchored before the area (all when null)
    // reach beyond the content.
    KwLength getSideFloatOverhang(const Area* area, bool layOutFloats) const;
    // The citation of the first footnote that must stay with it in the
    // footnote area after this flow's column (or region); not owned.
    Area* findKeptFootnoteCitation() const;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwLength contentAlignOffset_{0};
    RyLengthRange stackingEnd_{KwLength(0)};
    KwName breakKind_{KN_auto};
    std::unique_ptr<FlowLineNumbering> lineNumbering_;
    uint8_t reflowed_ = 0;
    uint8_t pageFinishing_ = 0;
    uint8_t amountLimitGuard_ = 0;
    uint8_t reflowMark_ = 1;
    uint8_t breakSearchSkipped_ = 0;
    uint8_t relayoutRequested_ = 0;
    int32_t floatCacheState_ = 0;
    RyCompoundRect flowIntrusionRect_;
    KwLength cachedBPDim_{0};
    mutable bool flowRectFlag_ = false;
};

class RYNENGINE_API NormalFlowReferenceArea : public FlowReferenceArea {
    RY_AREA(NormalFlowReferenceArea, FlowReferenceArea)
    // Revision bars are made again around the flow's own finish steps.
    void finish() override;
    void refinish() override;
    // The flow object that feeds the area.
    FObject* getSourceObject() const override;
    // From the preceding part of the flow and the break it started with.
    using Area::getPageNumber;
    int32_t getPageNumber() const override;
    int32_t getAbsPageNumber() const override;
};

// The shared base of revision bars and column rules: areas with a border
// and nothing to lay out again.
class RYNENGINE_API BarReferenceArea : public FlowReferenceArea {
    RY_AREA_BASE(BarReferenceArea, FlowReferenceArea)
    KwName getAreaLocalName() const override { return KwName(KN_FlowReferenceArea); }
    void refinish() override {}
};

} // namespace RynEngine
