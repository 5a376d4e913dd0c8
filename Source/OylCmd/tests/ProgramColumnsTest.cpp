// A newsletter through the program: two- and three-column region bodies
// with headings and figures across the page between runs of columns, and a
// two-column block-container on a page of one column. Every word comes out
// once, and each heading stands across the page on a line of its own,
// beside no column text; the region-body part, through Debian's fop, gives
// the same words on as many pages.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramColumnsTest : public PdfProgramTest {};

std::string newsletterText(const std::string& path)
{
    return std::regex_replace(readFile(path), std::regex("<!--[\\s\\S]*?-->"), "");
}

std::map<std::string, int> sourceWordCounts(const std::string& fo)
{
    std::map<std::string, int> counts;
    const std::string text = newsletterText(fo);
    const std::regex flow("<fo:flow[\\s\\S]*?</fo:flow>");
    for (auto f = std::sregex_iterator(text.begin(), text.end(), flow); f != std::sregex_iterator(); ++f) {
        std::istringstream words(std::regex_replace(f->str(), std::regex("<[^>]*>"), " "));
        for (std::string w; words >> w;)
            ++counts[w];
    }
    return counts;
}

std::map<std::string, int> pdfWordCounts(const std::vector<std::vector<PdfWord>>& pages)
{
    std::map<std::string, int> counts;
    for (const auto& page : pages)
        for (const PdfWord& w : page)
            ++counts[w.text];
    return counts;
}

// The texts of the spanning blocks that hold text of their own.
std::vector<std::vector<std::string>> spanningHeadings(const std::string& fo)
{
    std::vector<std::vector<std::string>> headings;
    const std::string text = newsletterText(fo);
    const std::regex heading("span=\"all\"[^>]*>([^<]+)</fo:block>");
    for (auto h = std::sregex_iterator(text.begin(), text.end(), heading); h != std::sregex_iterator(); ++h) {
        std::istringstream words((*h)[1].str());
        std::vector<std::string> ws;
        for (std::string w; words >> w;)
            ws.push_back(w);
        if (!ws.empty())
            headings.push_back(ws);
    }
    return headings;
}

// Whether the heading's words follow one another on one line of a page
// that no other word of the page shares.
bool standsOnALineOfItsOwn(const std::vector<std::vector<PdfWord>>& pages, const std::vector<std::string>& heading)
{
    for (const auto& page : pages) {
        for (size_t i = 0; i + heading.size() <= page.size(); ++i) {
            bool match = true;
            for (size_t k = 0; k < heading.size() && match; ++k)
                match = page[i + k].text == heading[k] && std::abs(page[i + k].yMin - page[i].yMin) < 1.0;
            if (!match)
                continue;
            const double top = page[i].yMin;
            const double foot = page[i].yMax;
            for (size_t j = 0; j < page.size(); ++j) {
                if (j >= i && j < i + heading.size())
                    continue;
                // (Lines above and below may touch its box, not its middle.)
                const double middle = (page[j].yMin + page[j].yMax) / 2;
                if (middle > top && middle < foot)
                    return false;
            }
            return true;
        }
    }
    return false;
}

TEST_F(ProgramColumnsTest, ANewsletterSetsItsHeadingsAcrossThePageBetweenColumnRunsWithEveryWordOnce)
{
    const std::string input = OYL_CMD_TEST_DATA "/newsletter-columns.fo";
    const std::string out = dir / "newsletter.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "newsletter").exitCode, 0);
    const std::vector<std::vector<PdfWord>> pages = pdfWordBoxes(out);
    EXPECT_EQ(pdfWordCounts(pages), sourceWordCounts(input));
    const std::vector<std::vector<std::string>> headings = spanningHeadings(input);
    ASSERT_GE(headings.size(), 8u);
    for (const std::vector<std::string>& heading : headings)
        EXPECT_TRUE(standsOnALineOfItsOwn(pages, heading)) << heading.front() << " " << heading.back();
}

TEST_F(ProgramColumnsTest, TheNewslettersRegionColumnsGiveFopsWordsOnAsManyPages)
{
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed";
    const std::string input = OYL_CMD_TEST_DATA "/newsletter-region-columns.fo";
    const std::string out = dir / "regions.pdf";
    ASSERT_EQ(runProgram({ "-d", input, "-o", out }).exitCode, 0);
    const std::vector<std::vector<PdfWord>> ours = pdfWordBoxes(out);
    const std::vector<std::vector<PdfWord>> fop = fopWordBoxes(dir, input);
    ASSERT_FALSE(fop.empty());
    EXPECT_EQ(ours.size(), fop.size());
    EXPECT_EQ(pdfWordCounts(ours), pdfWordCounts(fop));
    EXPECT_EQ(pdfWordCounts(ours), sourceWordCounts(input));
}

} // namespace
} // namespace RynCommand
