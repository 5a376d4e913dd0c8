// XML documents turned into XSL-FO by an XSLT style sheet before they are
// formatted: named on the command line or by the document itself.
#include "ProgramRunner.h"

#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>

namespace RynCommand {
namespace {

const std::string kReports = OYL_CMD_TEST_DATA "/../../../RynTrans/tests/data/xslt/";

class ProgramXsltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("pdftotext"))
            GTEST_SKIP() << "poppler-utils is needed (tools/install-deps)";
    }
    std::string text(const std::string& pdf) { return squeezed(runTool("pdftotext", pdf + " -").output); }
    ScratchDir work;
};

} // namespace

TEST_F(ProgramXsltTest, AReportByItsStyleSheetOrItsOwnInstruction)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
    } rows[] = {
        { "style sheet given", { "-d", kReports + "report.xml", "-s", kReports + "report.xsl" } },
        { "instruction alone", { "-d", kReports + "report-pi.xml" } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string pdf = work / "report.pdf";
        std::vector<std::string> args = r.args;
        args.insert(args.end(), { "-o", pdf });
        const ProgramResult run = runProgram(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(text(pdf), "Quarterly figures North: 1200 South: 950 Footer none");
    }
    // An FO file given as style sheet is no style sheet (detection alone
    // would take the document for XML with CSS).
    const ProgramResult run = runProgram(
        { "-d", kReports + "report.xml", "-s", OYL_RENDER_FIXTURE, "-f", "XSLFO", "-o", work / "none.pdf" });
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("Invalid XSL Stylesheet."), std::string::npos) << run.err;
}

TEST_F(ProgramXsltTest, AReportByTheStyleSheetRegisteredForItsNamespace)
{
    // The namespace's style sheet, its parameter and the input type come
    // from an option setting file; the document names no style sheet.
    const std::string options = work / "options.xml";
    std::ofstream(options) << "<formatter-config>\n<xslt>\n"
                              "<stylesheet ns=\"urn:example:report\" href=\""
        + kReports + "report.xsl\"/>\n<param name=\"footer\" value=\"from the file\"/>\n"
                     "</xslt>\n</formatter-config>\n";
    const std::string pdf = work / "report.pdf";
    const ProgramResult run
        = runProgram({ "-d", kReports + "report.xml", "-i", options, "-f", "XSLFO", "-o", pdf });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(text(pdf), "Quarterly figures North: 1200 South: 950 Footer from the file");
    // Without the file nothing names a style sheet.
    const ProgramResult none
        = runProgram({ "-d", kReports + "report.xml", "-f", "XSLFO", "-o", work / "none.pdf" });
    EXPECT_NE(none.exitCode, 0);
    EXPECT_NE(none.err.find("No XSL Stylesheet is specified."), std::string::npos) << none.err;
}

TEST_F(ProgramXsltTest, StyleSheetsReadingOutsideThePermittedFoldersAreRefused)
{
    // As the XML reader refuses an entity outside the document's folder:
    // code 3075 and the resource, no output.
    const std::string outside = kReports + "include-outside/";
    const struct {
        const char* name;
        std::string document, styleSheet, refused;
    } rows[] = {
        { "entity in the style sheet's DTD", kReports + "report.xml", kReports + "entity-outside.xsl",
            "/etc/passwd" },
        { "include from a folder beside", outside + "doc/in.xml", outside + "doc/include-outside.xsl",
            std::filesystem::path(outside + "beyond/inc.xsl").lexically_normal().string() },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string pdf = work / "refused.pdf";
        const ProgramResult run = runProgram({ "-d", r.document, "-s", r.styleSheet, "-o", pdf });
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("Error Code  : 3075 (0C03)"), std::string::npos) << run.err;
        const std::string asker = std::filesystem::path(r.styleSheet).lexically_normal().string();
        EXPECT_NE(run.err.find("Cannot read the external entity \"" + r.refused + "\". (" + asker + ")"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
}

TEST_F(ProgramXsltTest, MessagesAboutTheResultNameTheXmlInput)
{
    // The identity style sheet over an XML file that is FO with an unknown
    // property: the warning names the input, not the temporary result.
    const std::string doc = work / "fo-as-xml.xml";
    std::ofstream(doc) << foWithUnknownProperty();
    const std::string identity = work / "identity.xsl";
    std::ofstream(identity) << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                               "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/>"
                               "</xsl:copy></xsl:template></xsl:stylesheet>\n";
    const ProgramResult run = runProgram({ "-x", "3", "-d", doc, "-s", identity, "-o", work / "out.pdf" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("OylCmd :WARNING: Unknown property name: 'nosuch'. (" + doc + ", line"), std::string::npos)
        << run.err;
}

TEST_F(ProgramXsltTest, DocBookArticleWithTheDocBookStyleSheets)
{
    const std::string styleSheet = "/usr/share/xml/docbook/stylesheet/docbook-xsl/fo/docbook.xsl";
    if (!std::filesystem::exists(styleSheet) || !haveTool("xsltproc") || !haveTool("pdfinfo"))
        GTEST_SKIP() << "docbook-xsl, xsltproc and poppler-utils are needed (tools/install-deps)";
    const std::string article = kReports + "docbook-article.xml";
    const std::string reference = work / "xsltproc.fo";
    ASSERT_EQ(runTool("xsltproc", "--nonet --stringparam paper.type A4 -o " + reference + " "
                      + styleSheet + " " + article + " 2>/dev/null")
                  .exitCode,
        0);
    // The style sheet by its path, and by the address it is published under,
    // which the XML catalog maps to the installed copy (never fetched).
    const std::string published = "http://docbook.sourceforge.net/release/xsl/current/fo/docbook.xsl";
    const struct {
        const char* name;
        bool external;
        std::string styleSheet;
    } rows[] = {
        { "in process", false, styleSheet },
        { "xsltproc as external processor", true, styleSheet },
        { "in process, by the catalog", false, published },
    };
    for (const auto& [name, external, sheet] : rows) {
        SCOPED_TRACE(name);
        if (external) {
            setenv("OYL60_XSLT_COMMAND", "xsltproc --nonet %param -o %3 %2 %1", 1);
            setenv("OYL60_XSLT_PARAM", "--stringparam %p %v", 1);
        }
        const std::string pdf = work / "a.pdf";
        const std::string fo = work / "a.fo";
        const ProgramResult run = runProgram({ "-d", article, "-s", sheet, "-o", pdf, "-outfo", fo,
            "-param", "paper.type=A4" });
        unsetenv("OYL60_XSLT_COMMAND");
        unsetenv("OYL60_XSLT_PARAM");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(readFile(fo) == readFile(reference)) << "the FO differs from xsltproc's";
        EXPECT_NE(runTool("pdfinfo", pdf).output.find("595.276 x 841.89 pts (A4)"), std::string::npos);
        const std::string words = text(pdf);
        EXPECT_NE(words.find("The shuttle carries the weft across the open shed, and the beater packs it."),
            std::string::npos)
            << words;
        // What the style sheet says about the paper reaches the console.
        EXPECT_NE(run.err.find("Making portrait pages on A4 paper"), std::string::npos) << run.err;
    }
}

} // namespace RynCommand
