// Footnote areas set in columns of their own (a kwr:footnote-region with a
// column count of 2 or more): the footnote reference area at the foot of
// the region holds the separator and a viewport with a multi-column area,
// and each column a footnote reference area with whole notes. The notes of
// such an area are reached through the queries here, so that carrying
// notes on, the break search and rollbacks see them wherever they stand.
#pragma once

#include <RynEngine/AreaTree/Area.h>

#include <vector>

namespace RynEngine {

class FObject;

namespace FootnoteColumns {

// The kwr:footnote-region of the region whose count asks for columns; null
// when it has none or asks for fewer than two.
const FObject* columnsOfRegion(const FObject* region);

// Builds the columns inside the footnote reference area (after its
// separator): a block viewport, a multi-column area with its own manager,
// and the columns, each with its footnote reference area. Answers the
// first column's footnote reference area (null when nothing was made).
Area* build(Area* notes, const FObject& footnoteRegion, FObject& maker);

// The number of note columns of the footnote reference area (1 without).
int32_t columnCountOf(const Area* notes);

// Whether the footnote reference area holds its notes in columns.
bool isColumned(const Area* notes);

// The area a new note goes into: the last column's footnote reference
// area, else the area itself.
Area* noteTarget(Area* notes);

// The footnote reference area that holds the columns whose area is given
// (a column's footnote reference area); the area itself otherwise.
Area* outerNotesOf(Area* notes);

// The note areas (separator first) of the area, in order, through its
// columns where it has them.
std::vector<Area*> notesOf(const Area* notes);

// Puts the note before the given one (a note of the same footnote
// reference area), or after every note when there is none.
void insertNote(Area* notes, Area* note, Area* before);

// A continuation made for the notes of a columned area gets empty columns
// of its own.
void copyColumns(const Area* from, Area* to);

// A new continuation of the footnote reference area, linked after it,
// with empty columns where it has columns, headed by the separator when
// one is given (a copy of it, or the separator itself taken over); the
// caller places it.
KwPtr<Area> makeContinuation(Area* notes, Area* separator = nullptr, bool copySeparator = true);

// Puts the separator at the head of the notes area: a copy of it, or the
// separator itself taken from the piece it stood in.
void leadWithSeparator(Area* notes, Area* separator, bool copy);

// The first note with a citation (the separator aside), through the
// columns; null when there is none.
Area* firstCitedNote(const Area* notes);

// The last note (the separator aside) of the area, through its columns;
// null when it has none.
Area* lastNoteOf(const Area* notes);

// Joins again the notes cut between the area's columns and stands every
// note in the first column, in order, stacked as one; answers the notes
// (empty for an area without columns). balance shares them out again.
std::vector<Area*> gather(Area& notes);

// Shares the notes out over the columns in order, the tallest column as
// short as can be (a note runs on into the next column where it can be
// cut), and sizes the columns, the multi-column area and its viewport to
// it.
void balance(Area& notes);

} // namespace FootnoteColumns
} // namespace RynEngine
