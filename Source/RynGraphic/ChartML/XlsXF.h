#pragma once

#include <cstdint>

namespace RynGraphicChartML {

// One extended format of the workbook (an XF record).
//
// Horizontal alignment codes: general 0x80, left 0x10, centre 0x20, right
// 0x40, fill 0x110, justify 0x210, centre across selection 0x420, distributed
// 0x220, with 0x200 added when the text wraps. Vertical alignment codes: top
// 1, centre 2, bottom 4, justify and distributed 0x202, anything else 0.
struct XlsXF {
    uint16_t fontIndex = 0;
    uint16_t formatIndex = 0;
    int hidden = 1;
    uint16_t horizontalAlignment = 0;
    int wrap = 0;
    uint16_t verticalAlignment = 0;
    int justifyLastLine = 0;
    uint16_t rotation = 0;
    uint16_t indent = 0; // 0 to 15
    int shrinkToFit = 0;
    uint16_t leftStyle = 0; // border line styles 0 to 15, colours palette indexes
    uint16_t leftColor = 0;
    uint16_t rightStyle = 0;
    uint16_t rightColor = 0;
    uint16_t topStyle = 0;
    uint16_t topColor = 0;
    uint16_t bottomStyle = 0;
    uint16_t bottomColor = 0;
    uint16_t diagonalFlags = 0; // bit 0 diagonal down, bit 1 diagonal up
    uint16_t diagonalStyle = 0;
    uint16_t diagonalColor = 0;
    uint16_t fillPattern = 0; // 0 to 63
    uint16_t patternForeground = 0;
    uint16_t patternBackground = 0;
    // 1 when the format draws something: a border or diagonal line, a fill
    // pattern, or centring across the selection.
    uint8_t visible = 0;
};

// Two values of a border pair; nothing gives them a meaning.
struct XlsBorder {
    uint32_t first = 0;
    uint32_t second = 0;
};

} // namespace RynGraphicChartML
