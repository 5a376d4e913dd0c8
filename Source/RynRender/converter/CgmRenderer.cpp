/*
 * Draws the first picture of a binary computer graphics metafile with cairo, into a PDF or a PNG
 * held in memory. renderCgm() makes the surface and hands a cairo context to Picture, whose draw()
 * pulls elements from the reader one by one. Attribute elements only change fields of Picture;
 * primitives turn their points into a path in page coordinates and stroke or fill it with the
 * attributes held at that moment. The mapping is fixed when the picture's body begins, so extent
 * and background must be read before that, and primitives ahead of it are ignored. Elements that
 * are not drawn are collected by name and reported beside a successful result, whereas unreadable
 * data ends the drawing with a reason and no bytes.
 */
#include "CgmRenderer.h"

#include "VectorLimits.h"

#include <RynGraphic/CgmElementReader.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace RynRender {

using RynGraphic::CgmElementReader;

namespace {

// Components run from 0 to 1 as cairo takes them. The default is black, which is also what an
// index without a table entry yields.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Cairo's write callback for both the PDF and the PNG; closure is the std::string that receives
// the bytes. Output over the limit is refused before it is appended, and cairo then reports the
// error as the status that renderCgm() checks.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::string*>(closure);
    if (out->size() + length > VectorLimits::MAX_OUTPUT_BYTES)
        return CAIRO_STATUS_WRITE_ERROR;
    out->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Latin-1 text as UTF-8 (metafile strings are of the ISO 8859-1 set).
std::string utf8OfLatin1(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        // Control characters are dropped, NUL among them, so the c_str() passed to cairo later
        // cannot end early.
        if (c < 0x20)
            continue;
        if (c < 0x80) {
            out += char(c);
        } else {
            // Two bytes are enough for 0x80 to 0xFF. For 0xE9 the upper two bits give 0xC0 | 3 =
            // 0xC3 and the lower six give 0x80 | 0x29 = 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The graphics state of one picture and the interpreter that changes it. It borrows the cairo
// context, which must outlive it. Coordinates are kept in the metafile's own units (VDC) and
// mapped through vdc_ when a path is built; line and edge widths are stored in page points.
class Picture {
public:
    Picture(cairo_t* cr, double width, double height)
        : cr_(cr)
        , width_(width)
        , height_(height)
    {
        // Index 0 starts as white and 1 as black, so indexed colours work before a colour table is
        // read; a table may overwrite both.
        table_[0] = { 1, 1, 1 };
        table_[1] = { 0, 0, 0 };
    }

    // Draws up to the end of the first picture; false with the reason for
    // data that cannot be read.
    bool draw(CgmElementReader& r, std::string& reason)
    {
        int64_t elements = 0;
        bool inBody = false;
        while (r.next()) {
            // Counts elements of every class, so a long run of elements that draw nothing is
            // bounded too.
            if (++elements > VectorLimits::MAX_CGM_ELEMENTS) {
                reason = "the metafile has too many elements";
                return false;
            }
            // Has to come before the element is interpreted: the precisions decide how the
            // parameters of later elements are read.
            if (!r.applyPrecision()) {
                reason = "the metafile declares a precision that is not supported";
                return false;
            }
            const int cls = r.elementClass(), id = r.elementId();
            // Class 0 delimits the metafile: 3 begins a picture, 4 its body, 5 ends the picture
            // and 2 the metafile. The first end reached finishes the drawing, so later pictures
            // are not read.
            if (cls == 0) {
                if (id == 4) {
                    inBody = true;
                    if (!begin(reason))
                        return false;
                } else if (id == 5 || id == 2) {
                    return inBody || fail(reason, "the metafile has no picture");
                } else if (id == 3) {
                    // Resets the extent to its default, 0 to 1 for real coordinates and 0 to 32767
                    // for integers. A picture's own extent element comes after this and replaces
                    // it before begin() uses it.
                    x1_ = y1_ = 0;
                    x2_ = y2_ = r.isVdcReal() ? 1 : 32767;
                }
                continue;
            }
            if (!element(r, cls, id, inBody)) {
                reason = "an element's parameters end too early";
                return false;
            }
        }
        // A cut element is an error even when part of the picture is drawn. Data that stops
        // cleanly between elements is accepted once the body has begun, end mark or not.
        if (r.isCut())
            return fail(reason, "the metafile is cut inside an element");
        return inBody || fail(reason, "the metafile ends before its first picture");
    }

    const std::set<std::string>& skipped() const { return skipped_; }

private:
    // Returns false so that a caller can set the reason and give up in one return expression.
    static bool fail(std::string& reason, const char* text)
    {
        reason = text;
        return false;
    }

    // The mapping of the VDC extent onto the page, y up in the extent.
    bool begin(std::string& reason)
    {
        // Both sides are divisors below. A reversed extent is allowed: its negative side gives a
        // negative factor, which mirrors the picture.
        if (x2_ == x1_ || y2_ == y1_ || !std::isfinite(x2_ - x1_) || !std::isfinite(y2_ - y1_))
            return fail(reason, "the picture's extent is empty");
        // An extent from (0,0) to (100,200) on a page of 50 by 100 gives a = 0.5 and d = -0.5 with
        // offsets 0 and 100, so y = 0 lands at 100, the bottom of the page, and y = 200 at 0, the
        // top.
        const double a = width_ / (x2_ - x1_), d = -height_ / (y2_ - y1_);
        cairo_matrix_init(&vdc_, a, 0, 0, d, -x1_ * a, -y2_ * d);
        // The two axes may be scaled differently, but a width or a text height needs one factor;
        // this is their geometric mean.
        scale_ = std::sqrt(std::fabs(a * d));
        cairo_rectangle(cr_, 0, 0, width_, height_);
        cairo_set_source_rgb(cr_, background_.r, background_.g, background_.b);
        // Without a background element the page stays unpainted; the rectangle must still be
        // dropped, or it would join the first figure's path.
        if (backgroundSet_)
            cairo_fill(cr_);
        else
            cairo_new_path(cr_);
        // Text needs a height even if none was set: a hundredth of the extent's longer side, in
        // VDC.
        if (charHeight_ <= 0)
            charHeight_ = std::max(std::fabs(x2_ - x1_), std::fabs(y2_ - y1_)) / 100;
        // applyClip() does nothing until this is set. A clip rectangle read before the body was
        // only stored, and takes effect with the call below.
        mapped_ = true;
        applyClip();
        return true;
    }

    void skip(const std::string& name) { skipped_.insert(name); }

    // Resolves the colour when the attribute is read, so a later change of the table does not
    // recolour an attribute already set. The colour selection mode decides whether components or
    // an index is read.
    bool colour(CgmElementReader& r, Rgb& out)
    {
        if (directColours_) {
            double c[3];
            if (!r.directColour(c))
                return false;
            out = { c[0], c[1], c[2] };
            return true;
        }
        int64_t index = 0;
        if (!r.colourIndex(index))
            return false;
        const auto found = table_.find(index);
        out = found != table_.end() ? found->second : Rgb {};
        return true;
    }

    // A width in points by its specification mode: 0 absolute (VDC), 1
    // scaled (of a thousandth of the page's longer side), 2 fractional,
    // 3 millimetres.
    bool width(CgmElementReader& r, int mode, double& points)
    {
        double w = 0;
        // The mode also decides how the number is encoded, a VDC value or a real, so the mode
        // element has to precede the width.
        if (mode == 0 ? !r.vdc(w) : !r.realValue(w))
            return false;
        const double longer = std::max(width_, height_);
        switch (mode) {
        case 0:
            points = std::fabs(w) * scale_;
            break;
        case 2:
            points = w * longer;
            break;
        case 3:
            points = w * 72 / 25.4;
            break;
        default:
            // On a page whose longer side is 800 points a scaled width of 2 becomes 1.6 points.
            points = w * longer / 1000;
            break;
        }
        // Negative widths become 0, none exceeds the page's longer side, and a value that is not
        // finite becomes 0, so cairo gets a usable number.
        points = std::isfinite(points) ? std::clamp(points, 0.0, longer) : 0;
        return true;
    }

    // Reads points to the end of the element as x, y pairs in VDC. True means that every byte was
    // used; a rest too short for a point, or more points than the limit, gives false. An element
    // without points gives an empty list.
    bool points(CgmElementReader& r, std::vector<double>& xy)
    {
        xy.clear();
        double x = 0, y = 0;
        while (r.remaining() > 0 && r.point(x, y)) {
            if (xy.size() / 2 >= size_t(VectorLimits::MAX_CGM_POINTS))
                return false;
            xy.push_back(x);
            xy.push_back(y);
        }
        return r.remaining() == 0;
    }

    // Adds one subpath to cairo's current path and does not paint, so callers can collect several
    // and paint them together. Points are mapped here instead of through cairo's own matrix, which
    // keeps pen widths and dashes in page points even if the axes are scaled differently.
    void pathOf(const std::vector<double>& xy, bool close)
    {
        for (size_t i = 0; i + 1 < xy.size(); i += 2) {
            double x = xy[i], y = xy[i + 1];
            cairo_matrix_transform_point(&vdc_, &x, &y);
            if (i == 0)
                cairo_move_to(cr_, x, y);
            else
                cairo_line_to(cr_, x, y);
        }
        if (close)
            cairo_close_path(cr_);
    }

    // Dash lengths grow with the line: a width of 1 gives u = 3, so type 2 is 9 on and 3 off, and
    // type 3 is 1 on and 3 off. Widths below 0.5 count as 0.5, or the dashes of thin lines would
    // shrink to nothing.
    void dashes(int64_t type, double lineWidth)
    {
        const double u = std::max(lineWidth, 0.5) * 3;
        switch (type) {
        case 2: {
            const double d[] = { 3 * u, u };
            cairo_set_dash(cr_, d, 2, 0);
            break;
        }
        case 3: {
            const double d[] = { u / 3, u };
            cairo_set_dash(cr_, d, 2, 0);
            break;
        }
        case 4: {
            const double d[] = { 3 * u, u, u / 3, u };
            cairo_set_dash(cr_, d, 4, 0);
            break;
        }
        case 5: {
            const double d[] = { 3 * u, u, u / 3, u, u / 3, u };
            cairo_set_dash(cr_, d, 6, 0);
            break;
        }
        default:
            // Cairo keeps the last pattern, so solid lines have to clear it.
            cairo_set_dash(cr_, nullptr, 0, 0);
            break;
        }
    }

    // Sets the whole pen each time, because fills, edges and text share the context and change its
    // colour, width and dashes. A width of 0 is drawn as 0.25 points. Stroking also empties the
    // path for the next figure.
    void strokeLine()
    {
        cairo_set_source_rgb(cr_, line_.r, line_.g, line_.b);
        cairo_set_line_width(cr_, lineWidth_ > 0 ? lineWidth_ : 0.25);
        cairo_set_line_cap(cr_, lineCap_);
        cairo_set_line_join(cr_, lineJoin_);
        dashes(lineType_, lineWidth_);
        cairo_stroke(cr_);
    }

    // Fills by the interior style (1 solid; hatches and patterns as solid
    // too, 0 hollow and 4 empty not at all) and strokes the edge when
    // visible (hollow draws it in the fill colour, as the standard says).
    void fillArea(bool evenOdd)
    {
        cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        const bool filled = interior_ == 1 || interior_ == 2 || interior_ == 3;
        if (interior_ == 2 || interior_ == 3)
            skip(interior_ == 2 ? "pattern fill (drawn solid)" : "hatch fill (drawn solid)");
        if (filled) {
            cairo_set_source_rgb(cr_, fill_.r, fill_.g, fill_.b);
            // Keeps the path, since the edge below is drawn along the same outline.
            cairo_fill_preserve(cr_);
        }
        // A hollow area without a visible edge gets a solid outline of 0.25 points in the fill
        // colour; a visible edge takes precedence with its own colour, type and width.
        if (edgeVisible_ || interior_ == 0) {
            const Rgb& c = edgeVisible_ ? edge_ : fill_;
            cairo_set_source_rgb(cr_, c.r, c.g, c.b);
            cairo_set_line_width(cr_, edgeVisible_ && edgeWidth_ > 0 ? edgeWidth_ : 0.25);
            dashes(edgeVisible_ ? edgeType_ : 1, edgeWidth_);
            cairo_stroke(cr_);
        } else {
            // The fill kept the path and nothing strokes it here, so it has to be dropped before
            // the next figure.
            cairo_new_path(cr_);
        }
    }

    void showText(double x, double y, const std::string& text)
    {
        cairo_matrix_transform_point(&vdc_, &x, &y);
        const std::string shown = utf8OfLatin1(text);
        // Nothing is drawn for a text that is empty or consisted of control characters only.
        if (shown.empty())
            return;
        // Fonts are numbered from 1 by their place in the font list; an index beyond the list
        // falls back to sans-serif.
        const auto font = fonts_.find(fontIndex_);
        cairo_select_font_face(cr_, font != fonts_.end() ? font->second.c_str() : "sans-serif",
            CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // With a height of 100 VDC units and a scale of 0.5 the font size is 62.5 points. The
        // bounds keep it above zero and within the page's longer side.
        const double size = std::clamp(charHeight_ * scale_ * 1.25, 0.1, std::max(width_, height_));
        cairo_set_font_size(cr_, size);
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        // The character up vector turns the text (counter-clockwise in the
        // extent, whose y is up).
        const double turn = std::atan2(-upX_, upY_);
        // An upright vector (0, 1) gives no turn. An up vector of (-1, 0) gives a quarter turn
        // counter-clockwise; cairo's angles run clockwise on a page whose y points down, hence the
        // minus.
        if (turn != 0 && std::isfinite(turn))
            cairo_rotate(cr_, -turn);
        cairo_move_to(cr_, 0, 0);
        cairo_set_source_rgb(cr_, text_.r, text_.g, text_.b);
        cairo_show_text(cr_, shown.c_str());
        cairo_restore(cr_);
    }

    // Interprets one element. False means that its parameters could not be read, which ends the
    // drawing; an element that is known but not drawn, or unknown, returns true. Attributes are
    // taken whether or not the body has begun, so defaults set ahead of it hold.
    bool element(CgmElementReader& r, int cls, int id, bool inBody)
    {
        int64_t v = 0;
        double x = 0, y = 0;
        std::vector<double> xy;
        std::string text;
        // Class and id share one key: 0x50A is class 5, element 10.
        switch (cls << 8 | id) {
        case 0x109: // maximum colour index
        case 0x101: case 0x102: case 0x103: case 0x104: case 0x105: case 0x106: case 0x107: case 0x108:
        case 0x10A: case 0x10B: case 0x10E: case 0x10F: case 0x115: case 0x301: case 0x302: case 0x307:
        case 0x204: case 0x50B: case 0x50C: case 0x50D: case 0x511: case 0x512: case 0x518: case 0x513:
        case 0x313: case 0x52A: case 0x52C: case 0x52D:
            return true; // no drawing of their own here
        case 0x10D: // font list
            for (int64_t index = 1; r.remaining() > 0; ++index) {
                if (!r.text(text))
                    return false;
                fonts_[index] = text;
            }
            return true;
        case 0x201:
            return true; // the scaling is the page's
        case 0x202:
            if (!r.enumValue(v))
                return false;
            directColours_ = v == 1;
            return true;
        case 0x203:
            // The comma expression stores the mode only after a successful read and then yields
            // true, whatever the value.
            return r.enumValue(v) && (lineWidthMode_ = int(v), true);
        case 0x205:
            return r.enumValue(v) && (edgeWidthMode_ = int(v), true);
        case 0x206:
            // Only begin() uses the extent, so it has to be read before the body starts.
            return r.point(x1_, y1_) && r.point(x2_, y2_);
        case 0x207: {
            double c[3];
            if (!r.directColour(c))
                return false;
            background_ = { c[0], c[1], c[2] };
            backgroundSet_ = true;
            return true;
        }
        case 0x305: { // clip rectangle
            // Both corners are read into locals first, so a short element leaves the old rectangle
            // in place.
            double a = 0, b = 0, c = 0, d = 0;
            if (!r.point(a, b) || !r.point(c, d))
                return false;
            clip_[0] = a, clip_[1] = b, clip_[2] = c, clip_[3] = d;
            clipSet_ = true;
            applyClip();
            return true;
        }
        case 0x306:
            if (!r.enumValue(v))
                return false;
            clipOn_ = v == 1;
            applyClip();
            return true;
        case 0x502:
            return r.indexValue(lineType_);
        case 0x503:
            return width(r, lineWidthMode_, lineWidth_);
        case 0x504:
            return colour(r, line_);
        case 0x50A:
            return r.indexValue(fontIndex_);
        case 0x50E:
            return colour(r, text_);
        case 0x50F:
            return r.vdc(charHeight_) && (charHeight_ = std::fabs(charHeight_), true);
        case 0x510: {
            // Only the up vector turns the text; the base vector is read so that a missing one is
            // noticed.
            double bx = 0, by = 0;
            return r.point(upX_, upY_) && r.point(bx, by);
        }
        case 0x516:
            return r.enumValue(interior_);
        case 0x517:
            return colour(r, fill_);
        case 0x51B:
            return r.indexValue(edgeType_);
        case 0x51C:
            return width(r, edgeWidthMode_, edgeWidth_);
        case 0x51D:
            return colour(r, edge_);
        case 0x51E:
            return r.enumValue(v) && (edgeVisible_ = v == 1, true);
        case 0x522: { // colour table
            int64_t start = 0;
            if (!r.colourIndex(start))
                return false;
            // Entries are filled upward from the start index: start 2 with three colours sets 2, 3
            // and 4 and leaves the others alone. The bound limits how far one element can grow the
            // table.
            for (int64_t i = start; r.remaining() > 0 && i < start + 65536; ++i) {
                double c[3];
                if (!r.directColour(c))
                    return false;
                table_[i] = { c[0], c[1], c[2] };
            }
            return true;
        }
        case 0x525: // line cap
            if (!r.indexValue(v))
                return false;
            lineCap_ = v == 2 ? CAIRO_LINE_CAP_ROUND : v == 3 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
            return true;
        case 0x526: // line join
            if (!r.indexValue(v))
                return false;
            lineJoin_ = v == 2 ? CAIRO_LINE_JOIN_ROUND : v == 3 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER;
            return true;
        default:
            break;
        }
        if (cls == 9 || cls == 0)
            return true; // application structures: no drawing of their own
        if (cls != 4) {
            // The temporary string behind c_str() lives until skip() has returned, and the set
            // keeps its own copy of the name.
            skip(cls == 6   ? "escapes"
                    : cls == 7 ? "external elements"
                               : ("element " + std::to_string(id) + " of class " + std::to_string(cls)).c_str());
            return true;
        }
        // Before the body there is no mapping: vdc_ is still all zeros and would put every point
        // at the origin.
        if (!inBody)
            return true;
        switch (id) {
        case 1: // polyline
            if (!points(r, xy))
                return false;
            pathOf(xy, false);
            strokeLine();
            return true;
        case 2: // disjoint polyline
            if (!points(r, xy))
                return false;
            // Each four numbers are a separate line of two points; a single point left over is not
            // drawn. One stroke after the loop paints them all.
            for (size_t i = 0; i + 3 < xy.size(); i += 4)
                pathOf({ xy[i], xy[i + 1], xy[i + 2], xy[i + 3] }, false);
            strokeLine();
            return true;
        case 3: // polymarker: dots of the line colour
            if (!points(r, xy))
                return false;
            for (size_t i = 0; i + 1 < xy.size(); i += 2) {
                double px = xy[i], py = xy[i + 1];
                cairo_matrix_transform_point(&vdc_, &px, &py);
                // Without a new subpath cairo would join each dot to the one before by a line.
                cairo_new_sub_path(cr_);
                cairo_arc(cr_, px, py, 1.5, 0, 2 * M_PI);
            }
            cairo_set_source_rgb(cr_, line_.r, line_.g, line_.b);
            cairo_fill(cr_);
            return true;
        case 4: // text
            if (!r.point(x, y) || !r.enumValue(v) || !r.text(text))
                return false;
            textX_ = x, textY_ = y;
            showText(x, y, text);
            return true;
        case 5: { // restricted text
            double dx = 0, dy = 0;
            if (!r.vdc(dx) || !r.vdc(dy) || !r.point(x, y) || !r.enumValue(v) || !r.text(text))
                return false;
            textX_ = x, textY_ = y;
            showText(x, y, text);
            return true;
        }
        case 6: // append text
            if (!r.enumValue(v) || !r.text(text))
                return false;
            showText(textX_, textY_, text);
            return true;
        case 7: // polygon
            if (!points(r, xy))
                return false;
            pathOf(xy, true);
            fillArea(true);
            return true;
        case 8: { // polygon set: points with edge flags, 2 and 3 close
            // Points gather until a flag of 2 or 3 closes the ring. All rings go into one path and
            // are filled once by the even-odd rule, so a ring inside another becomes a hole. The
            // point limit applies to each ring.
            std::vector<double> ring;
            while (r.remaining() > 0) {
                if (!r.point(x, y) || !r.enumValue(v))
                    return false;
                ring.push_back(x);
                ring.push_back(y);
                if (v == 2 || v == 3) {
                    pathOf(ring, true);
                    ring.clear();
                }
                if (ring.size() / 2 >= size_t(VectorLimits::MAX_CGM_POINTS))
                    return false;
            }
            // Closes a last ring whose final flag did not; after a closing flag the ring is empty
            // and adds no points.
            pathOf(ring, true);
            fillArea(true);
            return true;
        }
        case 11: { // rectangle
            double a = 0, b = 0;
            if (!r.point(x, y) || !r.point(a, b))
                return false;
            // Two opposite corners are given; the other two combine their coordinates.
            pathOf({ x, y, a, y, a, b, x, b }, true);
            fillArea(false);
            return true;
        }
        case 12: { // circle
            double radius = 0;
            if (!r.point(x, y) || !r.vdc(radius))
                return false;
            // A circle is an ellipse with two perpendicular radii, so it turns into an oval when
            // the axes are scaled differently.
            ellipse(x, y, radius, 0, 0, radius);
            fillArea(false);
            return true;
        }
        case 15:
        case 16: { // circular arc centre (and closed)
            double sx = 0, sy = 0, ex = 0, ey = 0, radius = 0;
            if (!r.point(x, y) || !r.vdc(sx) || !r.vdc(sy) || !r.vdc(ex) || !r.vdc(ey) || !r.vdc(radius))
                return false;
            int64_t closure = 0;
            if (id == 16 && !r.enumValue(closure))
                return false;
            // The start and end vectors count by direction only, the length coming from the
            // radius. Closure 0 makes a pie and other values a chord; for element 15 it has no
            // effect, as that arc stays open.
            arc(x, y, radius, std::atan2(sy, sx), std::atan2(ey, ex), id == 16, closure == 0);
            if (id == 16)
                fillArea(false);
            else
                strokeLine();
            return true;
        }
        case 17: { // ellipse: centre and two conjugate diameter end points
            double ax = 0, ay = 0, bx = 0, by = 0;
            if (!r.point(x, y) || !r.point(ax, ay) || !r.point(bx, by))
                return false;
            // The end points become vectors from the centre, as ellipse() expects.
            ellipse(x, y, ax - x, ay - y, bx - x, by - y);
            fillArea(false);
            return true;
        }
        case 26: { // polybezier
            int64_t continuity = 0;
            if (!r.indexValue(continuity) || !points(r, xy))
                return false;
            bezier(xy, continuity == 2);
            strokeLine();
            return true;
        }
        default:
            skip(id == 9 ? "cell array" : id == 10 ? "generalized drawing primitive" : "arcs by three points or of ellipses");
            return true;
        }
    }

    // Adds an ellipse to the path as a unit circle under a matrix that takes (1,0) to centre + a
    // and (0,1) to centre + b, then through the page mapping.
    void ellipse(double cx, double cy, double ax, double ay, double bx, double by)
    {
        cairo_matrix_t m;
        cairo_matrix_init(&m, ax, ay, bx, by, cx, cy);
        cairo_matrix_multiply(&m, &m, &vdc_);
        // A flat ellipse has a singular matrix, which would put the cairo context into an error
        // state and stop all later drawing, so it is left out.
        if (!std::isfinite(m.xx) || !std::isfinite(m.yy) || std::fabs(m.xx * m.yy - m.xy * m.yx) < 1e-12)
            return;
        cairo_save(cr_);
        cairo_transform(cr_, &m);
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr_);
        // The path survives the restore, so the caller strokes it with an undistorted pen.
        cairo_restore(cr_);
    }

    // Adds an arc running counter-clockwise from one angle to the other. An end not greater than
    // the start gets a full turn added: from a quarter turn to 0 sweeps three quarters, and equal
    // angles give the whole circle.
    void arc(double cx, double cy, double radius, double from, double to, bool closed, bool pie)
    {
        cairo_matrix_t m;
        cairo_matrix_init(&m, radius, 0, 0, radius, cx, cy);
        cairo_matrix_multiply(&m, &m, &vdc_);
        // Neither matrix has shear, so the product of the diagonal is the determinant.
        if (!std::isfinite(m.xx) || std::fabs(m.xx * m.yy) < 1e-12)
            return;
        cairo_save(cr_);
        cairo_transform(cr_, &m);
        cairo_new_sub_path(cr_);
        // Counter-clockwise in the extent, whose y is up.
        cairo_arc(cr_, 0, 0, 1, from, to > from ? to : to + 2 * M_PI);
        if (closed) {
            // In unit coordinates the centre is (0, 0); going there before closing makes a pie,
            // closing at once a chord.
            if (pie)
                cairo_line_to(cr_, 0, 0);
            cairo_close_path(cr_);
        }
        cairo_restore(cr_);
    }

    void bezier(const std::vector<double>& xy, bool continuous)
    {
        std::vector<double> p(xy);
        for (size_t i = 0; i + 1 < p.size(); i += 2)
            cairo_matrix_transform_point(&vdc_, &p[i], &p[i + 1]);
        size_t i = 0;
        while (i + 7 < p.size()) {
            if (i == 0 || !continuous)
                cairo_move_to(cr_, p[i], p[i + 1]);
            cairo_curve_to(cr_, p[i + 2], p[i + 3], p[i + 4], p[i + 5], p[i + 6], p[i + 7]);
            // Counts numbers, not points: separate curves take four points each, while continuous
            // ones reuse the previous end point and advance by three. Seven continuous points give
            // curves at 0 and 6; points that do not complete a curve are not drawn.
            i += continuous ? 6 : 8;
        }
    }

    void applyClip()
    {
        if (!mapped_)
            return;
        // Cairo can only narrow a clip, so the old one has to go before a new rectangle is set,
        // and it also goes when clipping is turned off.
        cairo_reset_clip(cr_);
        if (!clipOn_ || !clipSet_)
            return;
        double a = clip_[0], b = clip_[1], c = clip_[2], d = clip_[3];
        cairo_matrix_transform_point(&vdc_, &a, &b);
        cairo_matrix_transform_point(&vdc_, &c, &d);
        // The mapping turns y over, so the corners may arrive in any order. The clip uses the
        // current path, which must therefore be empty on entry.
        cairo_rectangle(cr_, std::min(a, c), std::min(b, d), std::fabs(c - a), std::fabs(d - b));
        cairo_clip(cr_);
    }

    cairo_t* cr_;
    double width_, height_;
    double x1_ = 0, y1_ = 0, x2_ = 32767, y2_ = 32767;
    cairo_matrix_t vdc_ {};
    double scale_ = 1;
    bool mapped_ = false;
    std::map<int64_t, Rgb> table_;
    std::map<int64_t, std::string> fonts_;
    bool directColours_ = false;
    int lineWidthMode_ = 1, edgeWidthMode_ = 1;
    Rgb background_ { 1, 1, 1 }, line_, fill_, edge_, text_;
    bool backgroundSet_ = false;
    // Zero stands for a width not yet set and is drawn as 0.25 points.
    double lineWidth_ = 0, edgeWidth_ = 0;
    int64_t lineType_ = 1, edgeType_ = 1, interior_ = 0, fontIndex_ = 1;
    cairo_line_cap_t lineCap_ = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t lineJoin_ = CAIRO_LINE_JOIN_MITER;
    bool edgeVisible_ = false;
    double charHeight_ = 0, upX_ = 0, upY_ = 1, textX_ = 0, textY_ = 0;
    double clip_[4] = {};
    // Clipping is on from the start but has no effect until a rectangle has been read.
    bool clipSet_ = false, clipOn_ = true;
    std::set<std::string> skipped_;
};

} // namespace

CgmRendering renderCgm(
    const std::string& data, double width, double height, bool asImage, double dpi, const std::string& digest)
{
    CgmRendering out;
    // Written as !(x > 0) so that NaN is refused as well as zero and negative sizes.
    if (!(width > 0) || !(height > 0) || width > VectorLimits::MAX_PAGE_SIDE || height > VectorLimits::MAX_PAGE_SIDE) {
        out.reason = "the graphic's size cannot be drawn";
        return out;
    }
    cairo_surface_t* surface = nullptr;
    int pixelsWide = 0, pixelsHigh = 0;
    if (asImage) {
        double d = dpi > 0 ? dpi : VectorLimits::IMAGE_DPI;
        const double pixels = (width * d / 72) * (height * d / 72);
        // Pixels grow with the square of the resolution, so the root is taken: four times the
        // budget halves the resolution.
        if (pixels > VectorLimits::IMAGE_PIXEL_BUDGET)
            d *= std::sqrt(VectorLimits::IMAGE_PIXEL_BUDGET / pixels);
        pixelsWide = std::max(1, int(std::ceil(width * d / 72)));
        pixelsHigh = std::max(1, int(std::ceil(height * d / 72)));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
    } else {
        surface = cairo_pdf_surface_create_for_stream(appendBytes, &out.bytes, width, height);
        cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_KEYWORDS, digest.c_str());
    }
    cairo_t* cr = cairo_create(surface);
    // Takes the ratio from the rounded pixel counts, not from the resolution, so the page fills
    // the image to its last row and column.
    if (asImage)
        cairo_scale(cr, pixelsWide / width, pixelsHigh / height);
    Picture picture(cr, width, height);
    CgmElementReader reader(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    const bool drawn = picture.draw(reader, out.reason);
    cairo_destroy(cr);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (asImage) {
        cairo_surface_flush(surface);
        if (drawn)
            status = cairo_surface_write_to_png_stream(surface, appendBytes, &out.bytes);
    } else {
        // Finishing writes the rest of the PDF through appendBytes, so the status is complete only
        // afterwards.
        cairo_surface_finish(surface);
        status = cairo_surface_status(surface);
    }
    cairo_surface_destroy(surface);
    // The bytes are cleared only after the surface is gone, since finishing a PDF adds to them
    // even when the drawing failed. draw() has set the reason.
    if (!drawn) {
        out.bytes.clear();
        return out;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        out.bytes.clear();
        out.reason = cairo_status_to_string(status);
        return out;
    }
    // The names come from a set, so each appears once and in sorted order.
    for (const std::string& name : picture.skipped())
        out.skipped += (out.skipped.empty() ? "" : ", ") + name;
    out.ok = true;
    return out;
}

} // namespace RynRender
