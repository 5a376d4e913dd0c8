#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatOverflow.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"
#include "SideFloatGeometry.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include "Floats/FloatAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <algorithm>
#include <climits>

namespace RynEngine::Floats::SideFloatOverflow {

namespace {

// How far past a foot a box may reach and still count as standing on it:
// positions summed from rounded lengths.
constexpr float kFootTouch = 0.05f;

// How far below the top of the room of its anchor's line (its space
// before counted) the float's box reaches, when the float stands as high
// as that line lets it: level with the line, or right below it and its
// margin. Negative when the float stands lower (floats above it pushed it
// down: another part may hold it) or above its line, or its anchor's line
// is in another part of the flow.
float reachBelowItsLine(const RelativeFloatArea& f, const Area& flow)
{
    const RelativeFloatRecord& rec = recordOf(f);
    const Area* anchor = kw_cast<const Area>(rec.anchor.get());
    if (!anchor)
        return -1;
    const Area* line = anchor->isInlineLevel() ? anchor->getContainingLineArea() : anchor;
    if (!line || !line->isDescendantOf(&flow))
        return -1;
    const float gap = orZero(f.getPosition(RySide(RY_SIDE_BEFORE))) - orZero(line->getPosition(RySide(RY_SIDE_BEFORE)));
    const float below = orZero(line->getBPDim()) + spaceLength(*line, RySide(RY_SIDE_AFTER))
        + orZero(rec.placement.marginBefore);
    if (gap < -kFootTouch || gap > below + kFootTouch)
        return -1;
    return spaceLength(*line, RySide(RY_SIDE_BEFORE)) + gap + orZero(f.getBPDim());
}

// The room the page's notes take in `region` where each of them is cited
// in `line`: any page whose part that line opens holds those notes too, so
// no part holds more than the region less their room. Zero where the page
// holds no note, or one cited elsewhere (a fresh page need not hold it).
float roomOfNotesCitedOnlyIn(const Area& line, const Area& region)
{
    for (const Area* k = region.getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<const FootnoteReferenceArea>(k) || FootnoteColumns::isColumned(k))
            continue;
        bool cited = false;
        for (const Area* a : FootnoteColumns::notesOf(k)) {
            const auto* note = kw_cast<const FootnoteArea>(a);
            if (!note || orZero(a->getBPDim()) <= kFootTouch)
                continue;
            const Area* citation
                = note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            if (!citation || !citation->isDescendantOf(&line))
                return 0;
            cited = true;
        }
        return cited ? orZero(k->getBPDim()) : 0;
    }
    return 0;
}

// The room of an empty part of `region` that `line` opens: the region less
// the notes cited in that line alone.
float roomBelowOpeningLine(const Area& line, const Area& region)
{
    return orZero(region.getBPDim()) - roomOfNotesCitedOnlyIn(line, region);
}

// The line that holds the anchor of `f`, or null for an anchor outside a
// line.
const Area* anchorLineOf(const RelativeFloatArea& f)
{
    const Area* anchor = kw_cast<const Area>(recordOf(f).anchor.get());
    return anchor && anchor->isInlineLevel() ? anchor->getContainingLineArea() : nullptr;
}

// The room taken above the line of the float's anchor where that line
// opens `flow` below nothing but open before floats that keep with their
// anchor's line, anchored in it or in a line that orphans, widows or a keep
// bind to it: they stand above it in any part it opens. 0 when the line
// stands at the flow's top; negative when other content, or another
// float, stands above it.
float keptFloatsAbove(const RelativeFloatArea& f, const Area& flow)
{
    const Area* line = anchorLineOf(f);
    if (!line || !line->isLeadingIn(&flow))
        return -1;
    const float lineTop = orZero(line->getPosition(RySide(RY_SIDE_BEFORE))) - spaceLength(*line, RySide(RY_SIDE_BEFORE));
    if (lineTop <= kFootTouch)
        return 0;
    const float above = keptBeforeFloatsOfLineReach(flow, *line);
    return above < 0 || lineTop > above + kFootTouch ? -1 : above;
}

// Whether `f`, a side float that keeps with its anchor, went on without
// its anchor's line (that line stands in an earlier part) behind a float of
// move kind next anchored in the same line, which stands above it here: that
// float moves on from whichever part the line opens and takes `f` along, so
// no part holds `f` beside its line, and one it went to without its line
// holds it only where the two fit one above the other.
bool keptBehindNextFloatOfItsLine(const RelativeFloatArea& f, const Area& flow)
{
    const RelativeFloatRecord& rec = recordOf(f);
    const Area* line = anchorLineOf(f);
    if (rec.placement.moveKind != MoveKind::kKeep || !rec.wentOn || rec.movesAlone || !line
        || line->isDescendantOf(&flow))
        return false;
    const float top = orZero(f.getPosition(RySide(RY_SIDE_BEFORE)));
    for (const RelativeFloatArea* g = firstRelativeFloat(flow); g && g != &f; g = nextRelativeFloat(*g)) {
        const RelativeFloatRecord& ahead = recordOf(*g);
        if (ahead.placement.moveKind == MoveKind::kNext && ahead.wentOn && anchorLineOf(*g) == line
            && orZero(g->getPosition(RySide(RY_SIDE_BEFORE))) + kFootTouch < top)
            return true;
    }
    return false;
}

void reportInFlow(const Area& flow, const Area& region)
{
    const float height = orZero(flow.getBPDim());
    // A span's flow has only the room left below what stands above it on
    // the page: a float taller than that, but not than an empty part, does
    // not break with it (a box of fixed height) and stays, past the foot.
    const bool span = kw_cast<const SpanReferenceArea>(flow.getParentArea()) != nullptr;
    // The room the page's notes take below the main area.
    const Area* main = flow.getParentArea() ? flow.getParentArea()->getParentArea() : nullptr;
    const float notesRoom = main && !main->getBPDim().isAuto()
        ? std::max(0.0f, orZero(region.getBPDim()) - main->getBPDim().getValue())
        : 0;
    for (const RelativeFloatArea* f = firstRelativeFloat(flow); f; f = nextRelativeFloat(*f)) {
        const float dim = orZero(f->getBPDim());
        const float foot = orZero(f->getPosition(RySide(RY_SIDE_BEFORE))) + dim;
        if (!f->isFirst() || f->getNextContinued() || foot < height + kFootTouch)
            continue;
        const Area* line = anchorLineOf(*f);
        const float room = line ? roomBelowOpeningLine(*line, region) : orZero(region.getBPDim());
        // A float taller than the column only by the room of the page's
        // notes was not cut with the flow (a box of fixed height): it stands
        // whole past the foot.
        if (dim > (span ? room : height + notesRoom) + kFootTouch)
            continue;
        const bool keptBehind = keptBehindNextFloatOfItsLine(*f, flow);
        // What stands above its line in any part: before floats that keep
        // with a line opening the flow, or lines a keep binds to it.
        const float above
            = std::max(0.0f, keptFloatsAbove(*f, flow)) + (line ? keptLinesAbove(*line) : 0);
        // Where its line opens the flow below no before float, any part that
        // line opens places the float as it stands: its foot is its reach
        // (measured from the line's top, the reach leaves out the room above
        // the line's text, and a float standing below it past the foot by
        // less than that went unreported).
        float reach = reachBelowItsLine(*f, flow);
        if (reach >= 0 && line && line->isLeadingIn(&flow) && openBeforeFloatsReach(flow) <= kFootTouch)
            reach = std::max(reach, foot);
        if (!keptBehind && reach + above < room + kFootTouch)
            continue;
        if (FObject* fo = f->getGeneratedBy())
            fo->reportError(0x3A02, fo->getNodeName(), f->getFormattedPageNumber(nullptr, false, 0));
    }
}

} // namespace

