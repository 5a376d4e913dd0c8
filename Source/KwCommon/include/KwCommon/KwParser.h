#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

// Reads values from text.
class KWCOMMON_API KwParser {
public:
    // The value of a text with the tokenizer type (see KwTokenizer). A text
    // of one token gives that token's value (a leading sign belongs to a
    // number; a quoted string gives its content as a text of unit 21); any
    // other text, the empty text included, comes back unchanged as an
    // unparsed text (unit 0).
    static KwValue parse(const UnicodeString& text, int32_t type = 0);
    // Like parse, but numbers stay text: a one-token number comes back as
    // an unparsed text.
    static KwValue parseNonNumeric(const UnicodeString& text, int32_t type = 0);
    // A colour value from a colour text, or the null value. Read forms
    // (keywords and function names ASCII case-insensitive):
    //  - colour keywords (KwColor(KwName));
    //  - "#rgb", "#rrggbb";
    //  - rgb(r, g, b) with integers 0-255 or percentages, and with css also
    //    rgba(r, g, b, a) (alpha 0 gives transparent, other alphas are
    //    ignored);
    //  - cmyk(c, m, y, k) and device-cmyk(c, m, y, k) with numbers 0-1 or
    //    percentages (with css the commas may be left out);
    //  - rgb-icc(r, g, b, profile, values...) where r, g, b may be left out:
    //    profile "#CMYK" c m y k; "#Grayscale" level; "#Separation" or
    //    "#SpotColor" name tint [c m y k]; "#Registration" tint [c m y k]
    //    (a separation named "All"); "#Fallback" the fallback alone; any
    //    other name an ICC colour with up to four components.
    static KwValue parseColor(const UnicodeString& text, bool css);
};

} // namespace KwCommonNS
