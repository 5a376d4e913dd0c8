// Leader areas: how many repetitions of the pattern a leader shows and
// where the first one starts, for lengths at the edge of one repetition,
// the reference-area grid and widened patterns; use-content leaders that
// grow and shrink their copies; and a justified line whose leader takes
// the free space.
#include "AreaTreeText.h"
#include "FOTestSupport.h"
#include "LayoutFonts.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LeaderArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

// 0.0005 mm and 0.001 mm in points.
constexpr float kHalfTolerance = 0.0005f * 72.0f / 25.4f;
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// A formatter that has laid out one page of a 300pt wide page whose flow
// holds the blocks (DejaVu Sans 10pt).
struct Laid {
    KwPtr<Formatter> formatter;

    explicit Laid(const std::string& blocks)
        : formatter((LayoutFonts::use(), Formatter::create(Formatter::FORMATTER_XSLFO, nullptr)))
    {
        formatter->setKeepDomTree(true);
        formatter->getFOTree()->loadXml(foDocument(
            "<fo:layout-master-set><fo:simple-page-master master-name='m' page-width='300pt' "
            "page-height='300pt' margin='0pt'><fo:region-body/></fo:simple-page-master>"
            "</fo:layout-master-set><fo:page-sequence master-reference='m'>"
            "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' font-size='10pt'>"
            + blocks + "</fo:flow></fo:page-sequence>"));
        formatter->startFormatting();
        for (int pages = 0; pages < 5 && formatter->nextPage(); ++pages) {
        }
    }
    std::vector<LeaderArea*> leaders() const
    {
        std::vector<LeaderArea*> out;
        Area* root = formatter->getAreaTree()->getAreaRoot();
        for (KwNode* n = root; n; n = n->getNextInSubtree(root))
            if (auto* leader = kw_cast<LeaderArea>(n))
                out.push_back(leader);
        return out;
    }
};

int32_t childCount(const Area* area)
{
    int32_t n = 0;
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        ++n;
    return n;
}

float startOf(const Area* area)
{
    return kw_cast<NormalArea>(const_cast<Area*>(area))->getStackPosition().getLength().getValue();
}

} // namespace

// Dots leaders alone in a start-aligned line, so that each keeps the length
// it asks for. A pattern width of 5pt makes one repetition 5pt long,
// whatever the width of the dot.
TEST(LeaderAreaTest, FillsAsManyRepetitionsAsTheLengthHolds)
{
    const struct {
        const char* name;
        const char* block; // attributes of the block
        const char* leader; // attributes of the leader besides the dots pattern
        float repetition; // the widened repetition; 0: the dot's own width
        int32_t count; // -1: as many dots as 40pt hold
        float offset;
    } cases[] = {
        { "0.0005 mm longer than one repetition", "",
          "leader-length='5.00142pt' leader-pattern-width='5pt'", 5, 1, 0 },
        { "shorter than one repetition by more than 0.001 mm", "",
          "leader-length='4.997pt' leader-pattern-width='5pt'", 5, 0, 0 },
        { "7pt into the frame, on the reference-area grid", "text-indent='7pt'",
          "leader-length='20pt' leader-pattern-width='5pt' leader-alignment='reference-area'", 5, 3, 3 },
        { "7pt into the frame, aligned at its own start", "text-indent='7pt'",
          "leader-length='20pt' leader-pattern-width='5pt'", 5, 4, 0 },
        { "widened to 8pt", "", "leader-length='40pt' leader-pattern-width='8pt'", 8, 5, 0 },
        { "a pattern width below the dot's is ignored", "",
          "leader-length='40pt' leader-pattern-width='1pt'", 0, -1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Laid laid(std::string("<fo:block ") + c.block + "><fo:leader leader-pattern='dots' " + c.leader
                  + "/></fo:block>");
        const std::vector<LeaderArea*> leaders = laid.leaders();
        ASSERT_EQ(leaders.size(), 1u);
        LeaderArea* leader = leaders[0];
        EXPECT_EQ(leader->getPatternText(), UnicodeString(u"."));
        const float dot = leader->getPatternWidth().getValue();
        ASSERT_GT(dot, 1.0f);
        ASSERT_LT(dot, 5.0f);
        const int32_t count = c.count >= 0 ? c.count : int32_t(40.0f / dot);
        EXPECT_EQ(leader->getRepetitionCount(), count);
        EXPECT_NEAR(leader->getPatternOffset().getValue(), c.offset, kTolerance);
        Area* text = leader->getFirstChildArea();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getText().length(), count);
        // The text begins at the first repetition and reaches the end of
        // the last one, less the widening after it.
        EXPECT_NEAR(startOf(text) - startOf(leader), c.offset, kTolerance);
        const float repetition = c.repetition > 0 ? c.repetition : dot;
        const float width = count > 0 ? float(count) * repetition - (repetition - dot) : 0.0f;
        EXPECT_NEAR(text->getIPDim().getValue(), width, kTolerance);
    }
}

