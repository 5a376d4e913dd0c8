// The drawing operations that embedded-graphic renderers call, on the PDF
// device: a scene drawn through them at the end of a page, rendered with
// pdftoppm at 72 dpi (one pixel per point, y down from the top).

#include "IfTestSupport.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <RynRender/RenderDevices.h>

#ifdef OYL_TEST_CAIRO
#include <cairo-pdf.h>
#include <cairo.h>
#endif

#include <array>
#include <cstdlib>
#include <fstream>
#include <tuple>

using namespace RynInterface;
using namespace KwCommonNS;
using RynEngine::Area;

namespace {

using RynRender::LengthPoint;
using RynRender::LengthRect;

LengthRect paintRect(float left, float top, float right, float bottom)
{
    return LengthRect(KwLength::fromPoints(left), KwLength::fromPoints(top),
        KwLength::fromPoints(right), KwLength::fromPoints(bottom));
}

LengthPoint paintPoint(float x, float y)
{
    return LengthPoint(KwLength::fromPoints(x), KwLength::fromPoints(y));
}

constexpr float kPaintCos30 = 0.8660254f;

// A renderer's drawing: paths, groups, masks, shadings and transforms.
class SceneDevice : public RynRender::RenderPDF {
public:
    using RenderPDF::RenderPDF;

    void endPage(const Area* page) override
    {
        if (!drawn) {
            drawn = true;
            drawScene();
        }
        RenderPDF::endPage(page);
    }

    bool drawn = false;
    bool groupOffered = false;
    bool maskOffered = false;
    bool patternOffered = false;
    bool registered = false;
    // What isPatternRegistered answers: the shading pattern back in the
    // frame it was registered in, outside it, and the tiling pattern in a
    // moved frame.
    bool shadingInItsFrame = false;
    bool shadingElsewhere = true;
    bool tilingElsewhere = false;
    bool strokePatternTaken = false;
    bool unknownStrokePattern = true;

private:
    void fill(const LengthRect& rect, KwColor color)
    {
        clearPath();
        setFillColor(color);
        rectangle(rect);
        fillPath();
    }

