// Long documents come out whole: a listing that crosses a page break with
// static content on the page, a chapter on a page-sequence master followed
// by another sequence, and a generated book of a few hundred pages whose
// every marked word must reach the PDF in order, with as many pages as the
// area tree has.
#include "ProgramRunner.h"

#include <GeneratedBook.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

namespace fs = std::filesystem;

const fs::path kData = OYL_TEST_DATA_DIR;

class LongDocumentTest : public PdfProgramTest {
protected:
    void SetUp() override
    {
        PdfProgramTest::SetUp();
        if (!IsSkipped() && !haveTool("pdfinfo"))
            GTEST_SKIP() << "poppler-utils are needed (tools/install-deps)";
    }

    // Formats the document to PDF and to an area tree; both runs must end
    // well. Answers the PDF's text in content order.
    std::string format(const std::string& fo)
    {
        const std::string pdf = dir / "out.pdf";
        const std::string xml = dir / "out.xml";
        const ProgramResult p = runProgram({ "-d", fo, "-o", pdf });
        EXPECT_EQ(p.exitCode, 0) << p.err;
        const ProgramResult a = runProgram({ "-d", fo, "-o", xml, "-p", "@AreaTree" });
        EXPECT_EQ(a.exitCode, 0) << a.err;
        areaTree = readFile(xml);
        pdfPages = GeneratedBook::pdfPageCount(runTool("pdfinfo", "'" + pdf + "'").output);
        return runTool("pdftotext", "-raw '" + pdf + "' -").output;
    }

    int areaTreePages() const { return GeneratedBook::areaTreePageCount(areaTree); }

    std::string areaTree;
    int pdfPages = -1;
};

TEST_F(LongDocumentTest, ListingAcrossAPageBreakWithStaticContentKeepsEveryLine)
{
    const std::string text = format((kData / "listing-pagebreak-static.fo").string());
    std::vector<std::string> lines;
    for (int i = 0; i < 120; ++i)
        lines.push_back("line " + std::to_string(i) + " of a program listing");
    lines.push_back("Zafter.");
    EXPECT_EQ(GeneratedBook::firstMissing(text, lines), "") << text;
    EXPECT_GE(pdfPages, 2);
    EXPECT_EQ(areaTreePages(), pdfPages);
}

TEST_F(LongDocumentTest, ChapterOnAMasterWithAlternativesAndTheNextSequenceComeOutWhole)
{
    const std::string text = format((kData / "no-rendering-page-reduced.fo").string());
    const std::vector<std::string> words { "Chapter 2. Using This", "It will appear if you choose",
        "It is strongly recommended", "Frequently", "You should also try its" };
    EXPECT_EQ(GeneratedBook::firstMissing(text, words), "") << text;
    // The chapter's pages and the one page of the empty sequence after it.
    EXPECT_GE(pdfPages, 2);
    EXPECT_EQ(areaTreePages(), pdfPages);
    const size_t second = areaTree.rfind("<PageViewportArea");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(areaTree.find("It is strongly", second), std::string::npos)
        << "the last page belongs to the second sequence";
}

TEST_F(LongDocumentTest, PageEndingAtAListItemAfterAnOpenLineKeepsStaticContentInItsRegion)
{
    // The first page ends where a list item begins while a line of the flow
    // is still open; its static content is laid out then and must neither
    // close that line nor leave its block outside the page, where the
    // renderer lost count of the pages.
    const std::string text = format((kData / "list-item-breaks-page-after-open-line.fo").string());
    const std::vector<std::string> words { "Chapter 2. Using This", "Examples are:",
        "It will appear if you choose", "It is strongly recommended", "You should also try its" };
    EXPECT_EQ(GeneratedBook::firstMissing(text, words), "") << text;
    EXPECT_GE(pdfPages, 2);
    EXPECT_EQ(areaTreePages(), pdfPages);
}

TEST_F(LongDocumentTest, GeneratedBookLosesNoWord)
{
    // About 215 pages: two runs of it stay within half a minute under the
    // sanitizers. LongBookBench formats a thousand-page one.
    const GeneratedBook::Book book = GeneratedBook::makeBook(16);
    const std::string fo = dir / "book.fo";
    std::ofstream(fo, std::ios::binary) << book.fo;
    const std::string text = format(fo);
    EXPECT_EQ(GeneratedBook::firstMissing(text, book.words), "");
    EXPECT_GE(pdfPages, 200);
    EXPECT_EQ(areaTreePages(), pdfPages);
}

} // namespace
} // namespace RynCommand
