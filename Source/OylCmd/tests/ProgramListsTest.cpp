// Lists in the written PDF, measured from outside: a user guide with nested
// itemized and ordered lists puts every label at its list's start edge and
// every body beside it, at the start edge plus the list's
// provisional-distance-between-starts.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

// The list level a label word belongs to in the guide (0 when the word is
// no label): bullets and "1." on the outer lists, dashes and "a)" on the
// lists nested in their bodies.
int labelLevel(const std::string& word)
{
    static const std::regex outer("\xE2\x80\xA2|[0-9]+\\.");
    static const std::regex inner("\xE2\x80\x93|[a-h]\\)");
    if (std::regex_match(word, outer))
        return 1;
    if (std::regex_match(word, inner))
        return 2;
    return 0;
}

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(ProgramListsTest, UserGuideLabelsAndBodiesStandAtTheirListsStarts)
{
    const std::string input = OYL_CMD_TEST_DATA "/user-guide.fo";
    const std::string out = dir / "guide.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "user-guide");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    // Page margin 54pt; the outer lists start there with 18pt between
    // starts, the nested ones at the outer bodies' start with 24pt.
    const double labelStart[] = { 0, 54, 72 };
    const double bodyStart[] = { 0, 72, 96 };
    const auto pages = pdfWordBoxes(out);
    EXPECT_GE(pages.size(), 3u);
    EXPECT_LE(pages.size(), 5u);
    size_t labels = 0;
    for (size_t page = 0; page < pages.size(); ++page) {
        const std::vector<PdfWord>& words = pages[page];
        for (const PdfWord& label : words) {
            const int level = labelLevel(label.text);
            if (level == 0)
                continue;
            ++labels;
            SCOPED_TRACE("page " + std::to_string(page + 1) + ", label " + label.text);
            EXPECT_NEAR(label.xMin, labelStart[level], 0.5);
            // The body's first word: the leftmost word after the label on
            // its line.
            const PdfWord* first = nullptr;
            for (const PdfWord& w : words)
                if (std::fabs(w.yMax - label.yMax) < 1 && w.xMin > label.xMax && (!first || w.xMin < first->xMin))
                    first = &w;
            ASSERT_NE(first, nullptr);
            EXPECT_NEAR(first->xMin, bodyStart[level], 0.5) << first->text;
        }
    }
    // Every item of the guide has its label on a page.
    std::ifstream in(input);
    const std::string fo { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    EXPECT_EQ(labels, occurrences(fo, "<fo:list-item-label"));
}

// DocBook writes space-before on the first block of every item's body:
// the label stands level with the body's first line, and the first item's
// space goes at the top of the page.
TEST_F(ProgramListsTest, LabelsStandLevelWithBodiesThatStartWithSpaceBefore)
{
    const std::string out = dir / "spaced.pdf";
    const ProgramResult p = runProgram({ "-d", OYL_CMD_TEST_DATA "/list-label-space-before.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const auto pages = pdfWordBoxes(out);
    ASSERT_EQ(pages.size(), 1u);
    auto word = [&](const std::string& text) -> const PdfWord* {
        for (const PdfWord& w : pages[0])
            if (w.text == text)
                return &w;
        return nullptr;
    };
    for (const auto& [label, body] : { std::pair { "1.", "Open" }, { "2.", "Change" } }) {
        SCOPED_TRACE(label);
        const PdfWord* l = word(label);
        const PdfWord* b = word(body);
        ASSERT_NE(l, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(l->yMax, b->yMax, 0.1);
    }
    // The page's margin is 0.3in (21.6pt): the first line stands at it.
    EXPECT_LT(word("Open")->yMin, 21.6 + 2.0);
    EXPECT_GT(word("Change")->yMin, word("Open")->yMax);
}

} // namespace
} // namespace RynCommand
