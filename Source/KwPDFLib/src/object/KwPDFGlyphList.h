#pragma once

#include <KwPDFLib/KwPDFName.h>

#include <cstdint>
#include <string_view>

namespace KwPDFNS {

// Reverse lookups over the built-in encodings: glyph name to Unicode value
// and to code, Unicode value to code. The maps are constant tables made at
// compile time from the encodings; lookups take no lock.
class KwPDFGlyphList {
public:
    // The slots of unicodeToCode.
    enum Slot : int { SlotStandard = 0, SlotMacRoman = 1, SlotWinAnsi = 2, SlotPDFDoc = 3 };

    // The Unicode value of a glyph name: the one the last of the encodings
    // (PDFDoc, Standard, MacRoman, WinAnsi, Symbol, ZapfDingbats) that holds
    // the name gives it; 0xFFFF when none does (MacExpert names alone give
    // none).
    static uint16_t nameToUnicode(std::string_view glyphName);
    static uint16_t nameToUnicode(KwPDFName glyphName);

    // The code of a glyph name in a built-in encoding (by its name); 0 when
    // the encoding lacks the glyph or is no built-in one. A glyph that an
    // encoding holds at two codes answers the first (space is 0x20 in
    // WinAnsiEncoding, not 0xA0).
    static uint8_t nameToCode(std::string_view glyphName, KwPDFName encoding);

    // The code of a Unicode value in one of the four Latin encodings; 0 when
    // it has none there, and for a slot outside 0 to 3.
    static uint8_t unicodeToCode(uint16_t unicode, int slot);
};

} // namespace KwPDFNS
