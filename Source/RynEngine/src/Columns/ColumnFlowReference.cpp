// Whether a flow reference area is the flow of a column.
#include "Columns/ColumnReferenceAreas.h"

namespace RynEngine {

bool FlowReferenceArea::isColumnFlowReferenceArea() const
{
    const Area* parent = getParentArea();
    return parent && parent->isA(ColumnReferenceArea::getStaticTypeID());
}

} // namespace RynEngine
