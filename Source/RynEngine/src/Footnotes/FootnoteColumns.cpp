/*
 * Sets footnotes in columns of their own inside a footnote reference area and lets callers treat
 * columned and plain areas alike. A columned area has as its last child a viewport around a
 * multi-column area, whose columns each hold an inner footnote reference area with the notes.
 * build makes that nest and leaves its first column open for content; notesOf and insertNote work
 * on either form. balance gathers the notes into the first column, has FootnoteColumnSplit plan
 * the least height, and deals them out again, cut where needed. makeContinuation starts a further
 * piece with the same columns, empty.
 */
#include "Footnotes/FootnoteColumns.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "DocumentSetup/DocumentSetupElements.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

#include "Footnotes/FootnoteColumnSplit.h"
#include "Footnotes/CarryOverFits.h"
#include "Columns/MultiColumnManager.h"
#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine::FootnoteColumns {

namespace {

// The multi-column area of a columned footnote reference area.
MultiColumnReferenceArea* noteColumnsArea(const Area* notes)
{
    // Only the last child is looked at, so the viewport has to stay last: an area appended
    // directly after it would make the notes read as uncolumned. leadWithSeparator inserts at the
    // front and insertNote appends inside a column, which keeps this true.
    const Area* last = notes ? notes->getLastChildArea() : nullptr;
    if (!kw_cast<BlockViewportArea>(last))
        return nullptr;
    for (Area* a = last->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* multi = kw_cast<MultiColumnReferenceArea>(a))
            return multi;
    return nullptr;
}

// The footnote reference area of each column, in order.
std::vector<Area*> noteColumnAreas(const Area* notes)
{
    std::vector<Area*> found;
    MultiColumnReferenceArea* multi = noteColumnsArea(notes);
    for (Area* c = multi ? multi->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(c))
            continue;
        for (Area* a = c->getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (kw_cast<FootnoteReferenceArea>(a)) {
                found.push_back(a);
                break;
            }
    }
    return found;
}

} // namespace


// The first footnote region found decides alone. A count of 1, or one that is not a number, gives
// null: no columns.
const FObject* columnsOfRegion(const FObject* region)
{
    for (KwNode* n = region ? region->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (auto* footnoteRegion = kw_cast<KWROFootnoteRegion>(n)) {
            const KwValue count = footnoteRegion->getComputedProperty(FPName(KN_column_count));
            return count.isNumeric() && count.getIntegerValue() >= 2 ? footnoteRegion : nullptr;
        }
    return nullptr;
}

// Pass a region that columnsOfRegion answered, since its column count is read here without a
// check. On success the context stands in the first column's inner area, which is also the answer,
// with the areas around it pushed.
Area* build(Area* notes, const FObject& footnoteRegion, FObject& maker)
{
    FContext* context = maker.getFContext();
    if (!notes || !context)
        return nullptr;
    const int32_t count = footnoteRegion.getComputedProperty(FPName(KN_column_count)).getIntegerValue();
    KwPtr<Area> viewport = maker.createArea(KwName(KN_BlockViewportArea), notes);
    if (!viewport)
        return nullptr;
    context->pushArea(viewport.get());
    KwPtr<Area> multi = maker.createArea(KwName(KN_MultiColumnReferenceArea), viewport.get());
    auto* columns = kw_cast<MultiColumnReferenceArea>(multi.get());
    if (!columns)
        return nullptr;
    multi->setTrait(FPName(KN_column_count), KwValue(count));
    multi->setTrait(FPName(KN_column_gap), footnoteRegion.getComputedProperty(FPName(KN_column_gap)));
    multi->setIPDim(notes->getIPDim());
    for (KwNameEnum side : { KN_before, KN_start, KN_end })
        multi->setPosition(RySide(side), KwLength(0));
    context->pushArea(multi.get());
    // The manager is given only the multi-column area, so count, gap and width are set on that
    // area first.
    KwPtr<MultiColumnManager> manager = makeKw<MultiColumnManager>(multi.get());
    columns->setMultiColumnManager(manager.get());
    const KwLength width = manager->getColumnWidth();
    Area* first = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        KwPtr<Area> column = maker.createArea(KwName(KN_ColumnReferenceArea), multi.get());
        KwPtr<Area> inner = column ? maker.createArea(KwName(KN_FootnoteReferenceArea), column.get()) : KwPtr<Area>();
        if (!inner)
            return nullptr;
        column->setIPDim(width);
        column->setPosition(RySide(KN_before), KwLength(0));
        column->setPosition(RySide(KN_end), KwLength::getAuto());
        inner->setIPDim(width);
        for (KwNameEnum side : { KN_before, KN_start })
            inner->setPosition(RySide(side), KwLength(0));
        inner->setPosition(RySide(KN_end), KwLength::getAuto());
        if (!first) {
            // The first column stays open for the note being made.
            context->pushArea(column.get());
            context->pushArea(inner.get());
            first = inner.get();
        } else {
            // Opened without becoming current: content being formatted goes to the first column,
            // and these fill through insertNote or balance.
            column->begin();
            inner->begin();
        }
    }
    columns->positionColumns();
    context->setCurrentArea(first);
    return first;
}

