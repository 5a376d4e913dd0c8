/*
 * Checks the fonts that FS_SfntFace writes from a source font: glyph subsets, the whole font, and
 * the form whose glyphs go to separate streams. The directory is read with readFontFile first, and
 * the same input stream is then handed to the writer. Results are judged from two sides, by
 * opening them in FreeType to compare outlines and by taking the bytes apart with splitSfnt. The
 * tests share no state, as each starts from its own font bytes.
 */
#include "SfntTestSupport.h"

#include "sfnt/FS_DataReader.h"

#include <KwFontService/FS_TTGlyphMap.h>

#include <KwCommon/KwMemStream.h>

#include <gtest/gtest.h>

#include FT_OUTLINE_H

#include <set>

using namespace KwFontService_NS;
using namespace SfntTest;

namespace {

// Points, tags and contour ends of a glyph in font units.
std::vector<long> outlineOf(FT_Face face, unsigned glyph)
{
    // A failed load gives the single value -1 and an empty glyph gives just its advance, so a size
    // above 1 means a real outline.
    std::vector<long> out;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return { -1 };
    const FT_Outline& o = face->glyph->outline;
    for (int i = 0; i < o.n_points; ++i) {
        out.push_back(o.points[i].x);
        out.push_back(o.points[i].y);
        // Bit 0 tells a point on the curve from a control point. The other tag bits are left out
        // of the comparison.
        out.push_back(o.tags[i] & 1);
    }
    for (int i = 0; i < o.n_contours; ++i)
        out.push_back(o.contours[i]);
    out.push_back(face->glyph->advance.x);
    return out;
}

struct Subset {
    std::string font;
    bool ok = false;
};

// The font takes whatever was written even when the writer answers false, so look at ok first.
// Both stay at their defaults when the directory cannot be read.
Subset subsetOf(const std::string& source, const std::vector<unsigned short>& glyphs,
    const uint32_t* tags = kFsEmbedTables)
{
    FS_SfntFace face;
    FS_TableError err;
    std::istringstream in = streamOf(source);
    Subset s;
    if (!face.readFontFile(in, FS_FILETYPE_TRUETYPE, err))
        return s;
    std::ostringstream out;
    s.ok = face.getEmbedFont(in, glyphs, out, tags);
    s.font = out.str();
    return s;
}

std::vector<std::string> tagsOf(const std::string& font)
{
    std::vector<std::string> tags;
    // splitSfnt answers a sorted map, so this gives the tags in tag order whatever order the
    // directory has.
    for (const auto& [tag, bytes] : splitSfnt(font))
        tags.push_back(tag);
    return tags;
}

TEST(SfntSubsetTest, SubsetKeepsGlyphsAndIsAValidFont)
{
    std::string source = readFile(kDejaVuSans);
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, source, err));
    // "Ä" is a composite of "A" and the dieresis in DejaVu Sans.
    std::vector<unsigned short> wanted;
    // The "l" occurs twice, so the request already holds a repeated glyph id.
    for (char16_t c : std::u16string(u"Hello \u00C4"))
        wanted.push_back(face.getGlyphID(c, false));
    Subset s = subsetOf(source, wanted);
    ASSERT_TRUE(s.ok);

    FreeTypeFace original(source), subset(s.font);
    ASSERT_TRUE(subset) << "FreeType cannot open the subset";
    // An equal glyph count shows that glyphs are not renumbered: ids of the source stay valid in
    // the subset.
    EXPECT_EQ(subset.get()->num_glyphs, original.get()->num_glyphs);
    std::set<unsigned> kept(wanted.begin(), wanted.end());
    // Two glyphs are kept without being asked for: glyph 0, and the "A" that the composite refers
    // to.
    kept.insert(0);
    kept.insert(face.getGlyphID('A', false));
    for (unsigned g : kept)
        EXPECT_EQ(outlineOf(subset.get(), g), outlineOf(original.get(), g)) << "glyph " << g;
    // A glyph that was not asked for is left empty.
    unsigned z = face.getGlyphID('Z', false);
    EXPECT_GT(outlineOf(original.get(), z).size(), 1u);
    FT_Load_Glyph(subset.get(), z, FT_LOAD_NO_SCALE);
    EXPECT_EQ(subset.get()->glyph->outline.n_points, 0);

    // Layout: the embedding list in tag order, 4-byte aligned, 'head' as is
    // but for its checkSumAdjustment, which is made right for the subset.
    EXPECT_EQ(tagsOf(s.font), (std::vector<std::string> { "OS/2", "cvt ", "fpgm", "glyf", "head",
                                  "hhea", "hmtx", "loca", "maxp", "post", "prep" }));
    const auto* p = reinterpret_cast<const uint8_t*>(s.font.data());
    uint16_t n = readBE16(p + 4);
    // The first record starts at 12 and its offset field 8 bytes later. The data has to follow the
    // directory directly: with 11 tables at 12 + 16 * 11 = 188.
    EXPECT_EQ(readBE32(p + 12 + 8), 12u + 16u * n);
    for (uint16_t i = 0; i < n; ++i)
        EXPECT_EQ(readBE32(p + 12 + 16 * i + 8) % 4, 0u);
    EXPECT_EQ(tablesBesideAdjustment(s.font)["head"], tablesBesideAdjustment(source)["head"]);
    EXPECT_EQ(fontWordSum(source), 0xB1B0AFBAu);
    EXPECT_EQ(fontWordSum(s.font), 0xB1B0AFBAu);
    // With the adjustment left in, the two must differ, which shows that it was computed anew and
    // not copied.
    EXPECT_NE(splitSfnt(s.font)["head"], splitSfnt(source)["head"]);

    // The same request twice, or with repeats and 0xFFFF, gives the same bytes.
    std::vector<unsigned short> again = wanted;
    again.push_back(wanted[0]);
    // 0xFFFF is what getGlyphID answers for an unmapped character, so a request made from text may
    // hold it.
    again.push_back(0xFFFF);
    EXPECT_EQ(subsetOf(source, again).font, s.font);
}

