#pragma once

#include <cstdint>

namespace RynSvgOutNS {

// How a shape is painted: a bit set, 1 fill, 2 stroke.
using PAINTMODE = int32_t;
// The coordinates of a definition: 0 the user space where it is used,
// 1 the bounding box of the object.
using UNITSTYPE = int32_t;
// How a gradient goes on beyond its ends.
using GRADSPERADMOD = int32_t;

// The kinds of pushed states; the graphic context keeps the innermost open
// one as its mode.
enum SVGStateKind : int32_t {
    SVG_STATE_NONE = -2, // the mode while no definition is open
    SVG_STATE_PLAIN = -1,
    SVG_STATE_PATTERN = 0,
    SVG_STATE_GRADIENT = 1,
    SVG_STATE_MASK = 2,
    SVG_STATE_CLIP = 3,
    SVG_STATE_LINK = 5,
};

// Whether the mode is that of an open definition (pattern, gradient, mask
// or clip path).
constexpr bool isDefinitionMode(int32_t mode)
{
    return mode >= SVG_STATE_PATTERN && mode <= SVG_STATE_CLIP;
}

// The kinds of groups: consecutive elements of one kind share a group.
enum SVGGroupKind : int32_t { SVG_GROUP_SHAPE = 0, SVG_GROUP_IMAGE = 1, SVG_GROUP_TEXT = 2 };

} // namespace RynSvgOutNS
