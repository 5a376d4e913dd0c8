// Bidi resolution on the FO tree: each fixture is formatted and its flow,
// as the FO tree saves it after layout, compared with an expected file in
// tests/data/bidi-tree (inserted overrides, cut texts and inlines).
#include "BidiTestSupport.h"

#include <AreaTreeGolden.h>

#include "Bidi/Bidi.h"
#include <RynEngine/FOTree/TextFO.h>

#include <RynText/RyBidiManager.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

const std::filesystem::path kBidiTreeDir = OYL_TEST_DATA_DIR "/bidi-tree";

struct BidiTreeCase {
    const char* name;
    const char* flow;
    bool fixBidiOverride;
};

// shalom olam: two Hebrew words.
const BidiTreeCase kBidiTreeCases[] = {
    { "latin-untouched", "<fo:block>abc def</fo:block>", true },
    { "abc-hebrew", "<fo:block>abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</fo:block>", true },
    // Hebrew then digits: level 1, then 2 inside it.
    { "hebrew-digits", "<fo:block>abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123</fo:block>", true },
    // An embedding code jumps from level 0 to 2: two nested overrides.
    { "level-0-to-2", "<fo:block>x \xE2\x80\xAB" "ab</fo:block>", true },
    { "inline-split",
        "<fo:block>abc <fo:inline color=\"red\">def \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</fo:inline> "
        "ghi</fo:block>",
        true },
    { "inline-split-at-first",
        "<fo:block>abc <fo:inline padding-start=\"2pt\" border-end-width=\"1pt\" "
        "space-start=\"3pt\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</fo:inline> ghi</fo:block>",
        true },
    // An fo:character is cut from nothing: the cut before a Hebrew one
    // moves the element itself, with its properties, into the inline's
    // continuation.
    { "character-split-at-first",
        "<fo:block>abc <fo:inline color=\"red\">de<fo:character character=\"\xD7\x90\" "
        "font-weight=\"bold\"/></fo:inline> ghi</fo:block>",
        true },
    { "rl-tb-enter-level",
        "<fo:block-container writing-mode=\"rl-tb\"><fo:block>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
        "<fo:bidi-override unicode-bidi=\"embed\">\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D</fo:bidi-override>"
        "</fo:block></fo:block-container>",
        true },
    // The space after the Hebrew word takes the level of what follows it.
    { "neutral-before-latin",
        "<fo:block>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D <fo:inline>def</fo:inline></fo:block>", true },
    { "neutral-before-hebrew",
        "<fo:block>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D <fo:inline>\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"
        "</fo:inline></fo:block>",
        true },
    { "block-inside-override",
        "<fo:block>abc <fo:bidi-override direction=\"rtl\" unicode-bidi=\"bidi-override\">"
        "<fo:block>def <fo:inline>ghi</fo:inline></fo:block></fo:bidi-override></fo:block>",
        true },
    // Moving the Hebrew run stops at the next override, or (mode 4 or
    // less) runs on to the next block.
    { "mode-fix-on",
        "<fo:block>abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D<fo:bidi-override direction=\"ltr\">xyz"
        "</fo:bidi-override>def</fo:block>",
        true },
    { "mode-fix-off",
        "<fo:block>abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D<fo:bidi-override direction=\"ltr\">xyz"
        "</fo:bidi-override>def</fo:block>",
        false },
};

class BidiTreeTest : public ::testing::TestWithParam<BidiTreeCase> {};

} // namespace

