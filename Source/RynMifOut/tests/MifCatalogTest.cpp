// The catalogs: what a new document's catalogs hold, the tags colours and
// border sides get, and entries added once.

#include "MifCatalog.h"
#include "MifGrammar.h"
#include "MifTestText.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace RynMifOut;
using namespace KwCommonNS;
using MifTest::linesOf;
using MifTest::utf8;
using MifTest::written;

// Writes the catalog through a writer and splits the text into lines. The grammar check only
// records a failure, so the caller still gets the lines to compare.
std::vector<std::string> lines(const MifCatalog& c)
{
    const std::string out = written([&](MifWriter& w) { c.write(w); });
    EXPECT_EQ(MifGrammar::checkText(out), "");
    return linesOf(out);
}

// The values of the statements of one name, in order.
std::vector<std::string> values(const std::vector<std::string>& lines, const std::string& name)
{
    std::vector<std::string> out;
    // The trailing space ends the name, so asking for RulingPen does not also pick up
    // RulingPenWidth. The last character is cut off each value because it is the closing bracket:
    // "<RulingLines 2>" has 15 characters and the opening 13, which leaves 15 - 13 - 1 = 1, the
    // "2". Quotes around string values are kept.
    const std::string open = "<" + name + " ";
    for (const std::string& l : lines)
        if (l.rfind(open, 0) == 0)
            out.push_back(l.substr(open.size(), l.size() - open.size() - 1));
    return out;
}

TEST(MifCatalogTest, NewCatalogsInTagOrder)
{
    const MifCatalogColor colors;
    std::vector<std::string> out = lines(colors);
    EXPECT_EQ(out.front(), "<ColorCatalog ");
    EXPECT_EQ(out.back(), "> # end of ColorCatalog");
    EXPECT_EQ(values(out, "ColorTag"),
              (std::vector<std::string>{ "`Black'", "`Blue'", "`Cyan'", "`DarkGrey'", "`ForestGreen'",
                                         "`Green'", "`Light Salmon'", "`Magenta'", "`Mauve'", "`Olive'",
                                         "`PaleGreen'", "`Red'", "`RoyalBlue'", "`Salmon'", "`White'",
                                         "`Yellow'" }));
    // 32 attributes over the 16 colours above, two per colour on average.
    EXPECT_EQ(values(out, "ColorAttribute").size(), 32u);

    out = lines(MifCatalogPgf());
    EXPECT_EQ(values(out, "PgfTag"), (std::vector<std::string>{ "`Body'" }));
    EXPECT_EQ(out.front(), "<PgfCatalog ");

    // A catalog without entries still writes its opening and closing lines.
    EXPECT_EQ(lines(MifCatalogFont()), (std::vector<std::string>{ "<FontCatalog ", "> # end of FontCatalog" }));

    out = lines(MifCatalogRuling());
    EXPECT_EQ(values(out, "RulingTag"),
              (std::vector<std::string>{ "`Double'", "`Medium'", "`Thick'", "`Thin'", "`Very Thin'" }));
    // This list and the next two match the tags by position: Double comes first with 2.0 pt and 2
    // lines, Very Thin last with 0.25 pt and 1 line.
    EXPECT_EQ(values(out, "RulingPenWidth"),
              (std::vector<std::string>{ "2.0 pt", "2.0 pt", "3.0 pt", "0.5 pt", "0.25 pt" }));
    EXPECT_EQ(values(out, "RulingLines"), (std::vector<std::string>{ "2", "1", "1", "1", "1" }));
    EXPECT_EQ(values(out, "RulingColor"), std::vector<std::string>(5, "`Black'"));
    EXPECT_TRUE(MifCatalogRuling().contains(MN_Very_Thin));
    // Black is the colour of the five rulings but the tag of none of them, and contains looks at
    // tags.
    EXPECT_FALSE(MifCatalogRuling().contains(MN_Black));
}

