// Vertical lines from the command line to the page's picture: in a tb-rl
// line ideographs stand upright centred on the column, the ideographic
// comma and full stop take their vertical forms in the upper right of
// their cells, and Latin letters lie on their side on the line's baseline.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <TestFonts.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramVerticalTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftotext") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        const std::filesystem::path font = TestFonts::fontFile(TestFonts::kNotoCjk, "NotoSansCJK-Regular.ttc");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(font, ec))
            GTEST_SKIP() << "Noto Sans CJK is needed (fonts-noto-cjk)";
        const std::string config = dir / "fonts.xml";
        std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<font-config windows-registry=\"disable\">\n  <font-folder path=\""
                              << font.parent_path().string() << "\"/>\n</font-config>\n";
        setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    }
    ScratchDir dir;
};

// The ink of the picture (one pixel per half point) inside a rectangle
// given in points: its extent and centre.
struct ColumnInk {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f, x = 0, y = 0;
    int pixels = 0;
};

ColumnInk columnInkIn(const PpmImage& image, float x0, float y0, float x1, float y1)
{
    ColumnInk ink;
    for (int y = static_cast<int>(y0 * 2); y < static_cast<int>(y1 * 2) && y < image.height; ++y)
        for (int x = static_cast<int>(x0 * 2); x < static_cast<int>(x1 * 2) && x < image.width; ++x) {
            if (image.rgb(x, y)[0] >= 128)
                continue;
            const float px = x / 2.0f, py = y / 2.0f;
            ink.left = std::min(ink.left, px);
            ink.right = std::max(ink.right, px);
            ink.top = std::min(ink.top, py);
            ink.bottom = std::max(ink.bottom, py);
            ink.x += px;
            ink.y += py;
            ++ink.pixels;
        }
    if (ink.pixels > 0) {
        ink.x /= static_cast<float>(ink.pixels);
        ink.y /= static_cast<float>(ink.pixels);
    }
    return ink;
}

TEST_F(ProgramVerticalTextTest, IdeographsStandUprightPunctuationTakesVerticalFormsLatinLiesOnItsSide)
{
    // One 20pt line down a column 20pt wide (x 160 to 180, its centre at
    // 170, its baseline 0.12 em from its left edge at 162.4): each
    // character's cell is 20pt high from y 20 on.
    const std::string fo = dir / "vertical.fo", out = dir / "vertical.pdf";
    std::ofstream(fo) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"Noto Sans CJK JP\" "
                         "font-size=\"20pt\" line-height=\"20pt\"><fo:layout-master-set><fo:simple-page-master "
                         "master-name=\"p\" page-width=\"200pt\" page-height=\"300pt\" margin=\"20pt\"><fo:region-body "
                         "writing-mode=\"tb-rl\"/></fo:simple-page-master></fo:layout-master-set><fo:page-sequence "
                         "master-reference=\"p\" writing-mode=\"tb-rl\"><fo:flow flow-name=\"xsl-region-body\">"
                         "<fo:block>\u4E00\u3001\u4E2D\u3002AB</fo:block></fo:flow></fo:page-sequence></fo:root>\n";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "vertical").exitCode, 0);
    const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
    EXPECT_NE(fonts.find("Identity-V"), std::string::npos) << fonts;
    const std::string text = squeezed(runTool("pdftotext", "'" + out + "' -").output);
    EXPECT_NE(text.find("\u4E00\u3001\u4E2D\u3002"), std::string::npos) << text;
    EXPECT_NE(text.find("AB"), std::string::npos) << text;

    ASSERT_EQ(runTool("pdftoppm", "-r 144 -gray '" + out + "' '" + (dir / "vertical") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "vertical-1.pgm"));
    const struct {
        const char* what;
        float top; // of the cell
        float height;
    } cells[] = { { "one", 20, 20 }, { "comma", 40, 20 }, { "middle", 60, 20 }, { "stop", 80, 20 }, { "AB", 100, 40 } };
    ColumnInk ink[5];
    for (int i = 0; i < 5; ++i) {
        ink[i] = columnInkIn(image, 155, cells[i].top, 185, cells[i].top + cells[i].height);
        ASSERT_GT(ink[i].pixels, 0) << cells[i].what;
    }
    // 一 upright is a wide flat stroke across the column (turned it would
    // be a tall thin one); 中 is centred on the column.
    EXPECT_GT(ink[0].right - ink[0].left, 3 * (ink[0].bottom - ink[0].top));
    EXPECT_NEAR((ink[2].left + ink[2].right) / 2, 170, 1.5f);
    // 、 and 。 in their vertical forms: in the upper right of their cells
    // (the horizontal forms stand in the lower left).
    for (int i : { 1, 3 }) {
        EXPECT_GT(ink[i].x, 170) << cells[i].what;
        EXPECT_LT(ink[i].y, cells[i].top + 10) << cells[i].what;
    }
    // The capitals lie on their side from the baseline to the right: they
    // run longer down the column than across it.
    EXPECT_NEAR(ink[4].left, 162.4f, 1.5f);
    EXPECT_GT(ink[4].bottom - ink[4].top, ink[4].right - ink[4].left);
}