TEST_P(BidiTreeTest, FlowMatchesItsExpectedTree)
{
    const BidiTreeCase& c = GetParam();
    BidiRun run = formatBidi(c.flow, c.fixBidiOverride);
    for (const std::string& m : run.messages)
        EXPECT_EQ(m.rfind("Not yet supported", 0), 0u) << m;
    EXPECT_TRUE(AreaTreeGolden::matches(kBidiTreeDir / (std::string(c.name) + ".xml"), run.savedFlow()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BidiTreeTest, ::testing::ValuesIn(kBidiTreeCases),
    [](const ::testing::TestParamInfo<BidiTreeCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

namespace {

std::vector<FObject*> bidiElements(FObject* from, const char* name)
{
    std::vector<FObject*> out;
    for (int i = 0; FObject* o = findFO(from, name, i); ++i)
        out.push_back(o);
    return out;
}

} // namespace

// The parts of an inline cut by a level change say which continues which;
// an inline left without content loses its inline-side spacing instead.
TEST(BidiTree, CutInlinesCarryTheirContinuationFlags)
{
    BidiRun cut = formatBidi(kBidiTreeCases[4].flow);
    std::vector<FObject*> inlines = bidiElements(cut.flow(), "inline");
    ASSERT_EQ(inlines.size(), 2u);
    EXPECT_TRUE(inlines[0]->getFlag(BidiFlag::CONTINUED_LATER));
    EXPECT_FALSE(inlines[0]->getFlag(BidiFlag::CONTINUES_EARLIER));
    EXPECT_TRUE(inlines[1]->getFlag(BidiFlag::CONTINUES_EARLIER));
    EXPECT_FALSE(inlines[1]->getFlag(BidiFlag::CONTINUED_LATER));
    EXPECT_EQ(inlines[1]->getParentNode()->getLocalName(), KwName("bidi-override"));

    BidiRun first = formatBidi(kBidiTreeCases[5].flow);
    inlines = bidiElements(first.flow(), "inline");
    ASSERT_EQ(inlines.size(), 2u);
    EXPECT_FALSE(inlines[0]->getFlag(BidiFlag::CONTINUED_LATER));
    EXPECT_FALSE(inlines[1]->getFlag(BidiFlag::CONTINUES_EARLIER));
    EXPECT_EQ(inlines[0]->getInnerText(), UnicodeString());
    for (const char* side : { "padding-start", "border-end-width", "space-start" })
        EXPECT_EQ(inlines[0]->getComputedProperty(FPName(KwName(side))).getLengthValue().getValue(), 0.0f)
            << side;
    EXPECT_GT(inlines[1]->getComputedProperty(FPName(KwName("padding-start"))).getLengthValue().getValue(),
        0.0f);
}

// After formatting, every text that holds more than white space is marked
// with its level, and the inserted overrides nest one level a step.
TEST(BidiTree, TextsEndResolvedAtTheirLevels)
{
    struct Expected {
        int fixture;
        std::vector<int32_t> textLevels;
        std::vector<int32_t> overrideLevels;
    };
    const Expected cases[] = {
        { 0, { 0 }, {} },
        { 1, { 0, 1 }, { 1 } },
        { 2, { 0, 1, 2 }, { 1, 2 } },
        // The embedding code itself stays in the outer override.
        { 3, { 0, 1, 2 }, { 1, 2 } },
        // The fo:character is a text of its own level.
        { 6, { 0, 0, 1, 0 }, { 1 } },
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(kBidiTreeCases[c.fixture].name);
        BidiRun run = formatBidi(kBidiTreeCases[c.fixture].flow);
        std::vector<int32_t> levels;
        for (KwNode* n = run.flow(); n; n = n->getNextInSubtree(run.flow())) {
            auto* t = kw_cast<TextFO>(n);
            if (!t || t->getText().trim().isEmpty())
                continue;
            EXPECT_TRUE(t->isBidiDone());
            levels.push_back(t->getBidiLevel());
        }
        EXPECT_EQ(levels, c.textLevels);
        std::vector<int32_t> overrides;
        for (FObject* o : bidiElements(run.flow(), "bidi-override")) {
            ASSERT_NE(o->getBidiOverrideImpl(), nullptr);
            EXPECT_TRUE(o->getBidiOverrideImpl()->autoIns);
            overrides.push_back(o->getBidiOverrideImpl()->level);
        }
        EXPECT_EQ(overrides, c.overrideLevels);
    }
}
