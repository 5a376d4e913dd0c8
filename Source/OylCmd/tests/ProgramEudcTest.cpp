// End-user-defined characters through the whole program: private-use
// characters of a DejaVu Sans text that the font configuration serves from
// Font Awesome are drawn with it, in the regular face (linked to the
// family) and the bold one (the system-wide default), and read back; with
// the mapping disabled they stay missing. A data-fork face in the same
// document is embedded as its own subset.
#include "ProgramRunner.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <TestFonts.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace RynCommand {
namespace {

const char* const kIconsFo
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
      "<fo:simple-page-master master-name=\"p\" page-width=\"210mm\" page-height=\"100mm\" "
      "margin=\"10mm\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
      "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
      "font-family=\"DejaVu Sans\" font-size=\"20pt\">"
      "<fo:block>Heart &#xF004; star &#xF005; mail &#xF0E0; end</fo:block>"
      "<fo:block font-weight=\"bold\">Bold &#xF004; star &#xF005; mail &#xF0E0; end</fo:block>"
      "</fo:flow></fo:page-sequence></fo:root>\n";

// The dark pixels of a page rendered at 72 dpi inside a box in points.
int eudcInkIn(const PpmImage& page, double x0, double y0, double x1, double y1)
{
    int dark = 0;
    for (int y = std::max(0, int(y0)); y < std::min(page.height, int(y1) + 1); ++y)
        for (int x = std::max(0, int(x0)); x < std::min(page.width, int(x1) + 1); ++x)
            dark += page.rgb(x, y)[0] < 128;
    return dark;
}

class ProgramEudcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftotext")
            || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        std::ofstream(dir / "icons.fo") << kIconsFo;
    }
    // Formats icons.fo with DejaVu and Font Awesome as the EUDC font of the
    // family and of the system.
    ProgramResult format(
        const std::string& mapping, const std::string& awesomeFile = "fontawesome-webfont.ttf")
    {
        const std::string awesome
            = TestFonts::fontFile(TestFonts::kFontAwesome, awesomeFile).string();
        const std::string config = dir / "fonts.xml";
        std::ofstream(config)
            << "<font-config windows-registry=\"disable\"><font-folder path=\""
            << TestFonts::fontFolder(TestFonts::kDejaVu, "DejaVuSans.ttf").string()
            << "\"/><eudc-processing mapping=\"" << mapping << "\"><eudc-system-default "
            << "file-path=\"" << awesome << "\"/><eudc-map family-name=\"DejaVu Sans\" "
            << "file-path=\"" << awesome << "\"/></eudc-processing></font-config>";
        setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
        return runProgram({ "-d", dir / "icons.fo", "-o", out });
    }

    // The private-use characters read back, and ink where each of the six
    // icons stands.
    void expectIconsDrawn()
    {
        const std::string html = runTool("pdftotext", "-bbox '" + out + "' -").output;
        const std::string pdfText = runTool("pdftotext", "'" + out + "' -").output;
        for (const char* icon : { "\xEF\x80\x84", "\xEF\x80\x85", "\xEF\x83\xA0" })
            EXPECT_NE(pdfText.find(icon), std::string::npos) << pdfText;
        ASSERT_EQ(
            runTool("pdftoppm", "-r 72 -gray -singlefile '" + out + "' '" + (dir / "page") + "'")
                .exitCode,
            0);
        PpmImage page;
        ASSERT_TRUE(page.read(dir / "page.pgm"));
        int icons = 0;
        for (size_t at = html.find("<word "); at != std::string::npos;
             at = html.find("<word ", at + 1)) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (std::sscanf(html.c_str() + at,
                    "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1,
                    &y1)
                != 4)
                break;
            const size_t close = html.find('>', at);
            const std::string word = html.substr(close + 1, html.find("</word>", close) - close - 1);
            if (static_cast<unsigned char>(word[0]) != 0xEF)
                continue;
            ++icons;
            EXPECT_GT(eudcInkIn(page, x0, y0, x1, y1), 20) << "no ink at " << x0 << "," << y0;
        }
        EXPECT_EQ(icons, 6);
    }

    ScratchDir dir;
    const std::string out = dir / "out.pdf";
};

TEST_F(ProgramEudcTest, PrivateUseCharactersAreDrawnFromTheirFont)
{
    const ProgramResult p = format("enable");
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "oylcmd-eudc");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
    // The family's link and the default font, each an embedded subset.
    EXPECT_NE(fonts.find("+DejaVuSansFontAwesome"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("+FontAwesome "), std::string::npos) << fonts;

    expectIconsDrawn();
}

TEST_F(ProgramEudcTest, ACffEudcFontIsEmbeddedAndDrawn)
{
    // The CFF-flavoured file, symbolic: embedded like any CFF face, never
    // a simple font without program that viewers cannot draw.
    const ProgramResult p = format("enable", "FontAwesome.otf");
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "oylcmd-eudc-cff");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
    int awesome = 0;
    for (size_t at = fonts.find("FontAwesome"); at != std::string::npos;
         at = fonts.find("FontAwesome", at + 1)) {
        const std::string row = fonts.substr(at, fonts.find('\n', at) - at);
        EXPECT_NE(row.find(" yes yes yes "), std::string::npos) << fonts;
        ++awesome;
    }
    EXPECT_EQ(awesome, 2) << fonts;
    expectIconsDrawn();
}

TEST_F(ProgramEudcTest, DisabledMappingLeavesThemMissing)
{
    const ProgramResult p = format("disable");
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
    EXPECT_EQ(fonts.find("FontAwesome"), std::string::npos) << fonts;
}

} // namespace
} // namespace RynCommand
