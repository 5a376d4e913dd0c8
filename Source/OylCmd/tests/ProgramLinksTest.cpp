// Links through the program: one Link annotation per link area, each on
// the words of its link, internal links reaching the page of their id,
// web, mail, file and other-PDF links with their actions; compared with
// Debian's fop for the links per page and their target pages.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>
#include <WordSets.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const std::string kBook = OYL_CMD_TEST_DATA "/book-links.fo";
const std::string kReader = OYL_CMD_TEST_DATA "/../../../RynPdfOut/tests/data/pdf-links.py";
constexpr double kPageHeight = 400;

struct Link {
    int page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // PDF points, y up
    std::string kind, target;
};

std::vector<Link> linksOf(const std::string& pdf)
{
    const ToolRun run = runTool("/usr/bin/python3", "'" + kReader + "' '" + pdf + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Link> links;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Link link;
        if (fields >> link.page >> link.x1 >> link.y1 >> link.x2 >> link.y2 >> link.kind >> link.target)
            links.push_back(link);
    }
    return links;
}

// The links per page and, for internal ones, their target pages, in order.
std::string summary(const std::vector<Link>& links)
{
    std::string text;
    for (const Link& link : links)
        text += std::to_string(link.page) + (link.kind == "goto" ? "->" + link.target : "") + " ";
    return text;
}

// Whether the rectangle holds the word: across within 1 pt; up and down
// within 2 pt, since pdftotext's boxes reach the font's ascent and descent
// (about 1.6 pt above the em box of a 10 pt DejaVu line).
bool holds(const Link& link, const PdfWord& word)
{
    const double top = kPageHeight - word.yMin, bottom = kPageHeight - word.yMax;
    return word.xMin >= link.x1 - 1 && word.xMax <= link.x2 + 1 && bottom >= link.y1 - 2
        && top <= link.y2 + 2;
}

