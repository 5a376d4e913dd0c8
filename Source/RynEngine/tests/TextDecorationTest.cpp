// Text decoration decided for text areas: the nearest mention of a score
// decides it, with the colour, style and width of the element naming it.
#include "TextTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Properties/FPName.h>

#include <gtest/gtest.h>

#include <string>

using namespace TextTest;

namespace {

// Each test formats one word inside an inline inside a block, then reads the decoration from the
// text area it made. The first runs a table of attribute pairs and compares four flags; the second
// checks the colours and the defaults of style, width and position. A Decoration with every flag
// false stands for an area that has no decoration object at all.
struct Decoration {
    bool under = false;
    bool over = false;
    bool through = false;
    bool blink = false;
};

} // namespace

TEST(TextDecoration, NearestMentionDecides)
{
    // Each score is settled on its own, so the inline replaces only what it mentions. With
    // 'line-through' on the block and 'underline overline' on the inline, all three are expected.
    // An inline 'none' clears the scores but leaves the block's blink on.
    struct Case {
        const char* block;
        const char* inlineAttrs;
        Decoration expected;
    } cases[] = {
        { "", "", {} },
        { "text-decoration='no-underline'", "text-decoration='underline'", { true } },
        { "text-decoration='underline'", "text-decoration='no-underline'", {} },
        { "text-decoration='underline'", "", { true } },
        { "text-decoration='line-through'", "text-decoration='underline overline'",
          { true, true, true } },
        { "text-decoration='blink no-line-through'", "text-decoration='none'",
          { false, false, false, true } },
        { "text-decoration='line-through'", "text-decoration='no-line-through'", {} },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.block) + " / " + k.inlineAttrs);
        Context c(blockDocument(k.block, std::string("<fo:inline ") + k.inlineAttrs + ">word</fo:inline>"));
        ASSERT_EQ(c.ctx->formatText(u"word", c.text()), 1);
        TextArea* t = c.textAreas().at(0);
        const RyTextDecoration* d = t->getTextDecoration();
        const Decoration& e = k.expected;
        // The pointer is null exactly when no flag is expected. A mismatch ends the test here,
        // before the getters below could go through a null pointer.
        ASSERT_EQ(d != nullptr, e.under || e.over || e.through || e.blink);
        if (!d)
            continue;
        EXPECT_EQ(d->getUnderlineScore(), e.under);
        EXPECT_EQ(d->getOverlineScore(), e.over);
        EXPECT_EQ(d->getThroughScore(), e.through);
        EXPECT_EQ(d->getBlink(), e.blink);
    }
}

TEST(TextDecoration, ScoreTakesTheColourOfItsElement)
{
    Context c(blockDocument("text-decoration='line-through' color='#0000FF'",
                            "<fo:inline color='#FF0000' text-decoration='underline overline'>"
                            "word</fo:inline>"));
    ASSERT_EQ(c.ctx->formatText(u"word", c.text()), 1);
    const RyTextDecoration* d = c.textAreas().at(0)->getTextDecoration();
    ASSERT_NE(d, nullptr);
    // No score colour is named: each score takes the text colour of the
    // element naming it, and both scores of the inline share it.
    EXPECT_EQ(d->getUnderlineScoreColor(), KwColor(0xFF, 0, 0));
    EXPECT_EQ(d->getOverlineScoreColor(), KwColor(0xFF, 0, 0));
    // The line-through is named by the block, so it stays blue although the word itself is red.
    EXPECT_EQ(d->getThroughScoreColor(), KwColor(0, 0, 0xFF));
    EXPECT_EQ(d->getUnderlineScoreStyle(), KwName(KN_solid));
    EXPECT_EQ(d->getThroughScoreWidth().getNameValue(), KwName(KN_auto));
    EXPECT_EQ(d->getUnderlineScorePosition().getNameValue(), KwName(KN_auto));
}
