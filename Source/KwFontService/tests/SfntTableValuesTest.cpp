/*
 * Checks the values FS_SfntFace takes from single tables by editing a real font. Each case splits
 * Liberation Serif into its tables, replaces some bytes or a whole table, joins them again with
 * buildSfnt and loads the result. buildSfnt works out offsets and lengths anew, so an edit may
 * change a table's size. Every case starts from a fresh copy, which keeps one edit from reaching
 * the next.
 */
#include "SfntTestSupport.h"

#include <KwFontService/FS_NewTextMetricEx.h>

#include <gtest/gtest.h>

#include <functional>

using namespace KwFontService_NS;
using namespace SfntTest;

namespace {

using Tables = std::map<std::string, std::string>;

// A 'kern' table of subtables.
std::string kernOf(const std::vector<std::string>& subtables)
{
    // The header is a 16-bit version 0 and the subtable count. The subtables follow without
    // padding, so each one's length field has to be exact for the next to be found.
    std::string out = be16(0) + be16(uint16_t(subtables.size()));
    for (const std::string& s : subtables)
        out += s;
    return out;
}

// A format 0 subtable of one pair (36, 37) -> value, with a coverage.
std::string kernFormat0(uint16_t coverage, int16_t value)
{
    // The length 20 covers ten 16-bit fields: version, length, coverage, the pair count with its
    // three search fields, and one pair of left glyph, right glyph and value.
    return be16(0) + be16(20) + be16(coverage) + be16(1) + be16(6) + be16(0) + be16(0) + be16(36)
        + be16(37) + be16(uint16_t(value));
}

// A subtable of another format, skipped by its length.
std::string kernFormat2()
{
    // Length 16 is the 6-byte header plus 10 filler bytes. The high byte of 0x0201 is the format,
    // 2, and bit 0 marks it horizontal, so the format alone must rule it out.
    return be16(0) + be16(16) + be16(0x0201) + std::string(10, '\x7F');
}

TEST(SfntTableValuesTest, KerningSubtableAndCoverage)
{
    // In the coverage word bit 0 stands for horizontal and bit 1 for minimum values, so 0x0003 is
    // a horizontal subtable that must still be passed over.
    const struct {
        const char* what;
        std::string kern;
        bool horizontal, vertical;
        float value; // of the pair (36, 37), size 10
    } cases[] = {
        { "format 2 first, format 0 second: the second is used",
            kernOf({ kernFormat2(), kernFormat0(0x0001, -50) }), true, false, -50 },
        { "minimum values give no kerning", kernOf({ kernFormat0(0x0003, -50) }), false, false, 0 },
        { "without the horizontal bit the pairs are vertical", kernOf({ kernFormat0(0x0000, 20) }),
            false, true, 0 },
        { "only a format 2 subtable", kernOf({ kernFormat2() }), false, false, 0 },
    };
    for (const auto& c : cases) {
        Tables tables = splitSfnt(readFile(kLiberationSerif));
        tables["kern"] = c.kern;
        FS_SfntFace face;
        FS_TableError err;
        ASSERT_TRUE(loadFace(face, buildSfnt(tables), err)) << c.what << ": " << err.detail;
        EXPECT_EQ(face.hasPairKerningInfo(false), c.horizontal) << c.what;
        EXPECT_EQ(face.hasPairKerningInfo(true), c.vertical) << c.what;
        // A positive size leaves the value in font units, so -50 comes back unchanged.
        EXPECT_EQ(face.getPairKerningValue(36, 37, 10, false), c.value) << c.what;
        // Pairs are ordered: (37, 36) is not in the table and gives 0.
        EXPECT_EQ(face.getPairKerningValue(37, 36, 10, false), 0.0f) << c.what;
    }
    // At an em size the value is scaled: -205 at 2048 units and size -10.
    Tables tables = splitSfnt(readFile(kLiberationSerif));
    tables["kern"] = kernOf({ kernFormat0(0x0001, -205) });
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, buildSfnt(tables), err)) << err.detail;
    ASSERT_EQ(face.unitsPerEm(), 2048);
    // -205 * 10 / 2048 is about -1.00098, just inside the tolerance.
    EXPECT_NEAR(face.getPairKerningValue(36, 37, -10, false), -1.0, 0.001);
}

