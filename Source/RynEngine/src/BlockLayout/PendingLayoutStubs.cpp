// PLACEHOLDER, to be replaced with PendingLayoutApi.h: neutral bodies of
// the stacking layer's operations (an empty walk, no keeps, no breaks, no
// stacking) so that the break search links before that layer lands.
#include "PendingLayoutApi.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// The value is not read, so all three strengths keep their INT_MIN initializers, the same result
// evaluateKeepsBetween gives for no keep.
RyKeep::RyKeep(const KwValue&) {}

// Start area and edge are dropped: the walker begins at StopEnd with a null area, so callers must
// test the stop before using the area.
NormalAreaWalker::NormalAreaWalker(Area*, int) {}

NormalAreaWalker& NormalAreaWalker::next()
{
    // Resetting both fields makes stepping repeatable: a walker already at its end stays there, in
    // either direction, since previous() comes here too. inlineMode is left as it was.
    area = nullptr;
    stop = StopEnd;
    return *this;
}

NormalAreaWalker& NormalAreaWalker::previous()
{
    return next();
}

NormalAreaWalker NormalAreaWalker::peekNext() const
{
    return NormalAreaWalker();
}

NormalAreaWalker NormalAreaWalker::peekPrevious() const
{
    return NormalAreaWalker();
}

bool NormalAreaWalker::enterChild()
{
    return false;
}

RyLengthRange NormalAreaWalker::getSpaceRange() const
{
    return RyLengthRange(KwLength(0));
}

RyLengthRange NormalAreaWalker::getStartOffsetRange() const
{
    return RyLengthRange(KwLength(0));
}

RyLengthRange NormalAreaWalker::getOffsetRange() const
{
    return RyLengthRange(KwLength(0));
}

RyKeep NormalAreaWalker::getStopKeep() const
{
    return RyKeep();
}

RyLengthRange NormalAreaWalker::getExtentBeforeBreak() const
{
    return RyLengthRange(KwLength(0));
}

void NormalAreaWalker::restackFollowing() {}

void evaluateKeepsBetween(const NormalAreaWalker&, int32_t& strength, const void*)
{
    // Overwrites whatever strength the caller passed in; it is not combined with an earlier value.
    strength = INT_MIN;
}

KwName getBreakBetween(const NormalAreaWalker&, FObject*)
{
    return KwName(KN_auto);
}

void stackArea(FlowReferenceArea*, Area*) {}
void closeArea(FlowReferenceArea*, Area*) {}
void advanceByExtent(FlowReferenceArea*, Area*) {}

Area* getMultiColumnBlockContainer(const FlowReferenceArea*)
{
    return nullptr;
}

bool hasPendingForcedBreak(Area*)
{
    return false;
}

bool hasMarkedFirstChain(const Area*)
{
    return false;
}

Area* getLastContinuation(const Area*)
{
    return nullptr;
}

RyLengthRange getStackingEnd(const FlowReferenceArea*)
{
    // Stays zero whatever was given to setStackingEnd, which stores nothing.
    return RyLengthRange(KwLength(0));
}

void setStackingEnd(FlowReferenceArea*, const RyLengthRange&) {}

KwName getFlowBreakKind(const FlowReferenceArea*)
{
    return KwName(KN_auto);
}

void setFlowBreakKind(FlowReferenceArea*, KwName) {}

bool getReflowMark(const FlowReferenceArea*)
{
    // Unlike the other flags here this one reads as set, and setReflowMark(flow, false) does not
    // change that.
    return true;
}

void setReflowMark(FlowReferenceArea*, bool) {}

bool isReflowed(const FlowReferenceArea*)
{
    return false;
}

void setReflowed(FlowReferenceArea*, bool) {}

bool getPageFinishingMark(const FlowReferenceArea*)
{
    return false;
}

void setPageFinishingMark(FlowReferenceArea*, bool) {}
void setAmountLimitGuard(FlowReferenceArea*, bool) {}
void setContentAlignOffset(FlowReferenceArea*, KwLength) {}
void relayoutContent(FlowReferenceArea*) {}

FlowReferenceArea* getFirstFlowReferenceArea(const Area* area)
{
    // Looks at direct children only, in sibling order. Float reference areas are passed over even
    // when they also cast to a flow area; a null area gives null.
    for (Area* c = area ? area->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (kw_cast<FlowReferenceArea>(c) && !kw_cast<FloatReferenceArea>(c))
            return static_cast<FlowReferenceArea*>(c);
    return nullptr;
}

Area* getFirstColumnReferenceArea(const Area* area)
{
    for (Area* c = area ? area->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (kw_cast<ColumnReferenceArea>(c))
            return c;
    return nullptr;
}

Area* getNextColumnReferenceArea(const Area* column)
{
    // Starts after the given column and skips siblings of other kinds, so together with
    // getFirstColumnReferenceArea it visits the columns in order until null.
    for (Area* c = column ? column->getNextSiblingArea() : nullptr; c; c = c->getNextSiblingArea())
        if (kw_cast<ColumnReferenceArea>(c))
            return c;
    return nullptr;
}

int32_t columnBoundaryKeep(Area*, FObject*)
{
    // The top of the strength range, not the INT_MIN that means no keep elsewhere.
    return INT_MAX;
}

int32_t keepAtColumnSetStart(Area*, int32_t limit)
{
    // Hands the caller's limit back unchanged, so the column set start neither raises nor lowers
    // it.
    return limit;
}

void positionColumns(MultiColumnReferenceArea*) {}

KwLength getColumnWidth(const Area* area)
{
    // Reads the area without a null test, so the caller must pass one. The width is its whole
    // inline dimension, which agrees with the zero gap below.
    return area->getIPDim();
}

KwLength getColumnGap(const Area*)
{
    return KwLength(0);
}

void columnFloatsChanged(Area*) {}

} // namespace RynEngine
