// XML documents turned into XSL-FO by an XSLT style sheet before they are
// formatted: named on the command line or by the document itself.
#include "ProgramRunner.h"

#include <ToolRun.h>

#include <gtest/gtest.h>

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

} // namespace RynCommand
