/*
 * Looks up a platform system font by name and turns its record into the value of one font
 * property. An unknown font, or a property the switch does not list, gives a null value.
 */
#include "Properties/FPEvaluator.h"

#include <OylPlatform/SystemFonts.h>

#include <KwCommon/KwUtil.h>

#include <cstdlib>

namespace RynEngine {

KwValue evaluateSystemFont(KwName fontName, KwName propertyName)
{
    const OylPlatform::SystemFontRecord* font
        = OylPlatform::findSystemFont(fontName.toUTF8().c_str());
    if (!font)
        return KwValue();
    // pixelHeight may be negative, so its magnitude counts: -16 gives a font-size of 16px, and the
    // same line-height when barHeight is 0.
    const int32_t height = std::abs(font->pixelHeight);
    switch (static_cast<KwNameEnum>(propertyName)) {
    case KN_font_family:
        return KwValue(
            KwUtil::quoteString(UnicodeString::fromUTF8(font->faceName), 7), KW_UNIT_NONE);
    case KN_font_size:
        return KwValue(static_cast<float>(height), KW_UNIT_PX);
    case KN_font_style:
        return KwValue(font->italic ? KN_italic : KN_normal);
    case KN_font_variant:
        return KwValue(KN_normal);
    case KN_font_weight:
        return KwValue(font->weight);
    case KN_line_height:
        return KwValue(
            static_cast<float>(font->barHeight != 0 ? font->barHeight : height), KW_UNIT_PX);
    default:
        return KwValue();
    }
}

} // namespace RynEngine
