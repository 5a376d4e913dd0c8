#pragma once

#include <cstdint>

namespace RynGraphicChartML {

// One entry of the EXTERNSHEET record: the SUPBOOK it refers to and the
// range of sheets in it.
struct XlsXTI {
    uint16_t supbook = 0;
    uint16_t firstSheet = 0;
    uint16_t lastSheet = 0;
};

} // namespace RynGraphicChartML
