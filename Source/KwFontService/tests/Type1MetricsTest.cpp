// Type 1 fonts known by their AFM metrics file: the reader's line rules
// and failures, the values of the URW base fonts against fontTools, the
// glyph list file, the codes handed out for text, and the pairing with the
// program beside the metrics file.
#include "LayoutTestSupport.h"
#include "SfntTestSupport.h"
#include "TestFonts.h"
#include "Type1TestSupport.h"

#include "FS_FontKinds.h"
#include "type1/FS_Type1AFM.h"
#include "type1/T1_AfmReader.h"
#include "type1/T1_GlyphTables.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwFontService/FS_FontFolder.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace KwFontService_NS;
namespace fs = std::filesystem;

namespace {

// The base name comes without an extension, so "NimbusSans-Regular" gives the path of
// NimbusSans-Regular.afm in the URW folder. The tests that use it need those fonts installed.
std::string afmPath(const std::string& base)
{
    return TestFonts::fontFile(TestFonts::kUrwBase35, base + ".afm").string();
}

// Feeds the reader from memory, so a case can be written as a literal and its line numbers counted
// by eye. The result is the reader's own: on false, failure holds the line and the key at which it
// stopped.
bool readAfmText(const std::string& text, T1_AfmMetrics& m, T1_AfmFailure& failure)
{
    std::istringstream in(text);
    return readT1Afm(in, m, failure);
}

// Turns the message into UTF-8 so that tests can search it with std::string::find and print it
// when an expectation fails.
std::string errorText(const KwCommonNS::KwError& error)
{
    std::string s;
    error.getMessage().toUTF8String(s);
    return s;
}

// A metrics-file font over the file, read and opened.
KwCommonNS::KwPtr<FS_Type1AFM> openAfm(const std::string& path, FS_FontFolder* folder = nullptr,
                                       KwCommonNS::KwError* error = nullptr)
{
    // The constructor gets just the URI and the folder; the content comes through parseFont from
    // the stream opened below.
    auto font = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(path), folder);
    // Stands in when the caller passes no error object, so that a failed open can still print its
    // message.
    KwCommonNS::KwError local;
    KwCommonNS::KwError* e = error ? error : &local;
    std::ifstream in(path, std::ios::binary);
    // EXPECT is used here because the ASSERT macros return without a value and do not compile in a
    // function that returns one. The font is therefore handed back even when parsing or opening
    // failed, and the caller's test is already marked as failed.
    EXPECT_TRUE(font->parseFont(e, &in)) << path;
    EXPECT_TRUE(font->openFont(e, 0, nullptr)) << path << " " << errorText(*e);
    return font;
}


// The tests that open fonts run on this fixture, which opens the font service once before the
// first of them. The reader tests use plain TEST and have to work without that step.
class Type1AfmFontTest : public ::testing::Test {
protected:
    // SetUpTestSuite runs once for the suite, not once per test, so the tests share the one opened
    // service.
    static void SetUpTestSuite() { ASSERT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR); }
};

} // namespace

TEST(Type1AfmReaderTest, CharacterLinesAndDerivedValues)
{
    T1_AfmMetrics m;
    T1_AfmFailure failure;
    // Six records are announced and five follow, which is accepted: the count is an upper limit,
    // not an exact number. The lines cover a plain record, an unencoded glyph (-1), a hexadecimal
    // code, a missing semicolon, and a width written as W with two numbers.
    ASSERT_TRUE(readAfmText("FontBBox -166 -225 1000 931\nIsFixedPitch True\nStartCharMetrics 6\n"
                            "C 65 ; WX 722 ; N A ; B 15 0 706 674 ;\n"
                            "C -1 ; WX 250 ; N space ;\n"
                            "CH <20> ; WX 250 ; N space ;\n"
                            "C 66 WX 500 ; N B ;\n"
                            "C 67 ; W 600 0 ; N C ; L C D ; N Cnew\n"
                            "EndCharMetrics\n",
        m, failure));
    ASSERT_EQ(m.charMetrics.size(), 5u);
    // CH <20> is read as hexadecimal and gives 32. In "C 66 WX 500" the semicolon after the code
    // is missing, so WX is not seen as a key and the width stays 0. In the last record the second
    // N replaces the first, giving "Cnew", although no semicolon ends the line. The two records
    // named space both stay.
    const struct {
        int32_t code, advanceX;
        const char* name;
    } expected[] = { { 65, 722, "A" }, { -1, 250, "space" }, { 32, 250, "space" }, { 66, 0, "B" },
        { 67, 600, "Cnew" } };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m.charMetrics[i].code, expected[i].code) << i;
        EXPECT_EQ(m.charMetrics[i].advanceX, expected[i].advanceX) << i;
        EXPECT_EQ(m.charMetrics[i].name, expected[i].name) << i;
    }
    // The box keeps the order of the file, so index 0 is the first number after B (15) and index 3
    // the last (674).
    EXPECT_EQ(m.charMetrics[0].bbox[0], 15);
    EXPECT_EQ(m.charMetrics[0].bbox[3], 674);
    EXPECT_TRUE(m.fixedPitch);
    // The leading is the height of the font box beyond an em of 1000: 931 + 225 - 1000 = 156.
    EXPECT_FLOAT_EQ(m.internalLeading, 156);
    EXPECT_FLOAT_EQ(m.maxWidth, 722);
    // The average counts each record, including the one whose width stayed 0: 1822 / 5 = 364.4.
    EXPECT_FLOAT_EQ(m.averageWidth, (722 + 250 + 250 + 0 + 600) / 5.0f);
}