    void drawScene()
    {
        // A red and a blue square overlapping, one group at half opacity.
        groupOffered = beginForm(paintRect(10, 10, 90, 90), RynRender::BLEND_NORMAL, 0.5f) == this;
        fill(paintRect(10, 10, 60, 90), KwColor(255, 0, 0));
        fill(paintRect(40, 10, 90, 90), KwColor(0, 0, 255));
        endForm();
        // A green rectangle masked by the luminosity of a white left half.
        beginForm(paintRect(110, 10, 190, 90), RynRender::BLEND_NORMAL, 1);
        fill(paintRect(110, 10, 190, 90), KwColor(0, 255, 0));
        maskOffered = beginSoftMask(true) == this;
        fill(paintRect(110, 10, 150, 90), KwColor(255, 255, 255));
        endForm();
        // Axial, extended both ways; radial, not extended.
        fillLinearShading(paintRect(10, 110, 90, 190), paintPoint(30, 150), paintPoint(70, 150),
            KwColor(255, 0, 0), KwColor(0, 0, 255), true, true, 1, 1, KwColor::getTransparent());
        fillRadialShading(paintRect(110, 110, 190, 190), paintPoint(150, 150),
            KwLength::fromPoints(0), paintPoint(150, 150), KwLength::fromPoints(30),
            KwColor(255, 0, 0), KwColor(0, 0, 255), false, false, 1, 1, KwColor::getTransparent());
        // A square of 5 scaled by 2 and moved to (95, 95).
        saveDevice(false);
        transform(2, 0, 0, 2, KwLength::fromPoints(95), KwLength::fromPoints(95));
        fill(paintRect(0, 0, 5, 5), KwColor(0, 0, 0));
        restoreDevice(false);
        // An opacity that fades from opaque to clear along the shading.
        fillLinearShading(paintRect(10, 192, 190, 199), paintPoint(10, 0), paintPoint(190, 0),
            KwColor(0, 0, 0), KwColor(0, 0, 0), false, false, 1, 0, KwColor::getTransparent());
        // A tiling pattern of 5pt black squares every 10pt from (0, 200),
        // filling a star.
        const KwTransMatrix cells(1, 0, 0, 1, 0, 200);
        patternOffered = beginPattern(u"dots", paintRect(0, 0, 10, 10), KwLength::fromPoints(10),
            KwLength::fromPoints(10), cells);
        fill(paintRect(0, 0, 5, 5), KwColor(0, 0, 0));
        endPattern();
        registered = isPatternRegistered(u"dots")
            && !beginPattern(u"dots", paintRect(0, 0, 10, 10), KwLength::fromPoints(10),
                KwLength::fromPoints(10), cells);
        clearPath();
        const float star[5][2]
            = { { 60, 205 }, { 86, 286 }, { 17, 236 }, { 103, 236 }, { 34, 286 } };
        moveTo(paintPoint(star[0][0], star[0][1]));
        for (int i = 1; i < 5; ++i)
            lineTo(paintPoint(star[i][0], star[i][1]));
        closePath();
        setFillPattern(u"dots");
        fillPath();
        // A shading pattern registered and used in a frame moved right by
        // 100pt: red at its x 0 to blue at its x 80, not extended.
        saveDevice(false);
        transform(1, 0, 0, 1, KwLength::fromPoints(100), KwLength::fromPoints(0));
        setLinearShadingPattern(u"ramp", paintPoint(0, 0), paintPoint(80, 0), KwColor(255, 0, 0),
            KwColor(0, 0, 255), KwTransMatrix(), false, false);
        clearPath();
        rectangle(paintRect(10, 210, 90, 290));
        setFillPattern(u"ramp");
        fillPath();
        restoreDevice(false);
        // A shading pattern is bound to the transform it was registered
        // under; a tiling pattern is not.
        shadingElsewhere = isPatternRegistered(u"ramp");
        saveDevice(false);
        transform(1, 0, 0, 1, KwLength::fromPoints(100), KwLength::fromPoints(0));
        shadingInItsFrame = isPatternRegistered(u"ramp");
        tilingElsewhere = isPatternRegistered(u"dots");
        restoreDevice(false);
        // Strokes with patterns: a 10pt line from red to blue along its
        // length, and a 20pt line of the dots.
        setLinearShadingPattern(u"along", paintPoint(10, 0), paintPoint(190, 0), KwColor(255, 0, 0),
            KwColor(0, 0, 255), KwTransMatrix(), false, false);
        const KwLength none[1] = {};
        setStrokeLine(KwColor(0, 255, 0), KwLength::fromPoints(10), none, 0, KwLength());
        strokePatternTaken = setStrokePattern(u"along");
        unknownStrokePattern = setStrokePattern(u"nowhere");
        clearPath();
        moveTo(paintPoint(10, 320));
        lineTo(paintPoint(190, 320));
        strokePath(false);
        setStrokeLine(KwColor(0, 255, 0), KwLength::fromPoints(20), none, 0, KwLength());
        setStrokePattern(u"dots");
        clearPath();
        moveTo(paintPoint(150, 340));
        lineTo(paintPoint(150, 390));
        strokePath(false);
        // A colour given again: the stroke is plain green.
        setStrokeLine(KwColor(0, 255, 0), KwLength::fromPoints(4), none, 0, KwLength());
        clearPath();
        moveTo(paintPoint(20, 360));
        lineTo(paintPoint(80, 360));
        strokePath(false);
        // One group at half opacity drawn twice, scaled by 0.8 and turned
        // by 30 degrees, at (100, 342) and (100, 370).
        for (const float top : { 342.0f, 370.0f }) {
            saveDevice(false);
            transform(0.8f * kPaintCos30, 0.8f * 0.5f, -0.8f * 0.5f, 0.8f * kPaintCos30,
                KwLength::fromPoints(100), KwLength::fromPoints(top));
            beginForm(paintRect(0, 0, 20, 20), RynRender::BLEND_NORMAL, 0.5f);
            fill(paintRect(0, 0, 20, 20), KwColor(255, 0, 0));
            fill(paintRect(5, 5, 15, 15), KwColor(0, 0, 255));
            endForm();
            restoreDevice(false);
        }
    }
};

class RenderPaintDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLayoutFonts();
        if (!haveTool("qpdf") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }

    // The scene drawn on an empty page of 200 by 400 points into scene.pdf.
    std::string drawScene(SceneDevice& device, RynIfObject& object)
    {
        const std::string fo = dir / "page.fo";
        std::ofstream(fo)
            << "<?xml version='1.0'?>\n"
               "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'><fo:layout-master-set>"
               "<fo:simple-page-master master-name='p' page-width='200pt' page-height='400pt'>"
               "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
               "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
               "<fo:block/></fo:flow></fo:page-sequence></fo:root>\n";
        const std::string pdf = dir / "scene.pdf";
        RynIfObjectTestPeer peer(object);
        EXPECT_TRUE(peer.formatInto(fo, device, pdf));
        return pdf;
    }

