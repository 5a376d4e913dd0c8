#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace RynGraphicChartML {

// A formatting run of a shared string: from this character on, this font.
struct STRUN {
    uint32_t charIndex = 0;
    uint16_t fontIndex = 0;
};

// One entry of the workbook's shared-string list.
struct SST {
    icu::UnicodeString text;
    std::vector<STRUN> runs;
};

} // namespace RynGraphicChartML
