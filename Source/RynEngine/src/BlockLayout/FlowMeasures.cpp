// Measures of a flow reference area that breaking relies on: how far its
// content reaches, how far floats reach into its after edge or beyond its
// content, and the citation of the next footnote that must stay with it.
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteQueue.h"
#include "AfterEdge.h"
#include "AnchorFloatReach.h"
#include "Floats/SideFloatGeometry.h"
#include "Floats/SideFloatOverflow.h"
#include "BreakServices.h"
#include "FlowBreakSupport.h"
#include "Columns/ColumnAreas.h"
#include "Footnotes/NoteAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "FOTree/FOPageSequence.h"
#include <RynEngine/Properties/RyCompoundRect.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

using BreakLayout::kTolerance;

// --- Helpers -------------------------------------------------------------------------

namespace BreakLayout {

KwName balanceMark()
{
    return KwName(KN_balance);
}

bool isInside(const KwNode* node, const Area* area)
{
    return node && area && (node == area || node->isDescendantOf(area));
}

bool precedes(const KwNode* a, const KwNode* b)
{
    return a && b && a->isPrecedingOf(b);
}

KwLength stackOptimum(const Area* area)
{
    const auto* n = kw_cast<const NormalArea>(area);
    return n ? n->getStackPosition().getOptimum() : KwLength(0);
}

} // namespace BreakLayout

namespace {

void raiseEach(RyLengthRange& range, KwLength floor)
{
    RyLengthRange f(floor);
    range.toLargerEachValue(f);
}

} // namespace

// --- Content amount ------------------------------------------------------------------

RyLengthRange FlowReferenceArea::measureContentAmount(bool layOutFloats, bool noOverhang) const
{
    auto* self = const_cast<FlowReferenceArea*>(this);
    RyLengthRange range = getStackingEnd();
    if (!isFinished()) {
        if (Area* last = getLastUnfinishedNormalArea()) {
            auto* normal = kw_cast<NormalArea>(last);
            // The flow's stacking end already lies past the position of an
            // open block and the lines stacked in it; only a measure of the
            // area's own extent is placed at its position.
            bool ownExtent = false;
            if (last->isViewportArea()) {
                ownExtent = true;
                range = last->getContentAmount();
                const bool cssRoot = last->isCSS() && last->getGeneratedBy()
                    && last->getGeneratedBy()->getParentNode()
                    && last->getGeneratedBy()->getParentNode()->getParentNode()
                        == static_cast<KwNode*>(last->getGeneratedBy()->getOwnerDocument());
                if (kw_cast<TableViewportArea>(last) && !cssRoot) {
                    // A cell still open gets its after border at a break.
                    for (Area* c = last->getLastChildArea(); c; c = c->getPreviousSiblingArea()) {
                        auto* cell = kw_cast<TableCellArea>(c);
                        if (!cell)
                            continue;
                        if (!cell->isFinished() && cell->isLast())
                            range -= RyLengthRange(cell->getCellBorderWidth(RySide(RY_SIDE_AFTER)));
                        break;
                    }
                }
            } else if (last->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
                ownExtent = true;
                RyLengthRange dim = last->getBPDimRange();
                dim.intersectRange(range);
                range = dim;
            }
            if (normal) {
                if (ownExtent)
                    range += normal->getStackPosition();
                if (!normal->getSpaceAfter().isSuppressed())
                    range += normal->getSpaceAfter().getLengthRange();
            }
        }
    }
    if (!noOverhang)
        raiseEach(range, getSideFloatOverhang(nullptr, layOutFloats));
    FContext* fc = getFContext();
    if (!(fc && fc->isTrialPass()) && !range.getLength().isAlmostZeroOrNegative(kTolerance)) {
        const KwLength intrusion = self->getAfterFloatIntrusion(nullptr, true);
        if (!intrusion.isZero())
            range += RyLengthRange(intrusion);
    }
    return range;
}

// --- After-edge intrusion ------------------------------------------------------------

KwLength Area::getAfterFloatIntrusion(const Area* area, bool allColumns) const
{
    if (!hasAbsoluteFloatArea(nullptr))
        return KwLength(0);
    const RyCompoundRect intrusion = getFlowIntrusionRect(area);
    if (intrusion.isEmpty())
        return KwLength(0);
    // The flow rectangle before the floats take their part of it: the
    // amount limit it is read from already leaves the floats out.
    KwRectT<KwLength> flow;
    if (const auto* self = kw_cast<const FlowReferenceArea>(this)) {
        auto* guarded = const_cast<FlowReferenceArea*>(self);
        const bool was = self->isAmountLimitGuarded();
        guarded->setAmountLimitGuard(true);
        flow = getFlowRect();
        guarded->setAmountLimitGuard(was);
    } else {
        flow = getFlowRect();
    }
    const KwWritingMode mode = getWritingMode();
    KwLength result = reachBeyondAfterEdge(intrusion.getOuterRect(), flow, mode);
    if (!allColumns || !isColumnFlowReferenceArea())
        return result;
    // The columns after this one, each one column width plus gap further
    // along the inline direction.
    Area* column = getParentArea();
    Area* multi = column ? column->getParentArea() : nullptr;
    if (!multi)
        return result;
    const KwLength step = multi->getColumnWidth() + multi->getColumnGap();
    const RySide start = RySide(RY_SIDE_START).toAbsolute(mode);
    const bool vertical = start.isVertical();
    const float sign = (KwNameEnum(start) == KN_right || KwNameEnum(start) == KN_bottom) ? -1.0f : 1.0f;
    int32_t n = 0;
    for (Area* c = getNextColumnReferenceArea(column); c;
         c = getNextColumnReferenceArea(c)) {
        if (c->getColumnNumber() <= column->getColumnNumber())
            break;
        ++n;
        KwRectT<KwLength> moved = flow;
        const KwLength shift = step * float(n) * sign;
        if (vertical) {
            moved.top += shift;
            moved.bottom += shift;
        } else {
            moved.left += shift;
            moved.right += shift;
        }
        RyCompoundRect part = intrusion;
        if (part.intersectRect(moved))
            result += reachBeyondAfterEdge(part.getOuterRect(), moved, mode);
    }
    return result;
}

