/*
 * Checks how a loaded face turns characters into glyphs and widths, using character maps assembled
 * byte by byte. The format builders each return one big-endian subtable, cmapOf places subtables
 * behind their records, and fontWithCmap swaps the result into a real font, so that only the map,
 * and what an edit changes, differs from the file on disk. The tests load that font first and stop
 * if loading fails. In the expected values 0xFFFF stands for a character without a glyph.
 */
#include "SfntTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace KwFontService_NS;
using namespace SfntTest;

namespace {

// With idRangeOffset 0 the glyph is code + delta modulo 65536, so { 0x41, 0x5A, 100 } maps 0x41 to
// 165. Segments must be given in ascending order, because format4 writes them as they come.
struct Segment {
    uint16_t start, end;
    int delta; // taken modulo 65536
};

// A format 4 subtable of segments with idRangeOffset 0, plus the closing
// 0xFFFF segment.
std::string format4(std::vector<Segment> segs)
{
    // Delta 1 makes 0xFFFF wrap to glyph 0 in the closing segment.
    segs.push_back({ 0xFFFF, 0xFFFF, 1 });
    uint16_t n = uint16_t(segs.size());
    // The length is 14 bytes of header, 2 of padding and four 2-byte arrays: one given segment
    // makes n = 2 and 32 bytes. The segment count is stored doubled, and the three search fields
    // stay 0.
    std::string out = be16(4) + be16(uint16_t(16 + 8 * n)) + be16(0) + be16(uint16_t(2 * n))
        + be16(0) + be16(0) + be16(0);
    for (const Segment& s : segs)
        out += be16(s.end);
    out += be16(0);
    for (const Segment& s : segs)
        out += be16(s.start);
    // The mask wraps negative deltas: -0xF000 is stored as 0x1000, and 0xF041 + 0x1000 gives 0x41
    // in 16 bits.
    for (const Segment& s : segs)
        out += be16(uint16_t(s.delta & 0xFFFF));
    for (size_t i = 0; i < segs.size(); ++i)
        out += be16(0);
    return out;
}

// A format 0 subtable mapping each byte b in `map` to its glyph.
std::string format0(const std::map<uint8_t, uint8_t>& map)
{
    std::string ids(256, '\0');
    for (auto [b, g] : map)
        ids[b] = char(g);
    return be16(0) + be16(262) + be16(0) + ids;
}

// A format 2 subtable: single bytes 0x41 -> glyph 5, the two bytes
// 0x82 0xA0 -> glyph 7 (through the glyph index array).
std::string format2()
{
    // One 2-byte key for each possible first byte, holding 8 times the subheader index; key 0
    // marks a single-byte code.
    std::string keys(512, '\0');
    keys.replace(2 * 0x82, 2, be16(8)); // subheader 1
    std::string out = be16(2) + be16(538) + be16(0) + keys;
    // Subheader 0 -> glyphIndexArray[0]; subheader 1 -> glyphIndexArray[1].
    out += be16(0x41) + be16(1) + be16(0) + be16(10);
    // idRangeOffset counts from its own position: the 10 above skips the field itself and the 8
    // bytes of subheader 1, while 4 skips the field and the first glyph.
    out += be16(0xA0) + be16(1) + be16(0) + be16(4);
    return out + be16(5) + be16(7);
}

// A format 12 subtable of (start, end, first glyph) groups.
std::string format12(const std::vector<std::array<uint32_t, 3>>& groups)
{
    std::string out = be16(12) + be16(0) + be32(uint32_t(16 + 12 * groups.size())) + be32(0)
        + be32(uint32_t(groups.size()));
    for (const auto& g : groups)
        out += be32(g[0]) + be32(g[1]) + be32(g[2]);
    return out;
}

struct Record {
    uint16_t platform, encoding;
    std::string subtable;
};

std::string cmapOf(const std::vector<Record>& recs)
{
    std::string head = be16(0) + be16(uint16_t(recs.size()));
    std::string body;
    // Offsets count from the start of the table, past 4 header bytes and 8 for each record, so
    // with two records the first subtable lies at 20.
    uint32_t offset = 4 + 8 * uint32_t(recs.size());
    for (const Record& r : recs) {
        head += be16(r.platform) + be16(r.encoding) + be32(offset + uint32_t(body.size()));
        body += r.subtable;
    }
    return head + body;
}

// Liberation Serif with its character map replaced (and, when given, other
// tables changed by `edit`).
template <typename Edit> std::string fontWithCmap(const std::string& cmap, Edit edit)
{
    auto tables = splitSfnt(readFile(kLiberationSerif));
    tables["cmap"] = cmap;
    edit(tables);
    return buildSfnt(tables);
}

std::string fontWithCmap(const std::string& cmap)
{
    return fontWithCmap(cmap, [](auto&) {});
}

TEST(SfntCmapTest, RecordChoiceAndCodeConversion)
{
    struct Case {
        const char* what;
        std::vector<Record> records;
        int format; // the subtable look-ups use
        std::vector<std::pair<int, uint16_t>> glyphs; // code point -> glyph
    };
    // In the format 0 case a stored glyph 0 is answered as 0, while U+0100, which a byte map
    // cannot hold, gives 0xFFFF. In the ShiftJIS case the deltas apply to the converted code:
    // 0x82A0 + 0x10 = 0x82B0.
    const Case cases[] = {
        { "format 12 wins over format 4",
            { { 3, 1, format4({ { 0x41, 0x5A, 100 } }) },
                { 3, 10, format12({ { 0x41, 0x5A, 10 }, { 0x1F600, 0x1F600, 40 } }) } },
            12, { { 0x41, 10 }, { 0x1F600, 40 }, { 0x61, 0xFFFF } } },
        { "a Macintosh format 0 map is taken in the second pass",
            { { 1, 0, format0({ { 0x41, 9 }, { 0x42, 0 } }) } }, 0,
            { { 0x41, 9 }, { 0x42, 0 }, { 0x100, 0xFFFF } } },
        { "a symbol font maps U+0041 through U+F041",
            { { 3, 0, format4({ { 0xF020, 0xF07F, -0xF000 } }) } }, 4,
            { { 0x41, 0x41 }, { 0xF041, 0x41 }, { 0x20, 0x20 }, { 0x1041, 0xFFFF } } },
        { "a ShiftJIS map looks U+3042 up as 0x82A0",
            { { 3, 2, format4({ { 0x41, 0x41, 2 }, { 0x82A0, 0x82A0, 0x10 } }) } }, 4,
            { { 0x41, 0x43 }, { 0x3042, uint16_t(0x82B0) }, { 0x1F600, 0xFFFF } } },
        { "format 2 through its subheaders", { { 3, 2, format2() } }, 2,
            { { 0x41, 5 }, { 0x3042, 7 }, { 0x42, 0xFFFF } } },
        { "a Unicode record counts as encoding 1, without code conversion",
            { { 0, 3, format4({ { 0xF020, 0xF07F, -0xF000 } }) } }, 4,
            { { 0xF041, 0x41 }, { 0x41, 0xFFFF } } },
        { "an encoding outside the accepted ones is passed over",
            { { 3, 7, format4({ { 0x41, 0x41, 1 } }) }, { 3, 1, format4({ { 0x41, 0x41, 2 } }) } },
            4, { { 0x41, 0x43 } } },
    };
    for (const Case& c : cases) {
        FS_SfntFace face;
        FS_TableError err;
        ASSERT_TRUE(loadFace(face, fontWithCmap(cmapOf(c.records)), err))
            << c.what << ": " << err.detail;
        // Just the chosen subtable may be reported; in the first case format 4 must be absent
        // although the font contains it.
        for (int format : { 0, 2, 4, 12 })
            EXPECT_EQ(face.cmap().hasFormat(format), format == c.format) << c.what << " " << format;
        for (auto [code, glyph] : c.glyphs)
            EXPECT_EQ(face.getGlyphID(code, false), glyph) << c.what << " U+" << std::hex << code;
    }
}

TEST(SfntCmapTest, MissingCharactersTakeTheDefaultCharacterOnce)
{
    // 'A', 'B' and '?' map to glyphs 3, 4 and 5; '?' is the default character.
    std::string cmap
        = cmapOf({ { 3, 1, format4({ { 0x3F, 0x3F, 5 - 0x3F }, { 0x41, 0x42, 3 - 0x41 } }) } });
    // Offset 90 of 'OS/2' is usDefaultChar.
    std::string font
        = fontWithCmap(cmap, [](auto& tables) { tables["OS/2"].replace(90, 2, be16(0x3F)); });
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, font, err)) << err.detail;

    uint16_t glyphs[8];
    int count = 0, missing = 0;
    // U+4E00 at index 1 gets the default glyph 5 and is reported; U+4E01 after it stays 0xFFFF.
    ASSERT_TRUE(face.getGlyphIDs(u"A\u4E00B\u4E01", glyphs, count, false, &missing));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(
        std::vector<uint16_t>(glyphs, glyphs + 4), (std::vector<uint16_t> { 3, 5, 4, 0xFFFF }));
    // U+FFFF ends the fallback without a default glyph.
    ASSERT_TRUE(face.getGlyphIDs(u"\uFFFF\u4E00", glyphs, count, false, &missing));
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(glyphs[1], 0xFFFF);
    // A surrogate pair is one character; the index counts UTF-16 units.
    ASSERT_TRUE(face.getGlyphIDs(u"\U0001F600\u4E00", glyphs, count, false, &missing));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(missing, 0);

    // Widths: the missing character is measured with the default glyph.
    EXPECT_FLOAT_EQ(face.getTextWidth(u"A\u4E00", 0 - face.unitsPerEm(), false, &missing),
        face.getGlyphWidth(3, 0, false) + face.getGlyphWidth(5, 0, false));
    EXPECT_EQ(missing, 1);
    // Glyph 0xFFFF has no width of its own and is measured as the default glyph.
    EXPECT_FLOAT_EQ(face.getGlyphWidth(0xFFFF, 0, false), face.getGlyphWidth(5, 0, false));
}

TEST(SfntCmapTest, WithoutDefaultCharacterGlyphZeroIsMeasured)
{
    std::string cmap = cmapOf({ { 3, 1, format4({ { 0x41, 0x41, 3 - 0x41 } }) } });
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, fontWithCmap(cmap), err)) << err.detail;
    int missing = 0;
    // A negative size is an em size, so the size -unitsPerEm gives a scale of 1 and the sum can be
    // compared with widths in font units (size 0).
    EXPECT_FLOAT_EQ(face.getTextWidth(u"AB", -face.unitsPerEm(), false, &missing),
        face.getGlyphWidth(3, 0, false) + face.getGlyphWidth(0, 0, false));
    EXPECT_EQ(missing, 1);
    // Glyph 0 stands in only while text is measured; asked for directly, 0xFFFF has width 0 here.
    EXPECT_FLOAT_EQ(face.getGlyphWidth(0xFFFF, 0, false), 0.0f);
}

} // namespace
