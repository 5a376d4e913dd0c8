// Tagged PDF from the command line: a manual with headings named by role,
// a paragraph across a page break, a list, a table with a header row, a
// link, a footnote, a figure with alternate text, a spanning cell and
// running headers comes
// out tagged, its structure walked by a pikepdf script (every MCID mapped
// to the element listing it, text only inside marked content, headers and
// footers as artifacts, the link's annotation an object kid of its Link),
// and reads back and renders as the untagged file does.
#include "ProgramRunner.h"

#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <string>

namespace RynCommand {
namespace {

class ProgramTaggedPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

TEST_F(ProgramTaggedPdfTest, ManualCarriesAConsistentStructure)
{
    const std::string fo = std::string(OYL_CMD_TEST_DATA) + "/tagged-manual.fo";
    const std::string tagged = dir / "tagged.pdf", plain = dir / "plain.pdf";
    const ProgramResult t = runProgram({ "-d", fo, "-o", tagged, "-tpdf" });
    ASSERT_EQ(t.exitCode, 0) << t.err;
    const ProgramResult p = runProgram({ "-d", fo, "-o", plain });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(tagged), "tagged-manual").exitCode, 0);
    EXPECT_EQ(readFile(plain).find("StructTreeRoot"), std::string::npos);

    const ToolRun info = runTool("pdfinfo", "'" + tagged + "'");
    EXPECT_NE(info.output.find("Tagged:          yes"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
    // Tagging changes nothing of the text.
    EXPECT_EQ(runTool("pdftotext", "-layout '" + tagged + "' -").output,
        runTool("pdftotext", "-layout '" + plain + "' -").output);
    // Nor of the pixels: both files position every glyph with the same
    // text operators.
    if (haveTool("pdftoppm")) {
        for (const char* dpi : { "72", "150" }) {
            for (const std::string& file : { tagged, plain })
                EXPECT_EQ(runTool("pdftoppm", std::string("-r ") + dpi + " '" + file + "' '" + file + dpi + "'").exitCode, 0);
            for (const char* page : { "-1.ppm", "-2.ppm", "-3.ppm" })
                EXPECT_TRUE(readFile(tagged + dpi + page) == readFile(plain + dpi + page)) << dpi << " dpi, page" << page;
        }
    }
    const std::string raw = readFile(tagged);
    EXPECT_NE(raw.find("/Alt (Company logo)"), std::string::npos);
    EXPECT_NE(raw.find("/Lang (de-DE)"), std::string::npos);
    EXPECT_NE(raw.find("/Lang (en-GB)"), std::string::npos);
    // Header cells carry their scope, the spanning cell its span.
    const std::string plainObjects = runTool("qpdf", "--qdf --object-streams=disable '" + tagged + "' -").output;
    EXPECT_NE(squeezed(plainObjects).find("/O /Table /Scope /Column"), std::string::npos);
    EXPECT_NE(squeezed(plainObjects).find("/ColSpan 2 /O /Table"), std::string::npos);
    // A role that names no standard type keeps P and is mapped to it.
    EXPECT_NE(squeezed(plainObjects).find("<< /Para /P >>"), std::string::npos);
    EXPECT_NE(squeezed(plainObjects).find("/S /Para"), std::string::npos);

    const ToolRun walk = runTool(std::string(OYL_CMD_TEST_DATA) + "/../../../../tools/check-tagged-pdf",
        "'" + tagged + "' --min-artifacts-per-page 2");
    if (walk.exitCode == 2)
        GTEST_SKIP() << "python3-pikepdf is not installed (tools/install-deps)";
    EXPECT_EQ(walk.exitCode, 0) << walk.output;
    for (const char* kinds : { "Document 1", "Figure 1", "H1 1", "H2 2", "L 1", "LBody 2", "LI 2", "Lbl 2",
             "Link 1", "Note 1", "TBody 1", "TD 5", "TH 2", "THead 1", "TR 4", "Table 1" })
        EXPECT_NE(walk.output.find(kinds), std::string::npos) << kinds << " in " << walk.output;
    EXPECT_NE(walk.output.find("OBJR 1"), std::string::npos) << walk.output;
}

} // namespace
} // namespace RynCommand