// --- Relative floats -----------------------------------------------------------------

KwLength FlowReferenceArea::getSideFloatOverhang(const Area* area, bool layOutFloats) const
{
    KwLength result(0);
    const bool inSpan = kw_cast<SpanReferenceArea>(getParentArea()) != nullptr;
    bool placedMet = false;
    bool waitingMovedOn = false;
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const auto* sideFloat = kw_cast<RelativeFloatArea>(c);
        if (!sideFloat)
            continue;
        const int32_t state = BreakServices::getFloatState(c);
        // In a replay, a float whose anchor the rollback took out waits for
        // the replay to lay that anchor out again. It stands ahead of the
        // floats of earlier text laid out again since, out of the text's
        // order, and one that moves on does not send them on after it: a
        // kept float of an earlier line went on after it, apart from its
        // line, and the page ended below that line. The first such float
        // still counts for itself: where it keeps with its anchor, that
        // anchor, laid out again, goes on with it (not counted, the page
        // took the anchor's line while the float went on, apart from it).
        // (Only in a flow of one column: in a row, the floats' order also
        // sends them on from column to column, which is left as it was.)
        if (!placedMet && state >= 3 && getColumnCount() == 1 && Floats::awaitsNewAnchor(*sideFloat)) {
            const bool first = !waitingMovedOn;
            waitingMovedOn = true;
            if (first && BreakServices::getFloatPlacementKind(c) == KN_kwr_keep_float
                && (!area || BreakLayout::precedes(BreakServices::getFloatAnchor(c), area)))
                return getAmountLimit() * 2.0f;
            continue;
        }
        if (placedMet || state >= 3) {
            placedMet = true;
            if (!area && !layOutFloats)
                break;
            KwNode* anchor = BreakServices::getFloatAnchor(c);
            if (BreakServices::getFloatPlacementKind(c) == KN_kwr_keep_float
                && (!area || BreakLayout::precedes(anchor, area))) {
                return getAmountLimit() * 2.0f;
            }
            continue;
        }
        // A float the replay is about to make anew takes no room here. The
        // measure goes on past it rather than ending there: floats the
        // replay placed after it still stand.
        if (BreakServices::isFloatHandled(c))
            continue;
        const KwLength position = c->getPosition(RySide(RY_SIDE_BEFORE));
        if (position.isAuto())
            continue;
        if (area) {
            KwNode* anchor = BreakServices::getFloatAnchor(c);
            if (anchor == area || !BreakLayout::precedes(anchor, area))
                continue;
        }
        KwLength ext = c->getBPDimRange().getLength();
        if (layOutFloats) {
            // A trial break of a copy tells how much of the float fits. In a
            // span the copy is cut as the split would cut it, where a fresh
            // part holds the float below its anchor's line: a plain clone
            // loses the mark of a block of fixed height, which the split
            // never cuts, so the trial cut it at its top and the float
            // counted for nothing. A span closed by a span change is not
            // searched again when its page is done: its content "fitted", no
            // break came before the float's anchor, and the float stood
            // whole past the span's foot, over the row below it. (A float no
            // part holds below its line gains nothing from that break.)
            const bool asSplitCuts
                = inSpan && !Floats::SideFloatOverflow::reachesPastAnyPartBelowItsLine(*sideFloat, *this);
            KwPtr<Area> copy = asSplitCuts ? BreakServices::copyForTrialCut(*c) : c->clone(true);
            auto* self = const_cast<FlowReferenceArea*>(this);
            self->appendChild(copy.get());
            if (auto* flowCopy = kw_cast<FlowReferenceArea>(copy.get())) {
                KwName kind(KN_auto);
                if (Area* at = flowCopy->findBreakPosition(nullptr, kind, false, true, false,
                                                           false, INT_MAX)) {
                    const KwLength b = at->getPosition(RySide(RY_SIDE_BEFORE));
                    if (!b.isAuto())
                        ext = b;
                }
            }
            self->removeChild(copy.get());
        }
        const KwLength h = getBPDim();
        if (h > position) {
            if (ext > h)
                ext = h;
        } else if (position + ext > h) {
            ext = h - position;
        }
        const KwLength over = position + ext - getContentAlignOffset();
        if (!over.isAuto() && over > result)
            result = over;
    }
    return result;
}

