// Footnotes in the written PDF, measured from outside: a legal text of
// sixty notes, short and long, in paragraphs, list items and table rows; a
// treatise with footnotes, short references run on in shared lines and
// glosses set as side notes in the start region; a bulletin in two
// columns with notes numbered in each column; a chapter in two columns
// with its notes in the columns of the footnote region; an article whose
// notes stand in the framed two columns of its footnote region; an
// operator's manual with margin notes, a table citing a note, a chapter
// with its notes at the foot of each column, and long notes.
#include "ProgramRunner.h"

#include <FopConfig.h>
#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramFootnotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

constexpr int kLegalNotes = 60;

// Where the notes and their citations stand: the page of each note body
// ("Note N." begins it) and of each citation (the number N standing alone;
// the folio "Page N" is not one), counting every body seen.
struct NotePlaces {
    std::map<int, int> bodyPage;
    std::map<int, int> bodyCount;
    std::map<int, int> citationPage;
};

NotePlaces notePlaces(const std::vector<std::vector<PdfWord>>& pages)
{
    NotePlaces places;
    const std::regex number("[0-9]+");
    const std::regex noteNumber("([0-9]+)\\.");
    for (size_t p = 0; p < pages.size(); ++p) {
        const int page = int(p) + 1;
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const std::string& w = pages[p][i].text;
            const std::string before = i ? pages[p][i - 1].text : std::string();
            std::smatch m;
            if (before == "Note" && std::regex_match(w, m, noteNumber)) {
                const int n = std::stoi(m[1]);
                places.bodyPage.emplace(n, page);
                ++places.bodyCount[n];
            } else if (before != "Page" && std::regex_match(w, number)) {
                places.citationPage.emplace(std::stoi(w), page);
            }
        }
    }
    return places;
}

// Runs the program on a document: a clean run that reports nothing as
// not yet built, a valid PDF, its words page by page (none on failure).
std::vector<std::vector<PdfWord>> footnoteDocumentWords(const std::string& input, const std::string& out)
{
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    EXPECT_EQ(p.exitCode, 0) << p.err;
    if (p.exitCode != 0)
        return {};
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), std::filesystem::path(input).stem().string()).exitCode, 0);
    return pdfWordBoxes(out);
}

// Both files hold the same words, folios aside.
void expectFootnoteDocumentWordsAlike(
    const std::vector<std::vector<PdfWord>>& ours, const std::vector<std::vector<PdfWord>>& theirs)
{
    std::map<std::string, int> words;
    for (const auto& page : ours)
        for (const PdfWord& w : page)
            ++words[w.text];
    for (const auto& page : theirs)
        for (const PdfWord& w : page)
            --words[w.text];
    for (const auto& [word, difference] : words) {
        if (word == "Page" || std::regex_match(word, std::regex("[0-9]+")))
            continue; // folios: one per page on both sides when the counts agree
        EXPECT_EQ(difference, 0) << word;
    }
}

// The document through the program and, without its extension attributes
// and elements, through Debian's fop: the same words stand in both files.
void expectFopWordsWithoutExtensions(const std::string& input, const ScratchDir& dir)
{
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed";
    const std::string stem = std::filesystem::path(input).stem().string();
    const std::string out = dir / (stem + ".pdf");
    ASSERT_EQ(runProgram({ "-d", input, "-o", out }).exitCode, 0);
    const std::string plain = dir / (stem + "-plain.fo");
    {
        std::ostringstream text;
        text << std::ifstream(input).rdbuf();
        std::string stripped = std::regex_replace(text.str(), std::regex(" kwr:[a-z-]+=\"[^\"]*\""), "");
        stripped = std::regex_replace(stripped, std::regex("<kwr:[a-z-]+[^>]*/>"), "");
        std::ofstream(plain) << stripped;
    }
    const std::vector<std::vector<PdfWord>> ours = pdfWordBoxes(out);
    const std::vector<std::vector<PdfWord>> fop = fopWordBoxes(dir, plain);
    ASSERT_FALSE(fop.empty());
    expectFootnoteDocumentWordsAlike(ours, fop);
}

