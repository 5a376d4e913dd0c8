/*
 * Finds areas by element name, walking up the parents, along the siblings or down through the
 * children. The searches share one name test that dereferences its argument, so each of them rules
 * out null before using it.
 */
#include "MifAreaQueries.h"

#include <RynEngine/AreaTree/Area.h>

#include <vector>

namespace RynMifOut {

using RynEngine::Area;
using namespace KwCommonNS;

namespace {

bool is(const Area* area, KwNameEnum name) { return area->getLocalName() == name; }

} // namespace

const Area* findAncestorArea(const Area* area, KwNameEnum name)
{
    for (; area; area = area->getParentArea())
        if (is(area, name))
            return area;
    return nullptr;
}

const Area* findSiblingArea(const Area* area, KwNameEnum name)
{
    for (; area; area = area->getNextSiblingArea())
        if (is(area, name))
            return area;
    return nullptr;
}

// Walks iteratively: a page's sibling chains can be long.
const Area* findDescendantArea(const Area* area, KwNameEnum name)
{
    if (!area)
        return nullptr;
    // Marks where the climb must stop; without it the walk would run on into the siblings of the
    // start area.
    const Area* top = area;
    for (const Area* a = area; a;) {
        if (is(a, name))
            return a;
        if (const Area* child = a->getFirstChildArea()) {
            a = child;
            continue;
        }
        // Climbs past finished subtrees to the nearest area with a following sibling. Arriving at
        // the start area means that everything below it has been seen.
        while (a != top && !a->getNextSiblingArea())
            a = a->getParentArea();
        a = a == top ? nullptr : a->getNextSiblingArea();
    }
    return nullptr;
}

const Area* findAreaInOrder(const Area* area, KwNameEnum name)
{
    // The areas whose following siblings are still to be searched, nearest
    // last; the start area's own siblings are searched too.
    std::vector<const Area*> pending;
    // A null area means a chain has ended, and the search resumes behind the last pending area.
    // With A holding B and followed by C, A and B are pushed, B yields no sibling, then A yields
    // C.
    for (const Area* a = area; a || !pending.empty();) {
        if (!a) {
            a = pending.back()->getNextSiblingArea();
            pending.pop_back();
            continue;
        }
        if (is(a, name))
            return a;
        // Tested after the name, so a search for text areas still finds them.
        if (is(a, KN_TextArea)) {
            a = a->getNextSiblingArea();
            continue;
        }
        pending.push_back(a);
        a = a->getFirstChildArea();
    }
    return nullptr;
}

// Follows first children only: a table that is the second child of a block does not count.
bool startsWithTable(const Area* area)
{
    for (; area; area = area->getFirstChildArea()) {
        if (is(area, KN_TableAndCaptionArea) || is(area, KN_TableArea) || is(area, KN_TableViewportArea))
            return true;
        if (!is(area, KN_BlockArea))
            return false;
    }
    return false;
}

bool containsGraphic(const Area* area)
{
    if (!area)
        return false;
    if (is(area, KN_GraphicArea) || is(area, KN_GraphicViewportArea))
        return true;
    // Applies to the start area as well, so a list passed in directly gives false even with a
    // graphic inside.
    if (is(area, KN_ListBlockArea) || is(area, KN_TableAndCaptionArea) || is(area, KN_TableArea)
        || is(area, KN_TextArea))
        return false;
    for (const Area* child = area->getFirstChildArea(); child; child = child->getNextSiblingArea())
        if (containsGraphic(child))
            return true;
    return false;
}

} // namespace RynMifOut