TEST(SfntSubsetTest, TableListsAndCmap)
{
    std::string source = readFile(kLiberationSerif);
    Subset withCmap = subsetOf(source, { 36 }, kFsEmbedTablesWithCmap);
    ASSERT_TRUE(withCmap.ok);
    EXPECT_EQ(splitSfnt(withCmap.font)["cmap"], splitSfnt(source)["cmap"]);
    // The list ends with 0. It names neither 'glyf' nor 'loca', yet the subset holds both.
    const uint32_t list[] = { fsTag("name"), fsTag("head"), 0 };
    EXPECT_EQ(tagsOf(subsetOf(source, { 36 }, list).font),
        (std::vector<std::string> { "glyf", "head", "loca", "name" }));
    // A null list stands for all the tables of the source.
    EXPECT_EQ(tagsOf(subsetOf(source, {}, nullptr).font), tagsOf(source));
    EXPECT_EQ(fontWordSum(withCmap.font), 0xB1B0AFBAu);
}

TEST(SfntSubsetTest, WholeFontFromTheDirectory)
{
    std::string source = readFile(kLiberationSerif);
    FS_SfntFace face;
    FS_TableError err;
    std::istringstream in = streamOf(source);
    ASSERT_TRUE(face.readFontFile(in, FS_FILETYPE_TRUETYPE, err));
    std::ostringstream out;
    ASSERT_TRUE(face.getTableFont(in, out, nullptr));
    EXPECT_EQ(tablesBesideAdjustment(out.str()), tablesBesideAdjustment(source));
    EXPECT_EQ(fontWordSum(out.str()), 0xB1B0AFBAu);
    FreeTypeFace whole(out.str());
    EXPECT_TRUE(whole);
}

// Operator [] makes a stream the first time a glyph is asked for, so the map's size counts the
// glyphs the writer wrote to. Adding to a std::map moves no element, so references handed out
// earlier stay valid.
class GlyphCollector : public FS_TTGlyphMap {
public:
    KwCommonNS::KwMemStream& getGlyphStream(unsigned short glyph) override
    {
        return streams[glyph];
    }
    std::map<unsigned short, KwCommonNS::KwMemStream> streams;
};

TEST(SfntSubsetTest, Type42FormHasAGlyphDirectory)
{
    std::string source = readFile(kDejaVuSans);
    FS_SfntFace face;
    FS_TableError err;
    std::istringstream in = streamOf(source);
    ASSERT_TRUE(face.readFontFile(in, FS_FILETYPE_TRUETYPE, err));
    std::ostringstream out;
    GlyphCollector glyphs;
    // Glyph 3 is the space: empty, so it gets no stream.
    ASSERT_TRUE(face.getPSEmbedFont(in, { 3, 36 }, out, glyphs));
    std::string font = out.str();
    const auto* p = reinterpret_cast<const uint8_t*>(font.data());
    ASSERT_EQ(readBE16(p + 4), 8);
    // The tags are read record by record, not through tagsOf, so that the order in the directory
    // itself is checked.
    std::string tags;
    for (int i = 0; i < 8; ++i)
        tags += font.substr(12 + 16 * size_t(i), 4) + "|";
    EXPECT_EQ(tags, "cvt |fpgm|gdir|head|hhea|hmtx|maxp|prep|");
    // The third record, at 12 + 2 * 16 = 44, is 'gdir'. Its checksum, offset and length are all 0,
    // so it has no data of its own.
    EXPECT_EQ(font.substr(12 + 32 + 4, 12), std::string(12, '\0'));
    EXPECT_EQ(glyphs.streams.size(), 2u); // glyphs 0 and 36
    EXPECT_TRUE(glyphs.streams.count(36));
    EXPECT_EQ(font.size() % 4, 0u);
}

TEST(SfntSubsetTest, LocaPointingOutsideGlyfIsRefused)
{
    auto tables = splitSfnt(readFile(kDejaVuSans));
    // Glyph 36's end entry (long 'loca') far past the end of 'glyf'.
    tables["loca"].replace(37 * 4, 4, be32(0x7FFFFFF0u));
    // Entry 37 is the end of glyph 36 and also the start of glyph 37. Glyph 40 uses entries 40 and
    // 41, which are untouched.
    Subset s = subsetOf(buildSfnt(tables), { 36 });
    EXPECT_FALSE(s.ok);
    // A glyph outside the request is not examined, so the rest still works.
    EXPECT_TRUE(subsetOf(buildSfnt(tables), { 40 }).ok);
}

} // namespace
