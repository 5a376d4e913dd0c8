// Whether content opens a flow once the anchors of its blocks' floats are
// left aside.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>

#include "Floats/AnchorAreas.h"

namespace RynEngine::Floats {

// Climbs from `area` towards `flow` and fails at a level where a normal area other than a block
// anchor stands before the branch climbed. An `area` outside `flow` gives false, as the climb ends
// without meeting it.
bool leadsPastBlockAnchors(const Area& area, const Area& flow)
{
    const Area* a = &area;
    while (const Area* parent = a->getParentArea()) {
        for (const Area* s = a->getPreviousSiblingArea(); s; s = s->getPreviousSiblingArea())
            if (s->isNormalArea() && !kw_cast<const BlockAnchorArea>(s))
                return false;
        if (parent == &flow)
            return true;
        a = parent;
    }
    return false;
}

// The first normal area after the anchor decides: if no line is found down its first children the
// result is null, and later siblings are not tried.
const Area* firstLineBelowBlockAnchor(const Area& anchor)
{
    for (const Area* s = anchor.getNextSiblingArea(); s; s = s->getNextSiblingArea()) {
        if (kw_cast<const BlockAnchorArea>(s) || !s->isNormalArea())
            continue;
        const Area* a = s;
        while (a && !a->isLineArea())
            a = a->getFirstChildArea();
        return a;
    }
    return nullptr;
}

} // namespace RynEngine::Floats
