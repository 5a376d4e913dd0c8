#pragma once

#include <KwCommon/KwExport.h>

namespace KwCommonNS {

// Whether a UTF-16 code unit stands upright in a column of vertical text
// set in a face with vertical glyphs: ideographs, kana, the general
// punctuation from U+2070 on (letterlike symbols excepted), surrogates and
// the JIS symbols; Latin, the general blocks below U+2000 and half-width
// katakana lie on their side. 0 (a glyph standing for no one character)
// counts as upright. Curly quotes are upright only with a full-width glyph,
// which the caller checks in its face. The layout advances and the PDF
// writer draws characters by this one rule.
KWCOMMON_API bool kwIsUprightInColumn(char16_t c);

} // namespace KwCommonNS