    ScratchDir dir;
};

std::array<int, 3> paintPixel(const PpmImage& image, int x, int y)
{
    return image.rgb(x, y);
}

bool paintNear(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST_F(RenderPaintDeviceTest, GroupsMasksShadingsAndTransformsReachThePdf)
{
    RynIfObject object;
    SceneDevice device(object.getFormatter());
    const std::string pdf = drawScene(device, object);
    ASSERT_TRUE(device.drawn);
    EXPECT_TRUE(device.groupOffered);
    EXPECT_TRUE(device.maskOffered);
    EXPECT_TRUE(device.patternOffered);
    EXPECT_TRUE(device.registered) << "a registered name is not recorded again";
    EXPECT_TRUE(device.shadingInItsFrame);
    EXPECT_FALSE(device.shadingElsewhere) << "a shading pattern answers for its own transform only";
    EXPECT_TRUE(device.tilingElsewhere);
    EXPECT_TRUE(device.strokePatternTaken);
    EXPECT_FALSE(device.unknownStrokePattern);
    const QpdfCheckResult check = qpdfCheck(readFile(pdf), "paint-scene");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    ASSERT_EQ(
        runTool("pdftoppm", "-r 72 -singlefile '" + pdf + "' '" + (dir / "scene") + "'").exitCode,
        0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "scene.ppm"));
    const struct {
        const char* what;
        int x, y;
        std::array<int, 3> colour;
        int tolerance;
    } cases[] = {
        { "red alone at half opacity", 20, 50, { 255, 128, 128 }, 3 },
        { "the overlap shows the blue alone, at half", 50, 50, { 128, 128, 255 }, 3 },
        { "under the white of the mask", 130, 50, { 0, 255, 0 }, 3 },
        { "under the black of the mask", 170, 50, { 255, 255, 255 }, 3 },
        { "axial, extended before its start", 15, 150, { 255, 0, 0 }, 3 },
        { "axial, half way", 50, 150, { 128, 0, 127 }, 8 },
        { "axial, extended past its end", 85, 150, { 0, 0, 255 }, 3 },
        { "radial centre", 150, 150, { 255, 0, 0 }, 14 },
        { "radial, half way out", 165, 150, { 128, 0, 127 }, 14 },
        { "radial, outside the end circle", 185, 150, { 255, 255, 255 }, 3 },
        { "the scaled and moved square", 100, 100, { 0, 0, 0 }, 3 },
        { "beside the square", 92, 100, { 255, 255, 255 }, 3 },
        { "the fade, nearly opaque", 15, 195, { 7, 7, 7 }, 10 },
        { "the fade, nearly clear", 185, 195, { 248, 248, 248 }, 10 },
        { "beside the star, on the pattern's grid", 12, 212, { 255, 255, 255 }, 3 },
        { "the shading pattern near its start", 115, 250, { 207, 0, 48 }, 8 },
        { "the shading pattern near its end", 175, 250, { 16, 0, 239 }, 8 },
        { "past the shading pattern's end", 185, 250, { 255, 255, 255 }, 3 },
        { "the shaded stroke near its start", 15, 320, { 248, 0, 7 }, 8 },
        { "the shaded stroke half way", 100, 322, { 128, 0, 127 }, 8 },
        { "the shaded stroke near its end", 185, 318, { 7, 0, 248 }, 8 },
        { "above the shaded stroke", 100, 313, { 255, 255, 255 }, 3 },
        { "below the shaded stroke", 100, 327, { 255, 255, 255 }, 3 },
        { "beside the dotted stroke", 137, 362, { 255, 255, 255 }, 3 },
        { "the plain stroke after the pattern", 50, 360, { 0, 255, 0 }, 3 },
        { "the turned group's blue centre, first", 103, 353, { 128, 128, 255 }, 3 },
        { "the turned group's red edge, first", 97, 350, { 255, 128, 128 }, 3 },
        { "the turned group's blue centre, second", 103, 381, { 128, 128, 255 }, 3 },
        { "the turned group's red edge, second", 97, 378, { 255, 128, 128 }, 3 },
    };
    // Inside the star the pattern's squares alternate with white, in rows
    // and columns; poppler may draw the 10pt cells a pixel wider, so the
    // squares are counted along a row, not sampled at fixed places.
    int black = 0, white = 0;
    for (int x = 40; x < 80; ++x) {
        const std::array<int, 3> p = paintPixel(image, x, 252);
        black += paintNear(p, { 0, 0, 0 }, 3);
        white += paintNear(p, { 255, 255, 255 }, 3);
    }
    EXPECT_GE(black, 12) << "the pattern's squares across the star";
    EXPECT_GE(white, 12);
    // Down the dotted stroke, and nothing green where the pattern paints.
    black = white = 0;
    int green = 0;
    for (int y = 342; y < 388; ++y) {
        const std::array<int, 3> p = paintPixel(image, 142, y);
        black += paintNear(p, { 0, 0, 0 }, 3);
        white += paintNear(p, { 255, 255, 255 }, 3);
        green += p[1] > 128 && p[0] < 128;
    }
    EXPECT_GE(black, 15) << "the pattern's squares down the stroke";
    EXPECT_GE(white, 15);
    EXPECT_EQ(green, 0);
    for (const auto& c : cases) {
        const std::array<int, 3> got = paintPixel(image, c.x, c.y);
        EXPECT_TRUE(paintNear(got, c.colour, c.tolerance))
            << c.what << ": (" << c.x << ", " << c.y << ") is " << got[0] << " " << got[1] << " "
            << got[2];
    }
}

