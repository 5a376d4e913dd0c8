#include <RynEngine/AreaTree/AreaClasses.h>

#include <RynEngine/Columns/ColumnReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>

#include "AreaTree/AreaClassSupport.h"

#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwEmptyString.h>

namespace RynEngine {

UnicodeString AreaRoot::getPageNumberPrefix() const
{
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

KwLength LineArea::getAllocContentOffset(RySide side) const
{
    if (side.getIndex() == RY_SIDE_BEFORE || side.getIndex() == RY_SIDE_AFTER)
        return KwLength(0);
    return BlockArea::getAllocContentOffset(side);
}

void BidiOverrideArea::copyFieldsTo(Area* copy) const
{
    InlineArea::copyFieldsTo(copy);
    if (BidiOverrideArea* c = copyAs<BidiOverrideArea>(copy)) {
        c->bidi_ = bidi_;
        c->word_ = word_;
    }
}

// --- Reference areas -------------------------------------------------------------

bool FlowReferenceArea::isColumnFlowReferenceArea() const
{
    const Area* parent = getParentArea();
    return parent && parent->isA(ColumnReferenceArea::getStaticTypeID());
}

void FootnoteArea::copyFieldsTo(Area* copy) const
{
    BlockArea::copyFieldsTo(copy);
    if (FootnoteArea* c = copyAs<FootnoteArea>(copy)) {
        c->link_ = link_;
        c->length_ = length_;
        c->citation_ = citation_;
    }
}

void SideNoteArea::copyFieldsTo(Area* copy) const
{
    FootnoteArea::copyFieldsTo(copy);
    if (SideNoteArea* c = copyAs<SideNoteArea>(copy)) {
        c->names_[0] = names_[0];
        c->names_[1] = names_[1];
    }
}

} // namespace RynEngine
