#include "Footnotes/FootnoteColumnSplit.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"

#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/CarryOverFits.h"
#include "Footnotes/NoteAreas.h"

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

// Joins a fragment to the fragment before it (their children cut with
// them too) as Area::unsplitArea joins a chain, for this one link: what
// goes on from the rest (to a later page) goes on from the joined area.
void joinInto(Area* first, Area* rest)
{
    KwPtr<Area> hold(rest);
    struct Link {
        KwPtr<Area> fragment; // kept alive while it leaves the tree
        Area* before;
        Area* onward;
    };
    // The rest and every area in it, with the fragments it joins and goes
    // on to; links onward are taken off while the chain is joined.
    std::vector<Link> links;
    for (KwNode* n = rest; n; n = n->getNextInSubtree(rest)) {
        if (!n->isArea())
            continue;
        Area* a = static_cast<Area*>(n);
        Area* before = a->getPreviousContinued();
        if (before && before != first && !before->isDescendantOf(first))
            before = nullptr;
        Area* onward = a->getNextContinued();
        if (onward && onward->isDescendantOf(rest))
            onward = nullptr;
        if (onward) {
            a->setNextContinued(nullptr);
            onward->setPreviousContinued(nullptr);
        }
        if (before || onward)
            links.push_back({ KwPtr<Area>(a), before, onward });
    }
    const bool destination = rest->getFlag(AreaFlag::MAY_BE_DESTINATION);
    first->setFlag(AreaFlag::CONTINUED, true);
    first->unsplitArea();
    // A fragment joined into the one before it left the tree: that one
    // goes on where it went on. The others (lines, which are never joined)
    // keep their links.
    for (const Link& l : links) {
        const bool joined = l.before && !l.fragment->getParentArea();
        Area* now = joined ? l.before : l.fragment.get();
        if (!joined && !l.onward)
            continue;
        now->setNextContinued(l.onward);
        if (l.onward)
            l.onward->setPreviousContinued(now);
        if (joined)
            now->setFlag(AreaFlag::CONTINUED, l.onward != nullptr);
    }
    if (destination) {
        FContext* context = first->getFContext();
        RyIdAreaMap* map = context ? context->getIdAreaMap() : nullptr;
        const KwName id = rest->getID();
        if (map && !id.isEmpty() && map->get(id) == rest)
            map->set(id, first);
    }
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

float leastColumnHeight(const std::vector<NoteShape>& notes, int32_t columns)
{
    // Between the tallest piece no cut divides (a column holds at least
    // that) and every note in one column.
    float low = 0;
    float high = 0;
    for (const NoteShape& n : notes) {
        float from = 0;
        for (const NoteCut& c : n.cuts) {
            low = std::max(low, c.offset - from);
            from = c.offset;
        }
        low = std::max(low, n.extent - from);
        high += n.extent;
    }
    if (fill(notes, low, 0, nullptr, nullptr) <= columns)
        return low;
    for (int i = 0; i < 30 && high - low > CarryOverFits::kTolerance; ++i) {
        const float mid = (low + high) / 2;
        if (fill(notes, mid, 0, nullptr, nullptr) <= columns)
            high = mid;
        else
            low = mid;
    }
    return high;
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