// Every note body stands once, on the page of its citation or the next,
// below the text of its page; the text keeps every note's citation.
TEST_F(ProgramFootnotesTest, ALegalTextSetsEveryNoteOnceAtTheFootOfItsCitationsPage)
{
    const std::vector<std::vector<PdfWord>> pages
        = footnoteDocumentWords(OYL_CMD_TEST_DATA "/legal-footnotes.fo", dir / "legal.pdf");
    ASSERT_GE(pages.size(), 9u);

    const NotePlaces places = notePlaces(pages);
    for (int n = 1; n <= kLegalNotes; ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        ASSERT_EQ(places.bodyCount.count(n), 1u);
        EXPECT_EQ(places.bodyCount.at(n), 1);
        ASSERT_EQ(places.citationPage.count(n), 1u);
        const int lag = places.bodyPage.at(n) - places.citationPage.at(n);
        EXPECT_TRUE(lag == 0 || lag == 1) << "cited on page " << places.citationPage.at(n) << ", set on page "
                                          << places.bodyPage.at(n);
    }
    // Notes keep their order from page to page.
    for (int n = 2; n <= kLegalNotes; ++n)
        EXPECT_LE(places.bodyPage.at(n - 1), places.bodyPage.at(n)) << n;

    // The text is 10pt, the notes 8pt: on every page the words of the notes
    // stand below every word of the text (the folio at the very bottom is
    // neither).
    for (size_t i = 0; i < pages.size(); ++i) {
        double textBottom = 0;
        double notesTop = 1e9;
        for (const PdfWord& w : pages[i]) {
            const double h = w.yMax - w.yMin;
            if (w.text == "Page" || w.yMin > 540)
                continue;
            if (h > 10.5)
                textBottom = std::max(textBottom, w.yMax);
            else if (h > 8.6)
                notesTop = std::min(notesTop, w.yMin);
        }
        EXPECT_LT(textBottom, notesTop + 1) << "page " << i + 1;
    }
}

// A bulletin in two columns, notes at the foot of each column, numbered
// afresh in each column: every note is set once; in every column of every
// page that cites notes the numbers start at 1 (a citation that moved to
// another column after it was numbered shows its new number), and the
// number each body repeats is one its citations show.
TEST_F(ProgramFootnotesTest, ABulletinNumbersItsColumnNotesAfreshInEachColumn)
{
    const std::vector<std::vector<PdfWord>> pages
        = footnoteDocumentWords(OYL_CMD_TEST_DATA "/bulletin-column-notes.fo", dir / "bulletin.pdf");
    ASSERT_GE(pages.size(), 5u);
    constexpr int kBulletinNotes = 32;
    constexpr double kMiddle = 210; // between the columns of a 420pt page
    const std::regex cited("\\[([0-9]+)\\]");
    std::map<int, int> bodies;
    std::multiset<int> citedNumbers;
    std::multiset<int> bodyNumbers;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::map<bool, int> lowest; // per column (left: true)
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const PdfWord& w = pages[p][i];
            std::smatch m;
            if (std::regex_search(w.text, m, cited)) {
                const int n = std::stoi(m[1]);
                citedNumbers.insert(n);
                const bool left = w.xMin < kMiddle;
                lowest[left] = lowest.count(left) ? std::min(lowest[left], n) : n;
            }
            if (w.text == "Src" && i > 0 && i + 1 < pages[p].size()) {
                ++bodies[std::stoi(pages[p][i + 1].text)];
                bodyNumbers.insert(std::stoi(pages[p][i - 1].text));
            }
        }
        for (const auto& [left, n] : lowest)
            EXPECT_EQ(n, 1) << "page " << p + 1 << (left ? ", left column" : ", right column");
    }
    for (int k = 1; k <= kBulletinNotes; ++k)
        EXPECT_EQ(bodies[k], 1) << "note " << k;
    EXPECT_EQ(citedNumbers.size(), size_t(kBulletinNotes));
    EXPECT_EQ(bodyNumbers, citedNumbers);
}

// Debian's fop, given the same DejaVu faces, sets the same words on as many
// pages; it keeps each note on its citation's page by breaking the text
// earlier, where a note that does not fit under its citation moves on to
// the next page here.
TEST_F(ProgramFootnotesTest, ALegalTextHasFopsWordsAndPageCount)
{
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed";
    const std::string input = OYL_CMD_TEST_DATA "/legal-footnotes.fo";
    const std::string out = dir / "legal.pdf";
    ASSERT_EQ(runProgram({ "-d", input, "-o", out }).exitCode, 0);
    const std::vector<std::vector<PdfWord>> ours = pdfWordBoxes(out);
    const std::vector<std::vector<PdfWord>> fop = fopWordBoxes(dir, input);
    ASSERT_FALSE(fop.empty());
    EXPECT_EQ(ours.size(), fop.size());
    expectFootnoteDocumentWordsAlike(ours, fop);
}

constexpr int kTreatiseNotes = 15;
constexpr int kTreatiseReferences = 15;
constexpr int kTreatiseGlosses = 14;
// The start region's right edge: the text of the body begins 14pt further.
constexpr double kTreatiseStartRegionEnd = 132;

struct TreatiseWord {
    int page;
    PdfWord word;
};

