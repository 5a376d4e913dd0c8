#include "PdfToUnicode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::string kHeader3 = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap \n"
                             "/CIDSystemInfo <</Registry (F3+0) /Ordering (F3) /Supplement 0>> def\n"
                             "/CMapName /F3+0 def\n"
                             "/CMapType 2 def\n";
const std::string kEnd = "endcmap CMapName currentdict /CMap defineresource pop end end\n";

FontEntry fontWith(const char* subtype, std::initializer_list<std::pair<uint16_t, char16_t>> codes)
{
    FontEntry f;
    f.subtype = subtype;
    for (const auto& [code, unit] : codes)
        f.usedCodes[code] = { unit, 500 };
    return f;
}

std::string unicodeMap(const FontEntry& f)
{
    std::string out;
    PdfBuildToUnicode(f, 3, out);
    return out;
}

std::string multiMap(FontEntry& f)
{
    std::string out;
    PdfBuildToUnicodeMulti(f, 3, out);
    return out;
}

TEST(PdfToUnicodeTest, UnicodeTextExactMaps)
{
    const struct {
        FontEntry font;
        std::string body;
    } cases[] = {
        // A run of consecutive codes and units is one range.
        {fontWith("Type0", {{65, u'A'}, {66, u'B'}, {67, u'C'}}),
            "1 begincodespacerange <0041> <0043>  endcodespacerange\n"
            "1 beginbfrange\n<0041> <0043> <0041>\nendbfrange\n"},
        // A run never crosses a multiple of 256.
        {fontWith("Type0", {{255, u'\u00FF'}, {256, u'\u0100'}}),
            "1 begincodespacerange <00FF> <0100>  endcodespacerange\n"
            "2 beginbfchar\n<00FF> <00FF>\n<0100> <0100>\nendbfchar\n"},
        // Units that do not follow each other break a run; singles come
        // before ranges and the code space spans both.
        {fontWith("TrueType", {{3, u'x'}, {4, u'a'}, {5, u'b'}, {9, u'z'}}),
            "1 begincodespacerange <0003> <0009>  endcodespacerange\n"
            "2 beginbfchar\n<0003> <0078>\n<0009> <007A>\nendbfchar\n"
            "1 beginbfrange\n<0004> <0005> <0061>\nendbfrange\n"},
        // Type 1 fonts get two-digit codes, four-digit units.
        {fontWith("Type1", {{32, u' '}, {65, u'A'}, {66, u'B'}}),
            "1 begincodespacerange <20> <42>  endcodespacerange\n"
            "1 beginbfchar\n<20> <0020>\nendbfchar\n"
            "1 beginbfrange\n<41> <42> <0041>\nendbfrange\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicodeMap(c.font), kHeader3 + c.body + kEnd) << c.font.subtype;

    EXPECT_EQ(unicodeMap(FontEntry {}), "");
}

// A composite font under a predefined Unicode CMap shows characters as
// their own codes: the map is by character, not by the CIDs kept for the
// widths, and holds characters of the default width too.
TEST(PdfToUnicodeTest, CodesUnderAPredefinedCMapAreTheirCharacters)
{
    FontEntry f = fontWith("Type0", {{1200, u'\u65E5'}, {3055, u'\u672C'}});
    f.cmapCodes = {u'\u3042', u'\u3044', u'\u65E5', u'\u672C'};
    EXPECT_EQ(unicodeMap(f), kHeader3
            + "1 begincodespacerange <3042> <672C>  endcodespacerange\n"
              "4 beginbfchar\n<3042> <3042>\n<3044> <3044>\n<65E5> <65E5>\n<672C> <672C>\nendbfchar\n"
            + kEnd);
}

TEST(PdfToUnicodeTest, BlocksOfAHundred)
{
    FontEntry f;
    f.subtype = "Type0";
    for (uint16_t i = 0; i < 250; ++i)
        f.usedCodes[static_cast<uint16_t>(2 * i + 1)] = { static_cast<char16_t>(0x4E00 + 7 * i), 1000 };
    const std::string map = unicodeMap(f);
    std::vector<std::string> counts;
    for (size_t at = map.find(" beginbfchar\n"); at != std::string::npos; at = map.find(" beginbfchar\n", at + 1)) {
        const size_t line = map.rfind('\n', at) + 1;
        counts.push_back(map.substr(line, at - line));
    }
    EXPECT_EQ(counts, (std::vector<std::string> {"100", "100", "50"}));
    EXPECT_NE(map.find("1 begincodespacerange <0001> <01F3>  endcodespacerange\n"), std::string::npos);
    EXPECT_EQ(map.find("bfrange"), std::string::npos);
    EXPECT_NE(map.find("<01F3> <54CF>\nendbfchar\nendcmap"), std::string::npos);
}

TEST(PdfToUnicodeTest, MappedTextWithStringsOfAnyLength)
{
    FontEntry f = fontWith("Type0", {{5, 0}, {7, 0}, {8, 0}, {9, 0}, {20, u'A'}, {21, u'B'}, {22, 0}});
    f.unicodeStrings[5] = u"fi";
    f.unicodeStrings[7] = u"ff";
    f.unicodeStrings[8] = u"ffl";
    f.unicodeStrings[9] = u"\U0001D400"; // two surrogate units
    // Code 22 has no text: it leaves the map and the used codes.
    EXPECT_EQ(multiMap(f),
        kHeader3
            + "1 begincodespacerange <0005> <0015>  endcodespacerange\n"
              "1 beginbfchar\n<0005> < 00660069 >\nendbfchar\n"
              "2 beginbfrange\n"
              "<0007> <0009> [ <00660066> <00660066006c> <d835dc00> ]\n"
              "<0014> <0015> [ <0041> <0042> ]\n"
              "endbfrange\n"
            + kEnd);
    EXPECT_EQ(f.usedCodes.count(22), 0u);
    EXPECT_EQ(f.usedCodes.size(), 6u);
}

TEST(PdfToUnicodeTest, MappedTextRunsKeepOneSort)
{
    // A one-unit code never joins a run of strings, and a Type 1 font keeps
    // two-digit codes.
    FontEntry f = fontWith("Type1", {{0x41, 0}, {0x42, u'x'}, {0x43, 0}});
    f.unicodeStrings[0x41] = u"ff";
    f.unicodeStrings[0x43] = u"";
    EXPECT_EQ(multiMap(f),
        kHeader3
            + "1 begincodespacerange <41> <43>  endcodespacerange\n"
              "3 beginbfchar\n<41> < 00660066 >\n<42> < 0078 >\n<43> <  >\nendbfchar\n"
            + kEnd);

    FontEntry none = fontWith("Type0", {{1, 0}, {2, 0}});
    EXPECT_EQ(multiMap(none), "");
    EXPECT_TRUE(none.usedCodes.empty());
}

} // namespace
