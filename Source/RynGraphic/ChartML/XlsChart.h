#pragma once

#include <cstdint>
#include <vector>

namespace RynGraphicChartML {

// One chart of a sheet: its records from BOF to EOF inclusive, each with its
// 4-byte header, as the reader copied them.
struct XlsChart {
    uint32_t spId = 0; // shape identifier
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    std::vector<uint8_t> bytes;

    void setSpID(uint32_t id) { spId = id; }
};

} // namespace RynGraphicChartML
