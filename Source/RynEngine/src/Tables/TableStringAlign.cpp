// String alignment of table cells (text-align naming a string, such as a
// decimal point, that the first lines of a column's cells line up on) is
// not built yet: the line stays as the block layout set it.
#include "TableGridSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Tables/TableLayout.h>

namespace RynEngine::TableLayout {

void applyStringAlignment(TableCellImpl& record, FObject* cell, Area* cellArea)
{
    (void)record;
    (void)cell;
    (void)cellArea;
}

} // namespace RynEngine::TableLayout
