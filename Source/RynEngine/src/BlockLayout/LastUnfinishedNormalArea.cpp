// Where layout continues below an area: the normal area still open at its
// trailing edge.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/Tables/TableAreas.h>

namespace RynEngine {

Area* Area::getLastUnfinishedNormalArea() const
{
    // The start: below a normal area its last child; otherwise the last
    // normal child of the flow reference area reached through a chain of
    // open last children.
    Area* start = nullptr;
    if (isNormalArea()) {
        KwNode* last = getLastChild();
        if (!last || !last->isArea())
            return nullptr;
        start = static_cast<Area*>(last);
    } else {
        const Area* flow = this;
        while (!flow->isFlowReferenceArea()) {
            KwNode* last = flow->getLastChild();
            if (!last || !last->isArea() || static_cast<Area*>(last)->isFinished())
                return nullptr;
            flow = static_cast<Area*>(last);
        }
        for (KwNode* n = flow->getLastChild(); n; n = n->getPreviousSibling()) {
            if (!n->isArea())
                return nullptr;
            if (static_cast<Area*>(n)->isNormalArea()) {
                start = static_cast<Area*>(n);
                break;
            }
        }
        if (!start)
            return nullptr;
    }
    // Down the trailing edge while the areas there are still open.
    const bool inlineMode = start->isInline();
    NormalAreaWalker w(start, NormalAreaWalker::StopAfter, inlineMode);
    Area* open = nullptr;
    while (w.area && w.stop == NormalAreaWalker::StopAfter && !w.area->isFinished()) {
        open = w.area;
        if (inlineMode || !w.enterChild())
            w.previous();
    }
    Area* r = open ? open : start;
    if (!r->isFinished())
        return r;
    if (kw_cast<TableViewportArea>(r)) {
        // A finished table whose last row still has an open cell.
        Area* table = r->getFirstChildArea();
        Area* row = nullptr;
        for (Area* a = table ? table->getLastChildArea() : nullptr; a; a = a->getPreviousSiblingArea()) {
            if (a->getAreaLocalName() == KN_TableRowArea) {
                row = a;
                break;
            }
        }
        Area* cell = row ? row->getLastChildArea() : nullptr;
        if (cell && kw_cast<TableCellArea>(cell) && !cell->isFinished())
            return r;
    }
    return nullptr;
}

} // namespace RynEngine
