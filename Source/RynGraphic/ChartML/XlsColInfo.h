#pragma once

#include <cstdint>

namespace RynGraphicChartML {

// Width and format of a range of columns (a COLINFO record). The two plain
// words are kept as read; nothing gives them a meaning.
struct XlsColInfo {
    int firstColumn = 0;
    int lastColumn = 0;
    uint16_t word = 0;
    uint16_t ixfe = 0;
    uint32_t dword = 0;
    float width = 0.0f; // points
};

} // namespace RynGraphicChartML
