#pragma once

#include <RynEngine/Properties/RyBorderInfo.h>

#include <cstdint>

namespace RynEngine {

class Area;

// Which border an entry of RyBorderInfoAdjacent holds, by absolute side of
// the cell: the cell's own four sides at each of their ends, then the
// borders that continue beyond each corner.
enum BICELLADJACENT : int32_t {
    BI_TOP_AT_LEFT = 0,
    BI_TOP_AT_RIGHT = 1,
    BI_RIGHT_AT_TOP = 2,
    BI_RIGHT_AT_BOTTOM = 3,
    BI_BOTTOM_AT_LEFT = 4,
    BI_BOTTOM_AT_RIGHT = 5,
    BI_LEFT_AT_TOP = 6,
    BI_LEFT_AT_BOTTOM = 7,
    BI_TOP_LEFT_OUTER_HORIZONTAL = 8,
    BI_TOP_LEFT_OUTER_VERTICAL = 9,
    BI_TOP_RIGHT_OUTER_VERTICAL = 10,
    BI_TOP_RIGHT_OUTER_HORIZONTAL = 11,
    BI_BOTTOM_RIGHT_OUTER_HORIZONTAL = 12,
    BI_BOTTOM_RIGHT_OUTER_VERTICAL = 13,
    BI_BOTTOM_LEFT_OUTER_VERTICAL = 14,
    BI_BOTTOM_LEFT_OUTER_HORIZONTAL = 15,
};

// The borders that meet at the corners of a table cell, for drawing the
// collapsed borders of a table as continuous lines: the cell's own sides
// (where one is invisible, the neighbour's border on that side), and, in a
// collapsing table, the borders of the neighbouring cells that continue
// beyond each corner. Any other area gets its own four sides only.
class RYNENGINE_API RyBorderInfoAdjacent {
public:
    explicit RyBorderInfoAdjacent(const Area* area);

    const RyBorderInfo& operator[](BICELLADJACENT i) const { return entries_[i]; }
    KwLength getWidth(BICELLADJACENT i) const { return entries_[i].getWidth(); }
    KwName getStyle(BICELLADJACENT i) const { return entries_[i].getStyle(); }
    KwColor getColor(BICELLADJACENT i) const { return entries_[i].getColor(); }
    bool isVisible(BICELLADJACENT i) const { return (visibleBits_ >> i) & 1; }
    int32_t getVisibleBit() const { return visibleBits_; }
    // 1 when entry a is wider than entry b, -1 when narrower, 0 when equal.
    int cmpWidth(BICELLADJACENT a, BICELLADJACENT b) const;
    // The sum of the bits 1, 2 and 4 of the visible entries among a, b and
    // c that have the style and colour of info; 0 as soon as a visible one
    // differs.
    int isSameStyleColor(const RyBorderInfo& info, BICELLADJACENT a, BICELLADJACENT b,
                         BICELLADJACENT c) const;

private:
    RyBorderInfo entries_[16];
    int32_t visibleBits_ = 0;
};

} // namespace RynEngine
