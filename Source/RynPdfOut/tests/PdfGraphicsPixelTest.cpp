// What the graphics functions draw, as pdftoppm renders it.

#include "PdfPixelCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace PdfPixels;

// Both pictures have to agree sample for sample. On a page 200 points high, a corner 190 down from
// the top is 10 up from the bottom, and since the height still runs upwards, both calls cover y 10
// to 50.
TEST(PdfGraphicsPixelTest, FilledRectanglesInThreeColourSpaces)
{
    // The same picture from both coordinate types: in top-down coordinates
    // only the corner of a rectangle is converted.
    auto rects = [](float y) {
        // The returned function runs after the outer call has ended, so y has to be captured by
        // value; a reference would dangle.
        return [y](C_Pdf* doc) {
            pl_SetColor(doc, PL_Op_g, 0.5f, 0, 0, 0);
            pl_Rect(doc, 10, y, 40, 40);
            pl_Paint(doc, PL_Op_f, 0);
            pl_SetColor(doc, PL_Op_rg, 1, 0, 0, 0);
            pl_Rect(doc, 60, y, 40, 40);
            pl_Paint(doc, PL_Op_f, 0);
            pl_SetColor(doc, PL_Op_k, 0, 0, 0, 1);
            pl_Rect(doc, 110, y, 40, 40);
            pl_Paint(doc, PL_Op_f, 0);
        };
    };
    PpmImage bottomUp, topDown;
    DRAW_OR_SKIP("pixels-rects", bottomUp, rects(10));
    DRAW_OR_SKIP("pixels-rects-topdown", topDown, rects(190), PL_CoordTopDown);
    EXPECT_TRUE(pixelIs(bottomUp, 30, 30, {128, 128, 128}));
    EXPECT_TRUE(pixelIs(bottomUp, 80, 30, {255, 0, 0}));
    // The renderer turns CMYK black into a dark, not quite black, RGB.
    const Rgb cmykBlack = at(bottomUp, 130, 30);
    EXPECT_TRUE(cmykBlack[0] < 64 && cmykBlack[1] < 64 && cmykBlack[2] < 64);
    // These points lie just off the squares: y 60 is 10 above the top edge at 50, x 8 is 2 left of
    // the first square, and x 170 is 20 right of the last one, which ends at 150.
    EXPECT_TRUE(pixelIs(bottomUp, 30, 60, kWhite));
    EXPECT_TRUE(pixelIs(bottomUp, 8, 30, kWhite));
    EXPECT_TRUE(pixelIs(bottomUp, 170, 30, kWhite));
    // Comparing all samples also catches differences away from the points probed above.
    EXPECT_TRUE(bottomUp.samples == topDown.samples);
}

TEST(PdfGraphicsPixelTest, StrokedLinesWithWidthAndCap)
{
    PpmImage image;
    DRAW_OR_SKIP("pixels-lines", image, [](C_Pdf* doc) {
        // No colour is set, so both lines are stroked in the black that a PDF page starts with.
        pl_SetLineWidth(doc, 10);
        pl_GraphicTo(doc, 20, 150);
        pl_LineTo(doc, 180, 150);
        pl_Paint(doc, PL_Op_S, 0);
        // The first line is already painted, so the new cap shows on the second line alone, while
        // the width of 10 still applies to it.
        pl_SetLineCap(doc, PL_CapSquare);
        pl_GraphicTo(doc, 20, 50);
        pl_LineTo(doc, 180, 50);
        pl_Paint(doc, PL_Op_S, 0);
    });
    // Width 10: 5 points each side of the line.
    EXPECT_TRUE(pixelIs(image, 100, 150, kBlack));
    // 3 points off the centre line is inside the stroke and 7 points off, in either direction, is
    // outside. Staying 2 points away from the edge keeps its smoothing out of the result.
    EXPECT_TRUE(pixelIs(image, 100, 153, kBlack));
    EXPECT_TRUE(pixelIs(image, 100, 157, kWhite));
    EXPECT_TRUE(pixelIs(image, 100, 143, kWhite));
    // A butt cap ends at the end point, a square cap half the width beyond.
    EXPECT_TRUE(pixelIs(image, 17, 150, kWhite));
    // The line starts at 20, so its square cap reaches back to 15 and covers x 17, which the butt
    // cap above leaves white. At the far end the cap reaches 185: 183 is black and 187 white.
    EXPECT_TRUE(pixelIs(image, 17, 50, kBlack));
    EXPECT_TRUE(pixelIs(image, 183, 50, kBlack));
    EXPECT_TRUE(pixelIs(image, 187, 50, kWhite));
}

