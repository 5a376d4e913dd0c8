// Cutting notes in columns of their own: a note may run on from the foot
// of one note column to the top of the next, and from the last column of
// a page on to the next page. A note is cut between its lines, where the
// orphans and widows of its paragraph allow, or between its blocks.
#pragma once

#include <RynEngine/AreaTree/Area.h>

#include <vector>

namespace RynEngine {

namespace FootnoteColumnSplit {

// Where a note may be cut: the offset from the note's top at which its
// first fragment would end, and the area that would begin the rest.
struct NoteCut {
    float offset = 0;
    Area* rest = nullptr;
};

// A note's extent and its cuts, in order.
struct NoteShape {
    float extent = 0;
    std::vector<NoteCut> cuts;
};

NoteShape shapeOf(const Area* note);

// One cut made when notes are shared out: the note (its index), the cut
// and the column its rest starts in.
struct PlannedCut {
    size_t note = 0;
    Area* rest = nullptr;
    int32_t column = 0;
};

// Fills columns of the given height with the notes in order, cutting a
// note that does not fit whole at the last cut that fits. With a limit,
// the last column takes whatever is left. Answers the number of columns
// used; the plan gets the cuts made and the columns the notes start in.
int32_t fill(const std::vector<NoteShape>& notes, float height, int32_t limit,
    std::vector<PlannedCut>* cuts, std::vector<int32_t>* startColumns);

// The least column height in which fill shares the notes out over that
// many columns (within the tolerance of a bisection).
float leastColumnHeight(const std::vector<NoteShape>& notes, int32_t columns);

// Joins again the fragments of notes cut between the columns of the
// footnote reference area (fragments going on to another page stay apart),
// so that the notes can be shared out anew.
void rejoinFragments(Area& notes);

// Cuts a note at the area that begins its rest and answers the rest, out
// of the tree, its space before dropped (null when it cannot be cut
// there).
KwPtr<Area> cutNote(Area* note, Area* rest);

} // namespace FootnoteColumnSplit
} // namespace RynEngine
