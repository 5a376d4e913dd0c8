/*
 * Exercises the geometry of a MathMLArea: how child rectangles and text runs build up its content,
 * and how paddings, borders, spaces, anchors and styles then move or stretch the result. An area
 * carries its state from call to call, so what is expected after a step also depends on the steps
 * before it. x grows to the right and y downwards: a run of ascent 1 on baseline 0 has its top at
 * -1. Two small helpers compare rectangles and points and tag a failure with a label.
 */
#include <RynGraphic/MathMLArea.h>

#include <gtest/gtest.h>

#include <functional>

using namespace RynGraphicMathML;

namespace {

const MathMLScale kPlain;

// Takes the edges as left, top, right, bottom, not as x, y, width and height. The checks are
// non-fatal, so a wrong edge does not hide the others.
void expectRect(const MathMLRect& r, double l, double t, double rt, double b, const char* what)
{
    EXPECT_DOUBLE_EQ(r.left, l) << what;
    EXPECT_DOUBLE_EQ(r.top, t) << what;
    EXPECT_DOUBLE_EQ(r.right, rt) << what;
    EXPECT_DOUBLE_EQ(r.bottom, b) << what;
}

void expectPoint(const MathMLPoint& p, double x, double y, const char* what)
{
    EXPECT_DOUBLE_EQ(p.x, x) << what;
    EXPECT_DOUBLE_EQ(p.y, y) << what;
}

} // namespace

TEST(MathMLAreaTest, RectUnionKeepsCollapsedRectangles)
{
    // Right goes from 3 to 10 and bottom from 4 to 10; a union that skipped zero-size rectangles
    // would leave (1, 2, 3, 4).
    MathMLRect r(1, 2, 3, 4);
    r.unite(MathMLRect(10, 10, 10, 10));
    expectRect(r, 1, 2, 10, 10, "a point still pulls the box");
    r.offset(-1, 2);
    expectRect(r, 0, 4, 9, 12, "offset");
    EXPECT_FALSE(r.isEmpty());
    EXPECT_TRUE(MathMLRect(0, 0, 5, 0).isEmpty());
}

TEST(MathMLAreaTest, TextPositionsAndTheirIndex)
{
    MathMLArea area;
    expectPoint(area.getTextBaseLinePoint(0), 0, 0, "fresh area");
    expectPoint(area.getTextBaseLinePoint(-1), 0, 0, "negative index");
    area.moveToTextPoint(2, 5);
    // The pen stands at x 2. A lead of 0.25 puts the run at 2.25, and lead, width 3 and trail 0.5
    // together bring the pen to 5.75, where the next run begins.
    area.appendTextObject(3, 1, 0.5, kPlain, 0, true, 0.25, 0.5);
    area.appendTextObject(4, 1, 0.5, MathMLScale(1, 2, 1), 0, true, 0, 0);
    ASSERT_EQ(area.getTextObjectCount(), 2);
    expectPoint(area.getTextBaseLinePoint(0), 2.25, 5, "the lead moves the run's start");
    expectPoint(area.getTextBaseLinePoint(1), 5.75, 5, "second run after the first's advance");
    expectPoint(area.getTextBaseLinePoint(2), 0, 0, "index at the count");
    EXPECT_EQ(area.getTextScale(1).getScaleY(), 2);
    EXPECT_TRUE(area.getTextScale(5).isNop());
    expectPoint(area.getNextTextPoint(), 9.75, 5, "next text point");
}