TEST(Type1AfmReaderTest, BrokenRulesNameLineAndKey)
{
    const struct {
        const char* text;
        int line;
        const char* key;
    } cases[] = {
        { "Comment x\nStartCharMetrics 0\n", 2, "StartCharMetrics" },
        { "EndCharMetrics\n", 1, "EndCharMetrics" },
        { "StartCharMetrics 2\nStartKernPairs 5\n", 2, "StartKernPairs" },
        { "StartCharMetrics 1\nC 1 ; N a ;\nC 2 ; N b ;\n", 3, "C" },
        { "StartCharMetrics 1\nEndCharMetrics\nStartCharMetrics 1\n", 3, "StartCharMetrics" },
        { "FontBBox 0 0 1000\n", 1, "FontBBox" },
        { "FontBBox 0 0 1000 1000 5\n", 1, "FontBBox" },
        { "StartKernData\nStartKernPairs -1\n", 2, "StartKernPairs" },
        { "EndKernData\n", 1, "EndKernData" },
        { "StartKernData\nStartKernPairs 1\nEndKernPairs\nStartKernPairs 1\n", 4, "StartKernPairs" },
        { "StartCharMetrics 99999999\n", 1, "StartCharMetrics" },
        { "\n\n C 5 ; N a ;\n", 3, "C" },
    };
    // The metrics and the failure are new for each text, so nothing from an earlier case can
    // satisfy a later one.
    for (const auto& c : cases) {
        T1_AfmMetrics m;
        T1_AfmFailure failure;
        EXPECT_FALSE(readAfmText(c.text, m, failure)) << c.text;
        EXPECT_EQ(failure.line, c.line) << c.text;
        EXPECT_EQ(failure.key, c.key) << c.text;
    }
    // No key is required, and an empty file reads.
    for (const char* text : { "", "hello\nworld\n", "StartFontMetrics 2.0\nEndFontMetrics" }) {
        // Unknown words are passed over, and the last text shows that a final line without a line
        // break is read as well.
        T1_AfmMetrics m;
        T1_AfmFailure failure;
        EXPECT_TRUE(readAfmText(text, m, failure)) << text;
        EXPECT_TRUE(m.charMetrics.empty());
    }
}

TEST(Type1AfmReaderTest, FailureMessageOfTheFont)
{
    SfntTest::TempFolder temp;
    const fs::path dir = temp.path();
    const std::string path = (dir / "bad.afm").string();
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before it is opened for reading below.
    std::ofstream(path) << "FontName X\nStartCharMetrics 1\nC 1 ; N a ;\nC 2 ; N b ;\n";
    auto font = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(path), nullptr);
    std::ifstream in(path);
    KwCommonNS::KwError error;
    EXPECT_FALSE(font->parseFont(&error, &in));
    // The reader itself knows nothing of error codes; parseFont turns its failure into
    // FS_ERR_FONT_FILE and puts the line and the key into the message.
    EXPECT_EQ(error.getErrorCode(), FS_ERR_FONT_FILE);
    EXPECT_NE(errorText(error).find("in line #4 : C"), std::string::npos) << errorText(error);
}

TEST(Type1AfmReaderTest, KerningPairsByUnicodeFirstPairStays)
{
    T1_AfmMetrics m;
    T1_AfmFailure failure;
    // A pair before StartKernPairs still finds its names; names outside the
    // glyph list are dropped; counts follow the lines read.
    ASSERT_TRUE(readAfmText("KPX T o -20\nStartKernData\nStartKernPairs 9\nKPX A V -80\nKPX A V -5\n"
                            "KPX uni0041 V -3\nKPX A\nEndKernPairs\nEndKernData\n",
        m, failure));
    // Five KPX lines give a count of four and just two stored pairs, so kernPairCount says nothing
    // about the size of the map. The announced 9 with fewer lines is no failure.
    EXPECT_EQ(m.kernPairCount, 4);
    ASSERT_EQ(m.kernPairs.size(), 2u);
    // The later -5 for the same two glyphs does not replace -80. The extra parentheses are needed
    // because the preprocessor would otherwise take the comma inside the braces as one between
    // macro arguments.
    EXPECT_EQ((m.kernPairs.at({ 0x41, 0x56 })), -80);
    // The keys are Unicode values, not the font's codes: T is 0x54 and o is 0x6F.
    EXPECT_EQ((m.kernPairs.at({ 0x54, 0x6F })), -20);
}

TEST(Type1AfmReaderTest, KerningPairsEachReadTheirOwnFirstGlyph)
{
    // Runs of one first glyph broken by an unknown one and by another
    // known one: every pair keeps its own first glyph, and a pair after an
    // unknown first glyph is not taken for the glyph before it.
    T1_AfmMetrics m;
    T1_AfmFailure failure;
    ASSERT_TRUE(readAfmText("StartKernData\nStartKernPairs 7\nKPX A V -80\nKPX nosuchglyph W -7\n"
                            "KPX A W -60\nKPX B V -10\nKPX B nosuchglyph -3\nKPX A Y -50\n"
                            "KPX\tB \t W\t-12\nEndKernPairs\nEndKernData\n",
        m, failure));
    // All seven lines count, including the two that name an unknown glyph, while five pairs are
    // stored.
    EXPECT_EQ(m.kernPairCount, 7);
    // The pair of B and W comes from the line written with tabs and mixed blanks, so any run of
    // them separates the fields.
    const std::map<std::pair<int32_t, int32_t>, int32_t> expected {
        { { 0x41, 0x56 }, -80 },
        { { 0x41, 0x57 }, -60 },
        { { 0x42, 0x56 }, -10 },
        { { 0x41, 0x59 }, -50 },
        { { 0x42, 0x57 }, -12 },
    };
    // Comparing the whole map also catches a pair too many, such as -7 stored under A because the
    // unknown first glyph was mistaken for the one before it.
    EXPECT_EQ(m.kernPairs, expected);
}

