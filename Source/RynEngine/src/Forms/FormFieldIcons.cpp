// The icon faces of a push button, kept on its area when the page is
// finished: loading a graphic sizes it through the area's traits and
// reports through its element, neither of which a drawing thread may do.
#include <RynEngine/Forms/FormAreas.h>

#include <RynEngine/Graphics/GraphicSize.h>

#include <RynGraphic/RyGraphicImage.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum kIconProperties[3]
    = { KN_kwr_field_icon, KN_kwr_field_rollover_icon, KN_kwr_field_down_icon };

UnicodeString fieldTraitText(const Area* area, KwNameEnum name)
{
    const KwValue value = area->getTrait(FPName(name));
    return value.isNull() ? UnicodeString() : value.toString();
}

// Only a button whose layout shows an icon draws one; any other layout
// keyword, or none, is caption-only.
bool showsIcon(const Area* area)
{
    if (fieldTraitText(area, KN_kwr_form_field_type) != u"button")
        return false;
    const UnicodeString layout = fieldTraitText(area, KN_kwr_field_icon_layout);
    return layout == u"icon-only" || layout == u"caption-below" || layout == u"caption-above"
        || layout == u"caption-right" || layout == u"caption-left" || layout == u"caption-overlay";
}

} // namespace

void FormFieldArea::keepForDrawing()
{
    InlineArea::keepForDrawing();
    keepFieldTraits();
    if (iconsKept_)
        return;
    iconsKept_ = true;
    if (!showsIcon(this))
        return;
    for (int i = 0; i < 3; ++i) {
        GraphicSize size;
        KwPtr<RynGraphic::RyGraphicImage> graphic = size.loadGraphic(this, FPName(kIconProperties[i]));
        if (!graphic)
            continue;
        icons_[i].graphic = KwPtr<KwRCObject>(graphic.get());
        icons_[i].width = size.intrinsicWidth;
        icons_[i].height = size.intrinsicHeight;
    }
}

FormFieldArea::Icon FormFieldArea::getKeptIcon(FPName property) const
{
    for (int i = 0; i < 3; ++i)
        if (property.getLocalName() == KwName(kIconProperties[i]))
            return { static_cast<RynGraphic::RyGraphicImage*>(icons_[i].graphic.get()), icons_[i].width,
                icons_[i].height };
    return {};
}

} // namespace RynEngine