class ProgramLinksTest : public PdfProgramTest {
protected:
    void SetUp() override
    {
        PdfProgramTest::SetUp();
        if (!IsSkipped() && runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
            GTEST_SKIP() << "python3-pikepdf is needed (tools/install-deps)";
    }
};

TEST_F(ProgramLinksTest, EveryLinkAreaIsAClickableLink)
{
    const std::string out = dir / "links.pdf";
    const ProgramResult p = runProgram({ "-d", kBook, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Error Code"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "book-links");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const std::vector<Link> links = linksOf(out);
    // Four contents lines, five links of the preface, the link broken over
    // a line end (two), the link back.
    EXPECT_EQ(summary(links), "1->2 1->3 1->3 1->4 2->4 2 2 2 2 3->3 3->3 3->2 ") << summary(links);

    // Each link's words lie in one of its rectangles; the broken link has
    // one rectangle per line.
    struct Expected {
        const char* word;
        std::string kind, target;
    };
    const Expected expected[] = {
        { "TocPreface", "goto", "2" }, { "TocChapterOne", "goto", "3" },
        { "TocSectionOneTwo", "goto", "3" }, { "TocChapterTwo", "goto", "4" },
        { "forwardlink", "goto", "4" }, { "weblink", "uri", "http://www.example.org/docs" },
        { "maillink", "uri", "mailto:editor@example.org" }, { "filelink", "launch", "notes.txt" },
        { "remotelink", "gotor", "appendix.pdf@2" }, { "brokenone", "goto", "3" },
        { "brokentwo", "goto", "3" }, { "brokenthree", "goto", "3" }, { "brokenfour", "goto", "3" },
        { "brokenfive", "goto", "3" }, { "backlink", "goto", "2" },
    };
    const auto pages = pdfWordBoxes(out);
    std::map<size_t, int> used; // link index -> words it holds
    for (const Expected& e : expected) {
        bool found = false;
        for (size_t page = 0; page < pages.size() && !found; ++page) {
            for (const PdfWord& word : pages[page]) {
                if (word.text.rfind(e.word, 0) != 0)
                    continue;
                for (size_t i = 0; i < links.size(); ++i) {
                    if (links[i].page == int(page + 1) && holds(links[i], word)) {
                        EXPECT_EQ(links[i].kind, e.kind) << e.word;
                        EXPECT_EQ(links[i].target, e.target) << e.word;
                        ++used[i];
                        found = true;
                    }
                }
            }
        }
        EXPECT_TRUE(found) << e.word << " lies in no link";
    }
    // Every link holds some link words, and nothing else holds them twice.
    EXPECT_EQ(used.size(), links.size());
    // The text is all there.
    const std::string text = runTool("pdftotext", "'" + out + "' -").output;
    EXPECT_EQ(missingWords(wordSet(foCharacterData(readFile(kBook))), wordSet(text)), "") << text;

    // The same FO through fop: the same links per page and target pages.
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const std::string theirs = dir / "fop.pdf";
    // Relaxed: fop does not know the extension's action type.
    runTool("fop", "-r -fo '" + kBook + "' -pdf '" + theirs + "'");
    ASSERT_TRUE(std::filesystem::exists(theirs));
    EXPECT_EQ(summary(linksOf(theirs)), summary(links));
}

// Links to an id that no element has: the document is still written whole
// (the run once ended fatally, "formatting stopped before the end of the
// document", when the message of the last formatting step was handed over
// before the last page was done), the id is reported once however many
// links name it, and the links that do resolve keep their target. Missing
// links on the first page, on the last page, and in a one-page document.
TEST_F(ProgramLinksTest, LinksToAMissingIdAreReportedOnceAndTheDocumentIsWritten)
{
    struct Case {
        const char* name;
        const char* first;  // first page's paragraph
        const char* last;   // text after a page break, or nothing
        const char* summary;
    };
    const Case cases[] = {
        { "first-page",
            R"(Before <fo:basic-link internal-destination="nowhere">lostone</fo:basic-link> and <fo:basic-link internal-destination="nowhere">losttwo</fo:basic-link> to <fo:basic-link internal-destination="here">herelink</fo:basic-link>.)",
            "Closing words.", "1->? 1->? 1->2 " },
        { "last-page", "Opening words.",
            R"(Then <fo:basic-link internal-destination="nowhere">lostone</fo:basic-link> to <fo:basic-link internal-destination="here">herelink</fo:basic-link>.)",
            "2->? 2->2 " },
        { "one-page",
            R"(Only <fo:basic-link internal-destination="nowhere">lostone</fo:basic-link> here.)", "",
            "1->? " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fo = dir / (std::string(c.name) + ".fo");
        std::ofstream(fo) << R"(<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" font-family="DejaVu Sans">
<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="300pt" page-height="200pt" margin="20pt">
<fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body">
<fo:block>)" << c.first << "</fo:block>\n"
                          << (*c.last ? std::string("<fo:block break-before=\"page\" id=\"here\">")
                                      + c.last + "</fo:block>\n"
                                      : std::string())
                          << "</fo:flow></fo:page-sequence></fo:root>\n";
        const std::string out = dir / (std::string(c.name) + ".pdf");
        const ProgramResult p = runProgram({ "-d", fo, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(p.err.find("FATAL"), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("Formatting finished normally"), std::string::npos) << p.err;
        size_t reports = 0;
        for (size_t at = p.err.find("internal-destination: \"nowhere\""); at != std::string::npos;
             at = p.err.find("internal-destination: \"nowhere\"", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), c.name).exitCode, 0);
        const std::string text = runTool("pdftotext", "'" + out + "' -").output;
        EXPECT_EQ(missingWords(wordSet(foCharacterData(readFile(fo))), wordSet(text)), "") << text;
        // Every link keeps its area; only the resolved one reaches a page.
        EXPECT_EQ(summary(linksOf(out)), c.summary);
    }
}

// Links on turned pages: a page master turned 90, 180 or 270 degrees
// draws its lines turned, and each link's rectangle (upright on the page)
// covers its word where the word is drawn: the word's middle lies in the
// rectangle, and along the line the rectangle spans the word within 1pt.
TEST_F(ProgramLinksTest, LinksOnTurnedPagesCoverTheirWords)
{
    for (const int angle : { 90, 180, 270 }) {
        const std::string name = "turned-" + std::to_string(angle);
        SCOPED_TRACE(name);
        const std::string fo = dir / (name + ".fo");
        std::ofstream(fo) << R"(<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" font-family="DejaVu Sans">
<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="200pt" page-height="400pt" margin="20pt" reference-orientation=")"
                          << angle << R"FO("><fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body">
<fo:block>Go <fo:basic-link external-destination="url(http://example.com/)">weblink</fo:basic-link> now,
or <fo:basic-link internal-destination="here">herelink</fo:basic-link>.</fo:block>
<fo:block id="here">The target.</fo:block></fo:flow></fo:page-sequence></fo:root>
)FO";
        const std::string out = dir / (name + ".pdf");
        const ProgramResult p = runProgram({ "-d", fo, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const std::vector<Link> links = linksOf(out);
        ASSERT_EQ(links.size(), 2u) << summary(links);
        const auto pages = pdfWordBoxes(out);
        ASSERT_EQ(pages.size(), 1u);
        for (const char* text : { "weblink", "herelink." }) {
            SCOPED_TRACE(text);
            const PdfWord* word = nullptr;
            for (const PdfWord& w : pages[0])
                if (w.text == text)
                    word = &w;
            ASSERT_NE(word, nullptr);
            // The word's box in PDF points, y up; "herelink." ends with a
            // full stop outside its link.
            const double x = (word->xMin + word->xMax) / 2, y = kPageHeight - (word->yMin + word->yMax) / 2;
            const Link* holder = nullptr;
            for (const Link& link : links)
                if (x >= link.x1 && x <= link.x2 && y >= link.y1 && y <= link.y2)
                    holder = &link;
            ASSERT_NE(holder, nullptr);
            if (std::string(text) == "weblink") {
                if (angle == 180) {
                    EXPECT_NEAR(holder->x1, word->xMin, 1);
                    EXPECT_NEAR(holder->x2, word->xMax, 1);
                } else {
                    EXPECT_NEAR(holder->y1, kPageHeight - word->yMax, 1);
                    EXPECT_NEAR(holder->y2, kPageHeight - word->yMin, 1);
                }
            }
        }
    }
}

} // namespace
} // namespace RynCommand
