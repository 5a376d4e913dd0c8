/*
 * Checks which characters may hang at line ends for a language and a script, and how scripts are
 * found and classified. The language tests begin with a null language, where the script argument
 * decides, and go on to real languages, whose own script takes precedence. The script tests
 * compare the library with the general character functions and with a list of codes, so they also
 * notice a case that was added or lost.
 */
#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwChar.h>

#include <gtest/gtest.h>

using namespace RynCommon;

namespace {

// A script that is CJK but neither Japanese nor Chinese of either form.
const RyScript kHangul(USCRIPT_HANGUL);
const RyScript kHan(USCRIPT_HAN);
const RyScript kJapanese(USCRIPT_JAPANESE);
const RyScript kSimplified(USCRIPT_SIMPLIFIED_HAN);
const RyScript kTraditional(USCRIPT_TRADITIONAL_HAN);
const RyScript kLatin(USCRIPT_LATIN);

} // namespace

TEST(RyLangTest, HangingEndAndLastByScript)
{
    struct Case {
        int c;
        const RyScript* script;
        bool end, last;
    };
    // The two answers differ for some rows: 0x002E with the Japanese script counts as a last
    // character but does not hang at the end. No row has the reverse, an end character that is not
    // a last one.
    const Case kCases[] = {
        { 0x3002, &kJapanese, true, true },
        { 0x002E, &kJapanese, false, true },
        { 0xFF0C, &kSimplified, true, true },
        { 0xFF64, &kSimplified, false, false },
        { 0xFF64, &kTraditional, true, true },
        { 0xFE50, &kTraditional, true, true },
        { 0x3002, &kTraditional, false, false },
        { 0x002C, &kLatin, true, true },
        { 0x00AD, &kLatin, true, true },
        { 0x2010, &kLatin, true, true },
        { 0x0022, &kLatin, true, true },
        { 0x0029, &kLatin, true, true },  // closing bracket
        { 0x00BB, &kLatin, true, true },  // closing guillemet
        { 0x3002, &kLatin, false, false },
        { 0x0041, &kLatin, false, false },
        // CJK without a hanging set of its own: nothing hangs at the end,
        // the Western set still counts for the last character.
        { 0x3002, &kHangul, false, false },
        { 0x002E, &kHangul, false, true },
        { 0x3002, &kHan, false, false },
        { 0x002C, &kHan, false, true },
    };
    // A null language brings no script of its own, so the script passed in each row decides.
    RyLang none;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.c << " script " << std::dec << c.script->getCode());
        EXPECT_EQ(c.end, none.isHangingEndChar(c.c, *c.script));
        EXPECT_EQ(c.last, none.isHangingLastChar(c.c, *c.script));
    }
}

TEST(RyLangTest, LanguageScriptWinsOverArgument)
{
    // The Latin argument would give the opposite answers: it hangs 0x002E and not 0x3002.
    RyLang japanese("ja");
    EXPECT_TRUE(japanese.isHangingEndChar(0x3002, kLatin));
    EXPECT_FALSE(japanese.isHangingEndChar(0x002E, kLatin));
    RyLang taiwan("zh-TW");
    EXPECT_TRUE(taiwan.isHangingEndChar(0xFF64, kJapanese));
    EXPECT_FALSE(taiwan.isHangingEndChar(0x3002, kJapanese));
    RyLang english("en");
    EXPECT_TRUE(english.isHangingEndChar(0x002E, kJapanese));
}

TEST(RyLangTest, HangingStartIgnoresLanguageAndScript)
{
    // Nine combinations of language and script must agree on each character, including 0x300D, the
    // closing partner of 0x300C, which is refused.
    for (const RyLang& lang : { RyLang(), RyLang("ja"), RyLang("ar") }) {
        for (const RyScript* script : { &kLatin, &kJapanese, &kHangul }) {
            EXPECT_TRUE(lang.isHangingStartChar(0x0022, *script));
            EXPECT_TRUE(lang.isHangingStartChar(0x0027, *script));
            EXPECT_TRUE(lang.isHangingStartChar(0x300C, *script)); // opening bracket
            EXPECT_TRUE(lang.isHangingStartChar(0x2022, *script)); // bullet
            EXPECT_FALSE(lang.isHangingStartChar(0x300D, *script));
            EXPECT_FALSE(lang.isHangingStartChar(0x0041, *script));
        }
    }
}

