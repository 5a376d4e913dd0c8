#pragma once

namespace RynEngine {

class Area;

namespace FootnoteAlignment {

// On a completed page: where the first note of a footnote reference area
// asks for its notes at the before side (footnote-side before), the notes
// move up to stand directly under the text of the region, and of each
// column for notes set per column, instead of at the region's foot. Notes
// taller than the room the text leaves them stand from the top of that
// room and run past the foot.
void alignToContent(Area* regionReference);

} // namespace FootnoteAlignment
} // namespace RynEngine
