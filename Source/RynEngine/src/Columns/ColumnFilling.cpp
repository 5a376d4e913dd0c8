// The column-filling loop: fix the height of the current column, break its
// flow where the content does not fit, go on in the new column, until the
// content fits, the columns run out or the content may not go further.
#include "Columns/ColumnFilling.h"

#include "BlockLayout/BreakServices.h"
#include "Columns/SpanLookups.h"
#include "Columns/MultiColumnManager.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "Formatter/PaginationLimits.h"
#include "BlockLayout/FlowBreakSupport.h"
#include "BlockLayout/LinesBesideFloatsGoingOn.h"
#include "Columns/ColumnAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"

#include "FOTree/FORegionElements.h"
#include <RynEngine/FOTree/FObject.h>
#include "FOTree/FOPageSequence.h"

#include <KwCommon/KwNameEnum.h>

#include <climits>

namespace RynEngine {

using BreakLayout::kTolerance;

namespace {

// The balancing allowance of every column after the first, in points.
constexpr float kBalanceAllowance = 6.0f;

KwLength autoLength()
{
    return KwLength::getAuto();
}

void setAutoBPDim(Area* area)
{
    area->setBPDimRange(RyLengthRange(autoLength()));
}

Area* footnoteOf(const Area* column)
{
    for (Area* c = column->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(c))
            return c;
    return nullptr;
}

Area* enclosingBlockViewport(const Area* area)
{
    for (Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if (kw_cast<BlockViewportArea>(a))
            return a;
    return nullptr;
}

// The room a container's row of columns has on its page: what the
// container's viewport has left, less the rows and spanning parts above the
// row in the container.
KwLength rowRoomInViewport(const Area* viewport, const Area* column)
{
    // The container's manager knows the rows that start on a page of their
    // own.
    if (auto* multi = kw_cast<MultiColumnReferenceArea>(column->getParentArea()))
        if (auto* manager = kw_cast<MultiColumnManager>(multi->getMultiColumnManager()))
            if (const KwLength r = manager->rowRoom(column); !r.isAuto())
                return r;
    const KwLength room = viewport->getAmountLimit();
    const KwLength top = column->getPosition(RySide(RY_SIDE_BEFORE));
    if (room.isAuto() || top.isAuto() || top.getValue() <= 0)
        return room;
    const KwLength left = room - top;
    const KwLength least = KwLength::fromPoints(kTolerance);
    return left < least ? least : left;
}

} // namespace

bool BreakServices::columnMayPassContentOn(const Area* column)
{
    auto* multi = column ? kw_cast<MultiColumnReferenceArea>(column->getParentArea()) : nullptr;
    auto* manager = multi ? kw_cast<MultiColumnManager>(multi->getMultiColumnManager()) : nullptr;
    return manager && manager->mayLeaveColumnEmpty(column);
}

namespace {

FOPageSequence* pageSequenceOf(const Area* area)
{
    if (area->isCSS() || !area->getGeneratedBy())
        return nullptr;
    return kw_cast<FOPageSequence>(area->getGeneratedBy()->getPageSequence());
}

// The flow's page and region, reported once as overflowing.
void reportEndlessSplits(const Area* flow)
{
    FOPageSequence* seq = pageSequenceOf(flow);
    if (!seq)
        return;
    const FObject* by = flow->getGeneratedBy();
    seq->reportError(0x3A02, by ? by->getFOName().toString() : UnicodeString(),
                     flow->getFormattedPageNumber(nullptr, false, 0));
}

bool isMainFlowObject(const FObject* flow)
{
    const auto* fo = kw_cast<const FOFlow>(flow);
    if (!fo)
        return false;
    auto* seq = kw_cast<FOPageSequence>(fo->getParentNode());
    return seq && seq->getMainFlow() == fo;
}

// The weakest keep inside the enclosing block containers bounds the keeps
// a break in their columns may violate.
int32_t keepLimitOfViewports(Area* viewport, int32_t keepLimit)
{
    for (Area* v = viewport; v && keepLimit != INT_MIN; v = enclosingBlockViewport(v)) {
        NormalAreaWalker w(v, NormalAreaWalker::StopAfter);
        while (w.area && keepLimit != INT_MIN) {
            int32_t k = INT_MIN;
            k = evaluateKeepsBetween(w);
            if (k < keepLimit)
                keepLimit = k;
            if (w.area == v && w.stop == NormalAreaWalker::StopBefore)
                break;
            w.previous();
        }
    }
    return keepLimit;
}

} // namespace

bool isColumnFreeOfIntrusion(const Area* column)
{
    const Area* multi = column->getParentArea();
    if (multi && BreakServices::floatsIntrude(multi))
        return false;
    if (FlowReferenceArea* flow = getFirstFlowReferenceArea(column)) {
        if (column->getFlag(AreaFlag::BPDIM_SPECIFIED)
            && !flow->getAfterFloatIntrusion(nullptr, false)
                    .isAlmostEqual(BreakServices::floatReach(flow), kTolerance))
            return false;
        return !BreakServices::floatsIntrude(flow);
    }
    return !BreakServices::floatsIntrude(column);
}

namespace {

// Whether the only floats of the flow stand across its whole width at its
// before edge: the content below them is shared out like any other, from
// below their band.
bool hasOnlyBeforeEdgeBand(const FlowReferenceArea* flow)
{
    return Floats::isFlowFullWidth(*flow)
        && BreakServices::floatReach(flow).isAlmostZero(kTolerance)
        && !BreakServices::beforeEdgeFloatOffset(flow).isAlmostZero(kTolerance);
}

// Whether the column's content may be balanced: no float reaches into it
// from a side or the after edge.
bool mayBalanceColumn(const Area* column)
{
    if (isColumnFreeOfIntrusion(column))
        return true;
    const Area* multi = column->getParentArea();
    FlowReferenceArea* flow = getFirstFlowReferenceArea(column);
    return flow && !(multi && BreakServices::floatsIntrude(multi))
        && !column->getFlag(AreaFlag::BPDIM_SPECIFIED) && hasOnlyBeforeEdgeBand(flow);
}

// The band that floats at the before edge take off the column's top.
KwLength beforeEdgeBandOfColumn(const Area* column)
{
    KwLength band = BreakServices::beforeEdgeFloatOffset(column);
    if (FlowReferenceArea* flow = getFirstFlowReferenceArea(column)) {
        const KwLength inFlow = BreakServices::beforeEdgeFloatOffset(flow);
        if (inFlow > band)
            band = inFlow;
    }
    return band;
}

// How far the side floats of a page column's flow reach past its content
// amount. A float anchored at the end of a line stands below that line and
// takes room of its own, but the amount counts a float only up to the
// column's current height: a share of the row that left it out put the
// float in the last column past the row's foot.
KwLength sideFloatReachPastAmount(const Area* column, const FlowReferenceArea* flow)
{
    const KwLength amount = column->getContentAmount().getLength();
    KwLength reach(0);
    for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || BreakServices::getFloatState(c) >= Floats::kMovesOn)
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength extent = c->getBPDim();
        if (top.isAuto() || extent.isAuto())
            continue;
        const KwLength over = top + extent - amount;
        if (over > reach)
            reach = over;
    }
    return reach;
}

// The lowest side float of a page column's flow that moves on for want of
// room (shift or defer) and is taller than the share `share` of its row:
// no column of the balanced row holds it, so a share below its foot only
// moves it on, and the share-out then carries it, alone, into the part
// below the row. So is one that went on into this column whole and has
// made its move: it stays, the row is as tall as it anyway, and a share
// below its foot only sent the lines laid out beside it on to the next
// column, where they stood narrowed beside no float. Its top and foot;
// both zero for none.
struct FloatBand {
    KwLength top { 0 };
    KwLength foot { 0 };
};

FloatBand sideFloatTallerThanShare(const FlowReferenceArea* flow, KwLength share)
{
    FloatBand band;
    for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(c);
        if (!kw_cast<RelativeFloatArea>(c) || !rec || rec->state >= Floats::kMovesOn
            || (rec->placement.moveKind != Floats::MoveKind::kShift
                && rec->placement.moveKind != Floats::MoveKind::kDefer && !rec->wentOn))
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength extent = c->getBPDim();
        if (top.isAuto() || extent.isAuto() || !(extent > share))
            continue;
        if (top + extent > band.foot)
            band = {top, top + extent};
    }
    return band;
}

