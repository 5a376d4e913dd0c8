/*
 * Checks KwScript, a small value that holds an ICU script code or one of its own codes below zero:
 * NONE, FROM_LANG and MATH_OPERATORS. The tests go from finding the script of a character or text,
 * through writing and reading names, to the CJK groups that decide justification. Tables drive
 * most of them, and ICU itself serves as a cross-check where it has a matching property.
 */
#include <KwCommon/KwScript.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;

// Math operators get a code of their own although ICU counts them as Common. Unassigned is not the
// same as invalid: 0x0378 lies in the Unicode range and gives UNKNOWN, while -1 and 0x110000, one
// past the last code point, give NONE.
TEST(KwScriptTest, ScriptOfCodePoint)
{
    struct Case {
        int32_t c;
        int32_t script;
    };
    constexpr Case kCases[] = {
        { 0x0041, USCRIPT_LATIN },
        { 0x0628, USCRIPT_ARABIC },
        { 0x05D0, USCRIPT_HEBREW },
        { 0x0E01, USCRIPT_THAI },
        { 0x3042, USCRIPT_HIRAGANA },
        { 0x30A2, USCRIPT_KATAKANA },
        { 0x4E00, USCRIPT_HAN },
        { 0xAC00, USCRIPT_HANGUL },
        { 0x3105, USCRIPT_BOPOMOFO },
        { 0x0020, USCRIPT_COMMON },
        { 0x3002, USCRIPT_COMMON },
        { 0x0301, USCRIPT_INHERITED },
        { 0x2212, KwScript::MATH_OPERATORS }, // minus sign
        { 0x2A00, KwScript::MATH_OPERATORS }, // n-ary circled dot
        { 0x002B, USCRIPT_COMMON }, // ASCII plus stays Common
        { 0x0378, USCRIPT_UNKNOWN }, // unassigned
        { -1, KwScript::NONE },
        { 0x110000, KwScript::NONE },
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.script, KwScript::getScript(c.c).getCode()) << std::hex << c.c;
}

TEST(KwScriptTest, ScriptOfText)
{
    // Empty text has no script at all, whereas text of digits and punctuation is Common.
    EXPECT_EQ(KwScript::NONE, KwScript::getScriptFromText(UnicodeString()).getCode());
    EXPECT_EQ(USCRIPT_COMMON, KwScript::getScriptFromText(u"12, 34.").getCode());
    // The first character with a script of its own decides. The bracket, digit and space are
    // passed over, then A makes it Latin despite the Arabic letter later on.
    EXPECT_EQ(USCRIPT_LATIN, KwScript::getScriptFromText(u"(1) Abc \u0627").getCode());
    // A combining mark is Inherited and is passed over too, so the Arabic letter wins over the
    // Latin ones after it.
    EXPECT_EQ(USCRIPT_ARABIC, KwScript::getScriptFromText(u"\u0301 \u0627 abc").getCode());
    // A character outside the basic plane is read as one code point.
    EXPECT_EQ(USCRIPT_HAN, KwScript::getScriptFromText(u"\u3000\U00020089").getCode());
}

TEST(KwScriptTest, NamesRoundTrip)
{
    // Every ICU script and every own code is written as a name that reads
    // back as the same script.
    for (int32_t code = -11; code < USCRIPT_CODE_LIMIT; ++code) {
        // Numbers below zero that are no code of the class are skipped. The loop starts at -11, so
        // an own code below that would need a lower start to be covered.
        if (code < 0 && code != KwScript::NONE && code != KwScript::FROM_LANG
            && code != KwScript::MATH_OPERATORS)
            continue;
        KwScript s = KwScript::fromCode(code);
        UnicodeString name = s.toString();
        // An empty name would read back as NONE and lose the script.
        EXPECT_FALSE(name.isEmpty()) << code;
        EXPECT_EQ(s, KwScript(name)) << code;
        // Reading from a KwName must agree with reading from a string.
        EXPECT_EQ(s, KwScript(KwName(name))) << code;
    }
    // A code this ICU does not know survives as its number.
    KwScript future = KwScript::fromCode(USCRIPT_CODE_LIMIT + 5);
    // There is no name to write for a code past ICU's limit, so the number must make the round
    // trip.
    EXPECT_EQ(future, KwScript(future.toString()));
}