int32_t columnCountOf(const Area* notes)
{
    const size_t n = noteColumnAreas(notes).size();
    return n > 1 ? int32_t(n) : 1;
}

bool isColumned(const Area* notes)
{
    return noteColumnsArea(notes) != nullptr;
}

// The last column, because notesOf reads the columns in order: a note appended there comes after
// those already held, whichever column they are in.
Area* noteTarget(Area* notes)
{
    const std::vector<Area*> columns = noteColumnAreas(notes);
    return columns.empty() ? notes : columns.back();
}

// All four ancestors are checked, since a column as parent proves little: notes set per page
// column stand in one too. Anything else, null included, is answered unchanged.
Area* outerNotesOf(Area* notes)
{
    Area* column = notes ? notes->getParentArea() : nullptr;
    Area* multi = column ? column->getParentArea() : nullptr;
    Area* viewport = multi ? multi->getParentArea() : nullptr;
    Area* outer = viewport ? viewport->getParentArea() : nullptr;
    if (kw_cast<ColumnReferenceArea>(column) && kw_cast<MultiColumnReferenceArea>(multi)
        && kw_cast<BlockViewportArea>(viewport) && kw_cast<FootnoteReferenceArea>(outer))
        return outer;
    return notes;
}

// The list is a snapshot, so a caller may move or remove notes while going through it. Direct
// children come first, then those in the columns; the separator's area is included.
std::vector<Area*> notesOf(const Area* notes)
{
    std::vector<Area*> found;
    if (!notes)
        return found;
    for (Area* a = notes->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (kw_cast<FootnoteArea>(a))
            found.push_back(a);
    for (Area* column : noteColumnAreas(notes))
        for (Area* a = column->getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (kw_cast<FootnoteArea>(a))
                found.push_back(a);
    return found;
}

// When before is still in a tree, its own parent takes the note, whichever column that is, and
// notes is not consulted.
void insertNote(Area* notes, Area* note, Area* before)
{
    if (before && before->getParentArea()) {
        before->getParentArea()->insertBefore(note, before);
        return;
    }
    noteTarget(notes)->appendChild(note);
}

void copyColumns(const Area* from, Area* to)
{
    if (!from || !to || isColumned(to) || !isColumned(from))
        return;
    // The deep clone brings the columns with their notes; the copied notes are then dropped.
    KwPtr<Area> viewport = from->getLastChildArea()->clone(true);
    if (!viewport)
        return;
    to->appendChild(viewport.get());
    for (Area* column : noteColumnAreas(to))
        while (Area* a = column->getFirstChildArea())
            column->removeChild(a);
}

Area* lastNoteOf(const Area* notes)
{
    const std::vector<Area*> all = notesOf(notes);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (kw_cast<FootnoteArea>(*it)->getCitation())
            return *it;
    return nullptr;
}

std::vector<Area*> gather(Area& notes)
{
    std::vector<Area*> held;
    const std::vector<Area*> columns = noteColumnAreas(&notes);
    if (columns.empty())
        return held;
    // Rejoining comes first so that the list holds whole notes, and the list is complete before
    // any note moves, since moving one would break the sibling walk.
    FootnoteColumnSplit::rejoinFragments(notes);
    for (Area* column : columns)
        for (Area* a = column->getFirstChildArea(); a; a = a->getNextSiblingArea())
            held.push_back(a);
    for (Area* a : held)
        if (a->getParentArea() != columns.front()) {
            KwPtr<Area> keep(a);
            a->getParentArea()->removeChild(a);
            columns.front()->appendChild(a);
        }
    // Stacked again before they are measured: a joined note, or a fragment
    // that came from another page, still has the places it had there.
    columns.front()->isFinished() ? columns.front()->refinish() : columns.front()->finish();
    return held;
}

// Overwrites the link to the next piece, so the area should have no continuation yet. The new
// piece is in no tree until the caller places it.
KwPtr<Area> makeContinuation(Area* notes, Area* separator, bool copySeparator)
{
    KwPtr<Area> made = notes->clone(false);
    copyColumns(notes, made.get());
    notes->setNextContinued(made.get());
    made->setPreviousContinued(notes);
    made->setFlag(AreaFlag::CONTINUES, true);
    notes->setFlag(AreaFlag::CONTINUED, true);
    if (separator)
        leadWithSeparator(made.get(), separator, copySeparator);
    return made;
}

void leadWithSeparator(Area* notes, Area* separator, bool copy)
{
    KwPtr<Area> lead = copy ? separator->clone(true) : KwPtr<Area>(separator);
    notes->insertBefore(lead.get(), notes->getFirstChildArea());
}

Area* firstCitedNote(const Area* notes)
{
    for (Area* a : notesOf(notes))
        if (kw_cast<FootnoteArea>(a)->getCitation())
            return a;
    return nullptr;
}

void balance(Area& notes)
{
    MultiColumnReferenceArea* multi = noteColumnsArea(&notes);
    const std::vector<Area*> columns = noteColumnAreas(&notes);
    if (!multi || columns.empty())
        return;
    std::vector<KwPtr<Area>> held;
    for (Area* a : gather(notes))
        held.emplace_back(a);
    // One shape for each held area, so the note indexes in the plan match held. Other areas get
    // extent 0 and no cuts: they keep their place in the order but take no height.
    std::vector<FootnoteColumnSplit::NoteShape> shapes;
    for (const KwPtr<Area>& a : held)
        shapes.push_back(kw_cast<FootnoteArea>(a.get()) ? FootnoteColumnSplit::shapeOf(a.get())
                                                        : FootnoteColumnSplit::NoteShape());
    // The least column height that takes the notes in as many columns as
    // there are, notes cut between columns where they allow it.
    const int32_t count = int32_t(columns.size());
    // One note of 40 with cuts at 10, 20 and 30 needs about 20 in two columns: it is cut at 20 and
    // the rest starts column 1. Uncuttable notes of 30 and 10 need 30.
    const float high = FootnoteColumnSplit::leastColumnHeight(shapes, count);
    std::vector<FootnoteColumnSplit::PlannedCut> cuts;
    std::vector<int32_t> starts;
    FootnoteColumnSplit::fill(shapes, high, count, &cuts, &starts);
    auto cut = cuts.begin();
    for (size_t i = 0; i < held.size(); ++i) {
        Area* part = held[i].get();
        // Taken out and appended even when it stays in the first column. With a and b staying and
        // c leaving, the column goes from a, b, c to b, c, a, then c, a, b, then a, b.
        columns.front()->removeChild(part);
        columns[size_t(std::clamp(starts[i], 0, count - 1))]->appendChild(part);
        // After a cut the later lines stand in the rest, so the next cut is made on that piece. A
        // refused cut leaves the piece whole in its column.
        for (; cut != cuts.end() && cut->note == i; ++cut) {
            KwPtr<Area> rest = FootnoteColumnSplit::cutNote(part, cut->rest);
            if (!rest)
                continue;
            columns[size_t(std::clamp(cut->column, 0, count - 1))]->appendChild(rest.get());
            part = rest.get();
        }
    }
    KwLength tallest(0);
    for (Area* inner : columns) {
        inner->isFinished() ? inner->refinish() : inner->finish();
        const KwLength extent = CarryOverFits::known(inner->getBPDim());
        if (extent > tallest)
            tallest = extent;
    }
    // Columns filled to 30 and 10 both become 30 high, as do the multi-column area and its
    // viewport. The height of notes itself is not updated here.
    for (Area* inner : columns)
        inner->getParentArea()->setBPDim(tallest);
    multi->setBPDim(tallest);
    multi->positionColumns();
    if (Area* viewport = multi->getParentArea())
        viewport->setBPDim(tallest);
}

} // namespace RynEngine::FootnoteColumns
