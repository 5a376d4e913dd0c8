/*
 * Checks how RyTextSplitter cuts a text into consecutive pieces, each with a script and a
 * language. The fixed-text tests run a splitter to its end through a shared helper, which also
 * checks that the pieces follow one another without gap or overlap, and compare the result with a
 * written list. Others step through splitText by hand to see the accessors, splitBack and the
 * limit. Two randomised tests use fixed seeds: one compares piece scripts with ICU's, the other
 * runs two splitters side by side. A splitter needs setString before splitText, and it carries
 * some state from one text to the next.
 */
#include <RynText/RyTextSplitter.h>

#include "TestText.h"

#include <KwCommon/KwObject.h>

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <random>
#include <string>
#include <vector>

using namespace RynText;
using KwCommonNS::KwScript;

namespace {

// One expected or actual piece in plain types, with text and language as UTF-8, so that a mismatch
// can be compared and printed without the splitter's own classes.
struct Piece {
    std::string text;
    // Holds a number rather than a UScriptCode because the tables also expect a negative code, as
    // for "∑".
    int script;
    std::string lang; // BCP 47 tag, empty for no language
};

// EXPECT_EQ on vectors of pieces needs this; it has to stay in the same namespace as Piece so that
// argument-dependent lookup finds it from inside the standard library.
bool operator==(const Piece& a, const Piece& b)
{
    return a.text == b.text && a.script == b.script && a.lang == b.lang;
}

// googletest finds this by argument-dependent lookup and uses it in failure messages; without it a
// Piece would be printed as raw bytes.
void PrintTo(const Piece& p, std::ostream* os)
{
    *os << "{\"" << p.text << "\", " << p.script << ", \"" << p.lang << "\"}";
}

// One bit per separation setting, so that a table row can hold any combination in a single
// unsigned, such as LOWER | UPPER.
enum Switch : unsigned {
    LOWER = 1u << 0,
    UPPER = 1u << 1,
    KANA = 1u << 2,
    HANI = 1u << 3,
    ZENKAKU = 1u << 4,
    HANKAKU = 1u << 5,
    MIDDOT = 1u << 6,
    HANG_START = 1u << 7,
    HANG_LAST = 1u << 8,
    EMPHASIS = 1u << 9,
    ALPHA = 1u << 10,
    WORDSPACE = 1u << 11,
    DISTRIBUTE = 1u << 12,
    FIXED_SPACE = 1u << 13,
    NORMALIZE = 1u << 14,
};

// Calls the setter of each switch, also where its bit is clear, so the result doesn't depend on
// the splitter's defaults or earlier settings. A new enumerator needs its own line here, or rows
// that use it would test nothing.
void applySwitches(RyTextSplitter& s, unsigned sw)
{
    s.setLowerCaseSeparation(sw & LOWER);
    s.setUpperCaseSeparation(sw & UPPER);
    s.setKanaSeparation(sw & KANA);
    s.setHaniSeparation(sw & HANI);
    s.setZenkakuPunctSeparation(sw & ZENKAKU);
    s.setHankakuPunctSeparation(sw & HANKAKU);
    s.setZenkakuMidDotSeparation(sw & MIDDOT);
    s.setHangingStartSeparation(sw & HANG_START);
    s.setHangingLastSeparation(sw & HANG_LAST);
    s.setEmphasisSeparation(sw & EMPHASIS);
    s.setAlphabeticSeparation(sw & ALPHA);
    s.setWordspaceSeparation(sw & WORDSPACE);
    s.setJustifyDistribute(sw & DISTRIBUTE);
    s.setFixedWidthSpaceSeparation(sw & FIXED_SPACE);
    s.setNormalizeSpace(sw & NORMALIZE);
}

// Splits the whole text and returns its pieces in order. Each piece must start where the one
// before ended and must not be empty; "a\nb" gives starts 0, 1, 2 and a final end of 3. Positions
// count UTF-16 units. The splitter is left at the end of the text and can be given another one.
std::vector<Piece> pieces(RyTextSplitter& s, const UnicodeString& text)
{
    std::vector<Piece> out;
    s.setString(text);
    int expectedPoint = 0;
    // A piece holds at least one unit, so a text of n units can't give more than n pieces. The
    // counter stops a splitter that keeps answering true.
    for (int guard = 0; s.splitText(0); ++guard) {
        EXPECT_LT(guard, text.length() + 1) << "the splitter does not advance";
        // EXPECT_LT only records the failure and carries on, so the loop has to be left
        // explicitly.
        if (guard > text.length())
            break;
        EXPECT_EQ(expectedPoint, s.getSplitPoint());
        EXPECT_GT(s.getSplitLength(), 0);
        expectedPoint = s.getSplitPoint() + s.getSplitLength();
        out.push_back({ utf8(s.getSplitString()), s.getScript().getCode(), utf8(s.getLang().toString()) });
    }
    // Catches a splitter that answers false too early, which the checks inside the loop can't see.
    EXPECT_EQ(text.length(), expectedPoint) << "the pieces do not cover the text";
    return out;
}

struct Case {
    const char* name;
    const char16_t* text;
    unsigned switches;
    // Not -1, because that code is itself passed to a script override further down.
    int explicitScript; // -2: none
    const char* explicitLang; // null: none given
    std::vector<Piece> expected;
};

} // namespace

