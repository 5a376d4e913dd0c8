#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFName.h>

#include <cstdint>

namespace KwPDFNS {

// The character encodings of simple fonts. So far: the seven built-in
// single-byte encodings, named by PDFDocEncoding, StandardEncoding,
// MacRomanEncoding, WinAnsiEncoding, MacExpertEncoding, SymbolEncoding and
// ZapfDingbatsEncoding (the last two are the Symbol and ZapfDingbats
// fonts' own).
class KWPDF_API KwPDFCharacterEncoding {
public:
    // The glyph name of a byte (the low 8 bits of code) in a built-in
    // encoding; the empty name for a code without a glyph and for any other
    // encoding name.
    static KwPDFName getStandardGlyphName(uint32_t code, KwPDFName encoding);

    // The Unicode value of a byte in a built-in encoding; 0xFFFF for a code
    // without a character and for any other encoding name. MacExpertEncoding
    // answers through its glyph names: the value the other encodings give
    // the name, 0xFFFF for its small capitals and old-style figures.
    static uint16_t getStandardUnicode(uint32_t code, KwPDFName encoding);
};

} // namespace KwPDFNS
