#pragma once

// What the entry and exit steps of fo:float share between before/after
// floats and side floats.

#include <RynEngine/AreaTree/Area.h>

#include <KwCommon/KwLength.h>

namespace RynEngine {

class FContext;
class FObject;

namespace Floats::Steps {

// A zero-sized anchor made at the current place of the loop: inline in an
// open line, else a block in the current area.
Area* makeAnchor(FObject& fo, FContext& ctx);

// The float area of fo among the children of ref, or null.
Area* floatAreaOf(const FObject& fo, const Area& ref, bool relative);

// The inline extent a float of fo leaves for its content in a room of the
// given width: the room less the float's spaces, borders and padding on the
// start and end sides.
KwLength contentRoom(const FObject& fo, const Area& floatArea, KwLength room);

// The specified inline-progression-dimension of the float (auto when not
// given or not absolute).
KwLength specifiedInlineDimension(const FObject& fo, const Area* ref);

// Ends every area opened inside the float area, then the float area itself;
// false when the current area does not lie inside floatArea.
bool closeUpTo(FContext& ctx, Area& floatArea);

// The float area made for fo that the current area lies in (or is), or null.
Area* openFloatArea(const FObject& fo, const FContext& ctx);

// While its content is laid out, a float area of no given height is as
// tall as its reference area, so that its content does not break.
void openBlockExtent(Area& floatArea, const Area& ref);

// A float is placed whole: neither it nor the blocks in it break across
// pages.
void keepWhole(Area& floatArea);

// The block extent of the content stacked in a flow area.
KwLength contentExtent(const Area& flow);

} // namespace Floats::Steps

} // namespace RynEngine
