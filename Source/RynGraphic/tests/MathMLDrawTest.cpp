/*
 * Checks how MathMLDraw stores shapes and how paths, offsets and removal act on what is stored.
 * Lines, rectangles, ellipses and arcs become records read by getDrawInfo, thick lines and fill
 * polygons go to a second list read by getFillDraw, and the long division is held apart from both.
 * Whether a record begins a path depends on the records and endPath calls before it, so the order
 * of calls in these tests matters.
 */
#include <RynGraphic/MathMLDraw.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace RynGraphicMathML;

namespace {

// Corners of the unit square in order, so that the segments a-b, b-c and c-d join end to end.
const MathMLPoint a(0, 0), b(1, 0), c(1, 1), d(0, 1);

// Compares point by point from the first, so the same outline with another starting corner or
// direction fails. The tolerance allows for rounding in computed corners.
void expectPolygon(const MathMLPolygon* polygon, const MathMLPolygon& expected, const char* what)
{
    ASSERT_NE(polygon, nullptr) << what;
    ASSERT_EQ(polygon->size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*polygon)[i].x, expected[i].x, 1e-12) << what << " point " << i;
        EXPECT_NEAR((*polygon)[i].y, expected[i].y, 1e-12) << what << " point " << i;
    }
}

} // namespace

