// Carrying before-floats and footnotes on: when the flow breaks and its
// content goes on in the next column or page, the floats whose anchors and
// the footnotes whose citations moved, or that no longer fit, move into
// continuations of their reference areas that stand on the page where the
// flow goes on. A float or footnote that is first in a piece always stays,
// so that a piece carried to a fresh page never moves on again.
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnAreas.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "BlockLayout/BreakServices.h"
#include "Footnotes/CarryOverFits.h"
#include "Columns/PageAreaWalk.h"
#include "Footnotes/FootnoteColumnSplit.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Footnotes/FootnoteSplit.h"
#include "Footnotes/FootnoteDuplicates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace RynEngine {

namespace {

using namespace CarryOverFits;
using PageAreaWalk::enclosingAreaOf;
using PageAreaWalk::firstChildAreaOf;

// Where footnotes beside columns go on a page: in its first or its last
// column (Any: beside the column that cites them).
enum class NotePlacement { Any, FirstColumn, LastColumn };

NotePlacement placementOf(KwName side)
{
    const UnicodeString text = side.toString();
    if (text == u"start-column")
        return NotePlacement::FirstColumn;
    if (text == u"end-column")
        return NotePlacement::LastColumn;
    return NotePlacement::Any;
}

struct Frame {
    ColumnReferenceArea* column = nullptr;
    MainReferenceArea* main = nullptr;
    RegionReferenceArea* region = nullptr;
};

Frame frameOf(const Area* flow)
{
    Frame f;
    f.column = flow ? kw_cast<ColumnReferenceArea>(flow->getParentArea()) : nullptr;
    f.main = enclosingAreaOf<MainReferenceArea>(f.column);
    f.region = enclosingAreaOf<RegionReferenceArea>(f.main);
    return f;
}

// True when the flow that holds the anchor comes after the given flow in
// its chain of continuations (the anchor moved on with the content).
bool anchorMovedOn(const Area* anchor, const Area* flow)
{
    const auto* anchorFlow = enclosingAreaOf<NormalFlowReferenceArea>(anchor);
    if (!anchorFlow || anchorFlow == flow)
        return false;
    const Area* next = flow->getNextContinued();
    if (anchorFlow == next) {
        // Still kept when it (or the anchors just before it) leads the
        // continuation: the float can stand above it on this page's top.
        const Area* top = anchor;
        while (top->getParentArea() != next)
            top = top->getParentArea();
        for (Area* a = top->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
            if (!kw_cast<BlockAnchorArea>(a))
                return true;
        return false;
    }
    for (const Area* a = next; a; a = a->getNextContinued())
        if (a == anchorFlow)
            return true;
    return false;
}

// True when the anchor stands in a later piece of the flow's chain, even
// leading it: a note beside columns belongs to the column of its citation.
bool inLaterContinuation(const Area* anchor, const Area* flow)
{
    const auto* anchorFlow = enclosingAreaOf<NormalFlowReferenceArea>(anchor);
    for (const Area* a = flow->getNextContinued(); a && anchorFlow; a = a->getNextContinued())
        if (a == anchorFlow)
            return true;
    return false;
}

// True when the citation stands on a page after the one holding the notes
// (its column went on whole to a new page after they were settled): the
// note goes on after it.
bool citedOnLaterPage(const Area* citation, const Area* notes)
{
    const Area* cited = citation->getContainingPage();
    const Area* holder = notes->getContainingPage();
    return cited && holder && cited != holder
        && cited->getAbsPageNumber() > holder->getAbsPageNumber();
}

// Before-floats stand above the main area (after the pieces already
// there), footnotes below it.
void placeContinuation(Area* piece, Area* parent)
{
    if (!kw_cast<BeforeFloatReferenceArea>(piece)) {
        parent->appendChild(piece);
        return;
    }
    Area* at = parent->getFirstChildArea();
    while (at && kw_cast<BeforeFloatReferenceArea>(at))
        at = at->getNextSiblingArea();
    parent->insertBefore(piece, at);
}

// The continuation of a piece, made (and placed on the page where the
// flow goes on, beside the same kind of area) when there is none yet.
Area* continuationOf(Area* piece, const Area* flow, bool inColumn)
{
    if (Area* next = piece->getNextContinued())
        return next;
    KwPtr<Area> made = FootnoteColumns::makeContinuation(piece);
    const Area* lastFlow = const_cast<Area*>(flow)->getLastContinued();
    Frame target = frameOf(lastFlow);
    Area* parent = lastFlow != flow ? (inColumn ? static_cast<Area*>(target.column) : target.region)
                                    : nullptr;
    if (parent)
        placeContinuation(made.get(), parent);
    else
        piece->getParentArea()->insertBefore(made.get(), piece->getNextSibling());
    return made.get();
}

void zeroSpaces(Area* area)
{
    for (KwNameEnum n : { KN_space_before, KN_space_after, KN_space_start, KN_space_end })
        area->setTrait(FPName(n), KwValue(KwLength(0)));
}

// A piece holding nothing but its separator (or nothing) is emptied.
void pruneEmptyPiece(Area* piece)
{
    const std::vector<Area*> notes = FootnoteColumns::notesOf(piece);
    const bool onlySeparator = notes.size() == 1 && !kw_cast<FootnoteArea>(notes.front())->getCitation();
    if (onlySeparator)
        piece->removeChild(notes.front());
}

// Whether the content of its reference area may break somewhere before the
// line (or block) holding the citation: walking back from it, a stop where
// the keeps allow a break with content before it.
bool breakAllowedBeforeCitation(Area* citation)
{
    Area* line = citation->getContainingLineArea();
    NormalAreaWalker w = line ? NormalAreaWalker::at(line, NormalAreaWalker::StopLine, false)
                              : NormalAreaWalker(citation, NormalAreaWalker::StopBefore);
    bool allowedAfter = evaluateKeepsBetween(w) != INT_MAX;
    for (w.previous(); !w.atEnd(); w.previous()) {
        if (w.isUnit() && allowedAfter)
            return true;
        allowedAfter = allowedAfter || evaluateKeepsBetween(w) != INT_MAX;
    }
    return false;
}

// Whether the content of the flow may break after the line (or block)
// holding the citation without running past room: walking on from it, a
// stop within the room where the keeps allow a break, or the content's end
// within the room.
bool breakAllowedAfterCitationWithin(Area* citation, const Area* flow, KwLength room)
{
    const KwLength slack = KwLength::fromPoints(kTolerance);
    if (room + slack < citationReach(citation, flow))
        return false;
    Area* line = citation->getContainingLineArea();
    NormalAreaWalker w = line ? NormalAreaWalker::at(line, NormalAreaWalker::StopLine, false)
                              : NormalAreaWalker(citation, NormalAreaWalker::StopAfter);
    for (w.next(); !w.atEnd(); w.next()) {
        if (room + slack < w.getStartOffsetRange().getLength())
            return false;
        if (evaluateKeepsBetween(w) != INT_MAX)
            return true;
    }
    return !(room + slack < known(flow->getContentAmount().getLength()));
}

// What of a note must stand where it begins: all of it, or, where it may
// be cut, its part up to its first cut (a piece placed on its page or
// column cuts a note that runs past the room there; sent on whole, a note
// taller than a column went on from every piece it did not lead, two
// pages after its citation).
KwLength leastBeginning(const Area* note)
{
    const FootnoteColumnSplit::NoteShape shape = FootnoteColumnSplit::shapeOf(note);
    return shape.cuts.empty() ? CarryOverFits::extentOf(note) : KwLength::fromPoints(shape.cuts.front().offset);
}

// Whether a float is anchored anywhere in the flow.
bool holdsFloatAnchor(const Area* flow)
{
    for (const KwNode* n = flow->getFirstChild(); n; n = n->getNextInSubtree(flow))
        if (kw_cast<InlineAnchorArea>(n) || kw_cast<BlockAnchorArea>(n) || kw_cast<FloatReferenceArea>(n))
            return true;
    return false;
}

} // namespace

bool FOPageSequence::moveFloatsAndFootnotes(Area* flowArea, bool lastPage, Area* breakArea,
    bool regionShrank, bool balance, const Area* movingOn)
{
    const Frame frame = frameOf(flowArea);
    if (!frame.column || !frame.main || !frame.region)
        return false;
    const bool lastColumn = frame.column->isLastColumn();
    const KwLength regionLimit = frame.region->getAmountLimit();
    // Measured only when a float or footnote asks for it: the flow may hold
    // a long multi-column container whose every column would be looked at.
    std::optional<KwLength> flowAmountMeasured;
    const auto flowAmount = [&flowAmountMeasured, flowArea] {
        if (!flowAmountMeasured)
            flowAmountMeasured = known(flowArea->getContentAmount().getLength());
        return *flowAmountMeasured;
    };
    const KwLength mainAfter = known(frame.main->getPosition(RySide(KN_after)));
    const bool firstColumn = frame.column->getColumnNumber() == 1;
    bool moved = false;

    // The tests of a float (footnote) whose anchor (citation) stands in
    // this main area: it stays only where its anchor does and where the
    // columns before its anchor leave it room. mainTaken is what the main
    // area gives up on the float's side (after-position for floats,
    // before-position for footnotes); itemExtent, where given, the room the
    // item adds to it (a note in columns of notes adds less than its
    // extent).
    const auto anchoredStays = [&](Area* item, Area* anchor, KwLength mainTaken,
                                   std::optional<KwLength> itemExtent = std::nullopt) {
        if (anchorMovedOn(anchor, flowArea))
            return false;
        // An anchor on an earlier page: the item was carried here after it.
        // One on a later page went there with content moved on whole (a
        // column bound to what follows it): the item follows it.
        if (const Area* anchorMain = enclosingAreaOf<MainReferenceArea>(anchor); anchorMain != frame.main)
            return !anchorMain || anchorMain->getAbsPageNumber() <= frame.main->getAbsPageNumber();
        const bool inFlow = enclosingAreaOf<NormalFlowReferenceArea>(anchor) == flowArea;
        const KwLength extent = itemExtent ? *itemExtent : CarryOverFits::extentOf(item);
        // The columns the content before the anchor fills, each as tall as
        // the flow's limit, must all stand on this page (for a footnote, all
        // of its citation's line).
        const bool note = kw_cast<FootnoteArea>(item) != nullptr;
        if (breakArea && !regionShrank && inFlow && firstColumn) {
            KwLength reach = note ? citationReach(anchor, flowArea) - KwLength::fromPoints(kTolerance)
                                  : lineOffsetInFlow(anchor, flowArea);
            KwLength limit = known(flowArea->getAmountLimit());
            // The flow's before and after floats anchored at or past the
            // break go on with it: they give their room back here, and the
            // lines below them rise (measured with them, a line under a
            // before float that leaves no room seemed past the foot, and
            // its note went on without it).
            const auto* flowRef = kw_cast<AbsoluteReferenceArea>(flowArea);
            if (const float going = flowRef ? Floats::openEdgeFloatsGoingOnExtent(*flowArea, *breakArea) : 0;
                going > kTolerance) {
                reach = reach - KwLength::fromPoints(Floats::openBeforeFloatsGoingOnExtent(*flowArea, *breakArea));
                const KwLength room = known(flowRef->AbsoluteReferenceArea::getAmountLimit());
                limit = limit + KwLength::fromPoints(going);
                if (room < limit)
                    limit = room;
            }
            if (!reachableInColumns(reach, limit + known(item->getPosition(RySide(KN_after))),
                    frame.column->getColumnCount()))
                return false;
        }
        // An anchor in a later column: beside the tallest column before it
        // in its row.
        if (columnNumberOf(anchor) > 1
            && !fitsIn(regionLimit, mainTaken + rowReachBeforeAnchor(anchor, *frame.main), extent))
            return false;
        // An anchor in a table that goes on: beside the tallest column.
        if (!regionShrank && inFlow && flowArea->getNextContinued() && inContinuingTable(anchor)
            && !fitsIn(regionLimit, mainTaken + known(frame.main->getTallestColumnAmount(-1).getLength()),
                extent))
            return false;
        return true;
    };

    // A note at the page's foot whose citation went on with its line to a
    // later column of this page, not to a new page: the region's notes
    // belong to every column of the page, so it stays where it fits beside
    // the tallest column before its citation's and where that column, as it
    // would stand with the note, may break below the citing line (sent on,
    // it waited for the next page and every later note of the page queued
    // behind it). A line further down, or kept with content further down,
    // is yet to find its break, and where floats are anchored in that
    // column the room its lines take is known only once they are placed:
    // such notes wait, and those cited on the sequence's last page come
    // back once its columns are all laid out.
    const auto citedInLaterColumnStays = [&](Area* citation, KwLength mainTaken, KwLength noteExtent) {
        const Area* citationFlow = enclosingAreaOf<NormalFlowReferenceArea>(citation);
        const Area* citationColumn = citationFlow ? citationFlow->getParentArea() : nullptr;
        if (!kw_cast<ColumnReferenceArea>(citationColumn)
            || enclosingAreaOf<MainReferenceArea>(citation) != frame.main
            || columnNumberOf(citation) <= frame.column->getColumnNumber() || holdsFloatAnchor(citationFlow))
            return false;
        const KwLength top = known(citationColumn->getPosition(RySide(KN_before)))
            + known(citationFlow->getPosition(RySide(KN_before)));
        return fitsIn(regionLimit, mainTaken + rowReachBeforeAnchor(citation, *frame.main), noteExtent)
            && breakAllowedAfterCitationWithin(
                citation, citationFlow, regionLimit - mainTaken - noteExtent - top);
    };

    // The room a float or footnote may take beside the flow's content; an
    // item alone in a piece that exceeds even the empty room is reported.
    const auto reportOverflow = [&](Area* item) {
        reportError(0x3A02, item->getFOName().toString(),
            item->getFormattedPageNumber(nullptr, false, 0));
    };

    // Before-floats.
    if (auto* floats = firstChildAreaOf<BeforeFloatReferenceArea>(frame.region)) {
        bool firstPiece = true;
        for (Area* piece = floats; piece; piece = piece->getNextContinued(), firstPiece = false) {
            // Pieces held out of the tree for the next page (and those
            // after them) are settled once that page places them.
            if (!piece->getParentArea())
                break;
            int counted = 0;
            Area* splitAt = nullptr;
            Area* lastUnanchored = nullptr;
            for (Area* a = piece->getFirstChildArea(); a && !splitAt; a = a->getNextSiblingArea()) {
                auto* fl = kw_cast<BeforeFloatArea>(a);
                if (!fl)
                    continue;
                Area* anchor = fl->getAnchorArea();
                if (!anchor) {
                    lastUnanchored = fl;
                    continue;
                }
                ++counted;
                if (firstPiece && !anchoredStays(fl, anchor, mainAfter)) {
                    splitAt = fl;
                    break;
                }
                if (regionShrank || breakArea || counted < 2 || !(lastPage || lastColumn))
                    continue;
                const KwLength taken = firstPiece
                    ? known(frame.main->getPosition(RySide(KN_after))) + flowAmount()
                    : KwLength::fromPoints(known(frame.region->getBPDim()).getValue() / 8);
                if (regionLimit - taken - CarryOverFits::extentOf(fl) < KwLength::fromPoints(-kTolerance))
                    splitAt = fl;
            }
            if (!splitAt) {
                Area* first = firstChildAreaOf<BeforeFloatArea>(piece);
                if (first && piece->getPreviousContinued() && !first->getNextSiblingArea()
                    && regionLimit - CarryOverFits::extentOf(first) < KwLength::fromPoints(-kTolerance))
                    reportOverflow(first);
                continue;
            }
            Area* next = continuationOf(piece, flowArea, false);
            Area* insertAt = next->getFirstChildArea();
            const bool anyStayed = splitAt->getPreviousSiblingArea() != nullptr;
            if (lastUnanchored) {
                KwPtr<Area> lead = anyStayed ? lastUnanchored->clone(true) : KwPtr<Area>(lastUnanchored);
                next->insertBefore(lead.get(), insertAt);
            } else {
                zeroSpaces(splitAt);
            }
            std::vector<KwPtr<Area>> moving;
            for (Area* a = splitAt; a; a = a->getNextSiblingArea())
                moving.emplace_back(a);
            for (KwPtr<Area>& a : moving)
                next->insertBefore(a.get(), insertAt);
            // A piece left with only the continued part of a float is emptied.
            auto* only = kw_cast<BeforeFloatArea>(piece->getFirstChildArea());
            if (only && !only->getNextSiblingArea() && !only->getAnchorArea())
                piece->removeChild(only);
            piece->finish();
            next->finish();
            moved = true;
        }
        if (moved)
            frame.main->setPosition(RySide(KN_before), floats->getBPDim());
    }

    // Footnotes: those of the flow's column, then those of the region.
    bool footnotesMoved = false;
    const int32_t columnCount = std::max<int32_t>(1, frame.column->getColumnCount());
    const KwLength mainBefore = known(frame.main->getPosition(RySide(KN_before)));
    // At a page break the side floats of the line going on still stand in
    // the flow while the page is closed. A float that the notes ahead of a
    // note already leave no room for goes on with its line: its reach takes
    // no room from that note (counted, a note cited in the page's only line
    // went on to the next page as if the float stayed).
    const auto fitsBesideFloatsGoingOn = [&](bool columnStage, const Area* stage, const Area* piece,
                                             KwLength noteExtent, KwLength notesAhead) {
        if (!movingOn)
            return false;
        const KwLength outset = FootnoteRegionBox::blockOutset(piece);
        const KwLength before = columnStage ? KwLength(0) : mainBefore;
        const KwLength notesBefore = notesAhead - noteExtent - (columnStage ? KwLength(0) : outset);
        const KwLength limit = stage->getAmountLimit() - before - outset;
        const std::optional<KwLength> kept
            = CarryOverFits::amountWithoutFloatsGoingOn(flowArea, movingOn, limit - notesBefore);
        return kept && limit - *kept - noteExtent >= KwLength::fromPoints(-kTolerance);
    };

    // A note held back for a later page shows only once footnotes are
    // numbered up to the page of its citation.
    const auto heldBackMayShow = [&](const FootnoteArea* note) {
        const FContext* context = getFContext();
        const int32_t numbered = context ? context->getFootnoteNumberPage() : 0;
        const int32_t cited = note->getCitation()->getLastContinued()->getPageNumber();
        return numbered > 0 && cited > 0 && cited <= numbered;
    };

    // With a break in the flow that cites it, a footnote stays in the
    // column only when its citation lies within the room the column keeps
    // beside it; footnotes gathered in the first or last column count the
    // columns still to come (balanced columns keep them).
    const auto citationFitsColumns = [&](const Area* note, Area* citation, NotePlacement placement) {
        if (enclosingAreaOf<NormalFlowReferenceArea>(citation) != flowArea)
            return true;
        KwLength available = known(flowArea->getAmountLimit()) + known(note->getPosition(RySide(KN_after)));
        const bool gathered = placement != NotePlacement::Any;
        if (balance && gathered)
            return true;
        // Balanced columns that reach the citation keep the note when the
        // content before it cannot break anyway.
        if (balance && !(known(frame.column->getBPDim()) < lineOffsetInFlow(citation, flowArea))
            && !breakAllowedBeforeCitation(citation))
            return true;
        if (!balance && gathered && available > KwLength::fromPoints(kTolerance)) {
            const float remaining = float(columnCount - frame.column->getColumnNumber() + 1);
            const KwLength column = known(frame.column->getBPDim());
            const KwLength fontSize = getComputedProperty(FPName(KN_font_size)).getLengthValue();
            available = column * remaining - (column - available) - fontSize * (remaining / 3.0f);
        }
        return available > KwLength::fromPoints(kTolerance)
            && !(available < citationReach(citation, flowArea) - KwLength::fromPoints(kTolerance));
    };
    // A piece standing on another page gives the text there the room its
    // notes leave once they have gone on (those of this page are fitted
    // at the end).
    const auto refitPlacedPiece = [&](Area* piece) {
        Area* holder = piece->getParentArea();
        if (!holder || holder == frame.column || holder == frame.region)
            return;
        Area* column = holder;
        if (auto* main = firstChildAreaOf<MainReferenceArea>(holder))
            column = firstChildAreaOf<ColumnReferenceArea>(main);
        if (Area* flow = firstChildAreaOf<NormalFlowReferenceArea>(column); flow && frameOf(flow).region != frame.region)
            fitFootnoteAreas(flow);
    };
    for (Area* stage : { static_cast<Area*>(frame.column), static_cast<Area*>(frame.region) }) {
        const bool columnStage = stage == frame.column;
        NotePlacement placement = NotePlacement::Any;
        bool alternate = false;
        if (columnStage && footnotesBesideColumns_ && !kw_cast<SpanReferenceArea>(frame.column)) {
            placement = placementOf(flowArea->whichSide(footnotePlacement_));
            const UnicodeString asked = footnotePlacement_.toString();
            alternate = asked == u"inside-column" || asked == u"outside-column";
        }
        auto* notes = firstChildAreaOf<FootnoteReferenceArea>(stage);
        bool firstPiece = true;
        int32_t index = 0;
        for (Area* piece = notes; piece; piece = piece->getNextContinued(), firstPiece = false) {
            // Pieces held out of the tree for the next page (and those
            // after them) are settled once that page places them.
            if (!piece->getParentArea())
                break;
            piece->finish();
            // The column the piece stands in, counted on from the flow's
            // across pages; a piece still waiting beside the one before it
            // counts as standing in the next column. A piece that begins a
            // new page swaps sides when they alternate.
            const Area* before = piece->getPreviousContinued();
            const bool placed = firstPiece || before->getParentArea() != piece->getParentArea();
            const int32_t standsIn = placed ? columnNumberOf(piece) : 0;
            index = firstPiece ? frame.column->getColumnNumber()
                : standsIn > 0 ? index + 1 + ((standsIn - 1 - index % columnCount) % columnCount + columnCount) % columnCount
                               : index + 1;
            if (alternate && !firstPiece && (index - 1) % columnCount == 0)
                placement = placement == NotePlacement::FirstColumn ? NotePlacement::LastColumn
                                                                    : NotePlacement::FirstColumn;
            const bool wrongColumn = (placement == NotePlacement::FirstColumn && (index - 1) % columnCount != 0)
                || (placement == NotePlacement::LastColumn && index % columnCount != 0);
            Area* separator = nullptr;
            Area* splitAt = nullptr;
            int walked = 0;
            const KwLength taken = firstPiece
                ? flowAmount() + (columnStage ? KwLength(0) : mainBefore)
                : KwLength::fromPoints(known(piece->getBPDim()).getValue() / 8);
            const KwLength room = stage->getAmountLimit() - taken - FootnoteRegionBox::blockOutset(piece);
            bool firstHeldBack = false;
            // What the region's notes ahead of a note take from the main
            // area (its box, the separator, the notes before it).
            KwLength notesAhead = columnStage ? KwLength(0) : FootnoteRegionBox::blockOutset(piece);
            const std::vector<Area*> pieceNotes = FootnoteColumns::notesOf(piece);
            // Notes in columns of their own take the room of their
            // columns, shared out as they will be: each note adds what the
            // columns grow by with it.
            const int32_t noteColumns = columnStage ? 1 : FootnoteColumns::columnCountOf(piece);
            std::vector<FootnoteColumnSplit::NoteShape> shapesAhead;
            float columnsAhead = 0;
            for (Area* a : pieceNotes) {
                if (splitAt)
                    break;
                auto* note = kw_cast<FootnoteArea>(a);
                if (!note->getCitation()) {
                    separator = note;
                    notesAhead += CarryOverFits::extentOf(note);
                    continue;
                }
                ++walked;
                if (wrongColumn) {
                    splitAt = note;
                    break;
                }
                const bool heldBack = note->getFlag2(AreaFlag2::NOTE_HELD_BACK);
                if (walked == 1)
                    firstHeldBack = heldBack;
                else if (heldBack && !firstHeldBack && !heldBackMayShow(note)) {
                    splitAt = note;
                    break;
                }
                KwLength noteExtent = CarryOverFits::extentOf(note);
                if (noteColumns > 1) {
                    shapesAhead.push_back(FootnoteColumnSplit::shapeOf(note));
                    const float with = FootnoteColumnSplit::leastColumnHeight(shapesAhead, noteColumns);
                    noteExtent = KwLength::fromPoints(std::max(0.0f, with - columnsAhead));
                    columnsAhead = std::max(columnsAhead, with);
                }
                Area* citation = note->getCitation()->getLastContinued();
                if (firstPiece) {
                    const bool stays = !citedOnLaterPage(citation, piece)
                        && (columnStage
                                ? !inLaterContinuation(citation, flowArea)
                                    && (!breakArea || regionShrank
                                        || enclosingAreaOf<MainReferenceArea>(citation) != frame.main
                                        || citationFitsColumns(note, citation, placement))
                                : inLaterContinuation(citation, flowArea)
                                    ? citedInLaterColumnStays(citation, mainBefore + notesAhead, noteExtent)
                                    : anchoredStays(note, citation, mainBefore + notesAhead, noteExtent));
                if (!stays) {
                        splitAt = note;
                        break;
                    }
                }
                notesAhead += noteExtent;
                if (!breakArea && !regionShrank && walked > 1 && (columnStage || lastColumn)
                    && room - (firstPiece ? CarryOverFits::extentOf(note) : leastBeginning(note))
                        < KwLength::fromPoints(-kTolerance)
                    && !(firstPiece
                        && fitsBesideFloatsGoingOn(columnStage, stage, piece, noteExtent, notesAhead)))
                    splitAt = note;
            }
            if (!splitAt) {
                // A piece still waiting beside the one before it is
                // measured once it stands on its own page or column.
                const bool placedPiece = piece->getPreviousContinued()
                    && piece->getPreviousContinued()->getParentArea() != piece->getParentArea();
                Area* first = placedPiece ? FootnoteColumns::firstCitedNote(piece) : nullptr;
                if (first && columnStage && kw_cast<ColumnReferenceArea>(piece->getParentArea())) {
                    // Notes carried to a column they overfill go on again
                    // from where the room beside the text ends; a note that
                    // cannot be cut there goes on whole with the notes
                    // after it, or, leading the piece, stays (alone once
                    // the others have gone on). The completed page reports
                    // it where it runs past the foot.
                    if (FootnoteSplit::splitOverfullNote(piece)) {
                        footnotesMoved = true;
                        refitPlacedPiece(piece);
                    }
                } else if (first && walked == 1
                    && stage->getAmountLimit() - CarryOverFits::extentOf(first) < KwLength::fromPoints(-kTolerance)) {
                    // A note of several blocks goes on again on the next
                    // page; a single block too tall stays (reported once
                    // its page is completed).
                    if (FootnoteSplit::splitTallNote(first))
                        footnotesMoved = true;
                } else if (first && breakArea && !columnStage && !regionShrank
                    && FootnoteSplit::splitCarriedNotesOverText(piece)) {
                    // Notes carried onto the page give way to the piece its
                    // text must open with, as the break is searched there.
                    footnotesMoved = true;
                } else if (first && lastPage && !columnStage && FootnoteSplit::splitOverfullNote(piece)) {
                    // Notes carried to the last page once its text has
                    // ended go on again from where the room the text
                    // leaves them ends (no break search sees them there:
                    // a table row that could not be cut stood over them).
                    footnotesMoved = true;
                }
                continue;
            }
            const bool hadContinuation = piece->getNextContinued() != nullptr;
            Area* next = continuationOf(piece, flowArea, columnStage);
            // The notes that waited in the continuation stay ahead of those
            // moved now; they wait no longer.
            Area* firstFresh = nullptr;
            const std::vector<Area*> waitingNotes = FootnoteColumns::notesOf(next);
            for (Area* a : waitingNotes) {
                if (firstFresh)
                    break;
                auto* n = kw_cast<FootnoteArea>(a);
                if (!n->getCitation())
                    continue;
                if (n->getFlag2(AreaFlag2::NOTE_HELD_BACK))
                    n->setFlag2(AreaFlag2::NOTE_HELD_BACK, false);
                else
                    firstFresh = n;
            }
            if (!hadContinuation || waitingNotes.empty()
                || kw_cast<FootnoteArea>(waitingNotes.front())->getCitation()) {
                if (separator) {
                    bool anyKept = false;
                    for (Area* n : pieceNotes) {
                        if (n == splitAt)
                            break;
                        anyKept = anyKept || kw_cast<FootnoteArea>(n)->getCitation();
                    }
                    FootnoteColumns::leadWithSeparator(next, separator, anyKept);
                } else {
                    zeroSpaces(splitAt);
                }
            }
            std::vector<KwPtr<Area>> moving;
            for (auto at = std::find(pieceNotes.begin(), pieceNotes.end(), splitAt); at != pieceNotes.end(); ++at)
                moving.emplace_back(*at);
            Area* firstMovedFresh = nullptr;
            for (KwPtr<Area>& a : moving) {
                a->setFlag2(AreaFlag2::NOTE_MOVED, true);
                if (a->getFlag2(AreaFlag2::NOTE_HELD_BACK)) {
                    FootnoteColumns::insertNote(next, a.get(), firstMovedFresh ? firstMovedFresh : firstFresh);
                } else {
                    FootnoteColumns::insertNote(next, a.get(), firstFresh);
                    if (!firstMovedFresh)
                        firstMovedFresh = a.get();
                }
            }
            // Where repeats are shown once, the first of each citation text
            // in the continuation shows: a repeat whose first occurrence
            // stayed behind shows again, one moved with it stays hidden.
            if (FootnoteDuplicates::suppressionAsked(splitAt))
                FootnoteDuplicates::settle(next);
            pruneEmptyPiece(piece);
            piece->finish();
            next->finish();
            frame.region->notifyAddFloatReferenceArea();
            footnotesMoved = true;
        }
    }
    if (footnotesMoved)
        fitFootnoteAreas(flowArea);
    return moved || footnotesMoved;
}

bool FOPageSequence::hasCarriedNotes(const Area* flowArea) const
{
    const Frame frame = frameOf(flowArea);
    if (!frame.region)
        return false;
    const auto waiting = [](const Area* piece) {
        return piece && piece->getNextContinued()
            && piece->getNextContinued()->getParentArea() == piece->getParentArea();
    };
    return !notesForNextPage_.empty() || waiting(firstChildAreaOf<BeforeFloatReferenceArea>(frame.region))
        || waiting(firstChildAreaOf<FootnoteReferenceArea>(frame.region))
        || waiting(firstChildAreaOf<FootnoteReferenceArea>(frame.column));
}

bool FOPageSequence::hasFloatToCarry(const Area* flowArea) const
{
    // The last float placed in the columns around the flow, else in its
    // region, is closed: it must move on to a later column or page.
    if (const auto* columns = enclosingAreaOf<MultiColumnReferenceArea>(flowArea))
        if (BreakServices::hasClosedTrailingFloat(columns))
            return true;
    const auto* region = enclosingAreaOf<RegionReferenceArea>(flowArea);
    if (region && BreakServices::hasClosedTrailingFloat(region))
        return true;
    // A before or after float of the flow itself that did not fit.
    return BreakServices::hasClosedTrailingFloat(flowArea);
}

bool FOPageSequence::moveNotesToNextColumn(Area* from, Area* to)
{
    const Frame source = frameOf(from);
    Frame target = frameOf(to);
    if (!source.column || !source.region)
        return false;
    bool moved = false;
    // Continuations still standing beside their first piece move to the
    // target's column or region; one placed at another width is laid out
    // again for it.
    const auto carry = [&](Area* first, Area* into) {
        if (!first || !into)
            return;
        for (Area* next = first->getNextContinued(); next; next = next->getNextContinued()) {
            if (next->getParentArea() != first->getParentArea())
                continue;
            KwPtr<Area> held(next);
            const KwLength width = next->getIPDim();
            placeContinuation(held.get(), into);
            moved = true;
            auto* notes = kw_cast<FlowReferenceArea>(next);
            const KwLength room = FootnoteRegionBox::innerWidth(next);
            if (notes && !width.isAuto() && !room.isAuto()
                && std::fabs(width.getValue() - room.getValue()) > kTolerance) {
                notes->setIPDim(KwLength::getAuto());
                notes->relayoutContent();
            }
        }
    };
    Area* columnNotes = firstChildAreaOf<FootnoteReferenceArea>(source.column);
    if (!to && columnNotes && columnNotes->getNextContinued()
        && columnNotes->getNextContinued()->getParentArea() == source.column
        && !source.column->isLastColumn()) {
        // No target: the notes go to the next column of the page, made
        // beside this one when it does not stand yet.
        Area* next = source.column->getNextSiblingArea();
        while (next && !kw_cast<ColumnReferenceArea>(next))
            next = next->getNextSiblingArea();
        if (!next)
            next = makeNextColumn(source.column);
        target.column = kw_cast<ColumnReferenceArea>(next);
    }
    carry(columnNotes, target.column);
    if (target.region && target.region != source.region) {
        carry(firstChildAreaOf<BeforeFloatReferenceArea>(source.region), target.region);
        carry(firstChildAreaOf<FootnoteReferenceArea>(source.region), target.region);
    }
    if (moved) {
        Area* flow = to ? to : firstChildAreaOf<NormalFlowReferenceArea>(target.column);
        if (flow) {
            fitFootnoteAreas(flow);
            // A note going on from the page before that is still taller
            // than this page goes on again.
            for (Area* stage : { static_cast<Area*>(target.column), static_cast<Area*>(target.region) }) {
                Area* notes = firstChildAreaOf<FootnoteReferenceArea>(stage);
                if (FootnoteSplit::splitOverfullNote(notes))
                    fitFootnoteAreas(flow);
            }
        }
    }
    return moved;
}

void FOPageSequence::holdNotesForNextPage(KwPtr<Area> piece)
{
    notesForNextPage_.push_back(std::move(piece));
}

void FOPageSequence::placeNotesHeldForNextPage(Area* column, Area* flowArea)
{
    if (notesForNextPage_.empty() || !kw_cast<ColumnReferenceArea>(column) || !flowArea)
        return;
    std::vector<KwPtr<Area>> held = std::move(notesForNextPage_);
    notesForNextPage_.clear();
    for (KwPtr<Area>& piece : held) {
        const KwLength width = piece->getIPDim();
        column->appendChild(piece.get());
        auto* notes = kw_cast<FlowReferenceArea>(piece.get());
        if (notes && !width.isAuto() && !column->getIPDim().isAuto()
            && std::fabs(width.getValue() - column->getIPDim().getValue()) > kTolerance) {
            notes->setIPDim(KwLength::getAuto());
            notes->relayoutContent();
        }
        // The column's first footnote reference area takes the notes,
        // ahead of its own: one area of notes stands at its foot.
        Area* first = firstChildAreaOf<FootnoteReferenceArea>(column);
        if (first != piece.get()) {
            Area* at = FootnoteColumns::firstCitedNote(first);
            for (Area* n : FootnoteColumns::notesOf(piece.get())) {
                KwPtr<Area> note(n);
                n->getParentArea()->removeChild(n);
                if (kw_cast<FootnoteArea>(n)->getCitation())
                    FootnoteColumns::insertNote(first, n, at);
            }
            if (Area* previous = piece->getPreviousContinued()) {
                previous->setNextContinued(nullptr);
                previous->setFlag(AreaFlag::CONTINUED, false);
            }
            piece->setPreviousContinued(nullptr);
            column->removeChild(piece.get());
            first->isFinished() ? first->refinish() : first->finish();
        } else {
            piece->finish();
        }
    }
    fitFootnoteAreas(flowArea);
    Area* notes = firstChildAreaOf<FootnoteReferenceArea>(column);
    if (FootnoteSplit::splitOverfullNote(notes))
        fitFootnoteAreas(flowArea);
}

Area* FOPageSequence::makeNextColumn(Area* column)
{
    Area* main = column->getParentArea();
    if (!main)
        return nullptr;
    KwPtr<Area> made = createArea(KwName(KN_ColumnReferenceArea), nullptr);
    if (!made)
        return nullptr;
    main->insertBefore(made.get(), column->getNextSibling());
    const KwLength width = column->getIPDim();
    made->setIPDim(width);
    made->setPosition(RySide(KN_before), known(column->getPosition(RySide(KN_before))));
    made->setPosition(RySide(KN_start),
        (known(width) + known(main->getColumnGap())) * float(column->getColumnNumber()));
    made->setPosition(RySide(KN_end), KwLength::getAuto());
    KwPtr<Area> flow = createArea(KwName(KN_NormalFlowReferenceArea), made.get());
    (void)flow;
    return made.get();
}

void FOPageSequence::fitFootnoteAreas(Area* flowArea)
{
    const Frame frame = frameOf(flowArea);
    if (!frame.column || !frame.main || !frame.region)
        return;
    const KwLength before = frame.main->getBPDimRange().getLength();
    KwLength regionNotes(0);
    if (auto* notes = firstChildAreaOf<FootnoteReferenceArea>(frame.region)) {
        const KwLength content = known(notes->getContentAmount().getLength());
        notes->setBPDim(content);
        // The text also gives up the room of the box around the notes.
        regionNotes = FootnoteRegionBox::outerExtent(notes);
    }
    frame.main->setPosition(RySide(KN_after), regionNotes);
    for (Area* c = frame.column; c; c = c->getNextSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(c))
            continue;
        Area* flow = firstChildAreaOf<NormalFlowReferenceArea>(c);
        if (!flow)
            continue;
        KwLength columnNotes(0);
        if (auto* notes = firstChildAreaOf<FootnoteReferenceArea>(c)) {
            columnNotes = known(notes->getContentAmount().getLength());
            notes->setBPDim(columnNotes);
        }
        flow->setPosition(RySide(KN_after), columnNotes);
    }
    if (frame.main->getBPDimRange().getLength() < before)
        moveFloatsAndFootnotes(flowArea, false, nullptr, true, false);
}

void FOPageSequence::reassignTrailingIds(Area* column, Area* page)
{
    if (!column || !page)
        return;
    FContext* context = getFContext();
    Area* flow = nullptr;
    for (Area* a = column->getLastChildArea(); a && !flow; a = a->getPreviousSiblingArea())
        if (kw_cast<NormalFlowReferenceArea>(a))
            flow = a;
    for (Area* a = flow ? flow->getLastChildNormalArea() : nullptr; a; a = a->getLastChildArea()) {
        if (!a->getFlag(AreaFlag::MAY_BE_DESTINATION))
            continue;
        const KwName id = a->getID();
        if (context && context->getAreaById(id) == a) {
            context->setAreaId(id, page);
            page->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
        }
    }
}

} // namespace RynEngine