namespace {

// The values that a header read must give as the full read does.
void expectSameHeader(const T1_AfmMetrics& header, const T1_AfmMetrics& full)
{
    // Only values that stand ahead of the character records are compared. The widest and the
    // average width are left out because they are worked out from the records, which a header read
    // does not reach. A new header field that the catalog uses belongs in this list.
    EXPECT_EQ(header.fontName, full.fontName);
    EXPECT_EQ(header.fullName, full.fullName);
    EXPECT_EQ(header.familyName, full.familyName);
    EXPECT_EQ(header.copyright, full.copyright);
    EXPECT_EQ(header.weightName, full.weightName);
    EXPECT_EQ(header.weightClass, full.weightClass);
    EXPECT_EQ(header.italicAngle, full.italicAngle);
    EXPECT_EQ(header.fixedPitch, full.fixedPitch);
    EXPECT_EQ(header.xHeight, full.xHeight);
    EXPECT_EQ(header.encodingScheme, full.encodingScheme);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(header.fontBBox[i], full.fontBBox[i]) << i;
    EXPECT_EQ(header.metricsSet, full.metricsSet);
    // This value is derived, but from FontBBox alone, so a header read can give it too.
    EXPECT_EQ(header.internalLeading, full.internalLeading);
}

// The metrics files of the system's URW fonts and the fixture with kerning.
std::vector<std::string> systemAndFixtureAfms()
{
    std::vector<std::string> paths;
    // The folder is found through the path of one known font. Without that folder the iterator
    // throws, and the calling test fails instead of running over an empty list.
    for (const auto& entry : fs::directory_iterator(fs::path(afmPath("NimbusSans-Regular")).parent_path()))
        if (entry.path().extension() == ".afm")
            paths.push_back(entry.path().string());
    // A directory is listed in no fixed order; sorting makes the runs repeatable. The fixture is
    // added after the sort and so comes last.
    std::sort(paths.begin(), paths.end());
    paths.push_back(Type1Test::dataPath("codes.afm"));
    return paths;
}

} // namespace

TEST_F(Type1AfmFontTest, HeaderReadGivesTheCatalogValuesOfTheFullRead)
{
    const std::vector<std::string> paths = systemAndFixtureAfms();
    // The fixture is one path, so at least 35 system files are needed. Without this check an
    // almost empty font folder would let the loop below pass while testing next to nothing.
    ASSERT_GE(paths.size(), 36u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        T1_AfmMetrics header;
        T1_AfmMetrics full;
        T1_AfmFailure failure;
        // Each read gets a stream of its own, because the header read leaves its stream somewhere
        // in the middle of the file.
        std::ifstream a(path, std::ios::binary);
        ASSERT_TRUE(readT1AfmHeader(a, header, failure));
        std::ifstream b(path, std::ios::binary);
        ASSERT_TRUE(readT1Afm(b, full, failure));
        expectSameHeader(header, full);
        // The header read stopped before the records and the pairs.
        EXPECT_TRUE(header.charMetrics.empty());
        EXPECT_TRUE(header.kernPairs.empty());
        EXPECT_FALSE(full.charMetrics.empty());

        // A font parsed the catalog's way answers the catalog as one read
        // in full, before it is opened.
        auto lazy = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(path), nullptr);
        auto eager = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(path), nullptr);
        KwCommonNS::KwError error;
        std::ifstream c(path, std::ios::binary);
        // This has to come before parseFont, since it decides how far the parse reads.
        lazy->readHeaderOnlyAtParse();
        ASSERT_TRUE(lazy->parseFont(&error, &c));
        std::ifstream d(path, std::ios::binary);
        ASSERT_TRUE(eager->parseFont(&error, &d));
        // Shows that the records are still unread, so the answers compared next must come from the
        // header alone.
        EXPECT_TRUE(lazy->metrics().charMetrics.empty());
        EXPECT_EQ(lazy->getFamilyName(0, 0), eager->getFamilyName(0, 0));
        EXPECT_EQ(lazy->getFullFontName(0, 0), eager->getFullFontName(0, 0));
        EXPECT_EQ(lazy->getPostScriptName(0, 0), eager->getPostScriptName(0, 0));
        EXPECT_EQ(lazy->getSubFamilyName(0, 0), eager->getSubFamilyName(0, 0));
        EXPECT_EQ(lazy->getWeight(0), eager->getWeight(0));
        EXPECT_EQ(lazy->isItalic(0), eager->isItalic(0));
        EXPECT_EQ(lazy->isFixedWidthFont(0), eager->isFixedWidthFont(0));
        EXPECT_EQ(lazy->getEncodingScheme(0), eager->getEncodingScheme(0));
        // The structures filled for font lists are compared before the open, because a catalog
        // fills them for fonts it may never open.
        FS_EnumLogFontEx le, ee;
        ASSERT_TRUE(lazy->getEnumLogFontEx(le, 0));
        ASSERT_TRUE(eager->getEnumLogFontEx(ee, 0));
        EXPECT_EQ(le.faceName, ee.faceName);
        EXPECT_EQ(le.fullName, ee.fullName);
        EXPECT_EQ(le.weight, ee.weight);
        EXPECT_EQ(le.italic, ee.italic);
        FS_NewTextMetricEx lt, et;
        ASSERT_TRUE(lazy->getNewTextMetricEx(lt, 0));
        ASSERT_TRUE(eager->getNewTextMetricEx(et, 0));
        EXPECT_EQ(lt.ascent, et.ascent);
        EXPECT_EQ(lt.descent, et.descent);
        EXPECT_EQ(lt.italicAngle, et.italicAngle);
        EXPECT_EQ(lt.symbolic, et.symbolic);
        EXPECT_EQ(lt.unicodeRange[0], et.unicodeRange[0]);

        // Opened, it has every record, pair and width of the full read.
        ASSERT_TRUE(lazy->openFont(&error, 0, nullptr));
        ASSERT_TRUE(eager->openFont(&error, 0, nullptr));
        // The later full read must leave the header values as they were, and must not add the
        // records a second time, which the size check below would show.
        expectSameHeader(lazy->metrics(), full);
        ASSERT_EQ(lazy->metrics().charMetrics.size(), full.charMetrics.size());
        for (size_t i = 0; i < full.charMetrics.size(); ++i) {
            EXPECT_EQ(lazy->metrics().charMetrics[i].name, full.charMetrics[i].name);
            EXPECT_EQ(lazy->metrics().charMetrics[i].code, full.charMetrics[i].code);
            EXPECT_EQ(lazy->metrics().charMetrics[i].advanceX, full.charMetrics[i].advanceX);
        }
        EXPECT_EQ(lazy->metrics().kernPairs, full.kernPairs);
        EXPECT_EQ(lazy->metrics().kernPairCount, full.kernPairCount);
        EXPECT_EQ(lazy->hasPairKerningInfo(false, 0), eager->hasPairKerningInfo(false, 0));
        FS_NewTextMetricEx lo, eo;
        // A negative size is an em size. At -1000 and 1000 units per em, the results come out in
        // the units of the metrics file.
        ASSERT_TRUE(lazy->getOutlineTextMetrics(lo, -1000, 0));
        ASSERT_TRUE(eager->getOutlineTextMetrics(eo, -1000, 0));
        EXPECT_EQ(lo.aveCharWidth, eo.aveCharWidth);
        EXPECT_EQ(lo.maxCharWidth, eo.maxCharWidth);
        EXPECT_EQ(lo.ascent, eo.ascent);
        // The text has letter pairs that are commonly kerned and a character outside ASCII,
        // U+2019, so that the lookup by Unicode value is used as well.
        const UnicodeString text(u"AVATAR Wolf, quoted \u2019s");
        EXPECT_EQ(lazy->getTextWidth(text, -1000, false, nullptr, 0),
                  eager->getTextWidth(text, -1000, false, nullptr, 0));
        for (const auto& [pair, amount] : full.kernPairs) {
            // The map's keys are 32 bits wide, while the kerning call takes 16-bit characters.
            const auto left = static_cast<unsigned short>(pair.first);
            const auto right = static_cast<unsigned short>(pair.second);
            EXPECT_EQ(lazy->getPairKerningValue(left, right, -1000, false, 0),
                      eager->getPairKerningValue(left, right, -1000, false, 0));
            // At this size nothing is scaled, so the answer has to equal the number in the file,
            // not merely agree between the two fonts.
            EXPECT_FLOAT_EQ(lazy->getPairKerningValue(left, right, -1000, false, 0),
                            static_cast<float>(amount));
        }
    }
}

