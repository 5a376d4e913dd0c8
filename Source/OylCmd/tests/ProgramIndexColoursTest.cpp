// Documents that rely on index page citations and on device, spot and ICC
// colours: the index page lists the pages of its terms, each number linked
// to its page, and rgb-icc colours reach the PDF as CMYK, gray, Separation
// and ICCBased colours.
#include "ProgramRunner.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace RynCommand {
namespace {

class ProgramIndexColoursTest : public PdfProgramTest {};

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

size_t indexColourOccurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Pixels of the picture within tolerance of the colour.
int colourPixels(const PpmImage& image, int r, int g, int b, int tolerance)
{
    int count = 0;
    for (size_t i = 0; i + 2 < image.samples.size(); i += 3)
        if (std::abs(image.samples[i] - r) <= tolerance && std::abs(image.samples[i + 1] - g) <= tolerance
            && std::abs(image.samples[i + 2] - b) <= tolerance)
            ++count;
    return count;
}

TEST_F(ProgramIndexColoursTest, ABrandReportDrawsDeviceSpotAndProfileColours)
{
    const std::string profile = "/usr/share/color/icc/sRGB.icc";
    if (!std::filesystem::exists(profile) || !haveTool("pdftoppm"))
        GTEST_SKIP() << "icc-profiles-free and poppler-utils are needed (tools/install-deps)";
    const std::string input = OYL_CMD_TEST_DATA "/brand-colours.fo";
    const std::string out = dir / "brand.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "brand").exitCode, 0);
    const std::string raw = uncompressed(out, dir.path().string());
    const std::string qdf = squeezed(raw);
    // CMYK text and fill, gray text.
    EXPECT_NE(qdf.find("1 0.5 0 0.2 k"), std::string::npos);
    EXPECT_NE(qdf.find("0.3 g"), std::string::npos);
    // The spot colour is one Separation of its colorant over its sRGB
    // fallback, painted at full and at half tint; the unknown PANTONE
    // colour is a Separation of its own, black at full tint.
    EXPECT_EQ(indexColourOccurrences(qdf, "/Separation /Brand#20Orange /DeviceRGB"), 1u) << qdf.substr(0, 4000);
    EXPECT_EQ(indexColourOccurrences(qdf, "/Separation /PANTONE#209999#20C /DeviceRGB"), 1u);
    // The registration colour is the Separation every plate prints.
    EXPECT_EQ(indexColourOccurrences(qdf, "/Separation /All /DeviceRGB"), 1u);
    EXPECT_NE(qdf.find(" 1 scn"), std::string::npos);
    EXPECT_NE(qdf.find(" 0.5 scn"), std::string::npos);
    EXPECT_EQ(qdf.find("0.902 0.471 0.078 rg"), std::string::npos) << "not the fallback";
    // The declared profile is an ICCBased space whose stream is the file.
    EXPECT_EQ(indexColourOccurrences(qdf, "/ICCBased"), 1u);
    EXPECT_NE(raw.find(readFile(profile)), std::string::npos) << "the profile's bytes";
    EXPECT_NE(qdf.find(" 0.1 0.5 0.25 scn"), std::string::npos);
    // The PANTONE name is unknown and nothing else gives its colour.
    const size_t unknown = p.err.find("(2B86)");
    const size_t none = p.err.find("(2B85)");
    ASSERT_NE(unknown, std::string::npos) << p.err;
    ASSERT_NE(none, std::string::npos) << p.err;
    EXPECT_LT(unknown, none);
    EXPECT_NE(p.err.find("Unknown PANTONE color name: 'PANTONE 9999 C'."), std::string::npos);

    // As a viewer shows them: the spot colour's fallback at full and at
    // half tint (between white and the fallback) and the profile's green
    // fill their panels.
    ASSERT_EQ(runTool("pdftoppm", "-r 36 '" + out + "' '" + (dir / "brand") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "brand-1.ppm"));
    const struct {
        const char* what;
        int r, g, b;
    } panels[] = {
        { "spot colour at full tint", 230, 120, 20 },
        { "spot colour at half tint", 242, 188, 137 },
        { "the sRGB profile's colour", 26, 128, 64 },
    };
    for (const auto& panel : panels)
        EXPECT_GT(colourPixels(image, panel.r, panel.g, panel.b, 6), 1000) << panel.what;
}

TEST_F(ProgramIndexColoursTest, AProfileThatCannotBeUsedIsReportedOnceAndItsColoursFallBack)
{
    // One warning per profile (each is used twice), naming it and its
    // first colour's fallback. A warning stops the run at the default
    // error level; with -x 3 the PDF has the fallback colours.
    const std::string input = OYL_CMD_TEST_DATA "/missing-profiles.fo";
    const std::string stopped = dir / "stopped.pdf";
    const ProgramResult strict = runProgram({ "-d", input, "-o", stopped });
    EXPECT_NE(strict.exitCode, 0);
    EXPECT_NE(strict.err.find("(4210)"), std::string::npos) << strict.err;
    const std::string out = dir / "fallback.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out, "-x", "3" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(indexColourOccurrences(p.err, "(4210)"), 2u) << p.err;
    EXPECT_EQ(indexColourOccurrences(p.err, "'gone'"), 1u) << p.err;
    EXPECT_NE(p.err.find("no-such-profile.icc) cannot be read"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("#00a0c8"), std::string::npos) << p.err;
    EXPECT_EQ(indexColourOccurrences(p.err, "'undeclared' is not declared"), 1u) << p.err;
    EXPECT_NE(p.err.find("#c82800"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "missing-profiles").exitCode, 0);
    const std::string qdf = uncompressed(out, dir.path().string());
    EXPECT_EQ(qdf.find("/ICCBased"), std::string::npos);
    EXPECT_NE(qdf.find("0 0.627 0.784 rg"), std::string::npos);
    EXPECT_NE(qdf.find("0.784 0.157 0 rg"), std::string::npos);
}

} // namespace
} // namespace RynCommand
