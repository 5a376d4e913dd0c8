#include "MathML/MathMLDrawnDelimiter.h"

#include <TestOutput.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

using namespace RynGraphicMathML;
using icu::UnicodeString;

namespace {

constexpr double kA = kDrawnDelimiterAscent;
const MathMLScale kUnscaled;

// The eleven characters in the order of the shapes.
const char16_t* const kDelimiters[] = {
    u"\u2016", u"\u23B4", u"\u23B5", u"[", u"]", u"\u230A", u"\u230B", u"\u2308", u"\u2309", u"\u2329", u"\u232A",
};

// The corners of a five-point stroke: x and y ranges.
struct Stroke {
    double x0, x1, y0, y1;
};

void expectStroke(const MathMLPolygon& polygon, const Stroke& s, const char* what)
{
    ASSERT_EQ(polygon.size(), 5u) << what;
    double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const MathMLPoint& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, s.x0, 1e-6) << what;
    EXPECT_NEAR(maxX, s.x1, 1e-6) << what;
    EXPECT_NEAR(minY, s.y0, 1e-6) << what;
    EXPECT_NEAR(maxY, s.y1, 1e-6) << what;
    EXPECT_EQ(polygon.front(), polygon.back()) << what << ": closed";
}

} // namespace

TEST(MathMLDrawnDelimiterTest, OnlySingleDelimiterTextsAreDrawn)
{
    for (const char16_t* d : kDelimiters)
        EXPECT_TRUE(isDrawnDelimiter(UnicodeString(d)));
    for (const char16_t* text : { u"[[", u"(", u"|", u"x", u"", u"\u27E8", u"[ " })
        EXPECT_FALSE(isDrawnDelimiter(UnicodeString(text))) << UnicodeString(text).length();

    std::vector<MathMLPolygon> polygons(2, MathMLPolygon { { 1, 1 } });
    EXPECT_EQ(layoutDrawnDelimiter(polygons, u"(", MathMLPoint(), 1, kA, 1, kUnscaled), 0);
    EXPECT_EQ(polygons.size(), 2u) << "a text that is no drawn delimiter builds nothing";
}

TEST(MathMLDrawnDelimiterTest, SquareBracketFamily)
{
    // P = (0, 0), b = 1: bars from 0.05 to 0.26, strokes 0.02 thick, from
    // 0.08 below the top (-a) to 0.08 above the bottom (1 - a).
    const double yT = -kA + 0.08, yB = 1 - kA - 0.08;
    const Stroke leftStem { 0.05, 0.07, yT, yB }, rightStem { 0.24, 0.26, yT, yB };
    const Stroke top { 0.05, 0.26, yT, yT + 0.02 }, bottom { 0.05, 0.26, yB - 0.02, yB };
    const struct {
        const char16_t* text;
        std::vector<Stroke> strokes;
    } cases[] = {
        { u"[", { leftStem, top, bottom } },
        { u"]", { rightStem, top, bottom } },
        { u"\u230A", { leftStem, bottom } },
        { u"\u230B", { rightStem, bottom } },
        { u"\u2308", { leftStem, top } },
        { u"\u2309", { rightStem, top } },
    };
    for (const auto& c : cases) {
        std::string what;
        UnicodeString(c.text).toUTF8String(what);
        std::vector<MathMLPolygon> polygons(5, MathMLPolygon { { 9, 9 } }); // emptied first
        const double advance = layoutDrawnDelimiter(polygons, c.text, MathMLPoint(), 1, kA, 1, kUnscaled);
        EXPECT_NEAR(advance, 0.36, 1e-7) << what;
        EXPECT_EQ(advance, 0.35999999195337296) << what;
        ASSERT_EQ(polygons.size(), c.strokes.size()) << what;
        for (size_t i = 0; i < polygons.size(); ++i)
            expectStroke(polygons[i], c.strokes[i], what.c_str());
    }
    // The left stem's corners as the stroke order gives them.
    std::vector<MathMLPolygon> polygons;
    layoutDrawnDelimiter(polygons, u"[", MathMLPoint(), 1, kA, 1, kUnscaled);
    EXPECT_NEAR(polygons[0][0].x, 0.05, 1e-7);
    EXPECT_NEAR(polygons[0][0].y, -0.703691, 1e-6);
    EXPECT_NEAR(polygons[0][2].x, 0.07, 1e-7);
    EXPECT_NEAR(polygons[0][2].y, 0.136309, 1e-6);

    // b = 2 at P = (5, 3): every offset from P doubles, P itself does not.
    std::vector<MathMLPolygon> doubled;
    const double advance = layoutDrawnDelimiter(doubled, u"[", MathMLPoint(5, 3), 2, kA, 2, kUnscaled);
    EXPECT_NEAR(advance, 0.72, 1e-6);
    ASSERT_EQ(doubled.size(), polygons.size());
    for (size_t i = 0; i < doubled.size(); ++i) {
        for (size_t j = 0; j < doubled[i].size(); ++j) {
            EXPECT_NEAR(doubled[i][j].x, 5 + 2 * polygons[i][j].x, 1e-12);
            EXPECT_NEAR(doubled[i][j].y, 3 + 2 * polygons[i][j].y, 1e-12);
        }
    }
}

