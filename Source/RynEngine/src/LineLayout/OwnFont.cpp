// The font of a mark set with font properties of its own, falling back to
// the ordinary font properties of its object one by one.
#include "OwnFont.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwUtil.h>

namespace RynEngine {

namespace {

// The own property's value when it is set, else the ordinary one's.
KwValue ownFontValue(const FObject& object, const Area& at, KwNameEnum own, KwNameEnum ordinary,
                     bool& anyOwn)
{
    // KN__empty means the text has no such property of its own: the ordinary one is read and
    // anyOwn stays as it was.
    if (own != KN__empty) {
        const KwValue v = object.getComputedProperty(FPName(own), &at);
        // A null value or an empty string counts as unset. The flag is raised here and never
        // lowered, so the caller can pass one flag through several lookups.
        if (!v.isNull() && !(v.isString() && v.getStringValue().isEmpty())) {
            anyOwn = true;
            return v;
        }
    }
    return object.getComputedProperty(FPName(ordinary), &at);
}

} // namespace

RynFont::RyFont* selectOwnFont(const FObject& object, const Area& at, const OwnFontNames& names,
                               const RynCommon::RyScript& script, const RynCommon::RyLang& lang,
                               int32_t c, int32_t fallbackLevel)
{
    bool anyOwn = false;
    const KwValue family = ownFontValue(object, at, names.family, KN_font_family, anyOwn);
    const KwValue style = ownFontValue(object, at, names.style, KN_font_style, anyOwn);
    const KwValue weight = ownFontValue(object, at, names.weight, KN_font_weight, anyOwn);
    // Without an own stretch name the object's font-stretch is not read at all; the value is
    // plainly normal.
    const KwValue stretch = names.stretch != KN__empty
        ? ownFontValue(object, at, names.stretch, KN_font_stretch, anyOwn)
        : KwValue(KwName(KN_normal));
    // One own value is enough to go on to the font manager; the other values then come from the
    // ordinary properties.
    if (!anyOwn)
        return object.selectFont(script, lang, c, fallbackLevel);
    RySettings* settings = at.getSettings();
    RynFont::RyFontManager* manager = settings ? settings->getFontManager() : nullptr;
    if (!manager)
        return nullptr;
    // A number is taken as the weight, clamped to the int range; bold gives 700, and another name,
    // such as normal, leaves 400.
    int32_t w = 400;
    if (weight.isNumeric())
        w = KwUtil::saturatingCast<int>(weight.getRealValue());
    else if (weight.isName() && weight.getNameValue() == KN_bold)
        w = 700;
    // A style value that is not a name falls back to normal.
    const KwName styleName = style.isName() ? KwName(style.getNameValue()) : KwName(KN_normal);
    return manager->selectFontEx(family.toString(), object.getWritingMode(), script, lang, c,
                                 fallbackLevel, w, styleName, stretch, KwName(KN_none));
}

} // namespace RynEngine
