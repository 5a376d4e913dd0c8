// Boxes that cannot be split and are taller than their page, measured in
// the written PDF: every word either stands on a page or the run says, for
// the element and the page, how many words were cut off at the page edge.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace RynCommand {
namespace {

class ProgramTallBoxesTest : public PdfProgramTest {};

constexpr int kWords = 210;

// "w0 w1 ... w209": about 19 lines of 12pt text in a 260pt measure.
std::string tallBoxWords()
{
    std::string words;
    for (int i = 0; i < kWords; ++i)
        words += (i ? " w" : "w") + std::to_string(i);
    return words;
}

// A 300 x 200pt page with 20pt margins, the content, then a block "after".
std::string tallBoxDocument(const std::string& content)
{
    return "<?xml version=\"1.0\"?><fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" "
           "font-family=\"DejaVu Sans\" font-size=\"12pt\"><fo:layout-master-set>"
           "<fo:simple-page-master master-name=\"A\" page-height=\"200pt\" page-width=\"300pt\" "
           "margin=\"20pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
           "<fo:page-sequence master-reference=\"A\"><fo:flow flow-name=\"xsl-region-body\">"
        + content + "<fo:block>after</fo:block></fo:flow></fo:page-sequence></fo:root>";
}

std::string tallContainer(const std::string& attributes)
{
    return "<fo:block-container height=\"600pt\"" + attributes + "><fo:block>" + tallBoxWords()
        + "</fo:block></fo:block-container>";
}

// The words w0 ... w209 that no page of the PDF shows.
std::set<int> wordsNotShown(const std::string& pdf)
{
    std::set<int> missing;
    for (int i = 0; i < kWords; ++i)
        missing.insert(i);
    for (const auto& page : pdfWordBoxes(pdf))
        for (const PdfWord& w : page)
            if (w.text.size() > 1 && w.text[0] == 'w'
                && w.text.find_first_not_of("0123456789", 1) == std::string::npos)
                missing.erase(std::stoi(w.text.substr(1)));
    return missing;
}

struct TallBoxCase {
    const char* name;
    std::string content;
    // The element the message names; empty when every word is shown.
    const char* element;
    int page;
    // Lines cross the edge along their length: a word of a line that is
    // cut counts whether or not it is the one that lies beyond.
    bool acrossLines = false;
    // Words of a line that straddles the sheet's edge: drawn in part, so not
    // counted as beyond the page, yet no whole word of them reaches the text.
    int straddling = 0;
};

} // namespace