TEST(MathMLDrawnDelimiterTest, DoubleBarAndBrackets)
{
    // The double bar at P = (3, 7), b = 0.8, sx = 1.7, sy = 2.2.
    std::vector<MathMLPolygon> bars;
    const MathMLScale stretched(1.7, 2.2, 1);
    const double advance = layoutDrawnDelimiter(bars, u"\u2016", MathMLPoint(3, 7), 0.8, kA, 0.8, stretched);
    EXPECT_NEAR(advance, 0.68, 1e-6);
    ASSERT_EQ(bars.size(), 2u);
    const double yT = 7 - 2.2 * 0.8 * kA + 0.1 * 0.8 * 2.2;
    const double yB = 7 + 0.9 * 2.2 * 0.8 * (1 - kA);
    expectStroke(bars[0], { 3.136, 3.152, yT, yB }, "first bar");
    expectStroke(bars[1], { 3.392, 3.408, yT, yB }, "second bar");
    EXPECT_NEAR(bars[0][1].y, yB, 1e-6) << "down the outer side first";

    // The top bracket from Q = (3, 7): the dispatch divides P.x by sx.
    std::vector<MathMLPolygon> top;
    const MathMLScale wide(1.7, 2.2, 1);
    const double width = layoutDrawnDelimiter(top, u"\u23B4", MathMLPoint(3 * 1.7, 7), 1.3, kA, 1, wide);
    EXPECT_NEAR(width, 2.21, 1e-6);
    ASSERT_EQ(top.size(), 3u);
    expectStroke(top[0], { 3.026, 3.046, 7, 7.884 }, "left leg");
    // The right leg's outer edge 0.02 x size inside the advance, as the left
    // leg's is (not at 3 + 1.3 x (1.7 x 1.3 - 0.02) = 5.847, which grows
    // with the square of the size and overlaps what follows).
    expectStroke(top[1], { 3.026, 5.184, 7, 7.04 }, "bar");
    expectStroke(top[2], { 5.164, 5.184, 7, 7.884 }, "right leg");
    // At every size the bracket stays within its advance.
    for (double size : { 0.5, 1.0, 2.5 }) {
        layoutDrawnDelimiter(top, u"\u23B4", MathMLPoint(), size, kA, 1, kUnscaled);
        EXPECT_NEAR(top[2][0].x, size - 0.02 * size, 1e-6) << size;
    }

    // The bottom bracket at b = 1: legs the full box high, the bar two
    // strokes thick on the bottom edge.
    std::vector<MathMLPolygon> bottom;
    EXPECT_NEAR(layoutDrawnDelimiter(bottom, u"\u23B5", MathMLPoint(2, 0), 1, kA, 1, MathMLScale(2, 1, 1)),
        0.68, 1e-6);
    ASSERT_EQ(bottom.size(), 3u);
    expectStroke(bottom[0], { 1.04, 1.06, -kA, 1 - kA }, "left leg: strokes do not take sx");
    expectStroke(bottom[1], { 1.04, 1.6, 1 - kA - 0.04, 1 - kA }, "bar");
    expectStroke(bottom[2], { 1.58, 1.6, -kA, 1 - kA }, "right leg");

    // A horizontal scale of 0 keeps x rather than dividing by it.
    std::vector<MathMLPolygon> squeezed;
    EXPECT_EQ(layoutDrawnDelimiter(squeezed, u"\u23B5", MathMLPoint(2, 0), 1, kA, 1, MathMLScale(0, 1, 1)), 0);
    ASSERT_EQ(squeezed.size(), 3u);
    EXPECT_EQ(squeezed[0][0].x, 2);
}

