/*
 * Checks FS_TrueType against FreeType on two real fonts, then on files made by taking those fonts
 * apart, changing tables and building them again. A font object goes through two stages here:
 * parseFont reads a stream for registration, and openFont later goes back to the file for glyph
 * data, so many tests change or remove the file between the two. The parameterized fixture holds
 * the font object and a FreeType face of the same file side by side. Small big-endian readers at
 * the top pick apart the written fonts without using the code under test.
 */
#include "SfntTestSupport.h"

#include "FS_ExtraFonts.h"
#include "sfnt/FS_TrueType.h"

#include <KwFontService/FS_FontFolder.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>
#include <KwFontService/FS_TTGlyphMap.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include FT_TRUETYPE_TABLES_H

#include <fstream>
#include <thread>

using namespace KwFontService_NS;
using namespace SfntTest;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;

namespace {

// A TrueType font object of a file, read for registration.
KwPtr<FS_TrueType> parsedFont(
    const std::string& path, KwError& err, bool& ok, FS_FontFolder* folder = nullptr)
{
    // The folder is passed on as a plain pointer, so a caller that gives one must keep it alive
    // for as long as the font uses it.
    KwPtr<FS_TrueType> font = makeKw<FS_TrueType>(fileUri(path), folder);
    std::ifstream in(path, std::ios::binary);
    // The stream closes when this function returns. Whatever a test asks for later comes from what
    // parseFont kept or from a new read of the path.
    ok = font->parseFont(&err, &in);
    return font;
}

// Reads a big-endian number. There is no range check, so the caller must make sure that four bytes
// exist at the offset.
uint32_t get32(const std::string& s, size_t at)
{
    // The uint8_t casts matter where char is signed: a byte 0x80 would otherwise widen to
    // 0xFFFFFF80 and spoil the higher bytes.
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16)
        | (uint32_t(uint8_t(s[at + 2])) << 8) | uint8_t(s[at + 3]);
}

// Returns 32 bits although it reads 16, so that doubling a short 'loca' entry cannot wrap: 0xFFFF
// becomes 131070.
uint32_t get16(const std::string& s, size_t at)
{
    return (uint32_t(uint8_t(s[at])) << 8) | uint8_t(s[at + 1]);
}

