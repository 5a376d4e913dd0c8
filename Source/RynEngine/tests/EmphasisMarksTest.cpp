// Emphasis marks: the mark each emphasised character gets, by style and
// writing mode, and where it stands against its text.
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace TextTest;

namespace {

// The mark of the block's text (its first text area, after formatting),
// or null when it has none.
EmphasisArea* markOf(TextArea* t)
{
    return t->makeEmphasisMark() ? kw_cast<EmphasisArea>(t->getLastChildArea()) : nullptr;
}

} // namespace

TEST(EmphasisMarks, StyleChoosesTheMark)
{
    struct Case {
        const char* style;
        const char16_t* mark; // null: no mark
        bool vertical = false;
    } cases[] = {
        { "filled circle", u"\u25CF" },
        { "open dot", u"\u25E6" },
        { "double-circle open", u"\u25CE" },
        { "triangle", u"\u25B2" },
        { "open sesame", u"\uFE46" },
        // A fill alone: the circle in horizontal text, the sesame in
        // vertical text.
        { "filled", u"\u25CF" },
        { "filled", u"\uFE45", true },
        { "open", u"\uFE46", true },
        { "dot", u"\u2022", true },
        // Any other token makes the whole style the mark.
        { "'**'", u"**" },
        { "'filled star'", u"filled star" },
        // A mark string is cut at 16 characters.
        { "'abcdefghijklmnopqrstuvwxyz'", u"abcdefghijklmnop" },
        { "''", nullptr },
        { "none", nullptr },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.style) + (k.vertical ? " vertical" : ""));
        Context c(blockDocument(std::string("kwr:text-emphasis-style=\"") + k.style + "\"", "x"));
        ASSERT_GE(c.ctx->formatText(u"x", c.text()), 1);
        TextArea* base = c.textAreas().at(0);
        if (k.vertical)
            base->setWritingMode(KwWritingMode(KwName(KN_tb_rl)));
        EmphasisArea* mark = markOf(base);
        ASSERT_EQ(mark != nullptr, k.mark != nullptr);
        if (mark) {
            EXPECT_EQ(utf8(mark->getText()), utf8(UnicodeString(k.mark)));
        }
    }
}

TEST(EmphasisMarks, MarkStandsBeyondTheChosenEdgeAndIsCentred)
{
    struct Case {
        const char* position;
        bool after;
    } cases[] = { { "over right", false }, { "before", false }, { "under", true }, { "after", true } };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.position);
        Context c(blockDocument(std::string("kwr:text-emphasis-style='circle' "
                                            "kwr:text-emphasis-offset='2pt' "
                                            "kwr:text-emphasis-position='")
                                    + k.position + "'",
                                "W"));
        ASSERT_GE(c.ctx->formatText(u"W", c.text()), 1);
        TextArea* base = c.textAreas().at(0);
        EmphasisArea* mark = markOf(base);
        ASSERT_NE(mark, nullptr);
        // Half the text's size by default; the offset as given.
        EXPECT_FLOAT_EQ(mark->getFontSize().getValue(), 5.0f);
        EXPECT_FLOAT_EQ(mark->getMarkOffset().getValue(), 2.0f);
        const RySide before(RY_SIDE_BEFORE), start(RY_SIDE_START);
        const float markBefore = mark->getPosition(before).getValue();
        const float baseBefore = base->getPosition(before).getValue();
        if (k.after)
            EXPECT_NEAR(markBefore, baseBefore + base->getBPDim().getValue() + 2.0f, 0.01);
        else
            EXPECT_NEAR(markBefore + mark->getBPDim().getValue() + 2.0f, baseBefore, 0.01);
        const float baseMiddle = base->getPosition(start).getValue()
            + base->getIPDimRange().getLength().getValue() / 2;
        EXPECT_NEAR(mark->getPosition(start).getValue()
                        + mark->getIPDimRange().getLength().getValue() / 2,
                    baseMiddle, 0.01);
    }
}

TEST(EmphasisMarks, OnlyEmphasisedTextIsCutPerCharacter)
{
    Context c(blockDocument("", "ab <fo:inline kwr:text-emphasis-style='sesame'>cd</fo:inline>"));
    ASSERT_GE(c.ctx->formatText(u"ab ", c.text(0)), 1);
    ASSERT_GE(c.ctx->formatText(u"cd", c.text(1)), 1);
    std::vector<TextArea*> areas = c.textAreas();
    std::string texts;
    for (TextArea* t : areas)
        texts += "[" + utf8(t->getText()) + "]";
    ASSERT_EQ(texts, "[ab ][c][d]");
    EXPECT_EQ(markOf(areas[0]), nullptr);
    EXPECT_NE(markOf(areas[1]), nullptr);
    EXPECT_NE(markOf(areas[2]), nullptr);
}
