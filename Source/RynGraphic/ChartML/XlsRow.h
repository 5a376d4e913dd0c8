#pragma once

#include "XlsCell.h"

#include <cstdint>
#include <map>
#include <memory>

namespace RynGraphicChartML {

// One row of a sheet (a ROW record) and the cells stored in it, by column in
// ascending order. The row owns its cells; it cannot be copied, because a copy
// would have to share them.
class XlsRow {
public:
    using XlsCellMap = std::map<int, std::unique_ptr<XlsCell>>;
    using XlsCellMapIterator = XlsCellMap::const_iterator;

    XlsRow() = default;
    XlsRow(const XlsRow&) = delete;
    XlsRow& operator=(const XlsRow&) = delete;
    XlsRow(XlsRow&&) = default;
    XlsRow& operator=(XlsRow&&) = default;
    ~XlsRow();

    int row = -1;
    uint32_t firstColumn = 0xFFFFFFFFu; // first column holding a cell
    uint32_t endColumn = 0xFFFFFFFFu;   // one past the last column holding a cell
    int16_t height = 0;                 // height word as stored (twips)
    int collapsed = 0;
    int hidden = 0;                     // 1 when the row has zero height
    int hasFormat = 0;                  // 1 when ixfe is the row's own
    int16_t ixfe = 15;
    XlsCellMap cells;
};

} // namespace RynGraphicChartML