TEST(PdfGraphicsPixelTest, DashedLine)
{
    PpmImage image;
    DRAW_OR_SKIP("pixels-dash", image, [](C_Pdf* doc) {
        const float lengths[] = {10, 10};
        // Two lengths, 10 on and 10 off, with no offset into the pattern. As the line starts at x
        // 0, the dashes cover 0 to 10, 20 to 30 and so on.
        PL_LinePatternTD dash {2, lengths, 0};
        pl_SetLineType(doc, &dash);
        pl_SetLineWidth(doc, 4);
        pl_GraphicTo(doc, 0, 100);
        pl_LineTo(doc, 200, 100);
        pl_Paint(doc, PL_Op_S, 0);
    });
    // Each x is the middle of a dash or, in the next loop, of a gap, 5 points from the nearest
    // change. 105 and 115 show that the pattern still keeps step halfway along the line.
    for (int x : {5, 25, 45, 105})
        EXPECT_TRUE(pixelIs(image, x, 100, kBlack)) << x;
    for (int x : {15, 35, 55, 115})
        EXPECT_TRUE(pixelIs(image, x, 100, kWhite)) << x;
}

TEST(PdfGraphicsPixelTest, Circle)
{
    PpmImage image;
    DRAW_OR_SKIP("pixels-circle", image, [](C_Pdf* doc) {
        pl_SetColor(doc, PL_Op_rg, 0, 0, 1, 0);
        pl_Circle(doc, 100, 100, 50);
        pl_Paint(doc, PL_Op_f, 0);
    });
    // The points lie just inside the radius of 50: (146, 100) is 46 from the centre and (66, 66)
    // about 48. The diagonal ones would be white if the curve were flattened into a diamond. The
    // first element spells out std::pair because the type of the list is deduced from it.
    for (auto [x, y] : {std::pair {100, 100}, {146, 100}, {100, 54}, {132, 132}, {66, 66}})
        EXPECT_TRUE(pixelIs(image, x, y, {0, 0, 255})) << x << "," << y;
    // Just outside the radius: (154, 100) is 54 from the centre and (140, 140) about 57, a point
    // that a square of the same width would have covered.
    for (auto [x, y] : {std::pair {154, 100}, {100, 46}, {140, 140}, {60, 60}})
        EXPECT_TRUE(pixelIs(image, x, y, kWhite)) << x << "," << y;
}

// A five-pointed star around (100, 100): its middle is inside by the
// non-zero rule and outside by the even-odd rule.
std::vector<PL_PointTD> star()
{
    // The order matters: each step skips a neighbouring tip, so the edges cross and go round the
    // middle twice. Listed in order round the rim, the tips would make a plain pentagon, and both
    // rules would agree.
    const PL_PointTD tips[] = {{100, 180}, {147, 35}, {24, 125}, {176, 125}, {53, 35}};
    return {std::begin(tips), std::end(tips)};
}

// Paints the whole 200 by 200 page in the current fill colour, so that the shape left visible is
// the clip set before the call.
void fillPage(C_Pdf* doc)
{
    pl_Rect(doc, 0, 0, 200, 200);
    pl_Paint(doc, PL_Op_f, 0);
}

