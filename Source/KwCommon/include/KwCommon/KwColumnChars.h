#pragma once

#include <KwCommon/KwExport.h>

#include <cstdint>

namespace KwCommonNS {

// Whether a UTF-16 code unit stands upright in a column of vertical text
// set in a face with vertical glyphs: ideographs, kana, the general
// punctuation from U+2070 on (letterlike symbols excepted), surrogates and
// the JIS symbols; Latin, the general blocks below U+2000 and half-width
// katakana lie on their side. 0 (a glyph standing for no one character)
// counts as upright. Curly quotes go by this rule only where the face cannot
// tell their advance (see below).
KWCOMMON_API bool kwIsUprightInColumn(char16_t c);

// The curly quotes (U+2018, U+2019, U+201C, U+201D): upright only where
// the face draws them full width (their vertical forms); narrower ones lie
// on their side.
inline bool kwIsColumnQuote(char16_t c)
{
    return c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D;
}

// The whole rule, curly quotes included: the layout advances and the PDF
// writer draws characters by it. quoteAdvance(advance, em) gives a curly
// quote's advance in the face and the em it is measured against (asked only
// for them); false when the face cannot tell, the quote then going by the
// rule above. Full width: at least 999 thousandths of the em.
template <typename QuoteAdvance>
bool kwIsUprightInColumn(char16_t c, QuoteAdvance&& quoteAdvance)
{
    if (kwIsColumnQuote(c)) {
        int64_t advance = 0;
        int64_t em = 0;
        if (quoteAdvance(advance, em))
            return advance * 1000 >= em * 999;
    }
    return kwIsUprightInColumn(c);
}

} // namespace KwCommonNS