// The first word after a marker word ("Margin", "Ref", "Note") that is
// "N." names a note body; a citation is a word of its own ("mN", "rN").
std::map<std::string, std::vector<TreatiseWord>> treatisePlaces(const std::vector<std::vector<PdfWord>>& pages)
{
    std::map<std::string, std::vector<TreatiseWord>> places;
    const std::regex number("([0-9]+)\\.");
    const std::regex citation("[mr][0-9]+");
    for (size_t p = 0; p < pages.size(); ++p) {
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const PdfWord& w = pages[p][i];
            std::smatch m;
            if (i && std::regex_match(w.text, m, number)) {
                const std::string& before = pages[p][i - 1].text;
                if (before == "Margin" || before == "Ref" || before == "Note")
                    places[before + " " + m[1].str()].push_back({ int(p) + 1, pages[p][i - 1] });
            } else if (std::regex_match(w.text, citation)) {
                places[w.text].push_back({ int(p) + 1, w });
            }
        }
    }
    return places;
}

// Every gloss stands once, in the start region of its citation's page,
// never above its citation's line and never over the gloss before it; the
// short references share lines; every footnote stands once, on its
// citation's page or the next.
TEST_F(ProgramFootnotesTest, ATreatiseSetsGlossesBesideTheirLinesAndRunsShortReferencesOn)
{
    const std::vector<std::vector<PdfWord>> pages
        = footnoteDocumentWords(OYL_CMD_TEST_DATA "/academic-notes.fo", dir / "treatise.pdf");
    ASSERT_GE(pages.size(), 5u);
    const auto places = treatisePlaces(pages);

    std::map<int, double> glossBottom; // per page: the end of the last gloss seen
    for (int n = 1; n <= kTreatiseGlosses; ++n) {
        SCOPED_TRACE("gloss " + std::to_string(n));
        const std::string body = "Margin " + std::to_string(n);
        const std::string cite = "m" + std::to_string(n);
        ASSERT_EQ(places.count(body), 1u);
        ASSERT_EQ(places.at(body).size(), 1u);
        ASSERT_EQ(places.count(cite), 1u);
        const TreatiseWord gloss = places.at(body).front();
        const TreatiseWord anchor = places.at(cite).front();
        EXPECT_EQ(gloss.page, anchor.page);
        EXPECT_LT(gloss.word.xMax, kTreatiseStartRegionEnd);
        // The citation is raised 7pt type in a 13pt line: its line's top
        // lies at most a few points above it.
        EXPECT_GE(gloss.word.yMin, anchor.word.yMin - 6);
        EXPECT_GE(gloss.word.yMin, glossBottom[gloss.page]);
        glossBottom[gloss.page] = gloss.word.yMax;
    }

    int sharedLines = 0;
    for (int n = 1; n <= kTreatiseReferences; ++n) {
        SCOPED_TRACE("reference " + std::to_string(n));
        const std::string body = "Ref " + std::to_string(n);
        ASSERT_EQ(places.count(body), 1u);
        ASSERT_EQ(places.at(body).size(), 1u);
        if (n == 1)
            continue;
        const TreatiseWord& here = places.at(body).front();
        const TreatiseWord& before = places.at("Ref " + std::to_string(n - 1)).front();
        if (here.page == before.page && std::fabs(here.word.yMin - before.word.yMin) < 1)
            ++sharedLines;
    }
    EXPECT_GE(sharedLines, kTreatiseReferences / 2);

    for (int n = 1; n <= kTreatiseNotes; ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        const std::string body = "Note " + std::to_string(n);
        ASSERT_EQ(places.count(body), 1u);
        ASSERT_EQ(places.at(body).size(), 1u);
    }
}

// Without the extension properties, Debian's fop sets the glosses and the
// references as footnotes: the same words stand in both files.
TEST_F(ProgramFootnotesTest, ATreatiseHasFopsWords)
{
    expectFopWordsWithoutExtensions(OYL_CMD_TEST_DATA "/academic-notes.fo", dir);
}

// Every one of the notes numbered 1 to count is set once, on the page of
// its citation or the next (what names the kind in the trace).
void expectEachNoteOnceOnItsCitationsPageOrTheNext(const char* what, int count, std::map<int, int>& seen,
    const std::map<int, int>& bodyPage, const std::map<int, int>& citationPage)
{
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(n));
        EXPECT_EQ(seen[n], 1);
        ASSERT_EQ(citationPage.count(n), 1u);
        ASSERT_EQ(bodyPage.count(n), 1u);
        const int lag = bodyPage.at(n) - citationPage.at(n);
        EXPECT_TRUE(lag == 0 || lag == 1) << "cited on page " << citationPage.at(n) << ", set on page "
                                          << bodyPage.at(n);
    }
}

constexpr int kChapterNotes = 38;
constexpr int kChapterGlosses = 15;
// The start region ends at 116pt; the body's two columns meet at 285pt.
constexpr double kChapterStartRegionEnd = 116;
constexpr double kChapterColumnsMeet = 285;

