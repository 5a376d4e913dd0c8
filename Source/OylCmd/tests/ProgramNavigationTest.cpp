// A book's navigation through the program: the outline of its bookmark
// tree with the open states, each item on the page and at the top of its
// heading, named destinations for the ids, page labels and the viewer
// settings of the document information; compared with Debian's fop.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const std::string kBook = OYL_CMD_TEST_DATA "/book-navigation.fo";
const std::string kReader = OYL_CMD_TEST_DATA "/../../../RynPdfOut/tests/data/pdf-navigation.py";

class ProgramNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
            GTEST_SKIP() << "python3-pikepdf is needed (tools/install-deps)";
    }
    // The navigation of a PDF as the reader script prints it.
    static std::string navigation(const std::string& pdf, const std::string& option = "")
    {
        const ToolRun run = runTool("/usr/bin/python3", "'" + kReader + "' '" + pdf + "' " + option);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    }
    ScratchDir dir;
};

TEST_F(ProgramNavigationTest, ABookHasItsOutlineDestinationsAndLabels)
{
    const std::string out = dir / "book.pdf";
    const ProgramResult p = runProgram({ "-d", kBook, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Error Code"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "book-navigation");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    // Titles, order, open states and counts as the bookmark tree has them;
    // each item on the page of its heading.
    EXPECT_EQ(navigation(out, "--pages"),
        "Preface -> 2\n"
        "Chapter One -> 3\n"
        "  Section One.One -> 3\n"
        "  Section One.Two -> 4\n"
        "Chapter Two -> 5\n"
        "  Section Two.One -> 5\n"
        "    Part Two.One.One -> 5\n");
    const std::string all = navigation(out);
    std::istringstream lines(all);
    std::vector<std::string> counts;
    for (std::string line; std::getline(lines, line);) {
        const std::smatch m = [&] {
            std::smatch found;
            std::regex_search(line, found, std::regex("^( *)([A-Z][^=>]*?) (count=-?[0-9]+)"));
            return found;
        }();
        if (!m.empty())
            counts.push_back(m[1].str() + m[2].str() + " " + m[3].str());
    }
    const std::vector<std::string> expectedCounts {
        "  Chapter One count=2", "  Chapter Two count=-2", "    Section Two.One count=1" };
    EXPECT_EQ(counts, expectedCounts) << all;
    EXPECT_NE(all.find("outline count=5\n"), std::string::npos) << all;
    EXPECT_NE(all.find("label 0 /S=/r\nlabel 2 /S=/D\n"), std::string::npos) << all;
    EXPECT_NE(all.find("PageMode /UseOutlines\n"), std::string::npos) << all;
    EXPECT_NE(all.find("prefs DisplayDocTitle=True\n"), std::string::npos) << all;

    // The ids are named destinations.
    const std::string dests = runTool("pdfinfo", "-dests '" + out + "'").output;
    for (const char* id : { "preface", "ch1", "s11", "s12", "ch2", "s21", "s211" })
        EXPECT_NE(dests.find(std::string(" \"") + id + "\""), std::string::npos) << id << "\n" << dests;

    // Each destination's top lies between the block before its heading and
    // the heading's first word: below the middle of the word before, above
    // the middle of the heading's first word (top-down points on a 400pt
    // page; a word's box reaches above its line by the font's ascent).
    const std::map<std::string, std::pair<int, std::string>> headings {
        { "preface", { 2, "Preface" } }, { "ch1", { 3, "Chapter" } }, { "s11", { 3, "One.One" } },
        { "s12", { 4, "One.Two" } }, { "ch2", { 5, "Chapter" } }, { "s21", { 5, "Two.One" } },
        { "s211", { 5, "Two.One.One" } } };
    const auto words = pdfWordBoxes(out);
    std::istringstream destLines(dests);
    int checked = 0;
    for (std::string line; std::getline(destLines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex(R"(^\s*(\d+)\s+\[\s*XYZ\s+null\s+([0-9.]+)\s+null\s*\]\s+"(\w+)\")")))
            continue;
        const auto found = headings.find(m[3].str());
        ASSERT_NE(found, headings.end()) << line;
        const int page = std::stoi(m[1].str());
        EXPECT_EQ(page, found->second.first) << line;
        const double top = 400 - std::stod(m[2].str());
        ASSERT_LE(size_t(page), words.size());
        double previous = 0;
        bool seen = false;
        for (const PdfWord& w : words[size_t(page - 1)]) {
            if (w.text == found->second.second) {
                EXPECT_LE(top, (w.yMin + w.yMax) / 2) << line;
                EXPECT_GE(top, previous) << line;
                seen = true;
                break;
            }
            previous = (w.yMin + w.yMax) / 2;
        }
        EXPECT_TRUE(seen) << line;
        ++checked;
    }
    EXPECT_EQ(checked, 7) << dests;

    // The same FO through fop: the same titles and target pages.
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const std::string theirs = dir / "fop.pdf";
    runTool("fop", "-fo '" + kBook + "' -pdf '" + theirs + "'");
    ASSERT_TRUE(std::filesystem::exists(theirs));
    EXPECT_EQ(navigation(theirs, "--pages"), navigation(out, "--pages"));
}

// A bookmark that points to an id no element has keeps its place in the
// outline, without a destination, and is reported once.
TEST_F(ProgramNavigationTest, ABookmarkToAMissingIdIsReportedOnce)
{
    const std::string fo = dir / "missing.fo";
    std::ofstream(fo) << R"(<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" font-family="DejaVu Sans">
<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="200pt" page-height="200pt">
<fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:bookmark-tree>
<fo:bookmark internal-destination="nowhere"><fo:bookmark-title>Lost</fo:bookmark-title></fo:bookmark>
<fo:bookmark internal-destination="here"><fo:bookmark-title>Found</fo:bookmark-title></fo:bookmark>
<fo:bookmark internal-destination="nowhere"><fo:bookmark-title>Lost again</fo:bookmark-title></fo:bookmark>
</fo:bookmark-tree>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body">
<fo:block id="here">Here</fo:block></fo:flow></fo:page-sequence></fo:root>)";
    const std::string out = dir / "missing.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    size_t reports = 0;
    for (size_t at = p.err.find("nowhere"); at != std::string::npos; at = p.err.find("nowhere", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "book-missing-id").exitCode, 0);
    EXPECT_EQ(navigation(out, "--pages"), "Lost -> -\nFound -> 1\nLost again -> -\n");
}