// Whether fewer than two lines of the flow end at or above `top`: a
// break above the lines beside a float standing there leaves the part no
// line of its own (a single line is sent on with them as an orphan).
bool noLinesStayAbove(const Area& area, KwLength top)
{
    int32_t lines = 0;
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    auto count = [&](auto&& self, const Area& a) -> bool {
        for (const Area* c = a.getFirstChildNormalArea(); c; c = c->getNextSiblingNormalArea()) {
            if (!c->isLineArea()) {
                if (!self(self, *c))
                    return false;
                continue;
            }
            const auto* line = kw_cast<const NormalArea>(c);
            const KwLength at = line ? line->getStackPosition().getLength() : KwLength::getAuto();
            if (at.isAuto() || c->getBPDim().isAuto() || at + c->getBPDim() > top + tolerance)
                return false;
            if (++lines > 1)
                return false;
        }
        return true;
    };
    count(count, area);
    return lines < 2;
}

// How much more than its even share the next column may get: the column
// being filled breaks at a line at or above its share (a body line and its
// leading).
constexpr float kShareLineSlack = 12.0f;

// Before and after floats closed in the flow go on to the head of the
// next column of the row, and that column's share is stacked below them.
// When the share-out without them may leave that column more than the
// row's room (its lines then stayed under the floats: they were not
// stacked below them, as they would not fit), the floats' room is counted
// with the content and the column being filled takes its part of it.
// Floats that leave the next column no room for a line below them, or
// that are taller than the next column's share with them counted (every
// line would go to the column being filled), go on as before.
KwLength closedFloatsShared(const Area& column, const FlowReferenceArea& flow, KwLength content, int32_t left)
{
    const KwLength room = column.getBPDim();
    const float closed = Floats::closedEdgeFloatsExtent(flow);
    if (left < 2 || room.isAuto() || closed <= 0)
        return KwLength(0);
    const KwLength floats = KwLength::fromPoints(closed);
    const KwLength slack = KwLength::fromPoints(kShareLineSlack);
    if (floats + slack > room || floats > content / float(left - 1)
        || !(content / float(left) + floats + slack > room))
        return KwLength(0);
    return floats;
}

} // namespace

