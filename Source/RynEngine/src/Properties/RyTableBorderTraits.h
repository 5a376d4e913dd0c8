#pragma once

// What the border and background traits ask about tables: the borders a
// table resolved for its cells, the corners of a collapsing table and the
// areas that place the backgrounds of rows, row groups and columns. The
// table wing answers (Tables/TableBorderTraits.cpp).

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine::TableBorderTraits {

// A table cell's border on a relative side, as the table resolved it;
// false, leaving the answer alone, when the area is not a table cell.
bool tableCellBorderStyle(const Area* area, RySide side, KwName& style);
bool tableCellBorderColor(const Area* area, RySide side, KwColor& color);

bool isTableCellOrRow(const Area* area);
bool isTableViewport(const Area* area);
const Area* enclosingTableArea(const Area* area);
bool atTableCorner(const Area* area, const Area* tableArea, RySide vertical, RySide horizontal);

void clampToCornerCell(const Area* viewport, int corner, KwSizeT<KwLength>& radius);

const Area* tableOriginArea(const Area* area, KwPointT<KwLength>& shift);

} // namespace RynEngine::TableBorderTraits