// A chapter in two columns with spanning headings, its footnotes set in
// the two columns of the footnote region and glosses in the start region:
// every note and gloss stands once; a note on its citation's page or the
// next, below the text of its page, the notes of a page in both columns
// where they fill more than one; a gloss in the start region, on its
// citation's page or a later one.
TEST_F(ProgramFootnotesTest, AChapterInColumnsSetsItsNotesInTheFootnoteColumnsAndGlossesBeside)
{
    const std::vector<std::vector<PdfWord>> pages
        = footnoteDocumentWords(OYL_CMD_TEST_DATA "/chapter-notes.fo", dir / "chapter.pdf");
    ASSERT_GE(pages.size(), 4u);
    std::map<int, int> notePage, noteCount, citationPage, glossPage, glossCount, glossCitationPage;
    std::map<int, double> textBottom, notesTop;
    std::map<int, std::set<bool>> noteSides; // per page: note words left (true) or right of the middle
    const std::regex numbered("([0-9]+)\\.");
    const std::regex cited("([0-9]+)");
    const std::regex glossCited("g([0-9]+)");
    for (size_t p = 0; p < pages.size(); ++p) {
        const int page = int(p) + 1;
        bool inNote = false;
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const PdfWord& w = pages[p][i];
            const std::string before = i ? pages[p][i - 1].text : std::string();
            std::smatch m;
            const double h = w.yMax - w.yMin;
            if (before == "Note" && std::regex_match(w.text, m, numbered)) {
                const int n = std::stoi(m[1]);
                notePage.emplace(n, page);
                ++noteCount[n];
                inNote = true;
            } else if (before == "Gloss" && std::regex_match(w.text, m, numbered)) {
                const int n = std::stoi(m[1]);
                glossPage.emplace(n, page);
                ++glossCount[n];
                EXPECT_LT(w.xMax, kChapterStartRegionEnd) << "gloss " << n;
            } else if (std::regex_match(w.text, m, glossCited)) {
                glossCitationPage.emplace(std::stoi(m[1]), page);
            } else if (before != "Page" && w.text != "Page" && h < 7.5 && std::regex_match(w.text, m, cited)) {
                citationPage.emplace(std::stoi(m[1]), page);
            }
            if (w.text == "Page" || w.xMin < kChapterStartRegionEnd)
                continue;
            // Text 9.5pt, notes 7.5pt, citations 6pt, glosses 7pt (beside).
            if (h > 10.5)
                textBottom[page] = std::max(textBottom[page], w.yMax);
            else if (inNote && h > 8.4 && h < 9) {
                notesTop[page] = notesTop.count(page) ? std::min(notesTop[page], w.yMin) : w.yMin;
                noteSides[page].insert(w.xMin < kChapterColumnsMeet);
            }
        }
    }
    expectEachNoteOnceOnItsCitationsPageOrTheNext("note", kChapterNotes, noteCount, notePage, citationPage);
    if (HasFatalFailure())
        return;
    for (int n = 2; n <= kChapterNotes; ++n)
        EXPECT_LE(notePage.at(n - 1), notePage.at(n)) << n;
    for (int n = 1; n <= kChapterGlosses; ++n) {
        SCOPED_TRACE("gloss " + std::to_string(n));
        EXPECT_EQ(glossCount[n], 1);
        ASSERT_EQ(glossCitationPage.count(n), 1u);
        ASSERT_EQ(glossPage.count(n), 1u);
        EXPECT_GE(glossPage.at(n), glossCitationPage.at(n));
    }
    for (const auto& [page, top] : notesTop) {
        EXPECT_LT(textBottom[page], top + 1) << "page " << page;
        EXPECT_EQ(noteSides[page].size(), 2u) << "page " << page;
    }
}

// Without the extension attributes and the footnote region, Debian's fop
// sets the glosses as footnotes: the same words stand in both files.
TEST_F(ProgramFootnotesTest, AChapterInColumnsHasFopsWords)
{
    expectFopWordsWithoutExtensions(OYL_CMD_TEST_DATA "/chapter-notes.fo", dir);
}

constexpr int kArticleNotes = 26;
constexpr int kArticleLongNote = 9;
constexpr int kArticleLongNoteMarks = 42;
constexpr double kArticleMiddle = 210; // between the note columns of a 420pt page

// Where the article's notes stand: the page of each note body ("Note N."
// begins it), of each citation (a small number standing alone; the folio
// "Page N" is not one) and of each mark "(Lk)" that closes a sentence of
// the long note; how often each was seen.
struct ArticlePlaces {
    std::map<int, int> bodyPage, bodyCount, citationPage, markPage, markCount;
};

