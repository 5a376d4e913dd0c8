// The process-wide Type 1 tables and the code assignment of Type1CMap.
#include "Type1TestSupport.h"
#include "type1/FS_Type1.h"
#include "type1/T1_AfmReader.h"
#include "type1/T1_GlyphTables.h"
#include "type1/Type1CMap.h"

#include <KwFontService/FS_FontService.h>

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

using namespace KwFontService_NS;

namespace {

TEST(Type1GlyphTablesTest, StandardEncodingMatchesFontTools)
{
    // code sid name, one line per code, from fontTools' own tables.
    const std::string listing = Type1Test::run(
        "/usr/bin/python3 -c 'from fontTools.encodings.StandardEncoding import StandardEncoding as S\n"
        "from fontTools.cffLib import cffStandardStrings as C\n"
        "for c, n in enumerate(S): print(c, 0 if n == \".notdef\" else C.index(n), n)'");
    std::istringstream in(listing);
    int code = 0, sid = 0, lines = 0;
    std::string name;
    while (in >> code >> sid >> name) {
        ++lines;
        ASSERT_GE(code, 0);
        ASSERT_LT(code, 256);
        const auto c = static_cast<uint8_t>(code);
        EXPECT_EQ(standardEncodingSID(c), sid) << "code " << code;
        EXPECT_STREQ(standardEncodingName(c), name.c_str()) << "code " << code;
        EXPECT_EQ(standardEncodingCode(name.c_str()), sid ? code : 0) << name;
    }
    EXPECT_EQ(lines, 256) << "python3-fonttools";
    EXPECT_EQ(standardEncodingCode("germandbls"), 251);
    EXPECT_EQ(standardEncodingSID(251), 149);
    EXPECT_EQ(standardEncodingCode("Aacute"), 0); // not in StandardEncoding
    EXPECT_EQ(standardEncodingCode(""), 0);
    EXPECT_EQ(standardEncodingCode(nullptr), 0);
}

TEST(Type1GlyphTablesTest, GlyphListMapsBothWaysAndKeepsSecondValues)
{
    initGlyphTables();
    const T1_GlyphTables* tables = glyphTables();
    ASSERT_NE(tables, nullptr);
    // The glyph list's single-value names; ligatures of several characters
    // have no single value and are not entered.
    EXPECT_EQ(tables->glyphNameToUnicode.size(), 4200u);
    EXPECT_EQ(tables->glyphNameToUnicode.count("dalethatafpatah"), 0u);
    EXPECT_EQ(tables->unicodeToGlyphName.size(), 3680u);
    EXPECT_EQ(tables->secondaryUnicode.size(), 12u);

    struct Case {
        int32_t second;
        int32_t kept;
        const char* name;
    };
    static constexpr Case kSecondValues[] = {
        { 0x00A0, 0x0020, "space" }, { 0x00AD, 0x002D, "hyphen" },
        { 0x021A, 0x0162, "Tcommaaccent" }, { 0x021B, 0x0163, "tcommaaccent" },
        { 0x02C9, 0x00AF, "macron" }, { 0x0394, 0x2206, "Delta" }, { 0x03A9, 0x2126, "Omega" },
        { 0x03BC, 0x00B5, "mu" }, { 0x2215, 0x2044, "fraction" },
        { 0x2219, 0x00B7, "periodcentered" }, { 0xF6C1, 0x015E, "Scedilla" },
        { 0xF6C2, 0x015F, "scedilla" },
    };
    for (const Case& c : kSecondValues) {
        EXPECT_EQ(tables->secondaryUnicode.at(c.second), c.kept) << c.name;
        EXPECT_EQ(tables->unicodeToGlyphName.at(c.kept), c.name) << c.name;
        EXPECT_EQ(tables->glyphNameToUnicode.at(c.name), c.kept) << c.name;
    }
    // A value with several names answers the recommended one (U+2206 is
    // both Delta and increment), else the first in list order.
    EXPECT_EQ(tables->unicodeToGlyphName.at(0x0041), "A");
    EXPECT_EQ(tables->unicodeToGlyphName.at(0x00A0), "nbspace");
    EXPECT_EQ(tables->glyphNameToUnicode.at("increment"), 0x2206);

    // The standard-font rows under their normalised keys.
    const StandardFontMetrics* row = findStandardFontMetrics(u"TIMESBOLDITALIC");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "Times-BoldItalic");
    EXPECT_EQ(row->bboxRight, 1206);
    EXPECT_FLOAT_EQ(row->italicAngle, -15.0f);
    EXPECT_EQ(glyphTables()->standardFonts.size(), 14u);
    EXPECT_EQ(findStandardFontMetrics(u"Times-BoldItalic"), nullptr); // keys only
}

TEST(Type1GlyphTablesTest, ServiceCloseReleasesTablesAndNextUseRebuilds)
{
    initGlyphTables();
    ASSERT_NE(glyphTables(), nullptr);
    FontServiceClose();
    EXPECT_EQ(glyphTables(), nullptr);
    EXPECT_NE(findStandardFontMetrics(u"COURIER"), nullptr);
    EXPECT_NE(glyphTables(), nullptr);
}

