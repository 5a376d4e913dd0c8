// Emphasis marks: the mark each emphasised character gets, by style and
// writing mode, and where it stands against its text.
#include "TextTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>

#include "Formatter/GlyphReports.h"

#include <gtest/gtest.h>

#include <string>

using namespace TextTest;

namespace {

// The mark of the block's text (its first text area, after formatting),
// or null when it has none.
EmphasisArea* markOf(TextArea* t)
{
    // The mark is read as the last child area, so makeEmphasisMark() has to run first and answer
    // true. When it answers false, the last child may be something else or missing, and null is
    // returned without looking at it.
    return t->makeEmphasisMark() ? kw_cast<EmphasisArea>(t->getLastChildArea()) : nullptr;
}

} // namespace

// Each row formats one "x" with its own style value and compares the mark's string. The quotes
// inside some rows belong to the property value, so '' is an empty mark string and gives no mark,
// just as none does.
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
        // The format call must report at least one piece, otherwise at(0) below would have no text
        // area to return.
        ASSERT_GE(c.ctx->formatText(u"x", c.text()), 1);
        TextArea* base = c.textAreas().at(0);
        // The writing mode is changed after the text is formatted but before the mark is made. The
        // vertical rows therefore hold only if the mark is chosen when makeEmphasisMark() runs:
        // "filled" gives the circle or the sesame from the same text area.
        if (k.vertical)
            base->setWritingMode(KwWritingMode(KwName(KN_tb_rl)));
        EmphasisArea* mark = markOf(base);
        // Compares presence on both sides, so a mark that appears for a null row fails just like
        // one that is missing. Being an ASSERT, it also keeps UnicodeString(k.mark) below from
        // seeing a null pointer.
        ASSERT_EQ(mark != nullptr, k.mark != nullptr);
        if (mark) {
            EXPECT_EQ(utf8(mark->getText()), utf8(UnicodeString(k.mark)));
        }
    }
}

// Positions along the before side grow towards the after side. With a text at 0 that is 10 high, a
// mark under it begins at 0 + 10 + 2 = 12; a mark over it that is 5 high begins at -7, since -7 +
// 5 + 2 = 0. The words left and right change nothing in these rows.
TEST(EmphasisMarks, MarkStandsBeyondTheChosenEdgeAndIsCentred)
{
    struct Case {
        const char* position;
        bool after;
    } cases[] = { { "over right", false }, { "before", false }, { "under", true }, { "after", true },
                  { "under right", true }, { "left under", true }, { "below", true } };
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
        // Centring compares middles, not starts, because mark and text differ in width: a text 10
        // wide at 0 has its middle at 5, so a mark 4 wide has to start at 3.
        const float baseMiddle = base->getPosition(start).getValue()
            + base->getIPDimRange().getLength().getValue() / 2;
        EXPECT_NEAR(mark->getPosition(start).getValue()
                        + mark->getIPDimRange().getLength().getValue() / 2,
                    baseMiddle, 0.01);
    }
}

// The plain text stays one area, while the emphasised "cd" becomes two areas so that each
// character can carry a mark of its own.
TEST(EmphasisMarks, OnlyEmphasisedTextIsCutPerCharacter)
{
    Context c(blockDocument("", "ab <fo:inline kwr:text-emphasis-style='sesame'>cd</fo:inline>"));
    ASSERT_GE(c.ctx->formatText(u"ab ", c.text(0)), 1);
    ASSERT_GE(c.ctx->formatText(u"cd", c.text(1)), 1);
    std::vector<TextArea*> areas = c.textAreas();
    std::string texts;
    for (TextArea* t : areas)
        texts += "[" + utf8(t->getText()) + "]";
    // An ASSERT, since the lines below index three areas. The joined string shows every piece when
    // the cut goes wrong.
    ASSERT_EQ(texts, "[ab ][c][d]");
    EXPECT_EQ(markOf(areas[0]), nullptr);
    EXPECT_NE(markOf(areas[1]), nullptr);
    EXPECT_NE(markOf(areas[2]), nullptr);
}

// The skip value may list several classes, and falling into one of them is enough: "!" is skipped
// under "symbols punctuation".
TEST(EmphasisMarks, SkippedCharactersGetNoMark)
{
    struct Case {
        const char* skip;
        const char16_t* text;
        bool marked;
    } cases[] = {
        { "none", u"\u3001", true },
        { "punctuation", u"\u3001", false },
        { "punctuation", u"\u6F22", true },
        { "spaces", u"\u3000", false },
        { "symbols", u"+", false },
        { "symbols punctuation", u"!", false },
        // Narrow: what is not wide; ambiguous width counts as wide only in
        // CJK text.
        { "narrow", u"a", false },
        { "narrow", u"\u6F22", true },
        { "narrow", u"\u00A7", false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.skip) + " " + utf8(UnicodeString(k.text)));
        Context c(blockDocument(std::string("kwr:text-emphasis-style='circle' kwr:text-emphasis-skip='")
                                    + k.skip + "'",
                                "x"));
        // The characters under test are handed to formatText() directly; the "x" in the document
        // only supplies the text object with its properties.
        ASSERT_GE(c.ctx->formatText(UnicodeString(k.text), c.text()), 1);
        EXPECT_EQ(markOf(c.textAreas().at(0)) != nullptr, k.marked);
    }
}

TEST(EmphasisMarks, MarkFontFallsBackAndAMissingMarkIsReported)
{
    // The mark's own family; without one, the text's.
    for (const char* family : { "DejaVu Serif", "" }) {
        SCOPED_TRACE(family);
        Context c(blockDocument(std::string("kwr:text-emphasis-style='circle' "
                                            "kwr:text-emphasis-font-family='")
                                    + family + "'",
                                "x"));
        ASSERT_GE(c.ctx->formatText(u"x", c.text()), 1);
        EmphasisArea* mark = markOf(c.textAreas().at(0));
        ASSERT_NE(mark, nullptr);
        std::string face;
        mark->getFont(false)->getFaceName().toUTF8String(face);
        std::string textFace;
        c.textAreas().at(0)->getFont(false)->getFaceName().toUTF8String(textFace);
        if (*family) {
            EXPECT_EQ(face, family);
        } else {
            // Compared with the face the text really got, not with a fixed name, so the check does
            // not depend on the default font.
            EXPECT_EQ(face, textFace);
        }
    }
    // A mark that no font has keeps its place and is reported once.
    Context c(blockDocument("kwr:text-emphasis-style=\"'\xCD\xB8'\"", "x"));
    // With automatic fallback on, another font could supply the glyph and nothing would be
    // missing.
    c.fonts()->setAutoFallbackFont(false);
    c.fonts()->setMissingGlyphLevel(1);
    c.messages();
    // Two emphasised characters make two text areas, hence two marks that lack the same glyph. The
    // single report expected below shows that the reports are merged, not made per mark.
    ASSERT_GE(c.ctx->formatText(u"xy", c.text()), 2);
    EXPECT_NE(markOf(c.textAreas().at(0)), nullptr);
    EXPECT_NE(markOf(c.textAreas().at(1)), nullptr);
    size_t reports = 0;
    for (const KwError& error : c.doc.formatter->getGlyphReports().take()) {
        c.doc.formatter->issueError(error);
        ++reports;
    }
    EXPECT_EQ(reports, 1u);
}
