#pragma once

#include <KwCommon/KwLength.h>

namespace RynEngine {

class Area;
class FootnoteArea;

namespace InlineStacking {

// Run when a footnote area opens in its footnote reference area: a note
// with inline stacking runs on in the last line of the visible note before
// it (when that line is not justified, centred or set at its end): it
// climbs by that line's height and its first line starts where that line's
// content ends. Any other note starts a line of its own.
void setUp(FootnoteArea& note);

// Where a line that opens an inline-stacked note starts; auto for every
// other line.
KwCommonNS::KwLength firstLineStart(const Area& line);

// Whether the notes of a footnote reference area must be laid out again
// because its first note still runs on in a line of a note no longer
// before it (the note moved to another page).
bool firstNoteContinuesElsewhere(const Area& notes);

} // namespace InlineStacking
} // namespace RynEngine
