/*
 * Checks the kana and width conversions of KwChar, for single code points and for whole texts. The
 * text tests share expectConverted, which runs one in-place converter over a table of inputs and
 * expected outputs. Only the text form can join a kana with the sound mark after it, since that
 * needs two characters at once.
 */
#include <KwCommon/KwChar.h>

#include <unicode/unistr.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;
using icu::UnicodeString;

TEST(KwCharZenkakuTest, CodePointToFullWidth)
{
    struct Case {
        int32_t c;
        int32_t full;
    };
    // Printable ASCII moves up by 0xFEE0, so 0x21 becomes 0xFF01 and 0x7A becomes 0xFF5A. The
    // space is the exception and goes to 0x3000. Controls, characters already wide and values
    // outside Unicode come back unchanged.
    const Case cases[] = {
        { ' ', 0x3000 },    { '!', 0xFF01 },    { 'A', 0xFF21 },    { 'z', 0xFF5A },
        { '~', 0xFF5E },    { '0', 0xFF10 },    { 0x7F, 0x7F },     { '\n', '\n' },
        { 0xFF71, 0x30A2 }, // half-width a
        { 0xFF9E, 0x309B }, // lone voiced sound mark: the spacing mark
        { 0xFFA1, 0x3131 }, // half-width hangul kiyeok
        { 0xFFE8, 0x2502 }, // half-width forms light vertical
        { 0x00A5, 0xFFE5 }, // yen sign
        { 0x20A9, 0xFFE6 }, // won sign
        { 0x3042, 0x3042 }, { 0xFF21, 0xFF21 }, { 0x1F600, 0x1F600 }, { -1, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwChar::toZenkaku(c.c), c.full) << std::hex << c.c;
}

namespace {

struct TextCase {
    const char16_t* in;
    const char16_t* out;
};

// The type of the convert parameter picks the overload that edits a UnicodeString in place, as the
// same names also take a code point.
template <size_t N> void expectConverted(const TextCase (&cases)[N], void (*convert)(UnicodeString&))
{
    for (const TextCase& c : cases) {
        UnicodeString text(c.in);
        convert(text);
        // The UTF-8 copy serves only the failure message.
        std::string got;
        text.toUTF8String(got);
        EXPECT_TRUE(text == UnicodeString(c.out)) << got;
    }
}

} // namespace

TEST(KwCharZenkakuTest, TextToFullWidthJoinsSoundMarks)
{
    const TextCase cases[] = {
        { u"", u"" },
        { u"A1 b", u"Ａ１\u3000ｂ" },
        { u"ｶﾞｷﾞｸﾞ", u"ガギグ" },
        { u"ﾊﾟﾋﾟ", u"パピ" },
        { u"ｳﾞ", u"ヴ" },
        { u"ｱﾞ", u"ア゛" },         // a takes no voiced mark
        { u"Aﾞ", u"Ａ゛" },
        { u"ｶﾞﾞ", u"ガ゛" },        // one mark joins, the next stays
        { u"ガﾞ", u"ガ゛" },        // only after a half-width kana
        { u"x\U0001F600y", u"ｘ\U0001F600ｙ" },
    };
    expectConverted(cases, &KwChar::toZenkaku);
}

TEST(KwCharZenkakuTest, SmallKanaBecomeFullSize)
{
    // Half-width small kana stay half-width. The small kana outside the BMP take two code units
    // and their full-size forms one, so the text gets shorter and the x after them must still be
    // kept.
    const TextCase cases[] = {
        { u"ぁぃぅぇぉっゃゅょゎゕゖ", u"あいうえおつやゆよわかけ" },
        { u"ァィゥェォッャュョヮヵヶ", u"アイウエオツヤユヨワカケ" },
        { u"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ", u"クシストヌハヒフヘホムラリルレロ" },
        { u"ｧｨｩｪｫｬｭｮｯ", u"ｱｲｳｴｵﾔﾕﾖﾂ" },
        { u"\U0001B132\U0001B155\U0001B150\U0001B167x", u"こコゐンx" },
        { u"きゃあ ABC", u"きやあ ABC" },
        { u"", u"" },
    };
    expectConverted(cases, &KwChar::toFullsizeKana);
    EXPECT_EQ(KwChar::toFullsizeKana(0x3042), 0x3042);
    EXPECT_EQ(KwChar::toFullsizeKana(0x30FC), 0x30FC); // prolonged sound mark is no kana
}
