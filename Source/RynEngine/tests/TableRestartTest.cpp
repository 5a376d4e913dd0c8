// Layout taken back to the start of a table piece that goes on from the
// page before: the restart begins inside the piece's first body row, at
// the first cell with content, unless a later cell of a cut row was laid
// out into the row's earlier piece already.
#include "TablesTestSupport.h"

#include <RynEngine/FOTree/TextFO.h>

#include "Formatter/Reflower.h"

#include <gtest/gtest.h>

#include <string>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

std::string restartCell(const std::string& text)
{
    return "<fo:table-cell><fo:block>" + text + "</fo:block></fo:table-cell>";
}

std::string restartRow(const std::string& first, const std::string& second)
{
    return "<fo:table-row>" + restartCell(first) + restartCell(second) + "</fo:table-row>";
}

// Pages 300pt by 110pt; the body rows go into a 190pt table of two 95pt
// columns after one line of text.
TableRun formatRestartTable(const std::string& rows)
{
    return formatTableDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"300pt\" "
        "page-height=\"110pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\" "
        "font-family=\"DejaVu Sans\" font-size=\"10pt\" line-height=\"12pt\"><fo:block>before</fo:block>"
        "<fo:table table-layout=\"fixed\" width=\"190pt\"><fo:table-column column-width=\"95pt\"/>"
        "<fo:table-column column-width=\"95pt\"/><fo:table-body>"
        + rows + "</fo:table-body></fo:table><fo:block>after</fo:block></fo:flow></fo:page-sequence>");
}

std::string manyWords(const char* stem, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? " " : "") + std::string(stem) + std::to_string(i);
    return text;
}

std::string nodeText(const FObject* node)
{
    auto* text = kw_cast<TextFO>(const_cast<FObject*>(node));
    std::string out;
    if (text)
        text->getText().toUTF8String(out);
    return out;
}

TEST(TableRestart, RollbackIntoAContinuedPieceStartsAtItsFirstCellWithContent)
{
    struct Case {
        const char* name;
        std::string rows;
        bool restarts;
        // The text the restart begins with (its first word).
        const char* firstWord;
    };
    std::string oneLineRows;
    for (int i = 1; i <= 10; ++i)
        oneLineRows += restartRow("row" + std::to_string(i), "cell" + std::to_string(i));
    const Case cases[] = {
        // The second cell is cut; the first leaves only an empty piece.
        { "row cut in its last cell",
          restartRow("one", "two") + restartRow("three", manyWords("alpha", 24)), true, "alpha" },
        // The table breaks between rows: the row laid out again whole.
        { "break between rows", oneLineRows, true, "row" },
        // The first cell is cut, the second laid out into the row's first
        // piece after the cut: laying the row out again from the first
        // cell's rest would make the second cell a second time.
        { "later cell laid out after the cut",
          restartRow("one", "two") + restartRow(manyWords("beta", 24), "three"), false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run = formatRestartTable(c.rows);
        // Every page was handed out, but no renderer took one: they are
        // still the formatter's to lay out again.
        run.formatter->resetPage(0);
        const auto pagesBefore = run.areas("PageViewportArea").size();
        const auto flows = run.areas("NormalFlowReferenceArea");
        ASSERT_GE(flows.size(), 2u);
        ASSERT_NE(flows[1]->getFirstChildArea(), nullptr);
        ASSERT_EQ(flows[1]->getFirstChildArea()->getAreaLocalName(), KwName("TableViewportArea"));

        Reflower reflower(flows[1]);
        EXPECT_EQ(reflower.rollBack(), c.restarts);
        if (!c.restarts) {
            EXPECT_EQ(reflower.getRestartNode(), nullptr);
            EXPECT_EQ(run.areas("PageViewportArea").size(), pagesBefore);
            // Nor does a restart asked for by the cell piece itself.
            for (Area* a : run.areas("TableCellArea"))
                if (!a->isFirst() && a->getFirstChildNormalArea()) {
                    Reflower fromCell(a);
                    EXPECT_FALSE(fromCell.rollBack());
                    break;
                }
            EXPECT_EQ(run.areas("PageViewportArea").size(), pagesBefore);
            continue;
        }
        const FObject* node = reflower.getRestartNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(nodeText(node).rfind(c.firstWord, 0), 0u) << nodeText(node);
        // The restart is inside a cell of the table.
        const KwNode* up = node;
        while (up && !(up->isFO() && static_cast<const FObject*>(up)->getFOName() == KN_table_cell))
            up = up->getParentNode();
        EXPECT_NE(up, nullptr);
        // The pages after the restart page are gone.
        EXPECT_EQ(run.areas("PageViewportArea").size(), 2u);
    }
}

} // namespace