// The sfnt checksum, written out here so that the writer's is checked.
uint32_t checksumOf(const std::string& table)
{
    // The sum runs over 32-bit words, so the table is filled up with zero bytes. A length of 5
    // gets (4 - 1) % 4 = 3 of them; a length of 8 gets (4 - 0) % 4 = 0, where the outer remainder
    // prevents four needless ones.
    std::string padded = table + std::string((4 - table.size() % 4) % 4, '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < padded.size(); i += 4)
        sum += get32(padded, i);
    // The addition is meant to wrap modulo 2^32, which unsigned arithmetic guarantees.
    return sum;
}

// The checksum that a font's directory records for a table.
uint32_t recordedChecksum(const std::string& font, const std::string& tag)
{
    // The table count is at offset 4 and the 16-byte directory records start at offset 12. Each
    // begins with the tag, followed by the checksum, hence the extra 4 below.
    for (size_t i = 0, n = get16(font, 4); i < n; ++i) {
        if (font.substr(12 + 16 * i, 4) == tag)
            return get32(font, 12 + 16 * i + 4);
    }
    // A missing table gives 0, which a comparison with a computed checksum will normally show up
    // as a mismatch.
    return 0;
}

// The outline bytes of a glyph in a font's tables.
std::string glyphData(const std::map<std::string, std::string>& tables, unsigned glyph)
{
    // at() throws when a table is missing, so a font without outlines fails the test instead of
    // comparing two empty strings.
    const std::string& loca = tables.at("loca");
    const std::string& glyf = tables.at("glyf");
    // Offset 50 of 'head' tells the format of 'loca': 1 means 32-bit byte offsets, otherwise
    // entries are 16-bit and hold half the offset. A short entry of 150 thus means byte 300.
    bool longOffsets = get16(tables.at("head"), 50) == 1;
    auto at = [&](unsigned g) { return longOffsets ? get32(loca, 4 * g) : 2 * get16(loca, 2 * g); };
    // A glyph ends where the next one starts, and 'loca' has one entry more than there are glyphs,
    // so this works for the last glyph too. Equal offsets give an empty string, a glyph without
    // outline.
    return glyf.substr(at(glyph), at(glyph + 1) - at(glyph));
}

// Collects the outlines that getPSEmbedFont hands out one glyph at a time, keyed by glyph number,
// for the embedding test to compare.
class GlyphStreams : public FS_TTGlyphMap {
public:
    // The map creates an empty stream at the first request. References to map elements stay valid
    // when others are added, so the writer may hold several streams at once.
    KwMemStream& getGlyphStream(unsigned short glyph) override { return streams[glyph]; }
    std::map<unsigned short, KwMemStream> streams;
};

// Pairs the font object with FreeType's view of the same file. A new fixture is built for each
// test, so changes such as setVerticalGlyph do not reach the next one.
class RealTrueTypeTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        bytes = readFile(GetParam());
        ASSERT_FALSE(bytes.empty()) << GetParam();
        bool ok = false;
        font = parsedFont(GetParam(), err, ok);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use font and
        // os2 without checking them again.
        ASSERT_TRUE(ok) << utf8(err.getRawMessage());
        ASSERT_TRUE(font->openFont(&err, 0, nullptr)) << utf8(err.getRawMessage());
        ASSERT_TRUE(ft);
        // The table belongs to the FreeType face and is valid as long as ft lives; it must not be
        // freed here.
        os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_OS2));
        ASSERT_NE(os2, nullptr);
    }

    // Gives 0xFFFF for a character that the font lacks, where FreeType gives 0.
    unsigned short glyphOf(char16_t c) { return font->getGlyphID(c, false, 0); }

    std::string bytes;
    KwError err;
    KwPtr<FS_TrueType> font;
    FreeTypeFace ft { readFile(GetParam()) };
    TT_OS2* os2 = nullptr;
};

TEST_P(RealTrueTypeTest, IdentityNamesAndStyleMatchFreeType)
{
    EXPECT_EQ(font->getTypeID(), 0xD8D7409Bu);
    // The object must answer to its own type number and to three others, and refuse the unrelated
    // one below.
    for (uint32_t id : { 0xD8D7409Bu, 0x523A46D6u, 0xD18D040Au, 0xDF537371u })
        EXPECT_TRUE(font->isA(id)) << std::hex << id;
    EXPECT_FALSE(font->isA(0x0C261001u));
    EXPECT_STREQ(font->getTypeName(), "FS_TrueType");
    EXPECT_EQ(font->getFontFileType(), FS_FILETYPE_TRUETYPE);
    EXPECT_EQ(font->getFaceCount(), 1);

    EXPECT_EQ(utf8(font->getFamilyName(0, 0)), ft.get()->family_name);
    EXPECT_EQ(utf8(font->getSubFamilyName(0x409, 0)), ft.get()->style_name);
    EXPECT_EQ(utf8(font->getPostScriptName(0, 0)), FT_Get_Postscript_Name(ft.get()));
    // A single-face file answers for any face index.
    EXPECT_EQ(font->getFamilyName(0, 3), font->getFamilyName(0, 0));
    // Language 0 gets a name without asking for a particular language, but a specific language
    // that the font has no name for gives an empty string, not the English name.
    EXPECT_TRUE(font->getFamilyName(0x411, 0).isEmpty());

    EXPECT_EQ(font->getUnitsPerEm(0), ft.get()->units_per_EM);
    EXPECT_EQ(font->getWeight(0), os2->usWeightClass);
    EXPECT_FALSE(font->isItalic(0));
    EXPECT_EQ(font->getFontEmbeddingLicence(0), os2->fsType);
    FS_CodePageRange pages = font->getCodePageRangeBitFields(0);
    EXPECT_EQ(pages.bits[0], os2->ulCodePageRange1);
    EXPECT_EQ(pages.bits[1], os2->ulCodePageRange2);
    const PANOSE* panose = font->getPanose(0);
    ASSERT_NE(panose, nullptr);
    // Built from iterator ranges, so that all ten bytes are compared; a zero among them would end
    // a C string early.
    EXPECT_EQ(
        std::string(panose->bytes, panose->bytes + 10), std::string(os2->panose, os2->panose + 10));

    FS_EnumLogFontEx logFont;
    ASSERT_TRUE(font->getEnumLogFontEx(logFont, 0));
    EXPECT_EQ(logFont.faceName, font->getFamilyName(0, 0));
    EXPECT_EQ(logFont.fullName, font->getFullFontName(0, 0));
    EXPECT_EQ(logFont.weight, os2->usWeightClass);

    // In font units: the cell is the Windows ascent and descent.
    FS_NewTextMetricEx metrics;
    ASSERT_TRUE(font->getNewTextMetricEx(metrics, 0));
    EXPECT_EQ(metrics.getAscent(), os2->usWinAscent);
    EXPECT_EQ(metrics.getDescent(), os2->usWinDescent);
    EXPECT_EQ(metrics.bbox[0], ft.get()->bbox.xMin);
    EXPECT_EQ(metrics.bbox[3], ft.get()->bbox.yMax);
    // No folder was given to parsedFont, so there is no file setting to point to. The zero glyph
    // test below covers the other case.
    EXPECT_EQ(metrics.fileConfig, nullptr);
}

