#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace KwFontService_NS {

using icu::UnicodeString;

// The values of a Type 1 program's clear-text dictionaries.
struct T1_ClearTextValues {
    UnicodeString fontName; // without its leading "/"
    UnicodeString fullName;
    UnicodeString familyName;
    UnicodeString weightName;
    int32_t weightClass = 400; // from weightName
    float italicAngle = 0.0f;
    bool fixedPitch = false; // isFixedPitch is exactly "true"
    float underlinePosition = 0.0f;
    float underlineThickness = 0.0f;
    // The Encoding value's first token; "FontSpecific" when the value is not
    // a name followed by "def" (an encoding array).
    UnicodeString encodingName;
    // encodingName is empty or "StandardEncoding"; set at the end.
    bool standardEncoding = true;
    float fontBBox[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // llx, lly, urx, ury
    // The program defines its own encoding (lines beginning with "dup").
    bool customEncoding = false;
};

// Reads the clear text: lines end at CR or LF (runs of them make no empty
// lines) and the text ends at a NUL byte. A line "/Key value" runs the
// key's action; a line beginning with "dup" marks a custom encoding; other
// lines are ignored. False when an action fails (a FontBBox of fewer than
// four numbers): failedKey then holds the key, and the values stored
// before the failure stay.
bool readT1ClearText(std::string_view text, T1_ClearTextValues& values, std::string& failedKey);

} // namespace KwFontService_NS
