// Random documents in region columns (seeded, so each is the same on every
// run): two or three region columns with headings across them (some kept
// with the text after them), headings in the columns kept with the next
// paragraph, full-width figures between column runs, and after them a
// page sequence of one column holding multi-column block-containers with
// headings across their columns. Each document ends, lays out every word
// once and in reading order (rows, then columns), stands inside its main
// areas, and leaves no region column of a page empty while its text goes on
// to the next page. OYL_COLUMN_DOC_SEEDS="from-to" runs other seeds and
// prints each one's outcome; OYL_COLUMN_DOC_DIR="dir" writes each document
// there first (seed<n>.fo).
#include "AreaWords.h"
#include "FlowBreakingSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace flow_breaking_test;

namespace {

class ColumnDocumentWriter {
public:
    explicit ColumnDocumentWriter(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}

    std::string document()
    {
        const int regionColumns = 2 + int(next(2));
        std::string s = "<?xml version='1.0'?><fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
                        "<fo:layout-master-set>"
                        "<fo:simple-page-master master-name='cols' page-width='460pt' page-height='320pt' margin='20pt'>"
                        "<fo:region-body column-count='"
            + std::to_string(regionColumns)
            + "' column-gap='12pt'/></fo:simple-page-master>"
              "<fo:simple-page-master master-name='one' page-width='460pt' page-height='320pt' margin='20pt'>"
              "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
              "<fo:page-sequence master-reference='cols'><fo:flow flow-name='xsl-region-body' "
              "font-family='DejaVu Sans' font-size='8pt' line-height='10pt'>";
        const int items = 25 + int(next(40));
        for (int i = 0; i < items; ++i)
            s += regionItem();
        s += "</fo:flow></fo:page-sequence>"
             "<fo:page-sequence master-reference='one'><fo:flow flow-name='xsl-region-body' "
             "font-family='DejaVu Sans' font-size='8pt' line-height='10pt'>";
        const int containers = 1 + int(next(2));
        for (int c = 0; c < containers; ++c) {
            s += paragraph(5 + int(next(20)));
            s += "<fo:block-container column-count='" + std::to_string(2 + next(2)) + "' column-gap='8pt'>";
            const int blocks = 8 + int(next(40));
            for (int b = 0; b < blocks; ++b)
                s += next(6) == 0 ? spanningHeading() : paragraph(5 + int(next(50)));
            s += "</fo:block-container>";
        }
        return s + paragraph(3) + "</fo:flow></fo:page-sequence></fo:root>";
    }

    // Every word written, in order.
    const std::vector<std::string>& words() const { return words_; }

private:
    uint32_t next(uint32_t n)
    {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) % n;
    }

    std::string wordsOf(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i) {
            words_.push_back("w" + std::to_string(words_.size() + 1));
            s += (i ? " " : "") + words_.back();
        }
        return s;
    }

    std::string paragraph(int n) { return "<fo:block space-after='3pt'>" + wordsOf(n) + "</fo:block>"; }

    std::string spanningHeading()
    {
        const char* keep = next(2) ? " keep-with-next='always'" : "";
        return std::string("<fo:block span='all' font-size='12pt' line-height='15pt' space-before='6pt'") + keep + ">"
            + wordsOf(1 + int(next(4))) + "</fo:block>";
    }

    std::string regionItem()
    {
        switch (next(10)) {
        case 0:
        case 1:
            return spanningHeading();
        case 2:
            return "<fo:block font-size='10pt' line-height='12pt' keep-with-next='always'>" + wordsOf(1 + int(next(3)))
                + "</fo:block>";
        case 3:
            // A figure across the page: a box of fixed height with its
            // caption below it.
        {
            // (One statement each: the words are numbered as they are made.)
            std::string figure = "<fo:block span='all' space-before='4pt' space-after='4pt'><fo:block-container height='"
                + std::to_string(30 + next(100)) + "pt' border='0.5pt solid black'><fo:block>";
            figure += wordsOf(1) + "</fo:block></fo:block-container><fo:block font-size='7pt'>";
            figure += wordsOf(2 + int(next(6)));
            return figure + "</fo:block></fo:block>";
        }
        default:
            return paragraph(5 + int(next(70)));
        }
    }

    uint32_t state_;
    std::vector<std::string> words_;
};

constexpr float kColumnTolerance = 0.01f;

float columnBeforeOf(const Area* a)
{
    const KwLength b = a->getPosition(RySide(KN_before));
    return b.isAuto() ? 0.0f : b.getValue();
}