// A use-content leader repeats its two items: each repetition starts one
// pattern width after the previous one; shortened to three repetitions it
// keeps its first six children and drops the rest; lengthened, it copies
// the first repetition again.
TEST(LeaderAreaTest, UseContentGrowsAndShrinksItsCopies)
{
    Laid laid("<fo:block><fo:leader leader-pattern='use-content' leader-length='100pt'>-"
              "<fo:inline>+</fo:inline></fo:leader></fo:block>");
    const std::vector<LeaderArea*> leaders = laid.leaders();
    ASSERT_EQ(leaders.size(), 1u);
    LeaderArea* leader = leaders[0];
    EXPECT_EQ(leader->getItemsPerRepetition(), 2);
    EXPECT_TRUE(leader->getPatternText().isEmpty());
    const float w = leader->getPatternWidth().getValue();
    ASSERT_GT(w, 5.0f);

    auto lengthen = [&](int32_t repetitions) {
        leader->setIPDimRange(RyLengthRange(KwLength::fromPoints(w * float(repetitions) + kHalfTolerance)));
        leader->refinish();
    };
    lengthen(5);
    ASSERT_EQ(leader->getRepetitionCount(), 5);
    ASSERT_EQ(childCount(leader), 10);
    std::vector<KwPtr<Area>> before;
    for (Area* c = leader->getFirstChildArea(); c; c = c->getNextSiblingArea())
        before.push_back(KwPtr<Area>(c));
    for (size_t i = 0; i < before.size(); i += 2)
        EXPECT_NEAR(startOf(before[i].get()) - startOf(leader), w * float(i / 2), kTolerance) << i;

    lengthen(3);
    EXPECT_EQ(leader->getRepetitionCount(), 3);
    ASSERT_EQ(childCount(leader), 6);
    Area* c = leader->getFirstChildArea();
    for (size_t i = 0; i < 6; ++i, c = c->getNextSiblingArea())
        EXPECT_EQ(c, before[i].get()) << i;
    EXPECT_EQ(before[6]->getParentArea(), nullptr);

    lengthen(4);
    EXPECT_EQ(childCount(leader), 8);
    Area* copy = leader->getLastChildArea();
    EXPECT_EQ(copy->getAreaLocalName(), KwName(KN_InlineArea));
    ASSERT_NE(copy->getFirstChildArea(), nullptr);
    EXPECT_EQ(copy->getFirstChildArea()->getText(), UnicodeString(u"+"));
    // The new copies start where a fourth repetition belongs.
    Area* fourth = leader->getFirstChildArea();
    for (int i = 0; i < 6; ++i)
        fourth = fourth->getNextSiblingArea();
    EXPECT_NEAR(startOf(fourth) - startOf(leader), 3 * w, kTolerance);
}

// A table-of-contents line: the justified last line gives the dots leader
// all the free space, so the page number ends at the end edge; the dots
// of two lines with titles of different widths stand on the same grid.
TEST(LeaderAreaTest, JustifiedLineGivesTheLeaderTheFreeSpace)
{
    Laid laid("<fo:block text-align-last='justify'>Introduction<fo:leader leader-pattern='dots' "
              "leader-alignment='reference-area'/>1</fo:block>"
              "<fo:block text-align-last='justify'>Tables of numbers<fo:leader leader-pattern='dots' "
              "leader-alignment='reference-area'/>23</fo:block>");
    const std::vector<LeaderArea*> leaders = laid.leaders();
    ASSERT_EQ(leaders.size(), 2u);
    for (LeaderArea* leader : leaders) {
        Area* line = leader->getParentArea();
        ASSERT_TRUE(line && line->isLineArea());
        Area* number = leader->getNextSiblingArea();
        ASSERT_NE(number, nullptr);
        // The number ends at the line's end.
        EXPECT_NEAR(startOf(number) + number->getIPDim().getValue(), 300.0f, kTolerance);
        EXPECT_NEAR(startOf(leader) + leader->getIPDim().getValue(), startOf(number), kTolerance);
        EXPECT_GT(leader->getRepetitionCount(), 20);
        const float dot = leader->getPatternWidth().getValue();
        const float first = startOf(leader->getFirstChildArea());
        // On the grid: a whole number of dots from the frame's start.
        const float steps = first / dot;
        EXPECT_NEAR(steps, std::round(steps), 0.001f);
        // The last dot ends within the leader.
        EXPECT_LE(first + leader->getRepetitionCount() * dot,
                  startOf(leader) + leader->getIPDim().getValue() + kTolerance);
    }
}