TEST_F(Type1AfmFontTest, HeaderReadKerningComesWithTheFirstUse)
{
    // Asked about kerning without an open first, the font reads its pairs.
    const std::string path = Type1Test::dataPath("codes.afm");
    // openFont is left out on purpose until the end of the test, so the first kerning question is
    // what makes the font read its pairs.
    auto font = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(path), nullptr);
    font->readHeaderOnlyAtParse();
    KwCommonNS::KwError error;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(font->parseFont(&error, &in));
    // Taken before any kerning call, this shows that the pairs found below were not there after
    // the parse.
    EXPECT_TRUE(font->metrics().kernPairs.empty());
    EXPECT_TRUE(font->hasPairKerningInfo(false, 0));
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x41, 0x56, -1000, false, 0), -80);
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x41, 0x2019, -1000, false, 0), -74);
    // The count stays at the file's three pairs after several questions, so the pairs were not
    // read and added again by each call.
    EXPECT_EQ(font->metrics().kernPairCount, 3);
    // Opening after the kerning questions must still work and give the widths: A is 722 and B is
    // 667, together 1389.
    ASSERT_TRUE(font->openFont(&error, 0, nullptr));
    EXPECT_FLOAT_EQ(font->getTextWidth(u"AB", -1000, false, nullptr, 0), 1389);
}

TEST_F(Type1AfmFontTest, HeaderReadDefersTheRulesOfTheRestToTheFirstOpen)
{
    SfntTest::TempFolder temp;
    const std::string path = (fs::path(temp.path()) / "late.afm").string();
    std::ofstream(path) << "FontName Late\nFamilyName Late\nStartCharMetrics 1\n"
                           "C 65 ; WX 600 ; N A ;\nC 66 ; WX 500 ; N B ;\n";
    // The header breaks no rule; a broken count there fails at once.
    auto font = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(path), nullptr);
    font->readHeaderOnlyAtParse();
    KwCommonNS::KwError error;
    std::ifstream in(path);
    ASSERT_TRUE(font->parseFont(&error, &in));
    // The parse reports nothing, so a font with a broken tail can be listed under its family name
    // until somebody opens it.
    EXPECT_EQ(error.getErrorCode(), 0);
    EXPECT_EQ(font->getFamilyName(0, 0), u"Late");
    EXPECT_FALSE(font->openFont(&error, 0, nullptr));
    EXPECT_EQ(error.getErrorCode(), FS_ERR_FONT_FILE);
    EXPECT_NE(errorText(error).find("in line #5 : C"), std::string::npos) << errorText(error);
    // The record read so far stays; later opens answer true.
    KwCommonNS::KwError again;
    EXPECT_TRUE(font->openFont(&again, 0, nullptr));
    EXPECT_EQ(again.getErrorCode(), 0);
    // The record for A, read before the failure, is kept; the surplus one for B is not.
    EXPECT_EQ(font->metrics().charMetrics.size(), 1u);

    const std::string bad = (fs::path(temp.path()) / "bad.afm").string();
    // The line with the count belongs to what the header read checks, so a zero there fails in
    // parseFont and does not wait for the open.
    std::ofstream(bad) << "FontName Bad\nStartCharMetrics 0\n";
    auto broken = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(bad), nullptr);
    broken->readHeaderOnlyAtParse();
    std::ifstream b(bad);
    KwCommonNS::KwError badError;
    EXPECT_FALSE(broken->parseFont(&badError, &b));
    EXPECT_NE(errorText(badError).find("in line #2 : StartCharMetrics"), std::string::npos);
}