TEST_F(ProgramTallBoxesTest, WordsBeyondThePageAreReportedWithElementAndPage)
{
    const std::string words = tallBoxWords();
    const TallBoxCase cases[] = {
        { "block-container", tallContainer(""), "fo:block-container", 1 },
        // Clipping at its own 600pt edge does not hide what the sheet cuts.
        { "hidden block-container", tallContainer(" overflow=\"hidden\""), "fo:block-container",
            1 },
        { "block-container in a table cell",
            "<fo:table width=\"100%\"><fo:table-body><fo:table-row><fo:table-cell><fo:block>"
                + tallContainer("")
                + "</fo:block></fo:table-cell></fo:table-row></fo:table-body></fo:table>",
            "fo:block-container", 1 },
        // Its anchor's line would stand past the page's foot under it: the
        // float goes on and stands first on page 2, the text stays whole on 1.
        { "before float",
            "<fo:block>anchor<fo:float float=\"before\">" + tallContainer("")
                + "</fo:float> text</fo:block>",
            "fo:block-container", 2 },
        { "side float",
            "<fo:block>anchor<fo:float float=\"start\"><fo:block-container width=\"100pt\" "
            "height=\"600pt\"><fo:block>"
                + words + "</fo:block></fo:block-container></fo:float> text</fo:block>",
            "fo:block-container", 1, false, 1 },
        { "inline-container",
            "<fo:block>x <fo:inline-container width=\"200pt\" height=\"600pt\"><fo:block>" + words
                + "</fo:block></fo:inline-container> y</fo:block>",
            "fo:inline-container", 1 },
        { "table row kept together",
            "<fo:table width=\"100%\"><fo:table-body><fo:table-row "
            "keep-together.within-page=\"always\">"
            "<fo:table-cell><fo:block>"
                + words + "</fo:block></fo:table-cell></fo:table-row></fo:table-body></fo:table>",
            "fo:table", 1 },
        // Turned a quarter, the 600pt lines run down across the page foot.
        { "turned block-container",
            "<fo:block-container reference-orientation=\"90\" width=\"600pt\"><fo:block>" + words
                + "</fo:block></fo:block-container>",
            "fo:block-container", 1, true },
        // Rows of fixed height and blocks kept together are split at the
        // page end: nothing is lost and nothing is said.
        { "table row of fixed height",
            "<fo:table width=\"100%\"><fo:table-body><fo:table-row height=\"600pt\"><fo:table-cell>"
            "<fo:block>"
                + words + "</fo:block></fo:table-cell></fo:table-row></fo:table-body></fo:table>",
            "", 0 },
        { "block kept together",
            "<fo:block keep-together.within-page=\"always\">" + words + "</fo:block>", "", 0 },
    };
    const std::regex message(
        "Content cut off at the page edge: ([^ ]+) \\(Page ([0-9]+)\\), ([0-9]+) words? "
        "beyond the page\\.");
    for (const TallBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir / "box.fo";
        const std::string out = dir / "box.pdf";
        std::ofstream(input, std::ios::binary) << tallBoxDocument(c.content);
        // Error level 3: the run goes on past warnings to the whole PDF.
        const ProgramResult p = runProgram({ "-x", "3", "-d", input, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), c.name).exitCode, 0);
        EXPECT_NE(squeezed(runTool("pdftotext", "'" + out + "' -").output).find("after"),
            std::string::npos);

        const std::set<int> missing = wordsNotShown(out);
        int reported = -1;
        for (std::sregex_iterator it(p.err.begin(), p.err.end(), message), end; it != end; ++it) {
            if ((*it)[1] != c.element)
                continue;
            EXPECT_EQ(std::stoi((*it)[2]), c.page) << p.err;
            EXPECT_EQ(reported, -1) << "one message per element and page: " << p.err;
            reported = std::stoi((*it)[3]);
        }
        if (!*c.element) {
            EXPECT_TRUE(missing.empty()) << missing.size() << " words not shown";
            EXPECT_EQ(p.err.find("Content cut off"), std::string::npos) << p.err;
        } else if (c.acrossLines) {
            EXPECT_FALSE(missing.empty());
            EXPECT_GE(reported, int(missing.size())) << p.err;
        } else {
            EXPECT_FALSE(missing.empty());
            EXPECT_LE(int(missing.size()) - reported, c.straddling) << p.err;
            EXPECT_GE(int(missing.size()), reported) << p.err;
        }
    }
}

// Content laid out past the sheet's edge is information: at the default
// error level (which stops at warnings) the run writes the whole PDF, the
// pages as they are, and says what was cut off.
TEST_F(ProgramTallBoxesTest, AtTheDefaultErrorLevelTheRunWritesThePdf)
{
    const std::string input = dir / "box.fo";
    const std::string out = dir / "box.pdf";
    std::ofstream(input, std::ios::binary) << tallBoxDocument(tallContainer(""));
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    EXPECT_EQ(p.exitCode, 0) << p.err;
    EXPECT_NE(p.err.find("Content cut off at the page edge: fo:block-container (Page 1), "),
        std::string::npos)
        << p.err;
    EXPECT_NE(p.err.find("Formatting finished normally"), std::string::npos) << p.err;
    EXPECT_NE(squeezed(runTool("pdftotext", "'" + out + "' -").output).find("after"),
        std::string::npos);
}

// One listing line too long for its page on each of 40 pages: a run lists
// the first 30 reports and then counts the rest in one line, instead of
// flooding the messages.
TEST_F(ProgramTallBoxesTest, ManyCutOffLinesAreListedUpToACapThenCounted)
{
    std::string listings;
    for (int i = 0; i < 40; ++i)
        listings += "<fo:block break-before=\"page\" wrap-option=\"no-wrap\">" + tallBoxWords()
            + "</fo:block>";
    const std::string input = dir / "listings.fo";
    const std::string out = dir / "listings.pdf";
    std::ofstream(input, std::ios::binary) << tallBoxDocument(listings);
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    EXPECT_EQ(p.exitCode, 0) << p.err;
    const std::regex listed("Content cut off at the page edge: fo:block \\(Page ([0-9]+)\\)");
    int count = 0;
    for (std::sregex_iterator it(p.err.begin(), p.err.end(), listed), end; it != end; ++it)
        EXPECT_EQ(std::stoi((*it)[1]), ++count) << "in page order";
    EXPECT_EQ(count, 30) << p.err;
    EXPECT_NE(p.err.find("Content cut off at the page edge: 10 more reports not listed."),
        std::string::npos)
        << p.err;
    EXPECT_NE(p.err.find("Formatting finished normally :total 40 pages"), std::string::npos)
        << p.err;
}

} // namespace RynCommand
