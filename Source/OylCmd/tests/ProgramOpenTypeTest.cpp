// Ligatures and pair kerning from the fonts' OpenType tables reach the PDF:
// ligature words come back whole from the text, and each word is as wide
// on the page as hb-shape makes it with the font's default features.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace RynCommand {
namespace {

class ProgramOpenTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

// The advance of a word set in a font at a size, in points, by hb-shape.
double hbWidth(const std::string& font, const std::string& word, double size)
{
    const ToolRun run = runTool("hb-shape", "--output-format=json --no-glyph-names '" + font + "' '" + word + "'");
    static const std::regex advance(R"re("ax":(-?\d+))re");
    double units = 0;
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), advance); it != std::sregex_iterator(); ++it)
        units += std::stod((*it)[1]);
    return units * size / 2048.0; // DejaVu's units per em
}

TEST_F(ProgramOpenTypeTest, LigaturesAndKerningReachThePage)
{
    ASSERT_TRUE(haveTool("hb-shape")) << "libharfbuzz-bin";
    const std::string fo = dir / "doc.fo";
    std::ofstream(fo) << R"(<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" xmlns:kwr="http://www.corvane.example/loomset/ns/extensions">
<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="400pt" page-height="300pt" margin="20pt">
<fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body" font-family="DejaVu Serif" font-size="12pt"
 kwr:ligature="latin" kwr:kerning-mode="pair">
<fo:block>office AVATAR affluent WAVE fish Type</fo:block>
<fo:block font-family="DejaVu Sans">flower AVATAR baffle Tokyo</fo:block>
</fo:flow></fo:page-sequence></fo:root>)";
    const std::string out = dir / "doc.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "opentype-ligatures");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // The ligature glyphs live in the embedded subsets, whose ToUnicode
    // maps give their characters back.
    const ToolRun fonts = runTool("pdffonts", "'" + out + "'");
    EXPECT_NE(fonts.output.find("Identity-H       yes yes yes"), std::string::npos) << fonts.output;

    // The first block is set in DejaVu Serif, the second (the next line)
    // in DejaVu Sans.
    const std::string fontDir = OYL_TEST_DATA_DIR "/../../../RynEngine/tests/data/fonts/";
    const auto pages = pdfWordBoxes(out);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 10u);
    std::string words;
    for (const PdfWord& w : pages[0]) {
        SCOPED_TRACE(w.text);
        words += w.text + " ";
        const bool serif = w.yMin < pages[0][0].yMax;
        const std::string font = fontDir + (serif ? "DejaVuSerif.ttf" : "DejaVuSans.ttf");
        EXPECT_NEAR(w.xMax - w.xMin, hbWidth(font, w.text, 12), 0.05);
    }
    // Every word came back whole, the ligature words among them.
    EXPECT_EQ(words, "office AVATAR affluent WAVE fish Type flower AVATAR baffle Tokyo ");
}

} // namespace
} // namespace RynCommand
