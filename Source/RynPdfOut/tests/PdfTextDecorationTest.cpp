// Text decorations and imitated styles: the lines of underline, overline
// and line-through at their offsets from the baseline, bold imitated by
// stroking the outlines of a family without a bold face, and slant by a
// skewed text matrix for a family without an italic face.

#include "PdfFontDoc.h"

#include <RynPdfOut/PdfTextLib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

struct DecoratedDoc : PdfFontDoc {
    using PdfFontDoc::PdfFontDoc;
    std::string written(float x, float y, const char16_t* text)
    {
        pl_TextTo(doc, x, y);
        EXPECT_EQ(pl_ShowTextU(doc, text), 0);
        EXPECT_EQ(doc->flushPendingText(false), 0);
        return content();
    }
};

PL_LineStyleTD lineStyle(int32_t style, PL_ColorTD color = { kPdfColorRGB, 0, 0.5f, 0, 0 })
{
    return PL_LineStyleTD { style, 0, color };
}

// Each expected text stands in the content in the order given.
void expectInOrder(const std::string& content, const std::vector<std::string>& expected)
{
    size_t from = 0;
    for (const std::string& text : expected) {
        const size_t at = content.find(text, from);
        ASSERT_NE(at, std::string::npos) << "missing after " << from << ": " << text << "\n" << content;
        from = at + text.size();
    }
}

