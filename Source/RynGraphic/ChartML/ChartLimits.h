#pragma once

// Bounds that keep the handling of workbooks finite in time and memory.
namespace RynGraphicChartML::ChartLimits {

// The room in digit widths handed to the number formatter: a cell's box
// width times 40 over its font height. A FONT record of height 0 or near it
// would make it infinite or enormous; beyond this no cell is that wide.
inline constexpr double MAX_WIDTH_IN_DIGITS = 4096.0;

} // namespace RynGraphicChartML::ChartLimits