TEST(RyLangTest, ConstructorsForward)
{
    EXPECT_TRUE(RyLang().isNullLang());
    // The narrow string form is the common reference, so equal results here mean the constructors
    // agree with each other too.
    EXPECT_EQ(RyLang("ja-JP"), RyLang(UnicodeString(u"ja-JP")));
    EXPECT_EQ(RyLang("ja-JP"), RyLang(UnicodeString(u"ja"), UnicodeString(u"JP")));
    EXPECT_EQ(RyLang("ja-JP"), RyLang(icu::Locale::getJapan()));
    EXPECT_EQ(RyLang("ja-JP"), RyLang(KwCommonNS::KwName("ja-JP")));
    EXPECT_EQ(RyLang("ja-JP"), RyLang(KwCommonNS::KwLang("ja-JP")));
    RyLang a("fr");
    RyLang b = a;
    // Assigning to a must not reach b, which was copied from it earlier and still answers "fr".
    a = RyLang("de");
    EXPECT_EQ(UnicodeString(u"fr"), b.getLanguage());
}

TEST(RyScriptTest, ArabicScriptExcludesDigits)
{
    for (int c : { 0x0660, 0x0661, 0x0669, 0x06F0, 0x06F5, 0x06F9 })
        EXPECT_FALSE(RyScript::isArabicScript(c)) << std::hex << c;
    // Apart from 0x0628 and 0xFB50 these are the direct neighbours of the two digit runs. They are
    // compared with KwChar instead of a fixed answer, because the exclusion must change nothing
    // outside the digits.
    for (int c : { 0x0628, 0x065F, 0x066A, 0x06EF, 0x06FA, 0xFB50 })
        EXPECT_EQ(KwCommonNS::KwChar::isArabic(c), RyScript::isArabicScript(c)) << std::hex << c;
    EXPECT_TRUE(RyScript::isArabicScript(0x0628));
    EXPECT_FALSE(RyScript::isArabicScript(0x0041));
}

TEST(RyScriptTest, IndependentScripts)
{
    // The codes are written as numbers, apart from the switch in isIndependentScript, and their 25
    // entries match its 25 cases. Their order does not matter to the linear search.
    constexpr int kIndependent[] = { 2, 4, 10, 11, 12, 15, 16, 19, 21, 23, 24, 26, 27, 28, 29, 31,
        32, 33, 34, 35, 36, 37, 38, 39, -11 };
    // The loop begins at -11 to reach the one negative entry, and runs over the unlisted codes as
    // well, which must answer false.
    for (int code = -11; code < USCRIPT_CODE_LIMIT; ++code) {
        bool expected = std::find(std::begin(kIndependent), std::end(kIndependent), code)
            != std::end(kIndependent);
        RyScript s = RyScript::fromCode(code);
        EXPECT_EQ(expected, s.isIndependentScript()) << code;
        // Glyph orientation is expected to be the exact complement, so both predicates have to
        // change together.
        EXPECT_EQ(!expected, s.isGlyphOrientationPossible()) << code;
    }
}

TEST(RyScriptTest, ScriptOfCharacterWithZerizev)
{
    EXPECT_EQ(USCRIPT_KATAKANA, RyScript::getScript(0x303D, true).getCode());
    // Leaving out the flag must equal passing false, with 0x303D then judged as an ordinary
    // character.
    EXPECT_EQ(RyScript::getScript(0x303D).getCode(), RyScript::getScript(0x303D, false).getCode());
    // A symbol range without a script: the script of the mapped character.
    EXPECT_EQ(RyScript::getScript(0xFE46).getCode(), RyScript::getScript(0x31C2, true).getCode());
    // This row carries a script, so the answer comes straight from it without the general lookup.
    EXPECT_EQ(USCRIPT_HAN, RyScript::getScript(0xAAA1, true).getCode());
    EXPECT_EQ(USCRIPT_LATIN, RyScript::getScript(0x0041, true).getCode());
    EXPECT_EQ(USCRIPT_LATIN, UScriptCode(RyScript(UnicodeString(u"Latn"))));
    EXPECT_EQ(USCRIPT_HAN, RyScript(KwCommonNS::KwName("Hani")).getCode());
}
