// Colour texts of traits and the colour profiles of the document.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FOFrameElements.h>
#include "Properties/RyPantone.h"

#include <KwCommon/KwParser.h>

#include <vector>

namespace RynEngine {

// A colour that is not a separation is returned as parsed. A separation keeps the RGB and CMYK
// values its text gave; just the missing ones are looked up by its name in the Pantone tables, and
// the colour is then rebuilt with whatever alternates are at hand.
KwValue Area::parseColor(const UnicodeString& text, RySettings* settings, bool css)
{
    (void)settings;
    const KwValue value = KwParser::parseColor(text, css);
    if (!value.isColor())
        return value;
    const KwColor color = value.getColorValue();
    if (!color.isSeparation())
        return value;
    const bool hasRgb = color.hasSeparationRGB();
    const bool hasCmyk = color.hasSeparationCMYK();
    const bool hasTint = color.hasSeparationTint();
    uint32_t rgb = color.getSeparationRGB();
    float cmyk[4] = {color.getCyan(), color.getMagenta(), color.getYellow(), color.getBlack()};
    const float tint = color.getTint();
    const UnicodeString& name = color.getName();
    bool foundRgb = false;
    bool foundCmyk = false;
    if (!hasRgb || !hasCmyk) {
        // An empty key leaves nothing to look up, and the colour is rebuilt from what the text
        // gave.
        const UnicodeString key = stripPantonePrefix(name);
        if (!key.isEmpty()) {
            KwColor found;
            if (!hasRgb && findPantoneRgb(key, found)) {
                foundRgb = true;
                rgb = found.getRGB();
            }
            if (!hasCmyk && findPantoneCmyk(key, found)) {
                foundCmyk = true;
                cmyk[0] = found.getCyan();
                cmyk[1] = found.getMagenta();
                cmyk[2] = found.getYellow();
                cmyk[3] = found.getBlack();
            }
        }
    }
    const bool withRgb = hasRgb || foundRgb;
    const bool withCmyk = hasCmyk || foundCmyk;
    // The tint comes first, so a count of 1 passes the tint alone and a count of 5 adds the CMYK
    // values behind it.
    const float values[5] = {tint, cmyk[0], cmyk[1], cmyk[2], cmyk[3]};
    const KwColor alternate = withRgb ? KwColor(rgb) : KwColor();
    KwColor rebuilt = withCmyk ? KwColor(alternate, name, 5, values)
                               : KwColor(alternate, name, 1, values);
    // The flags record what the text gave, not what the lookup added: with CMYK in the text and
    // RGB from the table, five values are passed but the RGB flag is false.
    rebuilt.adjustSeparationFlags(hasRgb, hasTint, hasCmyk);
    return KwValue(rebuilt);
}

KwValue Area::parseColor(const UnicodeString& text) const
{
    return parseColor(text, getSettings(), false);
}

KwValue Area::getColorProfile(KwName name) const
{
    const Area* root = getAreaRoot();
    const AreaRoot* areaRoot = kw_cast<AreaRoot>(root);
    if (!areaRoot)
        return KwValue();
    if (name.isEmpty()) {
        // The default output intent is a setting of PDF output, which this
        // build does not have: the answer is the empty profile.
        return KwValue();
    }
    return areaRoot->findColorProfile(name);
}

KwValue Area::getDefaultColorProfile() const
{
    return getColorProfile(KwName(FOColorProfile::kReservedNames[0]));
}

// Passing null gives the count alone; otherwise the array must have room for every listed name, as
// the copy takes no size.
int32_t Area::getColorProfileNames(KwName* names) const
{
    const AreaRoot* areaRoot = kw_cast<AreaRoot>(getAreaRoot());
    if (!areaRoot)
        return 0;
    std::vector<KwName> list;
    const int32_t n = areaRoot->listColorProfileNames(&list);
    if (names)
        std::copy(list.begin(), list.end(), names);
    return n;
}

} // namespace RynEngine
