#pragma once

// Searches the converters share over the engine's area tree. They compare
// an area's element name (Area::getLocalName) with a name id and never look
// at traits. Every function accepts a null area and then finds nothing.

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {
class Area;
}

namespace RynMifOut {

using KwCommonNS::KwNameEnum;

// The area itself when its name matches, else its nearest ancestor of that
// name.
const RynEngine::Area* findAncestorArea(const RynEngine::Area* area, KwNameEnum name);
// The area itself or the first of its following siblings of that name.
const RynEngine::Area* findSiblingArea(const RynEngine::Area* area, KwNameEnum name);
// The area itself or its first descendant of that name in document order.
const RynEngine::Area* findDescendantArea(const RynEngine::Area* area, KwNameEnum name);
// The first area of that name in document order from the area on: the
// area, its subtree, then its following siblings with theirs. The subtree
// of a text area is never entered.
const RynEngine::Area* findAreaInOrder(const RynEngine::Area* area, KwNameEnum name);
// A table (with or without caption, or its viewport), or a block whose
// first child starts with one.
bool startsWithTable(const RynEngine::Area* area);
// A graphic (or its viewport) at the area or below it, lists, tables and
// texts not searched.
bool containsGraphic(const RynEngine::Area* area);

} // namespace RynMifOut
