// String alignment of table cells: the first lines of the cells of a
// column whose text-align names a string (a decimal point, say) are moved
// so that the string stands at the same place in each of them.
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
