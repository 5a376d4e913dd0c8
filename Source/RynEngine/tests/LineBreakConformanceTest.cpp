// Runs the Unicode line-break test data through the engine's break
// opportunity test in neutral settings (English, strict, word-break normal,
// no user character sets). Every boundary agrees with the data or is
// explained by one of the engine's deliberate differences; a difference
// that nothing explains fails.

#include <RynEngine/LineLayout/BreakOpportunities.h>

#include <RynCommon/RyChar.h>

#include <KwCommon/KwChar.h>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

using namespace RynEngine;
using KwCommonNS::KwChar;

namespace {

// The file is read from the machine at run time, not from the fixtures, so the test stops at its
// first assertion where it is not installed.
const char* const kTestData = "/usr/share/unicode/auxiliary/LineBreakTest.txt";

// One line of the data. Offsets count UTF-16 units, as UnicodeString does, so the boundary after a
// supplementary character is two further on.
struct DataLine {
    UnicodeString text;
    // Per code-point boundary inside the text (its offset): a break.
    std::map<int32_t, bool> expected;
};

// Turns "× 0023 × 0020 ÷ 0023 ÷" into the text "# #" and the boundaries 1: no break, 2: break. It
// appends to out, so the caller passes a fresh DataLine. False means the line held no code point,
// as with blank and comment lines.
bool parseLine(const std::string& raw, DataLine& out)
{
    const std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::string token;
    bool any = false;
    while (in >> token) {
        if (token == "\xC3\xB7" || token == "\xC3\x97") { // ÷ or ×
            // A mark applies to the offset reached so far; the one at 0, before any character, is
            // dropped.
            const int32_t at = out.text.length();
            if (at > 0)
                out.expected[at] = token == "\xC3\xB7";
            continue;
        }
        out.text.append(UChar32(std::stoul(token, nullptr, 16)));
        any = true;
    }
    // The mark at the end of the text is dropped too, so every remaining offset has a character on
    // both sides.
    if (any)
        out.expected.erase(out.text.length());
    return any;
}

std::string hex(const UnicodeString& text)
{
    std::string s;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X ", unsigned(text.char32At(i)));
        s += buf;
    }
    return s;
}

// ICU differs from the test data before a number written with a leading
// full stop or comma (".35", ",5") and after a hyphen-minus followed by a
// letter or symbol; the engine inherits that.
bool icuOwnDifference(const UnicodeString& text, int32_t f)
{
    // Combining marks take the class of the character they follow, so the loop steps back over
    // them to their base. If marks reach back to the start of the text, the first one serves as
    // base.
    int32_t i = text.getChar32Start(f - 1);
    while (i > 0 && KwChar::getLineBreak(text.char32At(i)) == U_LB_COMBINING_MARK)
        i = text.getChar32Start(i - 1);
    const UChar32 base = text.char32At(i);
    const UChar32 next = text.char32At(f);
    // Zero, which is no digit, when nothing follows the character at f.
    const UChar32 afterNext = f + 1 < text.length() ? text.char32At(text.moveIndex32(f, 1)) : 0;
    if (base == u'-')
        return true;
    if ((base == u',' || base == u'.') && u_isdigit(next))
        return true;
    // The boundary in front of ".35": next is the full stop and afterNext the 3.
    return (next == u',' || next == u'.') && u_isdigit(afterNext);
}

} // namespace

