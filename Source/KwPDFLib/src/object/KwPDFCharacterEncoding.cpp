/*
 * Looks up the glyph name or Unicode value of a code in a predefined encoding; only the low eight
 * bits of the code count, and an encoding without a table gives a default name or 0xFFFF.
 */
#include <KwPDFLib/KwPDFCharacterEncoding.h>

#include "object/KwPDFEncodingTables.h"
#include "object/KwPDFGlyphList.h"

namespace KwPDFNS {

KwPDFName KwPDFCharacterEncoding::getStandardGlyphName(uint32_t code, KwPDFName encoding)
{
    int e = Encodings::indexOf(static_cast<KwPDFNameEnum>(encoding));
    return e < 0 ? KwPDFName() : KwPDFName(Encodings::kGlyphNames[e][code & 0xFF]);
}

uint16_t KwPDFCharacterEncoding::getStandardUnicode(uint32_t code, KwPDFName encoding)
{
    int e = Encodings::indexOf(static_cast<KwPDFNameEnum>(encoding));
    if (e < 0)
        return 0xFFFF;
    if (e == Encodings::MacExpert) {
        KwPDFNameEnum glyph = Encodings::kGlyphNames[e][code & 0xFF];
        return glyph == KPN__empty ? 0xFFFF : KwPDFGlyphList::nameToUnicode(KwPDFName(glyph));
    }
    // kUnicodes has no MacExpert row, so encodings numbered after it sit one row lower.
    return Encodings::kUnicodes[e < Encodings::MacExpert ? e : e - 1][code & 0xFF];
}

} // namespace KwPDFNS
