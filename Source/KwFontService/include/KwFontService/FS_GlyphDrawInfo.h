#pragma once

#include <cstdint>
#include <vector>

namespace KwFontService_NS {

// A point of a glyph outline in font units, y growing upwards.
struct FS_GlyphPoint {
    float x = 0;
    float y = 0;
};

// One closed contour: the start point, then per segment its end point
// after its control points (none for a line, one for a quadratic, two for
// a cubic segment).
struct FS_GlyphContour {
    enum SegmentType : int { LINE = 0, QUADRATIC = 1, CUBIC = 2 };
    std::vector<int> segmentTypes;
    std::vector<FS_GlyphPoint> points;
};

// The outline of a glyph for drawing it as a path, with the face's bounding
// box and the glyph's metrics, all in font units. Owned and reused by the
// caller: filling it replaces the contours.
struct FS_GlyphDrawInfo {
    // xMin, yMin, xMax, yMax of the face.
    int32_t bbox[4] = {};
    // width, height, horiBearingX, horiBearingY, horiAdvance, vertBearingX,
    // vertBearingY, vertAdvance of the glyph.
    int32_t metrics[8] = {};
    std::vector<FS_GlyphContour> contours;
};

} // namespace KwFontService_NS
