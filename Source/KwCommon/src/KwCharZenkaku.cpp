#include <KwCommon/KwChar.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace KwCommonNS {

namespace {

// The half-width forms U+FFA0..U+FFEE (hangul letters, signs, arrows and
// shapes) are compatibility forms of one full-width character each: ICU's
// compatibility decomposition gives it.
int32_t halfwidthFormToFull(int32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        return c;
    icu::UnicodeString decomposition; // short: stays in the inline buffer
    if (!nfkc->getRawDecomposition(c, decomposition) || decomposition.countChar32() != 1)
        return c;
    return decomposition.char32At(0);
}

int32_t composeWith(int32_t base, int32_t mark)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    return U_FAILURE(status) ? -1 : nfc->composePair(base, mark);
}

// Writes c at out (never beyond the code point just read) and moves on.
void put(icu::UnicodeString& text, int32_t& out, int32_t c)
{
    if (c > 0xFFFF) {
        text.setCharAt(out++, U16_LEAD(c));
        text.setCharAt(out++, U16_TRAIL(c));
    } else {
        text.setCharAt(out++, char16_t(c));
    }
}

} // namespace

int32_t KwChar::toZenkaku(int32_t c)
{
    if (c == 0x20)
        return 0x3000;
    if (c >= 0x21 && c <= 0x7E)
        return c - 0x21 + 0xFF01;
    if (isHankakuKana(c))
        return toZenkakuKana(c);
    if (c >= 0xFFA0 && c <= 0xFFEE)
        return halfwidthFormToFull(c);
    switch (c) {
    case 0x00A2: return 0xFFE0;
    case 0x00A3: return 0xFFE1;
    case 0x00AC: return 0xFFE2;
    case 0x00AF: return 0xFFE3;
    case 0x00A6: return 0xFFE4;
    case 0x00A5: return 0xFFE5;
    case 0x20A9: return 0xFFE6;
    default: return c;
    }
}

void KwChar::toZenkaku(icu::UnicodeString& text)
{
    int32_t out = 0;
    int32_t previousIn = -1; // the code point read before, as written
    for (int32_t i = 0; i < text.length();) {
        const int32_t c = text.char32At(i);
        i += U16_LENGTH(c);
        if ((c == 0xFF9E || c == 0xFF9F) && previousIn >= 0xFF66 && previousIn <= 0xFF9D
            && out > 0) {
            const int32_t base = text.char32At(out - 1);
            const int32_t joined = composeWith(base, c == 0xFF9E ? 0x3099 : 0x309A);
            if (joined > 0 && joined <= 0xFFFF && base <= 0xFFFF) {
                text.setCharAt(out - 1, char16_t(joined));
                previousIn = c;
                continue;
            }
        }
        previousIn = c;
        const int32_t z = toZenkaku(c);
        // Written back only where it takes the same room; every mapping
        // stays in the basic plane.
        put(text, out, U16_LENGTH(z) == U16_LENGTH(c) ? z : c);
    }
    text.truncate(out);
}

int32_t KwChar::toFullsizeKana(int32_t c)
{
    switch (c) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: // ぁぃぅぇぉ
    case 0x3063: case 0x3083: case 0x3085: case 0x3087: case 0x308E: // っゃゅょゎ
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: // ァィゥェォ
    case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE: // ッャュョヮ
        return c + 1;
    case 0x3095: return 0x304B; // ゕ
    case 0x3096: return 0x3051; // ゖ
    case 0x30F5: return 0x30AB; // ヵ
    case 0x30F6: return 0x30B1; // ヶ
    case 0xFF67: case 0xFF68: case 0xFF69: case 0xFF6A: case 0xFF6B: // ｧｨｩｪｫ
        return c - 0xFF67 + 0xFF71;
    case 0xFF6C: return 0xFF94; // ｬ
    case 0xFF6D: return 0xFF95; // ｭ
    case 0xFF6E: return 0xFF96; // ｮ
    case 0xFF6F: return 0xFF82; // ｯ
    case 0x1B132: return 0x3053; // small hiragana ko
    case 0x1B150: return 0x3090;
    case 0x1B151: return 0x3091;
    case 0x1B152: return 0x3092;
    case 0x1B155: return 0x30B3; // small katakana ko
    case 0x1B164: return 0x30F0;
    case 0x1B165: return 0x30F1;
    case 0x1B166: return 0x30F2;
    case 0x1B167: return 0x30F3;
    default:
        break;
    }
    if (c >= 0x31F0 && c <= 0x31FF) { // small katakana for Ainu
        static constexpr char16_t kAinu[] = {
            0x30AF, 0x30B7, 0x30B9, 0x30C8, 0x30CC, 0x30CF, 0x30D2, 0x30D5,
            0x30D8, 0x30DB, 0x30E0, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED,
        };
        return kAinu[c - 0x31F0];
    }
    return c;
}

void KwChar::toFullsizeKana(icu::UnicodeString& text)
{
    int32_t out = 0;
    for (int32_t i = 0; i < text.length();) {
        const int32_t c = text.char32At(i);
        i += U16_LENGTH(c);
        const int32_t f = toFullsizeKana(c);
        put(text, out, U16_LENGTH(f) <= U16_LENGTH(c) ? f : c);
    }
    text.truncate(out);
}

} // namespace KwCommonNS