// Short codes and long names are both read, without regard to case or outer blanks. Anything
// unknown gives NONE, the same as "none" or an empty text, so a caller cannot tell them apart by
// the code. The long number does not fit in 32 bits and must give NONE, not a truncated code.
TEST(KwScriptTest, NamesAccepted)
{
    struct Case {
        const char16_t* name;
        int32_t code;
    };
    constexpr Case kCases[] = {
        { u"Latn", USCRIPT_LATIN },
        { u"latin", USCRIPT_LATIN },
        { u" Hani ", USCRIPT_HAN },
        { u"Han", USCRIPT_HAN },
        { u"Jpan", USCRIPT_JAPANESE },
        { u"jpan", USCRIPT_JAPANESE },
        { u"Kore", USCRIPT_KOREAN },
        { u"Hans", USCRIPT_SIMPLIFIED_HAN },
        { u"Hant", USCRIPT_TRADITIONAL_HAN },
        { u"Katakana_Or_Hiragana", USCRIPT_KATAKANA_OR_HIRAGANA },
        { u"Zyyy", USCRIPT_COMMON },
        { u"math", KwScript::MATH_OPERATORS },
        { u"auto", KwScript::FROM_LANG },
        { u"none", KwScript::NONE },
        { u"", KwScript::NONE },
        { u"Klingon!", KwScript::NONE },
        { u"ja", KwScript::NONE }, // a language is no script name
        { u"99999999999", KwScript::NONE },
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.code, KwScript(c.name).getCode()) << c.code;
}

TEST(KwScriptTest, CjkGroups)
{
    struct Case {
        int32_t code;
        // ja, sc and tc exclude one another and each implies cjk. Plain Han sets none of them,
        // since the script alone does not tell the language.
        bool cjk, ja, sc, tc;
    };
    constexpr Case kCases[] = {
        { USCRIPT_HAN, true, false, false, false }, // CJK, but none of the three
        { USCRIPT_HANGUL, true, false, false, false },
        { USCRIPT_KOREAN, true, false, false, false },
        { USCRIPT_BOPOMOFO, true, false, false, false },
        { USCRIPT_HIRAGANA, true, true, false, false },
        { USCRIPT_KATAKANA, true, true, false, false },
        { USCRIPT_KATAKANA_OR_HIRAGANA, true, true, false, false },
        { USCRIPT_JAPANESE, true, true, false, false },
        { USCRIPT_SIMPLIFIED_HAN, true, false, true, false },
        { USCRIPT_TRADITIONAL_HAN, true, false, false, true },
        { USCRIPT_HAN_WITH_BOPOMOFO, true, false, false, true },
        { USCRIPT_LATIN, false, false, false, false },
        { USCRIPT_COMMON, false, false, false, false },
        { USCRIPT_YI, false, false, false, false },
        { KwScript::NONE, false, false, false, false },
        { KwScript::FROM_LANG, false, false, false, false },
        { KwScript::MATH_OPERATORS, false, false, false, false },
    };
    for (const Case& c : kCases) {
        KwScript s = KwScript::fromCode(c.code);
        // Adds the code to each failure below, as the checks themselves do not print it.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.cjk, s.isCJK());
        EXPECT_EQ(c.ja, s.isJA());
        EXPECT_EQ(c.sc, s.isSC());
        EXPECT_EQ(c.tc, s.isTC());
        // Justified between any two characters: the CJK scripts written
        // without word spaces, Hangul and Korean only when asked.
        bool korean = c.code == USCRIPT_HANGUL || c.code == USCRIPT_KOREAN;
        // For Hangul cjk and korean are both true, so false is expected here and true in the next
        // check. Latin stays false in both, even when Korean is asked for.
        EXPECT_EQ(c.cjk && !korean, s.isCJKJustify(false));
        EXPECT_EQ(c.cjk, s.isCJKJustify(true));
        // Compared with ICU for these four single scripts; codes such as Japanese or Korean stand
        // for a mix of scripts and are left out.
        if (c.code == USCRIPT_HAN || c.code == USCRIPT_HIRAGANA || c.code == USCRIPT_KATAKANA
            || c.code == USCRIPT_HANGUL) {
            EXPECT_EQ(s.isCJKJustify(false),
                static_cast<bool>(uscript_breaksBetweenLetters(s.getUScriptCode())));
        }
    }
}

TEST(KwScriptTest, ValueBehaviour)
{
    KwScript none;
    EXPECT_EQ(KwScript::NONE, none.getCode());
    KwScript latin(USCRIPT_LATIN);
    KwScript copy = latin;
    // Assigning to latin must leave the earlier copy as it was.
    latin = KwScript(USCRIPT_HAN);
    EXPECT_EQ(USCRIPT_LATIN, copy.getUScriptCode());
    EXPECT_TRUE(KwScript(USCRIPT_COMMON) < KwScript(USCRIPT_LATIN));
    // NONE sorts before the ICU codes, which start with Common at 0.
    EXPECT_TRUE(none < KwScript(USCRIPT_COMMON));
}
