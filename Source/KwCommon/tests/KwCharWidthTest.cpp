#include <KwCommon/KwChar.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;

TEST(KwCharWidthTest, FullWidthIsWideOrFullwidth)
{
    struct Case {
        int32_t c;
        bool full;
    };
    const Case cases[] = {
        { 0x4E00, true }, // CJK ideograph: wide
        { 0x3042, true }, // hiragana
        { 0x3000, true }, // ideographic space
        { 0xFF21, true }, // fullwidth A
        { 0x20000, true }, // supplementary ideograph
        { 0xAC00, true }, // hangul syllable
        { 'A', false },
        { 0xFF71, false }, // halfwidth katakana
        { 0x00B0, false }, // ambiguous: degree sign
        { 0x25CB, false }, // ambiguous: white circle
        { -1, false },
        { 0x110000, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwChar::isZenkaku(c.c), c.full) << std::hex << c.c;
}
