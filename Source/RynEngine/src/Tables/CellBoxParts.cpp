// The border and padding widths of a table cell: those layout resolved
// from the table's border model, not the cell's traits.
#include <RynEngine/Tables/TableAreas.h>

namespace RynEngine {

bool TableCellArea::getResolvedBoxPartWidth(RySide relative, bool border, KwLength& width) const
{
    width = border ? getCellBorderWidth(relative) : getCellPadding(relative);
    return true;
}

} // namespace RynEngine
