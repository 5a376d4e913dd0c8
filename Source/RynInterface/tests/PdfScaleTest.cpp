// The PDF output scale: the output width and height values scale each page
// box and everything drawn on it. Checked from outside: page sizes with
// pdfinfo, word positions with pdftotext -bbox and colours with pdftoppm,
// each against an unscaled run of the same document.
#include "IfTestSupport.h"

#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <array>
#include <cmath>

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

class PdfScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLayoutFonts();
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdfinfo") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    // Formats the two-master fixture (400 x 500 and 300 x 420 points) to
    // dir/<name> with the output width and height texts.
    KwError format(const std::string& name, const char16_t* width, const char16_t* height)
    {
        RynIfObject object;
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setDocumentURI(u(dataPath("render-pages.fo")));
        object.setOutputFilePath(u(dir / name));
        object.setPdfOutputWidth(width);
        object.setPdfOutputHeight(height);
        return run(object);
    }
    ScratchDir dir;
};

} // namespace

TEST_F(PdfScaleTest, PagesAndTheirContentScale)
{
    ASSERT_EQ(format("plain.pdf", u"", u"").getErrorCode(), 0);
    const auto plainWords = pdfWordBoxes(dir / "plain.pdf");
    ASSERT_EQ(plainWords.size(), 2u);
    ASSERT_FALSE(plainWords[0].empty());
    ASSERT_FALSE(plainWords[1].empty());

    const double pageSize[2][2] = { { 400, 500 }, { 300, 420 } };
    const struct {
        const char* what;
        const char16_t* width;
        const char16_t* height;
        // Factors of each page, x and y.
        double scale[2][2];
    } cases[] = {
        { "a percentage of the width scales both axes", u"50%", u"", { { 0.5, 0.5 }, { 0.5, 0.5 } } },
        { "a percentage of the height scales both axes", u"", u"150%", { { 1.5, 1.5 }, { 1.5, 1.5 } } },
        { "a width alone sets every page's width, the height in proportion", u"200pt", u"",
            { { 0.5, 0.5 }, { 2.0 / 3, 2.0 / 3 } } },
        { "a height in another unit", u"", u"10in", { { 1.44, 1.44 }, { 720.0 / 420, 720.0 / 420 } } },
        { "both axes each by its own value", u"50%", u"10in", { { 0.5, 1.44 }, { 0.5, 720.0 / 420 } } },
        { "values that are no positive percentage or length leave the pages alone", u"abc", u"-50%",
            { { 1, 1 }, { 1, 1 } } },
        { "relative lengths and zero give nothing", u"2em", u"0pt", { { 1, 1 }, { 1, 1 } } },
        { "an unusable width leaves the height to scale both", u"0%", u"80%", { { 0.8, 0.8 }, { 0.8, 0.8 } } },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "scaled-" + std::to_string(++n);
        const std::string pdf = dir / (name + ".pdf");
        const KwError e = format(name + ".pdf", c.width, c.height);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        const QpdfCheckResult check = qpdfCheck(readFile(pdf), name);
        EXPECT_EQ(check.exitCode, 0) << check.output;

        const auto sizes = pdfPageSizes(pdf);
        ASSERT_EQ(sizes.size(), 2u);
        const auto words = pdfWordBoxes(pdf);
        ASSERT_EQ(words.size(), 2u);
        for (size_t p = 0; p < 2; ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const double sx = c.scale[p][0], sy = c.scale[p][1];
            EXPECT_NEAR(sizes[p].first, pageSize[p][0] * sx, 0.01);
            EXPECT_NEAR(sizes[p].second, pageSize[p][1] * sy, 0.01);
            // Every word where the unscaled run put it, scaled.
            ASSERT_EQ(words[p].size(), plainWords[p].size());
            for (size_t i = 0; i < words[p].size(); ++i) {
                const PdfWord& got = words[p][i];
                const PdfWord& plain = plainWords[p][i];
                SCOPED_TRACE(got.text);
                EXPECT_EQ(got.text, plain.text);
                EXPECT_NEAR(got.xMin, plain.xMin * sx, 0.05);
                EXPECT_NEAR(got.xMax, plain.xMax * sx, 0.05);
                EXPECT_NEAR(got.yMin, plain.yMin * sy, 0.05);
                EXPECT_NEAR(got.yMax, plain.yMax * sy, 0.05);
            }
        }

        // Backgrounds and borders scale with the text (72 dpi: one pixel
        // per point of the scaled page).
        ASSERT_EQ(runTool("pdftoppm", "-r 72 -f 1 -l 1 '" + pdf + "' '" + (dir / "p") + "'").exitCode, 0);
        PpmImage image;
        ASSERT_TRUE(image.read(dir / "p-1.ppm"));
        const double sx = c.scale[0][0], sy = c.scale[0][1];
        EXPECT_NEAR(image.width, 400 * sx, 1);
        EXPECT_NEAR(image.height, 500 * sy, 1);
        const struct {
            double x, y;
            std::array<int, 3> rgb;
        } pixels[] = {
            { 47, 70, { 255, 0, 0 } }, // the first container's left border (44 to 50)
            { 300, 80, { 0, 255, 0 } }, // its background
            { 363, 70, { 255, 0, 0 } }, // its right border (360 to 366)
            { 20, 20, { 255, 255, 255 } }, // the page margin
        };
        for (const auto& px : pixels) {
            const int x = static_cast<int>(std::floor(px.x * sx)), y = static_cast<int>(std::floor(px.y * sy));
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const auto got = image.rgb(x, y);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], px.rgb[i], 40);
        }
    }
}