TEST_F(Type1AfmFontTest, UrwMetricsMatchFontTools)
{
    // The script prints tagged lines for each font: F for the one-word and numeric values, N and M
    // for names that may hold blanks and so get a line of their own, C for a character, K for a
    // kerning pair, and E as the end of that font.
    const std::string script = "import sys\n"
                               "from fontTools.afmLib import AFM\n"
                               "for p in sys.argv[1:]:\n"
                               "  a = AFM(p)\n"
                               "  print('F', a.FontName, a.Weight, a.ItalicAngle, *a.FontBBox)\n"
                               "  print('N', a.FullName)\n"
                               "  print('M', a.FamilyName)\n"
                               "  for n, (c, w, b) in a._chars.items(): print('C', n, c, w, *b)\n"
                               "  for (l, r), v in a._kerning.items(): print('K', l, r, v)\n"
                               "  print('E')\n";
    SfntTest::TempFolder temp;
    const fs::path dir = temp.path();
    std::ofstream((dir / "dump.py").string()) << script;
    // All fonts go into one Python run, which is much quicker than one run each. The dump then
    // holds them in the order of urwNames(), and the loop below must go through the same list in
    // the same order.
    std::string command = LayoutTest::fontToolsPython() + " " + (dir / "dump.py").string();
    for (const std::string& name : Type1Test::urwNames())
        command += " " + shellQuoted(afmPath(name));
    int status = 0;
    std::istringstream dump(Type1Test::run(command, &status));
    ASSERT_EQ(status, 0) << "fontTools (python3-fonttools)";
    // The tables are set up before they are fetched; the K lines below need them to turn glyph
    // names into Unicode values.
    initGlyphTables();
    const T1_GlyphTables* t = glyphTables();
    for (const std::string& name : Type1Test::urwNames()) {
        SCOPED_TRACE(name);
        T1_AfmMetrics m;
        T1_AfmFailure failure;
        std::ifstream in(afmPath(name));
        ASSERT_TRUE(readT1Afm(in, m, failure)) << failure.line << " " << failure.key;
        std::string line, tag;
        // Points into m.charMetrics, so m must not be changed while this map is in use.
        std::map<std::string, const Type1CharMetric*> byName;
        for (const auto& r : m.charMetrics)
            byName.emplace(r.name, &r);
        std::map<std::pair<int32_t, int32_t>, int32_t> kerning;
        size_t chars = 0;
        // Reading stops at the E line, which leaves the shared stream at the first line of the
        // next font. If the dump ended early, chars would stay too low and the count check below
        // would fail.
        while (std::getline(dump, line) && line != "E") {
            std::istringstream fields(line);
            // The tag is taken first, then the blanks after it are skipped, so rest holds the
            // values alone, with the blanks inside a name kept.
            fields >> tag;
            std::string rest;
            std::getline(fields >> std::ws, rest);
            if (tag == "F") {
                std::string fontName, weight;
                float angle, box[4];
                std::istringstream(rest) >> fontName >> weight >> angle >> box[0] >> box[1] >> box[2]
                    >> box[3];
                EXPECT_EQ(m.fontName, UnicodeString::fromUTF8(fontName));
                EXPECT_EQ(m.weightName, UnicodeString::fromUTF8(weight));
                EXPECT_FLOAT_EQ(m.italicAngle, angle);
                for (int i = 0; i < 4; ++i)
                    EXPECT_FLOAT_EQ(m.fontBBox[i], box[i]);
            } else if (tag == "N") {
                EXPECT_EQ(m.fullName, UnicodeString::fromUTF8(rest));
            } else if (tag == "M") {
                EXPECT_EQ(m.familyName, UnicodeString::fromUTF8(rest));
            } else if (tag == "C") {
                std::string glyph;
                int code, width, b[4];
                std::istringstream(rest) >> glyph >> code >> width >> b[0] >> b[1] >> b[2] >> b[3];
                ++chars;
                const auto it = byName.find(glyph);
                // ASSERT is needed because the iterator is dereferenced right after this.
                ASSERT_NE(it, byName.end()) << glyph;
                EXPECT_EQ(it->second->code, code) << glyph;
                EXPECT_EQ(it->second->advanceX, width) << glyph;
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(it->second->bbox[i], b[i]) << glyph;
            } else if (tag == "K") {
                std::string l, r;
                int v;
                std::istringstream(rest) >> l >> r >> v;
                const auto a = t->glyphNameToUnicode.find(l);
                const auto b = t->glyphNameToUnicode.find(r);
                // Mirrors the reader: a pair with a name outside the glyph list is dropped, and
                // emplace keeps the first value when two pairs of names lead to the same Unicode
                // values.
                if (a != t->glyphNameToUnicode.end() && b != t->glyphNameToUnicode.end())
                    kerning.emplace(std::make_pair(a->second, b->second), v);
            }
        }
        // The lines above look up each fontTools character in our records; equal counts cover the
        // other direction, so a record that fontTools does not have is noticed.
        EXPECT_EQ(chars, m.charMetrics.size());
        EXPECT_EQ(kerning, m.kernPairs);
    }
}

