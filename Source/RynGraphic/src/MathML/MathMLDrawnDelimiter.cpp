#include "MathML/MathMLDrawnDelimiter.h"

#include <algorithm>
#include <iterator>

namespace RynGraphicMathML {

namespace {

// The shapes' constants are single-precision values widened to double.
constexpr double k002 = double(0.02f);
constexpr double k004 = double(0.04f);
constexpr double k005 = double(0.05f);
constexpr double k008 = double(0.08f);
constexpr double k01 = double(0.1f);
constexpr double k026 = double(0.26f);
constexpr double k03 = double(0.3f);
constexpr double k04 = double(0.4f);
constexpr double k09 = double(0.9f);

enum Shape {
    DOUBLE_BAR,
    TOP_BRACKET,
    BOTTOM_BRACKET,
    LEFT_SQUARE,
    RIGHT_SQUARE,
    LEFT_FLOOR,
    RIGHT_FLOOR,
    LEFT_CEILING,
    RIGHT_CEILING,
    LEFT_ANGLE,
    RIGHT_ANGLE,
    SHAPE_COUNT
};

// The characters, in the order of the shapes: the texts of the MathML 2
// entities Verbar, tbrk, bbrk, lsqb, rsqb, lfloor, rfloor, LeftCeiling,
// RightCeiling, LeftAngleBracket and RightAngleBracket.
constexpr char16_t kDelimiters[SHAPE_COUNT] = {
    u'\u2016', u'\u23B4', u'\u23B5', u'[', u']', u'\u230A', u'\u230B', u'\u2308', u'\u2309', u'\u2329',
    u'\u232A',
};

int shapeOf(const icu::UnicodeString& text)
{
    if (text.length() != 1)
        return SHAPE_COUNT;
    const char16_t c = text.charAt(0);
    return static_cast<int>(std::find(std::begin(kDelimiters), std::end(kDelimiters), c) - std::begin(kDelimiters));
}

// Fills the polygon list in place, reusing the storage of the polygons it
// held, so that laying a delimiter out again allocates nothing.
class Polygons {
public:
    explicit Polygons(std::vector<MathMLPolygon>& list)
        : list_(list)
    {
    }
    ~Polygons() { list_.resize(used_); }
    Polygons(const Polygons&) = delete;
    Polygons& operator=(const Polygons&) = delete;

