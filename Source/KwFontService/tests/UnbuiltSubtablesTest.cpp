#include "SfntTestSupport.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_GSUBGPOSInfo.h"
#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

#include <gtest/gtest.h>

using namespace KwFontService_NS;
using namespace SfntTest;

namespace {

// A layout table whose 'test' feature names lookup 0 `listed` times.
// Lookup 0 (of lookupType) first names `unbuilt` subtables that cannot be
// built (an unknown format, all at the same bytes, and one offset past the
// lookup's end), then the subtable `good`.
std::vector<uint8_t> layoutWithUnbuilt(uint16_t lookupType, const std::string& good, int unbuilt, int listed)
{
    const int count = unbuilt + 1;
    const uint16_t brokenAt = uint16_t(6 + 2 * count);
    std::string lookup = be16(lookupType) + be16(0) + be16(uint16_t(count));
    for (int i = 0; i < unbuilt; ++i)
        lookup += be16(i == 0 ? uint16_t(0xFFF0) : brokenAt);
    lookup += be16(uint16_t(brokenAt + 6));
    lookup += be16(9) + be16(0) + be16(0); // format 9 does not exist
    lookup += good;
    const std::string lookups = be16(1) + be16(4) + lookup;
    std::string feature = be16(0) + be16(uint16_t(listed));
    for (int i = 0; i < listed; ++i)
        feature += be16(0);
    const std::string features = be16(1) + "test" + be16(8) + feature;
    std::string table = be32(0x00010000) + be16(0) + be16(10) + be16(uint16_t(10 + features.size()));
    table += features + lookups;
    return std::vector<uint8_t>(table.begin(), table.end());
}

// Coverage of glyph 5 alone, 6 bytes.
std::string coverageOfFive()
{
    return be16(1) + be16(1) + be16(5);
}

} // namespace

// A damaged lookup that names thousands of subtables which cannot be built
// keeps only the one it can use: applying it then costs one subtable, not
// thousands, each time the feature names it, and gives what the intact
// lookup gives.
TEST(UnbuiltSubtablesTest, OnlyBuiltSubtablesAreKeptAndTheyApplyAsBefore)
{
    // Single adjustment, value format 1: x placement +40 on glyph 5.
    const std::string gposGood = be16(1) + be16(8) + be16(1) + be16(40) + coverageOfFive();
    // Single substitution, format 1: glyph 5 by glyph 5 + 10.
    const std::string gsubGood = be16(1) + be16(6) + be16(10) + coverageOfFive();
    for (int unbuilt : { 0, 1, 3000 }) {
        SCOPED_TRACE("unbuilt subtables: " + std::to_string(unbuilt));
        FS_SfntFace face;
        FS_TableError err;
        ASSERT_TRUE(face.parseLayoutTable(fsTag("GPOS"), layoutWithUnbuilt(1, gposGood, unbuilt, 200), err));
        ASSERT_TRUE(face.parseLayoutTable(fsTag("GSUB"), layoutWithUnbuilt(1, gsubGood, unbuilt, 200), err));
        for (const auto* table : { &face.gpos(), &face.gsub() }) {
            ASSERT_EQ(table->lookups.size(), 1u);
            EXPECT_EQ(table->lookups[0].type, 1);
            ASSERT_EQ(table->lookups[0].subtables.size(), 1u);
            EXPECT_TRUE(table->lookups[0].subtables[0]);
        }
        const FS_GSUBGPOSInfo info(&face, &face.gsub(), &face.gpos());

        std::vector<GlyphIDPosition> run(2);
        run[0].setGlyph(4, GLYPHCLASS_BASE, 500, false);
        run[1].setGlyph(5, GLYPHCLASS_BASE, 500, false);
        EXPECT_FALSE(FS_FontInfo::processGPOS(&info, fsTag("test"), run, 0, false));
        ASSERT_TRUE(FS_FontInfo::processGPOS(&info, fsTag("test"), run, 1, false));
        // Applied once per listing of the lookup, like the intact table.
        EXPECT_EQ(run[1].getMoveX1(), 200 * 40);

        GlyphIDArray input, output, skipped;
        input.push_back(5, GLYPHCLASS_BASE);
        int index = 0;
        ASSERT_EQ(FS_FontInfo::processGSUB(&info, fsTag("test"), input, index, output, skipped, 1), 1);
        EXPECT_EQ(output[0].glyphID, 15);
        EXPECT_EQ(index, 1);
    }
}

// A lookup none of whose subtables can be built stays in the list (the
// features index it by position) with no subtables, and applies nowhere.
TEST(UnbuiltSubtablesTest, ALookupWithNothingBuiltStaysEmpty)
{
    FS_SfntFace face;
    FS_TableError err;
    // The "good" subtable is itself of an unknown format.
    const std::string alsoBroken = be16(7) + coverageOfFive();
    ASSERT_TRUE(face.parseLayoutTable(fsTag("GPOS"), layoutWithUnbuilt(1, alsoBroken, 2000, 2000), err));
    ASSERT_EQ(face.gpos().lookups.size(), 1u);
    EXPECT_TRUE(face.gpos().lookups[0].subtables.empty());
    const FS_GSUBGPOSInfo info(&face, nullptr, &face.gpos());
    std::vector<GlyphIDPosition> run(1);
    run[0].setGlyph(5, GLYPHCLASS_BASE, 500, false);
    EXPECT_FALSE(FS_FontInfo::processGPOS(&info, fsTag("test"), run, 0, false));
    EXPECT_EQ(run[0].getMoveX1(), 0);
}