TEST(Type1GlyphListTest, LineRules)
{
    std::ifstream in(Type1Test::dataPath("fixture.glyphlist"), std::ios::binary);
    std::map<int32_t, std::string> list;
    readT1GlyphList(in, list);
    // The list maps a Unicode value to a glyph name. The expected " B" shows that a blank in front
    // of a name is kept as part of it, while comparing the whole map shows that no other line of
    // the file made an entry.
    const std::map<int32_t, std::string> expected = { { 0x41, "A" }, { 0x2019, "quoteright" },
        { 0xC5, "Aring" }, { 0x42, " B" }, { 0x45, "E" }, { 0x20, "space" } };
    EXPECT_EQ(list, expected);
}

TEST_F(Type1AfmFontTest, CodesForText)
{
    const std::string path = Type1Test::dataPath("codes.afm");
    // A character whose glyph has a code in the file gets that code, one whose glyph lacks a
    // usable code gets a new one, and one without a glyph gets 0. With skip set, names play no
    // part: 0x41 gives 65, while 0x1F and 0x100 give 0.
    const struct {
        bool glyphList, skip;
        int32_t unicode;
        uint16_t code;
        const char* entered; // the name entered in encoding 0 for code, or null
    } cases[] = {
        { false, false, 0x41, 65, nullptr },
        { false, false, 0x2019, 161, "quoteright" }, // 160 is the file's own
        { false, false, 0x03A9, 161, "Omega" }, // through U+2126
        { false, false, 0x0394, 161, "Delta" }, // through U+2206
        { false, false, 0x4E00, 0, nullptr },
        { true, false, 0x41, 65, nullptr },
        { true, false, 0x2019, 39, nullptr }, // the list names the glyph
        { false, true, 0x1F, 0, nullptr },
        { false, true, 0x100, 0, nullptr },
        { false, true, 0x41, 65, nullptr }, // without a program: the value itself
    };
    // Each case builds its own folder and font, so codes handed out in one do not shift those of
    // the next. That is why three different characters can all expect 161, the first free code.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.unicode << " list " << c.glyphList
                                        << " skip " << c.skip);
        FS_FontFolder folder(UnicodeString::fromUTF8(Type1Test::dataPath("")));
        // The entry is a reference into the folder, and it has to be filled before openAfm, as the
        // open is where the glyph list is loaded.
        FS_FontFileConfig& config = folder.getFileConfig(FS_FileName(u"codes.afm"));
        config.skipGlyphNameMapping = c.skip;
        if (c.glyphList)
            config.glyphList = SfntTest::fileUri(Type1Test::dataPath("fixture.glyphlist"));
        auto font = openAfm(path, &folder);
        EXPECT_EQ(font->getType1CharCode(c.unicode, 0), c.code);
        // Asking again must give the same code and not use up another; the list size of 1 checked
        // below confirms it.
        EXPECT_EQ(font->getType1CharCode(c.unicode, 0), c.code) << "second call";
        const auto* list = font->getType1CMapArray(0, 0);
        if (c.entered) {
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->size(), 1u);
            EXPECT_EQ(list->front().first, c.code);
            EXPECT_EQ(list->front().second, c.entered);
        } else {
            // When no code had to be handed out the result is null and not an empty list, so
            // callers have to test the pointer before using it.
            EXPECT_EQ(list, nullptr);
        }
    }
}

TEST_F(Type1AfmFontTest, MissingGlyphListFailsTheFirstOpenOnly)
{
    const std::string path = Type1Test::dataPath("codes.afm");
    FS_FontFolder folder(UnicodeString::fromUTF8(Type1Test::dataPath("")));
    folder.getFileConfig(FS_FileName(u"codes.afm")).glyphList
        = SfntTest::fileUri(Type1Test::dataPath("no-such.glyphlist"));
    // Built by hand because openAfm expects the open to succeed, and here the first one must fail.
    auto font = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(path), &folder);
    std::ifstream in(path);
    KwCommonNS::KwError error;
    // The parse does not touch the glyph list, so the missing file shows up only at the open.
    ASSERT_TRUE(font->parseFont(&error, &in));
    EXPECT_FALSE(font->openFont(&error, 0, nullptr));
    EXPECT_EQ(error.getErrorCode(), FS_ERR_GLYPHLIST_OPEN);
    EXPECT_NE(errorText(error).find("no-such.glyphlist"), std::string::npos) << errorText(error);
    EXPECT_TRUE(font->openFont(&error, 0, nullptr));
    // The answer is true although the file could not be read: it means that loading has been dealt
    // with, not that a list is there. That is what keeps later opens from failing again.
    EXPECT_TRUE(font->isGlyphListLoaded());
}

TEST_F(Type1AfmFontTest, NewCodesPassIntoEncodingOne)
{
    auto font = openAfm(Type1Test::dataPath("codes.afm"));
    // The value set is the one before the next candidate: after 253 the first code handed out is
    // 254.
    font->setNextCode(253);
    EXPECT_EQ(font->getType1CharCode(0x2019, 0), 254);
    EXPECT_EQ(font->getType1CharCode(0x2126, 0), 255);
    // Above 255 a code is the encoding number times 256 plus a byte: 257 is byte 1 of encoding 1.
    // 256 would be byte 0 of that encoding and is passed over.
    EXPECT_EQ(font->getType1CharCode(0x2206, 0), 257);
    const auto* list = font->getType1CMapArray(1, 0);
    ASSERT_NE(list, nullptr);
    // The entry holds the byte within its encoding, 1, and not the full code 257.
    EXPECT_EQ(*list, (std::vector<FS_Type1CMapEntry> { { 1, "Delta" } }));
    std::string name;
    // Code 66 is the file's own for B, so encoding 0 can name it although no text has asked for B.
    // Encoding 1 has nothing at 66.
    EXPECT_TRUE(font->getType1GlyphName(0, 66, name, 0));
    EXPECT_EQ(name, "B");
    EXPECT_FALSE(font->getType1GlyphName(1, 66, name, 0));
}