ArticlePlaces articlePlaces(const std::vector<std::vector<PdfWord>>& pages)
{
    ArticlePlaces places;
    const std::regex numbered("([0-9]+)\\.");
    const std::regex cited("([0-9]+)");
    const std::regex mark("\\(L([0-9]+)\\)\\.");
    for (size_t p = 0; p < pages.size(); ++p) {
        const int page = int(p) + 1;
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const PdfWord& w = pages[p][i];
            const std::string before = i ? pages[p][i - 1].text : std::string();
            std::smatch m;
            if (before == "Note" && std::regex_match(w.text, m, numbered)) {
                places.bodyPage.emplace(std::stoi(m[1]), page);
                ++places.bodyCount[std::stoi(m[1])];
            } else if (std::regex_match(w.text, m, mark)) {
                places.markPage.emplace(std::stoi(m[1]), page);
                ++places.markCount[std::stoi(m[1])];
            } else if (before != "Page" && w.yMax - w.yMin < 8 && std::regex_match(w.text, m, cited)) {
                places.citationPage.emplace(std::stoi(m[1]), page);
            }
        }
    }
    return places;
}

// Every body once and in order; with citations, each on its citation's
// page or the next, or, after the long note, by the page after the one
// where that note ends (the notes cited behind it wait for it to end and
// then for room beside the text). Every sentence of the long note once, in
// order, from the page of its start on.
void expectArticleNotesOnceInOrder(const ArticlePlaces& places, bool citations)
{
    int longNoteEnds = 0;
    for (const auto& [mark, page] : places.markPage)
        longNoteEnds = std::max(longNoteEnds, page);
    for (int n = 1; n <= kArticleNotes; ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        EXPECT_EQ(places.bodyCount.count(n) ? places.bodyCount.at(n) : 0, 1);
        ASSERT_EQ(places.bodyPage.count(n), 1u);
        if (citations) {
            ASSERT_EQ(places.citationPage.count(n), 1u);
            const int lag = places.bodyPage.at(n) - places.citationPage.at(n);
            const bool afterLongNote = n > kArticleLongNote && places.bodyPage.at(n) <= longNoteEnds + 1;
            EXPECT_TRUE(lag == 0 || lag == 1 || afterLongNote)
                << "cited on page " << places.citationPage.at(n) << ", set on page " << places.bodyPage.at(n);
        }
        if (n > 1 && places.bodyPage.count(n - 1)) {
            EXPECT_LE(places.bodyPage.at(n - 1), places.bodyPage.at(n));
        }
    }
    for (int k = 1; k <= kArticleLongNoteMarks; ++k) {
        SCOPED_TRACE("mark L" + std::to_string(k));
        EXPECT_EQ(places.markCount.count(k) ? places.markCount.at(k) : 0, 1);
        if (places.markPage.count(k) && places.bodyPage.count(kArticleLongNote)) {
            EXPECT_GE(places.markPage.at(k), places.bodyPage.at(kArticleLongNote));
        }
        if (k > 1 && places.markPage.count(k) && places.markPage.count(k - 1)) {
            EXPECT_LE(places.markPage.at(k - 1), places.markPage.at(k));
        }
    }
}

// The notes stand in the two columns of the framed footnote region: once
// each, below the text of their page, in both columns of every page whose
// notes fill more than one; the long note runs on over columns and pages.
// The frame is drawn: its border at the region's left edge and its
// background inside, level with the notes, and nothing of it above them.
TEST_F(ProgramFootnotesTest, AnArticleFramesItsNotesInTwoColumns)
{
    if (!haveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is needed (tools/install-deps)";
    const std::string out = dir / "article.pdf";
    const std::vector<std::vector<PdfWord>> pages
        = footnoteDocumentWords(OYL_CMD_TEST_DATA "/scholarly-notes.fo", out);
    ASSERT_GE(pages.size(), 5u);
    const ArticlePlaces places = articlePlaces(pages);
    expectArticleNotesOnceInOrder(places, true);
    std::set<int> longNotePages;
    for (const auto& [mark, page] : places.markPage)
        longNotePages.insert(page);
    EXPECT_GE(longNotePages.size(), 2u) << "the long note goes on over pages";

    // Text 10pt (words about 11.6pt tall), notes 7.5pt (about 8.7pt).
    ASSERT_EQ(runTool("pdftoppm", "-r 144 '" + out + "' '" + (dir / "article") + "'").exitCode, 0);
    const auto near = [](const std::array<int, 3>& actual, const std::array<int, 3>& expected) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(actual[i] - expected[i]) > 12)
                return false;
        return true;
    };
    const std::array<int, 3> background { 238, 242, 248 }, border { 58, 90, 140 }, white { 255, 255, 255 };
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        double textBottom = 0, notesTop = 1e9;
        int notesLeft = 0, notesRight = 0;
        for (const PdfWord& w : pages[p]) {
            const double h = w.yMax - w.yMin;
            if (w.text == "Page")
                continue;
            if (h > 10.5 && h < 14)
                textBottom = std::max(textBottom, w.yMax);
            else if (h > 8 && h < 9.5) {
                notesTop = std::min(notesTop, w.yMin);
                ++(w.xMin < kArticleMiddle ? notesLeft : notesRight);
            }
        }
        if (notesLeft + notesRight == 0)
            continue;
        EXPECT_LT(textBottom, notesTop) << "the notes stand below the text";
        if (notesLeft + notesRight > 40) {
            EXPECT_TRUE(notesLeft > 0 && notesRight > 0) << notesLeft << " | " << notesRight;
        }
        PpmImage image;
        char name[32];
        std::snprintf(name, sizeof name, "article-%d.ppm", int(p + 1));
        ASSERT_TRUE(image.read(dir / name));
        // The region starts 40pt from the page's left edge: the border
        // (0.75pt) there, the padding's background just inside it.
        const int row = int(notesTop * 2) + 4;
        EXPECT_TRUE(near(image.rgb(80, row), border)) << "border at the notes' first line";
        EXPECT_TRUE(near(image.rgb(86, row), background)) << "background inside the border";
        EXPECT_TRUE(near(image.rgb(76, row), white)) << "nothing left of the frame";
        // Below the last line of text, in the margin above the frame.
        if (textBottom > 0) {
            EXPECT_TRUE(near(image.rgb(86, int((textBottom + 1) * 2)), white)) << "no frame above the notes";
        }
    }
}