// Read back from the area-tree file, a leader still says how it is drawn:
// its pattern and, for a rule, the style (given or initial) and colour.
TEST(LeaderAreaTest, LoadedLeadersKeepTheirPatternAndRuleStyle)
{
    Laid laid("<fo:block>a<fo:leader leader-pattern='rule' color='red' leader-length='20pt'/>b"
              "<fo:leader leader-pattern='rule' rule-style='dashed' leader-length='20pt'/>c"
              "<fo:leader leader-pattern='dots' leader-length='20pt'/>d</fo:block>");
    const std::string saved = saveText(*laid.formatter->getAreaTree());
    KwPtr<AreaTree> loaded = loadText(saved);
    std::vector<const RyLeader*> leaders;
    Area* root = loaded->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (n->isArea())
            if (const RyLeader* leader = static_cast<Area*>(n)->getLeader())
                leaders.push_back(leader);
    ASSERT_EQ(leaders.size(), 3u);
    EXPECT_EQ(leaders[0]->getLeaderPattern(), KwName(KN_rule));
    EXPECT_EQ(leaders[0]->getRuleStyle(), KwName(KN_solid));
    EXPECT_EQ(static_cast<const LeaderArea*>(leaders[0])->getColor(), KwColor(255, 0, 0));
    EXPECT_EQ(leaders[1]->getRuleStyle(), KwName(KN_dashed));
    EXPECT_EQ(leaders[2]->getLeaderPattern(), KwName(KN_dots));
    EXPECT_EQ(saveText(*loaded), saved);
}

// Only a use-content leader lays out its content; a dots leader makes its
// one text of dots itself, and rule and space leaders stay empty.
TEST(LeaderAreaTest, ContentIsLaidOutOnlyForUseContent)
{
    const struct {
        const char* pattern;
        int32_t children;
        const char* firstText;
    } cases[] = {
        { "dots", 1, "......" },
        { "rule", 0, "" },
        { "space", 0, "" },
        { "use-content", 1, "xyxyxy" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        Laid laid(std::string("<fo:block><fo:leader leader-length='20pt' leader-pattern='") + c.pattern
                  + "'>xy</fo:leader></fo:block>");
        const std::vector<LeaderArea*> leaders = laid.leaders();
        ASSERT_EQ(leaders.size(), 1u);
        ASSERT_EQ(childCount(leaders[0]), c.children);
        if (c.children > 0) {
            const UnicodeString text = leaders[0]->getFirstChildArea()->getText();
            // As many repetitions as 20pt hold.
            const int32_t unit = leaders[0]->getPatternText().length();
            ASSERT_GT(unit, 0);
            EXPECT_EQ(text, UnicodeString::fromUTF8(c.firstText).tempSubString(0, text.length()));
            EXPECT_EQ(text.length(), unit * leaders[0]->getRepetitionCount());
            EXPECT_EQ(leaders[0]->getRepetitionCount(),
                      int32_t(20.0f / leaders[0]->getPatternWidth().getValue()));
        }
    }
}

// A line whose leader asks for more than the line holds, but which fits
// with the leader at its minimum, is not broken: the leader gives way.
TEST(LeaderAreaTest, LineThatFitsWithItsLeaderShortenedIsNotBroken)
{
    Laid laid("<fo:block>Title <fo:leader leader-pattern='dots' leader-length.minimum='0pt' "
              "leader-length.optimum='400pt' leader-length.maximum='400pt'/> 9</fo:block>");
    const std::vector<LeaderArea*> leaders = laid.leaders();
    ASSERT_EQ(leaders.size(), 1u);
    LeaderArea* leader = leaders[0];
    Area* line = leader->getParentArea();
    ASSERT_TRUE(line && line->isLineArea());
    EXPECT_EQ(line->getNextSiblingArea(), nullptr);
    Area* number = line->getLastChildArea();
    EXPECT_EQ(number->getText(), UnicodeString(u"9"));
    EXPECT_NEAR(startOf(number) + number->getIPDim().getValue(), 300.0f, kTolerance);
    EXPECT_LT(leader->getIPDim().getValue(), 300.0f);
}
