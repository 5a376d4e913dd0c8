#pragma once

// PLACEHOLDER, to be replaced: the declarations of the stacking layer (the
// normal-area walker, keeps, breaks, space resolution, stacking into flow
// reference areas, columns) that the break search and column filling are
// written against. They answer neutrally (an empty walk, no keeps, no
// breaks) until the stacking layer lands in the tree; then this header and
// PendingLayoutStubs.cpp go and the real headers are included instead.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <climits>
#include <cstdint>

namespace RynEngine {

class FObject;

// Keep strengths of one keep property: in a line, a column and a page.
struct RyKeep {
    int32_t withinLine = INT_MIN;
    int32_t withinColumn = INT_MIN;
    int32_t withinPage = INT_MIN;
    RyKeep() = default;
    explicit RyKeep(const KwValue& value);
};

// A cursor over the normal areas stacked in a reference area.
class NormalAreaWalker {
public:
    enum : uint8_t {
        StopEnd = 0,
        StopBefore = 1,
        StopAfter = 2,
        StopLine = 3,
        StopText = 4,
        StopSpecial = 5,
        StopSpecialEmpty = 6
    };
    NormalAreaWalker() = default;
    NormalAreaWalker(Area* start, int edge);

    Area* area = nullptr;
    uint8_t stop = StopEnd;
    bool inlineMode = false;

    NormalAreaWalker& next();
    NormalAreaWalker& previous();
    NormalAreaWalker peekNext() const;
    NormalAreaWalker peekPrevious() const;
    bool enterChild();
    RyLengthRange getSpaceRange() const;
    RyLengthRange getStartOffsetRange() const;
    RyLengthRange getOffsetRange() const;
    RyKeep getStopKeep() const;
    RyLengthRange getExtentBeforeBreak() const;
    void restackFollowing();
};

void evaluateKeepsBetween(const NormalAreaWalker& walker, int32_t& strength,
                          const void* lineBreakRules);
KwName getBreakBetween(const NormalAreaWalker& walker, FObject* nextFO);

// Stacking into a flow reference area.
void stackArea(FlowReferenceArea* flow, Area* area);
void closeArea(FlowReferenceArea* flow, Area* area);
void advanceByExtent(FlowReferenceArea* flow, Area* area);
Area* getMultiColumnBlockContainer(const FlowReferenceArea* flow);
bool hasPendingForcedBreak(Area* area);
bool hasMarkedFirstChain(const Area* area);
Area* getLastContinuation(const Area* footnoteArea);

// Fields of a flow reference area.
RyLengthRange getStackingEnd(const FlowReferenceArea* flow);
void setStackingEnd(FlowReferenceArea* flow, const RyLengthRange& end);
KwName getFlowBreakKind(const FlowReferenceArea* flow);
void setFlowBreakKind(FlowReferenceArea* flow, KwName kind);
bool getReflowMark(const FlowReferenceArea* flow);
void setReflowMark(FlowReferenceArea* flow, bool on);
bool isReflowed(const FlowReferenceArea* flow);
void setReflowed(FlowReferenceArea* flow, bool on);
bool getPageFinishingMark(const FlowReferenceArea* flow);
void setPageFinishingMark(FlowReferenceArea* flow, bool on);
void setAmountLimitGuard(FlowReferenceArea* flow, bool on);
void setContentAlignOffset(FlowReferenceArea* flow, KwLength offset);
void relayoutContent(FlowReferenceArea* flow);

// Columns.
FlowReferenceArea* getFirstFlowReferenceArea(const Area* area);
Area* getFirstColumnReferenceArea(const Area* area);
Area* getNextColumnReferenceArea(const Area* column);
int32_t columnBoundaryKeep(Area* column, FObject* fo);
int32_t keepAtColumnSetStart(Area* column, int32_t limit);
void positionColumns(MultiColumnReferenceArea* area);
KwLength getColumnWidth(const Area* area);
KwLength getColumnGap(const Area* area);
void columnFloatsChanged(Area* column);

} // namespace RynEngine