#ifdef OYL_TEST_CAIRO

namespace {

void cairoFillRect(cairo_t* cr, double l, double t, double r, double b, double red, double green, double blue)
{
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_rectangle(cr, l, t, r - l, b - t);
    cairo_fill(cr);
}

// A two-stop gradient from red to blue.
cairo_pattern_t* cairoRedToBlue(cairo_pattern_t* gradient, cairo_extend_t extend)
{
    cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 0, 1);
    cairo_pattern_set_extend(gradient, extend);
    return gradient;
}

// A red and a blue rectangle drawn as one group at half opacity.
void cairoHalfGroup(cairo_t* cr, const double (&red)[4], const double (&blue)[4])
{
    cairo_push_group(cr);
    cairoFillRect(cr, red[0], red[1], red[2], red[3], 1, 0, 0);
    cairoFillRect(cr, blue[0], blue[1], blue[2], blue[3], 0, 0, 1);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.5);
}

// The scene of SceneDevice, drawn by cairo's own PDF surface.
void cairoDrawScene(const std::string& path)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 200, 400);
    cairo_t* cr = cairo_create(surface);
    // The group at half opacity.
    cairoHalfGroup(cr, { 10, 10, 60, 90 }, { 40, 10, 90, 90 });
    // Green under a mask opaque on its left half.
    cairo_push_group(cr);
    cairoFillRect(cr, 110, 10, 150, 90, 1, 1, 1);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairoFillRect(cr, 110, 10, 190, 90, 0, 1, 0);
    cairo_pop_group_to_source(cr);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    // Axial, extended; radial, not.
    cairo_pattern_t* axial = cairoRedToBlue(cairo_pattern_create_linear(30, 150, 70, 150), CAIRO_EXTEND_PAD);
    cairo_set_source(cr, axial);
    cairo_rectangle(cr, 10, 110, 80, 80);
    cairo_fill(cr);
    cairo_pattern_destroy(axial);
    cairo_pattern_t* radial
        = cairoRedToBlue(cairo_pattern_create_radial(150, 150, 0, 150, 150, 30), CAIRO_EXTEND_NONE);
    cairo_set_source(cr, radial);
    cairo_rectangle(cr, 110, 110, 80, 80);
    cairo_fill(cr);
    cairo_pattern_destroy(radial);
    // The scaled and moved square.
    cairo_save(cr);
    cairo_translate(cr, 95, 95);
    cairo_scale(cr, 2, 2);
    cairoFillRect(cr, 0, 0, 5, 5, 0, 0, 0);
    cairo_restore(cr);
    // The fade from opaque to clear black.
    cairo_pattern_t* fade = cairo_pattern_create_linear(10, 0, 190, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, fade);
    cairo_rectangle(cr, 10, 192, 180, 7);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
    // The tiling pattern of squares from (0, 200), filling the star.
    cairo_rectangle_t cellBox { 0, 0, 10, 10 };
    cairo_surface_t* cell = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &cellBox);
    cairo_t* cellCr = cairo_create(cell);
    cairoFillRect(cellCr, 0, 0, 5, 5, 0, 0, 0);
    cairo_destroy(cellCr);
    cairo_pattern_t* dots = cairo_pattern_create_for_surface(cell);
    cairo_pattern_set_extend(dots, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t toCell;
    cairo_matrix_init_translate(&toCell, 0, -200);
    cairo_pattern_set_matrix(dots, &toCell);
    const double star[5][2] = { { 60, 205 }, { 86, 286 }, { 17, 236 }, { 103, 236 }, { 34, 286 } };
    cairo_move_to(cr, star[0][0], star[0][1]);
    for (int i = 1; i < 5; ++i)
        cairo_line_to(cr, star[i][0], star[i][1]);
    cairo_close_path(cr);
    cairo_set_source(cr, dots);
    cairo_fill(cr);
    // The shading pattern in the frame moved right by 100.
    cairo_save(cr);
    cairo_translate(cr, 100, 0);
    cairo_pattern_t* ramp = cairoRedToBlue(cairo_pattern_create_linear(0, 0, 80, 0), CAIRO_EXTEND_NONE);
    cairo_set_source(cr, ramp);
    cairo_rectangle(cr, 10, 210, 80, 80);
    cairo_fill(cr);
    cairo_pattern_destroy(ramp);
    cairo_restore(cr);
    // Strokes: shaded, dotted, plain.
    cairo_pattern_t* along = cairoRedToBlue(cairo_pattern_create_linear(10, 0, 190, 0), CAIRO_EXTEND_NONE);
    cairo_set_source(cr, along);
    cairo_set_line_width(cr, 10);
    cairo_move_to(cr, 10, 320);
    cairo_line_to(cr, 190, 320);
    cairo_stroke(cr);
    cairo_pattern_destroy(along);
    cairo_set_source(cr, dots);
    cairo_set_line_width(cr, 20);
    cairo_move_to(cr, 150, 340);
    cairo_line_to(cr, 150, 390);
    cairo_stroke(cr);
    cairo_pattern_destroy(dots);
    cairo_surface_destroy(cell);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 20, 360);
    cairo_line_to(cr, 80, 360);
    cairo_stroke(cr);
    // The turned group, twice.
    for (const double top : { 342.0, 370.0 }) {
        cairo_save(cr);
        cairo_matrix_t turn;
        cairo_matrix_init(&turn, 0.8 * kPaintCos30, 0.8 * 0.5, -0.8 * 0.5, 0.8 * kPaintCos30, 100, top);
        cairo_transform(cr, &turn);
        cairoHalfGroup(cr, { 0, 0, 20, 20 }, { 5, 5, 15, 15 });
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

} // namespace

