// Whether an area opens (closes) the normal content of an ancestor: nothing
// normal before (after) it on the way up.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "Lists/ListAreas.h"

namespace RynEngine {

namespace {

// Zero extent: within one thousandth of a millimetre.
bool hasZeroExtent(const Area* area)
{
    KwLength extent = area->isInline() ? area->getIPDim() : area->getBPDim();
    return extent.isAuto() || extent.isAlmostZero(RyLengthRange::ALMOST_ZERO);
}

// The walk of isLeadingIn (forward false) and isTrailingIn (forward true):
// every area from this one up to the ancestor must be the first (last)
// normal content of its parent. Preceding (following) areas that are not
// normal areas, such as anchors, do not count; a list-item body counts as
// leading after its label and a label as trailing before its body.
bool isEdgeIn(const Area* self, const Area* ancestor, bool trailing, bool listItem)
{
    const Area* a = self;
    while (Area* p = a->getParentArea()) {
        Area* f = trailing ? p->getLastChildArea() : p->getFirstChildArea();
        if (f != a) {
            const bool pairs
                = trailing ? (kw_cast<ListItemLabelArea>(a) && kw_cast<ListItemBodyArea>(f))
                           : (kw_cast<ListItemBodyArea>(a) && kw_cast<ListItemLabelArea>(f));
            if (pairs)
                f = trailing ? f->getPreviousSiblingArea() : f->getNextSiblingArea();
        }
        if (f != a) {
            // CSS list items: empty normal boxes before the content do not
            // end the walk.
            const bool skipEmpty = listItem && a->isCSS();
            KwNode* n = f;
            while (n != a) {
                if (!n || !n->isArea())
                    return false;
                const Area* s = static_cast<Area*>(n);
                if (s->isNormalArea() && !(skipEmpty && hasZeroExtent(s)))
                    return false;
                n = trailing ? n->getPreviousSibling() : n->getNextSibling();
            }
        }
        if (p == ancestor)
            return true;
        a = p;
    }
    return false;
}

} // namespace

// --- Leading and trailing ----------------------------------------------------

bool Area::isLeadingIn(const Area* ancestor) const
{
    return isEdgeIn(this, ancestor, false, false);
}

bool Area::isTrailingIn(const Area* ancestor) const
{
    return isEdgeIn(this, ancestor, true, false);
}

bool Area::isLeadingInListItem(const Area* ancestor) const
{
    return isEdgeIn(this, ancestor, false, true);
}

} // namespace RynEngine