// What is wrong with the laid-out document; empty when nothing is.
std::string columnDocumentFault(const std::string& doc, const std::vector<std::string>& expected, int* pagesOut)
{
    const Formatted f = formatDocument(doc, 80);
    if (pagesOut)
        *pagesOut = f.pages;
    std::string fault;
    if (!f.ended)
        fault += "did not end within 80 pages; ";
    for (const std::string& m : f.messages)
        fault += "message " + m + "; ";
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    std::vector<std::string> words;
    int pageNumber = 0;
    for (Area* page = root ? root->getFirstChildArea() : nullptr; page; page = page->getNextSiblingArea()) {
        ++pageNumber;
        appendAreaWords(page, words);
        const bool lastPage = page->getNextSiblingArea() == nullptr;
        for (KwNode* n = page; n; n = n->getNextInSubtree(page)) {
            auto* main = kw_cast<MainReferenceArea>(n);
            if (!main)
                continue;
            const float height = main->getBPDim().getValue();
            const std::string where = "page " + std::to_string(pageNumber);
            // Every row and column stands inside the main area (text past a
            // column's foot is reported as cut off).
            for (Area* c = main->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                if (!kw_cast<ColumnReferenceArea>(c))
                    continue;
                const float foot = columnBeforeOf(c) + c->getBPDim().getValue();
                if (foot > height + kColumnTolerance)
                    fault += where + ": a column's foot " + std::to_string(foot) + " past the main area's "
                        + std::to_string(height) + "; ";
            }
            // The page's last row of region columns, when its text goes on
            // to the next page, has text in every column.
            Area* last = main->getLastChildArea();
            if (lastPage || !kw_cast<ColumnReferenceArea>(last) || last->getColumnSpan() != 0)
                break;
            for (Area* c = last; c && kw_cast<ColumnReferenceArea>(c) && c->getColumnSpan() == 0;
                 c = c->getPreviousSiblingArea()) {
                std::vector<std::string> columnWords;
                appendAreaWords(c, columnWords);
                if (columnWords.empty() && main->getColumnCount() > 1)
                    fault += where + ": region column " + std::to_string(c->getColumnNumber())
                        + " left empty while the text goes on; ";
                if (c->getColumnNumber() <= 1)
                    break;
            }
            break;
        }
    }
    if (f.ended && words != expected) {
        size_t i = 0;
        while (i < words.size() && i < expected.size() && words[i] == expected[i])
            ++i;
        fault += "words out of order or lost from the " + std::to_string(i + 1) + "th ("
            + (i < expected.size() ? expected[i] : std::string("end")) + " expected, "
            + (i < words.size() ? words[i] : std::string("end")) + " found; " + std::to_string(words.size())
            + " of " + std::to_string(expected.size()) + "); ";
    }
    return fault;
}

std::vector<uint32_t> columnSeedsFromEnvironment()
{
    std::vector<uint32_t> seeds;
    const char* range = std::getenv("OYL_COLUMN_DOC_SEEDS");
    unsigned from = 0;
    unsigned to = 0;
    char rest = 0;
    if (!range)
        return seeds;
    if (std::sscanf(range, "%u-%u%c", &from, &to, &rest) != 2 || from >= to) {
        ADD_FAILURE() << "OYL_COLUMN_DOC_SEEDS: cannot read '" << range << "' (from-to)";
        return seeds;
    }
    for (unsigned s = from; s < to; ++s)
        seeds.push_back(s);
    return seeds;
}

} // namespace

TEST(RandomColumnDocuments, EndWithEveryWordOnceInOrderInsideTheirColumns)
{
    std::vector<uint32_t> seeds = columnSeedsFromEnvironment();
    const bool exploring = !seeds.empty();
    // Among the seeds that once failed: full-width figures kept with the
    // heading above them that find no room below the row they close (9, 13,
    // 16, 25, 47, 49, 52, 54), headings in the columns kept with a spanning
    // heading near the last page's foot (92), multi-column containers
    // starting too low on a page of one column for the two lines their
    // first paragraph holds together (22, 32, 64), and a container's row
    // moved on to the next page that was shared out in the room its old
    // page had left (115), there below a heading that opened the container
    // at the foot of the page before (198), and a row of region columns
    // closed by a heading across them whose first column ran past the main
    // area by the space after its last paragraph (127).
    if (!exploring)
        seeds = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 22, 25, 32, 47, 49, 52, 54, 64, 92, 115, 127, 198 };
    for (uint32_t seed : seeds) {
        ColumnDocumentWriter writer(seed);
        const std::string doc = writer.document();
        if (const char* dir = std::getenv("OYL_COLUMN_DOC_DIR"))
            std::ofstream(std::string(dir) + "/seed" + std::to_string(seed) + ".fo") << doc;
        int pages = 0;
        const std::string fault = columnDocumentFault(doc, writer.words(), &pages);
        if (exploring)
            std::printf("seed %u: %d pages %s\n", seed, pages, fault.empty() ? "ok" : fault.c_str());
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}
