// The main road from the command line: an FO document to a PDF file, valid,
// with the engine's faces embedded and the document's text; failures exit 1
// with a message and leave the output name alone.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

TEST_F(ProgramPdfTest, WritesAValidPdfWithEmbeddedSubsets)
{
    const std::string out = dir / "out.pdf";
    const struct {
        const char* what;
        std::vector<std::string> extra;
        bool allEmbedded;
    } runs[] = {
        { "every embeddable font", { "-peb", "1" }, true },
        { "the default decision", {}, false },
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> args { "-d", OYL_RENDER_FIXTURE, "-o", out };
        args.insert(args.end(), r.extra.begin(), r.extra.end());
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const QpdfCheckResult check = qpdfCheck(readFile(out), "oylcmd-render-pages");
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const std::string text = squeezed(runTool("pdftotext", "-layout '" + out + "' -").output);
        EXPECT_NE(text.find("Alpha heading Justified text runs"), std::string::npos) << text;
        EXPECT_NE(text.find("Bravo page Serif words on the second page."), std::string::npos) << text;
        if (r.allEmbedded) {
            const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
            std::istringstream rows(fonts);
            int embedded = 0;
            for (std::string row; std::getline(rows, row);) {
                if (row.size() > 7 && row[6] == '+') {
                    EXPECT_NE(squeezed(row).find(" yes yes yes "), std::string::npos) << row;
                    ++embedded;
                }
            }
            EXPECT_EQ(embedded, 3) << fonts;
        }
    }
}

TEST_F(ProgramPdfTest, AnUnwritableOutputExitsOneAndLeavesNoFile)
{
    const ProgramResult p = runProgram({ "-d", OYL_RENDER_FIXTURE, "-o", dir / "none/out.pdf" });
    EXPECT_EQ(p.exitCode, 1);
    EXPECT_NE(p.err.find("Cannot write output file"), std::string::npos) << p.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The scale options reach the PDF pages (400 x 500 and 300 x 420 points);
// a value they do not take stops the program before anything is written.
TEST_F(ProgramPdfTest, ScaleOptionsScaleThePages)
{
    if (!haveTool("pdfinfo"))
        GTEST_SKIP() << "poppler-utils are needed (tools/install-deps)";
    const std::string out = dir / "out.pdf";
    const struct {
        std::vector<std::string> args;
        // The pages' sizes; none when the options are refused.
        std::vector<std::pair<double, double>> sizes;
        const char* message;
    } cases[] = {
        { { "-pdfscale", "0.5" }, { { 200, 250 }, { 150, 210 } }, nullptr },
        { { "-pdfscale", "150%" }, { { 600, 750 }, { 450, 630 } }, nullptr },
        { { "-pdfwidth", "10cm" }, { { 283.465, 354.331 }, { 283.465, 396.85 } }, nullptr },
        { { "-pdfheight", "50%" }, { { 200, 250 }, { 150, 210 } }, nullptr },
        { { "-pdfwidth", "200pt", "-pdfheight", "100%" }, { { 200, 500 }, { 200, 420 } }, nullptr },
        { { "-pdfscale", "0" }, {}, "Parameter error : -pdfscale : Invalid parameter value" },
        { { "-pdfscale", "10cm" }, {}, "Parameter error : -pdfscale : Invalid parameter value" },
        { { "-pdfwidth", "-2cm" }, {}, "Parameter error : -pdfwidth : Invalid parameter value" },
        { { "-pdfheight", "2em" }, {}, "Parameter error : -pdfheight : Invalid parameter value" },
        { { "-pdfwidth", "wide" }, {}, "Parameter error : -pdfwidth : Invalid parameter value" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::filesystem::remove(out);
        std::vector<std::string> args { "-d", OYL_RENDER_FIXTURE, "-o", out };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult p = runProgram(args);
        if (c.message) {
            EXPECT_EQ(p.exitCode, 1);
            EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const auto sizes = pdfPageSizes(out);
        ASSERT_EQ(sizes.size(), c.sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_NEAR(sizes[i].first, c.sizes[i].first, 0.01) << "page " << i + 1;
            EXPECT_NEAR(sizes[i].second, c.sizes[i].second, 0.01) << "page " << i + 1;
        }
    }
}

// Page sizes and margins keep their fractions from the document to the
// page boxes: A4 given in millimetres, Letter in inches, and a size in
// fractional points, each with a margin of 10.9pt at which the text starts.
TEST_F(ProgramPdfTest, PageBoxesAndMarginsKeepTheirFractions)
{
    if (!haveTool("pdfinfo"))
        GTEST_SKIP() << "poppler-utils are needed (tools/install-deps)";
    const struct {
        const char* width;
        const char* height;
        double points[2];
    } pages[] = {
        { "210mm", "297mm", { 595.276, 841.89 } }, // A4
        { "8.5in", "11in", { 612, 792 } }, // Letter
        { "300.75pt", "400.5pt", { 300.75, 400.5 } },
    };
    std::string fo = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\">"
                     "<fo:layout-master-set>";
    for (size_t i = 0; i < std::size(pages); ++i)
        fo += "<fo:simple-page-master master-name=\"m" + std::to_string(i) + "\" page-width=\""
            + pages[i].width + "\" page-height=\"" + pages[i].height
            + "\" margin=\"10.9pt\"><fo:region-body/></fo:simple-page-master>";
    fo += "</fo:layout-master-set>";
    for (size_t i = 0; i < std::size(pages); ++i)
        fo += "<fo:page-sequence master-reference=\"m" + std::to_string(i)
            + "\"><fo:flow flow-name=\"xsl-region-body\"><fo:block>Page" + std::to_string(i)
            + "</fo:block></fo:flow></fo:page-sequence>";
    fo += "</fo:root>";
    std::ofstream(dir / "pages.fo") << fo;
    const std::string out = dir / "pages.pdf";
    const ProgramResult p = runProgram({ "-d", dir / "pages.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const auto sizes = pdfPageSizes(out);
    const auto words = pdfWordBoxes(out);
    ASSERT_EQ(sizes.size(), std::size(pages));
    ASSERT_EQ(words.size(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(std::string(pages[i].width) + " x " + pages[i].height);
        EXPECT_NEAR(sizes[i].first, pages[i].points[0], 0.01);
        EXPECT_NEAR(sizes[i].second, pages[i].points[1], 0.01);
        ASSERT_EQ(words[i].size(), 1u);
        EXPECT_NEAR(words[i][0].xMin, 10.9, 0.01);
    }
}

} // namespace
} // namespace RynCommand
