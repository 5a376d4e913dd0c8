// Tables in the written PDF, read from outside: a long table whose header
// and footer repeat on every page it crosses. The drawing thread draws each
// page while the formatter goes on, and pages already drawn are freed with
// the objects only they needed; the repeated header and footer must still
// be laid out, with their text, on every later page.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

std::string cell(const std::string& text)
{
    return "<fo:table-cell border='0.5pt solid black'><fo:block>" + text
        + "</fo:block></fo:table-cell>";
}

// A table of `rows` body rows with a header (and a footer when asked) in
// nested blocks, on small pages so that it crosses many of them.
std::string longTable(int rows, bool footer)
{
    std::string fo = "<?xml version='1.0'?>\n"
        "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt'"
        " page-height='300pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
        "<fo:flow flow-name='xsl-region-body' font-size='10pt'>"
        "<fo:table table-layout='fixed' width='100%'>"
        "<fo:table-column column-width='50%'/><fo:table-column column-width='50%'/>"
        "<fo:table-header><fo:table-row>" + cell("<fo:inline font-weight='bold'>HeadName</fo:inline>")
        + cell("HeadValue") + "</fo:table-row></fo:table-header>";
    if (footer)
        fo += "<fo:table-footer><fo:table-row>" + cell("FootName") + cell("FootValue")
            + "</fo:table-row></fo:table-footer>";
    fo += "<fo:table-body>";
    for (int i = 1; i <= rows; ++i)
        fo += "<fo:table-row>" + cell("Row" + std::to_string(i)) + cell(std::to_string(i * 7))
            + "</fo:table-row>";
    fo += "</fo:table-body></fo:table></fo:flow></fo:page-sequence></fo:root>\n";
    return fo;
}

bool hasWord(const std::vector<PdfWord>& words, const std::string& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return true;
    return false;
}

TEST_F(ProgramTablesTest, RepeatedHeaderAndFooterKeepTheirTextOnEveryPage)
{
    struct Case {
        const char* name;
        bool footer;
    };
    for (const Case& c : { Case { "header", false }, Case { "header-footer", true } }) {
        SCOPED_TRACE(c.name);
        const std::string input = dir / (std::string(c.name) + ".fo");
        const std::string out = dir / (std::string(c.name) + ".pdf");
        std::ofstream(input) << longTable(600, c.footer);
        const ProgramResult p = runProgram({ "-d", input, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const QpdfCheckResult check = qpdfCheck(readFile(out), c.name);
        EXPECT_EQ(check.exitCode, 0) << check.output;

        const auto pages = pdfWordBoxes(out);
        // Far more pages than the drawing thread keeps in hand.
        ASSERT_GE(pages.size(), 20u);
        for (size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            EXPECT_TRUE(hasWord(pages[page], "HeadName"));
            EXPECT_TRUE(hasWord(pages[page], "HeadValue"));
            EXPECT_EQ(hasWord(pages[page], "FootName"), c.footer);
            EXPECT_EQ(hasWord(pages[page], "FootValue"), c.footer);
        }
        // No body row lost or doubled on the way.
        size_t bodyRows = 0;
        for (const auto& words : pages)
            for (const PdfWord& w : words)
                bodyRows += w.text.rfind("Row", 0) == 0;
        EXPECT_EQ(bodyRows, 600u);
    }
}

} // namespace
} // namespace RynCommand