TEST(PdfGraphicsPixelTest, ClippedByAPolygon)
{
    for (PL_OperatorE rule : {PL_Op_W, PL_Op_WStar}) {
        PpmImage image;
        const bool evenOdd = rule == PL_Op_WStar;
        DRAW_OR_SKIP(
            evenOdd ? "pixels-clip-evenodd" : "pixels-clip-nonzero", image, [&](C_Pdf* doc) {
                std::vector<PL_PointTD> points = star();
                pl_PathClip(doc, points.data(), static_cast<int>(points.size()), rule);
                fillPage(doc);
            });
        // The outline winds round the middle twice: not zero, so inside by the first rule, but
        // even, so outside by the second. An arm is wound round once and is inside by both.
        EXPECT_TRUE(pixelIs(image, 100, 100, evenOdd ? kWhite : kBlack));
        EXPECT_TRUE(pixelIs(image, 100, 165, kBlack)); // in the top arm
        EXPECT_TRUE(pixelIs(image, 10, 10, kWhite));
        EXPECT_TRUE(pixelIs(image, 190, 190, kWhite));
    }
}

TEST(PdfGraphicsPixelTest, ClippedByTheRecordedPath)
{
    for (PL_OperatorE rule : {PL_Op_W, PL_Op_WStar}) {
        PpmImage image;
        const bool evenOdd = rule == PL_Op_WStar;
        DRAW_OR_SKIP(evenOdd ? "pixels-path-clip-evenodd" : "pixels-path-clip-nonzero", image,
            [&](C_Pdf* doc) {
                // Two nested squares drawn the same way round.
                pl_Rect(doc, 40, 40, 120, 120);
                pl_Rect(doc, 80, 80, 40, 40);
                // With no points given, the clip is taken from the path that the two pl_Rect calls
                // have recorded. They must therefore not be painted first, as painting ends a
                // path.
                pl_PathClip(doc, nullptr, 0, rule);
                pl_SetColor(doc, PL_Op_rg, 0, 1, 0, 0);
                fillPage(doc);
            });
        EXPECT_TRUE(pixelIs(image, 100, 100, evenOdd ? kWhite : Rgb {0, 255, 0}));
        // Between the two squares the winding count is 1, so this point is filled under either
        // rule.
        EXPECT_TRUE(pixelIs(image, 60, 60, {0, 255, 0}));
        EXPECT_TRUE(pixelIs(image, 20, 20, kWhite));
    }
}

TEST(PdfGraphicsPixelTest, FillOpacityBlendsWithWhite)
{
    PpmImage image;
    DRAW_OR_SKIP("pixels-opacity", image, [](C_Pdf* doc) {
        // The empty braces give the remaining fields their default values, so the fill opacity is
        // the one setting asked for.
        PL_GraStateTD half {};
        half.flags = 0x4; // ca
        half.fillAlpha = 0.5f;
        pl_SetGraphState(doc, half);
        pl_Rect(doc, 50, 50, 100, 100);
        pl_Paint(doc, PL_Op_f, 0);
    });
    // Half black over white gives 0.5 x 255 = 127.5. The tolerance of 3 leaves room for the
    // renderer's rounding.
    EXPECT_TRUE(pixelIs(image, 100, 100, {128, 128, 128}, 3));
    EXPECT_TRUE(pixelIs(image, 20, 20, kWhite));
}

TEST(PdfGraphicsPixelTest, FillAndStrokeWithB)
{
    PpmImage image;
    DRAW_OR_SKIP("pixels-b", image, [](C_Pdf* doc) {
        // Fill and stroke colours are separate states: the lower-case operator sets the fill, the
        // upper-case one the stroke. One paint call then uses both.
        pl_SetColor(doc, PL_Op_g, 0.5f, 0, 0, 0);
        pl_SetColor(doc, PL_Op_RG, 1, 0, 0, 0);
        pl_SetLineWidth(doc, 10);
        pl_Rect(doc, 50, 50, 100, 100);
        pl_Paint(doc, PL_Op_b, 0);
    });
    EXPECT_TRUE(pixelIs(image, 100, 100, {128, 128, 128}));
    // The stroke straddles the outline and is painted after the fill, so red covers 5 points on
    // both sides of x 50. At the top edge, y 150, it ends at 155: 152 is red and 158 white.
    EXPECT_TRUE(pixelIs(image, 50, 100, {255, 0, 0}));
    EXPECT_TRUE(pixelIs(image, 100, 152, {255, 0, 0}));
    EXPECT_TRUE(pixelIs(image, 100, 158, kWhite));
}

} // namespace
