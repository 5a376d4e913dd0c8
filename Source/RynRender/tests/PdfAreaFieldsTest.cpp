#include "PdfAreaFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RynRender {
namespace {

std::string areaFieldsUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The option-list lines as options: "value TAB text" or "text" alone (the
// value then too); a value without text shows the value; empty lines are
// skipped.
TEST(PdfAreaFieldsTest, OptionLines)
{
    const std::vector<PdfAreaFieldOption> options
        = pdfAreaFieldOptionsOf(u"NO\tNorway\nSweden\n\nv\t\nDK\tDen\tmark\n");
    const std::vector<std::pair<std::string, std::string>> want = {
        { "NO", "Norway" }, { "Sweden", "Sweden" }, { "v", "v" }, { "DK", "Den\tmark" },
    };
    ASSERT_EQ(options.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(areaFieldsUtf8(options[i].value), want[i].first) << i;
        EXPECT_EQ(areaFieldsUtf8(options[i].text), want[i].second) << i;
    }
    EXPECT_TRUE(pdfAreaFieldOptionsOf(u"").empty());
}

// The value format and its numbers as the writer's nine words: numbers and
// percentages fill the words from the second (separator style, decimals,
// negative style, currency, currency before), dates and times the first;
// other kinds give no format; digit runs are bounded.
TEST(PdfAreaFieldsTest, FormatWords)
{
    struct Case {
        const char16_t* kind;
        const char16_t* text;
        std::vector<int32_t> words;
    };
    const Case kCases[] = {
        { u"number", u"0 2 0 3 1", { 0, 0, 2, 0, 3, 1, 0, 0, 1 } },
        { u"number", u"1,2", { 0, 1, 2, 0, 0, 0, 0, 0, 1 } },
        { u"percentage", u"0 1", { 0, 0, 1, 0, 0, 0, 0, 0, 2 } },
        { u"date", u"18", { 18, 0, 0, 0, 0, 0, 0, 0, 3 } },
        { u"time", u"-1", { -1, 0, 0, 0, 0, 0, 0, 0, 4 } },
        { u"date", u"99999999999999999999", { 1000000, 0, 0, 0, 0, 0, 0, 0, 3 } },
        { u"number", u"1 2 3 4 5 6 7 8 9 10", { 0, 1, 2, 3, 4, 5, 6, 7, 1 } },
        { u"none", u"1 2", { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { u"javascript", u"AFNumber_Format(2)", { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : kCases) {
        int32_t words[9];
        pdfAreaFieldFormatOf(c.kind, c.text, words);
        EXPECT_EQ(std::vector<int32_t>(words, words + 9), c.words)
            << areaFieldsUtf8(c.kind) << " " << areaFieldsUtf8(c.text);
    }
}

} // namespace
} // namespace RynRender
