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
std::string longContainerDocument(int sections, const std::string& containerAttributes, const char* headingSpan,
                                  bool inOneBlock, bool inBlockAround)
{
    std::string s = "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
                    "page-height='300pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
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
        KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        FOTree* tree = formatter->getFOTree();
        tree->setProgressiveLoad(true);
        auto* in = new std::istringstream(foDocument(longContainerDocument(kSections, c.attributes, c.headingSpan, c.inOneBlock, c.inBlockAround)));
        tree->load(in, true, u"long-container.fo");
        formatter->startFormatting();

        Area* first = formatter->nextPage();
        ASSERT_NE(first, nullptr);
        KwNode* container = readElementNamed(tree->getRootFO(), "block-container");
        ASSERT_NE(container, nullptr);
        // A section is 13 blocks: 26 nodes with their texts.
        const int wholeContainer = kSections * 26;
        EXPECT_TRUE(container->isLoading());
        EXPECT_LT(countReadNodes(container), wholeContainer / 4);

        std::vector<std::string> words;
        std::vector<std::string> pageWords; // each page's words, joined
        auto takePage = [&](Area* page) {
            const size_t from = words.size();
            appendAreaWords(page, words);
            std::string joined;
            for (size_t i = from; i < words.size(); ++i)
                joined += words[i] + " ";
            pageWords.push_back(joined);
            formatter->setDoneOutput(page);
        };
        takePage(first);
        int pages = 1;
        int mostRead = 0;
        while (Area* page = formatter->nextPage()) {
            ++pages;
            if (container->isLoading())
                mostRead = std::max(mostRead, countReadNodes(container));
            takePage(page);
        }
        EXPECT_FALSE(formatter->hasError());
        EXPECT_GT(pages, kSections / 2);
        // Every word comes out once and in order, however the container was
        // cut.
        EXPECT_EQ(words, containerSourceWords(kSections));
        // Output pages are freed with their blocks: the container holds the
        // blocks of the few pages not yet output, however long it is.
        EXPECT_LT(mostRead, wholeContainer / 4);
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