// The raw border is the content grown by the paddings after every append;
// borders are not part of that rebuild.
TEST(MathMLAreaTest, RawBorderRebuiltAfterEachAppend)
{
    MathMLArea area;
    area.setPaddingRight(1);
    area.setPaddingBottom(2);
    // The border width of 5 is there to show up if a rebuild added it: the first append gives the
    // content (0, -3, 4, 1), and with a right padding of 1 the raw border ends at x 5, not 10.
    area.setBorderRightWidth(5);
    const struct {
        const char* what;
        std::function<void(MathMLArea&)> append;
    } appends[] = {
        { "appendChildArea", [](MathMLArea& a) { a.appendChildArea(MathMLRect(0, -3, 4, 1)); } },
        { "appendTextObject", [](MathMLArea& a) { a.appendTextObject(6, 3, 1, kPlain, 0, true, 0, 0); } },
        { "appendSpaceTextObject", [](MathMLArea& a) { a.appendSpaceTextObject(7); } },
        { "putText", [](MathMLArea& a) { a.putText(MathMLPoint(1, 0), 8, 2, -1, kPlain); } },
        { "offsetContentRect", [](MathMLArea& a) { a.offsetContentRect(1, 1); } },
        { "setTextRspace up", [](MathMLArea& a) { a.setTextRspace(0.5); } },
        { "setTextLspace up", [](MathMLArea& a) { a.setTextLspace(0.5); } },
    };
    // The steps share one area and build on each other, so the text spaces are raised only once
    // there is text.
    for (const auto& step : appends) {
        step.append(area);
        const MathMLRect& c = area.getContentRect();
        expectRect(area.getRawBorderRect(), c.left, c.top, c.right + 1, c.bottom + 2, step.what);
    }
    expectRect(area.getSubRect(), area.getRawBorderRect().left, area.getRawBorderRect().top,
        area.getRawBorderRect().right, area.getRawBorderRect().bottom, "getSubRect");
}

TEST(MathMLAreaTest, ChildAreas)
{
    MathMLArea area;
    area.appendChildArea(MathMLRect(1, -2, 3, 1));
    expectRect(area.getChildRect(), 0, -2, 3, 1, "united with the empty rectangle at the origin");
    EXPECT_EQ(area.getNextPoint().x, 3);
    area.appendChildArea(MathMLRect(3, -4, 5, 0));
    expectRect(area.getContentRect(), 0, -4, 5, 1, "content");
    EXPECT_EQ(area.getNextPoint().x, 5);

    area.appendTextObject(2, 1, 1, kPlain, 0, true, 0, 0);
    // Starts the row over before placing the child: the right edge drops from at least 5 to 2,
    // while the top stays at -4 although the new child reaches up only to -1.
    area.putChildArea(MathMLRect(0, -1, 2, 1));
    EXPECT_EQ(area.getTextObjectCount(), 0) << "putChildArea drops the text line";
    expectRect(area.getContentRect(), 0, -4, 2, 1, "widths collapsed, heights kept");
    expectRect(area.getRawBorderRect(), 0, -4, 2, 1, "raw border rebuilt");
    EXPECT_EQ(area.getNextPoint().x, 2);
}

TEST(MathMLAreaTest, BordersPaddingsAndClip)
{
    MathMLArea area;
    area.appendChildArea(MathMLRect(0, -1, 4, 1));
    area.setPaddingLeft(0); // nothing moves
    area.setBorderTopWidth(-2);
    EXPECT_EQ(area.getBorderTopWidth(), 0) << "a negative width is stored as 0";
    area.setBorderLeftWidth(0.5);
    expectRect(area.getRawBorderRect(), -0.5, -1, 4, 1, "widened by the left border");

    // Paddings that move the area and ones that do not.
    const struct {
        const char* what;
        void (MathMLArea::*set)(double);
        double dx, dy;
    } paddings[] = {
        { "top", &MathMLArea::setPaddingTop, 0, 3 },
        { "left", &MathMLArea::setPaddingLeft, 3, 0 },
        { "bottom", &MathMLArea::setPaddingBottom, 0, 0 },
        { "right", &MathMLArea::setPaddingRight, 0, 0 },
    };
    for (const auto& p : paddings) {
        MathMLArea a;
        a.appendTextObject(2, 1, 1, kPlain, 0, true, 0, 0);
        (a.*p.set)(3);
        expectPoint(a.getBasePoint(), p.dx, p.dy, p.what);
        expectPoint(a.getTextBaseLinePoint(0), p.dx, p.dy, p.what);
        expectRect(a.getContentRect(), p.dx, -1 + p.dy, 2 + p.dx, 1 + p.dy, p.what);
        // Lowering it again moves back by the change.
        (a.*p.set)(1);
        // Going from 3 to 1 moves by -2, so a shift of 3 ends at 1, which is dx / 3 or dy / 3;
        // where nothing moved it stays 0.
        expectPoint(a.getBasePoint(), p.dx / 3, p.dy / 3, p.what);
    }

    // The clip rectangle overrides the border rectangle only when it has a size.
    EXPECT_EQ(&area.getBorderRect(), &area.getRawBorderRect());
    // While no clip applies, getBorderRect returns a reference to the raw border itself, so the
    // checks around this compare addresses rather than edges.
    area.setClipRect(MathMLRect(1, 1, 2, 2));
    expectRect(area.getBorderRect(), 1, 1, 2, 2, "clip rectangle");
    area.setClipRect(MathMLRect(1, 1, 2, 1));
    EXPECT_EQ(&area.getBorderRect(), &area.getRawBorderRect()) << "zero height falls back";
}

