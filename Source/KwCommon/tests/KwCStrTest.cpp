/*
 * Checks the conversions between UTF-16 text and narrow bytes. A table drives KwCStr through
 * several code pages, and each row is checked both as bytes and as the text it was made from. The
 * remaining tests cover an embedded NUL, narrow and null input, UTF-8 from KwUtfStr, and the
 * difference between a bogus and an empty string.
 */
#include <KwCommon/KwCStr.h>
#include <KwCommon/KwEmptyString.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace KwCommonNS;

namespace {

// A null codePage selects the constructor that takes the text alone.
struct CodePageCase {
    const char16_t* text;
    const char* codePage;
    const char* expected;
};

TEST(KwCStrTest, NarrowFormFollowsTheCodePage)
{
    static constexpr CodePageCase kCases[] = {
        { u"/tmp/f\u00e9.ttf", nullptr, "/tmp/f\xc3\xa9.ttf" }, // default is UTF-8
        { u"/tmp/f\u00e9.ttf", "UTF-8", "/tmp/f\xc3\xa9.ttf" },
        { u"caf\u00e9", "ISO-8859-1", "caf\xe9" },
        { u"\u65e5\u672c", "Shift_JIS", "\x93\xfa\x96\x7b" },
        { u"a\u20acb", "ISO-8859-1",
            "a\x1a"
            "b" }, // substitution character
        { u"x\u00e9", "no-such-code-page", "x\xc3\xa9" }, // falls back to the default
        { u"", "ISO-8859-1", "" },
    };
    for (const CodePageCase& c : kCases) {
        KwCStr s = c.codePage ? KwCStr(UnicodeString(c.text), c.codePage)
                              : KwCStr(UnicodeString(c.text));
        EXPECT_EQ(s.str(), c.expected) << "case: " << (c.codePage ? c.codePage : "default");
        EXPECT_STREQ(s.c_str(), c.expected);
        // The text must survive even where the bytes lose something: the euro sign becomes 0x1A in
        // ISO-8859-1, yet getText() still returns it.
        EXPECT_EQ(s.getText(), UnicodeString(c.text));
    }
}

TEST(KwCStrTest, EmbeddedNulAndNarrowInput)
{
    UnicodeString withNul(u"ab");
    // The NUL is appended as a code unit because a literal holding it would be cut there when read
    // as a terminated string.
    withNul += char16_t(0);
    withNul += u"c";
    KwCStr s(withNul);
    // length() counts all four bytes, a, b, NUL and c, while strlen stops after two.
    EXPECT_EQ(s.length(), 4u);
    EXPECT_EQ(std::strlen(s.c_str()), 2u);

    KwCStr n("d\xc3\xa9j\xc3\xa0");
    EXPECT_EQ(n.getText(), UnicodeString(u"d\u00e9j\u00e0"));
    EXPECT_TRUE(KwCStr(static_cast<const char*>(nullptr)).empty());
    EXPECT_STREQ(KwCStr().c_str(), "");
}

TEST(KwCStrTest, UtfStrGivesUtf8AndReplacesLoneSurrogates)
{
    KwUtfStr u(UnicodeString(u"\u00c5\U0001F600"));
    EXPECT_EQ(u.str(), "\xc3\x85\xf0\x9f\x98\x80");
    UnicodeString lone;
    lone += char16_t(0xD800);
    EXPECT_EQ(KwUtfStr(lone).str(), "\xef\xbf\xbd");
}

TEST(KwCStrTest, BogusStringDiffersFromEmptyString)
{
    EXPECT_TRUE(KwEmptyString::EMPTY_VALUE.isEmpty());
    EXPECT_FALSE(KwEmptyString::EMPTY_VALUE.isBogus());
    EXPECT_TRUE(KwBogusString::BOGUS_VALUE.isBogus());
    EXPECT_NE(KwBogusString::BOGUS_VALUE, KwEmptyString::EMPTY_VALUE);
}

} // namespace