KwLength retainedSpacesOfLoneChain(const Area* column)
{
    KwLength sum(0);
    FlowReferenceArea* flow = getFirstFlowReferenceArea(column);
    if (!flow)
        return sum;
    auto only = [](const Area* a, bool normal) -> Area* {
        Area* one = nullptr;
        for (Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (normal ? !c->isNormalArea() : !c->isStackable())
                continue;
            if (one)
                return nullptr;
            one = c;
        }
        return one;
    };
    Area* a = only(flow, true);
    if (!a)
        return sum;
    for (; a; a = only(a, false)) {
        auto* n = kw_cast<NormalArea>(a);
        if (!n)
            break;
        for (RySpace* s : {&n->getSpaceBefore(), &n->getSpaceAfter()})
            if (!s->isConditional())
                sum += s->getLength();
    }
    return sum;
}

int32_t reflowFlowReferenceArea(Area* c0, bool withFloats, bool balancing, bool noEarlyExit,
                                FObject* nextFO, bool checkAll, int32_t keepLimit)
{
    if (!c0)
        return 1;
    FlowReferenceArea* flow = getFirstFlowReferenceArea(c0);
    if (!flow || !flow->hasChildNodes())
        return 1;
    if (c0->isFinished() && !flow->getLastUnfinishedNormalArea()
        && kw_cast<NormalFlowReferenceArea>(flow)) {
        BreakServices::splitAndMove(flow, nullptr, false);
        return 1;
    }
    if (c0->getFlag(AreaFlag::CONTINUED))
        return 1;

    const bool pageFlow = kw_cast<NormalFlowReferenceArea>(flow) != nullptr;
    bool mayContinue = pageFlow;
    bool b = balancing;
    bool e = noEarlyExit;
    int32_t count = 1;
    KwLength minimum(0);
    KwLength maximum = autoLength();
    if (!pageFlow) {
        // Only a specified range bounds the column: an auto one merely
        // follows its parent.
        if (c0->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
            const RyLengthRange range = c0->getBPDimRange();
            if (!range.getMinimum().isAuto())
                minimum = range.getMinimum();
            if (c0->isCSS() && !range.getMaximum().isAuto())
                maximum = range.getMaximum();
        }
        setAutoBPDim(flow);
        Area* grand = c0->getParentArea() ? c0->getParentArea()->getParentArea() : nullptr;
        const bool inViewport = kw_cast<BlockViewportArea>(grand) != nullptr;
        // A container of automatic height goes on in a continuation when its
        // columns pass the room left, balanced or not; otherwise the content
        // past the room would run off the page.
        if (inViewport && !c0->getFlag(AreaFlag::BPDIM_SPECIFIED))
            mayContinue = true;
        if (!mayContinue && c0->getAreaLocalName() == KN_SpanReferenceArea)
            return 1;
        if (inViewport)
            keepLimit = keepLimitOfViewports(grand, keepLimit);
    }

    bool endColumnFootnotes = false;
    bool oneColumnFootnotes = false;
    if (FOPageSequence* seq = pageSequenceOf(c0)) {
        // Asked at every page-fullness check: the text is made once.
        static const UnicodeString endColumn(u"end-column");
        endColumnFootnotes = c0->whichSide(seq->getFootnotePlacement()).toString() == endColumn;
        oneColumnFootnotes = seq->areFootnotesBesideColumns();
    }
    auto* mc = kw_cast<MultiColumnReferenceArea>(c0->getParentArea());
    // A container's row that goes on over the columns of later pages.
    auto* rowManager = mc ? kw_cast<MultiColumnManager>(mc->getMultiColumnManager()) : nullptr;
    const bool acrossPages = !pageFlow && mayContinue && rowManager && rowManager->rowGoesOnAcrossPages();
    bool emptied = false;
    bool emptiedBefore = false;
    int32_t splitsWithoutText = 0;
    Area* col = c0;
    bool firstPass = true;

    for (;; firstPass = false) {
        int32_t k = col->getColumnNumber();
        const int32_t n = col->getColumnCount();
        if (n > 1 && k >= n && !balancing && c0->getOverflow() == KN_condense)
            break;
        // Columns left empty at the foot of a row's first page are no
        // stall: the row goes on with the full room of the next page.
        const bool roomOfNextPage = acrossPages && col->getColumnNumber() <= n + 1;
        if (k > n && emptied && !roomOfNextPage)
            break;
        // Two splits in a row that moved everything make no progress.
        if (emptied && emptiedBefore && !roomOfNextPage)
            break;
        Area* footnote = footnoteOf(col);
        if (k > n) {
            if (pageFlow) {
                if (isMainFlowObject(c0->getFOFlow()))
                    k = (k - 1) % n + 1;
            } else if (c0->isFinished() || acrossPages) {
                k = (k - 1) % n + 1;
            } else {
                break;
            }
        }
        if (k != 1) {
            keepLimit = columnBoundaryKeep(kw_cast<ColumnReferenceArea>(col), nullptr);
        } else {
            b = balancing && n != 1;
            if (!firstPass) {
                col->setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
                col->setPosition(RySide(RY_SIDE_AFTER), KwLength(0));
                setAutoBPDim(col);
                // The next page's columns, unbalanced, fill its room.
                if (acrossPages && !b) {
                    const KwLength room = rowRoomInViewport(mc->getParentArea(), col);
                    if (!room.isAuto())
                        col->setBPDim(room);
                }
            } else {
                const int32_t s = kw_cast<ColumnReferenceArea>(col)
                    ? keepAtColumnSetStart(kw_cast<ColumnReferenceArea>(col), keepLimit)
                    : keepLimit;
                if (s < keepLimit && !b)
                    keepLimit = s;
            }
        }

        bool search = false;
        if (b) {
            b = mayBalanceColumn(col);
            if (b && k >= n) {
                if (!mayContinue)
                    break;
                KwLength room = col->getBPDim() + col->getPosition(RySide(RY_SIDE_AFTER));
                Area* grand = col->getParentArea() ? col->getParentArea()->getParentArea()
                                                   : nullptr;
                if (!pageFlow && kw_cast<BlockViewportArea>(grand))
                    room = rowRoomInViewport(grand, col);
                // A container's column that holds a page break is cut there
                // even when its content fits. So is one holding a closed
                // float that keeps with its anchor, anchored in it (the
                // share sent the anchor's line here and the float, reopened
                // at the column's top, closed again over the carried lines):
                // the float goes on to the next page, and the search sends
                // its line there too. (Left uncut, the float went on alone,
                // pages past its line.)
                if (!(col->getContentAmount().getLength() > room) && !Columns::hasPageBreakInColumn(flow)
                    && !Floats::closedKeepFloatAnchoredIn(*flow))
                    break;
                b = false;
                setAutoBPDim(col);
                col->setPosition(RySide(RY_SIDE_AFTER), KwLength(0));
                if (acrossPages && !room.isAuto())
                    col->setBPDim(room);
                search = true;
            } else if (b) {
                const int32_t left = n - k + 1;
                const KwLength f = beforeEdgeBandOfColumn(col);
                KwLength a = col->getContentAmount().getLength()
                    - flow->getAfterFloatIntrusion(nullptr, false) - f;
                if (pageFlow)
                    a += sideFloatReachPastAmount(col, flow);
                a += closedFloatsShared(*col, *flow, a, left);
                KwLength allowance = KwLength::fromPoints(k > 1 ? kBalanceAllowance : 0.0f)
                    + retainedSpacesOfLoneChain(col) * float(left - 1) / float(left);
                KwLength t = a / float(left) + allowance + f;
                const bool footnoteRule = !col->isCSS() && oneColumnFootnotes && footnote;
                if (footnoteRule && k == 1 && footnote->getBPDim() > t)
                    t = footnote->getBPDim();
                if (pageFlow && k == 1 && !col->getBPDim().isAuto()) {
                    // Only where the column's room, below its before floats
                    // and above its after floats, holds the float's foot.
                    const FloatBand tall = sideFloatTallerThanShare(flow, t - f);
                    const KwLength foot = tall.foot + f;
                    const KwLength room = col->getBPDim() - flow->getAfterFloatIntrusion(nullptr, false);
                    // A float shifted up to end at the room's foot passes
                    // it by a rounding. Where no line stays above it, it
                    // is held at the room's foot: a share below it sent
                    // every line on with it and left the column empty.
                    const KwLength slack = KwLength::fromPoints(Floats::kRoomTolerance);
                    const bool fits = !(foot > room)
                        || (!(foot > room + slack) && noLinesStayAbove(*flow, tall.top));
                    if (foot > t && fits)
                        t = foot > room ? room : foot;
                }
                if (!pageFlow) {
                    if (t < minimum)
                        t = minimum;
                    if (!maximum.isAuto() && t > maximum) {
                        t = maximum;
                        b = false;
                    }
                    // Balanced columns taller than the room left fill it
                    // one after another; the rest continues further on.
                    Area* grand = col->getParentArea() ? col->getParentArea()->getParentArea()
                                                       : nullptr;
                    if (mayContinue && kw_cast<BlockViewportArea>(grand)) {
                        const KwLength room = rowRoomInViewport(grand, col);
                        if (!room.isAuto() && t > room) {
                            t = room;
                            b = false;
                        }
                    }
                }
                if (k > 1 && col->getBPDim() > t && !footnoteRule) {
                    for (Area* p = col->getPreviousSiblingArea(); p; p = p->getPreviousSiblingArea()) {
                        if (!kw_cast<ColumnReferenceArea>(p))
                            break;
                        const KwLength pa = p->getContentAmount().getLength();
                        if (pa > t)
                            t = pa;
                        // A row's set of columns on a later page starts
                        // a share-out of its own.
                        const int32_t pn = p->getColumnNumber();
                        if (pn <= 1 || (acrossPages && pn > n && (pn - 1) % n == 0))
                            break;
                    }
                }
                col->setBPDim(t);
                col->setPosition(RySide(RY_SIDE_AFTER), autoLength());
                const KwLength after = col->getPosition(RySide(RY_SIDE_AFTER));
                setAutoBPDim(flow);
                const bool noRoom = mayContinue && !after.isAuto()
                    && after.isAlmostZeroOrNegative(kTolerance);
                if (!b || noRoom) {
                    if (noRoom) {
                        b = false;
                        setAutoBPDim(col);
                        col->setPosition(RySide(RY_SIDE_AFTER), KwLength(0));
                    }
                    e = true;
                    flow->setReflowed(true);
                }
                search = true;
            }
        }
        if (!search && !b && k >= n && !mayContinue)
            break;

        // A page of one column not made yet: the notes cited in its part
        // wait beside this page's notes and shorten that page only once it
        // is made; its break is searched in the room they leave. (Where a
        // page has several columns, which of its notes stay on it is
        // settled by all its columns together; those pages keep their
        // whole room here.)
        const KwLength afterBefore = col->getPosition(RySide(RY_SIDE_AFTER));
        bool notesWait = false;
        if (pageFlow && !b && n == 1 && !col->getBPDim().isAuto()) {
            const int32_t page = col->getColumnNumber() - 1;
            const int32_t firstPage = c0->getColumnNumber() - 1;
            if (page != firstPage) {
                const KwLength notes = BreakServices::roomOfNotesWaitingFor(
                    *flow, page == firstPage + 1, col->getBPDim());
                notesWait = notes > KwLength::fromPoints(kTolerance);
                if (notesWait) {
                    col->setBPDim(col->getBPDim() - notes);
                    col->setPosition(RySide(RY_SIDE_AFTER), autoLength());
                }
            }
        }
        KwPtr<Area> r = flow->findBreakArea(nextFO, checkAll, withFloats, b, e, keepLimit);
        if (!r) {
            if (b && k == 1) {
                setAutoBPDim(col);
                b = false;
                r = flow->findBreakArea(nextFO, checkAll, withFloats, b, e, keepLimit);
            }
            if (!r && footnote) {
                if (!footnote->isFinished())
                    footnote->finish();
                if (endColumnFootnotes && k < n && b) {
                    r = flow->splitAtEnd();
                    if (r)
                        r->setBPDim(KwLength(0));
                }
            }
            if (!r && withFloats && BreakServices::hasClosedTrailingFloat(col)) {
                r = flow->splitAtEnd();
                if (r)
                    r->setBPDim(KwLength(0));
            }
        }
        if (notesWait)
            col->setPosition(RySide(RY_SIDE_AFTER), afterBefore);
        setAutoBPDim(col);
        if (!r)
            break;

        // Splits that leave no text on either side only move floats on;
        // a run of them without end is stopped and its page reported.
        if (!flow->getFirstChildNormalArea() && !r->getFirstChildNormalArea()) {
            if (++splitsWithoutText > PaginationLimits::MAX_SPLITS_WITHOUT_TEXT) {
                reportEndlessSplits(flow);
                break;
            }
        } else {
            splitsWithoutText = 0;
        }
        KwPtr<Area> newCol = col->splitArea(r.get());
        if (!newCol)
            break;
        flow->refinish();
        if (footnote && footnote->getParentNode() != col)
            col->appendChild(footnote);
        if (pageFlow)
            BreakServices::settleContinuedFlow(flow, kw_cast<FlowReferenceArea>(r.get()));
        if (auto* column = kw_cast<ColumnReferenceArea>(col); mc && column)
            mc->positionColumnsFrom(column);
        else if (mc)
            mc->positionColumns();
        if (auto* ref = kw_cast<AbsoluteReferenceArea>(col))
            ref->relayoutFloats(0);
        emptiedBefore = emptied;
        emptied = !flow->getFirstChildNormalArea() && r->getFirstChildNormalArea();

        if (col->isFinished()) {
            col->refinish();
            r->finish();
            newCol->refinish();
        } else {
            col->finish();
            newCol->begin();
        }
        if (auto* ref = kw_cast<AbsoluteReferenceArea>(newCol.get()))
            ref->notifyFloatsChanged();
        // A share's continuation was stacked in the share's room, which
        // floats reopened there (an after float taller than the share) may
        // leave without free room: its side floats were pushed to the
        // share's foot and its lines below them, at the width they had
        // beside the floats. In the column of its own the floats rise to
        // its top, and the lines are stacked again beside them.
        if (auto* share = kw_cast<FlowReferenceArea>(r.get()); b && share && Floats::holdsRelativeFloats(*share)) {
            Floats::computeSideFloatIntrusion(*share, false);
            if (BreakLayout::holdsLineCarriedNarrowBesideNoFloat(*share))
                share->restackContinuation();
        }

        auto* rFlow = kw_cast<FlowReferenceArea>(r.get());
        if (pageFlow && kw_cast<FOPageSequence>(c0->getGeneratedBy())
            && kw_cast<NormalFlowReferenceArea>(rFlow) && !BreakServices::checkNormalFlow(flow)) {
            if (footnoteOf(c0))
                BreakServices::splitAndMove(flow, nullptr, false);
            BreakServices::fitColumns(flow);
            BreakServices::fitColumns(rFlow);
        }

        ++count;
        col = newCol.get();
        flow = rFlow;
        if (!flow)
            break;
        if (kw_cast<NormalFlowReferenceArea>(flow)) {
            bool hasRelative = false;
            for (Area* c = flow->getFirstChildArea(); c && !hasRelative; c = c->getNextSiblingArea())
                hasRelative = kw_cast<RelativeFloatArea>(c) != nullptr;
            // A float past the foot is laid out again when the page is
            // finished; at the flow's end (the search with floats) no such
            // finishing comes, and the loop searches the part now.
            if (hasRelative && !withFloats && BreakServices::checkFlowFloats(flow)) {
                flow->setPageFinishingMark(false);
                break;
            }
        }
    }

    if (withFloats) {
        if (flow && !flow->isFinished())
            flow->finish();
        if (!col->isFinished())
            col->finish();
    }
    return count;
}

void refinishColumnFlow(MultiColumnReferenceArea* area, Area* column)
{
    Area* col = column ? column : (area ? getFirstColumnReferenceArea(area) : nullptr);
    if (!col)
        return;
    col->unsplitArea();
    reflowFlowReferenceArea(col, true, true, false, nullptr, false, INT_MAX);
}

} // namespace RynEngine