TEST(MathMLAreaTest, ReducedRunHeightsAndLines)
{
    MathMLArea area;
    // The false argument counts the run at 0.9 of its height, with 0.9 held as a float: 10 x
    // 0.8999999761581421 = 8.999999761581421. EXPECT_EQ is exact, so a result computed with a
    // double 0.9 would fail.
    area.appendTextObject(1, 10, 2, kPlain, 0, false, 0, 0);
    EXPECT_EQ(area.getTextRect().top, -8.999999761581421);
    EXPECT_EQ(area.getTextRect().bottom, 1.7999999523162842);
    EXPECT_EQ(area.getLineAscent(), 8.999999761581421);
    EXPECT_EQ(area.getLineDescent(), 1.7999999523162842);

    // A shifted run moves its box, not its start point.
    area.appendTextObject(1, 1, 1, kPlain, -20, true, 0, 0);
    EXPECT_EQ(area.getTextRect().top, -21);
    EXPECT_EQ(area.getTextBaseLinePoint(1).y, 0);

    // Full-height lines of 8 + 2 are 12.5 apart, starting at base x plus the
    // left space.
    MathMLArea lines;
    lines.setTextLspace(0.5);
    lines.appendTextObject(3, 8, 2, kPlain, 0, true, 0, 0);
    lines.appendTextObject(3, 6, 1, kPlain, 0, true, 0, 0);
    // The second run's 6 + 1 does not shorten the line, as the largest ascent and descent count.
    // The move then resets the line ascent to 0 for the runs of the next line.
    lines.moveNewLineTextObject();
    expectPoint(lines.getNextTextPoint(), 0.5, 12.5, "second line");
    EXPECT_EQ(lines.getLineAscent(), 0);
    lines.appendTextObject(3, 8, 2, kPlain, 0, true, 0, 0);
    lines.moveNewLineTextObject();
    expectPoint(lines.getNextTextPoint(), 0.5, 25, "third line");

    // A new line of the area.
    MathMLArea rows;
    rows.appendChildArea(MathMLRect(0, -1, 5, 1));
    rows.appendTextObject(5, 1, 1, kPlain, 0, true, 0, 0);
    // The two amounts add up to the drop, 2 + 1.5 = 3.5. Child and text rectangles shrink to the
    // base point, while the content keeps the extent of the first row.
    rows.newlineArea(2, 1.5);
    EXPECT_EQ(rows.getOrginOffset().height, 3.5);
    expectRect(rows.getChildRect(), 0, 0, 0, 0, "child rectangle on the base point");
    expectRect(rows.getTextRect(), 0, 0, 0, 0, "text rectangle on the base point");
    expectPoint(rows.getNextPoint(), 0, 3.5, "next point");
    expectPoint(rows.getNextTextPoint(), 0, 3.5, "next text point");
    expectRect(rows.getContentRect(), 0, -1, 5, 1, "content unchanged");
}