// The same article with plain footnotes (the extension element and
// attributes left out): Debian's fop sets the same words on as many pages,
// every note once and in order. Where a note does not fit under the rest
// of its citation's page, fop breaks the text earlier to keep it there;
// here the text stays and the note goes on to the next page, where it may
// still stand ahead of fop's: each note stands within a page of fop's.
TEST_F(ProgramFootnotesTest, AnArticleWithPlainNotesHasFopsWordsPagesAndPlaces)
{
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed";
    const std::string plain = dir / "article-plain.fo";
    {
        std::ostringstream text;
        text << std::ifstream(OYL_CMD_TEST_DATA "/scholarly-notes.fo").rdbuf();
        std::string stripped = std::regex_replace(text.str(), std::regex(" kwr:[a-z-]+=\"[^\"]*\""), "");
        stripped = std::regex_replace(stripped, std::regex("<kwr:[a-z-]+[^>]*/>"), "");
        std::ofstream(plain) << stripped;
    }
    const std::vector<std::vector<PdfWord>> ours = footnoteDocumentWords(plain, dir / "article-plain.pdf");
    const std::vector<std::vector<PdfWord>> fop = fopWordBoxes(dir, plain);
    ASSERT_FALSE(fop.empty());
    EXPECT_EQ(ours.size(), fop.size());
    expectFootnoteDocumentWordsAlike(ours, fop);
    const ArticlePlaces here = articlePlaces(ours);
    const ArticlePlaces there = articlePlaces(fop);
    expectArticleNotesOnceInOrder(here, true);
    expectArticleNotesOnceInOrder(there, false);
    for (int n = 1; n <= kArticleNotes; ++n) {
        if (!here.bodyPage.count(n) || !there.bodyPage.count(n))
            continue;
        const int later = here.bodyPage.at(n) - there.bodyPage.at(n);
        EXPECT_LE(std::abs(later), 1) << "note " << n << ": page " << here.bodyPage.at(n) << " here, "
                                              << there.bodyPage.at(n) << " in fop";
    }
}

constexpr int kColumnArticleNotes = 15;
constexpr int kColumnArticleLongNote = 9;
constexpr int kColumnArticleLongNoteMarks = 48;

// An article in two columns with its notes at the foot of each column and
// one note taller than a column: every note stands once, in order, and
// starts on its citation's page or the next; the long note runs on over
// columns, every sentence once and in order, and the notes cited after it
// are not held back behind it for pages. Without the extension attribute
// Debian's fop sets its notes at the page foot, so only the words compare.
TEST_F(ProgramFootnotesTest, AnArticleInTwoColumnsRunsItsLongNoteOnUnderItsColumns)
{
    const std::string input = OYL_CMD_TEST_DATA "/column-notes-article.fo";
    const std::vector<std::vector<PdfWord>> pages = footnoteDocumentWords(input, dir / "column-article.pdf");
    ASSERT_GE(pages.size(), 5u);
    const ArticlePlaces places = articlePlaces(pages);
    for (int n = 1; n <= kColumnArticleNotes; ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        EXPECT_EQ(places.bodyCount.count(n) ? places.bodyCount.at(n) : 0, 1);
        ASSERT_EQ(places.bodyPage.count(n), 1u);
        ASSERT_EQ(places.citationPage.count(n), 1u);
        const int lag = places.bodyPage.at(n) - places.citationPage.at(n);
        EXPECT_TRUE(lag == 0 || lag == 1) << "cited on page " << places.citationPage.at(n) << ", set on page "
                                          << places.bodyPage.at(n);
        if (n > 1 && places.bodyPage.count(n - 1)) {
            EXPECT_LE(places.bodyPage.at(n - 1), places.bodyPage.at(n));
        }
    }
    std::set<int> longNotePages;
    for (int k = 1; k <= kColumnArticleLongNoteMarks; ++k) {
        SCOPED_TRACE("mark L" + std::to_string(k));
        EXPECT_EQ(places.markCount.count(k) ? places.markCount.at(k) : 0, 1);
        if (!places.markPage.count(k))
            continue;
        longNotePages.insert(places.markPage.at(k));
        EXPECT_GE(places.markPage.at(k), places.bodyPage.at(kColumnArticleLongNote));
        if (k > 1 && places.markPage.count(k - 1)) {
            EXPECT_LE(places.markPage.at(k - 1), places.markPage.at(k));
        }
    }
    EXPECT_GE(longNotePages.size(), 2u) << "the long note goes on past its first page";
    expectFopWordsWithoutExtensions(input, dir);
}

