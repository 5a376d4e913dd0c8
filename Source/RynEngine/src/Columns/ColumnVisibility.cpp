// Whether a column stands on a later page than the area holding it: such a
// column is hidden.
#include "Columns/ColumnReferenceAreas.h"

namespace RynEngine {

bool Area::isOnLaterPageThanParent() const
{
    const Area* parent = getParentArea();
    const auto* column = kw_cast<ColumnReferenceArea>(const_cast<Area*>(this));
    return parent
        && (column ? column->isOnLaterPageThan(parent->getPageNumber())
                   : getPageNumber() > parent->getPageNumber());
}

} // namespace RynEngine
