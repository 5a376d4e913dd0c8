// A long table read progressively: its rows are laid out, drawn and freed
// as the input is read, so that what the formatter holds stays flat in the
// row count.
#include "FOTestSupport.h"
#include "ReadNodeCounts.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace KwCommonNS;
using namespace RynEngine;
using namespace ReadNodeCounts;

namespace {

std::string longTableDocument(int rows, const std::string& tableAttributes)
{
    auto cell = [](const std::string& text) {
        return "<fo:table-cell border='0.5pt solid black' padding='1pt'><fo:block>" + text
            + "</fo:block></fo:table-cell>";
    };
    std::string s = "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
                    "page-height='400pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
                    "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
                    "<fo:flow flow-name='xsl-region-body'><fo:table table-layout='fixed' "
        + tableAttributes
        + "><fo:table-column column-width='proportional-column-width(1)' number-columns-repeated='3'/>"
          "<fo:table-header><fo:table-row>"
        + cell("Number") + cell("Item") + cell("Amount") + "</fo:table-row></fo:table-header><fo:table-footer><fo:table-row>"
        + cell("Continued") + cell("") + cell("") + "</fo:table-row></fo:table-footer><fo:table-body>";
    for (int i = 1; i <= rows; ++i)
        s += "<fo:table-row>" + cell("R" + std::to_string(i)) + cell("Item " + std::to_string(i))
            + cell(std::to_string(i % 100) + ".50") + "</fo:table-row>";
    return s + "</fo:table-body></fo:table></fo:flow></fo:page-sequence>";
}

} // namespace

TEST(TableMemory, RowsAreReadAsTheirPagesAreMadeAndFreedAfterOutput)
{
    constexpr int kRows = 3000;
    const char* const tables[] = {
        "width='100%' border-collapse='collapse'",
        "width='240pt' border-collapse='separate' border-separation='2pt'",
    };
    for (const char* attributes : tables) {
        SCOPED_TRACE(attributes);
        KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        FOTree* tree = formatter->getFOTree();
        tree->setProgressiveLoad(true);
        auto* in = new std::istringstream(foDocument(longTableDocument(kRows, attributes)));
        tree->load(in, true, u"long-table.fo");
        formatter->startFormatting();

        Area* first = formatter->nextPage();
        ASSERT_NE(first, nullptr);
        // The first page is made while most of the body is still unread.
        KwNode* body = readElementNamed(tree->getRootFO(), "table-body");
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isLoading());
        EXPECT_LT(countReadNodes(tree->getRootFO()), kRows);

        formatter->setDoneOutput(first);
        int pages = 1;
        int mostRead = 0;
        while (Area* page = formatter->nextPage()) {
            ++pages;
            formatter->setDoneOutput(page);
            if (pages % 10 == 0)
                mostRead = std::max(mostRead, countReadNodes(tree->getRootFO()));
        }
        EXPECT_FALSE(formatter->hasError());
        EXPECT_GT(pages, 60);
        // A row is 10 nodes of elements and text, a page about 25 rows: the
        // tree holds the rows of the few pages not yet output, however long
        // the table (the whole table is over 30,000 nodes).
        EXPECT_LT(mostRead, 1000);
    }
}