bool anchorLineOpensFlow(const RelativeFloatArea& f, const Area& flow)
{
    const Area* line = anchorLineOf(f);
    return line && line->isDescendantOf(&flow) && keptFloatsAbove(f, flow) >= 0;
}

float keptFloatsAboveOpeningLine(const RelativeFloatArea& f, const Area& flow)
{
    return std::max(0.0f, keptFloatsAbove(f, flow));
}

float keptLinesAbove(const Area& line)
{
    const float lineTop = orZero(line.getPosition(RySide(RY_SIDE_BEFORE)))
        - spaceLength(line, RySide(RY_SIDE_BEFORE));
    float top = lineTop;
    NormalAreaWalker w
        = NormalAreaWalker::at(const_cast<Area*>(&line), NormalAreaWalker::StopBefore, false);
    for (; !w.atEnd(); w.previous()) {
        if (w.stop != NormalAreaWalker::StopBefore)
            continue;
        // The content after a break here opens the part: its first line,
        // or the unit itself, at the offset of its space before.
        const Area* first = w.area;
        while (first && !first->isLineArea() && first->getFirstChildNormalArea())
            first = first->getFirstChildNormalArea();
        if (first && first->isLineArea())
            top = orZero(first->getPosition(RySide(RY_SIDE_BEFORE)))
                - spaceLength(*first, RySide(RY_SIDE_BEFORE));
        if (!w.hasPrecedingStop() || evaluateKeepsBetween(w) != INT_MAX)
            break;
    }
    return std::max(0.0f, lineTop - top);
}