TEST_P(RealTrueTypeTest, GlyphsWidthsAndKerningMatchFreeType)
{
    ASSERT_EQ(FT_Select_Charmap(ft.get(), FT_ENCODING_UNICODE), 0);
    double total = 0;
    UnicodeString text;
    for (char16_t c = 0x20; c < 0x180; ++c) {
        FT_UInt expected = FT_Get_Char_Index(ft.get(), c);
        // This is fatal because the later text and kerning checks rely on both sides using the
        // same glyph numbers.
        ASSERT_EQ(glyphOf(c), expected == 0 ? 0xFFFF : expected) << "U+" << std::hex << int(c);
        if (expected == 0)
            continue;
        ASSERT_EQ(FT_Load_Glyph(ft.get(), expected, FT_LOAD_NO_SCALE), 0);
        long advance = ft.get()->glyph->metrics.horiAdvance;
        // Size 0 asks for the width in font units, which is what FT_LOAD_NO_SCALE delivers.
        EXPECT_EQ(font->getGlyphWidth(glyphOf(c), 0, false, 0), float(advance));
        total += double(advance);
        text += c;
    }
    int upem = font->getUnitsPerEm(0);
    // Starts at a value other than the expected one, so that the -1 checked below must have been
    // written by the call.
    int missing = 7;
    // A negative size gives the em height. With the em equal to the units per em the scale is 1,
    // and the width must be the plain sum of the advances.
    EXPECT_FLOAT_EQ(font->getTextWidth(text, -upem, false, &missing, 0), float(total));
    EXPECT_EQ(missing, -1);
    std::vector<unsigned short> glyphs(size_t(text.length()));
    int count = 0;
    ASSERT_TRUE(font->getGlyphIDs(text, glyphs.data(), count, false, nullptr, 0));
    ASSERT_EQ(count, text.length());
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(glyphs[size_t(i)], glyphOf(text[i]));

    // FreeType reads pair kerning from 'kern' only, as the object does.
    EXPECT_EQ(font->hasPairKerningInfo(false, 0), FT_HAS_KERNING(ft.get()) != 0);
    const char16_t* letters = u"AVTWYLPaeoy.,";
    int kerned = 0;
    for (const char16_t* l = letters; *l; ++l) {
        for (const char16_t* r = letters; *r; ++r) {
            FT_Vector k;
            FT_Get_Kerning(ft.get(), glyphOf(*l), glyphOf(*r), FT_KERNING_UNSCALED, &k);
            EXPECT_EQ(
                font->getPairKerningValue(glyphOf(*l), glyphOf(*r), 10, false, 0), float(k.x));
            kerned += k.x != 0;
        }
    }
    // Ties the flag to the values: a font that reports kerning must have at least one non-zero
    // pair among these 169, and one that reports none must have no such pair.
    EXPECT_EQ(kerned > 0, font->hasPairKerningInfo(false, 0));
}

