// The floats that stay with the first part when an area is cut in two.
#include "Floats/FloatReferenceAreas.h"

namespace RynEngine {

void Area::moveChildrenOfKind(Area* from, Area* to, bool relative)
{
    for (Area* c = from->getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (relative ? kw_cast<RelativeFloatArea>(c) != nullptr
                     : kw_cast<AbsoluteFloatArea>(c) != nullptr) {
            KwPtr<KwNode> hold(c);
            from->removeChild(c);
            to->appendChild(c);
        }
        c = next;
    }
}

} // namespace RynEngine