// Text in a metrics-file font is set in its codes: a code handed out for a
// character stands for the glyph, with the character's width; a code never
// handed out stands for nothing.
TEST_F(Type1AfmFontTest, HandedOutCodesStandForTheirGlyphs)
{
    auto font = openAfm(Type1Test::dataPath("codes.afm"));
    font->setNextCode(253);
    // The file does give code 65 to A, but until getType1CharCode has been asked for A the code
    // answers 0 and its width is 0.
    EXPECT_EQ(font->getType1GlyphIDCode(65, 0), 0) << "before any text";
    EXPECT_FLOAT_EQ(font->getGlyphWidth(65, -1000, false, 0), 0);
    // These calls have a lasting effect: they are what makes the four codes known to the font.
    // They use ASSERT because the table below rests on exactly these numbers.
    ASSERT_EQ(font->getType1CharCode(0x41, 0), 65);
    ASSERT_EQ(font->getType1CharCode(0x2019, 0), 254);
    ASSERT_EQ(font->getType1CharCode(0x2126, 0), 255);
    ASSERT_EQ(font->getType1CharCode(0x2206, 0), 257);
    const struct {
        uint16_t glyph, code;
        // Widths are scaled from 1000 units to the em, so A gives 722 * 2048 / 1000 = 1478.656.
        float width; // at an em of 2048
    } cases[] = {
        { 65, 65, 722 * 2.048f },
        { 254, 254, 222 * 2.048f },
        { 255, 255, 768 * 2.048f },
        { 257, 257, 612 * 2.048f },
        { 66, 0, 0 }, // B: in the file, never asked for
        { 256, 0, 0 },
        { 0xFFFF, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glyph);
        // In a font of this kind the glyph id is the code itself, so a known one comes back
        // unchanged and an unknown one gives 0, with no width.
        EXPECT_EQ(font->getType1GlyphIDCode(c.glyph, 0), c.code);
        EXPECT_FLOAT_EQ(font->getGlyphWidth(c.glyph, -2048, false, 0), c.width);
    }
}

TEST_F(Type1AfmFontTest, WidthsKerningAndMetricsWithoutProgram)
{
    auto font = openAfm(Type1Test::dataPath("codes.afm"));
    // No program lies beside the fixture's metrics file, so everything below has to be answered
    // from the metrics alone.
    EXPECT_EQ(font->program(), nullptr);
    int missing = 0;
    EXPECT_FLOAT_EQ(font->getTextWidth(u"AB", -1000, false, &missing, 0), 1389);
    // It started at 0, so -1 shows that the call writes it even when no character is missing.
    EXPECT_EQ(missing, -1);
    // The emoji has no glyph and adds no width; missing gives its index in the text, 1, and the
    // measuring goes on to B.
    EXPECT_FLOAT_EQ(font->getTextWidth(u"A\U0001F600B", -1000, false, &missing, 0), 1389);
    EXPECT_EQ(missing, 1);
    // Positive sizes are cell heights: the box is 1156 high.
    EXPECT_FLOAT_EQ(font->getTextWidth(u"A", 1156, false, nullptr, 0), 722);
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x41, 0x56, -1000, false, 0), -80);
    // Kerning scales like the widths: -80 * 12 / 1000 = -0.96.
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x41, 0x56, -12, false, 0), -0.96f);
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x41, 0x2019, -1000, false, 0), -74);
    // A pair has a direction: A before V is kerned, V before A has no entry and gives 0.
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x56, 0x41, -1000, false, 0), 0);
    EXPECT_TRUE(font->hasPairKerningInfo(false, 0));
    EXPECT_EQ(font->getWeight(0), 700);
    EXPECT_TRUE(font->isItalic(0));
    EXPECT_EQ(font->getPostScriptName(0, 0), u"Fixture-Codes");
    EXPECT_EQ(font->getSubFamilyName(0, 0), u"Codes");
    EXPECT_EQ(font->getEncodingScheme(0), FS_ENCODING_STANDARD);
    EXPECT_FALSE(font->isSymbolicFont(0));
    EXPECT_EQ(font->getUnitsPerEm(0), 1000);
    // 0xFFFF is the answer for no glyph. Glyph ids come from the program, so even A, which has
    // metrics, gets none here.
    EXPECT_EQ(font->getGlyphID(0x41, false, 0), 0xFFFF);
    EXPECT_EQ(font->getEmbedStatus(0), FS_EMBED_NO_PROGRAM);
    KwCommonNS::KwMemStream out;
    int l1 = 0, l2 = 0, l3 = 0;
    EXPECT_FALSE(font->getType1FontStream(out, l1, l2, l3, 0));
    FS_NewTextMetricEx tm;
    EXPECT_TRUE(font->getOutlineTextMetrics(tm, -1000, 0));
    EXPECT_FLOAT_EQ(tm.ascent, 931);
    // The descent is given as a positive distance, although the box holds it as -225.
    EXPECT_FLOAT_EQ(tm.descent, 225);
    // A box-less file measures positive sizes as em sizes.
    T1_AfmMetrics m;
    T1_AfmFailure failure;
    // The path does not exist, and need not: the parse reads all of the stream given to it, so the
    // open has nothing left to fetch.
    auto bare = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri("/nonexistent/x.afm"), nullptr);
    std::istringstream in("StartCharMetrics 1\nC 65 ; WX 500 ; N A ;\nEndCharMetrics\n");
    KwCommonNS::KwError error;
    ASSERT_TRUE(bare->parseFont(&error, &in));
    ASSERT_TRUE(bare->openFont(&error, 0, nullptr));
    // Without a box there is no cell height to convert from, so 10 is taken as the em: 500 * 10 /
    // 1000 = 5.
    EXPECT_FLOAT_EQ(bare->getTextWidth(u"A", 10, false, nullptr, 0), 5);
}

