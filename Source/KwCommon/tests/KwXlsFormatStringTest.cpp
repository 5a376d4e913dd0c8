/*
 * Formats numbers and texts with KwXlsFormatString and compares the UTF-8 result and the colour
 * byte with expected values. Most tests go through the helpers number and text, which build a new
 * formatter and cell for each call, so no parsed format carries over between cases. The tests on
 * measuring and reuse call fmtnum directly, because they need the callback or a formatter that
 * lives across calls. The broadest check reads its cases from a tab-separated table on disk.
 */
#include <KwCommon/KwXlsFormatString.h>

#include "TestText.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace KwCommonNS;
using icu::UnicodeString;

namespace {

struct Result {
    std::string text;
    int colour;
};

// The colour starts at 99, so a call that failed to write it would not pass for the 0 that means
// no colour. The return value is checked with EXPECT because ASSERT cannot be used in a function
// that returns a value.
Result number(const UnicodeString& format, double v, int system = 0, double width = 0)
{
    KwXlsFormatString f;
    f.dateSystem = uint16_t(system);
    CELLV c;
    c.number = v;
    UnicodeString out;
    unsigned char colour = 99;
    EXPECT_EQ(f.fmtnum(&c, width, format, out, &colour, nullptr, KwLength(0), 0, 0, nullptr), 1);
    return { utf8(out), colour };
}

// Unlike number, this must set the cell's kind along with its text before calling fmtstr.
Result text(const UnicodeString& format, const UnicodeString& t)
{
    KwXlsFormatString f;
    CELLV c;
    c.kind = 16;
    c.text = t;
    UnicodeString out;
    unsigned char colour = 99;
    EXPECT_EQ(f.fmtstr(&c, 0, format, out, &colour), 1);
    return { utf8(out), colour };
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, '\t'))
        parts.push_back(part);
    // getline yields no empty field after a final tab, so it is added here. Without it a row with
    // a blank reason would have five fields instead of six, and the check for a missing reason
    // would not see it.
    if (!line.empty() && line.back() == '\t')
        parts.emplace_back();
    return parts;
}

// Every construct of the format language and every built-in format on
// negative, zero, large and small values, dates in both systems and times:
// the peer's text, or ours with the reason where they differ (the table is
// written by make-peer-table.js beside it).
TEST(KwXlsFormatString, AgreesWithThePeerTable)
{
    std::ifstream in(OYL_TEST_DATA_DIR "/xlsformat/peer-table.tsv");
    ASSERT_TRUE(in) << "peer table missing";
    std::string line;
    int rows = 0, failures = 0;
    while (std::getline(in, line)) {
        auto p = split(line);
        ASSERT_GE(p.size(), 4u) << line;
        // The fields are format, value, date system and the peer's text; a row with six also has
        // our differing text and the reason for it.
        const std::string& expected = p.size() >= 6 ? p[4] : p[3];
        if (p.size() >= 6) {
            EXPECT_FALSE(p[5].empty()) << "a difference without its reason: " << line;
        }
        Result r = number(UnicodeString::fromUTF8(p[0]), std::stod(p[1]), std::stoi(p[2]));
        ++rows;
        // Every mismatch is counted, but only the first 20 are printed.
        if (r.text != expected && ++failures <= 20)
            ADD_FAILURE() << "format [" << p[0] << "] value " << p[1] << " system " << p[2] << ": got ["
                          << r.text << "] expected [" << expected << "]";
    }
    EXPECT_EQ(failures, 0);
    // Guards against a truncated table, which would otherwise pass with few or no rows.
    EXPECT_GT(rows, 1000);
}

TEST(KwXlsFormatString, ColourBytes)
{
    struct Case {
        const char16_t* format;
        double value;
        int colour;
    } cases[] = {
        { u"0", 1, 0 },
        { u"[Red]0", 1, 3 },
        { u"[Color 10]0", 1, 10 },
        { u"[color10]0", 1, 10 },
        { u"[Color 57]0", 1, 0 },
        { u"[Blue]0;[Red]0", -1, 3 },
        { u"[Blue]0;[Red]0", 1, 5 },
        { u"\"\\\"#,##0;[Red]\"\\\"\\-#,##0", -2, 3 },
        { u"[Cyan]General", 2, 8 },
    };
    // The colour comes from the section the value selects: with [Blue]0;[Red]0, -1 gives 3 and 1
    // gives 5. A number out of range, such as 57, gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(number(c.format, c.value).colour, c.colour) << utf8(UnicodeString(c.format));
    EXPECT_EQ(text(u"0;0;0;[Magenta]@", u"x").colour, 7);
}

TEST(KwXlsFormatString, TextSection)
{
    struct Case {
        const char16_t* format;
        const char* expected;
    } cases[] = {
        { u"@", "abc" },
        { u"0;0;0;\"<\"@\">\"", "<abc>" },
        { u"0.00", "abc" },            // no text section: the text as it is
        { u"0;\"[\"@\"]\"", "[abc]" }, // a last section with @ is the text section
        { u"\"x\"@@", "xabcabc" },
        { u"_ @_ ", " abc " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.format, u"abc").text, c.expected) << utf8(UnicodeString(c.format));
}