TEST(MathMLAreaTest, MovingTheAreaUnderAVerticalScale)
{
    MathMLArea area;
    area.appendTextObject(2, 1, 1, MathMLScale(1, 2, 1), 0, true, 0, 0);
    area.appendTextObject(2, 1, 1, kPlain, 0, true, 0, 0);
    area.setClipRect(MathMLRect(0, 0, 1, 1));
    // A run's position is kept in units of its own scale, so the shift is divided by it: 6 / 2 = 3
    // for the first run, the full 6 for the second.
    area.offsetBorderRect(0, 6);
    expectPoint(area.getTextBaseLinePoint(0), 0, 3, "scaled run moves by 6 / 2");
    expectPoint(area.getTextBaseLinePoint(1), 2, 6, "plain run");
    expectPoint(area.getBasePoint(), 0, 6, "base point");
    expectRect(area.getContentRect(), 0, 5, 4, 7, "content");
    expectRect(area.getClipRect(), 0, 0, 1, 1, "clip rectangle stays");
    expectPoint(area.getNextTextPoint(), 4, 6, "next text point");

    // Moving the content moves the clip rectangle too, but not the base point.
    area.offsetContentRect(MathMLSize(1, 2));
    expectPoint(area.getBasePoint(), 0, 6, "base point stays");
    expectRect(area.getClipRect(), 1, 2, 2, 3, "clip moved");
    expectPoint(area.getTextBaseLinePoint(0), 1, 4, "scaled run moves by 2 / 2");
    expectRect(area.getRawBorderRect(), 1, 7, 5, 9, "raw border rebuilt");

    // A run of vertical scale 0 moves by the plain offset.
    MathMLArea flat;
    flat.appendTextObject(2, 1, 1, MathMLScale(1, 0, 1), 0, true, 0, 0);
    // Dividing 4 by a scale of 0 has no finite result, so the offset is used as it is.
    flat.offsetBorderRect(0, 4);
    expectPoint(flat.getTextBaseLinePoint(0), 0, 4, "vertical scale 0");
}

TEST(MathMLAreaTest, TextSpacesWidenAndNarrow)
{
    MathMLArea area;
    area.appendTextObject(4, 1, 1, kPlain, 0, true, 0, 0);
    area.setTextRspace(2);
    expectRect(area.getContentRect(), 0, -1, 6, 1, "right space raised to 2");
    area.setTextRspace(0);
    expectRect(area.getContentRect(), 0, -1, 4, 1, "lowered again");
    expectRect(area.getRawBorderRect(), 0, -1, 4, 1, "raw border narrowed too");

    area.setTextLspace(1);
    expectRect(area.getTextRect(), 1, -1, 5, 1, "text moved right");
    expectPoint(area.getTextBaseLinePoint(0), 1, 0, "run moved right");
    expectRect(area.getContentRect(), 0, -1, 5, 1, "content grown to the left space");
    // A change of 0.25 - 1 = -0.75 takes the text from 1 to 0.25 and the right edges from 5 to
    // 4.25; the left content edge stays at 0.
    area.setTextLspace(0.25);
    expectRect(area.getTextRect(), 0.25, -1, 4.25, 1, "text moved back");
    expectRect(area.getContentRect(), 0, -1, 4.25, 1, "right edges narrowed by the change");
    expectRect(area.getRawBorderRect(), 0, -1, 4.25, 1, "raw border narrowed by the change");
    EXPECT_EQ(area.getNextTextPoint().x, 4.25);
}

TEST(MathMLAreaTest, EveryAnchorOnOneRectangle)
{
    // Raw border (2, -3, 6, 1) and baseline 0; the anchor is placed on (10, 20).
    const struct {
        // mode % 3 picks the side (2 left, 4 centre, 6 right) and mode / 3 the height (baseline 0,
        // top -3, bottom 1, middle -1). A plain int lets the loop also pass 12 and -1.
        int mode;
        double ax, ay;
    } anchors[] = {
        { 0, 2, 0 }, { 1, 4, 0 }, { 2, 6, 0 },
        { 3, 2, -3 }, { 4, 4, -3 }, { 5, 6, -3 },
        { 6, 2, 1 }, { 7, 4, 1 }, { 8, 6, 1 },
        { 9, 2, -1 }, { 10, 4, -1 }, { 11, 6, -1 },
        { 12, 10, 20 }, { -1, 10, 20 }, // no anchor: nothing moves
    };
    for (const auto& a : anchors) {
        MathMLArea area;
        area.appendChildArea(MathMLRect(2, -3, 6, 1));
        area.setPaddingLeft(0);
        area.setEffectiveBorderRect(MathMLRect(2, -3, 6, 1));
        area.appendTextObject(1, 1, 1, kPlain, 0, true, 0, 0);
        // The append has just rebuilt the raw border from the content, so the rectangle with left
        // edge 2 is set once more before anchoring.
        area.setEffectiveBorderRect(MathMLRect(2, -3, 6, 1));
        area.setClipRect(MathMLRect(0, 0, 1, 1));
        area.setBasePoint(MathMLPoint(10, 20), static_cast<MathMLOrgMode>(a.mode));
        // The distance from the anchor to (10, 20) is the move expected of the whole area. Mode 4
        // gives dx 6 and dy 23: the raw border becomes (8, 20, 12, 24), whose top centre is (10,
        // 20).
        const double dx = 10 - a.ax, dy = 20 - a.ay;
        SCOPED_TRACE(a.mode);
        expectPoint(area.getBasePoint(), dx, dy, "base point");
        expectRect(area.getRawBorderRect(), 2 + dx, -3 + dy, 6 + dx, 1 + dy, "raw border");
        expectRect(area.getClipRect(), dx, dy, 1 + dx, 1 + dy, "clip rectangle");
        expectPoint(area.getTextBaseLinePoint(0), dx, dy, "text run");
        expectPoint(area.getNextTextPoint(), 1 + dx, dy, "next text point");
        expectPoint(area.getNextPoint(), 6 + dx, dy, "next point");
    }
}

