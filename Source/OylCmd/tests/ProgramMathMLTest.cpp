// MathML formulas through the program: drawn into the PDF as text that
// can be copied, in embedded fonts when asked, with one line per element
// laid out by a stand-in and per unknown element, and a formula file
// shown as a document of its own size.
#include "ProgramRunner.h"

#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

using namespace RynCommand;

namespace {

const char kMath[] = "xmlns='http://www.w3.org/1998/Math/MathML'";

class ProgramMathMLTest : public PdfProgramTest {
protected:
    std::string writeFo(const std::string& blocks)
    {
        const std::string path = dir / "math.fo";
        std::ofstream(path) << "<?xml version='1.0'?>\n<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
                               "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
                               "page-height='200pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
                               "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
                               "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Serif' font-size='10pt'>"
                            << blocks << "</fo:flow></fo:page-sequence></fo:root>\n";
        return path;
    }
    static std::string formula(const std::string& content, const std::string& attributes = "")
    {
        return std::string("<fo:instream-foreign-object><math ") + kMath + " " + attributes + ">" + content
            + "</math></fo:instream-foreign-object>";
    }
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

} // namespace

TEST_F(ProgramMathMLTest, FormulasAreTextInEmbeddedFontsInTheirOrder)
{
    const std::string fo = writeFo("<fo:block>Let " + formula("<mi>x</mi><mn>2.5</mn><mi>sin</mi>")
        + " and " + formula("<mtext>a b</mtext>", "display='block'") + " end.</fo:block>");
    const std::string out = dir / "math.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out, "-peb", "1" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "math").exitCode, 0);
    std::string text = runTool("pdftotext", "'" + out + "' -").output;
    // The characters in order; where the reader puts spaces (the italic
    // space after x) is its own guess.
    text = std::regex_replace(text, std::regex("\\s+"), "");
    EXPECT_NE(text.find("Letx2.5sinandabend."), std::string::npos) << text;
    // Every font embedded: no line of pdffonts says "no" in its emb column.
    if (haveTool("pdffonts")) {
        const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
        EXPECT_EQ(std::regex_search(fonts, std::regex("\\n[^\\n]*\\s(no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+0")),
            false)
            << fonts;
    }
}

TEST_F(ProgramMathMLTest, StandInsAndUnknownElementsAreToldOncePerRun)
{
    const std::string fo = writeFo("<fo:block>" + formula("<mfrac><mi>a</mi><mi>b</mi></mfrac>") + " and "
        + formula("<mfrac><mn>1</mn><mn>2</mn></mfrac><mstack><mn>3</mn></mstack>") + "</fo:block>");
    const std::string out = dir / "math.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(count(p.err, "Not yet supported: MathML mfrac (first: fo:instream-foreign-object); its content is "
                           "laid out as a plain row."),
        1u)
        << p.err;
    EXPECT_EQ(count(p.err, "Not yet supported"), 1u) << p.err;
    EXPECT_EQ(count(p.err, "Unknown MathML element left out with its content: mstack."), 1u) << p.err;
    EXPECT_EQ(p.err.find("MathML graphics"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "math").exitCode, 0);
    const std::string text = runTool("pdftotext", "'" + out + "' -").output;
    EXPECT_NE(text.find("ab and 12"), std::string::npos) << text;
}

TEST_F(ProgramMathMLTest, AFormulaFileIsADocumentOfItsSize)
{
    const std::string mml = dir / "f.mml";
    std::ofstream(mml) << "<math " << kMath << "><mn>1</mn><mn>2</mn></math>\n";
    const std::string out = dir / "f.pdf";
    const ProgramResult p = runProgram({ "-d", mml, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::string info = runTool("pdfinfo", "'" + out + "'").output;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
    // Two digits of the default 10pt font, its full em high.
    EXPECT_GT(std::stod(size[1]), 5.0);
    EXPECT_LT(std::stod(size[1]), 30.0);
    EXPECT_NEAR(std::stod(size[2]), 10.0, 2.0);
    EXPECT_NE(runTool("pdftotext", "'" + out + "' -").output.find("12"), std::string::npos);
}
