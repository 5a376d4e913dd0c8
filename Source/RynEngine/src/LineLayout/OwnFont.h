#pragma once
// The font of a text that an object sets beside or over its own text (a
// continued-line mark, an emphasis mark) with font properties of its own.

#include <KwCommon/KwNameEnum.h>

#include <cstdint>

namespace RynFont {
class RyFont;
}
namespace RynCommon {
class RyLang;
class RyScript;
} // namespace RynCommon

namespace RynEngine {

class Area;
class FObject;

// The names of the object's own font properties; KN__empty for one the
// text does not have.
struct OwnFontNames {
    KwCommonNS::KwNameEnum family = KwCommonNS::KN__empty;
    KwCommonNS::KwNameEnum style = KwCommonNS::KN__empty;
    KwCommonNS::KwNameEnum weight = KwCommonNS::KN__empty;
    KwCommonNS::KwNameEnum stretch = KwCommonNS::KN__empty;
};

// With none of the own properties set, the object's font for the script,
// language and character; otherwise the font manager's choice from the own
// values, each unset one replaced by the object's ordinary property
// (normal stretch when the text has no stretch property). Null without a
// font manager.
RynFont::RyFont* selectOwnFont(const FObject& object, const Area& at, const OwnFontNames& names,
                               const RynCommon::RyScript& script, const RynCommon::RyLang& lang,
                               int32_t c, int32_t fallbackLevel);

} // namespace RynEngine
