#include <RynEngine/AreaTree/AreaClasses.h>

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

void RegionViewportArea::setFORegion(FObject* region)
{
    region_ = KwPtr<FObject>(region);
}

void RegionViewportArea::setFOFlow(FObject* flow)
{
    flow_ = KwPtr<FObject>(flow);
}

void RegionViewportArea::copyFieldsTo(Area* copy) const
{
    AbsoluteViewportArea::copyFieldsTo(copy);
    if (RegionViewportArea* c = copyAs<RegionViewportArea>(copy)) {
        c->region_ = region_;
        c->flow_ = flow_;
    }
}

int32_t PageViewportArea::getPageNumber() const
{
    if (pageNumber_ != 0)
        return pageNumber_;
    const Area* previous = getPreviousSiblingArea();
    return previous ? previous->getPageNumber() + 1 : 1;
}

int32_t PageViewportArea::getAbsPageNumber() const
{
    if (absPageNumber_ != 0)
        return absPageNumber_;
    const Area* previous = getPreviousSiblingArea();
    return previous ? previous->getAbsPageNumber() + 1 : 1;
}

UnicodeString PageViewportArea::getPageNumberPrefix() const
{
    KwValue v = getTrait(FPName(KN_kwr_page_label_prefix));
    if (v.isNull()) {
        UnicodeString bogus;
        bogus.setToBogus();
        return bogus;
    }
    return v.getStringValue();
}

UnicodeString PageViewportArea::getFormat() const
{
    return getTrait(FPName(KN_format)).getStringValue();
}

bool PageViewportArea::getOutputVolumeBreak() const
{
    return getTrait(FPName(KN_kwr_output_volume_break)).isTrue();
}

UnicodeString PageViewportArea::getOutputVolumeFilename() const
{
    // The property table has no row for the file name yet: the trait is
    // read as an attribute of that name.
    static const KwName name(u"output-volume-filename");
    return getAttribute(name).getStringValue();
}

bool PageViewportArea::isFinished() const
{
    return !getFlag(AreaFlag::UNFINISHED) && !hasUnfinishedAreas();
}

void PageViewportArea::setFOPageMaster(FObject* master)
{
    pageMaster_ = KwPtr<FObject>(master);
}

void PageViewportArea::copyFieldsTo(Area* copy) const
{
    AbsoluteViewportArea::copyFieldsTo(copy);
    if (PageViewportArea* c = copyAs<PageViewportArea>(copy)) {
        c->pageNumber_ = pageNumber_;
        c->absPageNumber_ = absPageNumber_;
        c->pageMaster_ = pageMaster_;
        c->flags_[0] = flags_[0];
        c->flags_[1] = flags_[1];
        c->flags_[2] = flags_[2];
    }
}

bool FlowReferenceArea::isColumnFlowReferenceArea() const
{
    const Area* parent = getParentArea();
    return parent && parent->isA(ColumnReferenceArea::getStaticTypeID());
}

void FloatReferenceArea::copyFieldsTo(Area* copy) const
{
    FlowReferenceArea::copyFieldsTo(copy);
    if (FloatReferenceArea* c = copyAs<FloatReferenceArea>(copy)) {
        c->link_ = link_;
        c->length_ = length_;
        c->word_ = word_;
    }
}

KwLength RelativeFloatArea::getIntrusionAdjustment(RySide side) const
{
    return intrusionOf(intrusion_, side);
}

void RelativeFloatArea::copyFieldsTo(Area* copy) const
{
    FloatReferenceArea::copyFieldsTo(copy);
    if (RelativeFloatArea* c = copyAs<RelativeFloatArea>(copy)) {
        c->intrusion_[0] = intrusion_[0];
        c->intrusion_[1] = intrusion_[1];
    }
}

void BeforeFloatArea::copyFieldsTo(Area* copy) const
{
    BlockArea::copyFieldsTo(copy);
    if (BeforeFloatArea* c = copyAs<BeforeFloatArea>(copy)) {
        c->word_ = word_;
        c->anchor_ = anchor_;
    }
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
