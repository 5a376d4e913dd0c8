/*
 * Checks the character predicates and the Zerizev conversions against tables of expected values.
 * Mappings are tested first for single code points, then for whole texts, and finally through the
 * script lookup, which rewrites its argument. Many rows sit at the first or last code of a range
 * or just outside it, so a shifted border in the range data fails here. Texts are built from and
 * split into code points by two helpers, which keeps surrogate pairs out of the expectations.
 */
#include <RynCommon/RyChar.h>
#include <RynCommon/RyScript.h>

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <set>
#include <vector>

using namespace RynCommon;

namespace {

std::vector<int> codePoints(const UnicodeString& text)
{
    std::vector<int> out;
    // Stepping with moveIndex32 moves past both halves of a surrogate pair, so 0x1F600 gives one
    // entry although it fills two units of the text.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        out.push_back(text.char32At(i));
    return out;
}

UnicodeString textOf(std::initializer_list<int> cps)
{
    UnicodeString s;
    // The cast selects the code point overload of append, which stores a value above 0xFFFF, such
    // as 0x20089, as a surrogate pair.
    for (int c : cps)
        s.append(static_cast<UChar32>(c));
    return s;
}

} // namespace

TEST(RyCharTest, CharacterClasses)
{
    struct Case {
        int c;
        const char* what;
        bool hardBreak, hardOrInvalid, joining, zeroWidth, hangingEnd, arrow, tone, fixedSpace;
    };
    // Each row states the answer of all eight predicates, so an unwanted true fails as well as a
    // missing one. The classes overlap: 0x000A is a hard break and also zero width, while 0x000D
    // is zero width but no hard break. 0xFFFF separates the first two columns, being invalid
    // without being a break.
    constexpr Case kCases[] = {
        // c      what             hard   h/inv  join   zw     hang   arrow  tone   fixed
        { 0x000A, "line feed",     true,  true,  false, true,  false, false, false, false },
        { 0x000C, "form feed",     true,  true,  false, true,  false, false, false, false },
        { 0x000D, "return",        false, false, false, true,  false, false, false, false },
        { 0x2028, "line sep",      true,  true,  false, true,  false, false, false, false },
        { 0x2029, "para sep",      true,  true,  false, true,  false, false, false, false },
        { 0xFFFF, "noncharacter",  false, true,  false, true,  false, false, false, false },
        { 0x200D, "ZWJ",           false, false, true,  true,  false, false, false, false },
        { 0x2060, "word joiner",   false, false, true,  true,  false, false, false, false },
        { 0x200C, "ZWNJ",          false, false, false, true,  false, false, false, false },
        { 0x200B, "ZWSP",          false, false, false, true,  false, false, false, false },
        { 0x0009, "tab",           false, false, false, true,  false, false, false, false },
        { 0x0378, "unassigned",    false, false, false, true,  false, false, false, false },
        { 0xFE0F, "VS16",          false, false, false, true,  false, false, false, false },
        { 0xE0100, "VS17",         false, false, false, true,  false, false, false, false },
        { 0x00AD, "soft hyphen",   false, false, false, false, false, false, false, false },
        { 0x0020, "space",         false, false, false, false, false, false, false, false },
        { 0x0041, "A",             false, false, false, false, false, false, false, false },
        { 0x3001, "ideo comma",    false, false, false, false, true,  false, false, false },
        { 0x3002, "ideo stop",     false, false, false, false, true,  false, false, false },
        { 0xFF0C, "fw comma",      false, false, false, false, true,  false, false, false },
        { 0xFF0E, "fw stop",       false, false, false, false, true,  false, false, false },
        { 0xFF64, "hw comma",      false, false, false, false, false, false, false, false },
        { 0x2190, "first arrow",   false, false, false, false, false, true,  false, false },
        { 0x21FF, "last arrow",    false, false, false, false, false, true,  false, false },
        { 0x2200, "after arrows",  false, false, false, false, false, false, false, false },
        { 0x02E5, "tone first",    false, false, false, false, false, false, true,  false },
        { 0x02E9, "tone last",     false, false, false, false, false, false, true,  false },
        { 0x02EA, "after tones",   false, false, false, false, false, false, false, false },
        { 0x2000, "en quad",       false, false, false, false, false, false, false, true  },
        { 0x200A, "hair space",    false, false, false, false, false, false, false, true  },
        { 0x205F, "math space",    false, false, false, false, false, false, false, true  },
        { 0x3000, "ideo space",    false, false, false, false, false, false, false, false },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hardBreak, RyChar::isHardBreak(c.c));
        EXPECT_EQ(c.hardOrInvalid, RyChar::isHardBreakOrInvalid(c.c));
        EXPECT_EQ(c.joining, RyChar::isJoiningChar(c.c));
        EXPECT_EQ(c.zeroWidth, RyChar::isZeroWidthControlCode(c.c));
        EXPECT_EQ(c.hangingEnd, RyChar::isHangingPunctuationEndChar(c.c));
        EXPECT_EQ(c.arrow, RyChar::isArrow(c.c));
        EXPECT_EQ(c.tone, RyChar::isToneLetters(c.c));
        EXPECT_EQ(c.fixedSpace, RyChar::isFixedWidthSpaceChar(c.c));
    }
    // The predicate judges a pair: two 0x2026 stay together, but 0x2026 followed by 0x002E may be
    // parted.
    EXPECT_TRUE(RyChar::isNonSeparateChars(0x2026, 0x2026));
    EXPECT_FALSE(RyChar::isNonSeparateChars(0x2026, 0x002E));
}

