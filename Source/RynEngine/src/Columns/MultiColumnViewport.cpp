// Whether a viewport holds a multi-column reference area.
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

bool Area::isMultiColumnViewportArea() const
{
    if (!isViewportArea())
        return false;
    // Existing children alone decide: with none of them a multi-column area, the answer is false
    // whatever the generating object says.
    if (const Area* c = getFirstChildArea()) {
        for (; c; c = c->getNextSiblingArea()) {
            if (kw_cast<MultiColumnReferenceArea>(c))
                return true;
        }
        return false;
    }
    // Still childless, the viewport goes by its generating object; without one, false.
    return getGeneratedBy() && getGeneratedBy()->isMultiColumn();
}

} // namespace RynEngine