// A page 200pt by 300pt with 20pt margins, lines written in a vertical
// mode in Noto Sans CJK JP at 20pt, one block per text.
std::string verticalDocument(const char* mode, std::initializer_list<const char*> blocks)
{
    std::string fo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"Noto Sans CJK JP\" "
                     "font-size=\"20pt\" line-height=\"20pt\"><fo:layout-master-set><fo:simple-page-master "
                     "master-name=\"p\" page-width=\"200pt\" page-height=\"300pt\" margin=\"20pt\"><fo:region-body "
                     "writing-mode=\"";
    fo += mode;
    fo += "\"/></fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"p\" "
          "writing-mode=\"";
    fo += mode;
    fo += "\"><fo:flow flow-name=\"xsl-region-body\">";
    for (const char* text : blocks)
        fo += std::string("<fo:block>") + text + "</fo:block>";
    return fo + "</fo:flow></fo:page-sequence></fo:root>\n";
}

TEST_F(ProgramVerticalTextTest, ColumnsFollowTheBlockProgressionOfTheirMode)
{
    // Two one-line blocks: their columns stack from the right edge in
    // tb-rl and from the left edge in tb-lr; either way the characters run
    // down the column from its top. Poppler boxes an upright glyph half an
    // em right of its cell and one em above it: a column centred at x
    // gives boxes centred at x + 10, a cell from y down boxes ending at y.
    const struct {
        const char* mode;
        float firstColumnX; // the centre of the first block's column's boxes
        float secondColumnX;
    } cases[] = { { "tb-rl", 180, 160 }, { "tb-lr", 40, 60 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string fo = dir / (std::string(c.mode) + ".fo"), out = dir / (std::string(c.mode) + ".pdf");
        std::ofstream(fo) << verticalDocument(c.mode, { "\u4E00\u4E8C\u4E09", "\u56DB\u4E94\u516D" });
        const ProgramResult p = runProgram({ "-d", fo, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), c.mode).exitCode, 0);
        const auto pages = pdfWordBoxes(out);
        ASSERT_EQ(pages.size(), 1u);
        auto boxOf = [&](const char* ch) {
            for (const PdfWord& w : pages[0])
                if (w.text.find(ch) != std::string::npos)
                    return w;
            return PdfWord { -1, -1, -1, -1, "" };
        };
        const PdfWord first = boxOf("\u4E00"), second = boxOf("\u56DB");
        ASSERT_FALSE(first.text.empty());
        ASSERT_FALSE(second.text.empty());
        EXPECT_NEAR((first.xMin + first.xMax) / 2, c.firstColumnX, 2.5);
        EXPECT_NEAR((second.xMin + second.xMax) / 2, c.secondColumnX, 2.5);
        // Three cells from y 20 down to 80, boxed one em higher.
        EXPECT_NEAR(first.yMin, 0, 0.5) << first.text;
        EXPECT_NEAR(first.yMax, 60, 0.5) << first.text;
    }
}

TEST_F(ProgramVerticalTextTest, UprightCharactersAdvanceByTheirVerticalAdvance)
{
    // The euro sign is narrower than the em but stands upright in the
    // column, where the face advances it by its vertical metrics (a full
    // em): each character after it takes the next 20pt cell, where a
    // viewer draws it, instead of overlapping it.
    const std::string fo = dir / "euro.fo", out = dir / "euro.pdf";
    std::ofstream(fo) << verticalDocument("tb-rl", { "\u4E2D\u20AC\u4E2D\u4E2D" });
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "euro").exitCode, 0);
    const std::string boxes = runTool("pdftotext", "-raw -bbox '" + out + "' -").output;
    // Poppler boxes an upright glyph in the em above its cell: each box
    // ends where its cell begins.
    std::vector<float> tops;
    for (size_t at = boxes.find("yMax=\""); at != std::string::npos; at = boxes.find("yMax=\"", at + 1))
        tops.push_back(std::stof(boxes.substr(at + 6)));
    ASSERT_EQ(tops.size(), 4u) << boxes;
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(tops[i], 20 + 20 * static_cast<float>(i), 0.5f) << i << boxes;
}

} // namespace
} // namespace RynCommand