constexpr int kManualNotes = 39;
constexpr int kManualMargins = 9;
constexpr double kManualStartRegionEnd = 116; // the page's 36pt margin and the 80pt start region
constexpr double kManualRegionFoot = 535; // 595pt page, 36pt margin, 24pt below the region
constexpr double kManualTwoColumnsMeet = 210; // columns 36-203pt and 217-384pt

// A column of the manual's pages: where its text and its separator begin,
// and the bounds its words' left edges keep to.
struct ManualColumn {
    double start, left, right;
};

// The separator rules of a page drawn at 144 dpi: rows holding a dark run
// as long as the 72pt leader (longer runs are table borders), each rule
// once, in points.
struct SeparatorRule {
    double y, xMin;
};

std::vector<SeparatorRule> separatorRules(const PpmImage& image)
{
    std::vector<SeparatorRule> rules;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width;) {
            if (image.rgb(x, y)[0] > 160) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < image.width && image.rgb(x, y)[0] <= 160)
                ++x;
            const double length = (x - from) / 2.0;
            const double top = y / 2.0, left = from / 2.0;
            const bool seen = std::any_of(rules.begin(), rules.end(), [&](const SeparatorRule& r) {
                return std::abs(r.xMin - left) < 1.5 && top - r.y < 1.5;
            });
            if (length > 68 && length < 76 && !seen)
                rules.push_back({ top, left });
        }
    }
    return rules;
}

