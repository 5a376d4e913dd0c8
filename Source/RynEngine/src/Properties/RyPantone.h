#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwColor.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <span>

namespace RynEngine {

using KwCommonNS::KwColor;

// One colour of the PANTONE table: the name without the "PANTONE" word
// (upper case, words separated by single spaces), its RGB values on coated
// (C), uncoated (U) and matte (M) paper, and its CMYK percentages for
// process coated (PC) and process coated European (EC) printing.
struct PantoneEntry {
    const char* name;
    uint8_t rgb[3][3];
    uint8_t cmyk[2][4];
};

// The table the look-ups use. The shipped table is empty: the published
// values of the PANTONE colours are licensed, and none may be copied here,
// so every name is unknown and a document's own fallback colours hold.
RYNENGINE_API std::span<const PantoneEntry> pantoneTable();
// Makes the look-ups use another table (tests give their own entries); an
// empty span goes back to the shipped one. The table must outlive its use,
// and no look-up may run on another thread meanwhile.
RYNENGINE_API void usePantoneTable(std::span<const PantoneEntry> entries);

// The name after the "PANTONE" word of a colour text (upper case, trimmed),
// or the empty text when the text does not begin with that word.
RYNENGINE_API icu::UnicodeString stripPantonePrefix(const icu::UnicodeString& text);
// The RGB colour of a name ending in " C", " U" or " M" (the paper), and
// the CMYK colour (components 0 to 1) of a name ending in " PC" or " EC".
// Case, spaces and punctuation inside the name do not matter; false when
// the name has no such ending or the table lacks it.
RYNENGINE_API bool findPantoneRgb(const icu::UnicodeString& name, KwColor& color);
RYNENGINE_API bool findPantoneCmyk(const icu::UnicodeString& name, KwColor& color);

} // namespace RynEngine