TEST_F(Type1AfmFontTest, ProgramPairingByExtensionCase)
{
    SfntTest::TempFolder temp;
    const fs::path dir = temp.path();
    const std::string afm = afmPath("NimbusSans-Regular");
    const std::string t1 = Type1Test::urwPath("NimbusSans-Regular");
    // Both forms are made from the same URW program, so the cases differ in file name and format
    // and not in the font.
    const std::string pfb = Type1Test::toPfb(t1, dir.string());
    const std::string pfa = Type1Test::toPfa(t1, dir.string());
    // With both forms present, a.afm takes the .pfb. For d.aFM the lower-case d.pfa is taken
    // although d.PFB lies there as well, and c.AFM finds c.PFB. A program under another base name,
    // as in the last row, is not paired.
    const struct {
        const char* metrics;
        const char* program; // copied beside the metrics, or null
        const char* other; // a second program, or null
        FS_FontFileType kind; // FS_FILETYPE_NONE: no program
    } cases[] = {
        { "a.afm", "a.pfb", "a.pfa", FS_FILETYPE_PFB },
        { "b.afm", "b.pfa", nullptr, FS_FILETYPE_PFA },
        { "c.AFM", "c.PFB", nullptr, FS_FILETYPE_PFB },
        { "d.aFM", "d.pfa", "d.PFB", FS_FILETYPE_PFA },
        { "e.afm", "e.t1", nullptr, FS_FILETYPE_PFA }, // URW's text form
        { "f.afm", "g.pfb", nullptr, FS_FILETYPE_NONE },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metrics);
        // Each case has a folder of its own, so a program placed for one cannot be found by
        // another.
        const fs::path sub = dir / c.metrics;
        fs::create_directories(sub);
        fs::copy_file(afm, sub / c.metrics);
        // Chooses the source by the extension of the target, so that the content fits the name:
        // the original for .t1, the text form for .pfa, and the binary form for the rest.
        auto place = [&](const char* name) {
            const std::string ext = fs::path(name).extension().string();
            const bool text = ext == ".pfa" || ext == ".PFA";
            fs::copy_file(ext == ".t1" ? t1 : (text ? pfa : pfb), sub / name);
        };
        if (c.program)
            place(c.program);
        if (c.other)
            place(c.other);
        auto font = openAfm((sub / c.metrics).string());
        if (c.kind == FS_FILETYPE_NONE) {
            EXPECT_EQ(font->program(), nullptr);
            continue;
        }
        // Must stop the test on null, since the program is used in the next line.
        ASSERT_NE(font->program(), nullptr);
        EXPECT_EQ(font->program()->getFontFileType(), c.kind);
        // Both forms are opened: glyph ids and the program's names answer.
        EXPECT_NE(font->getGlyphID(0x41, false, 0), 0xFFFF);
        EXPECT_EQ(font->getPostScriptName(0, 0), u"NimbusSans-Regular");
        EXPECT_EQ(font->getEmbedStatus(0), FS_EMBED_OK);
        // Widths come from the metrics file, with kerning.
        EXPECT_FLOAT_EQ(font->getTextWidth(u"AV", -1000, false, nullptr, 0), 667 + 667);
        // The pair is kerned, yet the width above is the plain sum of 667 + 667. Text width leaves
        // kerning out here, and a caller who wants it has to ask for it pair by pair.
        EXPECT_LT(font->getPairKerningValue(0x41, 0x56, -1000, false, 0), 0);
        KwCommonNS::KwMemStream out;
        int l1 = 0, l2 = 0, l3 = 0;
        const char codes[] = { 'A', 'V' };
        // Only A is asked for as text beforehand; the embedding must succeed with the code of V in
        // the list too.
        font->getType1CharCode('A', 0);
        EXPECT_TRUE(font->getType1EmbedFont(0, codes, 2, out, l1, l2, l3, 0));
        // The lengths of the first two parts of the program must have been filled in; the third is
        // not checked.
        EXPECT_GT(l1, 0);
        EXPECT_GT(l2, 0);
    }
}

TEST_F(Type1AfmFontTest, UrwFontWithItsProgram)
{
    // Held through the base class, so the test sees what callers see that do not know the kind of
    // font.
    KwCommonNS::KwPtr<FS_BaseFont> font
        = KwCommonNS::makeKw<FS_Type1AFM>(SfntTest::fileUri(afmPath("NimbusRoman-Italic")), nullptr);
    // The file type is known from construction, before anything is parsed, and it stays that of
    // the metrics file, not of the program beside it.
    EXPECT_EQ(font->getFontFileType(), FS_FILETYPE_AFM);
    // isA answers for the base classes as well, not just for the exact type.
    EXPECT_TRUE(font->isA(FS_Type1::TYPE_ID));
    EXPECT_TRUE(font->isA(FS_BaseFont::TYPE_ID));
    std::ifstream in(afmPath("NimbusRoman-Italic"));
    KwCommonNS::KwError error;
    ASSERT_TRUE(font->parseFont(&error, &in));
    ASSERT_TRUE(font->openFont(&error, 0, nullptr));
    EXPECT_TRUE(font->isItalic(0));
    EXPECT_EQ(font->getFamilyName(0, 0), u"Nimbus Roman");
    // FS_EMBED_OK shows that the open found the installed program by itself; the fixture without
    // one answers FS_EMBED_NO_PROGRAM.
    EXPECT_EQ(font->getEmbedStatus(0), FS_EMBED_OK);
}
