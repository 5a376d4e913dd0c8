/*
 * Checks what a loaded face reports about itself: glyph mapping, advances, kerning, names, line
 * metrics, weight and embedding rights. The parameterized tests open each real font both with
 * FS_SfntFace and with FreeType and expect the same answers from both. The remaining tests mostly
 * patch single tables of a real font, rebuild it in memory and compare with values worked out by
 * hand. Some of them call only readFontFile, which already supplies names and embedding status;
 * the others go through loadFace, which the glyph and metric queries rely on.
 */
#include "SfntTestSupport.h"

#include <KwFontService/FS_NewTextMetricEx.h>

#include <gtest/gtest.h>

#include FT_TRUETYPE_TABLES_H

using namespace KwFontService_NS;
using namespace SfntTest;

namespace {

struct RealFont {
    const char* path;
    int cmapFormat; // the subtable that look-ups use
};

const RealFont kRealFonts[] = {
    { kDejaVuSans, 12 },      // (0,3) format 4 and (0,4) format 12: 12 wins
    { kLiberationSerif, 4 },  // (3,1) format 4 only
};

class RealFontTest : public ::testing::TestWithParam<RealFont> {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may use `face` and
    // `ft` without checking them again.
    void SetUp() override
    {
        bytes = readFile(GetParam().path);
        ASSERT_FALSE(bytes.empty()) << GetParam().path;
        FS_TableError err;
        ASSERT_TRUE(loadFace(face, bytes, err)) << err.detail;
        ASSERT_TRUE(ft) << "FreeType cannot open " << GetParam().path;
    }

