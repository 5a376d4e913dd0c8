// The page and region viewports' own fields and the page viewport's numbers,
// format and volume traits.
#include <RynEngine/AreaTree/PageAreas.h>

#include <RynEngine/FOTree/FObject.h>

#include "AreaTree/AreaClassSupport.h"

namespace RynEngine {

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
    const KwValue format = getTrait(FPName(KN_format));
    // A file keeps a format other than the initial one.
    if (format.isNull() && isLoaded())
        return UnicodeString(u"1");
    return format.getStringValue();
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

} // namespace RynEngine
