// Decorations from the command line to the page's picture: a
// rounded box shows no background outside its corner's curve, a frame in
// parts leaves its gaps, a shadow lies at its offset outside its box, and
// a table's collapsed borders are one line between neighbouring cells
// where separate ones are two with the separation between them; text
// decorations are lines at their offsets from the baseline.
#include "ProgramRunner.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <PdfLayout.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

bool dark(const PpmImage& image, int x, int y)
{
    const auto c = image.rgb(x, y);
    return c[0] < 100 && c[1] < 100 && c[2] < 100;
}

// The dark runs down the column of pixels at (across: along the row of
// pixels at): first and last pixel of each.
std::vector<std::pair<int, int>> darkRuns(const PpmImage& image, int at, bool across = false)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < (across ? image.width : image.height); ++y) {
        if (!(across ? dark(image, y, at) : dark(image, at, y)))
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

TEST_F(ProgramDecorationsTest, CollapsedBordersAreOneLineAndSeparateOnesTwoWithTheGap)
{
    const std::string out = dir / "tables.pdf";
    const ProgramResult p
        = runProgram({ "-d", std::string(OYL_CMD_TEST_DATA) + "/table-borders.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "table-borders").exitCode, 0);
    const std::string text = squeezed(runTool("pdftotext", "'" + out + "' -").output);
    for (const char* words : { "North East", "South West", "Apple Pear", "Plum Fig" })
        EXPECT_NE(text.find(words), std::string::npos) << words << " in " << text;

    // Two pixels per point, y from the top as on the page.
    ASSERT_EQ(runTool("pdftoppm", "-r 144 '" + out + "' '" + (dir / "tables") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "tables-1.ppm"));
    // Down the first column, right of its text: the collapsed table's top,
    // middle and bottom lines, then the separate table's top line, the two
    // lines of the rows' facing borders and its bottom line.
    const auto runs = darkRuns(image, 2 * 50);
    ASSERT_EQ(runs.size(), 7u) << ::testing::PrintToString(runs);
    // The collapsed line between the rows is one 2pt border (up to a pixel
    // of smoothing either side), not the two cells' borders side by side.
    EXPECT_LE(runs[1].second - runs[1].first + 1, 2 * 2 + 2) << ::testing::PrintToString(runs);
    // The collapsed table's outer lines are as thick as the line between
    // its rows: drawn once, by the edge cells, not again by the table.
    const auto thickness = [](const std::pair<int, int>& run) { return run.second - run.first + 1; };
    for (size_t i : { size_t(0), size_t(2) })
        EXPECT_NEAR(thickness(runs[i]), thickness(runs[1]), 1) << ::testing::PrintToString(runs);
    // Across the first row, in its padding below the top line: the start
    // edge, the line between the columns and the end edge.
    const auto across = darkRuns(image, runs[0].second + 2, true);
    ASSERT_EQ(across.size(), 3u) << ::testing::PrintToString(across);
    EXPECT_LE(thickness(across[1]), 2 * 2 + 2) << ::testing::PrintToString(across);
    for (size_t i : { size_t(0), size_t(2) })
        EXPECT_NEAR(thickness(across[i]), thickness(across[1]), 1)
            << ::testing::PrintToString(across);
    // The separate rows' facing borders are 1pt each.
    for (size_t i : { size_t(4), size_t(5) })
        EXPECT_LE(runs[i].second - runs[i].first + 1, 2 * 1 + 2) << ::testing::PrintToString(runs);
    // The separate rows' borders stand 4pt apart.
    const int gap = runs[5].first - runs[4].second - 1;
    EXPECT_NEAR(gap, 2 * 4, 2) << ::testing::PrintToString(runs);
    // Where the collapsed lines cross between the four cells the joint is
    // filled; where the separate cells' corners meet lies the gap.
    const int middle = (runs[1].first + runs[1].second) / 2;
    EXPECT_TRUE(dark(image, 2 * 60, middle));
    const int between = (runs[4].second + runs[5].first) / 2;
    EXPECT_FALSE(dark(image, 2 * 62, between));
}

// Row, row-group and column backgrounds fill their cells with either border
// model; a coloured row in a collapsed table once stopped the run with a
// coordinate that was not a finite number and no PDF.
TEST_F(ProgramDecorationsTest, TableBackgroundsFillTheirRowsInBothBorderModels)
{
    const std::string out = dir / "backgrounds.pdf";
    const ProgramResult p = runProgram(
        { "-d", std::string(OYL_CMD_TEST_DATA) + "/table-backgrounds.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("not a finite number"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "table-backgrounds").exitCode, 0);
    const std::string text = squeezed(runTool("pdftotext", "'" + out + "' -").output);
    EXPECT_EQ(text, "Head Plain Blue Green Head Plain Blue Green") << text;

    // One pixel per point, y from the top as on the page.
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + out + "' '" + (dir / "bg") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "bg-1.ppm"));
    const Rgb white { 255, 255, 255 }, red { 255, 0, 0 }, blue { 0, 0, 255 },
        green { 0, 255, 0 }, yellow { 255, 255, 0 };
    // Rows of 19.6pt (a line of 9.6pt over a 10pt block); the colour is
    // sampled in each cell below its text. The collapsed table's cells
    // are 40pt wide from 10pt; the separate one's stand 4pt apart, 20pt
    // below the first table.
    const Rgb rows[4][3] = { { red, red, red }, { white, white, yellow }, { blue, blue, blue },
        { green, green, green } };
    const struct {
        const char* model;
        double top, rowStep;
        int x[3];
    } tables[] = {
        { "collapse", 10, 19.6, { 45, 70, 110 } },
        { "separate", 112.4, 23.6, { 50, 78, 122 } },
    };
    for (const auto& t : tables)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                const int y = int(t.top + t.rowStep * r + 15);
                EXPECT_TRUE(near(image.rgb(t.x[c], y), rows[r][c]))
                    << t.model << " row " << r + 1 << " column " << c + 1 << " at " << t.x[c]
                    << "," << y << ": " << ::testing::PrintToString(image.rgb(t.x[c], y));
            }
}

// A background on fo:page-sequence fills the whole sheet of its page; it
// once stopped the run with a coordinate that was not a finite number.
TEST_F(ProgramDecorationsTest, PageSequenceBackgroundFillsTheSheet)
{
    const std::string out = dir / "pageseq.pdf";
    const ProgramResult p = runProgram(
        { "-d", std::string(OYL_CMD_TEST_DATA) + "/pageseq-background.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("not a finite number"), std::string::npos) << p.err;
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + out + "' '" + (dir / "pageseq") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "pageseq-1.ppm"));
    const Rgb grey { 0xAA, 0xAA, 0xAA };
    // The corners (outside the region's 8pt margin) and the middle.
    for (const auto& [x, y] : { std::pair { 2, 2 }, { 197, 247 }, { 100, 150 } })
        EXPECT_TRUE(near(image.rgb(x, y), grey)) << x << "," << y << ": "
                                                 << ::testing::PrintToString(image.rgb(x, y));
}

// A conditionality given alone on border-before-width keeps the width of
// border-top-width: both top borders are 0.5pt thick, not the initial 3pt.
TEST_F(ProgramDecorationsTest, BorderConditionalityKeepsTheBorderWidth)
{
    const std::string out = dir / "conditionality.pdf";
    const ProgramResult p = runProgram(
        { "-d", std::string(OYL_CMD_TEST_DATA) + "/border-conditionality.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    // Two pixels per point; the column at 180pt passes beside the text.
    ASSERT_EQ(runTool("pdftoppm", "-r 144 '" + out + "' '" + (dir / "cond") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "cond-1.ppm"));
    std::vector<int> runs;
    bool inRun = false;
    for (int y = 0; y < image.height; ++y) {
        const bool d = dark(image, 360, y);
        if (d && !inRun)
            runs.push_back(0);
        if (d)
            ++runs.back();
        inRun = d;
    }
    ASSERT_EQ(runs.size(), 2u) << ::testing::PrintToString(runs);
    for (const int run : runs)
        EXPECT_LE(run, 2) << "a 0.5pt border is one or two pixels: " << ::testing::PrintToString(runs);
}

} // namespace
} // namespace RynCommand

namespace RynCommand {
namespace {

bool darkPixel(const Rgb& c)
{
    return c[0] < 100 && c[1] < 100 && c[2] < 100;
}

bool redPixel(const Rgb& c)
{
    return c[0] > 200 && c[1] < 80 && c[2] < 80;
}

// The middles of the rows of pixels (two per point, y down) in which a line
// of the colour crosses at least nine tenths of the word's box, within a
// point around it.
std::vector<double> linesAcross(const PpmImage& image, const PdfWord& word, bool (*colour)(const Rgb&))
{
    const int left = static_cast<int>(2 * word.xMin) + 2, right = static_cast<int>(2 * word.xMax) - 2;
    const int top = static_cast<int>(2 * (word.yMin - 1)), bottom = static_cast<int>(2 * (word.yMax + 1));
    std::vector<double> lines;
    int runStart = -1;
    const int last = std::min(bottom, image.height - 1);
    for (int y = std::max(top, 0); y <= last + 1; ++y) {
        // Glyphs drawn after a line through them cover it in their colour.
        int hits = 0, own = 0;
        for (int x = left; y <= last && x < right; ++x) {
            const Rgb c = image.rgb(x, y);
            own += colour(c) ? 1 : 0;
            hits += colour(c) || darkPixel(c) ? 1 : 0;
        }
        const bool line = y <= last && right > left && hits * 10 >= (right - left) * 9
            && own * 10 >= (right - left) * 4;
        if (line && runStart < 0)
            runStart = y;
        if (!line && runStart >= 0) {
            lines.push_back((runStart + y - 1) / 4.0);
            runStart = -1;
        }
    }
    return lines;
}

TEST_F(ProgramDecorationsTest, TextDecorationsAreLinesAtTheirOffsetsFromTheBaseline)
{
    const std::string out = dir / "lines.pdf";
    const ProgramResult p = runProgram({ "-d", std::string(OYL_CMD_TEST_DATA) + "/text-lines.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "text-lines").exitCode, 0);
    ASSERT_EQ(runTool("pdftoppm", "-r 144 '" + out + "' '" + (dir / "lines") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "lines-1.ppm"));
    const auto pages = pdfWordBoxes(out);
    ASSERT_EQ(pages.size(), 1u);
    // 20pt DejaVu Sans: the baseline lies 0.236 em above the box's bottom;
    // offsets below the baseline in points (negative above).
    struct Case {
        const char* word;
        bool (*colour)(const Rgb&);
        std::vector<double> offsets;
    };
    const Case cases[] = {
        { "Plain", darkPixel, {} },
        { "Under", darkPixel, { 2.5 } },
        { "Struck", redPixel, { -5 } },
        { "Over", darkPixel, { -17.5 } },
        { "Total", darkPixel, { 1.5, 3.5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto word = std::find_if(
            pages[0].begin(), pages[0].end(), [&](const PdfWord& w) { return w.text == c.word; });
        ASSERT_NE(word, pages[0].end());
        const double baseline = word->yMax - 0.236 * 20;
        const std::vector<double> lines = linesAcross(image, *word, c.colour);
        ASSERT_EQ(lines.size(), c.offsets.size()) << ::testing::PrintToString(lines) << " baseline " << baseline;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(lines[i] - baseline, c.offsets[i], 0.75) << ::testing::PrintToString(lines);
    }
}

} // namespace
} // namespace RynCommand