TEST(SfntTableValuesTest, ValuesTakenFromTheTables)
{
    struct Case {
        const char* what;
        std::function<void(Tables&)> edit;
        std::function<void(const FS_SfntFace&)> check;
    };
    // The edits write at fixed field offsets: the weight class at byte 4 of 'OS/2', the count of
    // long metrics at byte 34 of 'hhea' and the glyph count at byte 4 of 'maxp'.
    const Case cases[] = {
        { "usWeightClass 7 is weight 700", [](Tables& t) { t["OS/2"].replace(4, 2, be16(7)); },
            [](const FS_SfntFace& f) { EXPECT_EQ(f.getWeight(), 700); } },
        { "usWeightClass 0 stays 0", [](Tables& t) { t["OS/2"].replace(4, 2, be16(0)); },
            [](const FS_SfntFace& f) { EXPECT_EQ(f.getWeight(), 0); } },
        { "an OS/2 table of version 0 has the code pages (1, 0)",
            [](Tables& t) {
                t["OS/2"].replace(0, 2, be16(0));
                // 78 bytes is the length of a version 0 table, which ends before the code page
                // ranges and the x-height, so the face has to supply those values itself.
                t["OS/2"].resize(78);
            },
            [](const FS_SfntFace& f) {
                EXPECT_EQ(f.os2().codePageRange[0], 1u);
                EXPECT_EQ(f.os2().codePageRange[1], 0u);
                EXPECT_EQ(f.os2().xHeight, 0);
            } },
        { "a maxp table of version 0.5 gives no glyph count",
            [](Tables& t) { t["maxp"] = be32(0x00005000u) + be16(500); },
            [](const FS_SfntFace& f) { EXPECT_EQ(f.numGlyphs(), 0); } },
        { "the most common advance is the first to reach the highest count",
            [](Tables& t) {
                // The four advances are 500, 600, 500, 600. 500 reaches the count 2 at glyph 2,
                // before 600 does at glyph 3, so the tie goes to 500.
                t["hhea"].replace(34, 2, be16(4));
                t["hmtx"] = be16(500) + be16(0) + be16(600) + be16(0) + be16(500) + be16(0)
                    + be16(600) + be16(0);
            },
            [](const FS_SfntFace& f) {
                EXPECT_EQ(f.getDefaultCharWidth(0), 500.0f);
                // Glyphs past the long metrics take the last one's advance.
                EXPECT_EQ(f.getGlyphWidth(3, 0, false), 600.0f);
                EXPECT_EQ(f.getGlyphWidth(200, 0, false), 600.0f);
                // A negative size scales by the em: 600 * 1024 / 2048 = 300.
                EXPECT_FLOAT_EQ(f.getGlyphWidth(200, -1024, false), 300.0f);
            } },
        { "a glyph id at or past the glyph count has no width",
            [](Tables& t) {
                t["hhea"].replace(34, 2, be16(2));
                t["hmtx"] = be16(500) + be16(0) + be16(600) + be16(0);
                t["maxp"].replace(4, 2, be16(250));
            },
            [](const FS_SfntFace& f) {
                // With 250 glyphs the last valid id is 249, which takes the advance of the second
                // and last record.
                EXPECT_EQ(f.getGlyphWidth(249, 0, false), 600.0f);
                EXPECT_EQ(f.getGlyphWidth(250, 0, false), 0.0f);
                EXPECT_EQ(f.getGlyphWidth(0xFFFE, -1024, false), 0.0f);
            } },
        { "without a glyph count the last advance goes on",
            [](Tables& t) {
                t["hhea"].replace(34, 2, be16(2));
                t["hmtx"] = be16(500) + be16(0) + be16(600) + be16(0);
                // The 250 in this version 0.5 table is not taken as a limit, so even 0xFFFE has a
                // width, unlike in the case above.
                t["maxp"] = be32(0x00005000u) + be16(250);
            },
            [](const FS_SfntFace& f) { EXPECT_EQ(f.getGlyphWidth(0xFFFE, 0, false), 600.0f); } },
        { "vertical metrics without 'vmtx' count 0",
            [](Tables& t) {
                // The 24 zero bytes bring the count of long metrics to byte 34. It says 5, but
                // without 'vmtx' there are no records to count.
                t["vhea"] = be32(0x00010000u) + be16(880) + be16(uint16_t(-120)) + be16(0)
                    + std::string(24, '\0') + be16(5);
            },
            [](const FS_SfntFace& f) { EXPECT_EQ(f.numOfLongVerMetrics(), 0); } },
    };
    for (const Case& c : cases) {
        Tables tables = splitSfnt(readFile(kLiberationSerif));
        c.edit(tables);
        FS_SfntFace face;
        FS_TableError err;
        ASSERT_TRUE(loadFace(face, buildSfnt(tables), err)) << c.what << ": " << err.detail;
        // The checks print no case name themselves, so the trace adds it to their failures.
        SCOPED_TRACE(c.what);
        c.check(face);
    }
}

TEST(SfntTableValuesTest, AppleTrueFontNeedsItsMetricTables)
{
    Tables tables = splitSfnt(readFile(kLiberationSerif));
    FS_SfntFace whole;
    FS_TableError err;
    EXPECT_TRUE(loadFace(whole, buildSfnt(tables, 0x74727565u), err)) << err.detail;
    tables.erase("hmtx");
    FS_SfntFace face;
    std::string font = buildSfnt(tables, 0x74727565u);
    std::istringstream in = streamOf(font);
    // The refusal comes from reading the directory, before loadTables, and leaves the error code
    // at 0. A caller has to look at the result, not just at the error.
    EXPECT_FALSE(face.readFontFile(in, FS_FILETYPE_TRUETYPE, err));
    EXPECT_EQ(err.code, 0);
}

} // namespace
