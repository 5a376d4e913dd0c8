// Documents that rely on index page citations and on device and spot
// colours: the index page lists the pages of its terms, each number linked
// to its page, and rgb-icc colours reach the PDF as CMYK and gray.
#include "ProgramRunner.h"

#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <string>

namespace RynCommand {
namespace {

class ProgramIndexColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

// The content streams of a PDF, uncompressed.
std::string uncompressed(const std::string& pdf, const std::string& folder)
{
    const std::string out = folder + "/qdf.pdf";
    runTool("qpdf", "--qdf --object-streams=disable '" + pdf + "' '" + out + "'");
    return readFile(out);
}

TEST_F(ProgramIndexColoursTest, AHandbookIndexListsAndLinksThePagesOfItsTerms)
{
    const std::string input = OYL_CMD_TEST_DATA "/production-handbook-index.fo";
    const std::string out = dir / "handbook.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "handbook").exitCode, 0);
    const std::string index = squeezed(runTool("pdftotext", "-f 14 -l 14 '" + out + "' -").output);
    // A range over four pages; three pages joined; two index classes never
    // joined; single pages.
    EXPECT_NE(index.find("Index Binding 10\u201313 Colour 2\u20134, 9 Ink 6, 7, 8 Paper 5 Press 3, 5, 6"),
        std::string::npos)
        << index;
    // Every cited number is a link annotation on the index page: the ends
    // of the two ranges and the eight single pages.
    const std::string qdf = uncompressed(out, dir.path().string());
    int links = 0;
    for (size_t at = qdf.find("/Subtype /Link"); at != std::string::npos;
         at = qdf.find("/Subtype /Link", at + 1))
        ++links;
    EXPECT_EQ(links, 12);
}

TEST_F(ProgramIndexColoursTest, ABrandReportDrawsDeviceColoursAndReportsAnUnknownSpotColour)
{
    const std::string input = OYL_CMD_TEST_DATA "/brand-colours.fo";
    const std::string out = dir / "brand.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "brand").exitCode, 0);
    const std::string qdf = uncompressed(out, dir.path().string());
    // CMYK text and fill, gray text, the spot colour's sRGB fallback.
    EXPECT_NE(qdf.find("1 0.5 0 0.2 k"), std::string::npos);
    EXPECT_NE(qdf.find("0.3 g"), std::string::npos);
    EXPECT_NE(qdf.find("0.902 0.471 0.078 rg"), std::string::npos);
    // The PANTONE name is unknown and nothing else gives its colour.
    const size_t unknown = p.err.find("(2B86)");
    const size_t none = p.err.find("(2B85)");
    ASSERT_NE(unknown, std::string::npos) << p.err;
    ASSERT_NE(none, std::string::npos) << p.err;
    EXPECT_LT(unknown, none);
    EXPECT_NE(p.err.find("Unknown PANTONE color name: 'PANTONE 9999 C'."), std::string::npos);
}

} // namespace
} // namespace RynCommand