    std::string bytes;
    FS_SfntFace face;
    // Member initializers run before SetUp fills `bytes`, so the file is read a second time here.
    FreeTypeFace ft { readFile(GetParam().path) };
};

TEST_P(RealFontTest, UnitsPerEmAndStyleMatchFreeType)
{
    EXPECT_EQ(face.unitsPerEm(), ft.get()->units_per_EM);
    // The returned table belongs to the FreeType face and must not be freed; it is null if the
    // font has no such table.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    EXPECT_EQ(face.getWeight(), os2->usWeightClass);
    EXPECT_EQ(face.os2().fsType, os2->fsType);
    EXPECT_FALSE(face.isItalic());
    EXPECT_EQ(face.numGlyphs(), ft.get()->num_glyphs);
}

TEST_P(RealFontTest, CodePointsMapToFreeTypeGlyphs)
{
    EXPECT_TRUE(face.cmap().hasFormat(GetParam().cmapFormat));
    // FreeType looks codes up in the selected map, so the Unicode one must be chosen before the
    // loop.
    ASSERT_EQ(FT_Select_Charmap(ft.get(), FT_ENCODING_UNICODE), 0);
    int mapped = 0;
    // The range covers the Basic Multilingual Plane and plane 1, so a format 12 map is also tried
    // beyond 16 bits.
    for (int c = 0; c < 0x20000; ++c) {
        FT_UInt expected = FT_Get_Char_Index(ft.get(), FT_ULong(c));
        uint16_t got = face.getGlyphID(c, false);
        // FreeType answers 0 for an unmapped character where getGlyphID answers 0xFFFF.
        ASSERT_EQ(got, expected == 0 ? 0xFFFF : expected) << "U+" << std::hex << c;
        mapped += expected != 0;
    }
    // Keeps the test from passing when both sides find next to nothing.
    EXPECT_GT(mapped, 500);
    // Only a lower bound, because the loop stops at U+1FFFF and the map may go on.
    EXPECT_GE(face.cmap().embeddableCount(), uint32_t(mapped));
}

TEST_P(RealFontTest, AdvancesMatchFreeType)
{
    for (FT_Long g = 0; g < ft.get()->num_glyphs; ++g) {
        // Without scaling FreeType gives advances in font units, as getGlyphWidth does for size 0.
        ASSERT_EQ(FT_Load_Glyph(ft.get(), FT_UInt(g), FT_LOAD_NO_SCALE), 0);
        ASSERT_EQ(face.getGlyphWidth(uint16_t(g), 0, false), float(ft.get()->glyph->advance.x))
            << "glyph " << g;
    }
    // Text width at the em size of 1000: sum of the advances scaled.
    icu::UnicodeString text = u"Kerning";
    // The text is plain ASCII, so each UTF-16 unit is one character and can be looked up alone.
    double sum = 0;
    for (int32_t i = 0; i < text.length(); ++i)
        sum += face.getGlyphWidth(face.getGlyphID(text[i], false), 0, false);
    // Starts at a value that is neither an expected index nor -1, which shows that the call writes
    // -1 when nothing is missing.
    int missing = 7;
    EXPECT_NEAR(face.getTextWidth(text, -1000, false, &missing), sum * 1000 / face.unitsPerEm(), 0.01);
    EXPECT_EQ(missing, -1);
}

TEST_P(RealFontTest, KerningMatchesFreeType)
{
    ASSERT_TRUE(face.hasPairKerningInfo(false));
    EXPECT_FALSE(face.hasPairKerningInfo(true));
    int nonZero = 0;
    const char16_t* letters = u"AVTWYLPFo.,aeyvwT'";
    for (const char16_t* a = letters; *a; ++a) {
        for (const char16_t* b = letters; *b; ++b) {
            // Kerning is compared by glyph index, so both libraries get the same pair of glyphs
            // from `face`.
            uint16_t ga = face.getGlyphID(*a, false), gb = face.getGlyphID(*b, false);
            FT_Vector k;
            ASSERT_EQ(FT_Get_Kerning(ft.get(), ga, gb, FT_KERNING_UNSCALED, &k), 0);
            // A positive size leaves kerning in font units: 10 must give the unscaled value. A
            // negative size scales by the em, and -unitsPerEm makes that scale 1, which gives the
            // same number up to rounding.
            ASSERT_EQ(face.getPairKerningValue(ga, gb, 10, false), float(k.x))
                << char(*a) << char(*b);
            EXPECT_NEAR(face.getPairKerningValue(ga, gb, -face.unitsPerEm(), false), float(k.x),
                1e-3);
            nonZero += k.x != 0;
        }
    }
    // Pairs without kerning compare 0 with 0, so some real values are needed for the loop to prove
    // anything.
    EXPECT_GT(nonZero, 5);
}

TEST_P(RealFontTest, EmbeddingStatusFollowsFsType)
{
    EXPECT_EQ(face.getEmbedStatus(), FS_EMBED_OK);
    EXPECT_TRUE(face.isEmbeddable());
}

// Runs each TEST_P above once for every entry of kRealFonts; a font added there must meet all
// their expectations, including horizontal kerning and unrestricted embedding.
INSTANTIATE_TEST_SUITE_P(Fonts, RealFontTest, ::testing::ValuesIn(kRealFonts));

TEST(SfntNamesTest, NamesByLanguage)
{
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, readFile(kDejaVuSans), err)) << err.detail;
    // 0x409 is the Windows language number for US English; 1041 below is 0x411, Japanese.
    EXPECT_EQ(face.names().getString(SfntNameTable::FAMILY, 0x409), u"DejaVu Sans");
    EXPECT_EQ(face.names().getString(SfntNameTable::SUBFAMILY, 0x409), u"Book");
    EXPECT_EQ(face.names().getString(SfntNameTable::POSTSCRIPT_NAME, 0), u"DejaVuSans");
    EXPECT_EQ(face.names().getString(SfntNameTable::FULL_NAME, 0), u"DejaVu Sans");
    // A language the font lacks answers empty; language 0 falls back.
    EXPECT_TRUE(face.names().getString(SfntNameTable::FAMILY, 1041).isEmpty());
    EXPECT_EQ(face.names().getString(SfntNameTable::FAMILY, 0), u"DejaVu Sans");
    EXPECT_FALSE(face.names().getString(SfntNameTable::COPYRIGHT, 0).isEmpty());
    // Windows records exist in Unicode encoding, so the font is not symbolic.
    EXPECT_FALSE(face.names().symbolNames());
    EXPECT_FALSE(face.isSymbolic());
}

// A 'name' table from records: platform, encoding, language, name id, bytes.
struct NameRec {
    uint16_t platform, encoding, language, nameId;
    std::string bytes;
};

std::string nameTable(const std::vector<NameRec>& recs)
{
    // The third field is where the strings begin: 6 header bytes and 12 for each record, so 18 for
    // one record.
    std::string head = be16(0) + be16(uint16_t(recs.size())) + be16(uint16_t(6 + 12 * recs.size()));
    std::string strings;
    for (const NameRec& r : recs) {
        // String offsets count from the start of the string area, so the size is taken before this
        // record's bytes are appended; the first record gets 0.
        head += be16(r.platform) + be16(r.encoding) + be16(r.language) + be16(r.nameId)
            + be16(uint16_t(r.bytes.size())) + be16(uint16_t(strings.size()));
        strings += r.bytes;
    }
    return head + strings;
}

// Works on UTF-16 units, so a surrogate pair comes out as two big-endian units in their order.
std::string utf16be(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += be16(c);
    return out;
}

// The tables of Liberation Serif with its 'name' table replaced.
std::string withTable(const char* path, const std::string& tag, const std::string& table)
{
    // `path` and `tag` choose the font and the table, and an empty `table` removes it instead of
    // storing an empty one.
    auto tables = splitSfnt(readFile(path));
    if (table.empty())
        tables.erase(tag);
    else
        tables[tag] = table;
    return buildSfnt(tables);
}

