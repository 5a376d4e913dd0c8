/*
 * Copies the position and spacing fields of normal areas, answers a block area's intrusion
 * adjustment for a side and gives the area root no page number prefix.
 */
#include <RynEngine/AreaTree/AreaClasses.h>

#include <RynEngine/FOTree/FObject.h>

#include "AreaTree/AreaClassSupport.h"

#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwEmptyString.h>

namespace RynEngine {

UnicodeString AreaRoot::getPageNumberPrefix() const
{
    // A bogus string, unlike an empty one, can be told apart as no prefix.
    UnicodeString bogus;
    bogus.setToBogus();
    return bogus;
}

void NormalArea::copyFieldsTo(Area* copy) const
{
    Area::copyFieldsTo(copy);
    if (NormalArea* c = copyAs<NormalArea>(copy)) {
        c->position_ = position_;
        c->spaceBefore_ = spaceBefore_;
        c->spaceAfter_ = spaceAfter_;
    }
}

KwLength BlockArea::getIntrusionAdjustment(RySide side) const
{
    return intrusionOf(intrusion_, side);
}

} // namespace RynEngine
