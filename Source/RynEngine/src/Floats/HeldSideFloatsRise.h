#pragma once

// Side floats held above their anchor's line keep the place they were given
// while the flow is stacked again. Where the flow's content rises into room
// that before floats gave up, the lines laid out beside such a float rise
// with it, and the float has to rise with them; where before floats push the
// content down again, it goes down with them.

namespace RynEngine {

class Area;

namespace Floats::HeldSideFloatsRise {

// Raises by `rise` every side float of `flow` held above its anchor's line
// whose anchor stands in `flow` and which stands below the room given up.
void raiseWithContent(Area& flow, float rise);

// The flow's leading content was pushed down from `from` to `to` below its
// before floats: every side float of `flow` held above its anchor's line
// that stood in that stretch, inside the before floats' room, goes down
// with it by as much.
void lowerWithContent(Area& flow, float from, float to);

} // namespace Floats::HeldSideFloatsRise
} // namespace RynEngine
