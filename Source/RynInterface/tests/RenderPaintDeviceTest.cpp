// The drawing operations that embedded-graphic renderers call, on the PDF
// device: a scene drawn through them at the end of a page, rendered with
// pdftoppm at 72 dpi (one pixel per point, y down from the top).

#include "IfTestSupport.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <RynRender/RenderDevices.h>

#include <array>
#include <cstdlib>
#include <fstream>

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
    const std::string fo = dir / "page.fo";
    std::ofstream(fo)
        << "<?xml version='1.0'?>\n"
           "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'><fo:layout-master-set>"
           "<fo:simple-page-master master-name='p' page-width='200pt' page-height='300pt'>"
           "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
           "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
           "<fo:block/></fo:flow></fo:page-sequence></fo:root>\n";
    const std::string pdf = dir / "scene.pdf";
    RynIfObject object;
    RynIfObjectTestPeer peer(object);
    SceneDevice device(object.getFormatter());
    ASSERT_TRUE(peer.formatInto(fo, device, pdf));
    ASSERT_TRUE(device.drawn);
    EXPECT_TRUE(device.groupOffered);
    EXPECT_TRUE(device.maskOffered);
    EXPECT_TRUE(device.patternOffered);
    EXPECT_TRUE(device.registered) << "a registered name is not recorded again";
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
    for (const auto& c : cases) {
        const std::array<int, 3> got = paintPixel(image, c.x, c.y);
        EXPECT_TRUE(paintNear(got, c.colour, c.tolerance))
            << c.what << ": (" << c.x << ", " << c.y << ") is " << got[0] << " " << got[1] << " "
            << got[2];
    }
}
