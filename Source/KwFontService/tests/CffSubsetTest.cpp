// CID-keyed CFF subsets of a Noto Sans CJK face checked with FreeType: the
// bare CFF opens, keeps the CIDs asked for, and every kept glyph has the
// original's outline and advance (which needs its own FD's Private DICT
// and local subroutines).

#include "SfntTestSupport.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CffSubset.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"

#include <KwCommon/KwMemStream.h>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_OUTLINE_H

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;

namespace {

const char* const kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct CffSubsetFixture : SfntTest::CffTableFile {
    bool open() { return CffTableFile::open(kNotoSansCjk); }

    std::string subset(const std::vector<unsigned short>& cids)
    {
        KwCommonNS::KwMemStream out;
        if (!fsWriteCffCidSubset(file, table.offset, table.length, cff, cids, out))
            return {};
        std::string bytes;
        out.rdbuf()->appendToString(bytes);
        return bytes;
    }
};

struct FreeTypeLib {
    FT_Library lib = nullptr;
    FreeTypeLib() { FT_Init_FreeType(&lib); }
    ~FreeTypeLib() { FT_Done_FreeType(lib); }
};

// The outline points, tags and contour ends, and the advance, in font
// units.
std::string cffSubsetGlyphShape(FT_Face face, FT_UInt glyph)
{
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return "load failed";
    const FT_Outline& o = face->glyph->outline;
    std::string s = std::to_string(face->glyph->metrics.horiAdvance) + ":";
    for (int i = 0; i < o.n_points; ++i)
        s += std::to_string(o.points[i].x) + "," + std::to_string(o.points[i].y) + ","
            + std::to_string(o.tags[i] & 3) + " ";
    for (int i = 0; i < o.n_contours; ++i)
        s += "|" + std::to_string(o.contours[i]);
    return s;
}

} // namespace

TEST(CffSubset, CidKeyedSubsetsKeepCidsOutlinesAndPrivateValues)
{
    CffSubsetFixture noto;
    ASSERT_TRUE(noto.open()) << kNotoSansCjk << ": install fonts-noto-cjk";
    ASSERT_TRUE(noto.cff.isCIDKeyed());

    std::vector<unsigned short> consecutive;
    for (unsigned short c = 1000; c < 1300; ++c)
        consecutive.push_back(c);
    std::vector<unsigned short> spread; // across the face's many FDs
    for (unsigned c = 1; c < 65535; c += 331)
        spread.push_back(static_cast<unsigned short>(c));
    struct Case {
        const char* what;
        std::vector<unsigned short> cids;
        std::vector<unsigned short> kept; // the subset's CIDs after glyph 0
        int charsetFormat;
    } cases[] = {
        { "duplicates, 0 and 0xFFFF", { 0, 5, 3, 3, 4, 0xFFFF }, { 3, 4, 5 }, 1 },
        { "300 consecutive CIDs", consecutive, consecutive, 2 },
        { "CIDs over many FDs", spread, spread, 1 },
        { "glyph 0 alone", { 0, 0xFFFF }, {}, 0 },
    };

    FreeTypeLib ft;
    FT_Face original = nullptr;
    ASSERT_EQ(FT_New_Face(ft.lib, kNotoSansCjk, 0, &original), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = noto.subset(c.cids);
        ASSERT_FALSE(bytes.empty());
        FT_Face sub = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(ft.lib, reinterpret_cast<const FT_Byte*>(bytes.data()),
                      FT_Long(bytes.size()), 0, &sub),
            0);
        // FreeType addresses a bare CID-keyed font's glyphs by CID.
        EXPECT_EQ(sub->num_glyphs, FT_Long(c.kept.empty() ? 1 : c.kept.back() + 1));
        const char *registry = nullptr, *ordering = nullptr;
        FT_Int supplement = -1;
        ASSERT_EQ(FT_Get_CID_Registry_Ordering_Supplement(sub, &registry, &ordering, &supplement), 0);
        EXPECT_STREQ(registry, "Adobe");
        EXPECT_STREQ(ordering, "Identity");
        EXPECT_EQ(supplement, 0);
        EXPECT_EQ(cffSubsetGlyphShape(sub, 0), cffSubsetGlyphShape(original, 0));
        std::istringstream in(bytes);
        FS_CffData reread;
        ASSERT_TRUE(reread.read(in, 0, uint32_t(bytes.size())));
        for (size_t i = 0; i < c.kept.size(); ++i) {
            ASSERT_EQ(reread.getGlyphCode(uint16_t(i + 1)), c.kept[i]);
            ASSERT_EQ(cffSubsetGlyphShape(sub, c.kept[i]),
                cffSubsetGlyphShape(original, noto.cff.findGlyphID(c.kept[i])))
                << "CID " << c.kept[i];
        }
        FT_Done_Face(sub);
        // The charset's format byte: the Top DICT's charset offset.
        EXPECT_EQ(uint8_t(bytes.at(size_t(reread.topInt(kCffCharset)))), c.charsetFormat);
        // The full CID range stays declared.
        EXPECT_EQ(reread.topInt(kCffCIDCount), 65535);
    }
    FT_Done_Face(original);
}
