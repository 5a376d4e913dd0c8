#include "SfntTestSupport.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_GSUBGPOSInfo.h"
#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_FontInfo.h>

#include <gtest/gtest.h>

using namespace KwFontService_NS;
using namespace SfntTest;

namespace {

std::string anchorBytes(int16_t x, int16_t y)
{
    return be16(1) + be16(uint16_t(x)) + be16(uint16_t(y));
}

// A 'GPOS' table with a 'mark' feature of two mark-to-ligature lookups:
// the first names the subtable twice, the second once more, all at the
// same bytes. The subtable puts mark glyph 2 (anchor 100,0, class 0) on
// ligatures 1 and 3, which share one ligature attach table of two
// components (anchors 200,500 and 700,600), unless ligatureArray (bytes
// from the ligature array on) replaces that.
std::vector<uint8_t> markToLigatureGpos(const std::string& ligatureArray = {})
{
    std::string sub = be16(1) + be16(12) + be16(18) + be16(1) + be16(26) + be16(38);
    sub += be16(1) + be16(1) + be16(2); // mark coverage, at 12
    sub += be16(1) + be16(2) + be16(1) + be16(3); // ligature coverage, at 18
    sub += be16(1) + be16(0) + be16(6) + anchorBytes(100, 0); // mark array, at 26
    if (ligatureArray.empty()) {
        // Ligature array at 38: both ligatures at the attach table at 6.
        sub += be16(2) + be16(6) + be16(6);
        sub += be16(2) + be16(6) + be16(12) + anchorBytes(200, 500) + anchorBytes(700, 600);
    } else {
        sub += ligatureArray;
    }
    // Lookup list: lookup 0 at 6 (subtables at 18, 18 from it), lookup 1
    // at 16 (subtable at 8 from it): both lead to the subtable at 24.
    std::string lookups = be16(2) + be16(6) + be16(16);
    lookups += be16(5) + be16(0) + be16(2) + be16(18) + be16(18);
    lookups += be16(5) + be16(0) + be16(1) + be16(8);
    lookups += sub;
    std::string features = be16(1) + "mark" + be16(8) + be16(0) + be16(2) + be16(0) + be16(1);
    std::string gpos = be32(0x00010000) + be16(0) + be16(10) + be16(uint16_t(10 + features.size()));
    gpos += features + lookups;
    return std::vector<uint8_t>(gpos.begin(), gpos.end());
}

GlyphIDPosition placed(unsigned short glyph, bool mark)
{
    GlyphIDPosition p;
    p.setGlyph(glyph, mark ? GLYPHCLASS_MARK : GLYPHCLASS_LIGATURE, mark ? 300 : 1000, mark);
    return p;
}

} // namespace

TEST(GposMarkRowsTest, SubtablesAndRowsAtTheSameBytesAreReadOnceAndPlaceAlike)
{
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(face.parseLayoutTable(fsTag("GPOS"), markToLigatureGpos(), err));
    const auto& lookups = face.gpos().lookups;
    ASSERT_EQ(lookups.size(), 2u);
    ASSERT_EQ(lookups[0].subtables.size(), 2u);
    ASSERT_TRUE(lookups[0].subtables[0]);
    EXPECT_EQ(lookups[0].subtables[0], lookups[0].subtables[1]);
    EXPECT_EQ(lookups[0].subtables[0], lookups[1].subtables.at(0));

    // Both ligatures read the shared rows: the mark meets the second
    // component's anchor, from the end of the ligature's advance.
    const FS_GSUBGPOSInfo info(&face, nullptr, &face.gpos());
    for (unsigned short ligature : { 1, 3 }) {
        for (bool rightToLeft : { false, true }) {
            SCOPED_TRACE(std::to_string(ligature) + (rightToLeft ? " rtl" : ""));
            std::vector<GlyphIDPosition> run = { placed(ligature, false), placed(2, true) };
            EXPECT_TRUE(FS_FontInfo::processGPOS(&info, fsTag("mark"), run, 1, rightToLeft));
            EXPECT_EQ(run[1].getMoveX1(), 700 - 100 - (rightToLeft ? 0 : 1000));
            EXPECT_EQ(run[1].getMoveY(), -600);
        }
    }
    std::vector<GlyphIDPosition> uncovered = { placed(4, false), placed(2, true) };
    EXPECT_FALSE(FS_FontInfo::processGPOS(&info, fsTag("mark"), uncovered, 1, false));
}

TEST(GposMarkRowsTest, OverlappingRowsEndTheirSubtableInsteadOfMultiplyingTheWork)
{
    // Ligature attach tables that start a word apart in one run of words,
    // each reading nearly the whole run as its rows: the cells claimed
    // grow as the square of the table's size.
    const int n = 3000;
    std::string overlapping = be16(uint16_t(n));
    for (int i = 0; i < n; ++i)
        overlapping += be16(uint16_t(2 + 2 * n + 2 * i));
    for (int i = 0; i < 2 * n + 1; ++i)
        overlapping += be16(uint16_t(n));
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(face.parseLayoutTable(fsTag("GPOS"), markToLigatureGpos(overlapping), err));
    const auto& lookups = face.gpos().lookups;
    ASSERT_EQ(lookups.size(), 2u);
    EXPECT_TRUE(lookups[0].subtables.empty());
    const FS_GSUBGPOSInfo info(&face, nullptr, &face.gpos());
    std::vector<GlyphIDPosition> run = { placed(1, false), placed(2, true) };
    EXPECT_FALSE(FS_FontInfo::processGPOS(&info, fsTag("mark"), run, 1, false));
}