// Areas with outline items join the outline after the bookmark tree, each
// under the last item of the level above (or under its group's entry, made
// at the group's first use), pointing at the top of its area.
TEST_F(ProgramNavigationTest, OutlineItemsOfAreasFollowTheBookmarks)
{
    const std::string out = dir / "items.pdf";
    const ProgramResult p = runProgram({ "-d", OYL_CMD_TEST_DATA "/outline-items.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "outline-items").exitCode, 0);
    const std::string all = navigation(out);
    EXPECT_EQ(all.substr(0, all.find("leaf ")),
        "outline count=7\n"
        "  Web C=1.0 0.0 0.0 F=3 -> uri http://example.com/x\n"
        "  Lost C=0.0 0.0 0.0\n"
        "  First item count=2 C=0.0 0.0 0.0 -> goto page 1 /XYZ None 280 None\n"
        "    Child item count=1 C=0.0 0.0 0.0 -> goto page 1 /XYZ None 268 None\n"
        "      Grandchild item C=0.0 0.0 0.0 -> goto page 1 /XYZ None 244 None\n"
        "  Figures count=1 C=0.0 0.0 0.0\n"
        "    Figure one C=0.0 0.0 0.0 -> goto page 1 /XYZ None 256 None\n");
}

} // namespace
} // namespace RynCommand