TEST(SfntNamesTest, NameTableCases)
{
    struct Case {
        const char* what;
        std::vector<NameRec> recs;
        const char* error; // null: reads
        int language;
        std::u16string family;
    };
    // In the GB2312 case the units 0x00C4 and 0x00E3 carry the bytes C4 E3, which are U+4F60 in
    // that encoding; the explicit length 4 is needed because the literal contains zero bytes. In
    // the odd-length case 7 bytes are read as 6, which drops the trailing "x".
    const Case cases[] = {
        { "Windows names with language 0 only give no font name",
            { { 3, 1, 0, 1, utf16be(u"Zero") } }, "'name' table has no font name", 0, u"" },
        { "Japanese and English: each language answers its own",
            { { 3, 1, 0x411, 1, utf16be(u"\u30D5\u30A9\u30F3\u30C8") },
                { 3, 1, 0x409, 1, utf16be(u"Font") } },
            nullptr, 0x411, u"\u30D5\u30A9\u30F3\u30C8" },
        { "Macintosh names found in the second pass", { { 1, 0, 0, 1, "MacFamily" } }, nullptr, 0,
            u"MacFamily" },
        { "GB2312 bytes in 16-bit units are decoded as GB2312",
            { { 3, 3, 0x804, 1, std::string("\x00\xC4\x00\xE3", 4) } }, nullptr, 0x804,
            u"\u4F60" },
        { "an odd length is read as the even length below",
            { { 3, 1, 0x409, 1, utf16be(u"Abc") + "x" } }, nullptr, 0x409, u"Abc" },
    };
    for (const Case& c : cases) {
        FS_SfntFace face;
        FS_TableError err;
        std::string font = withTable(kLiberationSerif, "name", nameTable(c.recs));
        std::istringstream in = streamOf(font);
        // The names are read in readFontFile already, so loadTables is not needed to see their
        // errors.
        bool ok = face.readFontFile(in, FS_FILETYPE_TRUETYPE, err);
        if (c.error) {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(err.code, 1928) << c.what;
            EXPECT_EQ(err.detail, c.error) << c.what;
            // After a refused font there are no names to ask for.
            continue;
        }
        ASSERT_TRUE(ok) << c.what << ": " << err.detail;
        EXPECT_EQ(face.names().getString(SfntNameTable::FAMILY, c.language),
            icu::UnicodeString(c.family.c_str()))
            << c.what;
    }
}

TEST(SfntNamesTest, SymbolEncodingOnlyMarksSymbolNames)
{
    FS_SfntFace face;
    FS_TableError err;
    // Platform 3 with encoding 0 is the Windows symbol encoding. No record with a Unicode encoding
    // is present, unlike in NamesByLanguage, where symbolNames is false.
    std::string font = withTable(kLiberationSerif, "name",
        nameTable({ { 3, 0, 0x409, 1, utf16be(u"Sym") }, { 3, 0, 0x409, 6, utf16be(u"Sym") } }));
    std::istringstream in = streamOf(font);
    ASSERT_TRUE(face.readFontFile(in, FS_FILETYPE_TRUETYPE, err)) << err.detail;
    EXPECT_TRUE(face.names().symbolNames());
}

TEST(SfntMetricsTest, OutlineTextMetricsFromOS2)
{
    // UPM 1000, typo 800/-200, win 900/300 in Liberation Serif's tables.
    auto tables = splitSfnt(readFile(kLiberationSerif));
    std::string& head = tables["head"];
    // Offset 18 of 'head' is unitsPerEm. In 'OS/2' the typographic ascender, descender and line
    // gap start at 68, and the Windows ascent and descent at 74.
    head.replace(18, 2, be16(1000));
    std::string& os2 = tables["OS/2"];
    os2.replace(68, 6, be16(800) + be16(uint16_t(-200)) + be16(0));
    os2.replace(74, 4, be16(900) + be16(300));
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, buildSfnt(tables), err)) << err.detail;

    FS_NewTextMetricEx m;
    // An em size of 1000 with 1000 units per em gives a scale of 1, so the metrics equal the table
    // values. The internal leading is what the Windows values add to the typographic ones: 900 -
    // 800 above and 300 - 200 below the baseline.
    ASSERT_TRUE(face.getOutlineTextMetrics(m, -1000, false));
    EXPECT_FLOAT_EQ(m.ascent, 900);
    EXPECT_FLOAT_EQ(m.descent, 300);
    EXPECT_FLOAT_EQ(m.internalLeadingA, 100);
    EXPECT_FLOAT_EQ(m.internalLeadingD, 100);
    EXPECT_FLOAT_EQ(m.typoAscender, 800);
    EXPECT_FLOAT_EQ(m.typoDescender, -200);

    FS_NewTextMetricEx small;
    face.getOutlineTextMetrics(small, -12, false);
    EXPECT_NEAR(small.ascent, 900 * 0.012, 1e-4);
    FS_NewTextMetricEx cell;
    // A positive size is the height of the whole cell, ascent plus descent: 12 / (900 + 300) =
    // 0.01, so the ascent is 9. The em size -12 above gives 12 / 1000 = 0.012 and an ascent of
    // 10.8.
    face.getOutlineTextMetrics(cell, 12, false);
    EXPECT_NEAR(cell.ascent, 9.0, 1e-4);

    FS_NewTextMetricEx windows;
    // With the last argument true the leadings stay the same for these numbers, but typoAscender
    // is left at 0.
    face.getOutlineTextMetrics(windows, -1000, true);
    EXPECT_FLOAT_EQ(windows.internalLeadingA, 100);
    EXPECT_FLOAT_EQ(windows.internalLeadingD, 100);
    EXPECT_FLOAT_EQ(windows.typoAscender, 0);
}

