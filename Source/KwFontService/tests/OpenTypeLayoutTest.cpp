#include "LayoutTestSupport.h"

#include "sfnt/FS_GSUBGPOSInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace KwFontService_NS;
using namespace LayoutTest;

namespace {

std::vector<unsigned short> idsOf(const GlyphIDArray& run)
{
    std::vector<unsigned short> ids;
    for (const GlyphIDClassPair& g : run)
        ids.push_back(g.glyphID);
    return ids;
}

// Substitution features over one font: each case names a feature, the
// input glyphs and the glyphs the walk gives.
TEST(OpenTypeLayoutTest, SubstitutionCases)
{
    const std::string fea = R"(
languagesystem DFLT dflt;
languagesystem latn dflt;
table GDEF { GlyphClassDef [a b c f i X Y Z], [f_f_i], [acute], ; } GDEF;
lookup LIG { sub f f i by f_f_i; } LIG;
lookup LIGM { lookupflag IgnoreMarks; sub f f i by f_f_i; } LIGM;
lookup SINGLE_A { sub a by X; } SINGLE_A;
lookup SINGLE_B { sub b by Y; } SINGLE_B;
lookup CTX0 { sub c a' lookup SINGLE_A b; } CTX0;
lookup CTX1 { sub a' lookup SINGLE_B b' lookup SINGLE_B c; } CTX1;
lookup CTXCLASS { sub [a c] [b X]' lookup SINGLE_B [c Z]; } CTXCLASS;
lookup CTX2 { sub a' lookup SINGLE_A b' lookup SINGLE_B; } CTX2;
lookup CTXIGNORE { ignore sub c a'; sub a' lookup SINGLE_A; } CTXIGNORE;
lookup RSUB { rsub a' b by X; } RSUB;
lookup MULT { sub X by a b c; } MULT;
lookup MULT_A { sub a by a c; } MULT_A;
lookup SINGLE_AB { sub a by Z; sub b by Y; } SINGLE_AB;
lookup CTX3 { sub a' lookup MULT_A b' lookup SINGLE_AB; } CTX3;
lookup ALT { sub Y from [a b]; } ALT;
feature liga { lookup LIG; } liga;
feature ligm { lookup LIGM; } ligm;
feature ctx0 { lookup CTX0; } ctx0;
feature ctx1 { lookup CTX1; } ctx1;
feature ctxc { lookup CTXCLASS; } ctxc;
feature ctx2 { lookup CTX2; } ctx2;
feature ctx3 { lookup CTX3; } ctx3;
feature ctxi { lookup CTXIGNORE; } ctxi;
feature rvrs { lookup RSUB; } rvrs;
feature mult { lookup MULT; } mult;
feature aalt { lookup ALT; } aalt;
feature ccmp { lookup LIG; lookup SINGLE_A; } ccmp;
)";
    // Lookup 0 is made an extension lookup: it must act as a ligature one.
    FeaFont font(fea, { "a", "b", "c", "f", "i", "acute", "f_f_i", "X", "Y", "Z" }, { "ext=GSUB:0" });
    ASSERT_TRUE(font.ok()) << font.error();
    ASSERT_EQ(font.face().gsub().lookups.at(0).type, 4);
    // The reverse chaining lookup is kept, without its subtable (not built).
    const auto& lookups = font.face().gsub().lookups;
    ASSERT_TRUE(std::any_of(lookups.begin(), lookups.end(), [](const auto& l) {
        return l.type == 8 && l.subtables.empty();
    }));
    InfoPtr info(font.face().makeLayoutInfo(tag("latn")));
    ASSERT_TRUE(FS_FontInfo::hasGSUBInfo(info.get()));
    EXPECT_FALSE(FS_FontInfo::hasGPOSInfo(info.get()));
    EXPECT_FALSE(FS_FontInfo::hasGSUBFeature(info.get(), tag("smcp")));

    struct Case {
        const char* feature;
        std::vector<std::string> input;
        std::vector<std::string> expected;
        int alternate;
    };
    const Case cases[] = {
        // Extension lookup of ligatures.
        { "liga", { "f", "f", "i", "a" }, { "f_f_i", "a" }, 1 },
        { "liga", { "f", "f" }, { "f", "f" }, 1 },
        // A mark inside the ligature: formed only when the lookup ignores
        // marks, and the mark comes after it.
        { "liga", { "f", "acute", "f", "i" }, { "f", "acute", "f", "i" }, 1 },
        { "ligm", { "f", "acute", "f", "i" }, { "f_f_i", "acute" }, 1 },
        // Chaining context, record at sequence index 0 after a backtrack
        // glyph; without the backtrack glyph nothing happens.
        { "ctx0", { "c", "a", "b" }, { "c", "X", "b" }, 1 },
        { "ctx0", { "a", "b" }, { "a", "b" }, 1 },
        // Records at sequence indices 0 and 1: the first does not apply
        // (SINGLE_B does not cover a), the second changes the glyph after.
        { "ctx1", { "a", "b", "c" }, { "a", "Y", "c" }, 1 },
        // Both records of a rule apply (as a rule that makes a LAM ALEF
        // ligature and an empty glyph does).
        { "ctx2", { "a", "b" }, { "X", "Y" }, 1 },
        { "ctx2", { "a", "b", "a", "b" }, { "X", "Y", "X", "Y" }, 1 },
        // The first record inserts a glyph: the second still works on the
        // input's b (not on the a after it) and writes past the insertion.
        { "ctx3", { "a", "b", "a" }, { "a", "c", "Y", "a" }, 1 },
        // A matching rule without records stops the lookup there: the
        // later rule does not apply after c.
        { "ctxi", { "c", "a" }, { "c", "a" }, 1 },
        { "ctxi", { "b", "a" }, { "b", "X" }, 1 },
        // Chaining by glyph classes (backtrack, input and look-ahead).
        { "ctxc", { "c", "b", "Z" }, { "c", "Y", "Z" }, 1 },
        { "ctxc", { "c", "b", "a" }, { "c", "b", "a" }, 1 },
        // Reverse chaining substitution never applies.
        { "rvrs", { "a", "b" }, { "a", "b" }, 1 },
        { "mult", { "X", "i" }, { "a", "b", "c", "i" }, 1 },
        { "aalt", { "Y" }, { "b" }, 2 },
        { "aalt", { "Y" }, { "Y" }, 3 },
        { "aalt", { "Y" }, { "Y" }, 0 },
        // The first lookup that applies at a position ends the call.
        { "ccmp", { "f", "f", "i", "a" }, { "f_f_i", "X" }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + " " + std::to_string(c.input.size()) + " glyphs, alternate "
            + std::to_string(c.alternate));
        const unsigned feature = tagOf(c.feature);
        GlyphIDArray got = substituteAll(info.get(), feature, font.run(c.input), c.alternate);
        EXPECT_EQ(idsOf(got), idsOf(font.run(c.expected)));
    }

    // The call's own contract: position, output and skipped glyphs.
    GlyphIDArray input = font.run({ "f", "acute", "f", "i", "b" });
    GlyphIDArray output, skipped;
    int position = 0;
    EXPECT_EQ(FS_FontInfo::processGSUB(info.get(), tag("ligm"), input, position, output, skipped, 1), 1);
    EXPECT_EQ(position, 4);
    ASSERT_EQ(output.size(), 1);
    EXPECT_EQ(output[0].glyphID, font.gid("f_f_i"));
    EXPECT_EQ(output[0].glyphClass, GLYPHCLASS_LIGATURE);
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].glyphID, font.gid("acute"));
    position = 9;
    EXPECT_EQ(FS_FontInfo::processGSUB(info.get(), tag("ligm"), input, position, output, skipped, 1), 0);
    EXPECT_EQ(position, 9);
}

TEST(OpenTypeLayoutTest, PositioningCases)
{
    const std::string fea = R"(
languagesystem DFLT dflt;
languagesystem latn dflt;
table GDEF { GlyphClassDef [A V T o base], , [acute], ; } GDEF;
@L = [A T];
@R = [V o];
markClass acute <anchor 100 0> @TOP;
lookup PAIRS { pos A V -80; pos @L @R -30; } PAIRS;
lookup SINGLE { pos [o T] <10 20 0 0>; } SINGLE;
lookup MB { pos base base <anchor 250 600> mark @TOP; } MB;
lookup MM { pos mark acute <anchor 120 300> mark @TOP; } MM;
lookup CHAIN { pos T [o]' lookup SINGLE; } CHAIN;
feature kern { lookup PAIRS; } kern;
feature mark { lookup MB; } mark;
feature mkmk { lookup MM; } mkmk;
feature calt { lookup CHAIN; } calt;
feature twol { lookup PAIRS; lookup SINGLE; } twol;
)";
    FeaFont font(fea, { "A", "V", "T", "o", "base:600", "acute:0" }, { "ext=GPOS:0" });
    ASSERT_TRUE(font.ok()) << font.error();
    ASSERT_EQ(font.face().gpos().lookups.at(0).type, 2);
    InfoPtr info(font.face().makeLayoutInfo(tag("latn")));
    ASSERT_TRUE(FS_FontInfo::hasGPOSInfo(info.get()));

    struct Move {
        int x1, x2, y;
    };
    struct Case {
        const char* feature;
        std::vector<std::string> input;
        bool rightToLeft;
        std::vector<Move> expected;
    };
    const Case cases[] = {
        // The pair subtable of format 1 comes first and wins over the class
        // pair that covers the same glyphs.
        { "kern", { "A", "V" }, false, { { 0, 420, 0 }, { 0, 500, 0 } } },
        { "kern", { "T", "o" }, false, { { 0, 470, 0 }, { 0, 500, 0 } } },
        { "kern", { "o", "A" }, false, { { 0, 500, 0 }, { 0, 500, 0 } } },
        // Mark to base: x from the end of the base's advance, y negated;
        // right to left from the base's own position.
        { "mark", { "base", "acute" }, false, { { 0, 600, 0 }, { -450, 450, -600 } } },
        { "mark", { "base", "acute" }, true, { { 0, 600, 0 }, { 150, -150, -600 } } },
        // Both marks of a stack attach to the base.
        { "mark", { "base", "acute", "acute" }, false,
            { { 0, 600, 0 }, { -450, 450, -600 }, { -450, 450, -600 } } },
        { "mark", { "acute", "base" }, false, { { 0, 0, 0 }, { 0, 600, 0 } } },
        // Chaining context: the nested single adjustment applies to the o.
        { "calt", { "T", "o" }, false, { { 0, 500, 0 }, { 10, 490, -20 } } },
        { "calt", { "A", "o" }, false, { { 0, 500, 0 }, { 0, 500, 0 } } },
        // Two lookups of one feature add up.
        { "twol", { "T", "o" }, false, { { 10, 460, -20 }, { 10, 490, -20 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + (c.rightToLeft ? " rtl " : " ") + std::to_string(c.input.size()));
        const unsigned feature = tagOf(c.feature);
        std::vector<GlyphIDPosition> glyphs = font.positions(c.input);
        positionAll(info.get(), feature, glyphs, c.rightToLeft);
        ASSERT_EQ(glyphs.size(), c.expected.size());
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(glyphs[i].getMoveX1(), c.expected[i].x1) << "glyph " << i;
            EXPECT_EQ(glyphs[i].getMoveX2(), c.expected[i].x2) << "glyph " << i;
            EXPECT_EQ(glyphs[i].getMoveY(), c.expected[i].y) << "glyph " << i;
        }
    }

    // Mark to mark after mark to base: the second mark, first placed on the
    // base, meets the first mark's anchor where that mark was drawn.
    std::vector<GlyphIDPosition> stack = font.positions({ "base", "acute", "acute" });
    positionAll(info.get(), tag("mark"), stack, false);
    positionAll(info.get(), tag("mkmk"), stack, false);
    EXPECT_EQ(stack[1].getMoveX1(), -450);
    EXPECT_EQ(stack[1].getMoveY(), -600);
    EXPECT_EQ(stack[2].getMoveX1(), -450 + 120 - 100);
    EXPECT_EQ(stack[2].getMoveY(), -600 - 300);
    EXPECT_EQ(stack[2].getMoveX(), 0);
    EXPECT_FALSE(FS_FontInfo::processGPOS(info.get(), tag("mark"), stack, 0, false));
    EXPECT_FALSE(FS_FontInfo::processGPOS(info.get(), tag("mark"), stack, 7, false));
}

TEST(OpenTypeLayoutTest, HandlesFollowTheDefaultLanguageSystem)
{
    const std::string fea = R"(
languagesystem DFLT dflt;
languagesystem latn TRK;
lookup S { sub a by b; } S;
feature liga { lookup S; } liga;
feature smcp { script latn; language TRK exclude_dflt; lookup S; } smcp;
)";
    FeaFont font(fea, { "a", "b" });
    ASSERT_TRUE(font.ok()) << font.error();
    // 'latn' has only a Turkish language system: no table for it.
    InfoPtr latn(font.face().makeLayoutInfo(tag("latn")));
    EXPECT_FALSE(FS_FontInfo::hasGSUBInfo(latn.get()));
    InfoPtr cyrl(font.face().makeLayoutInfo(tag("cyrl")));
    EXPECT_FALSE(FS_FontInfo::hasGSUBFeature(cyrl.get(), tag("smcp")));
    // A feature listed only by another language system is still found.
    InfoPtr dflt(font.face().makeLayoutInfo(tag("DFLT")));
    EXPECT_TRUE(FS_FontInfo::hasGSUBFeature(dflt.get(), tag("smcp")));
    EXPECT_FALSE(FS_FontInfo::hasGSUBFeature(nullptr, tag("smcp")));
    FS_FontInfo::deleteGSUBGPOSInfo(nullptr);
}

TEST(OpenTypeLayoutTest, GlyphClassDefinitionOfUnknownFormatFailsTheFont)
{
    const std::string fea = R"(
table GDEF { GlyphClassDef [a], , [b], ; } GDEF;
)";
    FeaFont good(fea, { "a", "b" });
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ(good.face().glyphClass(good.gid("a")), GLYPHCLASS_BASE);
    EXPECT_EQ(good.face().glyphClass(good.gid("b")), GLYPHCLASS_MARK);
    EXPECT_EQ(good.face().glyphClass(0), GLYPHCLASS_NONE);
    EXPECT_EQ(good.face().glyphClass(0xFFFF), GLYPHCLASS_NONE);

    FeaFont bad(fea, { "a", "b" }, { "gdef-format=3" });
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.tableError().code, 1928);
    EXPECT_EQ(bad.tableError().detail, "'GDEF' glyph ClassDef error");
}

} // namespace
