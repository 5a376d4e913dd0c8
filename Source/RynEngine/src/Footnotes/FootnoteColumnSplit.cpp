#include "Footnotes/FootnoteColumnSplit.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/RyIdAreaMap.h>

#include "Footnotes/FootnoteColumns.h"
#include "Pagination/CarryOverFits.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine::FootnoteColumnSplit {

namespace {

float cutLength(KwLength l)
{
    return CarryOverFits::known(l).getValue();
}

// Areas in a note stand where their reference area (the column's) puts
// them, as does the note.
float offsetInNote(const Area* a, const Area* note)
{
    const RySide before(RY_SIDE_BEFORE);
    return cutLength(a->getPosition(before)) - cutLength(note->getPosition(before));
}

int32_t lineLimit(const Area* line, KwNameEnum name)
{
    const KwValue v = line->getTrait(FPName(name));
    return v.isNumeric() && v.getIntegerValue() > 0 ? v.getIntegerValue() : 2;
}

// The lines of the note in order, with the block each stands in.
void collectLines(const Area* a, std::vector<const Area*>& lines)
{
    for (const Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isLineArea())
            lines.push_back(c);
        else if (c->isBlock())
            collectLines(c, lines);
    }
}

// Moves the children of a fragment back into the fragment before it, joining
// the fragments of its children that were cut with it.
void joinInto(Area* first, Area* rest)
{
    Area* after = rest->getNextContinued();
    KwPtr<Area> hold(rest);
    // The joined note is stacked again by its footnote reference area.
    while (Area* c = rest->getFirstChildArea()) {
        KwPtr<Area> child(c);
        rest->removeChild(c);
        // Blocks cut with the note join their first fragments; lines were
        // never cut (the text of a line may run on from the line before
        // it, which does not make them fragments of one line).
        Area* last = first->getLastChildArea();
        if (last && !c->isLineArea() && !c->isInline() && c->getPreviousContinued() == last) {
            joinInto(last, c);
            continue;
        }
        first->appendChild(c);
    }
    if (rest->getFlag(AreaFlag::MAY_BE_DESTINATION)) {
        FContext* context = first->getFContext();
        RyIdAreaMap* map = context ? context->getIdAreaMap() : nullptr;
        const KwName id = rest->getID();
        if (map && !id.isEmpty() && map->get(id) == rest)
            map->set(id, first);
    }
    first->setNextContinued(after);
    if (after)
        after->setPreviousContinued(first);
    first->setFlag(AreaFlag::CONTINUED, after != nullptr);
    rest->setPreviousContinued(nullptr);
    rest->setNextContinued(nullptr);
    if (Area* parent = rest->getParentArea())
        parent->removeChild(rest);
}

} // namespace

NoteShape shapeOf(const Area* note)
{
    NoteShape shape;
    shape.extent = cutLength(CarryOverFits::extentOf(note));
    // Offsets count from the top of the note's space before.
    const float lead = shape.extent - cutLength(note->getBPDim());
    std::vector<const Area*> lines;
    collectLines(note, lines);
    // Each line's place in its paragraph: lines before it and in all.
    std::vector<size_t> index(lines.size(), 0);
    std::vector<size_t> count(lines.size(), 1);
    for (size_t i = 1, first = 0; i <= lines.size(); ++i) {
        if (i < lines.size() && lines[i]->getParentArea() == lines[first]->getParentArea()) {
            index[i] = i - first;
            continue;
        }
        for (size_t j = first; j < i; ++j)
            count[j] = i - first;
        first = i;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const Area* line = lines[i];
        const Area* previous = lines[i - 1];
        // Inside a paragraph: its orphans and widows stay together.
        if (index[i] > 0
            && (int32_t(index[i]) < lineLimit(line, KN_orphans)
                || int32_t(count[i] - index[i]) < lineLimit(line, KN_widows)))
            continue;
        // Halfway between the lines: the leading is shared out.
        const float end = offsetInNote(previous, note) + cutLength(previous->getBPDim());
        const float start = offsetInNote(line, note);
        shape.cuts.push_back({ lead + (end + std::max(end, start)) / 2, const_cast<Area*>(line) });
    }
    return shape;
}

int32_t fill(const std::vector<NoteShape>& notes, float height, int32_t limit,
    std::vector<PlannedCut>* cuts, std::vector<int32_t>* startColumns)
{
    constexpr float tolerance = CarryOverFits::kTolerance;
    int32_t column = 0;
    float used = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        const NoteShape& note = notes[i];
        float start = 0;
        if (startColumns)
            startColumns->push_back(column);
        bool moved = false;
        for (;;) {
            const float rest = note.extent - start;
            if (used + rest <= height + tolerance || (limit > 0 && column + 1 >= limit)) {
                used += rest;
                break;
            }
            // The last cut whose first fragment fits what the column has left,
            // leaving something on either side.
            const NoteCut* best = nullptr;
            for (const NoteCut& cut : note.cuts)
                if (cut.offset > start + tolerance && cut.offset < note.extent - tolerance
                    && used + cut.offset - start <= height + tolerance)
                    best = &cut;
            if (best) {
                if (cuts)
                    cuts->push_back({ i, best->rest, column + 1 });
                ++column;
                used = 0;
                start = best->offset;
                continue;
            }
            if (used > tolerance && !moved) {
                // Not a line of it fits here: it starts the next column.
                ++column;
                used = 0;
                moved = true;
                if (startColumns && start == 0)
                    startColumns->back() = column;
                continue;
            }
            used += rest;
            break;
        }
    }
    return column + 1;
}

void rejoinFragments(Area& notes)
{
    for (Area* n : FootnoteColumns::notesOf(&notes)) {
        Area* previous = n->getPreviousContinued();
        if (!kw_cast<FootnoteArea>(n) || !previous || !n->getParentArea() || !previous->getParentArea())
            continue;
        if (FootnoteColumns::outerNotesOf(previous->getParentArea()) != &notes
            || FootnoteColumns::outerNotesOf(n->getParentArea()) != &notes)
            continue;
        joinInto(previous, n);
    }
}

KwPtr<Area> cutNote(Area* note, Area* rest)
{
    if (!note || !rest || rest == note || !rest->isDescendantOf(note))
        return KwPtr<Area>();
    KwPtr<Area> fragment = note->splitArea(rest);
    if (!fragment)
        return fragment;
    if (Area* parent = fragment->getParentArea())
        parent->removeChild(fragment.get());
    // The rest starts at the top of its column or page.
    fragment->setTrait(FPName(KN_space_before), KwValue(KwLength(0)));
    return fragment;
}

} // namespace RynEngine::FootnoteColumnSplit