TEST(SfntMetricsTest, EmbeddingStatusByFsType)
{
    // The bitmap-only bit 0x0200 takes precedence over the restricted bit 0x0002, as the case
    // 0x0202 shows.
    const struct {
        uint16_t fsType;
        FS_EMBEDSTATUS status;
    } cases[] = {
        { 0x0000, FS_EMBED_OK },
        { 0x0008, FS_EMBED_OK },
        { 0x0004, FS_EMBED_OK },
        { 0x0200, FS_EMBED_BITMAP_ONLY },
        { 0x0002, FS_EMBED_RESTRICTED },
        { 0x0202, FS_EMBED_BITMAP_ONLY },
        { 0x0102, FS_EMBED_RESTRICTED }, // bit 8 (no subsetting) is outside the mask
    };
    auto tables = splitSfnt(readFile(kDejaVuSans));
    for (const auto& c : cases) {
        // Offset 8 of 'OS/2' is fsType. `tables` is shared by the cases, which works because each
        // one overwrites the same two bytes.
        tables["OS/2"].replace(8, 2, be16(c.fsType));
        FS_SfntFace face;
        FS_TableError err;
        std::string font = buildSfnt(tables);
        std::istringstream in = streamOf(font);
        ASSERT_TRUE(face.readFontFile(in, FS_FILETYPE_TRUETYPE, err));
        EXPECT_EQ(face.getEmbedStatus(), c.status) << "fsType " << c.fsType;
    }
}

TEST(SfntMetricsTest, FontWithoutOS2IsSynthesized)
{
    auto tables = splitSfnt(readFile(kLiberationSerif));
    tables.erase("OS/2");
    tables["head"].replace(44, 2, be16(3)); // macStyle bold + italic
    std::string font = buildSfnt(tables);
    {
        FS_SfntFace face;
        FS_TableError err;
        ASSERT_TRUE(loadFace(face, font, err)) << err.detail;
        // Weight and slant come from macStyle in 'head': bit 0 (bold) gives 700 and bit 1 gives
        // italic. Without an fsType embedding counts as allowed.
        EXPECT_EQ(face.getWeight(), 700);
        EXPECT_TRUE(face.isItalic());
        EXPECT_NE(face.os2().winAscent, 0);
        EXPECT_EQ(face.getEmbedStatus(), FS_EMBED_OK);
    }
    // Inside a collection the same font is refused.
    FS_SfntFace face;
    FS_TableError err;
    std::istringstream in = streamOf(font);
    // The file type argument alone makes the difference: the bytes are the ones that loaded above.
    EXPECT_FALSE(face.readFontFile(in, FS_FILETYPE_TTC, err));
    EXPECT_EQ(err.detail, "'OS/2' table not found");
}

} // namespace

namespace {

// The fuzz seed is a complete small font, so that fuzzing starts beyond the
// first table checks.
TEST(SfntSeedTest, FuzzSeedFontLoads)
{
    std::string seed = readFile(OYL_FUZZ_CORPUS_DIR "/FS_SfntFaceFuzzer/seed.ttf");
    ASSERT_FALSE(seed.empty());
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, seed, err)) << err.detail;
    // These values are tied to the contents of seed.ttf, so a new seed needs new numbers here. The
    // look-ups go through different parts of the font: the character map within and beyond 16
    // bits, variation sequences, kerning in font units, and glyph substitution.
    EXPECT_EQ(face.getGlyphID('A', false), 1);
    EXPECT_EQ(face.getGlyphID(0x1F600, false), 1);
    EXPECT_EQ(face.variationSequence('A', 0xFE00), 1);
    EXPECT_EQ(face.getPairKerningValue(1, 2, 0, false), -50);
    EXPECT_EQ(face.getGlyphID('A', true), 2); // vertical form from 'mort'
    FreeTypeFace ft(seed);
    EXPECT_TRUE(ft);
}

} // namespace