// The same scene drawn by cairo's PDF surface: poppler gives the same
// pixels within 3 levels a channel, but for antialiased edge pixels (cairo
// lets its mask spill a row of 4 levels below the masked rectangle; the
// turned group's corners differ by up to 7), which stay within 8 and are
// few.
TEST_F(RenderPaintDeviceTest, TheSceneLooksAsCairoDrawsIt)
{
    RynIfObject object;
    SceneDevice device(object.getFormatter());
    const std::string ours = drawScene(device, object);
    const std::string theirs = dir / "cairo.pdf";
    cairoDrawScene(theirs);
    PpmImage mine, peer;
    for (const auto& [pdf, name, image] :
        { std::tuple { ours, "ours", &mine }, std::tuple { theirs, "cairo", &peer } }) {
        ASSERT_EQ(runTool("pdftoppm", "-r 72 -singlefile '" + pdf + "' '" + (dir / name) + "'").exitCode, 0);
        ASSERT_TRUE(image->read(dir / (std::string(name) + ".ppm")));
    }
    ASSERT_EQ(mine.width, peer.width);
    ASSERT_EQ(mine.height, peer.height);
    int worst = 0, over = 0;
    std::string first;
    for (int y = 0; y < mine.height; ++y) {
        for (int x = 0; x < mine.width; ++x) {
            const std::array<int, 3> a = mine.rgb(x, y), b = peer.rgb(x, y);
            int diff = 0;
            for (int i = 0; i < 3; ++i)
                diff = std::max(diff, std::abs(a[i] - b[i]));
            worst = std::max(worst, diff);
            if (diff > 3 && over++ < 8)
                first += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(a[0]) + " "
                    + std::to_string(a[1]) + " " + std::to_string(a[2]) + " against " + std::to_string(b[0]) + " "
                    + std::to_string(b[1]) + " " + std::to_string(b[2]) + ";";
        }
    }
    EXPECT_LE(worst, 8) << first;
    EXPECT_LE(over, mine.width * mine.height / 1000) << "worst " << worst << ":" << first;
}

#endif
