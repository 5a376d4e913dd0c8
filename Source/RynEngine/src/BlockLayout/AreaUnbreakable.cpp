// Whether a keep-together on the area or one around it forbids a break
// inside it.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

bool Area::isUnbreakable() const
{
    if (getFlag(AreaFlag::KEEP_TOGETHER))
        return true;
    if (isInline()) {
        for (const Area* p = getParentArea(); p; p = p->getParentArea()) {
            if (p->getFlag(AreaFlag::KEEP_TOGETHER))
                return true;
            if (p->isLineArea())
                return false;
        }
    } else if (isLineArea()) {
        return false;
    }
    const KwNameEnum stop = isCSS() ? KN_PageRegionReferenceArea : KN_NormalFlowReferenceArea;
    if (getAreaLocalName() == stop)
        return false;
    const Area* a = this;
    for (const Area* p = getParentArea(); p; a = p, p = p->getParentArea()) {
        if (p->getFlag(AreaFlag::KEEP_TOGETHER)) {
            // A keep on a row does not bind a cell that spans rows below it.
            const bool spansPast = kw_cast<TableRowArea>(p) && kw_cast<TableCellArea>(a)
                                   && a->getTableRowNumber() - 1 + a->getRowspan()
                                          > p->getTableRowNumber();
            if (!spansPast)
                return true;
        }
        if (p->getAreaLocalName() == stop)
            return false;
        if (kw_cast<MultiColumnReferenceArea>(p))
            return false;
    }
    return true;
}

} // namespace RynEngine
