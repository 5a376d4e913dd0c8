#include "Footnotes/FootnoteSplit.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include "BlockLayout/FlowAreaFields.h"
#include "Footnotes/FootnoteColumnSplit.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Footnotes/CarryOverFits.h"
#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <vector>

namespace RynEngine::FootnoteSplit {

namespace {

using CarryOverFits::known;

float splitLength(KwLength l)
{
    return known(l).getValue();
}

// The line that holds the citation of a note, or null.
const Area* citationLineOf(const Area* note)
{
    const auto* footnote = kw_cast<const FootnoteArea>(note);
    Area* citation = footnote ? footnote->getCitation() : nullptr;
    if (!citation)
        return nullptr;
    const Area* line = citation->getLastContinued();
    if (Area* l = line->getContainingLineArea())
        line = l;
    return line;
}

const Area* firstFlowOf(const Area* column)
{
    for (Area* c = column ? column->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (kw_cast<NormalFlowReferenceArea>(c))
            return c;
    return nullptr;
}

const Area* mainOf(const Area* region)
{
    for (Area* m = region ? region->getFirstChildArea() : nullptr; m; m = m->getNextSiblingArea())
        if (kw_cast<MainReferenceArea>(m))
            return m;
    return nullptr;
}

// The least first piece of the table rows around a line, measured in the
// flow: from the top of the outermost of them to where the piece ends (both
// 0 outside a table). A row is cut only where each of its other cells may
// break, below the lines their orphans keep together (all of a cell that
// cannot break), so its piece reaches at least that far whatever line of
// it the citation stands on. With ownCell, the line's own cell counts
// too (its orphans keep lines with the line when it opens the cell).
struct RowPiece {
    float top = 0;
    float bottom = 0;
};

RowPiece citingRowPiece(const Area* line, const Area* flow, bool ownCell = false)
{
    RowPiece piece;
    const Area* citing = line;
    for (const Area* a = line->getParentArea(); a && a != flow; a = a->getParentArea()) {
        auto* row = kw_cast<const TableRowArea>(a);
        if (!row) {
            if (kw_cast<const TableCellArea>(a) && !ownCell)
                citing = a;
            continue;
        }
        piece.top = splitLength(CarryOverFits::lineOffsetInFlow(row, flow));
        for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            auto* cell = kw_cast<const TableCellArea>(c);
            if (!cell || c == citing || !cell->isFinished() || !cell->getFirstChildNormalArea())
                continue;
            const float bottom = splitLength(CarryOverFits::lineOffsetInFlow(cell, flow))
                + splitLength(flowExtentBeforeFirstBreak(cell)) + splitLength(cell->getRetainedAfterOffset(false));
            piece.bottom = std::max(piece.bottom, bottom);
        }
    }
    return piece;
}

// Whether the line stands within the first piece of each cut table row
// around it: no lower than the pieces of the row's other cells that go on
// (a line below them goes on with the row).
bool staysAboveRowCut(const Area* line, const Area* flow)
{
    const Area* citing = line;
    for (const Area* a = line->getParentArea(); a && a != flow; a = a->getParentArea()) {
        auto* row = kw_cast<const TableRowArea>(a);
        if (!row) {
            if (kw_cast<const TableCellArea>(a))
                citing = a;
            continue;
        }
        if (!row->getNextContinued())
            continue;
        const float top = splitLength(CarryOverFits::lineOffsetInFlow(row, flow));
        const float bottom
            = splitLength(CarryOverFits::lineOffsetInFlow(line, flow)) + splitLength(line->getBPDim()) - top;
        for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (kw_cast<const TableCellArea>(c) && c != citing && c->getNextContinued()
                && bottom > splitLength(c->getBPDim()) + CarryOverFits::kTolerance)
                return false;
    }
    return true;
}

// The flow a line stands in.
const Area* flowOfLine(const Area* line)
{
    const Area* flow = line ? line->getParentArea() : nullptr;
    while (flow && !kw_cast<NormalFlowReferenceArea>(flow))
        flow = flow->getParentArea();
    return flow;
}

// What of the text the note's citation needs above the note at the top of
// a column: its line, or the least piece of the table row it stands in.
float citedPieceExtent(const Area* line)
{
    const float own = splitLength(line->getBPDim());
    const Area* flow = flowOfLine(line);
    const RowPiece row = flow ? citingRowPiece(line, flow) : RowPiece();
    return std::max(own, row.bottom - row.top);
}

// Where the citation's line ends in the flow: the room for notes starts
// below it, or below the least piece of the table row it stands in.
float citationBottom(const Area* note, const Area* flow)
{
    const Area* line = citationLineOf(note);
    if (!line || !flow || !line->isDescendantOf(flow))
        return 0;
    const float lineBottom
        = splitLength(CarryOverFits::lineOffsetInFlow(line, flow)) + splitLength(line->getBPDim());
    return std::max(lineBottom, citingRowPiece(line, flow).bottom);
}

// The flow whose text alone stands above the notes of the holder: the
// column's under column placement, the only column's of a region whose
// main area holds one column and nothing else; null otherwise.
const Area* singleFlowOf(const Area* holder)
{
    if (kw_cast<const ColumnReferenceArea>(holder))
        return firstFlowOf(holder);
    const Area* main = mainOf(holder);
    const Area* only = main ? main->getFirstChildArea() : nullptr;
    if (kw_cast<ColumnReferenceArea>(only) && !only->getNextSiblingArea() && only->getColumnCount() <= 1)
        return firstFlowOf(only);
    return nullptr;
}

// The flow the text of the holder starts in: its single flow, or the
// flow of the first column of a region whose main area starts with a row
// of columns; null otherwise.
const Area* leadingFlowOf(const Area* holder)
{
    if (const Area* flow = singleFlowOf(holder))
        return flow;
    const Area* main = kw_cast<const ColumnReferenceArea>(holder) ? nullptr : mainOf(holder);
    const Area* first = main ? main->getFirstChildArea() : nullptr;
    if (!kw_cast<ColumnReferenceArea>(first) || kw_cast<SpanReferenceArea>(first) || first->getColumnNumber() != 1)
        return nullptr;
    return firstFlowOf(first);
}

// Whether text of the holder's page is still being laid out: its flow (or
// a column of its region's main area) is not finished, so it can still
// give way to notes carried onto the page.
bool textStillLaidOut(const Area* holder, const Area* flow)
{
    if (kw_cast<const ColumnReferenceArea>(holder) || flow == singleFlowOf(holder))
        return flow && !flow->isFinished();
    const Area* main = mainOf(holder);
    for (const Area* c = main ? main->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (const Area* f = kw_cast<const ColumnReferenceArea>(c) ? firstFlowOf(c) : nullptr; f && !f->isFinished())
            return true;
    return false;
}

// How much of the text notes carried ahead of it leave room for: all of
// it, its first line (no line where a table opens it), or the least piece
// it opens with (a table row it opens is cut no higher than where each of
// its cells may break).
enum class TextKept { All, FirstLine, FirstPiece };

// Where the first line of the holder's text ends, measured in the holder
// (0 without a line); with FirstPiece, below the least piece of the table
// rows that line opens. Side floats standing first in the flow or a block
// are passed over: their lines are not the text's.
float firstLineBottom(const Area* holder, TextKept kept)
{
    const Area* flow = leadingFlowOf(holder);
    // A table's areas down to its cells stand outside the normal areas.
    const auto firstInside = [kept](const Area* a) -> const Area* {
        if (Area* normal = a->getFirstChildNormalArea())
            return normal;
        const bool table = kw_cast<const TableViewportArea>(a) || kw_cast<const TableArea>(a)
            || kw_cast<const TableRowArea>(a);
        return table && kept == TextKept::FirstPiece ? a->getFirstChildArea() : nullptr;
    };
    const Area* deepest = flow ? firstInside(flow) : nullptr;
    while (deepest && firstInside(deepest))
        deepest = firstInside(deepest);
    const Area* line = deepest ? deepest->getContainingLineArea() : nullptr;
    if (!line || !line->isDescendantOf(flow))
        return 0;
    // The first column of a region's row stands where its main area places
    // it (as the text of the region's columns is measured).
    const KwLength columnTop = flow == singleFlowOf(holder) ? KwLength(0)
                                                            : flow->getParentArea()->getPosition(RySide(KN_before));
    const float lineBottom
        = splitLength(CarryOverFits::lineOffsetInFlow(line, flow)) + splitLength(line->getBPDim());
    const float pieceBottom = kept == TextKept::FirstPiece ? citingRowPiece(line, flow, true).bottom : 0;
    return splitLength(columnTop) + std::max(lineBottom, pieceBottom);
}

// Whether the note's citation stands in the text above the holder's notes.
bool citedAbove(const Area* holder, const Area* note)
{
    const Area* line = citationLineOf(note);
    if (!line)
        return false;
    if (const Area* flow = singleFlowOf(holder))
        return line->isDescendantOf(flow);
    const Area* main = kw_cast<const ColumnReferenceArea>(holder) ? nullptr : mainOf(holder);
    return main && line->isDescendantOf(main);
}

// Where the note's citation line ends, measured in the holder; 0 when the
// note is not cited in the holder's text.
float citationBottomIn(const Area* holder, const Area* note)
{
    if (const Area* flow = singleFlowOf(holder))
        return citationBottom(note, flow);
    const Area* main = kw_cast<const ColumnReferenceArea>(holder) ? nullptr : mainOf(holder);
    const Area* line = main ? citationLineOf(note) : nullptr;
    if (!line || !line->isDescendantOf(main))
        return 0;
    const Area* column = line->getParentArea();
    while (column && !kw_cast<ColumnReferenceArea>(column))
        column = column->getParentArea();
    const float bottom = citationBottom(note, firstFlowOf(column));
    const KwLength columnBefore = column ? column->getPosition(RySide(KN_before)) : KwLength(0);
    const float top = columnBefore.isAuto() ? 0 : splitLength(columnBefore);
    return bottom > 0 ? top + bottom : 0;
}

// How far the text reaches down the holder of the notes: the notes of a
// column stand under its flow, those of a region under its main area
// (its columns and spanning parts). Below the citation's line where it
// stands there (null note: the text's extent only).
float textAboveNotes(const Area* holder, const Area* note)
{
    if (const Area* flow = singleFlowOf(holder)) {
        const float citation = citationBottom(note, flow);
        const float content = splitLength(flow->getContentAmount().getLength());
        // Once the flow has gone on to a later column or page, what stands
        // below the citing line stays there (a row cut at the foot lays its
        // later cells out in its first piece): the notes go below it.
        return citation > 0 && !flowWentOn(flow) ? citation : std::max(citation, content);
    }
    const Area* main = kw_cast<const ColumnReferenceArea>(holder) ? nullptr : mainOf(holder);
    if (!main)
        return 0;
    // The text of the columns and spanning parts, each from its top;
    // columns before the citation's stand as they are, its own ends with
    // the citation's line.
    float text = 0;
    for (const Area* c = main->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const Area* flow = kw_cast<const ColumnReferenceArea>(c) ? firstFlowOf(c) : nullptr;
        const KwLength top = c->getPosition(RySide(KN_before));
        if (flow)
            text = std::max(text, (top.isAuto() ? 0 : splitLength(top)) + splitLength(flow->getContentAmount().getLength()));
    }
    return std::max(text, citationBottomIn(holder, note));
}

// Whether the flow the note is cited in has gone on past its carry-over:
// the holder's single flow to a later column or page; the citing column of
// a region's row to the next page (the row's later columns may still take
// text from it before that).
bool citingFlowWentOn(const Area* holder, const Area* note)
{
    if (const Area* flow = singleFlowOf(holder))
        return flowWentOn(flow);
    const Area* flow = flowOfLine(citationLineOf(note));
    const Area* next = flow ? flow->getNextContinued() : nullptr;
    return next && next->getParentArea() && next->getContainingPage() != flow->getContainingPage();
}

// Whether the notes area is a continuation not placed yet: it stands
// beside the piece it goes on from until the carry-over takes it on.
bool waitsBesidePieceBefore(const Area* notes)
{
    const Area* before = notes->getPreviousContinued();
    return before && before->getParentArea() == notes->getParentArea();
}

// Notes are split below a region or, under column placement, below a
// column; not in other holders (side regions have notes of their own).
bool splitsNotesOf(const Area* holder)
{
    return kw_cast<const ColumnReferenceArea>(holder) || kw_cast<const RegionReferenceArea>(holder);
}

// Whether the citation of `a` comes before that of `b` in the text: in an
// earlier part of the flow, or earlier in the document within one part.
bool citedBefore(const Area* a, const Area* b)
{
    const Area* flowA = flowOfLine(citationLineOf(a));
    const Area* flowB = flowOfLine(citationLineOf(b));
    if (flowA && flowB && flowA != flowB) {
        for (const Area* f = flowA->getNextContinued(); f; f = f->getNextContinued())
            if (f == flowB)
                return true;
        for (const Area* f = flowB->getNextContinued(); f; f = f->getNextContinued())
            if (f == flowA)
                return false;
    }
    const FObject* byA = a->getGeneratedBy();
    const FObject* byB = b->getGeneratedBy();
    return byA && byB && byA != byB && byA->isPrecedingOf(byB);
}

// The rest of a note (and the notes after it) goes on in the continuation
// of its notes area, made on the page's holder when there is none yet,
// ahead of the notes that wait there but those cited before it (their
// citing lines went on ahead of its own).
void sendRestOn(Area* notes, Area* holder, Area* note, std::vector<KwPtr<Area>> moving)
{
    Area* next = notes->getNextContinued();
    if (!next) {
        // The separator heads the notes on the next page too.
        Area* separator = notes->getFirstChildArea();
        const bool separates = kw_cast<FootnoteArea>(separator)
            && !kw_cast<FootnoteArea>(separator)->getCitation() && separator != note;
        KwPtr<Area> made = FootnoteColumns::makeContinuation(notes, separates ? separator : nullptr);
        holder->insertBefore(made.get(), notes->getNextSibling());
        next = made.get();
    }
    const std::vector<Area*> waiting = FootnoteColumns::notesOf(next);
    for (KwPtr<Area>& rest : moving) {
        Area* before = nullptr;
        for (Area* w : waiting)
            if (!before && kw_cast<FootnoteArea>(w)->getCitation() && !citedBefore(w, rest.get()))
                before = w;
        FootnoteColumns::insertNote(next, rest.get(), before);
        rest->setFlag2(AreaFlag2::NOTE_MOVED, true);
    }
    notes->refinish();
    next->refinish();
}

// A note in the columns of a footnote region: the notes are shared out
// over the columns under the room the page leaves them, and the part of
// the last note that would need a column more goes on.
bool splitColumnedNote(Area* note, Area* notes)
{
    using FootnoteColumnSplit::NoteShape;
    Area* holder = notes->getParentArea();
    // The note (or its last fragment, where it runs on between columns) ends
    // the notes.
    bool last = false;
    for (const Area* a = FootnoteColumns::lastNoteOf(notes); a && !last; a = a->getPreviousContinued())
        last = a == note;
    if (!splitsNotesOf(holder) || !last)
        return false;
    // A continuation still waiting beside the piece before it is measured
    // on the page it goes to, once it stands there: the text here is not
    // the text it will stand under.
    if (waitsBesidePieceBefore(notes)) {
        FootnoteColumns::balance(*notes);
        return false;
    }
    const float region = splitLength(holder->getBPDimRange().getLength());
    const bool cited = citedAbove(holder, note);
    const float text = textAboveNotes(holder, note);
    float fixed = splitLength(FootnoteRegionBox::blockOutset(notes));
    for (Area* a = notes->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (kw_cast<FootnoteArea>(a))
            fixed += splitLength(CarryOverFits::extentOf(a));
    const int32_t count = FootnoteColumns::columnCountOf(notes);
    // Gathered, the fragments of a note cut between these columns are one
    // again: the note given may have joined the fragment before it.
    const KwPtr<Area> given(note);
    const std::vector<Area*> held = FootnoteColumns::gather(*notes);
    if (held.empty() || (held.back() != note && note->getParentArea())) {
        FootnoteColumns::balance(*notes);
        return false;
    }
    note = held.back();
    std::vector<NoteShape> shapes;
    for (Area* a : held)
        shapes.push_back(FootnoteColumnSplit::shapeOf(a));
    std::vector<FootnoteColumnSplit::PlannedCut> cuts;
    std::vector<int32_t> starts;
    const float height = region - text - fixed;
    Area* cut = nullptr;
    if (height > CarryOverFits::kTolerance
        && FootnoteColumnSplit::fill(shapes, height, 0, &cuts, &starts) > count && starts.back() < count) {
        // A note that would stand whole in the columns under a line at the
        // top of the next page is moved there whole by the carry-over.
        const Area* citationLine = cited ? citationLineOf(note) : nullptr;
        const float line = citationLine ? splitLength(citationLine->getBPDim()) : 0;
        const bool fitsNextPage = cited
            && FootnoteColumnSplit::fill({ shapes.back() }, region - line - fixed, 0, nullptr, nullptr) <= count;
        for (const auto& c : cuts)
            if (!fitsNextPage && c.note + 1 == held.size() && c.column == count)
                cut = c.rest;
    }
    std::vector<KwPtr<Area>> moving;
    if (cut) {
        moving.push_back(FootnoteColumnSplit::cutNote(held.back(), cut));
    } else if (height > CarryOverFits::kTolerance) {
        // Notes carried here from the page before can fill the columns
        // beside the text already on the page: from the first note that
        // reaches past the last column, the rest goes on again (that note
        // cut where it allows it, the notes after it whole).
        const float besideText = region - textAboveNotes(holder, nullptr) - fixed;
        cuts.clear();
        starts.clear();
        if (besideText > CarryOverFits::kTolerance
            && FootnoteColumnSplit::fill(shapes, besideText, 0, &cuts, &starts) > count) {
            size_t from = held.size();
            Area* at = nullptr;
            for (size_t i = 0; i < held.size() && from == held.size(); ++i)
                if (starts[i] >= count)
                    from = i;
            for (const auto& c : cuts)
                if (!at && c.column == count && c.note < from) {
                    from = c.note;
                    at = c.rest;
                }
            // A note cited here before the last one stood beside its
            // citation until the last came: it is not sent on whole for
            // it, away from its citation. The last note's citing line
            // goes on with it instead.
            bool evictsEarlierNote = false;
            for (size_t i = at ? from + 1 : from; i + 1 < held.size(); ++i)
                evictsEarlierNote = evictsEarlierNote || citedAbove(holder, held[i]);
            if (from < held.size() && (from > 0 || at) && !evictsEarlierNote) {
                if (at)
                    moving.push_back(FootnoteColumnSplit::cutNote(held[from], at));
                for (size_t i = at ? from + 1 : from; i < held.size(); ++i) {
                    moving.emplace_back(held[i]);
                    held[i]->getParentArea()->removeChild(held[i]);
                }
            }
        }
    }
    moving.erase(std::remove(moving.begin(), moving.end(), KwPtr<Area>()), moving.end());
    FootnoteColumns::balance(*notes);
    if (moving.empty())
        return false;
    sendRestOn(notes, holder, note, std::move(moving));
    return true;
}

// The room a note of a footnote reference area has for its body: what the
// holder leaves below the text (below the citation's line where it stands
// above the notes; a note that goes on from an earlier page has what the
// text here leaves), the notes before it and the box.
//
// Notes carried onto a page go ahead of its text: a leading note that
// finds no cut beside the text laid out there before it came is measured
// beside the first line (or the first piece) only, the text that stood
// below it going on as the notes take its room. A note cited on the page
// keeps its citing line in any case: its room starts below that line
// (measured beside the first line, a note cited lower was cut to fill the
// citing line's room, so that line went on without its note).
float roomBelowText(const Area* note, TextKept kept = TextKept::All)
{
    const Area* notes = note->getParentArea();
    const Area* holder = notes->getParentArea();
    float text = textAboveNotes(holder, note);
    if (kept != TextKept::All)
        text = std::max(std::min(text, firstLineBottom(holder, kept)), citationBottomIn(holder, note));
    return splitLength(holder->getBPDimRange().getLength()) - text
        - splitLength(note->getPosition(RySide(KN_before))) - splitLength(FootnoteRegionBox::blockOutset(notes));
}

bool splitNoteBelowText(Area* note, TextKept kept);
bool splitNotesOverText(Area* notes, TextKept kept);

} // namespace

bool flowWentOn(const Area* flow)
{
    const Area* next = flow->getNextContinued();
    return next && next->getParentArea() && next->getParentArea() != flow->getParentArea();
}

bool splitTallNote(Area* note)
{
    return splitNoteBelowText(note, TextKept::All);
}

namespace {

bool splitNoteBelowText(Area* note, TextKept kept)
{
    Area* notes = note ? note->getParentArea() : nullptr;
    if (Area* outer = FootnoteColumns::outerNotesOf(notes); outer && outer != notes)
        return kw_cast<FootnoteArea>(note) && splitColumnedNote(note, outer);
    Area* holder = notes ? notes->getParentArea() : nullptr;
    if (!kw_cast<FootnoteReferenceArea>(notes) || !splitsNotesOf(holder) || !note->getFirstChildArea())
        return false;
    const float region = splitLength(holder->getBPDimRange().getLength());
    const float above = splitLength(note->getPosition(RySide(KN_before)));
    const float extent = splitLength(note->getBPDim());
    const float box = splitLength(FootnoteRegionBox::blockOutset(notes));
    const float room = roomBelowText(note, kept);
    if (extent <= room + CarryOverFits::kTolerance)
        return false;
    // A note cited in a flow that has gone on to a later column or page
    // is past its carry-over: what of it finds no room below the text
    // goes on from here, whole when it cannot be cut.
    const bool citedHere = citedAbove(holder, note);
    const bool pastCarryOver = citedHere && citingFlowWentOn(holder, note);
    // A note that would stand whole under a line at the top of the next
    // page (under the least piece of its table row) is moved there whole
    // by the carry-over.
    if (const Area* line = citedHere && !pastCarryOver ? citationLineOf(note) : nullptr) {
        if (extent + above + box <= region - citedPieceExtent(line) + CarryOverFits::kTolerance)
            return false;
    }
    // The first block of the body that reaches below the room moves on with
    // the blocks after it; inside that block, the lines its orphans and
    // widows let go may stay. The blocks stand where the notes area places
    // them: they are measured from the note's top, as its room is (from the
    // area's top, a note after others found even its first block too tall
    // and went on whole).
    Area* cut = nullptr;
    for (Area* b = note->getFirstChildArea(); b && !cut; b = b->getNextSiblingArea()) {
        const float bottom = splitLength(b->getPosition(RySide(KN_before))) - above
            + splitLength(b->getBPDim());
        if (bottom > room + CarryOverFits::kTolerance)
            cut = b;
    }
    if (!cut)
        return false;
    const FootnoteColumnSplit::NoteShape shape = FootnoteColumnSplit::shapeOf(note);
    const float lead = shape.extent - extent;
    Area* block = cut;
    for (const FootnoteColumnSplit::NoteCut& c : shape.cuts)
        if (c.rest->isDescendantOf(block) && c.rest != block->getFirstChildArea()
            && c.offset - lead <= room + CarryOverFits::kTolerance)
            cut = c.rest;
    const bool whole = cut == note->getFirstChildArea();
    if (whole && !pastCarryOver)
        return false;
    // The notes after it follow it on.
    std::vector<Area*> after;
    for (Area* a = note->getNextSiblingArea(); a; a = a->getNextSiblingArea())
        after.push_back(a);
    KwPtr<Area> rest = whole ? KwPtr<Area>(note)
        : kw_cast<FootnoteArea>(cut->getParentArea()) ? note->splitArea(cut)
                                                      : FootnoteColumnSplit::cutNote(note, cut);
    if (!rest)
        return false;
    if (Area* parent = rest->getParentArea())
        parent->removeChild(rest.get());
    std::vector<KwPtr<Area>> moving;
    moving.push_back(std::move(rest));
    for (Area* a : after) {
        moving.emplace_back(a);
        notes->removeChild(a);
    }
    sendRestOn(notes, holder, note, std::move(moving));
    return true;
}

} // namespace

bool splitOverfullNote(Area* notes)
{
    return splitNotesOverText(notes, TextKept::FirstLine);
}

namespace {

// splitOverfullNote, the text laid out measured down to what it keeps
// where carried notes go ahead of it.
bool splitNotesOverText(Area* notes, TextKept kept)
{
    if (!notes)
        return false;
    if (FootnoteColumns::isColumned(notes))
        return splitTallNote(FootnoteColumns::lastNoteOf(notes));
    // The first note that reaches past the room is cut, the notes after it
    // going on with its rest.
    if (!splitsNotesOf(notes->getParentArea()))
        return false;
    // Notes carried onto a column or page whose text is still being laid
    // out go ahead of it: the text there gives way down to its first line
    // (the rest is broken off to the next column or page), and the notes
    // are measured against that room. (Measured against the text laid out
    // before they came, the last of them went on a second time, two pages
    // after its citation.) Text that has ended keeps its room: a leading
    // carried note is then measured beside the first line only where no
    // cut is found beside the text.
    Area* holder = notes->getParentArea();
    Area* leading = FootnoteColumns::firstCitedNote(notes);
    const Area* flow = leadingFlowOf(holder);
    const bool carried = leading && !citedAbove(holder, leading) && flow;
    // Notes carried here behind one cited here (sent on with it) go ahead
    // of the text too.
    bool anyCarried = carried;
    for (Area* n = leading; n && flow && !anyCarried; n = n->getNextSiblingArea()) {
        const auto* note = kw_cast<FootnoteArea>(n);
        anyCarried = note && note->getCitation() && !citedAbove(holder, n);
    }
    const bool aheadOfText = anyCarried && textStillLaidOut(holder, flow);
    for (Area* n = notes->getFirstChildArea(); n; n = n->getNextSiblingArea()) {
        const auto* note = kw_cast<FootnoteArea>(n);
        if (!note || !note->getCitation())
            continue;
        // Measured beside the text's first piece, only the notes carried
        // here give way: whether a note cited here stays with its line is
        // for the break search to settle.
        if (kept == TextKept::FirstPiece && citedAbove(holder, n))
            break;
        const TextKept besideText = aheadOfText ? kept : TextKept::All;
        if (splitLength(n->getBPDim()) <= roomBelowText(n, besideText) + CarryOverFits::kTolerance)
            continue;
        const bool leads = n == leading;
        if (splitNoteBelowText(n, besideText))
            return true;
        if (leads && carried && !aheadOfText && splitNoteBelowText(n, TextKept::FirstLine))
            return true;
        // A note that cannot be cut there goes on whole with the notes
        // after it, unless it leads the area: then it stays (reported as
        // the carry-over reports a note taller than the page) and only the
        // notes after it go on.
        Area* from = leads ? n->getNextSiblingArea() : n;
        if (!from)
            return false;
        std::vector<KwPtr<Area>> moving;
        for (Area* m = from; m;) {
            Area* next = m->getNextSiblingArea();
            moving.emplace_back(m);
            notes->removeChild(m);
            m = next;
        }
        sendRestOn(notes, notes->getParentArea(), nullptr, std::move(moving));
        return true;
    }
    return false;
}

} // namespace

Area* pieceAheadOfNotesGoneOn(const Area* note)
{
    Area* notes = note ? note->getParentArea() : nullptr;
    const Area* line = citationLineOf(note);
    const Area* flow = flowOfLine(line);
    if (!kw_cast<FootnoteReferenceArea>(notes) || FootnoteColumns::isColumned(notes) || !flow
        || !staysAboveRowCut(line, flow))
        return nullptr;
    const auto wentOnPast = [flow](const Area* other) {
        const Area* otherFlow = flowOfLine(citationLineOf(other));
        for (const Area* f = flow->getNextContinued(); f && otherFlow; f = f->getNextContinued())
            if (f == otherFlow)
                return true;
        return false;
    };
    Area* ahead = nullptr;
    for (Area* piece = notes; piece;) {
        Area* before = piece->getPreviousContinued();
        if (!before || !before->getParentArea())
            break;
        bool any = false;
        bool allWentOn = true;
        for (Area* n : FootnoteColumns::notesOf(piece)) {
            if (n == note)
                break;
            if (!kw_cast<FootnoteArea>(n)->getCitation())
                continue;
            any = true;
            allWentOn = allWentOn && wentOnPast(n);
        }
        if (!any || !allWentOn)
            break;
        ahead = before;
        piece = before;
    }
    return ahead;
}

bool splitCarriedNotesOverText(Area* notes)
{
    Area* holder = notes ? notes->getParentArea() : nullptr;
    if (!holder || FootnoteColumns::isColumned(notes) || !splitsNotesOf(holder))
        return false;
    const Area* leading = FootnoteColumns::firstCitedNote(notes);
    const Area* flow = leadingFlowOf(holder);
    if (!leading || !flow || citedAbove(holder, leading) || !textStillLaidOut(holder, flow))
        return false;
    return splitNotesOverText(notes, TextKept::FirstPiece);
}

} // namespace RynEngine::FootnoteSplit
