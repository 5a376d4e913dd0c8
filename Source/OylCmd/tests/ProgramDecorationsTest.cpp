// Border decorations from the command line to the page's picture: a
// rounded box shows no background outside its corner's curve, a frame in
// parts leaves its gaps, and a shadow lies at its offset outside its box.
#include "ProgramRunner.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace RynCommand {
namespace {

class ProgramDecorationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

using Rgb = std::array<int, 3>;

// Within a few steps of anti-aliasing of the colour.
bool near(const Rgb& actual, const Rgb& expected)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > 8)
            return false;
    return true;
}

TEST_F(ProgramDecorationsTest, BoxedNotesShowCornersDashesAndShadow)
{
    const std::string out = dir / "notes.pdf";
    const ProgramResult p
        = runProgram({ "-d", std::string(OYL_CMD_TEST_DATA) + "/boxed-notes.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "boxed-notes").exitCode, 0);
    const std::string text = squeezed(runTool("pdftotext", "'" + out + "' -").output);
    for (const char* words : { "Quarterly review: notes", "the rounded box holds the summary.",
             "framed by a dashed line.", "Next steps stand out on a shadow." })
        EXPECT_NE(text.find(words), std::string::npos) << words << " in " << text;

    // One pixel per point, y from the top as on the page.
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + out + "' '" + (dir / "notes") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "notes-1.ppm"));
    const Rgb white { 255, 255, 255 }, cream { 255, 242, 204 }, blue { 31, 78, 121 },
        red { 192, 0, 0 }, shadow { 64, 64, 64 };
    const struct {
        const char* what;
        int x, y;
        Rgb expected;
    } points[] = {
        // The rounded box (border rectangle 8 to 392 across, 50 to 154
        // down): its top-left corner's curve (radius 20pt, centre at 28,
        // 70) leaves the square's corner white; the ring of the 4pt border
        // follows the curve, and the background fills inside it.
        { "outside the rounded corner", 10, 52, white },
        { "on the rounded border", 12, 60, blue },
        { "background inside the corner", 22, 60, cream },
        { "background in the middle", 300, 140, cream },
        { "outside the bottom-right corner", 389, 151, white },
        // The frame (8 to 392 across, 174 to 256 down): dashes of 12pt and
        // gaps of 6pt along the top from its left end, and down the left
        // side from its top; the borders are 3pt wide.
        { "a dash of the top", 8 + 18 * 3 + 6, 175, red },
        { "a gap of the top", 8 + 18 * 3 + 15, 175, white },
        { "a dash of the left side", 9, 174 + 6, red },
        { "a gap of the left side", 9, 174 + 15, white },
        // The shadowed box (11 to 389 across, 276 to 354 down) and its
        // shadow 8pt right and down.
        { "the shadow right of the box", 393, 300, shadow },
        { "the shadow below the box", 200, 358, shadow },
        { "above the shadow's offset", 393, 280, white },
        { "left of the shadow's offset", 15, 358, white },
        { "no shadow through the box", 300, 340, white },
    };
    for (const auto& pt : points)
        EXPECT_TRUE(near(image.rgb(pt.x, pt.y), pt.expected))
            << pt.what << " at " << pt.x << "," << pt.y << ": "
            << ::testing::PrintToString(image.rgb(pt.x, pt.y));

    // The area-tree file keeps the decorations: drawn from it, the page is
    // the same picture.
    const std::string tree = dir / "notes.xml", again = dir / "again.pdf";
    ASSERT_EQ(runProgram({ "-d", std::string(OYL_CMD_TEST_DATA) + "/boxed-notes.fo", "-o", tree,
                             "-p", "@AreaTree" })
                  .exitCode,
        0);
    ASSERT_EQ(runProgram({ "-d", tree, "-o", again }).exitCode, 0);
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + again + "' '" + (dir / "again") + "'").exitCode, 0);
    PpmImage fromTree;
    ASSERT_TRUE(fromTree.read(dir / "again-1.ppm"));
    EXPECT_TRUE(fromTree.samples == image.samples);
}

} // namespace
} // namespace RynCommand