// The room in digits: a fill repeats up to it, and General narrows to the
// exponent form when wider.
TEST(KwXlsFormatString, Width)
{
    // Four digits in a room of 10 leave six places for the fill character.
    EXPECT_EQ(number(u"*-0", 1234, 0, 10).text, "------1234");
    EXPECT_EQ(number(u"_ * #,##0_ ", 1234, 0, 12).text, "      1,234 ");
    // With no width the fill adds nothing, and only the two spaces made by the underscores remain.
    EXPECT_EQ(number(u"_ * #,##0_ ", 1234).text, " 1,234 ");
    // A number wider than the room is not cut.
    EXPECT_EQ(number(u"*x0", 12345, 0, 3).text, "12345");
    EXPECT_EQ(number(u"General", 123456789, 0, 5).text, "1E+08");
    EXPECT_EQ(number(u"General", 123456789012.0, 0, 8).text, "1.23E+11");
    EXPECT_EQ(number(u"General", 123456789012.0).text, "1.23457E+11");
    // A huge width must not produce a huge text; the fill stops at 255 characters.
    EXPECT_EQ(number(u"*=0", 1, 0, 1e300).text.size(), 255u);
}

TEST(KwXlsFormatString, MeasureNarrowsGeneral)
{
    KwXlsFormatString f;
    CELLV c;
    c.number = 1234567.125;
    UnicodeString out;
    unsigned char colour = 0;
    struct Seen {
        int calls = 0;
        int font = 0;
    } seen;
    // The lambda captures nothing, so its counters travel through the context pointer given as the
    // last argument of fmtnum. It accepts up to seven characters, exactly the length of "1.2E+06",
    // and more than one call shows that longer candidates were tried first.
    auto measure = [](void* ctx, const UnicodeString& t, const KwLength&, int font, int) {
        auto* s = static_cast<Seen*>(ctx);
        ++s->calls;
        s->font = font;
        return t.length() <= 7;
    };
    f.fmtnum(&c, 0, u"General", out, &colour, measure, KwLength(50), 3, 0, &seen);
    EXPECT_EQ(utf8(out), "1.2E+06");
    EXPECT_GT(seen.calls, 1);
    EXPECT_EQ(seen.font, 3);
}

// One formatter keeps the last format parsed; a new text replaces it and a
// copy parses afresh.
TEST(KwXlsFormatString, ReusedFormatter)
{
    KwXlsFormatString f;
    const char16_t* formats[] = { u"0.00", u"0%", u"0.00", u"[Red]0;[Blue]0", u"0.00" };
    const char* expected[] = { "0.50", "50%", "0.50", "1", "0.50" };
    for (size_t i = 0; i < std::size(formats); ++i) {
        CELLV c;
        // The fourth format gets -1 to select its second section, which shows the value without a
        // minus sign.
        c.number = i == 3 ? -1 : 0.5;
        UnicodeString out;
        unsigned char colour = 0;
        f.fmtnum(&c, 0, formats[i], out, &colour, nullptr, KwLength(0), 0, 0, nullptr);
        EXPECT_EQ(utf8(out), expected[i]) << i;
        EXPECT_EQ(colour, i == 3 ? 5 : 0) << i; // the negative section's Blue
    }
    // The copy must take the date system along: serial 0 is 1904/1/1 only in system 1.
    f.dateSystem = 1;
    KwXlsFormatString copy = f;
    EXPECT_EQ(copy.dateSystem, 1);
    CELLV c;
    c.number = 0;
    UnicodeString out;
    unsigned char colour = 0;
    copy.fmtnum(&c, 0, u"yyyy/m/d", out, &colour, nullptr, KwLength(0), 0, 0, nullptr);
    EXPECT_EQ(utf8(out), "1904/1/1");
}

// Outside input: long formats, many placeholders, extreme numbers and
// serials give bounded texts.
TEST(KwXlsFormatString, BadInputIsBounded)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    UnicodeString many(30, UChar32(u'?'), 30);
    UnicodeString longFormat;
    for (int i = 0; i < 300; ++i)
        longFormat += u"0,";
    // Serial 2958465 is the last day of 9999, so the next one gives hashes, as does a negative
    // one. Elapsed hours are checked at that limit: 2958465.5 times 24 is 71003172. Each percent
    // sign multiplies by 100, which takes 1e300 beyond a double.
    struct Case {
        UnicodeString format;
        double value;
        const char* expected; // nullptr: only the length is checked
    } cases[] = {
        { u"0", nan, "#NUM!" },
        { u"0", inf, "#NUM!" },
        { u"General", -inf, "#NUM!" },
        { u"0%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", 1e300, "#NUM!" },
        { u"yyyy", 2958466, "########" },
        { u"yyyy", 2958465, "9999" },
        { u"yyyy", -1, "########" },
        { u"[h]:mm", 2958465.5, "71003172:00" },
        { u"0.0E+0", 1e-320, "1.0E-320" },
        { u"0.0E+0", 1e308, "1.0E+308" },
        { u"0.0E+0", 0, "0.0E+0" },
        { UnicodeString(u"0.") + many, 1.0 / 3, nullptr },
        { UnicodeString(u"# ") + many + u"/" + many, 3.14159265358979, nullptr },
        { u"0", 1e308, nullptr },
        { longFormat, 1e308, nullptr },
        { u"\"unterminated", 1, "unterminated" },
        { u"[Red", 1, "" },
        { u"0;0;0;0;0;0", -1, "1" },
    };
    for (const Case& c : cases) {
        Result r = number(c.format, c.value);
        if (c.expected) {
            EXPECT_EQ(r.text, c.expected) << utf8(c.format);
        }
        // The limit counts UTF-8 bytes and also holds for the rows with an exact expected text.
        EXPECT_LE(r.text.size(), 700u) << utf8(c.format);
    }
}

} // namespace
