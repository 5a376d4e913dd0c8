// Keep chains across columns and the relayout of content that moved: the
// column whose content must go along with a column moving to a new page,
// whether moved content must be laid out again where it now stands, and
// the shrinking of a main area whose columns overflow beside a span.
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Lists/ListAreas.h"
#include "BlockLayout/RyKeep.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include "BlockLayout/LinesBesideFloatsGoingOn.h"
#include "Columns/SpanLookups.h"
#include "Floats/AxisSpan.h"
#include "Columns/PageAreaWalk.h"
#include "Columns/PendingCarryOver.h"

#include <climits>
#include <cmath>
#include <vector>

namespace RynEngine {

namespace {

// The step by which a main area is made shorter.
constexpr float kShrinkStep = 10.0f;

bool bindsWithinPage(const Area* area, KwNameEnum property)
{
    return RyKeep(area->getTrait(FPName(property))).withinPage == INT_MAX;
}

// The last piece of content of a column binds it to the next one.
bool endBinds(const Area* flow)
{
    for (Area* a = flow->getLastChildNormalArea(); a; a = a->getLastChildNormalArea()) {
        if (kw_cast<TableRowArea>(a))
            break;
        if (bindsWithinPage(a, KN_keep_with_next))
            return true;
        if (a->isLineArea())
            break;
    }
    return false;
}

// The first of the blocks at the end of a column that keeps bind to what
// follows the column (followerBinds: that content is kept with the
// previous); null when the last block is not bound or when the whole
// column is.
Area* boundTail(const Area* flow, bool followerBinds)
{
    Area* tail = flow->getLastChildNormalArea();
    if (!tail || !(followerBinds || bindsWithinPage(tail, KN_keep_with_next)))
        return nullptr;
    for (Area* a = tail->getPreviousSiblingNormalArea(); a; a = a->getPreviousSiblingNormalArea()) {
        if (!bindsWithinPage(a, KN_keep_with_next) && !bindsWithinPage(tail, KN_keep_with_previous))
            return tail;
        tail = a;
    }
    return nullptr;
}

// Cuts a laid-out flow before one of its blocks: the blocks from there on
// go into a continuation of the flow, stacked from its top.
KwPtr<Area> splitFlowBefore(FlowReferenceArea& flow, Area* cut)
{
    KwPtr<Area> part = flow.splitArea(cut);
    auto* partFlow = kw_cast<FlowReferenceArea>(part.get());
    if (!partFlow)
        return part;
    partFlow->setBreakKind(KwName(KN_auto));
    flow.relayoutFloats(0);
    flow.refinishAfterSplit();
    partFlow->begin();
    partFlow->restackContinuation();
    return part;
}

// The first piece of content of a column binds it to the one before.
bool startBinds(const Area* flow)
{
    for (Area* a = flow->getFirstChildNormalArea(); a && a->isFirst(); a = a->getFirstChildNormalArea()) {
        if (bindsWithinPage(a, KN_keep_with_previous))
            return true;
        if (a->isLineArea())
            break;
    }
    return false;
}

KwLength beforeOf(const Area* area)
{
    const KwLength before = area->getPosition(RySide(KN_before));
    return before.isAuto() ? KwLength(0) : before;
}

// The next area after the given one in document order inside the root,
// entering normal areas only.
Area* nextNormalInOrder(Area* area, const Area* root)
{
    if (area->isNormalArea() && !area->isLineArea())
        if (Area* child = area->getFirstChildArea())
            return child;
    for (Area* a = area; a && a != root; a = a->getParentArea())
        if (Area* next = a->getNextSiblingArea())
            return next;
    return nullptr;
}

int32_t childCount(const Area* area)
{
    int32_t n = 0;
    for (Area* a = area->getFirstChildArea(); a; a = a->getNextSiblingArea())
        ++n;
    return n;
}

// Whether a later piece of a multi-column container with rows was laid out
// for the page it stands on: the container's manager fills the columns of
// each later page to the room of the page the row started on, so a page as
// wide and as tall as the one before it leaves them as they are. (Laid out
// again from here, the container would replay its content from this piece
// on, once a page.)
bool keepChainPieceFitsItsPage(const Area* viewport)
{
    const Area* previous = viewport->getPreviousContinued();
    auto* multi = kw_cast<MultiColumnReferenceArea>(viewport->getFirstChildArea());
    const Area* previousMulti = previous ? previous->getFirstChildArea() : nullptr;
    if (!multi || !multi->getMultiColumnManager() || !previousMulti)
        return false;
    const Area* flow = Columns::pageFlowCarrying(viewport);
    const Area* previousFlow = Columns::pageFlowCarrying(previous);
    if (!flow || !previousFlow)
        return false;
    auto differ = [](KwLength a, KwLength b) {
        return a.isAuto() || b.isAuto() || std::fabs(a.getValue() - b.getValue()) > PageAreaWalk::TOLERANCE;
    };
    if (differ(multi->getIPDimRange().getLength(), previousMulti->getIPDimRange().getLength())
        || differ(flow->getBPDim(), previousFlow->getBPDim()))
        return false;
    for (const Area* piece = multi; piece; piece = piece->getPreviousContinued())
        for (const Area* c = piece->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (kw_cast<SpanReferenceArea>(const_cast<Area*>(c)))
                return true;
    return false;
}

// The flow's leading content when it stands moved down past floats: its
// first block or line (descending through first children) that has a
// clearance; null when none has.
const BlockArea* leadingClearedArea(const Area* flow)
{
    for (Area* a = flow->getFirstChildNormalArea(); a; a = a->getFirstChildNormalArea()) {
        const auto* block = kw_cast<BlockArea>(a);
        if (block && block->hasSideFloatCleared() && block->getClearance() > KwLength(0))
            return block;
        if (a->isLineArea())
            break;
    }
    return nullptr;
}

// The area moved down past floats stands inside an open before or after
// float of the flow, as the floats stand now: its clearance was taken
// against floats placed elsewhere and clears none of them here.
bool clearedAreaStandsInAFloat(const FlowReferenceArea& flow, const BlockArea& cleared)
{
    auto length = [](KwLength l) { return l.isAuto() ? 0.0f : l.getValue(); };
    const float ipd = length(flow.getIPDim());
    const float bpd = length(flow.getBPDim());
    const float top = length(cleared.getStackPosition().getLength());
    const float bottom = top + length(cleared.getBPDim());
    const KwWritingMode mode = flow.getWritingMode();
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Floats::placeSpanOnAxis(RySide(RY_SIDE_BEFORE).toAbsolute(mode), top, bottom, bpd, x0, x1, y0, y1);
    Floats::placeSpanOnAxis(RySide(RY_SIDE_START).toAbsolute(mode), 0, ipd, ipd, x0, x1, y0, y1);
    const RyCompoundRect::Rect rect(KwLength::fromPoints(x0), KwLength::fromPoints(y0),
                                    KwLength::fromPoints(x1), KwLength::fromPoints(y1));
    return flow.floatsIntersect(flow.getBeforeFloats(), rect)
        || flow.floatsIntersect(flow.getAfterFloats(), rect);
}

// Places the flow's before and after floats again against its present
// extent; answers whether one of them now stands elsewhere.
bool placeFloatsAgainMovesOne(FlowReferenceArea& flow)
{
    std::vector<KwLength> was;
    for (const KwPtr<Area>& f : flow.getPlacedFloats())
        was.push_back(f->getPosition(RySide(RY_SIDE_BEFORE)));
    flow.notifyAddFloatReferenceArea();
    const std::vector<KwPtr<Area>>& placed = flow.getPlacedFloats();
    if (placed.size() != was.size())
        return true;
    for (size_t i = 0; i < placed.size(); ++i) {
        const KwLength now = placed[i]->getPosition(RySide(RY_SIDE_BEFORE));
        if (!now.isAlmostEqual(was[i], PageAreaWalk::TOLERANCE))
            return true;
    }
    return false;
}

} // namespace

Area* findKeepChainColumn(Area* columnArea)
{
    auto* column = kw_cast<ColumnReferenceArea>(columnArea);
    if (!column || column->getColumnNumber() != 1)
        return nullptr;
    ColumnReferenceArea* previous = column->findPreviousColumn();
    FlowReferenceArea* flow = getFirstFlowReferenceArea(column);
    FlowReferenceArea* previousFlow = getFirstFlowReferenceArea(previous);
    if (!previous || !flow || !previousFlow)
        return nullptr;
    if (!endBinds(previousFlow) && !startBinds(flow))
        return nullptr;

    // A first column alone in its row: the part that must go along is split
    // off where its break search says. Of the row a span closes, the blocks
    // at the end of its last column that are kept with the span go along
    // (the row's content fits, so no break search would cut it).
    const bool closedBySpan = kw_cast<SpanReferenceArea>(column) && !kw_cast<SpanReferenceArea>(previous);
    if ((previous->getColumnNumber() == 1 || closedBySpan) && childCount(previous) == 1) {
        Area* tail = closedBySpan ? boundTail(previousFlow, startBinds(flow)) : nullptr;
        KwPtr<Area> moving = !closedBySpan ? previousFlow->findBreakArea(nullptr, false, false, false, false, INT_MAX)
            : tail                         ? splitFlowBefore(*previousFlow, tail)
                                           : KwPtr<Area>();
        if (moving && moving.get() != previousFlow) {
            previousFlow->setBPDim(previousFlow->getContentAmount().getLength());
            previousFlow->refinish();
            moving->setBPDim(moving->getContentAmount().getLength());
            moving->refinish();
            KwPtr<Area> part = previous->splitArea(moving.get());
            if (part) {
                previous->setBPDim(previousFlow->getBPDim());
                part->setBPDim(moving->getBPDim());
                previous->refinish();
                part->refinish();
                return part.get();
            }
        }
    }
    if (beforeOf(previous).isZero())
        return nullptr;
    ColumnReferenceArea* first = previous;
    while (first && first->getColumnNumber() != 1) {
        Area* s = first->getPreviousSiblingArea();
        first = kw_cast<ColumnReferenceArea>(s);
        if (!first)
            return nullptr;
    }
    if (Area* further = findKeepChainColumn(first))
        return further;
    return first;
}

bool leadsWithClearedContent(const Area* flow)
{
    return flow && leadingClearedArea(flow);
}

bool resetContinuedLineIntrusion(Area* area)
{
    Area* previous = area && !area->isFirst() ? area->getPreviousContinued() : nullptr;
    if (!previous)
        return false;
    if (Area* last = previous->getLastChildArea(); last && last->hasSideFloatIntrusion())
        return true;
    Area* line = nullptr;
    for (Area* a = area->getFirstChildArea(); a && !line; a = nextNormalInOrder(a, area)) {
        if (kw_cast<ListItemArea>(a) && a->isFirst()) {
            for (Area* c = previous->getFirstChildArea(); c; c = c->getNextSiblingArea())
                if (kw_cast<RelativeFloatArea>(c))
                    return true;
        }
        if (a->isLineArea())
            line = a;
    }
    if (!line)
        return false;
    KwLength* intrusion = line->getIntrusionAdjustment();
    if (!line->hasSideFloatIntrusion() && (!intrusion || intrusion[0].isAuto()))
        return false;
    Area* lastLine = nullptr;
    for (Area* a = previous->getFirstChildArea(); a; a = nextNormalInOrder(a, previous))
        if (a->isLineArea())
            lastLine = a;
    if (!lastLine || !lastLine->hasSideFloatIntrusion())
        return false;
    line->setSideFloatIntrusionFlag(false);
    if (intrusion) {
        intrusion[0] = KwLength::getAuto();
        intrusion[1] = KwLength::getAuto();
    }
    line->setIntrusionAdjustment(0);
    return true;
}

bool FOPageSequence::needsRelayoutAfterMove(const Area* flowArea) const
{
    auto* flow = kw_cast<FlowReferenceArea>(const_cast<Area*>(flowArea));
    if (!flow || flow->isRelayoutRequested())
        return false;
    bool answer = resetContinuedLineIntrusion(flow);
    // A float anchored in the flow that the page left behind had no room
    // for was closed there, to go on to a part with more room: that is this
    // part now. Left closed, it went on past the flow's end into the next
    // part (a span's float into the row below it, at a column's width).
    // Opened and placed again, it takes room the content was laid out
    // without.
    if (!answer)
        answer = Floats::reopenFloatsOfASpanMovedWhole(*flow);
    // The floats stood against the extent of the page left behind (an
    // after float taller than that column stands from its before edge and
    // fills it), and the content went below them. Placed again on this
    // page, a float that stands elsewhere leaves that clearance stale: the
    // content is laid out again beside the floats where they now stand.
    // The floats may also have been placed against this page's extent
    // already (the flow took it before this check): then none moves now,
    // but the content they pushed down stands inside one of them.
    if (const BlockArea* cleared = answer ? nullptr : leadingClearedArea(flow))
        answer = placeFloatsAgainMovesOne(*flow) || clearedAreaStandsInAFloat(*flow, *cleared);
    // Lines moved here at the width they were broken to beside a side float
    // of the page left behind (one held there while its anchor's line went
    // on) stand narrowed beside nothing: they are broken again.
    if (!answer)
        answer = BreakLayout::holdsLineCarriedNarrowBesideNoFloat(*flow);
    for (Area* stop = flow->getFirstChildArea(); stop && !answer; stop = nextNormalInOrder(stop, flow)) {
        Area* reference = stop->getFirstChildArea();
        if (!kw_cast<BlockViewportArea>(stop) || !reference || !reference->isReferenceArea())
            continue;
        if (reference->isBpIpSwapped() && !reference->getFlag(AreaFlag::IPDIM_SPECIFIED)) {
            // Its extents came from where it stood: they are computed again.
            for (Area* a : { stop, reference }) {
                a->setIPDim(KwLength::getAuto());
                a->setBPDim(KwLength::getAuto());
            }
            answer = true;
        } else if (kw_cast<MultiColumnReferenceArea>(reference)) {
            ColumnReferenceArea* first = getFirstColumnReferenceArea(reference);
            if (first && first->getFlag(AreaFlag::CONTINUED) && !lastPageChosen_
                && !keepChainPieceFitsItsPage(stop))
                answer = true;
            else if (first)
                answer = resetContinuedLineIntrusion(getFirstFlowReferenceArea(first));
        }
    }
    if (answer)
        flow->setRelayoutRequested(true);
    return answer;
}

void shrinkMainAreaForColumns(Area* columnArea)
{
    auto* main = columnArea ? kw_cast<MainReferenceArea>(columnArea->getParentArea()) : nullptr;
    if (!main)
        return;
    ColumnReferenceArea* candidate = nullptr;
    for (ColumnReferenceArea* c = getFirstColumnReferenceArea(main); c && !candidate;
         c = getNextColumnReferenceArea(c)) {
        if (c == columnArea) {
            candidate = c;
            break;
        }
        if (c->getColumnSpan() == INT_MAX)
            continue;
        FlowReferenceArea* f = getFirstFlowReferenceArea(c);
        if (f && !f->getContentAmount().getLength().isAlmostZero(PageAreaWalk::TOLERANCE))
            candidate = c;
    }
    if (!candidate || candidate->getColumnSpan() == INT_MAX)
        return;
    auto* normal = kw_cast<NormalFlowReferenceArea>(getFirstFlowReferenceArea(candidate));
    if (!normal)
        return;
    const KwLength shorter = main->getBPDim() - KwLength(kShrinkStep);
    // A main area of twice the step or less is left alone, so that the
    // restarts this asks for end.
    if (!(shorter > KwLength(kShrinkStep)))
        return;
    main->setBPDim(shorter);
    candidate->setBPDim(KwLength::getAuto());
    normal->setBPDim(KwLength::getAuto());
    normal->setFlag(AreaFlag::OVERFLOW_LEFT, false);
    if (FContext* context = normal->getFContext())
        context->checkReflow(normal);
}

} // namespace RynEngine