TEST(MathMLAreaTest, StretchingSettersAndClearing)
{
    MathMLArea area;
    area.appendTextObject(3, 1, 1, kPlain, 0, true, 0, 0);
    area.resizeTextObjectHeight(0.5, 0.25);
    expectRect(area.getTextRect(), 0, -1.5, 3, 1.25, "text stretched");
    expectRect(area.getRawBorderRect(), 0, -1.5, 3, 1.25, "raw border stretched");

    // Stretched five times: the baseline drops by 2 x the text depth.
    MathMLArea tall = area;
    // The depth is 1.25 after the stretch above, hence 2.5. Working on copies keeps area unchanged
    // for the steps further down.
    tall.resizeTextRect(MathMLScale(1, 5, 1));
    EXPECT_EQ(tall.getBasePoint().y, 2.5);
    // A factor below 1 moves nothing.
    MathMLArea squeezed = area;
    squeezed.resizeTextRect(MathMLScale(1, 0.5, 1));
    EXPECT_EQ(squeezed.getBasePoint().y, 0);

    area.setWidthBorderRect(7);
    area.setHeightBorderRect(4);
    expectRect(area.getRawBorderRect(), 0, -1.5, 7, 2.5, "width and height set");
    EXPECT_EQ(area.getContentRect().right, 7);

    const struct {
        int code;
        double l, r, b, baseX;
    } styles[] = {
        { 0, 1, 7, 2.5, 0 }, { 1, 0, 8, 2.5, 0 }, { 2, 0, 7, 3.5, 0 }, { 3, 1, 8, 2.5, 1 }, { 4, 0, 7, 2.5, 0 },
    };
    // With a width of 1, code 0 moves the left edge in, 1 the right edge out and 2 the bottom
    // down; 3 shifts both side edges and the base point, and 4 changes nothing.
    for (const auto& s : styles) {
        MathMLArea a = area;
        a.setStyle(static_cast<MathMLStyleCode>(s.code), 1);
        SCOPED_TRACE(s.code);
        expectRect(a.getRawBorderRect(), s.l, -1.5, s.r, s.b, "setStyle");
        EXPECT_EQ(a.getBasePoint().x, s.baseX);
    }

    area.setTextLspace(1);
    area.setPaddingTop(1);
    area.clearLayoutObject();
    EXPECT_EQ(area.getTextObjectCount(), 0);
    EXPECT_EQ(area.getTextLspace(), 0);
    expectPoint(area.getNextTextPoint(), 0, 1, "next text point on the base point");
    // The top padding grew the raw border by 1 and moved everything down by 1.
    expectRect(area.getContentRect(), 0, -0.5, 0, 2.25, "widths collapsed");
    // Rebuilt from content and paddings: top -0.5 - 1 = -1.5, bottom 2.25 + 0. The height of 4 set
    // earlier does not survive.
    expectRect(area.getRawBorderRect(), 0, -1.5, 0, 2.25, "raw border collapsed");
    EXPECT_EQ(area.getPaddingTop(), 1) << "paddings stay";
}
