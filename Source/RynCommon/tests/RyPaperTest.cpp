/*
 * Checks that a paper name gives a width, a height and a unit, both for listed names and for names
 * that spell out their own size. A table drives the search that returns floats and a unit, and a
 * second test reads the results as lengths. The last test empties process-wide maps, so it has to
 * rebuild the name maps before it ends, or later tests in the same process would find them empty.
 */
#include <RynCommon/RyPaper.h>
#include <RynCommon/MathMLName.h>
#include <RynCommon/RynCommon.h>
#include <RynCommon/SVGName.h>

#include "NameTable.h"

#include <KwCommon/KwLength.h>

#include <gtest/gtest.h>

using namespace RynCommon;
using namespace KwCommonNS;

TEST(RyPaperTest, KnownAndSelfDescribingNames)
{
    struct Case {
        const char16_t* name;
        bool found;
        float width, height;
        KwUnitType unit;
    };
    // Spelling matters in both directions here. Case and an "iso-" prefix make no difference to
    // A4, but "B5" is 176 x 250 while "jis-b5" is 182 x 257. A "rotated" suffix swaps the sides,
    // so "a4" at 210 x 297 becomes 297 x 210. In a self-describing name the size follows the "_",
    // with a lower-case "x" and a lower-case "mm" or "in".
    const Case kCases[] = {
        { u"A4", true, 210, 297, KW_UNIT_MM },
        { u"a4", true, 210, 297, KW_UNIT_MM },
        { u"ISO-A4", true, 210, 297, KW_UNIT_MM },
        { u"a0", true, 841, 1189, KW_UNIT_MM },
        { u"a10", true, 26, 37, KW_UNIT_MM },
        { u"iso-c8", true, 57, 81, KW_UNIT_MM },
        { u"Letter", true, 8.5f, 11, KW_UNIT_IN },
        { u"B5 (JIS)", true, 182, 257, KW_UNIT_MM },
        { u"jis-b5", true, 182, 257, KW_UNIT_MM },
        { u"B5", true, 176, 250, KW_UNIT_MM },
        { u"letter rotated", true, 11, 8.5f, KW_UNIT_IN },
        { u"a4 rotated", true, 297, 210, KW_UNIT_MM },
        { u"a4-extra", true, 235.5f, 322.3f, KW_UNIT_MM },
        { u"prc envelope #10 rotated", true, 458, 324, KW_UNIT_MM },
        { u"jpn_chou2", true, 111.1f, 146, KW_UNIT_MM },
        { u"f", true, 44, 68, KW_UNIT_IN },
        // Read from the name itself.
        { u"na_letter_8.5x11in", true, 8.5f, 11, KW_UNIT_IN },
        { u"custom_100x150mm", true, 100, 150, KW_UNIT_MM },
        { u"Custom_100x150mm", true, 100, 150, KW_UNIT_MM },
        // Refused.
        { u"custom_100X150mm", false, 0, 0, KW_UNIT_NONE },  // capital X
        { u"custom_100x150MM", false, 0, 0, KW_UNIT_NONE },  // unit case
        { u"custom_100x150cm", false, 0, 0, KW_UNIT_NONE },  // unknown unit
        { u"100x150mm", false, 0, 0, KW_UNIT_NONE },         // no "_"
        { u"custom_x150mm", false, 0, 0, KW_UNIT_NONE },     // no width
        { u"custom_100xmm", false, 0, 0, KW_UNIT_NONE },     // no height
        { u"custom_100x150 mm", false, 0, 0, KW_UNIT_NONE }, // more than the unit after
        { u"custom_100x", false, 0, 0, KW_UNIT_NONE },
        { u"_", false, 0, 0, KW_UNIT_NONE },
        { u"", false, 0, 0, KW_UNIT_NONE },
        { u"a11", false, 0, 0, KW_UNIT_NONE },
    };
    for (const Case& c : kCases) {
        UnicodeString name(c.name);
        SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
        // Starting values that no row expects, and that differ from each other, so a write by a
        // failed search shows up whichever output it hits.
        float w = -1, h = -2;
        KwUnitType unit = KW_UNIT_PX;
        EXPECT_EQ(c.found, RyPaper::searchPaper(name, w, h, unit));
        if (c.found) {
            EXPECT_FLOAT_EQ(c.width, w);
            EXPECT_FLOAT_EQ(c.height, h);
            EXPECT_EQ(c.unit, unit);
        } else {
            // A failed search leaves the outputs alone.
            EXPECT_EQ(-1, w);
            EXPECT_EQ(-2, h);
            EXPECT_EQ(KW_UNIT_PX, unit);
        }
    }
}

TEST(RyPaperTest, LengthsInPoints)
{
    KwLength w, h;
    ASSERT_TRUE(RyPaper::searchPaper(u"letter", w, h));
    // The inch sizes are checked through points at 72 to the inch: 8.5 x 72 = 612 and 11 x 72 =
    // 792.
    EXPECT_FLOAT_EQ(612, w.getRealValue(KW_UNIT_PT));
    EXPECT_FLOAT_EQ(792, h.getRealValue(KW_UNIT_PT));
    ASSERT_TRUE(RyPaper::searchPaper(u"a4", w, h));
    EXPECT_NEAR(210, w.getRealValue(KW_UNIT_MM), 1e-3);
    KwLength keep(5);
    // The same object is passed as both outputs, so writing either one on failure would change the
    // 5 points it holds.
    EXPECT_FALSE(RyPaper::searchPaper(u"nothing", keep, keep));
    EXPECT_FLOAT_EQ(5, keep.getRealValue(KW_UNIT_PT));
}

TEST(RyPaperTest, CleanupRebuildsOnNextSearch)
{
    RyPaper::cleanup();
    RyPaper::cleanup(); // harmless twice
    float w = 0, h = 0;
    KwUnitType unit = KW_UNIT_NONE;
    EXPECT_TRUE(RyPaper::searchPaper(u"legal", w, h, unit));
    EXPECT_FLOAT_EQ(14, h);
    // The library clean-up releases the paper map and the name maps.
    cleanup();
    // Unlike the paper map, the name maps are not refilled by a lookup: after the clean-up a known
    // text gives an empty name.
    EXPECT_TRUE(MathMLName(KwName("mi")).isEmpty());
    EXPECT_TRUE(SVGName(KwName("svg")).isEmpty());
    EXPECT_TRUE(RyPaper::searchPaper(u"tabloid", w, h, unit));
    EXPECT_FLOAT_EQ(17, h);
    // Put the name maps back for the other tests of this process.
    mathMLNameTable()->buildMap();
    svgNameTable()->buildMap();
}
