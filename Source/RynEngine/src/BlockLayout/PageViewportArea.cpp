// The page viewport: its background taken from the page master, the output
// volume traits, and the formatted numbers of the page and its neighbours.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLang.h>
#include <KwCommon/KwUtil.h>

namespace RynEngine {

UnicodeString PageViewportArea::getFormattedPageNumber(UnicodeString* prefix, int32_t* number,
                                                       PageNumberType type, int32_t offset) const
{
    return Area::getFormattedPageNumber(prefix, number, type, offset);
}

void PageViewportArea::begin()
{
    if (const FObject* source = getSetupBy()) {
        const KwValue color = source->getComputedProperty(FPName(KN_background_color));
        if (!color.isNull() && !color.getColorValue().isTransparent())
            setTrait(FPName(KN_background_color), color);
        const KwValue image = source->getComputedProperty(FPName(KN_background_image));
        const UnicodeString text = image.isNull() ? UnicodeString() : image.getStringValue();
        if (!text.isEmpty() && text != u"none") {
            setTrait(FPName(KN_background_image), image);
            for (KwNameEnum name : {KN_background_repeat, KN_background_position_horizontal,
                                    KN_background_position_vertical, KN_background_attachment})
                setTrait(FPName(name), source->getComputedProperty(FPName(name)));
        }
    }
    // The title and document information of the page's sequence.
    const FObject* by = getGeneratedBy();
    if (const FContext* context = by ? by->getFContext() : nullptr) {
        if (!context->getCurrentTitle().isEmpty())
            setAttribute(KwName(KN_title), KwValue(context->getCurrentTitle(), KW_UNIT_TEXT));
        if (!context->getSequenceDocumentInfo().isNull())
            setAttribute(KwName(KN_kwr_document_info), context->getSequenceDocumentInfo());
    }
    AbsoluteViewportArea::begin();
    // The traits above set the background flag before the area began,
    // which then loaded no image.
    if (getFlag(AreaFlag::BACKGROUND) && hasAttribute(KwName(KN_background_image))
        && !static_cast<const RyBackground*>(this)->getGraphicImage())
        initGraphicImage();
}

void PageViewportArea::finish()
{
    if (const FObject* source = getSetupBy()) {
        const KwValue volumeBreak = source->getComputedProperty(FPName(KN_kwr_output_volume_break));
        if (!volumeBreak.isNull())
            setTrait(FPName(KN_kwr_output_volume_break), volumeBreak);
    }
    AbsoluteViewportArea::finish();
}

} // namespace RynEngine