const Area* regionOfColumnFlow(const Area& flow)
{
    const Area* column = flow.getParentArea();
    const Area* main = column && kw_cast<const ColumnReferenceArea>(column) ? column->getParentArea() : nullptr;
    if (!main || !kw_cast<const MainReferenceArea>(main))
        return nullptr;
    const Area* region = main->getParentArea();
    return region && !region->getBPDim().isAuto() ? region : nullptr;
}

const Area* regionOfPageWideFlow(const Area& flow)
{
    const Area* part = flow.getParentArea();
    if (kw_cast<const ColumnReferenceArea>(part))
        return flow.getColumnCount() <= 1 ? regionOfColumnFlow(flow) : nullptr;
    // A span below a row of columns leaves the row on the page: only one
    // opening the page stands in for the page's one column.
    if (!kw_cast<const SpanReferenceArea>(part) || part->getPreviousSiblingArea())
        return nullptr;
    const Area* main = part->getParentArea();
    const Area* region = main && kw_cast<const MainReferenceArea>(main) ? main->getParentArea() : nullptr;
    return region && !region->getBPDim().isAuto() ? region : nullptr;
}

bool standsPastAnyPartBelowOpeningLine(const RelativeFloatArea& f, const Area& flow, float limit)
{
    const Area* region = regionOfColumnFlow(flow);
    const Area* line = anchorLineOf(f);
    if (!region || !line || !line->isLeadingIn(&flow))
        return false;
    // Only a part as tall as an empty one (the region less the notes cited
    // in that line alone), with the line at its top, or below before floats
    // anchored in it that keep with it: elsewhere a fresh part places the
    // float higher.
    const float room = roomBelowOpeningLine(*line, *region);
    const float above = keptFloatsAbove(f, flow);
    if (limit + kFootTouch < room || above < 0)
        return false;
    return above + reachBelowItsLine(f, flow) > room + kFootTouch;
}

bool reachesPastAnyPartBelowItsLine(const RelativeFloatArea& f, const Area& flow)
{
    const Area* region = regionOfColumnFlow(flow);
    const Area* line = anchorLineOf(f);
    if (!region)
        return false;
    const float room = line ? roomBelowOpeningLine(*line, *region) : orZero(region->getBPDim());
    if (line && line->isDescendantOf(&flow))
        return reachBelowItsLine(f, flow) > room + kFootTouch;
    // The line still being filled is not in the flow yet: it opens where
    // the flow's content ends, and the float stands level with it or below.
    const auto* ref = kw_cast<const FlowReferenceArea>(&flow);
    const KwLength end = ref ? ref->getStackingEnd().getLength() : KwLength::getAuto();
    const float top = orZero(f.getPosition(RySide(RY_SIDE_BEFORE)));
    return !end.isAuto() && top + kFootTouch >= end.getValue()
        && top - end.getValue() + orZero(f.getBPDim()) > room + kFootTouch;
}

bool fitsAnEmptyPartLevelWithItsLine(const RelativeFloatArea& f, const Area& flow)
{
    const Area* region = regionOfColumnFlow(flow);
    const Area* line = anchorLineOf(f);
    const float reach = line ? reachBelowItsLine(f, flow) : -1;
    if (!region || reach < 0)
        return false;
    const float above = std::max(0.0f, keptFloatsAbove(f, flow)) + keptLinesAbove(*line);
    return reach + above <= roomBelowOpeningLine(*line, *region) + kFootTouch;
}

void reportFloatsNoPartHolds(Area* page)
{
    if (!page)
        return;
    // The walk does not enter a flow: the floats asked about are its
    // children, and nothing inside it is a column of the page.
    for (KwNode* n = page; n;) {
        auto* flow = kw_cast<NormalFlowReferenceArea>(n);
        if (!flow) {
            n = n->getNextInSubtree(page);
            continue;
        }
        if (const Area* region = holdsRelativeFloats(*flow) ? regionOfColumnFlow(*flow) : nullptr)
            reportInFlow(*flow, *region);
        n = n->getNextInSubtree(page, false);
    }
}

} // namespace RynEngine::Floats::SideFloatOverflow
