// A long multi-column block-container, read progressively: with a spanning
// heading about once a page its pieces go to their pages as its rows close,
// and as one run of columns they go page by page as its columns fill, so
// that its first pages are handed out, and freed after output, while most
// of its content is still unread.
#include "AreaWords.h"
#include "FOTestSupport.h"
#include "ReadNodeCounts.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include "Columns/ColumnReferenceAreas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;
using namespace ReadNodeCounts;

namespace {

// Sections of a heading (across the columns, or in them) and paragraphs
// that fill about a page of three columns, held in one enclosing block when
// asked, the container standing in one when asked.
// Its pages have the given number of region columns, each as wide as the
// one column of a page 300pt wide.
std::string longContainerDocument(int sections, const std::string& containerAttributes, const char* headingSpan,
                                  bool inOneBlock, bool inBlockAround, int regionColumns = 1)
{
    const int pageWidth = 260 * regionColumns + 12 * (regionColumns - 1) + 40;
    std::string s = "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='"
        + std::to_string(pageWidth) + "pt' page-height='300pt' margin='20pt'><fo:region-body column-count='"
        + std::to_string(regionColumns) + "' column-gap='12pt'/></fo:simple-page-master>"
                    "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
                    "<fo:flow flow-name='xsl-region-body' font-size='8pt' line-height='10pt'>"
                    "<fo:block>Report</fo:block>"
        + std::string(inBlockAround ? "<fo:block>" : "")
        + "<fo:block-container column-count='3' column-gap='6pt' " + containerAttributes + ">"
        + (inOneBlock ? "<fo:block>" : "");
    for (int i = 1; i <= sections; ++i) {
        s += std::string("<fo:block span='") + headingSpan
            + "' font-size='11pt' line-height='14pt' keep-with-next='always'>Section "
            + std::to_string(i) + "</fo:block>";
        for (int p = 0; p < 12; ++p)
            s += "<fo:block space-after='3pt'>Words of paragraph " + std::to_string(i) + "." + std::to_string(p)
                + " in the section that fill a few lines of a narrow column.</fo:block>";
    }
    return s + (inOneBlock ? "</fo:block>" : "") + "</fo:block-container>" + (inBlockAround ? "</fo:block>" : "")
        + "<fo:block>After</fo:block></fo:flow></fo:page-sequence>";
}

// The words of the document's text, in order.
std::vector<std::string> containerSourceWords(int sections)
{
    std::vector<std::string> words;
    auto add = [&words](const std::string& text) {
        std::istringstream in(text);
        for (std::string w; in >> w;)
            words.push_back(w);
    };
    add("Report");
    for (int i = 1; i <= sections; ++i) {
        add("Section " + std::to_string(i));
        for (int p = 0; p < 12; ++p)
            add("Words of paragraph " + std::to_string(i) + "." + std::to_string(p)
                + " in the section that fill a few lines of a narrow column.");
    }
    add("After");
    return words;
}

// What a progressive layout of a long container document gave.
struct ProgressiveContainerLayout {
    std::vector<std::string> pageWords; // each page's words, joined
    std::vector<std::string> regionColumnWords; // each region column's words, joined
    std::vector<int> filledRegionColumns; // of each page, the region columns with words
};

std::string joinedAreaWords(Area* area)
{
    std::vector<std::string> words;
    appendAreaWords(area, words);
    std::string joined;
    for (const std::string& w : words)
        joined += w + " ";
    return joined;
}

// Lays the document out reading it as its pages need it, letting each page
// go once it is taken; checks that the container is still being read when
// its first page comes out, that it never holds more than a few pages'
// blocks, and that every word comes out once and in order.
void layOutContainerProgressively(const std::string& document, int sections, ProgressiveContainerLayout& run)
{
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    FOTree* tree = formatter->getFOTree();
    tree->setProgressiveLoad(true);
    auto* in = new std::istringstream(foDocument(document));
    tree->load(in, true, u"long-container.fo");
    formatter->startFormatting();

    Area* first = formatter->nextPage();
    ASSERT_NE(first, nullptr);
    KwNode* container = readElementNamed(tree->getRootFO(), "block-container");
    ASSERT_NE(container, nullptr);
    // A section is 13 blocks: 26 nodes with their texts.
    const int wholeContainer = sections * 26;
    EXPECT_TRUE(container->isLoading());
    EXPECT_LT(countReadNodes(container), wholeContainer / 4);

    std::vector<std::string> words;
    auto takePage = [&](Area* page) {
        appendAreaWords(page, words);
        run.pageWords.push_back(joinedAreaWords(page));
        int filled = 0;
        for (KwNode* n = page; n; n = n->getNextInSubtree(page)) {
            auto* main = kw_cast<MainReferenceArea>(n);
            if (!main)
                continue;
            for (Area* column = main->getFirstChildArea(); column; column = column->getNextSiblingArea()) {
                run.regionColumnWords.push_back(joinedAreaWords(column));
                filled += run.regionColumnWords.back().empty() ? 0 : 1;
            }
            break;
        }
        run.filledRegionColumns.push_back(filled);
        formatter->setDoneOutput(page);
    };
    takePage(first);
    int mostRead = 0;
    while (Area* page = formatter->nextPage()) {
        if (container->isLoading())
            mostRead = std::max(mostRead, countReadNodes(container));
        takePage(page);
    }
    EXPECT_FALSE(formatter->hasError());
    // A column of the page holds about two sections.
    EXPECT_GT(int(run.regionColumnWords.size()), sections / 2);
    // Every word comes out once and in order, however the container was
    // cut.
    EXPECT_EQ(words, containerSourceWords(sections));
    // Output pages are freed with their blocks: the container holds the
    // blocks of the few pages not yet output, however long it is.
    EXPECT_LT(mostRead, wholeContainer / 4);
}

} // namespace