TEST(RyTextSplitterTest, TypeIdentity)
{
    auto s = KwCommonNS::makeKw<RyTextSplitter>(RyLang("en"));
    EXPECT_EQ(0xCCA57AE9u, RyTextSplitter::getStaticTypeID());
    EXPECT_EQ(0xCCA57AE9u, s->getTypeID());
    // The type test must also accept the ID of a base class, not just the object's own.
    EXPECT_TRUE(s->isA(KwCommonNS::KwRCObject::getStaticTypeID()));
    EXPECT_STREQ("RyTextSplitter", s->getTypeName());
}

TEST(RyTextSplitterTest, PiecesOfTexts)
{
    // Han and kana are mostly reported under the combined Japanese code and Hangul under the
    // Korean one, not under the single-script codes that ICU gives the characters.
    constexpr int LATN = USCRIPT_LATIN, JPAN = USCRIPT_JAPANESE, KORE = USCRIPT_KOREAN, GREK = USCRIPT_GREEK;
    constexpr int HIRA = USCRIPT_HIRAGANA;
    // "abc漢字" parts where Latin meets Han, while "かな漢字" stays whole although ICU gives kana and
    // Han different scripts. An explicit language can move a cut: in "αβ»abc" the quote goes to
    // "abc" under "en" and stays with "αβ" when none is given.
    const Case cases[] = {
        { "Latin then Han gets the default CJK language", u"abc漢字", 0, -2, nullptr,
            { { "abc", LATN, "" }, { "漢字", JPAN, "ja" } } },
        { "kana then Han stay together", u"かな漢字", 0, -2, nullptr, { { "かな漢字", JPAN, "ja" } } },
        { "kana then Hangul part", u"かな한국", 0, -2, nullptr,
            { { "かな", JPAN, "ja" }, { "한국", KORE, "ko" } } },
        { "Han then Hangul become Korean", u"漢字한국", 0, -2, nullptr, { { "漢字한국", KORE, "ko" } } },
        { "kana switch parts kana from Han", u"ひら漢字", KANA, -2, nullptr,
            { { "ひら", HIRA, "ja" }, { "漢字", JPAN, "ja" } } },
        { "line feed is a piece", u"a\nb", 0, -2, nullptr,
            { { "a", LATN, "" }, { "\n", LATN, "" }, { "b", LATN, "" } } },
        { "tab is a piece", u"ab\tc", 0, -2, nullptr,
            { { "ab", LATN, "" }, { "\t", LATN, "" }, { "c", LATN, "" } } },
        { "normalised tab is a space", u"ab\tc", NORMALIZE, -2, nullptr, { { "ab\tc", LATN, "" } } },
        { "case switches", u"abCD", LOWER | UPPER, -2, nullptr, { { "ab", LATN, "" }, { "CD", LATN, "" } } },
        { "case switches, digits end a lower-case piece", u"ab1", LOWER, -2, nullptr,
            { { "ab", LATN, "" }, { "1", LATN, "" } } },
        { "alphabetic switch keeps marks with their base", u"ab\u0065\u0301", ALPHA, -2, nullptr,
            { { "a", LATN, "" }, { "b", LATN, "" }, { "e\u0301", LATN, "" } } },
        { "wordspace switch", u"a b", WORDSPACE, -2, nullptr,
            { { "a", LATN, "" }, { " ", LATN, "" }, { "b", LATN, "" } } },
        { "no wordspace switch", u"a b", 0, -2, nullptr, { { "a b", LATN, "" } } },
        { "distribute splits spaces too", u"a b", DISTRIBUTE, -2, nullptr,
            { { "a", LATN, "" }, { " ", LATN, "" }, { "b", LATN, "" } } },
        { "no split after an opening bracket", u"a( b", WORDSPACE, -2, nullptr, { { "a( b", LATN, "" } } },
        { "fixed-width space", u"a\u2003b", FIXED_SPACE, -2, nullptr,
            { { "a", LATN, "" }, { "\u2003", LATN, "" }, { "b", LATN, "" } } },
        { "closing quote goes to the next script with a language", u"αβ»abc", 0, -2, "en",
            { { "αβ", GREK, "en" }, { "»abc", LATN, "en" } } },
        { "closing quote stays without a language", u"αβ»abc", 0, -2, nullptr,
            { { "αβ»", GREK, "" }, { "abc", LATN, "" } } },
        { "full-width brackets go with the CJK text", u"abc「漢字」", 0, -2, nullptr,
            { { "abc", LATN, "" }, { "「漢字」", JPAN, "ja" } } },
        { "ASCII in CJK text is split off again", u"漢字123", 0, -2, nullptr,
            { { "漢字", JPAN, "ja" }, { "123", LATN, "" } } },
        { "left-to-right mark is a piece", u"ab\u200Ecd", 0, -2, nullptr,
            { { "ab", LATN, "" }, { "\u200E", LATN, "" }, { "cd", LATN, "" } } },
        { "inseparable pair under the alphabetic switch", u"a……b", ALPHA, -2, nullptr,
            { { "a", LATN, "" }, { "……", LATN, "" }, { "b", LATN, "" } } },
        { "inseparable pair starts the next piece", u"ab……", 0, -2, nullptr,
            { { "ab", LATN, "" }, { "……", LATN, "" } } },
        { "private use stands apart", u"a\uE000b", 0, -2, nullptr,
            { { "a", LATN, "" }, { "\uE000", LATN, "" }, { "b", LATN, "" } } },
        { "Greek then Latin part, the space goes with the Latin", u"αβγ abc", 0, -2, nullptr,
            { { "αβγ", GREK, "" }, { " abc", LATN, "" } } },
        { "Hebrew and Latin part firmly", u"שלום abc", 0, -2, nullptr,
            { { "שלום", USCRIPT_HEBREW, "" }, { " abc", LATN, "" } } },
        { "common characters end an independent script", u"سلام،abc", 0, -2, nullptr,
            { { "سلام", USCRIPT_ARABIC, "" }, { "،", USCRIPT_ARABIC, "" }, { "abc", LATN, "" } } },
        { "hankaku punctuation stands alone", u"ab,cd", HANKAKU, -2, nullptr,
            { { "ab", LATN, "" }, { ",", LATN, "" }, { "cd", LATN, "" } } },
        { "zenkaku punctuation stands alone", u"漢、字", ZENKAKU, -2, nullptr,
            { { "漢", JPAN, "ja" }, { "、", JPAN, "ja" }, { "字", JPAN, "ja" } } },
        { "explicit Chinese language decides Han", u"汉字", 0, -2, "zh-CN",
            { { "汉字", USCRIPT_SIMPLIFIED_HAN, "zh-CN" } } },
        { "explicit script is answered", u"abc", 0, USCRIPT_LATIN, "en", { { "abc", LATN, "en" } } },
        { "emphasis switch cuts every character", u"漢字", EMPHASIS, -2, nullptr,
            { { "漢", JPAN, "ja" }, { "字", JPAN, "ja" } } },
        { "Bopomofo is generic Chinese", u"ㄅㄆ", 0, -2, nullptr, { { "ㄅㄆ", USCRIPT_HAN, "zh" } } },
        { "Hani switch parts Han from kana", u"漢字かな", HANI, -2, nullptr,
            { { "漢字", JPAN, "ja" }, { "かな", JPAN, "ja" } } },
        { "middle dot stands alone", u"カナ・カナ", MIDDOT, -2, nullptr,
            { { "カナ", JPAN, "ja" }, { "・", JPAN, "ja" }, { "カナ", JPAN, "ja" } } },
        { "middle dot stays without the switch", u"カナ・カナ", 0, -2, nullptr, { { "カナ・カナ", JPAN, "ja" } } },
        { "wide hanging bracket stands alone", u"漢（字", HANG_START, -2, nullptr,
            { { "漢", JPAN, "ja" }, { "（", JPAN, "ja" }, { "字", JPAN, "ja" } } },
        { "narrow hanging bracket stays", u"a(b", HANG_START, -2, nullptr, { { "a(b", LATN, "" } } },
        { "upper-case switch alone", u"ABcd", UPPER, -2, nullptr, { { "AB", LATN, "" }, { "cd", LATN, "" } } },
        { "mathematical operators are a script of their own", u"a∑b", 0, -2, nullptr,
            { { "a", LATN, "" }, { "∑", -11, "" }, { "b", LATN, "" } } },
        { "line and paragraph separators are pieces", u"a\u2028b\u2029", 0, -2, nullptr,
            { { "a", LATN, "" }, { "\u2028", LATN, "" }, { "b", LATN, "" }, { "\u2029", LATN, "" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own splitter, since one that has already split a text may cut the next
        // differently.
        RyTextSplitter s { RyLang("en") };
        // Either value alone triggers the call. A row with only a language passes code -2 as its
        // script, and the pieces still get theirs from the text: "αβ»abc" with "en" expects Greek
        // and Latin.
        if (c.explicitLang || c.explicitScript != -2)
            s.setScriptLang(RyScript(KwScript::fromCode(c.explicitScript)), RyLang(c.explicitLang ? c.explicitLang : ""));
        applySwitches(s, c.switches);
        EXPECT_EQ(c.expected, pieces(s, UnicodeString(c.text)));
    }
}

// The same "  cd" is cut after its spaces when the splitter has handled "ab" before, but stays
// whole on a new splitter. So setString must not reset everything.
TEST(RyTextSplitterTest, LeadingSpacesOfAContinuedText)
{
    RyTextSplitter continued { RyLang("en") };
    // The result is dropped on purpose; only the state this run leaves in the splitter matters.
    pieces(continued, u"ab");
    std::vector<Piece> expected = { { "  ", USCRIPT_LATIN, "" }, { "cd", USCRIPT_LATIN, "" } };
    EXPECT_EQ(expected, pieces(continued, u"  cd"));

    RyTextSplitter fresh { RyLang("en") };
    expected = { { "  cd", USCRIPT_LATIN, "" } };
    EXPECT_EQ(expected, pieces(fresh, u"  cd"));
}

TEST(RyTextSplitterTest, AccessorsOutsideAPiece)
{
    RyTextSplitter s { RyLang("en") };
    EXPECT_FALSE(s.splitText(0)); // no text
    s.setString(u"ab\u200Dcd");
    // Setting a text doesn't select a piece: until the first splitText the accessors answer an
    // empty string, -1 and 0.
    EXPECT_EQ(UnicodeString(), s.getSplitString());
    EXPECT_EQ(-1, s.getSplitPoint());
    EXPECT_EQ(0, s.getSplitLength());
    ASSERT_TRUE(s.splitText(0));
    EXPECT_EQ("ab\u200Dcd", utf8(s.getSplitString()));
    // Hands the last 3 of the 5 units back, so the piece shrinks to "ab" and the joiner at index 2
    // comes next. The following splitText starts there.
    s.splitBack(3);
    EXPECT_TRUE(s.isNextZeroWidthJoiner());
    EXPECT_FALSE(s.isPrevZeroWidthJoiner());
    ASSERT_TRUE(s.splitText(0));
    EXPECT_EQ(2, s.getSplitPoint());
    EXPECT_FALSE(s.isPrevZeroWidthNonJoiner());
    // Runs to the end, after which the accessors must answer as they did before the first piece.
    while (s.splitText(0)) {
    }
    EXPECT_EQ(-1, s.getSplitPoint());
    EXPECT_EQ(UnicodeString(), s.getSplitString());
}

TEST(RyTextSplitterTest, LimitEndsAPiece)
{
    RyTextSplitter s { RyLang("en") };
    s.setString(u"abcdef");
    ASSERT_TRUE(s.splitText(0));
    // Leaves 2 of the 6 units in the piece, so the next one starts at index 2.
    s.splitBack(s.getSplitLength() - 2);
    // The limit is a position in the text, not a length: starting at 2, a limit of 4 gives "cd",
    // where a length of 4 would give "cdef".
    ASSERT_TRUE(s.splitText(4));
    EXPECT_EQ("cd", utf8(s.getSplitString()));
    // Zero means no limit, so the rest of the text comes out as one piece.
    ASSERT_TRUE(s.splitText(0));
    EXPECT_EQ("ef", utf8(s.getSplitString()));
}

TEST(RyTextSplitterTest, ScriptOverrides)
{
    // The '*' would otherwise be a common character, but its Greek entry makes it a piece of its
    // own. The entry with code -1 leaves 'b' in the Latin piece. The table is declared before the
    // splitter and so outlives it.
    RyTextSplitter::ScriptChars chars { { '*', RyScript(USCRIPT_GREEK) }, { 'b', RyScript(KwScript::fromCode(-1)) } };
    RyTextSplitter s { RyLang("en") };
    s.setScriptChars(&chars);
    std::vector<Piece> expected = { { "ab", USCRIPT_LATIN, "" }, { "*", USCRIPT_GREEK, "" } };
    EXPECT_EQ(expected, pieces(s, u"ab*"));
}

TEST(RyTextSplitterTest, DefaultCJKLanguage)
{
    // A language that is itself CJK comes back unchanged, region included, so "zh-CN" and "zh-TW"
    // stay distinct.
    EXPECT_EQ("ko", utf8(RyTextSplitter::getDefaultCJKLang(RyLang("ko")).toString()));
    EXPECT_EQ("ja", utf8(RyTextSplitter::getDefaultCJKLang(RyLang("ja")).toString()));
    EXPECT_EQ("zh-CN", utf8(RyTextSplitter::getDefaultCJKLang(RyLang("zh-CN")).toString()));
    EXPECT_EQ("zh-TW", utf8(RyTextSplitter::getDefaultCJKLang(RyLang("zh-TW")).toString()));
    // A language of no CJK script gives the system's CJK language, else
    // Japanese; the test machine runs in a non-CJK locale.
    EXPECT_EQ("ja", utf8(RyTextSplitter::getDefaultCJKLang(RyLang("de")).toString()));
}

// Pieces of random texts of several scripts agree with ICU's scripts: they
// cover the text in order, and every letter of a piece has its script.
TEST(RyTextSplitterTest, RandomTextsAgreeWithIcu)
{
    // Both ends are inclusive.
    struct Range {
        UChar32 first, last;
    };
    // Each range must hold only letters to which ICU gives that one script. Arabic is in two parts
    // to leave out U+0640, a letter by category whose script is Common, which would fail the
    // comparison below.
    const std::vector<std::vector<Range>> scripts = {
        { { 'a', 'z' }, { 'A', 'Z' } },
        { { 0x03B1, 0x03C9 } },
        { { 0x0430, 0x044F } },
        { { 0x0621, 0x063A }, { 0x0641, 0x064A } },
        { { 0x05D0, 0x05EA } },
        { { 0x0E01, 0x0E2E } },
        { { 0x0915, 0x0939 } },
    };
    const std::u16string common = u" .,;:!?()-\"'0123456789 ";
    // The standard fixes the output of mt19937 for a given seed, and plain remainders avoid the
    // library-specific distributions, so a failing text comes back on each run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        UnicodeString text;
        int words = 1 + static_cast<int>(rng() % 12);
        for (int w = 0; w < words; ++w) {
            const auto& ranges = scripts[rng() % scripts.size()];
            int letters = 1 + static_cast<int>(rng() % 6);
            for (int i = 0; i < letters; ++i) {
                const Range& r = ranges[rng() % ranges.size()];
                text.append(static_cast<UChar32>(r.first + static_cast<UChar32>(rng() % (r.last - r.first + 1))));
            }
            // With 0 of up to 2 common characters, two words touch directly, which tests a cut
            // with nothing between the scripts.
            int punct = static_cast<int>(rng() % 3);
            for (int i = 0; i < punct; ++i)
                text.append(static_cast<UChar>(common[rng() % common.size()]));
        }
        SCOPED_TRACE(utf8(text));
        RyTextSplitter s { RyLang("en") };
        s.setString(text);
        int covered = 0;
        while (s.splitText(0)) {
            ASSERT_EQ(covered, s.getSplitPoint());
            // Must be fatal: this loop has no counter, and an empty piece could keep it running
            // for ever.
            ASSERT_GT(s.getSplitLength(), 0);
            UnicodeString piece = s.getSplitString();
            int script = s.getScript().getCode();
            // Steps by code point, as char32At reads a whole one.
            for (int i = 0; i < piece.length(); i = piece.moveIndex32(i, 1)) {
                UChar32 c = piece.char32At(i);
                // Digits, spaces and punctuation are skipped, because ICU calls them Common while
                // the piece carries the script of its neighbours.
                if (!u_isalpha(c))
                    continue;
                // Reset for each character, since ICU functions return early when handed a status
                // that already holds an error.
                UErrorCode status = U_ZERO_ERROR;
                EXPECT_EQ(uscript_getScript(c, &status), script) << "piece \"" << utf8(piece) << "\"";
            }
            covered += s.getSplitLength();
        }
        EXPECT_EQ(text.length(), covered);
    }
}

// The scan takes runs of plain Latin and common characters in a quick
// loop unless character overrides are set; an empty override table
// changes nothing else, so both ways must cut random texts into the same
// pieces, under every combination of switches that bears on the run.
TEST(RyTextSplitterTest, QuickRunsCutLikeTheFullScan)
{
    // Running text first (letters, spaces, digits, punctuation), then the
    // rarer characters the scan treats specially.
    const std::u16string alphabet = u"abcXYZ\u00E9\u00DF 0123.,;:!?()[]-\"' \u00AA\u00AB\u00BB\u00A0\t\n\r\u00AD\u00B7\u00D7"
                                    u"\u03B1\u0430\u05D0\u0627\u0915\u3042\u30A2\u4E00\uAC00\u3001\u300C\u30FB\uFF01"
                                    u"\u02E5\u200E\u200B\u200D\u2014\u2026\u2003\uE000";
    const unsigned switchSets[] = { 0, NORMALIZE, HANKAKU, WORDSPACE, DISTRIBUTE, LOWER | UPPER, ALPHA, EMPHASIS,
        HANG_START | HANG_LAST, MIDDOT | HANG_START, ZENKAKU | KANA | HANI, FIXED_SPACE | NORMALIZE };
    const char* langs[] = { "en", "ja", "zh-TW" };
    std::mt19937 rng(777);
    // Lives outside the loop, so it outlasts the splitters that are given its address.
    const RyTextSplitter::ScriptChars noOverrides;
    for (int round = 0; round < 1500; ++round) {
        UnicodeString text;
        const int length = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i) {
            // The first 27 entries of the alphabet are the running text, and three picks in four
            // come from them, so that long plain runs arise; the rest draw on the whole string.
            // Adding to or removing from that first part means changing 27 too.
            const size_t pick = rng() % 4 == 0 ? rng() % alphabet.size() : rng() % 27;
            // One unit is enough, as the alphabet has no character above U+FFFF.
            text.append(static_cast<UChar>(alphabet[pick]));
        }
        const unsigned sw = switchSets[rng() % std::size(switchSets)];
        const char* lang = langs[rng() % std::size(langs)];
        SCOPED_TRACE(utf8(text) + " switches " + std::to_string(sw) + " " + lang);
        RyTextSplitter quick { RyLang(lang) };
        RyTextSplitter full { RyLang(lang) };
        applySwitches(quick, sw);
        applySwitches(full, sw);
        // The only difference between the two splitters; everything else must be set alike on
        // both, or a mismatch would say nothing about the quick loop.
        full.setScriptChars(&noOverrides);
        if (rng() % 3 == 0) {
            // An explicit script and language (Latin, or Chinese, whose
            // justification splits at spaces).
            const bool latin = rng() % 2 == 0;
            const RyScript script(KwScript::fromCode(latin ? USCRIPT_LATIN : USCRIPT_SIMPLIFIED_HAN));
            const RyLang explicitLang(latin ? "fr" : "zh-CN");
            quick.setScriptLang(script, explicitLang);
            full.setScriptLang(script, explicitLang);
        }
        EXPECT_EQ(pieces(full, text), pieces(quick, text));
        // A limit inside the text stops both at the same place.
        const int limit = static_cast<int>(rng() % static_cast<unsigned>(text.length() + 1));
        // Both splitters have just run through this text, so the limited pass also compares them
        // on a continued text. The limit may be 0, which means none, or the full length.
        quick.setString(text);
        full.setString(text);
        while (full.splitText(limit)) {
            // Fatal, because the accessors compared next mean nothing once one splitter has
            // stopped.
            ASSERT_TRUE(quick.splitText(limit));
            EXPECT_EQ(full.getSplitPoint(), quick.getSplitPoint());
            EXPECT_EQ(full.getSplitLength(), quick.getSplitLength());
        }
        // The loop follows the full scan only, so this checks that the quick one has no piece left
        // over.
        EXPECT_FALSE(quick.splitText(limit));
    }
}
