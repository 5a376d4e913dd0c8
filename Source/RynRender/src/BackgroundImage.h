#pragma once

#include <RynRender/RenderDevice.h>

#include <KwCommon/KwName.h>

#include <cstdint>

namespace RynEngine {
class RyBackground;
} // namespace RynEngine

namespace RynRender {

// A background repeated across its clip box is placed tile by tile; past
// this many tiles of one background the rest of the box stays bare, with a
// message (a one-pixel image repeated over a large box would otherwise
// fill the page with placements).
inline constexpr int64_t kMaxBackgroundTiles = 100000;

// Where the copies of a background image go: the first at (left, top),
// then columns by columns times the tile width and rows likewise.
struct BackgroundTiles {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    int64_t columns = 0;
    int64_t rows = 0;
};

// The tiles of an image of the size (points) whose first copy stands at
// the position inside the clip rectangle (all in points, page
// coordinates): repeat, repeat-x, repeat-y or no-repeat (any other keyword
// repeats both ways). A copy entirely outside the clip rectangle is left
// out; no tiles for an empty image or clip, or for values that are not
// finite.
BackgroundTiles backgroundTiles(const float clip[4], float x, float y, float width, float height,
    KwCommonNS::KwName repeat);

// Draws the background image of the area, clipped to its clip box, at
// its position and repeat. clip and origin are page rectangles of the
// clip and origin boxes.
void drawBackgroundImage(RenderDevice* device, const RynEngine::RyBackground* background,
    const LengthRect& clip, const LengthRect& origin, const Area* area);

} // namespace RynRender