    void add(std::initializer_list<MathMLPoint> points)
    {
        if (used_ == list_.size())
            list_.emplace_back();
        list_[used_++].assign(points);
    }
    // A stroke: the rectangle [x0, x1] x [y0, y1] closed, from (x0, y0)
    // down the x0 side, along y1, up the x1 side and back.
    void stroke(double x0, double x1, double y0, double y1)
    {
        add({ { x0, y0 }, { x0, y1 }, { x1, y1 }, { x1, y0 }, { x0, y0 } });
    }

private:
    std::vector<MathMLPolygon>& list_;
    size_t used_ = 0;
};

double squareFamily(Polygons& out, Shape shape, const MathMLPoint& p, double a, double b, double sx, double sy)
{
    const double t = k002 * b;
    const double xL = p.x + k005 * b * sx;
    const double xR = p.x + k026 * b * sx;
    const double yT = p.y - sy * b * a + k008 * b * sy;
    const double yB = p.y + sy * b * (1 - a) - k008 * b * sy;
    const bool left = shape == LEFT_SQUARE || shape == LEFT_FLOOR || shape == LEFT_CEILING;
    const bool top = shape == LEFT_SQUARE || shape == RIGHT_SQUARE || shape == LEFT_CEILING
        || shape == RIGHT_CEILING;
    const bool bottom = shape == LEFT_SQUARE || shape == RIGHT_SQUARE || shape == LEFT_FLOOR
        || shape == RIGHT_FLOOR;
    if (left)
        out.stroke(xL, xL + t, yT, yB);
    else
        out.stroke(xR - t, xR, yT, yB);
    if (top)
        out.stroke(xL, xR, yT, yT + t);
    if (bottom)
        out.stroke(xL, xR, yB, yB - t);
    return 2 * k005 * b * sx + k026 * b * sx;
}

double doubleBar(Polygons& out, const MathMLPoint& p, double a, double b, double sx, double sy)
{
    const double t = k002 * b;
    const double x1 = p.x + k01 * b * sx;
    const double x2 = p.x + k03 * b * sx;
    const double yT = p.y - sy * b * a + k01 * b * sy;
    const double yB = p.y + k09 * sy * b * (1 - a);
    out.stroke(x1, x1 + t, yT, yB);
    out.stroke(x2, x2 - t, yT, yB);
    return 2 * k01 * b * sx + k03 * b * sx;
}

// Leg and bar thicknesses are plain layout units here, not scaled. The
// right leg stands as far inside the advance (sx x size) as the left one:
// its outer edge is size x (sx - 0.02) from q, which keeps the bracket
// within its advance at every size.
double topBracket(Polygons& out, const MathMLPoint& q, double size, double sx, double sy)
{
    const double x0 = q.x + k002 * size;
    const double xR = q.x + size * (sx - k002);
    const double yT = q.y;
    const double yB = q.y + sy * k04 * size - 0.2 * size;
    out.stroke(x0, x0 + k002, yT, yB);
    out.add({ { x0, yT }, { xR, yT }, { xR, yT + k004 }, { x0, yT + k004 }, { x0, yT } });
    out.stroke(xR, xR - k002, yT, yB);
    return sx * size;
}

double bottomBracket(Polygons& out, const MathMLPoint& q, double a, double b, double sx, double sy)
{
    const double t = k002 * b;
    const double x0 = q.x + k002 * b * sx;
    const double x2 = q.x + k03 * b * sx;
    const double yT = q.y - sy * b * a;
    const double yB = q.y + sy * b * (1 - a);
    out.stroke(x0, x0 + t, yT, yB);
    out.add({ { x0, yB }, { x2, yB }, { x2, yB - 2 * t }, { x0, yB - 2 * t }, { x0, yB } });
    out.stroke(x2, x2 - t, yT, yB);
    return k03 * b * sx + 2 * k002 * b * sx;
}

double angleBracket(Polygons& out, bool left, const MathMLPoint& p, double a, double b, double sx, double sy)
{
    const double t = k002 * b;
    const double xL = p.x + k002 * b * sx;
    const double xR = p.x + k03 * b * sx;
    const double yT = p.y - sy * b * a + k01 * b * sy;
    const double yM = p.y - sy * b * a + 0.5 * sy * b;
    const double yB = p.y + sy * b * (1 - a) - k01 * b * sy;
    if (left)
        out.add({ { xR, yT }, { xL + t, yM }, { xR, yB }, { xR - t, yB }, { xL, yM }, { xR - t, yT }, { xR, yT } });
    else
        out.add({ { xL, yT }, { xR - t, yM }, { xL, yB }, { xL + t, yB }, { xR, yM }, { xL + t, yT }, { xL, yT } });
    return k03 * b * sx + 2 * k002 * b * sx;
}

} // namespace

bool isDrawnDelimiter(const icu::UnicodeString& text)
{
    return shapeOf(text) < SHAPE_COUNT;
}

double layoutDrawnDelimiter(std::vector<MathMLPolygon>& polygons, const icu::UnicodeString& text,
    const MathMLPoint& point, double size, double a, double b, const MathMLScale& scale)
{
    const int shape = shapeOf(text);
    if (shape >= SHAPE_COUNT)
        return 0;
    const double sx = scale.getScaleX();
    const double sy = scale.getScaleY();
    Polygons out(polygons);
    switch (shape) {
    case DOUBLE_BAR:
        return doubleBar(out, point, a, b, sx, sy);
    case TOP_BRACKET:
    case BOTTOM_BRACKET: {
        // The horizontal brackets are placed from x over the horizontal
        // scale; a scale of 0 (a bracket squeezed to nothing) keeps x.
        const MathMLPoint q(sx != 0 ? point.x / sx : point.x, point.y);
        return shape == TOP_BRACKET ? topBracket(out, q, size, sx, sy) : bottomBracket(out, q, a, b, sx, sy);
    }
    case LEFT_ANGLE:
    case RIGHT_ANGLE:
        return angleBracket(out, shape == LEFT_ANGLE, point, a, b, sx, sy);
    default:
        return squareFamily(out, static_cast<Shape>(shape), point, a, b, sx, sy);
    }
}

} // namespace RynGraphicMathML