TEST(MifCatalogTest, ColourTags)
{
    struct Case {
        KwColor color;
        const char* tag;
    };
    // A colour with a known name gets that name. Another RGB colour gets "C" and its three bytes
    // in hex: 255, 128, 0 is ff, 80, 00 and so "Cff8000".
    const Case cases[] = {
        { KwColor(0, 0, 0), "Black" },     { KwColor(0, 0, 255), "Blue" },
        { KwColor(0, 255, 0), "Green" },   { KwColor(255, 255, 0), "Yellow" },
        { KwColor(255, 255, 255), "White" }, { KwColor(255, 128, 0), "Cff8000" },
        // Olive is no colour name of the common library: it keeps its text.
        { KwColor(128, 128, 0), "C808000" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(MifCatalogColor::colorTag(c.color)), c.tag) << c.tag;
    // Other kinds of colour keep their text, never beginning with "#".
    EXPECT_NE(utf8(MifCatalogColor::colorTag(KwColor(0.1f, 0.2f, 0.3f, 0.4f))).rfind('#', 0), 0u);

    MifCatalogColor colors;
    // Black is already one of the 16 starting colours, so asking for its tag adds nothing.
    EXPECT_EQ(colors.getColorTag(KwColor(0, 0, 0)), u"Black");
    EXPECT_EQ(colors.size(), 16u);
    EXPECT_EQ(colors.getColorTag(KwColor(255, 128, 0)), u"Cff8000");
    // The second request finds the entry that the first one added, so the size grows by one and
    // not by two.
    EXPECT_EQ(colors.getColorTag(KwColor(255, 128, 0)), u"Cff8000");
    EXPECT_EQ(colors.size(), 17u);
    EXPECT_EQ(colors.getColor(KwColor(255, 128, 0)).getReservedKind(), 0);
    const std::vector<std::string> tags = values(lines(colors), "ColorTag");
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ(tags[1], "`Blue'");
    // The new entry is written in its sorted place and not at the end: "Cff8000" follows "Blue"
    // and comes before "Cyan", because "f" sorts before "y".
    EXPECT_EQ(tags[2], "`Cff8000'");
    EXPECT_EQ(tags[3], "`Cyan'");
}

TEST(MifCatalogTest, RulingTagsOfBorderSides)
{
    struct Case {
        KwNameEnum style;
        KwColor color;
        float width;
        const char* tag;
        const char* penWidth;
        const char* gap;
        const char* lines;
    };
    const KwColor red(255, 0, 0);
    const KwColor black(0, 0, 0);
    // A tag is "W", the width and the colour tag. From 1 pt up only the whole points go into the
    // tag, so 2.5 gives "W2" while the pen stays 2.5 pt. Below 1 pt the tag has one decimal
    // without its point: 0.75 is written as 0.7 pt and gives "W07", and 0.05 becomes 0.1 pt and
    // "W01". Only the double style has two lines and a gap, here 0.6 pt for a 3 pt pen.
    const Case cases[] = {
        { KN_double, red, 3, "W3Red", "3.0 pt", "0.6 pt", "2" },
        { KN_solid, black, 0.05f, "W01Black", "0.1 pt", "0.0 pt", "1" },
        { KN_dashed, black, 0.75f, "W07Black", "0.7 pt", "0.0 pt", "1" },
        { KN_solid, black, 0.5f, "W05Black", "0.5 pt", "0.0 pt", "1" },
        { KN_solid, KwColor(255, 128, 0), 2.5f, "W2Cff8000", "2.5 pt", "0.0 pt", "1" },
    };
    for (const Case& c : cases) {
        // Fresh catalogs for each case keep the count below exact: five starting rulings and the
        // one just added.
        MifCatalogColor colors;
        MifCatalogRuling rulings;
        EXPECT_EQ(utf8(rulings.getRulingTag(KwName(c.style), c.color, c.width, colors)), c.tag);
        ASSERT_EQ(rulings.size(), 6u) << c.tag;
        const MifAttribute* r = rulings.find(UnicodeString::fromUTF8(c.tag));
        // Stops the test here, since the next line writes through the pointer.
        ASSERT_NE(r, nullptr) << c.tag;
        const std::vector<std::string> out = linesOf(written([&](MifWriter& w) { r->write(w); }));
        EXPECT_EQ(values(out, "RulingPenWidth"), std::vector<std::string>{ c.penWidth }) << c.tag;
        EXPECT_EQ(values(out, "RulingGap"), std::vector<std::string>{ c.gap }) << c.tag;
        EXPECT_EQ(values(out, "RulingLines"), std::vector<std::string>{ c.lines }) << c.tag;
        EXPECT_EQ(values(out, "RulingPen"), std::vector<std::string>{ "0" }) << c.tag;
    }
    // The colour of a new tag goes into the colour catalog.
    MifCatalogColor colors;
    // These two catalogs are shared by the rest of the test, so the later counts include what is
    // added here.
    MifCatalogRuling rulings;
    rulings.getRulingTag(KwName(KN_solid), KwColor(255, 128, 0), 1, colors);
    EXPECT_TRUE(colors.contains(UnicodeString(u"Cff8000")));

    // Sides that draw nothing get no tag and add nothing.
    const struct {
        // A KwName and not a KwNameEnum, so that a side with no style at all can be a case too.
        KwName style;
        KwColor color;
        float width;
    } none[] = {
        { KwName(KN_none), black, 1 },
        { KwName(), black, 1 },
        { KwName(KN_solid), KwColor::getTransparent(), 1 },
        { KwName(KN_solid), black, 0 },
        { KwName(KN_solid), black, -1 },
    };
    for (const auto& n : none)
        EXPECT_TRUE(rulings.getRulingTag(n.style, n.color, n.width, colors).isEmpty());
    // Still the five starting rulings and the W1Cff8000 added above.
    EXPECT_EQ(rulings.size(), 6u);

    // A wider side that shares the tag of a thinner one is drawn with the
    // first one's ruling.
    EXPECT_EQ(rulings.getRulingTag(KwName(KN_solid), black, 1.0f, colors), u"W1Black");
    // The width 1.5 is cut to 1, so the tag is the one just taken by the solid 1 pt side. The
    // entry found there is left alone, which is why the checks below still see 1.0 pt and a single
    // line.
    EXPECT_EQ(rulings.getRulingTag(KwName(KN_double), black, 1.5f, colors), u"W1Black");
    const std::vector<std::string> one
        = linesOf(written([&](MifWriter& w) { rulings.find(u"W1Black")->write(w); }));
    EXPECT_EQ(values(one, "RulingPenWidth"), std::vector<std::string>{ "1.0 pt" });
    EXPECT_EQ(values(one, "RulingLines"), std::vector<std::string>{ "1" });
}

// The two catalogs treat a taken tag differently: addPgf puts a fresh entry in place of the old
// one, while addRuling keeps the old one and drops the new values.
TEST(MifCatalogTest, EntriesAddedUnderTakenTags)
{
    MifCatalogPgf pgfs;
    MifAttributePgf& body = static_cast<MifAttributePgf&>(*pgfs.find(u"Body"));
    // Moves the old entry away from the default alignment, so that "Left" below can only come from
    // a fresh entry.
    body.getStatements().setStatement(MN_PgfAlignment, MN_keyword, KwValue(getMifKwName(MN_Center)));
    MifAttributePgf& fresh = pgfs.addPgf(u"Body");
    EXPECT_EQ(pgfs.size(), 1u);
    EXPECT_EQ(fresh.getStatements().findStatement(MN_PgfAlignment).getValue().getStringValue(), u"Left");
    EXPECT_EQ(values(lines(pgfs), "PgfAlignment"), std::vector<std::string>{ "Left" });

    MifCatalogRuling rulings;
    rulings.addRuling(u"Thin", 4, 1, 0, u"Red", u"0", 2);
    const std::vector<std::string> thin
        = linesOf(written([&](MifWriter& w) { rulings.find(u"Thin")->write(w); }));
    // Thin keeps its starting 0.5 pt and Black, not the 4 pt and Red passed above.
    EXPECT_EQ(values(thin, "RulingPenWidth"), std::vector<std::string>{ "0.5 pt" });
    EXPECT_EQ(values(thin, "RulingColor"), std::vector<std::string>{ "`Black'" });
}

} // namespace