TEST(MathMLDrawnDelimiterTest, AngleBrackets)
{
    std::vector<MathMLPolygon> left, right;
    EXPECT_NEAR(layoutDrawnDelimiter(left, u"\u2329", MathMLPoint(), 1, kA, 1, kUnscaled), 0.34, 1e-6);
    EXPECT_NEAR(layoutDrawnDelimiter(right, u"\u232A", MathMLPoint(), 1, kA, 1, kUnscaled), 0.34, 1e-6);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    const double yT = -kA + 0.1, yM = -kA + 0.5, yB = 1 - kA - 0.1;
    const MathMLPolygon expectLeft { { 0.3, yT }, { 0.04, yM }, { 0.3, yB }, { 0.28, yB }, { 0.02, yM }, { 0.28, yT },
        { 0.3, yT } };
    const MathMLPolygon expectRight { { 0.02, yT }, { 0.28, yM }, { 0.02, yB }, { 0.04, yB }, { 0.3, yM },
        { 0.04, yT }, { 0.02, yT } };
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(left[0][i].x, expectLeft[i].x, 1e-6) << i;
        EXPECT_NEAR(left[0][i].y, expectLeft[i].y, 1e-6) << i;
        EXPECT_NEAR(right[0][i].x, expectRight[i].x, 1e-6) << i;
        EXPECT_NEAR(right[0][i].y, expectRight[i].y, 1e-6) << i;
    }
}

// The eleven shapes at three sizes, each on its baseline inside its box
// (ascent share above, the rest below) and its advance, as an SVG file
// for a reader: drawn-delimiters.svg in the test program's build folder.
TEST(MathMLDrawnDelimiterTest, ShapesForAReader)
{
    const double sizes[] = { 0.6, 1, 1.6 };
    const double unit = 60; // SVG units per em
    std::ofstream svg(testOutputDir() / "drawn-delimiters.svg");
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 11 * 2 * unit << "\" height=\""
        << 4.5 * unit << "\" viewBox=\"-0.25 -1.05 " << 11 * 2 << " 4.5\">\n"
        << "<rect x=\"-0.25\" y=\"-1.05\" width=\"22\" height=\"4.5\" fill=\"white\"/>\n";
    std::vector<MathMLPolygon> polygons;
    double y = 0;
    for (double size : sizes) {
        y += size * kA + 0.1;
        for (size_t i = 0; i < std::size(kDelimiters); ++i) {
            const MathMLPoint p(i * 2.0, y - 1);
            const double advance = layoutDrawnDelimiter(polygons, kDelimiters[i], p, size, kA, size, kUnscaled);
            EXPECT_GT(advance, 0) << i;
            EXPECT_FALSE(polygons.empty()) << i;
            svg << "<rect x=\"" << p.x << "\" y=\"" << p.y - size * kA << "\" width=\"" << advance
                << "\" height=\"" << size << "\" fill=\"none\" stroke=\"#9cf\" stroke-width=\"0.01\"/>\n"
                << "<line x1=\"" << p.x - 0.1 << "\" y1=\"" << p.y << "\" x2=\"" << p.x + advance + 0.1
                << "\" y2=\"" << p.y << "\" stroke=\"#f99\" stroke-width=\"0.01\"/>\n";
            for (const MathMLPolygon& polygon : polygons) {
                svg << "<polygon fill=\"black\" points=\"";
                for (const MathMLPoint& q : polygon)
                    svg << q.x << "," << q.y << " ";
                svg << "\"/>\n";
            }
        }
        y += size * (1 - kA) + 0.15;
    }
    svg << "</svg>\n";
    EXPECT_TRUE(svg.good());
}