TEST(RyCharTest, ZerizevCodeMapping)
{
    struct Case {
        int c;
        bool zerizev;
        int first, second;
    };
    // Pairs of rows at the two ends of a run check its stepping: 0x23AB lies 11 after 0x23A0, and
    // 0x23CC lies 11 after 0x23C1. A row with true and two zeros is a Zerizev code without a
    // mapping, which differs from a code outside the ranges just in the first answer.
    constexpr Case kCases[] = {
        { 0x239A, false, 0, 0 },
        { 0x239B, true, 0x29FA, 0 },       // first code of the first range
        { 0x239C, true, 0x29FB, 0 },
        { 0x23A0, true, 0x23C1, 0 },
        { 0x23AB, true, 0x23CC, 0 },
        { 0x23AC, true, 0x24F5, 0 },
        { 0x23B5, true, 0x24FE, 0 },
        { 0x23B6, false, 0, 0 },
        { 0x27D0, true, 0x3251, 0 },
        { 0x27DF, true, 0x32B1, 0 },
        { 0x27F7, true, 0x24F4, 0 },
        { 0x303D, true, 0x30FF, 0 },
        { 0x31C0, true, 0x309F, 0 },
        { 0x31C1, true, 0x303D, 0 },
        { 0x31C2, true, 0xFE46, 0 },
        { 0x31C3, true, 0xFE45, 0 },
        { 0x31D0, true, 0x304B, 0x309A },  // か + semi-voiced mark
        { 0x31D4, true, 0x3053, 0x309A },
        { 0x31E0, true, 0x30AB, 0x309A },
        { 0x31E4, true, 0x30B3, 0x309A },
        { 0x31E5, true, 0x30BB, 0x309A },
        { 0x31E6, true, 0x30C4, 0x309A },
        { 0x31E7, true, 0x30C8, 0x309A },
        { 0x31E8, true, 0x31F0, 0 },
        { 0x31F1, true, 0x31F9, 0 },
        { 0x31F2, true, 0x31F7, 0x309A },
        { 0x31F3, true, 0x31FA, 0 },
        { 0x31F8, true, 0x31FF, 0 },
        { 0x31F9, false, 0, 0 },
        { 0xAAA0, false, 0, 0 },
        { 0xAAA1, true, 0x20089, 0 },
        { 0xAAA2, true, 0x2000B, 0 },
        { 0xAAA3, true, 0x200A2, 0 },
        { 0xAB67, true, 0xFA5D, 0 },
        { 0xABCF, true, 0x2A6B2, 0 },
        { 0xAC00, true, 0, 0 },            // ranges without a mapping
        { 0xC107, true, 0, 0 },
        { 0xC108, false, 0, 0 },
        { 0xFA45, true, 0x69EA, 0 },
        { 0xFA46, true, 0xFA45, 0 },
        { 0xFA5D, true, 0xFA5C, 0 },
        { 0xFA6B, true, 0x9B2D, 0 },
        { 0xFA6C, false, 0, 0 },
        { 0x1239B, false, 0, 0 },          // above the basic plane
        { -1, false, 0, 0 },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(c.zerizev, RyChar::isZerizevCode(c.c));
        // No row expects -7, so a value left unwritten shows up: both outputs must be set to 0
        // even when there is nothing to map.
        int first = -7, second = -7;
        RyChar::zerizev2unicode(c.c, first, second);
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
    }
}

TEST(RyCharTest, PrivateIdeographsAreExtensionB)
{
    // Collects the first mapped value of each code, so that two codes sharing one target are
    // noticed.
    std::set<int> seen;
    for (int c = 0xAAA1; c <= 0xABCF; ++c) {
        int first = 0, second = 0;
        RyChar::zerizev2unicode(c, first, second);
        EXPECT_TRUE(seen.insert(first).second) << "twice: " << std::hex << first;
        EXPECT_EQ(0, second);
        // 0xAB67 maps to 0xFA5D, which lies outside the range tested below. The skip comes after
        // the insertion, so this code still counts towards uniqueness and the total.
        if (c == 0xAB67)
            continue;
        EXPECT_TRUE(first >= 0x20000 && first <= 0x2A6DF) << std::hex << c;
    }
    // 0xAAA1 to 0xABCF are 0x12F codes, which is 303, and each must have added a value of its own.
    EXPECT_EQ(303u, seen.size());
}

