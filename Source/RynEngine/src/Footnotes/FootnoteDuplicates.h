// Footnotes whose citation text repeats that of an earlier footnote on the
// same page are shown once when the footnote asks for it
// (kwr:suppress-duplicate-citation): the repeats are hidden, take no room
// and their citations take no new number. Carrying footnotes to another
// page shows a hidden one again where its first occurrence did not follow.
#pragma once

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine::FootnoteDuplicates {

// The mark of a hidden repeat, in the area's second flag word.
constexpr uint32_t HIDDEN_DUPLICATE = 0x800000;

bool isHiddenDuplicate(const Area* note);
// Whether the footnote asks for repeats to be shown once.
bool suppressionAsked(const Area* note);
// The text of the footnote's citation (empty for the separator).
UnicodeString citationText(const Area* note);

// Hides the footnote (no extent, its citation's number marked as given);
// showAgain undoes it. Both do nothing when the footnote already is so.
void hide(Area* note);
void showAgain(Area* note);
// Hides a repeat of the shown note: where both citations are numbered, the
// repeat shows the shown note's number and gives its own back.
void hideRepeatOf(Area* note, const Area* shown);

// Walks the footnotes of a piece of a footnote reference area in order:
// the first footnote of each citation text shows, every later one with the
// same text is hidden. Answers whether anything changed.
bool settle(Area* piece);

} // namespace RynEngine::FootnoteDuplicates
