// The box of a kwr:footnote-region around the notes of its region: the
// region's footnote reference area stands inside its margins, border and
// padding, and draws the border and background behind the notes. The box
// shows only while the area holds a note; an area left with nothing (or
// with the separator alone) takes no room and draws nothing.
#pragma once

#include <KwCommon/KwLength.h>

namespace RynEngine {

class Area;
class FObject;

namespace FootnoteRegionBox {

using KwCommonNS::KwLength;

// The kwr:footnote-region that frames the notes area: the child of the
// region of a footnote reference area standing directly in a region
// reference area; null for the areas of columns and of other regions.
const FObject* frameOf(const Area* notes);

// Sets the area inside the box: its border, padding and background as
// its own traits (kept on every page it goes on to), its start, end and
// after positions and its inline dimension from the holder's. The border,
// padding and background are shown only when the area holds a note.
// The background image too, with its repeat and position; true when the
// area now names an image it has not loaded (the area loads it). Called
// when the area is made and whenever its notes change.
bool apply(Area& notes);

// The inline dimension the notes area gets in the area it stands in: that
// area's, less the box's margins, borders and paddings at start and end.
KwLength innerWidth(const Area* notes);

// What the box adds in block progression to the notes' own extent:
// margins, borders and paddings before and after; zero for an area
// without a frame or without a note.
KwLength blockOutset(const Area* notes);

// The part of that before the notes (margin, border and padding before).
KwLength beforeOutset(const Area* notes);

// The extent the notes area takes from the text: its own and the box's.
KwLength outerExtent(const Area* notes);

} // namespace FootnoteRegionBox
} // namespace RynEngine