TEST_P(RealTrueTypeTest, EmbeddedFontsCarryTheSourceGlyphs)
{
    const std::vector<unsigned short> wanted = { glyphOf(u'A'), glyphOf(u'g'), glyphOf(u'\u00E9') };
    const auto source = splitSfnt(bytes);

    KwMemStream out;
    ASSERT_TRUE(font->getEmbedFont(wanted, out, 0));
    std::string subset = bytesOf(out);
    auto tables = splitSfnt(subset);
    EXPECT_EQ(tables.count("cmap"), 0u);
    // The checksum adjustment in 'head' depends on the whole font and so differs in a subset; the
    // rest of the table must be unchanged.
    EXPECT_EQ(tablesBesideAdjustment(subset).at("head"), tablesBesideAdjustment(bytes).at("head"));
    // The sfnt format sets the adjustment so that the words of the finished font add up to this
    // constant.
    EXPECT_EQ(fontWordSum(subset), 0xB1B0AFBAu);
    for (unsigned short g : wanted)
        EXPECT_EQ(glyphData(tables, g), glyphData(source, g)) << g;
    // 'glyf' and 'loca' are rewritten for the subset, so checksums copied from the source
    // directory would be wrong.
    EXPECT_EQ(recordedChecksum(subset, "glyf"), checksumOf(tables.at("glyf")));
    EXPECT_EQ(recordedChecksum(subset, "loca"), checksumOf(tables.at("loca")));
    FreeTypeFace reopened(subset);
    EXPECT_TRUE(reopened);

    KwMemStream withCmap;
    ASSERT_TRUE(font->getEmbedFontWithCmap(wanted, withCmap, 0));
    EXPECT_EQ(splitSfnt(bytesOf(withCmap)).at("cmap"), source.at("cmap"));

    KwMemStream xps;
    // The list is passed without a count, so the zero marks its end.
    const unsigned nameOnly[] = { 0x6E616D65u, 0 }; // 'name'
    ASSERT_TRUE(font->getEmbedFont(wanted, xps, nameOnly, 0));
    auto restricted = splitSfnt(bytesOf(xps));
    EXPECT_EQ(restricted.size(), 3u); // 'glyf' and 'loca' come along
    EXPECT_EQ(restricted.at("name"), source.at("name"));

    KwMemStream type42;
    GlyphStreams map;
    ASSERT_TRUE(font->getPSEmbedFont(wanted, type42, map, 0));
    // Here the outlines leave through the map, one stream for each glyph, and the font itself must
    // not carry them as well.
    EXPECT_EQ(splitSfnt(bytesOf(type42)).count("glyf"), 0u);
    for (unsigned short g : wanted)
        EXPECT_EQ(bytesOf(map.streams[g]), glyphData(source, g)) << g;

    KwMemStream whole;
    ASSERT_TRUE(font->getFontStream(whole, 0));
    EXPECT_EQ(bytesOf(whole), bytes);
}

TEST_P(RealTrueTypeTest, VerticalGlyphFlagAndEudcLink)
{
    EXPECT_FALSE(font->hasVerticalGlyph(0));
    font->setVerticalGlyph();
    EXPECT_TRUE(font->hasVerticalGlyph(0));

    EXPECT_FALSE(font->getEudcLink(0));
    // This font is never parsed or opened; the link just has to give back the same object and face
    // index.
    KwPtr<FS_TrueType> other = makeKw<FS_TrueType>(fileUri(GetParam()), nullptr);
    font->setEudcLink(other, 2, 0);
    EXPECT_EQ(font->getEudcLink(0), FS_FaceRef(other, 2));
    font->setEudcLink(nullptr, 0, 0);
    EXPECT_FALSE(font->getEudcLink(0));
    // With the link cleared, the lookup gives the font's ordinary glyph.
    EXPECT_EQ(font->getEudcCharGlyphID(u'A', 0), glyphOf(u'A'));
}

