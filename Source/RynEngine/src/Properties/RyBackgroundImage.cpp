// The image of an area's background: the size one copy is drawn at, and
// where the first copy stands in the origin box. Loading it is graphic
// loading's (Graphics/BackgroundImageLoading.cpp).
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Properties/ImageResolution.h>

#include "Properties/RyBackgroundSupport.h"

#include <RynGraphic/RyGraphicImage.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>

#include <cmath>

namespace RynEngine {

using namespace BackgroundSupport;

namespace {

// The loaded image is kept as a counted object under this attribute, as
// other records of areas are; the area-tree file shows the object's type
// name there, and reading the file loads the image again.
const KwName& backgroundObjectName()
{
    static const KwName name(u"background-image-object");
    return name;
}

// A keyword of a background position as the fraction of the free room it
// stands for; NaN for anything else.
float backgroundKeywordFraction(const KwValue& v)
{
    if (!v.isName())
        return std::nanf("");
    switch (static_cast<int32_t>(v.getNameValue().getID())) {
    case KN_left:
    case KN_top:
        return 0.0f;
    case KN_center:
        return 0.5f;
    case KN_right:
    case KN_bottom:
        return 1.0f;
    default:
        return std::nanf("");
    }
}

// One item of background-size against the origin box's side: a length,
// or a percentage of the side; auto otherwise.
KwLength backgroundSizeItem(const KwValue& v, KwLength side)
{
    if (v.isPercentage())
        return KwLength::fromPoints(side.getValue() * v.getRealValue() / 100.0f);
    if (v.isAbsoluteLength())
        return v.getLengthValue();
    return KwLength::getAuto();
}

} // namespace

RynGraphic::RyGraphicImage* RyBackground::getGraphicImage() const
{
    const KwValue& v = backgroundArea(this)->getAttribute(backgroundObjectName());
    return v.isObject() ? kw_cast<RynGraphic::RyGraphicImage>(v.getRCObject()) : nullptr;
}

void RyBackground::setGraphicImage(RynGraphic::RyGraphicImage* image)
{
    Area* area = const_cast<Area*>(backgroundArea(this));
    if (image)
        area->setAttribute(backgroundObjectName(), KwValue(image));
    else if (area->hasAttribute(backgroundObjectName()))
        area->removeAttribute(backgroundObjectName());
}

KwSizeT<KwLength> RyBackground::getBackgroundSize(int index) const
{
    const RynGraphic::RyGraphicImage* image = getGraphicImage();
    if (!image)
        return { KwLength(0), KwLength(0) };
    const Area* area = backgroundArea(this);
    const KwRectT<KwLength> box = getOriginRect(index);
    const KwLength boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;

    float resolution = 0;
    if (image->isRaster()) {
        const KwValue v = area->getTrait(FPName(KN_background_image_resolution));
        // A unitless value is "normal" computed as the pixel density: no
        // resolution of its own.
        float y = 0;
        if (v.isName() || v.isString() || v.isAbsoluteLength() || v.isArray())
            parseImageResolution(kw_cast<RynGraphic::RyGraphicRaster>(const_cast<RynGraphic::RyGraphicImage*>(image)),
                v.toString(), resolution, y);
        if (!(resolution > 0))
            resolution = 0;
    }
    const KwLength fontSize = area->getFontSizeOrg();
    const KwLength iw = image->getWidth(resolution, fontSize, area->getReferenceWidth(false, false));
    const KwLength ih = image->getHeight(resolution, fontSize, area->getReferenceHeight(false, false));
    if (iw.isAuto() || ih.isAuto() || !(iw.getValue() > 0) || !(ih.getValue() > 0))
        return { KwLength(0), KwLength(0) };

    const KwValue size = area->getTrait(FPName(KN_background_size));
    const KwName keyword = size.isName() ? size.getNameValue() : KwName();
    if (keyword == KN_contain || keyword == KN_cover) {
        const float rx = boxWidth.getValue() / iw.getValue(), ry = boxHeight.getValue() / ih.getValue();
        const float scale = keyword == KN_contain ? std::min(rx, ry) : std::max(rx, ry);
        return { KwLength::fromPoints(iw.getValue() * scale), KwLength::fromPoints(ih.getValue() * scale) };
    }
    KwLength width = KwLength::getAuto(), height = KwLength::getAuto();
    if (size.isPercentage() || size.isAbsoluteLength()) {
        width = backgroundSizeItem(size, boxWidth);
    } else if (size.isString() || size.isArray() || size.isCompound()) {
        // Two items: parse each of the first two words.
        UnicodeString text = size.toString();
        text.trim();
        const int32_t gap = text.indexOf(u' ');
        const UnicodeString first = gap < 0 ? text : UnicodeString(text, 0, gap);
        UnicodeString second = gap < 0 ? UnicodeString() : UnicodeString(text, gap + 1);
        second.trim();
        const int32_t gap2 = second.indexOf(u' ');
        if (gap2 >= 0)
            second.truncate(gap2);
        width = backgroundSizeItem(KwParser::parse(first), boxWidth);
        if (!second.isEmpty())
            height = backgroundSizeItem(KwParser::parse(second), boxHeight);
    }
    if (width.isAuto() && height.isAuto())
        return { iw, ih };
    if (width.isAuto())
        width = KwLength::fromPoints(iw.getValue() * height.getValue() / ih.getValue());
    else if (height.isAuto())
        height = KwLength::fromPoints(ih.getValue() * width.getValue() / iw.getValue());
    return { width, height };
}

namespace {

// The drawn size along one side: the given content size, unless a CSS
// area sizes its background with background-size.
KwLength backgroundImageSide(const RyBackground* background, bool height)
{
    const Area* area = backgroundArea(background);
    const KwValue size = area->getTrait(FPName(KN_background_size));
    const bool cssSized = area->isCSS() && !size.isNull() && !(size.isName() && size.getNameValue() == KN_auto);
    const KwValue given
        = area->getTrait(FPName(height ? KN_kwr_background_content_height : KN_kwr_background_content_width));
    if (!cssSized && given.isAbsoluteLength())
        return given.getLengthValue();
    const KwSizeT<KwLength> drawn = background->getBackgroundSize(0);
    return height ? drawn.height : drawn.width;
}

// The offset along one side: a length as given, a fraction (percentage or
// keyword) of the room the origin box leaves beside the image.
KwLength backgroundPosition(const RyBackground* background, bool vertical)
{
    const Area* area = backgroundArea(background);
    const KwValue v
        = area->getTrait(FPName(vertical ? KN_background_position_vertical : KN_background_position_horizontal));
    if (v.isAbsoluteLength())
        return v.getLengthValue();
    const float fraction = v.isPercentage() ? v.getRealValue() / 100.0f : backgroundKeywordFraction(v);
    if (std::isnan(fraction))
        return KwLength(0);
    const KwRectT<KwLength> box = background->getOriginRect(0);
    // A box whose content is turned a quarter lays its width along the
    // child's height.
    bool across = vertical;
    if (area->usesLargeAllocationRect())
        if (const Area* child = area->getFirstChildArea())
            if (child->getReferenceOrientation().isPerpendicular()
                != area->getReferenceOrientation().isPerpendicular())
                across = !across;
    const KwLength room = across ? box.bottom - box.top : box.right - box.left;
    const KwLength image = vertical ? background->getImageHeight() : background->getImageWidth();
    return KwLength::fromPoints((room - image).getValue() * fraction);
}

} // namespace

KwLength RyBackground::getImageWidth() const
{
    return backgroundImageSide(this, false);
}

KwLength RyBackground::getImageHeight() const
{
    return backgroundImageSide(this, true);
}

KwLength RyBackground::getPositionHorizontal() const
{
    return backgroundPosition(this, false);
}

KwLength RyBackground::getPositionVertical() const
{
    return backgroundPosition(this, true);
}

} // namespace RynEngine
