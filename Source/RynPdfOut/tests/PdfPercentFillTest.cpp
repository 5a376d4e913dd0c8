// Percentage fills: the path clipped and filled through a dithered
// stencil, one stencil object per size and percentage, and the share
// pdftoppm paints.

#include "PdfPageDoc.h"

#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfPageLib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(PdfPercentFillTest, StencilPerSizeAndPercentage)
{
    // With the origin at the bottom left, the coordinates passed in show up unchanged in the
    // content.
    PdfPageDoc d(PL_CoordBottomUp, 100, 100);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_Rect(d.doc, 10, 10, 40, 20), 0);
    ASSERT_EQ(pl_Paint(d.doc, PL_Op_f, 50), 0);
    const std::string first = d.content();
    // The path becomes a clip, then the stencil, a unit square, is scaled to the 40 by 20 box and
    // moved to (10, 10). The q and Q keep clip and matrix from reaching later drawing.
    EXPECT_NE(first.find("q 10 10 40 20 re W n 40 0 0 20 10 10 cm /I1 Do Q"), std::string::npos)
        << first;
    ASSERT_EQ(pl_Rect(d.doc, 50, 60, 40, 20), 0);
    // Size and percentage match the first fill, so /I1 is used again at the new place; the
    // even-odd operator only turns the clip into W*.
    ASSERT_EQ(pl_Paint(d.doc, PL_Op_fStar, 50), 0); // the same stencil
    ASSERT_EQ(pl_Rect(d.doc, 50, 60, 40, 20), 0);
    ASSERT_EQ(pl_Paint(d.doc, PL_Op_f, 25), 0); // another
    ASSERT_EQ(pl_Rect(d.doc, 0, 0, 0.5f, 0.5f), 0);
    ASSERT_EQ(pl_Paint(d.doc, PL_Op_f, 25), 0); // under a unit: plain
    // Lines of the content wrap; compared with blanks.
    std::string content = d.content();
    std::replace(content.begin(), content.end(), '\n', ' ');
    EXPECT_NE(content.find("W* n 40 0 0 20 50 60 cm /I1 Do"), std::string::npos) << content;
    EXPECT_NE(content.find("/I2 Do"), std::string::npos) << content;
    EXPECT_NE(content.find("0 0 0.5 0.5 re f"), std::string::npos) << content;
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // Four fills but two stencils: 50 percent shared by two, 25 percent by one, and none for the
    // tiny square.
    EXPECT_EQ(occurrences(pdf, "/ImageMask true"), 2u);
    checkedPdfInfo(pdf, "percent-fill-shared");
}

TEST(PdfPercentFillTest, PaintedShareFallsAsThePercentageRises)
{
    struct Case {
        int percent;
        double painted; // share of the path painted
    };
    // The share is 1 minus the percentage over 100: 25 leaves 0.75 of the pixels painted.
    const Case cases[] = {{0, 1.0}, {25, 0.75}, {50, 0.5}, {90, 0.1}, {100, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        PdfPageDoc d(PL_CoordBottomUp, 100, 100);
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        ASSERT_EQ(pl_SetColor(d.doc, PL_Op_rg, 0, 0, 1, 0), 0);
        ASSERT_EQ(pl_Rect(d.doc, 0, 0, 100, 100), 0);
        ASSERT_EQ(pl_Paint(d.doc, PL_Op_f, static_cast<unsigned char>(c.percent)), 0);
        EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
        PpmImage page;
        // Without the tools the first case already ends the whole test as skipped.
        if (!renderFirstPage(d.close(), "percent-fill-" + std::to_string(c.percent), page))
            GTEST_SKIP() << "qpdf or pdftoppm is not installed";
        long blue = 0, total = 0;
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                const auto p = page.rgb(x, y);
                total += 1;
                // White paper has red at 255, so the test on red is what tells it from the blue
                // fill.
                blue += p[0] < 128 && p[2] > 128 ? 1 : 0;
            }
        }
        // The tolerance allows for the dither: at 25 percent a share between 0.70 and 0.80 passes.
        EXPECT_NEAR(double(blue) / double(total), c.painted, 0.05);
    }
}

} // namespace