TEST(MathMLDrawTest, SegmentsMakeOnePolyline)
{
    MathMLDraw draw;
    // Each segment starts where the one before ended, and the shared points are stored once: three
    // calls give four points, not six.
    draw.appendDrawLine(a, b, 0.5);
    draw.appendDrawLine(b, c, 0.75);
    draw.appendDrawLine(c, d, 1);
    draw.endPath();
    ASSERT_EQ(draw.getNumberOfDrawInfo(), 1);
    const auto* line = mathMLDrawInfoCast<MathMLDrawInfoLine>(draw.getDrawInfo(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPoints(), (std::vector<MathMLPoint> { a, b, c, d }));
    EXPECT_EQ(line->getLineWidth(), 0.5f) << "the first call's width";
    EXPECT_TRUE(line->isBeginPath());
    EXPECT_TRUE(line->isEndPath());
    EXPECT_FALSE(line->isClosed());
    EXPECT_EQ(line->getStyle(), KwCommonNS::KN_solid);
    EXPECT_FALSE(line->getReserved());
    // The cast checks the record's kind and gives null for a mismatch, so callers must test its
    // result.
    EXPECT_EQ(mathMLDrawInfoCast<MathMLDrawInfoRectangle>(draw.getDrawInfo(0)), nullptr);

    // After an ended path the next segment starts a new record and a new path.
    draw.appendDrawLine(d, a, 2);
    ASSERT_EQ(draw.getNumberOfDrawInfo(), 2);
    EXPECT_TRUE(draw.getDrawInfo(1)->isBeginPath());
    EXPECT_EQ(draw.getDrawInfo(1)->getLineWidth(), 2);
    // Acts on the record already in the list, which is why the same index is read again
    // afterwards.
    draw.closeAndFillPath();
    EXPECT_TRUE(draw.getDrawInfo(1)->isClosed());
    EXPECT_TRUE(draw.getDrawInfo(1)->isFilled());
}

// Within one path only the first record carries the width and begins it.
TEST(MathMLDrawTest, PathRuleAfterARectangle)
{
    MathMLDraw draw;
    // The fourth number is the bottom edge, not a height: it is read back as 4, not as 4.2.
    draw.appendRectangle(MathMLRect(0.1, 0.2, 3, 4), 0.25);
    draw.appendDrawLine(a, b, 1);
    ASSERT_EQ(draw.getNumberOfDrawInfo(), 2);
    const auto* rect = mathMLDrawInfoCast<MathMLDrawInfoRectangle>(draw.getDrawInfo(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(rect->isBeginPath());
    EXPECT_TRUE(rect->isEndPath());
    EXPECT_TRUE(rect->isClosed());
    EXPECT_EQ(rect->getLineWidth(), 0.25f);
    EXPECT_EQ(rect->getBox().left.getValue(), 0.1f) << "single precision";
    EXPECT_EQ(rect->getBox().bottom.getValue(), 4.0f);
    EXPECT_EQ(rect->getFillColor().getValue(), KwCommonNS::KwColor::TRANSPARENT_WORD);
    EXPECT_EQ(draw.getDrawInfo(1)->getKind(), MathMLDrawInfo::LINE) << "a rectangle is not continued";
    // The rectangle reports that it ends its path, yet for a following line only a call of endPath
    // counts. The line therefore continues the path and its own width of 1 gives way to 0.
    EXPECT_FALSE(draw.getDrawInfo(1)->isBeginPath()) << "no endPath in between";
    EXPECT_EQ(draw.getDrawInfo(1)->getLineWidth(), 0);

    // With endPath in between, the line begins a path.
    MathMLDraw ended;
    ended.appendRoundrect(MathMLRect(0, 0, 2, 2), 0.3, 0.25);
    ended.endPath();
    ended.appendDrawLine(a, b, 1);
    EXPECT_TRUE(ended.getDrawInfo(1)->isBeginPath());
    EXPECT_EQ(ended.getDrawInfo(1)->getLineWidth(), 1);
    const auto* round = mathMLDrawInfoCast<MathMLDrawInfoRoundrect>(ended.getDrawInfo(0));
    ASSERT_NE(round, nullptr);
    // 0.3 has no exact binary form, so the expected value must be a float too. Widths such as 0.5
    // and 0.75 are exact and can be compared with a double.
    EXPECT_EQ(round->getRadius(), 0.3f);

    // An ellipse after a record that begins a path joins it; on its own it
    // begins one.
    MathMLDraw circles;
    circles.appendCircle(MathMLRect(0, 0, 1, 1), 0.5);
    circles.appendCircle(MathMLRect(1, 1, 2, 2), 0.5);
    EXPECT_TRUE(circles.getDrawInfo(0)->isBeginPath());
    EXPECT_EQ(circles.getDrawInfo(0)->getLineWidth(), 0.5);
    EXPECT_FALSE(circles.getDrawInfo(1)->isBeginPath());
    EXPECT_TRUE(circles.getDrawInfo(1)->isEndPath());

    // A long-division arc begins a path after a record that ends one.
    MathMLDraw arcs;
    arcs.appendLongdivCArc(a, b, c, 0.1);
    EXPECT_TRUE(arcs.getDrawInfo(0)->isBeginPath());
    arcs.appendLongdivCArc(a, b, c, 0.1);
    EXPECT_FALSE(arcs.getDrawInfo(1)->isBeginPath()) << "the first arc leaves its path open";
    arcs.endPath();
    arcs.appendRectangle(MathMLRect(0, 0, 1, 1), 0.1);
    arcs.appendLongdivCArc(a, b, c, 0.1);
    // No endPath follows the rectangle here. Unlike the line in the first part of this test, an
    // arc goes by the end flag of the last record.
    EXPECT_TRUE(arcs.getDrawInfo(3)->isBeginPath()) << "the last record (a rectangle) ends its path";
    const auto* arc = mathMLDrawInfoCast<MathMLDrawInofLongdivArc>(arcs.getDrawInfo(0));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->getPointCount(), 3);
    EXPECT_EQ(arc->getPoints()[2].y.getValue(), 1.0f);
}

// A thick line becomes four corners, half the thickness to either side. From (0, 0) to (3, 4) with
// thickness 2 the length is 5 and the sideways step is (0.8, -0.6): it is added to both end points
// for the first two corners and subtracted for the last two.
TEST(MathMLDrawTest, ThickLinesAsPolygons)
{
    const struct {
        // Horizontal and slanted lines give the same corners in the same order whichever end comes
        // first. A vertical line starts at p1, so drawing it upward changes the order.
        MathMLPoint p1, p2;
        double thickness;
        MathMLPolygon polygon; // empty: nothing is added
        const char* what;
    } cases[] = {
        { { 0, 0 }, { 10, 0 }, 2, { { 0, -1 }, { 10, -1 }, { 10, 1 }, { 0, 1 } }, "horizontal" },
        { { 10, 5 }, { 0, 5 }, 2, { { 0, 4 }, { 10, 4 }, { 10, 6 }, { 0, 6 } }, "horizontal, drawn leftward" },
        { { 3, 0 }, { 3, 8 }, 1, { { 2.5, 0 }, { 3.5, 0 }, { 3.5, 8 }, { 2.5, 8 } }, "vertical" },
        { { 3, 8 }, { 3, 0 }, 1, { { 2.5, 8 }, { 3.5, 8 }, { 3.5, 0 }, { 2.5, 0 } }, "vertical, upward: A is p1" },
        { { 0, 0 }, { 3, 4 }, 2,
            { { 0.8, -0.6 }, { 3.8, 3.4 }, { 2.2, 4.6 }, { -0.8, 0.6 } }, "slanted, length 5" },
        { { 3, 4 }, { 0, 0 }, 2,
            { { 0.8, -0.6 }, { 3.8, 3.4 }, { 2.2, 4.6 }, { -0.8, 0.6 } }, "slanted, reversed" },
        { { 0, 0 }, { 10, 0 }, 0, {}, "thickness 0" },
        { { 4, 4 }, { 4, 4 }, 1, {}, "equal end points" },
    };
    for (const auto& t : cases) {
        MathMLDraw draw;
        draw.appendLine(t.p1, t.p2, t.thickness);
        if (t.polygon.empty()) {
            EXPECT_EQ(draw.getFillDraw(0), nullptr) << t.what;
            continue;
        }
        expectPolygon(draw.getFillDraw(0), t.polygon, t.what);
        EXPECT_EQ(draw.getFillDraw(1), nullptr) << t.what;
        // A thick line lives only in the fill list and leaves no record behind.
        EXPECT_EQ(draw.getNumberOfDrawInfo(), 0) << t.what;
    }
}

TEST(MathMLDrawTest, OffsetsReplaceTheDrawOffsetWhileShapesAddUp)
{
    MathMLDraw draw;
    draw.appendDrawLine(a, b, 1);
    draw.appendRectangle(MathMLRect(0, 0, 1, 1), 1);
    draw.appendFillDraw({ a, c });
    draw.setLongdiv(a, b, c, 0.5);
    // The two moves add up to (4, 5) for the shapes, so b goes from (1, 0) to (5, 5), while the
    // draw offset keeps just the last move, (1, 1).
    draw.offset(3, 4);
    draw.offset(MathMLSize(1, 1));
    EXPECT_EQ(draw.getDrawOffsetX(), 1);
    EXPECT_EQ(draw.getDrawOffsetY(), 1);
    const auto* line = mathMLDrawInfoCast<MathMLDrawInfoLine>(draw.getDrawInfo(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPoints()[1], MathMLPoint(5, 5));
    const auto* rect = mathMLDrawInfoCast<MathMLDrawInfoRectangle>(draw.getDrawInfo(1));
    EXPECT_EQ(rect->getBox().left.getValue(), 4);
    EXPECT_EQ(rect->getBox().bottom.getValue(), 6);
    expectPolygon(draw.getFillDraw(0), { { 4, 5 }, { 5, 6 } }, "polygon");
    MathMLPoint p1, p2, p3;
    double width = 0;
    draw.getLongdiv(&p1, &p2, &p3, &width);
    EXPECT_EQ(p1, MathMLPoint(4, 5));
    EXPECT_EQ(p3, MathMLPoint(5, 6));
    EXPECT_EQ(width, 0.5) << "the width does not move";
}

TEST(MathMLDrawTest, EmptyListsAndRemoval)
{
    MathMLDraw draw;
    EXPECT_EQ(draw.getDrawInfo(-1), nullptr);
    EXPECT_EQ(draw.getDrawInfo(0), nullptr);
    EXPECT_EQ(draw.getFillDraw(0), nullptr);
    EXPECT_EQ(draw.getFillDraw(-1), nullptr);
    EXPECT_FALSE(draw.hasLongdiv());
    // Preset to 9 to show that getLongdiv writes zeros when no long division is set, rather than
    // leaving the arguments as they were.
    MathMLPoint p1(9, 9), p2(9, 9), p3(9, 9);
    double width = 9;
    draw.getLongdiv(&p1, &p2, &p3, &width);
    EXPECT_EQ(p1, MathMLPoint());
    EXPECT_EQ(p2, MathMLPoint());
    EXPECT_EQ(p3, MathMLPoint());
    EXPECT_EQ(width, 0);
    draw.endPath(); // nothing to end

    // Records without polygons are still removed; the long division and
    // the draw offset stay.
    draw.appendRectangle(MathMLRect(0, 0, 1, 1), 1);
    draw.appendDrawLine(a, b, 1);
    draw.setLongdiv(a, b, c, 0.5);
    // Replaces the first long division. Its first point b, (1, 0), is then moved by (2, 2) to the
    // (3, 2) expected below.
    draw.setLongdiv(b, c, d, 0.25);
    draw.offset(2, 2);
    ASSERT_EQ(draw.getNumberOfDrawInfo(), 2);
    // The count itself is already out of range and gives null, like a negative index.
    EXPECT_EQ(draw.getDrawInfo(draw.getNumberOfDrawInfo()), nullptr);
    draw.removeAllDraw();
    EXPECT_EQ(draw.getNumberOfDrawInfo(), 0);
    EXPECT_TRUE(draw.hasLongdiv());
    // Null may be passed for the points that the caller does not want.
    draw.getLongdiv(&p1, nullptr, nullptr, &width);
    EXPECT_EQ(p1, MathMLPoint(3, 2)) << "the second record, moved";
    EXPECT_EQ(width, 0.25);
    EXPECT_EQ(draw.getDrawOffsetX(), 2);

    // The path of a new layout begins with its first record even though
    // the last one before the removal left its path open.
    draw.appendRectangle(MathMLRect(0, 0, 1, 1), 0.75);
    EXPECT_TRUE(draw.getDrawInfo(0)->isBeginPath());
    EXPECT_EQ(draw.getDrawInfo(0)->getLineWidth(), 0.75);
    // Adds a polygon first, so that the empty fill list after clearAll is a result of the call.
    draw.appendFillDraw({ a, b, c });
    draw.clearAll();
    EXPECT_EQ(draw.getFillDraw(0), nullptr);
    EXPECT_EQ(draw.getNumberOfDrawInfo(), 0);
}