// The font class's glyph-name look-up, which its subclasses use.
struct Type1GlyphNames : FS_Type1 {
    using FS_Type1::standardGlyphName;
};

TEST(Type1GlyphTablesTest, EveryFirstUserBuildsTheTablesAndAHeaderReadNeedsNone)
{
    const std::string header = "FontName Sample-Roman\nFamilyName Sample\nStartCharMetrics 1\n";
    // A metrics header (what the catalog reads of each file) builds none.
    releaseGlyphTables();
    {
        std::istringstream in(header);
        T1_AfmMetrics m;
        T1_AfmFailure failure;
        ASSERT_TRUE(readT1AfmHeader(in, m, failure));
        EXPECT_EQ(glyphTables(), nullptr);
    }
    // Whatever needs a glyph name finds the tables, however it comes first.
    struct FirstUse {
        const char* what;
        bool (*use)();
    };
    const FirstUse uses[] = {
        { "a kerning pair before the kerning section", [] {
             std::istringstream in("KPX A V -80\n" + std::string("StartCharMetrics 1\n"));
             T1_AfmMetrics m;
             T1_AfmFailure failure;
             return readT1AfmHeader(in, m, failure) && m.kernPairs.size() == 1
                 && m.kernPairs.begin()->first == std::make_pair(int32_t(0x41), int32_t(0x56));
         } },
        { "a kerning pair of the full read", [] {
             std::istringstream in("StartKernData\nStartKernPairs 1\nKPX T o -20\nEndKernPairs\n");
             T1_AfmMetrics m;
             T1_AfmFailure failure;
             return readT1Afm(in, m, failure) && m.kernPairs.count({ 0x54, 0x6F }) == 1;
         } },
        { "the glyph name of a character", [] {
             const std::string* name = Type1GlyphNames::standardGlyphName(0xC9);
             return name && *name == "Eacute";
         } },
    };
    for (const FirstUse& u : uses) {
        releaseGlyphTables();
        EXPECT_TRUE(u.use()) << u.what;
        EXPECT_NE(glyphTables(), nullptr) << u.what;
    }
}

TEST(Type1GlyphTablesTest, ThreadsAskingFirstShareOneBuild)
{
    releaseGlyphTables();
    std::vector<const T1_GlyphTables*> seen(8, nullptr);
    std::vector<int32_t> codes(8, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            findStandardFontMetrics(u"SYMBOL");
            seen[i] = glyphTables();
            codes[i] = standardEncodingCode("germandbls");
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], glyphTables());
        EXPECT_EQ(codes[i], 251);
    }
}

TEST(Type1CMapTest, NewCodesSkipLowByteZeroAndFillEncodings)
{
    Type1CMap map;
    // The caller raises nextCode first: the first new code is 160.
    map.setNextCode(map.nextCode() + 1);
    EXPECT_EQ(map.newCode(0x2019, "quoteright"), 160);
    EXPECT_EQ(map.findCode(0x2019), 160);
    // A value keeps its first code.
    EXPECT_EQ(map.setCode(0x2019, 200), 200);
    EXPECT_EQ(map.findCode(0x2019), 160);

    map.setNextCode(255);
    EXPECT_EQ(map.newCode(0x0100, "Amacron"), 255);
    map.setNextCode(256);
    EXPECT_EQ(map.newCode(0x0101, "amacron"), 257); // encoding 1, code 1
    const auto* pairs = map.getType1CMapArray(1);
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->size(), 1u);
    EXPECT_EQ((*pairs)[0], FS_Type1CMapEntry(1, "amacron"));

    uint8_t code = 0;
    std::string name;
    EXPECT_TRUE(map.getType1CMapPair(0, 1, code, name));
    EXPECT_EQ(code, 255);
    EXPECT_EQ(name, "Amacron");
    EXPECT_FALSE(map.getType1CMapPair(0, 2, code, name));
    EXPECT_FALSE(map.getType1CMapPair(0, -1, code, name));
    EXPECT_FALSE(map.getType1CMapPair(7, 0, code, name));

    // Encoding 0 falls back on StandardEncoding for codes never given out.
    EXPECT_TRUE(map.getType1GlyphName(0, 65, name));
    EXPECT_EQ(name, "A");
    EXPECT_TRUE(map.getType1GlyphName(0, 160, name));
    EXPECT_EQ(name, "quoteright");
    EXPECT_FALSE(map.getType1GlyphName(1, 65, name));
    EXPECT_TRUE(map.getType1GlyphName(1, 1, name));

    // Redefining a code keeps its first name in the map but lists both.
    map.addToEncoding(0, 160, "other");
    EXPECT_EQ(map.getEncodingMap(0)->at(160), "quoteright");
    EXPECT_EQ(map.getType1CMapArray(0)->size(), 3u);

    EXPECT_EQ(map.newGlyphCode(12, "g12"), 257); // nextCode was not raised
}

} // namespace