// Runs each of the four tests above once with either font, eight runs in all.
INSTANTIATE_TEST_SUITE_P(Fonts, RealTrueTypeTest, ::testing::Values(kDejaVuSans, kLiberationSerif));

TEST(TrueTypeFontTest, ThreadsOpeningAtOnceAllSucceed)
{
    KwError err;
    bool ok = false;
    KwPtr<FS_TrueType> font = parsedFont(kDejaVuSans, err, ok);
    ASSERT_TRUE(ok);
    std::vector<std::thread> threads;
    // The elements are char because vector<bool> packs its flags into shared words, and writes
    // from different threads would then race. The vector has its full size before the first thread
    // starts, so nothing moves under them.
    std::vector<char> results(8, 0);
    for (size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value, since the loop goes on changing it while the threads
        // run. Each thread has its own error object and writes its own element.
        threads.emplace_back([&, i] {
            KwError own;
            results[i]
                = font->openFont(&own, 0, nullptr) && font->getGlyphID(u'A', false, 0) != 0xFFFF;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(results, std::vector<char>(8, 1));
}

TEST(TrueTypeFontTest, FileRemovedAfterRegistration)
{
    TempFolder dir;
    std::string path = dir.write("gone.ttf", readFile(kLiberationSerif));
    KwError err;
    bool ok = false;
    KwPtr<FS_TrueType> font = parsedFont(path, err, ok);
    ASSERT_TRUE(ok);
    std::filesystem::remove(path);

    EXPECT_FALSE(font->openFont(&err, 0, nullptr));
    EXPECT_EQ(err.getErrorCode(), FS_ERR_FONT_READ);
    // Two line feeds stand before the path here, against one in the table errors tested below.
    UnicodeString expected = u"Font read error: Cannot read font: " + fileUri(path).toString()
        + u"\n\n" + UnicodeString::fromUTF8(path);
    EXPECT_EQ(utf8(err.getRawMessage()), utf8(expected));
    // Names and style stay; writers fail without a file.
    EXPECT_EQ(font->getFamilyName(0, 0), UnicodeString(u"Liberation Serif"));
    EXPECT_EQ(font->getWeight(0), 400);
    KwMemStream out;
    EXPECT_FALSE(font->getFontStream(out, 0));
    EXPECT_FALSE(font->getEmbedFont({ 36 }, out, 0));

    // The next attempt starts again.
    dir.write("gone.ttf", readFile(kLiberationSerif));
    // A fresh object is needed, as err still holds the failure from the first attempt.
    KwError again;
    EXPECT_TRUE(font->openFont(&again, 0, nullptr));
    EXPECT_FALSE(again.isError());
}

TEST(TrueTypeFontTest, DamagedFilesGiveTheFontErrors)
{
    const std::string dejavu = readFile(kDejaVuSans);
    auto noHead = splitSfnt(dejavu);
    noHead.erase("head");
    auto noCmap = splitSfnt(dejavu);
    noCmap.erase("cmap");
    struct Case {
        const char* what;
        std::string bytes;
        bool parses;
        int code;
        const char* message; // before the line feed and the path
    };
    // The cases differ in where they fail. A CFF signature is declined with no error set, a
    // missing 'head' or a cut directory fails the parse with one, and a missing 'cmap' shows up at
    // openFont. The 100 bytes hold the 12-byte header, five whole directory records and half of
    // the sixth.
    const Case cases[] = {
        { "CFF signature", buildSfnt(splitSfnt(dejavu), 0x4F54544Fu), false, 0, "" },
        { "no head", buildSfnt(noHead), false, 1928, "Font file error: 'head' table not found" },
        { "cut in the directory", dejavu.substr(0, 100), false, 1921,
            "Font read error: Table directory read error" },
        { "no cmap", buildSfnt(noCmap), true, 1928, "Font file error: 'cmap' table not found" },
    };
    TempFolder dir;
    for (const Case& c : cases) {
        std::string path = dir.write("bad.ttf", c.bytes);
        KwError err;
        bool ok = false;
        KwPtr<FS_TrueType> font = parsedFont(path, err, ok);
        EXPECT_EQ(ok, c.parses) << c.what;
        // The load-time error is reported by every attempt.
        for (int attempt = 0; c.parses && attempt < 2; ++attempt)
            EXPECT_FALSE(font->openFont(&err, 0, nullptr)) << c.what;
        EXPECT_EQ(err.getErrorCode(), c.code) << c.what;
        // The parentheses make a std::string first; without them this would try to add two
        // character pointers.
        std::string expected = c.code ? c.message + ("\n" + path) : "";
        EXPECT_EQ(utf8(err.getRawMessage()), expected) << c.what;
    }

    std::string empty = dir.write("empty.ttf", "");
    KwMemStream out;
    EXPECT_FALSE(FS_TrueType(fileUri(empty), nullptr).getFontStream(out, 0));
}

TEST(TrueTypeFontTest, VerticalAdvancesComeAtFirstUseAndAShortFileStillFailsTheScan)
{
    // Three long vertical metrics; 'vmtx' is the last table of the file,
    // so cutting the file cuts them.
    auto tables = splitSfnt(readFile(kLiberationSerif));
    tables["vhea"] = be32(0x00010000u) + be16(880) + be16(uint16_t(-120)) + be16(0)
        + std::string(24, '\0') + be16(3);
    tables["vmtx"] = be16(1000) + be16(0) + be16(900) + be16(0) + be16(800) + be16(0);
    const std::string whole = buildSfnt(tables);
    // Confirms that the 12 bytes of 'vmtx' end the file with no padding after them, which the cut
    // relies on.
    ASSERT_EQ(whole.substr(whole.size() - 12), tables["vmtx"]);
    // Removes the last side bearing and leaves the directory whole, so the error must come from
    // reading the metrics.
    const std::string cut = whole.substr(0, whole.size() - 2);
    // The units per em of Liberation Serif, expected as the advance when the vertical metrics
    // cannot be read.
    const float em = 2048.0f;

    TempFolder dir;
    KwError err;
    bool ok = false;
    {
        // Asked before any open: the face opens for them.
        KwPtr<FS_TrueType> font = parsedFont(dir.write("v.ttf", whole), err, ok);
        ASSERT_TRUE(ok) << utf8(err.getRawMessage());
        EXPECT_EQ(font->getGlyphAdvanceHeight(1, 0, 0), 900.0f);
        EXPECT_EQ(font->getGlyphAdvanceHeight(7, 0, 0), 800.0f); // past the long metrics
        // An em of 1024 against 2048 units halves the advance of 1000.
        EXPECT_FLOAT_EQ(font->getGlyphAdvanceHeight(0, -1024, 0), 500.0f);
    }
    {
        // Too short for its metrics at the scan: not listed, as before.
        const std::string path = dir.write("short.ttf", cut);
        KwError scan;
        parsedFont(path, scan, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(scan.getErrorCode(), 1921);
        EXPECT_EQ(utf8(scan.getRawMessage()), "Font read error: 'vmtx' table metric read error\n" + path);
    }
    {
        // Cut after the scan: the first use fails with the same error and
        // the advances stay the em's; the file mended, the next open reads
        // them.
        const std::string path = dir.write("later.ttf", whole);
        KwPtr<FS_TrueType> font = parsedFont(path, err, ok);
        ASSERT_TRUE(ok);
        // The object has already been parsed, so it learns of the cut when it next reads the file.
        dir.write("later.ttf", cut);
        EXPECT_EQ(font->getGlyphAdvanceHeight(1, 0, 0), em);
        KwError open;
        EXPECT_FALSE(font->openFont(&open, 0, nullptr));
        EXPECT_EQ(open.getErrorCode(), 1921);
        EXPECT_EQ(utf8(open.getRawMessage()), "Font read error: 'vmtx' table metric read error\n" + path);
        dir.write("later.ttf", whole);
        KwError again;
        EXPECT_TRUE(font->openFont(&again, 0, nullptr)) << utf8(again.getRawMessage());
        EXPECT_EQ(font->getGlyphAdvanceHeight(1, 0, 0), 900.0f);
    }
}

TEST(TrueTypeFontTest, FontWithoutOS2HasNoPanoseAndNoLicenceBits)
{
    auto tables = splitSfnt(readFile(kLiberationSerif));
    tables.erase("OS/2");
    TempFolder dir;
    KwError err;
    bool ok = false;
    KwPtr<FS_TrueType> font = parsedFont(dir.write("plain.ttf", buildSfnt(tables)), err, ok);
    ASSERT_TRUE(ok) << utf8(err.getRawMessage());
    // Callers must expect a null pointer here, while the licence bits fall back to 0, which counts
    // as free to embed.
    EXPECT_EQ(font->getPanose(0), nullptr);
    EXPECT_EQ(font->getFontEmbeddingLicence(0), 0);
    EXPECT_EQ(font->getEmbedStatus(0), FS_EMBED_OK);
}

// The format 4 map has one real segment, 0x41 alone, with delta 0xFFBF. The sum 0x41 + 0xFFBF =
// 0x10000 wraps to 0 in 16 bits, so 'A' is mapped, but to glyph 0. The setting decides whether
// that counts as a glyph or as missing.
TEST(TrueTypeFontTest, UseZeroGlyphIdSettingOfTheFile)
{
    // A character map in which 'A' maps to glyph 0.
    std::string format4 = be16(4) + be16(32) + be16(0) + be16(4) + be16(4) + be16(1) + be16(0)
        + be16(0x41) + be16(0xFFFF) + be16(0) + be16(0x41) + be16(0xFFFF) + be16(0xFFBF) + be16(1)
        + be16(0) + be16(0);
    auto tables = splitSfnt(readFile(kLiberationSerif));
    // The subtable starts at offset 12, after the 4-byte header and one 8-byte encoding record.
    tables["cmap"] = be16(0) + be16(1) + be16(3) + be16(1) + be32(12) + format4;
    TempFolder dir;
    std::string path = dir.write("zero.ttf", buildSfnt(tables));

    FS_FontFolder folder(UnicodeString::fromUTF8(dir.path()));
    for (bool useZero : { false, true }) {
        // The file on disk is "zero.ttf"; the setting must reach it although the name differs in
        // case.
        folder.getFileConfig(FS_FileName(u"ZERO.TTF")).useZeroGlyphId = useZero;
        KwError err;
        bool ok = false;
        KwPtr<FS_TrueType> font = parsedFont(path, err, ok, &folder);
        ASSERT_TRUE(ok && font->openFont(&err, 0, nullptr)) << utf8(err.getRawMessage());
        EXPECT_EQ(font->getGlyphID(u'A', false, 0), useZero ? 0 : 0xFFFF);
        FS_NewTextMetricEx metrics;
        ASSERT_TRUE(font->getNewTextMetricEx(metrics, 0));
        EXPECT_EQ(metrics.fileConfig, font->getFileConfig());
        EXPECT_NE(metrics.fileConfig, nullptr);
    }
}

TEST(TrueTypeFontTest, RegistersUnderFileNamesAndFaceNames)
{
    KwError err;
    bool ok = false;
    KwPtr<FS_TrueType> font = parsedFont(kDejaVuSans, err, ok);
    ASSERT_TRUE(ok);
    // Set before registerFont, so that the table can take this name along with the others.
    font->setGivenFaceName(u"House Sans");
    FS_ExtraFonts table;
    table.registerFont(font);
    const FS_FaceRef expected(font, 0);
    for (const char16_t* name :
        { u"DejaVu Sans", u"DEJAVUSANS", u"DejaVuSans.ttf", u"dejavusans", u"House Sans" })
        EXPECT_EQ(table.findFace(name, FS_FaceStyle(400, false)), expected) << utf8(name);

    // Replaces the name given for language 0; a request for a specific language still gets the one
    // from the file.
    font->setPostScriptName(u"DejaVuSans1", 0);
    EXPECT_EQ(font->getPostScriptName(0, 0), UnicodeString(u"DejaVuSans1"));
    EXPECT_EQ(font->getPostScriptName(0x409, 0), UnicodeString(u"DejaVuSans"));
}

} // namespace
