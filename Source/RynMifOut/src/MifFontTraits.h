#pragma once

// What a character format takes from a text area, read through the area's
// own queries: its font, size, colour, script and language, and the
// font-stretch and score traits.

#include "MifNames.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLang.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwScript.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynEngine {
class Area;
}

namespace RynMifOut {

using KwCommonNS::KwColor;
using KwCommonNS::KwLang;
using KwCommonNS::KwScript;
using KwCommonNS::KwValue;

struct MifFontTraits {
    // From the area's font; a text area without a font (none the machine
    // has) keeps these.
    UnicodeString family;
    int32_t weight = 400;
    KwName styleName; // normal, italic, oblique, backslant
    // The area's font-stretch trait.
    KwValue stretch;
    KwScript script;
    KwLang lang;
    // The score traits and their style traits.
    KwValue underline;
    KwValue underlineStyle;
    KwValue overline;
    KwValue overlineStyle;
    KwValue through;
    KwValue throughStyle;
    float fontSize = 12; // points
    KwColor color;

    static MifFontTraits fromArea(const RynEngine::Area& area);
};

// "FStretch" of a font-stretch value, in percent.
float mifFontStretch(const KwValue& stretch);

// "FLanguage": the language where the name table has one for it, else by
// the script (Japanese, the two Chinese forms, Korean for other CJK scripts,
// USEnglish for all others).
MifNameId mifLanguage(const KwLang& lang, const KwScript& script);

} // namespace RynMifOut
