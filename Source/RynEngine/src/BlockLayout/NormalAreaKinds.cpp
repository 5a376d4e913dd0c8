/*
 * Sorts normal areas into basic, special and simple by combining the area's own predicates, and
 * finds the nearest preceding normal sibling.
 */
#include <RynEngine/AreaTree/Area.h>

namespace RynEngine {

bool Area::isBasicNormalArea() const
{
    return isNormalArea() && !isReferenceArea() && !isSpecialNonReferenceNormalArea();
}

bool Area::isSpecialNormalArea() const
{
    return isNormalArea() && (isReferenceArea() || isSpecialNonReferenceNormalArea());
}

bool Area::isSimpleNormalArea() const
{
    // Narrower than basic: texts and lines drop out too.
    return isNormalArea() && !isText() && !isLineArea() && !isReferenceArea()
           && !isSpecialNonReferenceNormalArea();
}

Area* Area::getPreviousSiblingNormalArea() const
{
    for (Area* a = getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea()) {
        if (a->isNormalArea())
            return a;
    }
    return nullptr;
}

} // namespace RynEngine
