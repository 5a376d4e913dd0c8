#include <RynFont/RyFontManager.h>

#include <RynFont/RyFont.h>

#include "RyFontKeys.h"

#include <KwFontService/FS_FontInfo.h>

#include <KwCommon/KwNameScope.h>

namespace RynFont {

using KwCommonNS::KwMutex;
using KwCommonNS::KwNameTable;

int RyFontManager::getWeightClass(int weight)
{
    if (weight == 0)
        return 400;
    // Within the int range before rounding, so that no weight overflows.
    if (weight > 900)
        return 900;
    if (weight < 100)
        return 100;
    return ((weight + 50) / 100) * 100;
}

float RyFontManager::getFontStretchRatio(const KwValue& stretch)
{
    if (stretch.isName()) {
        const float r = 1.2f;
        switch (static_cast<int32_t>(stretch.getNameValue().getID())) {
        case KwCommonNS::KN_ultra_condensed:
            return 1.0f / (r * r * r * r);
        case KwCommonNS::KN_extra_condensed:
            return 1.0f / (r * r * r);
        case KwCommonNS::KN_condensed:
            return 1.0f / (r * r);
        case KwCommonNS::KN_semi_condensed:
            return 1.0f / r;
        case KwCommonNS::KN_semi_expanded:
            return r;
        case KwCommonNS::KN_expanded:
            return r * r;
        case KwCommonNS::KN_extra_expanded:
            return r * r * r;
        case KwCommonNS::KN_ultra_expanded:
            return r * r * r * r;
        default:
            return 1.0f;
        }
    }
    if (stretch.isPercentage() || stretch.isNumber())
        return stretch.getRealValue(KwCommonNS::KW_UNIT_NUMBER);
    return 1.0f;
}

RyFont* RyFontManager::createFont(KwName family, int weight, FS_FontStyle style,
    KwWritingMode writingMode, const KwValue& stretch)
{
    // Fonts outlive documents: a family named in a document's own name
    // scope is keyed by its process name, whose id no later scope reuses.
    if (KwCommonNS::KwNameScope::isScopedID(family.getID()))
        family = KwNameTable::getSharedNameEnum(family.toString());
    bool secondRound = false;
    // The family is asked of the catalog (once per name) rather than only
    // looked up, so that the first request of a family the engine names
    // before any selection is answered as every later one.
    if (const RyTextMetric* record = checkFontExists(family)) {
        // Mostly the family is its own face: then it is neither interned
        // nor checked again.
        const UnicodeString& face = record->logFont.getFaceName();
        const UnicodeString& familyText = family.toString();
        KwName faceName = family;
        if (familyText.startsWith(UnicodeString(u"@"))) {
            if (familyText.compare(1, familyText.length() - 1, face) != 0)
                faceName = KwNameTable::getSharedNameEnum(UnicodeString(u"@") + face);
        } else if (familyText != face) {
            faceName = KwNameTable::getSharedNameEnum(face);
        }
        if (faceName == family || checkFontExists(faceName)) {
            if (record->resourceType != 0)
                secondRound = true;
            else
                family = faceName;
        }
    }
    const float ratio = getFontStretchRatio(stretch);
    RyFont* font = createFontKeyed(family, weight, style, writingMode, ratio);
    if (secondRound) {
        // A face of an appended font or a configured alias: its real family
        // and style name the font under which it is cached as well.
        int faceWeight = 400;
        bool italic = false;
        font->fontInfo()->getFontStyle(&faceWeight, &italic);
        const KwName faceFamily = KwNameTable::getSharedNameEnum(
            font->fontInfo()->getFamilyName(0));
        font = createFontKeyed(faceFamily, faceWeight,
            italic ? KwFontService_NS::FS_STYLE_ITALIC : KwFontService_NS::FS_STYLE_NORMAL,
            writingMode, ratio);
    }
    return font;
}

RyFont* RyFontManager::createFontKeyed(KwName family, int weight, FS_FontStyle style,
    KwWritingMode writingMode, float ratio)
{
    const int32_t key = fontKey(family, getWeightClass(weight), style, writingMode, ratio);
    KwMutex lock(fontCacheLock_);
    auto found = fontCache_.find(key);
    if (found != fontCache_.end())
        return found->second.get();

    auto openBase = [&]() {
        KwCommonNS::KwPtr<RyFont> base(new RyFont(this));
        base->createFont(family.toString(), weight, style, writingMode);
        return base;
    };
    KwCommonNS::KwPtr<RyFont> font;
    if (ratio == 1.0f) {
        font = openBase();
    } else {
        const int32_t baseKey = fontKey(family, getWeightClass(weight), style, writingMode, 1.0f);
        KwCommonNS::KwPtr<RyFont> base;
        auto cached = fontCache_.find(baseKey);
        if (cached != fontCache_.end()) {
            base = cached->second;
        } else {
            base = openBase();
            fontCache_[baseKey] = base;
        }
        font = KwCommonNS::KwPtr<RyFont>(new RyFont(base.get(), ratio));
    }
    fontCache_[key] = font;
    return font.get();
}

} // namespace RynFont