KwLength getRelativeFloatFarEdge(const FlowReferenceArea* flow, const NormalAreaWalker& walker)
{
    Area* a = walker.area;
    KwLength far(0);
    if (!a)
        return far;
    const KwLength off = walker.getOffsetRange().getLength();
    const KwLength ext = a->getBPDimRange().getLength();
    KwLength spanStart = off;
    KwLength spanEnd = off + ext;
    if (walker.stop != NormalAreaWalker::StopBefore) {
        spanStart = off - ext;
        spanEnd = off;
    }
    const bool displaced = FlowReferenceArea::hasMarkedFirstChain(a);
    for (Area* f = flow->getFirstChildArea(); f; f = f->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(f))
            continue;
        const KwLength top = f->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength end = top + f->getBPDimRange().getLength();
        KwNode* anchor = BreakServices::getFloatAnchor(f);
        const bool counts = (a->hasSideFloatAnchor() && BreakLayout::isInside(anchor, a))
            || (displaced && spanEnd > top && end > spanStart) || !(far < top);
        if (counts && end > far)
            far = end;
    }
    return far;
}

// --- Footnote citations --------------------------------------------------------------

Area* FlowReferenceArea::findKeptFootnoteCitation() const
{
    const Area* n = this;
    while (n && n->getAreaLocalName() != KN_NormalFlowReferenceArea)
        n = n->getParentArea();
    if (!n)
        return nullptr;
    Area* c = n->getParentArea();
    if (!kw_cast<ColumnReferenceArea>(c))
        return nullptr;
    Area* g = c->getParentArea();
    while (g && !kw_cast<RegionReferenceArea>(g))
        g = g->getParentArea();
    if (!g)
        return nullptr;

    bool oneColumn = false;
    bool startSide = false;
    if (!isCSS() && getGeneratedBy()) {
        if (auto* seq = kw_cast<FOPageSequence>(getGeneratedBy()->getPageSequence())) {
            oneColumn = seq->areFootnotesBesideColumns();
            startSide = whichSide(seq->getFootnotePlacement()).toString() == u"start-column";
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        Area* x = pass == 0 ? c : g;
        Area* mainRef = nullptr;
        if (pass == 0 && c->getAreaLocalName() == KN_ColumnReferenceArea
            && kw_cast<MainReferenceArea>(c->getParentArea()))
            mainRef = c->getParentArea();
        bool skipMain = false;
        Area* f = nullptr;
        for (Area* k = x->getFirstChildArea(); k; k = k->getNextSiblingArea())
            if (k->getAreaLocalName() == KN_FootnoteReferenceArea) {
                f = k;
                break;
            }
        if (!f)
            continue;
        int32_t steps = 1;
        if (pass == 0 && oneColumn) {
            const int32_t a = getColumnNumber();
            const int32_t cnt = getColumnCount();
            if (startSide) {
                steps = a > cnt ? 0 : cnt - a + 1;
            } else if (a < cnt) {
                steps = 1;
                skipMain = true;
            } else {
                steps = 2 * cnt - a > 0 ? 2 * cnt - a : 0;
            }
        }
        bool broken = false;
        for (int32_t i = 0; i < steps && !broken; ++i) {
            f = f->getNextContinued();
            broken = !kw_cast<FootnoteReferenceArea>(f);
        }
        if (broken)
            continue;
        for (Area* note : FootnoteColumns::notesOf(f)) {
            Area* cit = BreakServices::getLastContinuation(note);
            if (!cit || BreakServices::getFootnoteKeepMode(note) != KN_always)
                continue;
            if (skipMain && mainRef && BreakLayout::isInside(cit, mainRef))
                continue;
            return cit;
        }
        // A note queued for the next page that will not begin there takes
        // its citation along as a kept note does: from the page's last
        // column. From an earlier one, where its citing line stays in the
        // column, that line would only go on to the next column of the
        // same page, at whose top no break can send it on: there the break
        // comes before the citing line of the first note queued ahead of it
        // in this column, so that both lines go on to the next column and
        // the page's last column ends the page between them. Notes kept by
        // column wait for the next page only in the page's last column
        // (from an earlier one they go on beside the next column), and
        // there go on from column to column.
        if (pass == 1)
            if (Area* cit = FootnoteQueue::citationOfNoteNotStandingNext(f, n, g)) {
                if (getColumnNumber() >= getColumnCount())
                    return cit;
                if (Area* ahead = FootnoteQueue::citationQueuedAheadInColumn(f, n, cit))
                    return ahead;
            }
        if (pass == 0 && !oneColumn && getColumnNumber() >= getColumnCount())
            if (Area* cit = FootnoteQueue::citationOfNoteNotStandingNext(f, n, g, getColumnCount()))
                return cit;
    }
    return nullptr;
}

} // namespace RynEngine