// A manual with margin notes beside its chapters, a table whose cell cites a
// note, a chapter in two columns with its notes at the foot of each column,
// and long notes: every note once, on its citation's page or the next and
// in order; at the foot of its page (of its column in the two-column
// chapter) below the separator, which stands below the text there; every
// margin note once, in the start region, on its citation's page or the
// next.
TEST_F(ProgramFootnotesTest, AManualSetsEveryNoteOnceBelowTheSeparatorOfItsCitationsPage)
{
    if (!haveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is needed (tools/install-deps)";
    const std::string out = dir / "manual.pdf";
    const std::vector<std::vector<PdfWord>> pages
        = footnoteDocumentWords(OYL_CMD_TEST_DATA "/pumping-station-manual.fo", out);
    ASSERT_GE(pages.size(), 6u);
    ASSERT_EQ(runTool("pdftoppm", "-gray -r 144 '" + out + "' '" + (dir / "manual") + "'").exitCode, 0);

    // DejaVu Sans words stand about 1.16 times their size tall: citations
    // 6pt, margin notes 7pt, notes 7.5pt, the folio 8pt, the table 8.5pt,
    // the text 9pt and headings larger.
    const auto isCitation = [](const PdfWord& w) { return w.yMax - w.yMin < 7.5; };
    const auto isMargin = [](const PdfWord& w) { return w.yMax - w.yMin < 8.4 && w.xMax < kManualStartRegionEnd; };
    const auto isNote = [](const PdfWord& w) { return w.yMax - w.yMin > 8.4 && w.yMax - w.yMin < 9.0; };
    const auto isText = [](const PdfWord& w) { return w.yMax - w.yMin > 9.7; };
    std::map<int, int> notePage, noteCount, citationPage, marginPage, marginCount, marginCitationPage;
    const std::regex numbered("([0-9]+)\\.");
    const std::regex cited("([0-9]+)");
    const std::regex marginCited("m([0-9]+)");
    for (size_t p = 0; p < pages.size(); ++p) {
        const int page = int(p) + 1;
        SCOPED_TRACE("page " + std::to_string(page));
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const PdfWord& w = pages[p][i];
            const std::string before = i ? pages[p][i - 1].text : std::string();
            std::smatch m;
            if (before == "Note" && isNote(w) && std::regex_match(w.text, m, numbered)) {
                notePage.emplace(std::stoi(m[1]), page);
                ++noteCount[std::stoi(m[1])];
            } else if (isCitation(w) && std::regex_match(w.text, m, marginCited)) {
                marginCitationPage.emplace(std::stoi(m[1]), page);
            } else if (isCitation(w) && std::regex_match(w.text, m, cited)) {
                citationPage.emplace(std::stoi(m[1]), page);
            }
        }
        // The margin notes' words line by line (pdftotext may read a line
        // of the start region apart from its next word).
        std::vector<PdfWord> margin;
        std::copy_if(pages[p].begin(), pages[p].end(), std::back_inserter(margin), isMargin);
        std::sort(margin.begin(), margin.end(), [](const PdfWord& a, const PdfWord& b) {
            return std::abs(a.yMin - b.yMin) > 0.5 ? a.yMin < b.yMin : a.xMin < b.xMin;
        });
        for (size_t i = 1; i < margin.size(); ++i) {
            std::smatch m;
            if (margin[i - 1].text == "Margin" && std::regex_match(margin[i].text, m, numbered)) {
                marginPage.emplace(std::stoi(m[1]), page);
                ++marginCount[std::stoi(m[1])];
            }
        }

        // The page's columns: one beside the start region, or two where the
        // text begins at the page's margin.
        const bool twoColumns = std::any_of(pages[p].begin(), pages[p].end(),
            [&](const PdfWord& w) { return isText(w) && w.xMin < kManualStartRegionEnd; });
        std::vector<ManualColumn> columns;
        if (twoColumns)
            columns = { { 36, 35, kManualTwoColumnsMeet }, { 217, kManualTwoColumnsMeet, 384 } };
        else
            columns = { { 128, 127, 384 } };
        PpmImage image;
        // pdftoppm pads the page numbers of its files to the last one's digits.
        char name[48];
        std::snprintf(name, sizeof name, "manual-%0*d.pgm", int(std::to_string(pages.size()).size()), page);
        ASSERT_TRUE(image.read(dir / name)) << name;
        const std::vector<SeparatorRule> rules = separatorRules(image);
        for (const ManualColumn& column : columns) {
            SCOPED_TRACE("column from " + std::to_string(int(column.start)));
            const auto inColumn = [&](const PdfWord& w) { return w.xMin > column.left && w.xMin < column.right; };
            const SeparatorRule* rule = nullptr;
            for (const SeparatorRule& r : rules)
                if (std::abs(r.xMin - column.start) < 1.5)
                    rule = &r;
            for (const PdfWord& w : pages[p]) {
                if (!inColumn(w) || w.text == "Page" || w.yMin > kManualRegionFoot)
                    continue;
                if (isNote(w)) {
                    ASSERT_NE(rule, nullptr) << "a note without its separator: " << w.text;
                    EXPECT_GT(w.yMin, rule->y) << w.text << " stands above the separator";
                    EXPECT_LT(w.yMax, kManualRegionFoot + 1) << w.text << " stands below the region";
                } else if (isText(w) && rule) {
                    EXPECT_LT(w.yMax, rule->y) << w.text << " stands below the separator";
                }
            }
        }
    }
    expectEachNoteOnceOnItsCitationsPageOrTheNext("note", kManualNotes, noteCount, notePage, citationPage);
    if (HasFatalFailure())
        return;
    for (int n = 2; n <= kManualNotes; ++n)
        EXPECT_LE(notePage.at(n - 1), notePage.at(n)) << n;
    expectEachNoteOnceOnItsCitationsPageOrTheNext(
        "margin note", kManualMargins, marginCount, marginPage, marginCitationPage);
}

// The manual without its margin notes and extension attributes, the form
// Debian's fop reads: both programs set the same words (fop forms the fi
// and fl ligatures, which are taken apart) on as many pages.
TEST_F(ProgramFootnotesTest, AManualWithoutMarginNotesHasFopsWordsAndPageCount)
{
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed";
    std::ostringstream text;
    text << std::ifstream(OYL_CMD_TEST_DATA "/pumping-station-manual.fo").rdbuf();
    std::string plain = text.str();
    const std::string marginNote = "<fo:footnote kwr:footnote-placement=\"start\">";
    const std::string noteEnd = "</fo:footnote>";
    for (size_t at = plain.find(marginNote); at != std::string::npos; at = plain.find(marginNote, at))
        plain.erase(at, plain.find(noteEnd, at) + noteEnd.size() - at);
    plain = std::regex_replace(plain, std::regex(" kwr:[a-z-]+=\"[^\"]*\""), "");
    ASSERT_EQ(plain.find("kwr:"), std::string::npos);
    const std::string input = dir / "manual-plain.fo";
    std::ofstream(input) << plain;

    std::vector<std::vector<PdfWord>> ours = footnoteDocumentWords(input, dir / "manual-plain.pdf");
    std::vector<std::vector<PdfWord>> fop = fopWordBoxes(dir, input);
    ASSERT_FALSE(ours.empty());
    ASSERT_FALSE(fop.empty());
    EXPECT_EQ(ours.size(), fop.size());
    for (auto* pages : { &ours, &fop })
        for (auto& page : *pages)
            for (PdfWord& w : page)
                w.text = withoutLigatures(w.text);
    expectFootnoteDocumentWordsAlike(ours, fop);
}

} // namespace
} // namespace RynCommand