TEST(RyCharTest, ZerizevTextConversion)
{
    // Only undefined code points are converted unless all is asked for.
    UnicodeString defined = textOf({ 0x41, 0x239B, 0x42 });
    // The same variable goes through both calls. This works because the first must leave it
    // untouched, so the second still starts from 0x239B.
    UnicodeString t = defined;
    RyChar::zerizev2unicode(t, false);
    EXPECT_EQ(defined, t);
    RyChar::zerizev2unicode(t, true);
    EXPECT_EQ(textOf({ 0x41, 0x29FA, 0x42 }), t);
    // An undefined code point inside a range is converted either way.
    ASSERT_FALSE(u_isdefined(0xAB27));
    // The expected character is taken from the single code point overload, so this part checks
    // that the text overload agrees with it and picks the right characters, not the table value.
    // The assertion above guards the premise, since a code point the Unicode data defines would be
    // left alone with false.
    int expected = 0, second = 0;
    RyChar::zerizev2unicode(0xAB27, expected, second);
    t = textOf({ 0x239B, 0xAB27 });
    // 0x239B is also a Zerizev code but a defined one, so it stays and just 0xAB27 changes.
    RyChar::zerizev2unicode(t, false);
    EXPECT_EQ(textOf({ 0x239B, expected }), t);

    // A kana with its mark: the text grows by one.
    t = textOf({ 0x31D0 });
    RyChar::zerizev2unicode(t, true);
    EXPECT_EQ(textOf({ 0x304B, 0x309A }), t);

    // Mixed text: kana, an ideograph, and characters around them that stay.
    t = textOf({ 0x31E0, 0x20, 0xAAA1, 0x1F600 });
    // Replacements change the length while the text is being walked: five units become seven, as
    // 0x31E0 turns into two characters and 0xAAA1 into a surrogate pair. A wrong step after either
    // would damage the blank or 0x1F600 behind it.
    RyChar::zerizev2unicode(t, true);
    EXPECT_EQ((std::vector<int> { 0x30AB, 0x309A, 0x20, 0x20089, 0x1F600 }), codePoints(t));

    // Texts without Zerizev codes, and the empty text, stay as they are.
    for (UnicodeString plain : { UnicodeString(u"abc \u3042"), UnicodeString() }) {
        // Each conversion gets its own copy, so a change made by one cannot be hidden or caused by
        // the other.
        UnicodeString a = plain, b = plain;
        RyChar::zerizev2unicode(a, true);
        RyChar::zerizev2compatible(b);
        EXPECT_EQ(plain, a);
        EXPECT_EQ(plain, b);
    }
}

TEST(RyCharTest, ZerizevCompatibleDropsPrivateRanges)
{
    // The codes are ends and inner borders of the dropped ranges, among them the neighbours 0xACA7
    // and 0xACA8. Nothing may be left, which also covers removing adjacent characters in a row.
    UnicodeString t = textOf({ 0xAC00, 0xACA7, 0xACA8, 0xC107, 0xAAA1, 0xABCF });
    RyChar::zerizev2compatible(t);
    EXPECT_TRUE(t.isEmpty());

    // Just 0xAC10 goes. 0x239B stays although it is a Zerizev code, 0x20089 stays although 0xAAA1
    // maps to it, and 0xC108 is the first code past the dropped range.
    t = textOf({ 0x41, 0xAC10, 0x239B, 0x20089, 0xC108, 0x42 });
    RyChar::zerizev2compatible(t);
    EXPECT_EQ(textOf({ 0x41, 0x239B, 0x20089, 0xC108, 0x42 }), t);
}

TEST(RyCharTest, ZerizevScript)
{
    // The last field is the code point that the argument holds after the call.
    struct Case {
        int c;
        int script;
        int after;
    };
    // Script and mapping are independent of each other: 0xAC10 has a script but no mapping, 0x23A0
    // a mapping but no script. The -1 of 0x0041 therefore cannot be told from that of 0x23A0 by
    // the script alone.
    constexpr Case kCases[] = {
        { 0xAC10, USCRIPT_HIRAGANA, 0xAC10 }, // no mapping: unchanged
        { 0xB000, USCRIPT_HAN, 0xB000 },
        { 0x303D, USCRIPT_KATAKANA, 0x30FF },
        { 0x23A0, -1, 0x23C1 },               // symbol: mapped, no script
        { 0x31C2, -1, 0xFE46 },
        { 0x31D1, USCRIPT_HIRAGANA, 0x304D },
        { 0xAAA1, USCRIPT_HAN, 0x20089 },
        { 0x0041, -1, 0x0041 },               // outside: unchanged
    };
    for (const Case& c : kCases) {
        // getZerizevScript takes its argument by reference and may overwrite it, so it works on a
        // copy and the messages can still show the original code.
        int cp = c.c;
        EXPECT_EQ(c.script, RyScript::getZerizevScript(cp)) << std::hex << c.c;
        EXPECT_EQ(c.after, cp) << std::hex << c.c;
    }
}