TEST(ContainerColumnsMemory, EarlyPagesAreHandedOutWhileTheContainerGoesOn)
{
    constexpr int kSections = 80;
    // A container is cut into pieces as its rows close, or, one run of
    // columns, as its columns fill, also when it is kept with the blocks
    // around it (the keeps bind only its first and last pieces) and when
    // its content lies in one enclosing block, or the container itself
    // stands in one.
    struct Case {
        const char* attributes;
        const char* headingSpan;
        bool inOneBlock;
        bool inBlockAround = false;
    };
    const Case cases[] = {
        { "", "all", false },
        { "", "none", false },
        { "keep-with-previous='always' keep-with-next='always'", "all", false },
        { "keep-with-previous='always'", "none", false },
        { "", "none", true },
        { "", "none", false, true },
        { "", "all", false, true },
    };
    // The words of each page of the one run and of the spanning headings'
    // document, neither enclosed.
    std::vector<std::string> runPages;
    std::vector<std::string> spanningPages;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " headings span " + c.headingSpan
                     + (c.inOneBlock ? " inside one block" : "") + (c.inBlockAround ? " in a block" : ""));
        ProgressiveContainerLayout run;
        layOutContainerProgressively(longContainerDocument(kSections, c.attributes, c.headingSpan, c.inOneBlock, c.inBlockAround),
                            kSections, run);
        if (HasFatalFailure())
            return;
        const std::vector<std::string>& pageWords = run.pageWords;
        // An enclosing block around the content, or around the container,
        // changes none of its pages.
        const bool enclosed = c.inOneBlock || c.inBlockAround;
        std::vector<std::string>& plain = std::string(c.headingSpan) == "none" ? runPages : spanningPages;
        if (!enclosed && c.attributes[0] == '\0')
            plain = pageWords;
        if (enclosed) {
            EXPECT_EQ(pageWords, plain);
        }
    }
}

TEST(ContainerColumnsMemory, OnPagesOfRegionColumnsEachColumnTakesWhatAPageOfItsWidthTakes)
{
    // Long enough that a few pages of three region columns are a small
    // part of it.
    constexpr int kSections = 80;
    // A container in a page's region columns goes on from one region
    // column to the next, and to the next page after the last, as its
    // columns fill (headings in the columns) or its rows close (headings
    // across them): each region column holds what a page as wide as that
    // column holds, no region column is left empty before the content goes
    // on, and the early pages are let go while the container is read.
    for (const char* headingSpan : { "none", "all" }) {
        ProgressiveContainerLayout onePerPage;
        layOutContainerProgressively(longContainerDocument(kSections, "", headingSpan, false, false), kSections, onePerPage);
        if (HasFatalFailure())
            return;
        for (const int regionColumns : { 2, 3 }) {
            SCOPED_TRACE(std::string("headings span ") + headingSpan + ", " + std::to_string(regionColumns)
                         + " region columns");
            ProgressiveContainerLayout run;
            layOutContainerProgressively(longContainerDocument(kSections, "", headingSpan, false, false, regionColumns),
                                kSections, run);
            if (HasFatalFailure())
                return;
            // The first region column that differs, not all of them.
            EXPECT_EQ(run.regionColumnWords.size(), onePerPage.regionColumnWords.size());
            const auto differs = std::mismatch(run.regionColumnWords.begin(), run.regionColumnWords.end(),
                                               onePerPage.regionColumnWords.begin(), onePerPage.regionColumnWords.end());
            if (differs.first != run.regionColumnWords.end() && differs.second != onePerPage.regionColumnWords.end()) {
                EXPECT_EQ(*differs.first, *differs.second)
                    << "region column " << differs.first - run.regionColumnWords.begin() + 1;
            }
            for (size_t page = 0; page + 1 < run.filledRegionColumns.size(); ++page)
                EXPECT_EQ(run.filledRegionColumns[page], regionColumns) << "page " << page + 1;
        }
    }
}