TEST(LineBreakConformanceTest, UnicodeTestDataAgreesOrIsExplained)
{
    std::ifstream file(kTestData);
    ASSERT_TRUE(file.good()) << kTestData << " is missing: run tools/install-deps";

    UErrorCode status = U_ZERO_ERROR;
    // Iterators keep their own text and position, so plain can be queried without disturbing the
    // one lent to the engine. ICU calls do nothing once status holds a failure, so one check
    // covers both.
    std::unique_ptr<icu::BreakIterator> engineIterator(
        icu::BreakIterator::createLineInstance(icu::Locale("en"), status));
    std::unique_ptr<icu::BreakIterator> plain(
        icu::BreakIterator::createLineInstance(icu::Locale("en"), status));
    ASSERT_TRUE(U_SUCCESS(status));

    BreakOpportunitySettings settings;
    settings.lang = RynCommon::RyLang("en");
    settings.script = RynCommon::RyScript(USCRIPT_LATIN);
    settings.lineIterator = engineIterator.get();
    const LineBreakCharacterSets none;

    std::map<std::string, int> explained;
    int lines = 0, boundaries = 0, unexplained = 0;
    std::string raw;
    while (std::getline(file, raw)) {
        DataLine data;
        if (!parseLine(raw, data))
            continue;
        ++lines;
        BreakOpportunityTest test(UnicodeString(), data.text, UnicodeString(), settings);
        test.prepare(-1);
        // The text after the engine's substitutions. The offsets of the data index it as well,
        // which relies on substitutions keeping the length.
        const UnicodeString& testText = test.getTestText();
        plain->setText(data.text);
        for (const auto& [f, expected] : data.expected) {
            ++boundaries;
            const bool engine = test.isOpportunity(f);
            if (engine == expected)
                continue;
            // o1 and o2 come from the data, c1 and c2 from the substituted text; getChar32Start
            // keeps f - 1 from landing inside a surrogate pair.
            const UChar32 o1 = data.text.char32At(data.text.getChar32Start(f - 1));
            const UChar32 o2 = data.text.char32At(f);
            const UChar32 c1 = testText.char32At(testText.getChar32Start(f - 1));
            const UChar32 c2 = testText.char32At(f);
            const bool plainAnswer = plain->isBoundary(f) != 0;
            const int pair = classifyLineBreakPair(o1, o2, none);
            std::string why;
            // 0 forbids a break, 1 allows one and 2 leaves the pair undecided. An ideograph before
            // U+2026 gives 1, so a "no break" in the data is put down to the IN rule.
            if (pair != 2) {
                const bool joiner = KwChar::getLineBreak(o1) == U_LB_WORD_JOINER ||
                                    KwChar::getLineBreak(o2) == U_LB_WORD_JOINER || o1 == 0x200D ||
                                    o2 == 0x200D || RynCommon::RyChar::isJoiningChar(o1) ||
                                    RynCommon::RyChar::isJoiningChar(o2);
                if (joiner)
                    why = "joiners never break";
                else if (KwChar::getLineBreak(o2) == U_LB_INSEPARABLE)
                    why = "IN after a full-width ID";
                else
                    why = "full-width and half-width bracket rules";
            } else if (RynCommon::RyChar::isNonSeparateChars(c1, c2)) {
                why = "inseparable pair";
            } else if (testText != data.text && plainAnswer != engine) {
                // The plain iterator saw the original quotes; its differing answer points to the
                // substitution as the cause.
                why = "quotation marks as parentheses";
            } else if (plainAnswer == engine && icuOwnDifference(data.text, f)) {
                why = "the iterator's own answer";
            }
            // The failure is not fatal, so one run lists every unexplained boundary.
            if (why.empty()) {
                ++unexplained;
                ADD_FAILURE() << "unexplained difference at " << f << " in " << hex(data.text)
                              << "(expected " << (expected ? "break" : "no break") << ")";
                continue;
            }
            if (std::getenv("LB_SHOW"))
                std::cout << why << ": " << f << " in " << hex(data.text) << "\n";
            ++explained[why];
        }
    }
    // Without this floor, an empty or cut-off data file would pass with nothing compared.
    EXPECT_GT(lines, 7000);
    EXPECT_EQ(unexplained, 0);
    std::ostringstream summary;
    summary << lines << " lines, " << boundaries << " boundaries;";
    for (const auto& [why, count] : explained)
        summary << " " << why << ": " << count << ";";
    RecordProperty("summary", summary.str());
    std::cout << summary.str() << "\n";
}