TEST(PdfTextDecoration, LinesStandAtTheirOffsetsBeforeTheText)
{
    // Text at (10, 700) in 10 points: underline 1.25 below the baseline,
    // overline 8.75 above, line-through 2.5 above; a double line moves the
    // first by half a point and adds the second a point further out. Lines
    // are half a point wide, thick ones a point (the page's width already).
    struct Case {
        const char* name;
        std::function<void(PL_FontTD&)> decorate;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "underline",
            [](PL_FontTD& f) {
                f.style |= 0x04;
                f.underline = lineStyle(1);
            },
            { "0 0.5 0 RG", "0.5 w", "10 698.75 m", " 698.75 l S", "BT", "(ab) Tj" } },
        { "double underline",
            [](PL_FontTD& f) {
                f.style |= 0x04;
                f.underline = lineStyle(2);
            },
            { "10 699.25 m", " 699.25 l", "10 698.25 m", " 698.25", "l S", "(ab) Tj" } },
        { "overline",
            [](PL_FontTD& f) {
                f.style |= 0x08;
                f.overline = lineStyle(1);
            },
            { "10 708.75 m", " 708.75 l S", "(ab) Tj" } },
        { "line-through, thick and dashed",
            [](PL_FontTD& f) {
                f.style |= 0x10;
                f.lineThrough = lineStyle(6);
            },
            { "[ 3.75 1.5 ] 0 d", "10 702.5 m", " 702.5 l S", "[ ] 0 d", "(ab) Tj" } },
        { "all three in the order underline, overline, line-through",
            [](PL_FontTD& f) {
                f.style |= 0x1C;
                f.underline = lineStyle(1);
                f.overline = lineStyle(1);
                f.lineThrough = lineStyle(1);
            },
            { "10 698.75 m", "10 708.75 m", "10 702.5 m", "(ab) Tj" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoratedDoc d;
        PL_FontTD font = fontRequest(u"DejaVu Sans");
        c.decorate(font);
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        float width = 0;
        ASSERT_EQ(pl_GetStrWidthU(d.doc, u"ab", &width), 0);
        const std::string content = d.written(10, 700, u"ab");
        expectInOrder(content, c.expected);
        // Each line runs over the text's whole width.
        char end[64];
        std::snprintf(end, sizeof end, "%g ", 10 + width);
        EXPECT_NE(content.find(end), std::string::npos) << end << "\n" << content;
        EXPECT_EQ(checkedPdfInfo(d.close(), std::string("decoration-") + c.name).find("Error"),
            std::string::npos);
    }
}

TEST(PdfTextDecoration, LinesFollowTheTextMatrixAndCoverAWholeRun)
{
    // Two pieces of one run share one line from the first's start to the
    // second's end; the text matrix's scale and move place it.
    DecoratedDoc d;
    PL_FontTD font = fontRequest(u"DejaVu Sans");
    font.style |= 0x04;
    font.underline = lineStyle(1);
    ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
    ASSERT_EQ(pl_SetTm(d.doc, 2, 0, 0, 2, 100, 100), 0);
    float ab = 0, abcd = 0;
    ASSERT_EQ(pl_GetStrWidthU(d.doc, u"ab", &ab), 0);
    ASSERT_EQ(pl_GetStrWidthU(d.doc, u"abcd", &abcd), 0);
    pl_TextTo(d.doc, 0, 0);
    ASSERT_EQ(pl_ShowTextU(d.doc, u"ab"), 0);
    pl_TextTo(d.doc, ab, 0);
    ASSERT_EQ(pl_ShowTextU(d.doc, u"cd"), 0);
    ASSERT_EQ(d.doc->flushPendingText(false), 0);
    const std::string content = d.content();
    char line[96];
    std::snprintf(line, sizeof line, "100 97.5 m %g 97.5 l S", 100 + 2 * abcd);
    EXPECT_NE(content.find(line), std::string::npos) << line << "\n" << content;
    EXPECT_EQ(occurrences(content, " l S"), 1u) << content;
}

TEST(PdfTextDecoration, VerticalLinesRunDownTheColumn)
{
    // Lines of vertical text run from the run's start down by its length,
    // beside the column: underline to the left in right-to-left columns,
    // to the right in left-to-right ones.
    struct Case {
        PL_TxtWrtModeE mode;
        const char* underline;
    };
    for (const Case& c : { Case { static_cast<PL_TxtWrtModeE>(1), "97 500 m 97 " },
             Case { static_cast<PL_TxtWrtModeE>(2), "101.25 500 m 101.25 " } }) {
        SCOPED_TRACE(c.mode);
        DecoratedDoc d;
        PL_FontTD font = fontRequest(u"WenQuanYi Micro Hei");
        font.style |= 0x04;
        font.underline = lineStyle(1);
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        ASSERT_EQ(pl_SetWriteDirect(d.doc, c.mode, false), 0);
        const std::string content = d.written(100, 500, u"\u3042\u3044");
        const size_t at = content.find(c.underline);
        ASSERT_NE(at, std::string::npos) << content;
        const float end = std::stof(content.substr(at + std::strlen(c.underline)));
        EXPECT_LT(end, 500.0f) << content;
        EXPECT_EQ(checkedPdfInfo(d.close(), "decoration-vertical").find("Error"), std::string::npos);
    }
}

TEST(PdfTextDecoration, BoldIsImitatedOnlyWithoutABoldFace)
{
    struct Case {
        const char16_t* family;
        int32_t weight;
        float ratio; // 0: the writer's own
        std::vector<std::string> expected;
        bool imitated;
    };
    const Case cases[] = {
        // (1 + (700 - 500) / 200) x 0.01 x 10 = 0.2
        { u"WenQuanYi Micro Hei", 700, 0, { "2 Tr", "0.2 w", "Tj", "0 Tr", "1 w" }, true },
        { u"WenQuanYi Micro Hei", 900, 0.02f, { "2 Tr", "0.6 w", "Tj", "0 Tr", "1 w" }, true },
        { u"WenQuanYi Micro Hei", 500, 0, { "Tj" }, false },
        { u"DejaVu Sans", 700, 0, { "Tj" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        DecoratedDoc d;
        if (c.ratio > 0) {
            ASSERT_EQ(pl_SetBoldRatio(d.doc, c.ratio), 0);
        }
        PL_FontTD font = fontRequest(c.family, 0, c.weight);
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        const std::string content = d.written(10, 700, u"Ab\u4e2d");
        expectInOrder(content, c.expected);
        EXPECT_EQ(content.find("Tr") != std::string::npos, c.imitated) << content;
        EXPECT_EQ(checkedPdfInfo(d.close(), "bold-imitated").find("Error"), std::string::npos);
    }
}

TEST(PdfTextDecoration, SlantIsASkewOfTheTextMatrixWithoutAnItalicFace)
{
    struct Case {
        const char* name;
        const char16_t* family;
        int32_t style;
        float skew; // 0: the writer's own
        const char* matrix; // empty: no skew
    };
    const Case cases[] = {
        { "italic", u"WenQuanYi Micro Hei", 0x2, 0, "1 0 0.32 1 10 700 Tm" },
        { "oblique with skew 0.2", u"WenQuanYi Micro Hei", 0x100, 0.2f, "1 0 0.2 1 10 700 Tm" },
        { "backslant", u"WenQuanYi Micro Hei", 0x300, 0.2f, "1 0 -0.2 1 10 700 Tm" },
        { "italic face found", u"Liberation Serif", 0x2, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoratedDoc d;
        if (c.skew > 0) {
            ASSERT_EQ(pl_SetObliqueSkew(d.doc, c.skew), 0);
        }
        PL_FontTD font = fontRequest(c.family, c.style);
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        const std::string content = d.written(10, 700, u"Ab");
        if (*c.matrix)
            EXPECT_NE(content.find(c.matrix), std::string::npos) << content;
        else
            EXPECT_EQ(content.find("Tm"), std::string::npos) << content;
    }
}

} // namespace
