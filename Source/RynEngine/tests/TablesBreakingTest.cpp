// Where a table breaks: the keeps between its rows, the forced breaks
// between them, the header and footer left out at a break, and the row
// the break search chooses on a page whose end falls inside the table.
#include "TablesTestSupport.h"

#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableBreaking.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

std::string cell(const std::string& text)
{
    return "<fo:table-cell><fo:block>" + text + "</fo:block></fo:table-cell>";
}

std::string row(const std::string& attributes, const std::string& text)
{
    return "<fo:table-row " + attributes + ">" + cell(text) + "</fo:table-row>";
}

std::string table(const std::string& attributes, const std::string& groups)
{
    return "<fo:table " + attributes + "><fo:table-column column-width=\"50mm\"/>" + groups
        + "</fo:table>";
}

std::vector<TableRowArea*> rowAreas(const TableRun& run)
{
    std::vector<TableRowArea*> out;
    for (Area* a : run.areas("TableRowArea"))
        out.push_back(kw_cast<TableRowArea>(a));
    return out;
}

// Row n (from 1) of the table's areas: rows are laid out as stand-ins
// without heights, so each is given a fixed height here, one after another.
void stackRows(const std::vector<TableRowArea*>& rows, float height)
{
    float at = 0;
    for (TableRowArea* r : rows) {
        r->setOffsetRange(RyLengthRange(KwLength::fromPoints(at)));
        r->setBPDimRange(RyLengthRange(KwLength::fromPoints(height)));
        at += height;
    }
}

int indexOf(const std::vector<TableRowArea*>& rows, const Area* r)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == r)
            return int(i) + 1;
    return 0;
}

} // namespace

TEST(TablesBreaking, KeepsBetweenRowsAndForcedBreaks)
{
    struct Case {
        const char* name;
        std::string tableAttributes;
        std::string groups;
        int rowNumber; // the break just before this row (from 1)
        int32_t keep;
        const char* forced;
    };
    const std::string body = "<fo:table-body>";
    const Case cases[] = {
        {"plain rows", "", body + row("", "a") + row("", "b") + "</fo:table-body>", 2, INT_MIN,
         "auto"},
        {"never before the first row", "", body + row("", "a") + row("", "b") + "</fo:table-body>",
         1, INT_MAX, "auto"},
        {"keep-with-next of the row before", "",
         body + row("keep-with-next=\"4\"", "a") + row("", "b") + "</fo:table-body>", 2, 4, "auto"},
        {"keep-with-previous of the row", "",
         body + row("", "a") + row("keep-with-previous=\"always\"", "b") + "</fo:table-body>", 2,
         INT_MAX, "auto"},
        {"keep-together of the body", "",
         "<fo:table-body keep-together.within-column=\"7\">" + row("", "a") + row("", "b")
             + "</fo:table-body>",
         2, 7, "auto"},
        {"keep-together of the row does not bind between rows", "",
         body + row("keep-together=\"always\"", "a") + row("", "b") + "</fo:table-body>", 2,
         INT_MIN, "auto"},
        // A header stays with the first body row unless it is omitted.
        {"header with the first body row", "",
         "<fo:table-header>" + row("", "h") + "</fo:table-header>" + body + row("", "a")
             + "</fo:table-body>",
         2, INT_MAX, "auto"},
        {"header omitted at breaks", "table-omit-header-at-break=\"true\"",
         "<fo:table-header>" + row("", "h") + "</fo:table-header>" + body + row("", "a")
             + "</fo:table-body>",
         2, INT_MIN, "auto"},
        // Forced breaks: break-before page against break-after column,
        // odd-page against page, and a break-after alone. The break is
        // made, so the row begins the next piece and no other break falls
        // before it.
        {"page before against column after", "",
         body + row("break-after=\"column\"", "a") + row("break-before=\"page\"", "b")
             + "</fo:table-body>",
         2, INT_MAX, "page"},
        {"odd-page before against page after", "",
         body + row("break-after=\"page\"", "a") + row("break-before=\"odd-page\"", "b")
             + "</fo:table-body>",
         2, INT_MAX, "odd-page"},
        {"page after against column before", "",
         body + row("break-after=\"page\"", "a") + row("break-before=\"column\"", "b")
             + "</fo:table-body>",
         2, INT_MAX, "page"},
        {"break-after across two bodies", "",
         body + row("break-after=\"even-page\"", "a") + "</fo:table-body>" + body + row("", "b")
             + "</fo:table-body>",
         2, INT_MAX, "even-page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run = formatTables(table(c.tableAttributes, c.groups));
        const std::vector<TableRowArea*> rows = rowAreas(run);
        ASSERT_GE(int(rows.size()), c.rowNumber);
        const TableRowArea* r = rows[c.rowNumber - 1];
        const bool omitHeader = TableBreaking::omitHeaderAtBreak(r->getParentArea());
        EXPECT_EQ(TableBreaking::keepBetweenRows(r, omitHeader, false), c.keep);
        std::string forced;
        TableBreaking::resolvedRowBreak(r).toString().toUTF8String(forced);
        EXPECT_EQ(forced, c.forced);
    }
}

TEST(TablesBreaking, TableKeptTogetherIsNotBroken)
{
    std::string rows;
    for (int i = 0; i < 6; ++i)
        rows += row("", "r" + std::to_string(i));
    TableRun run = formatTables(
        table("keep-together.within-page=\"always\"", "<fo:table-body>" + rows + "</fo:table-body>"));
    const std::vector<TableRowArea*> areas = rowAreas(run);
    ASSERT_EQ(areas.size(), 6u);
    stackRows(areas, 150);
    auto* piece = kw_cast<TableArea>(areas[0]->getParentArea());
    ASSERT_TRUE(piece);
    EXPECT_EQ(TableBreaking::keepTogetherStrength(piece), INT_MAX);
    KwName value;
    EXPECT_EQ(TableBreaking::findBreakRow(piece, nullptr, value, false, INT_MAX), nullptr);
}

// Six rows kept together each, rows 3 and 4 kept with the next, the page's
// end inside row 5: the break goes before row 3, and no row is cut.
TEST(TablesBreaking, SixRowKeepExampleBreaksBeforeRowThree)
{
    std::string rows;
    for (int i = 1; i <= 6; ++i)
        rows += row(std::string("keep-together=\"always\"")
                        + (i == 3 || i == 4 ? " keep-with-next=\"always\"" : ""),
                    "r" + std::to_string(i));
    TableRun run = formatTables(table("", "<fo:table-body>" + rows + "</fo:table-body>"));
    const std::vector<TableRowArea*> areas = rowAreas(run);
    ASSERT_EQ(areas.size(), 6u);
    stackRows(areas, 150); // the body is 729pt: row 5 runs from 600 to 750
    auto* piece = kw_cast<TableArea>(areas[0]->getParentArea());
    ASSERT_TRUE(piece);
    ASSERT_LT(piece->getAmountLimit().getValue(), 750.0f);
    ASSERT_GT(piece->getAmountLimit().getValue(), 600.0f);
    KwName value;
    EXPECT_EQ(indexOf(areas, TableBreaking::findBreakRow(piece, nullptr, value, false, INT_MAX)), 3);
    EXPECT_EQ(value, KwName(KN_auto));

    // The split leaves rows 1 and 2 and starts the new piece with row 3 at
    // its top.
    KwPtr<Area> next = TableBreaking::splitTableArea(piece, areas[2]);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getPreviousContinued(), piece);
    EXPECT_EQ(areas[2]->getParentArea(), next.get());
    EXPECT_EQ(areas[1]->getParentArea(), piece);
    EXPECT_NEAR(areas[2]->getOffsetRange().getLength().getValue(), 0.0f, kLengthTolerance);
    EXPECT_NEAR(areas[5]->getOffsetRange().getLength().getValue(), 450.0f, kLengthTolerance);
    EXPECT_NEAR(piece->getBPDim().getValue(), 300.0f, kLengthTolerance);
    EXPECT_NEAR(next->getContentAmount().getLength().getValue(), 600.0f, kLengthTolerance);
}

TEST(TablesBreaking, HeaderAndFooterOmittedByTheirProperty)
{
    const std::string groups = "<fo:table-header>" + row("", "h") + "</fo:table-header>"
        + "<fo:table-footer>" + row("", "f") + "</fo:table-footer><fo:table-body>" + row("", "a")
        + "</fo:table-body>";
    struct Case {
        const char* attributes;
        bool header;
        bool footer;
    };
    const Case cases[] = {
        {"", false, false},
        {"table-omit-header-at-break=\"true\"", true, false},
        {"table-omit-footer-at-break=\"true\"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        TableRun run = formatTables(table(c.attributes, groups));
        const std::vector<Area*> pieces = run.areas("TableArea");
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(TableBreaking::omitHeaderAtBreak(pieces[0]), c.header);
        EXPECT_EQ(TableBreaking::omitFooterAtBreak(pieces[0]), c.footer);
    }
}

// With "column", a piece shows the footer (header) only where it ends in
// the last column of the region: three pieces in a three-column region
// end in columns 1, 2 and 3.
TEST(TablesBreaking, OmitByColumnShowsFooterInTheLastColumnOnly)
{
    std::string rows;
    for (int i = 0; i < 3; ++i)
        rows += row("", "r" + std::to_string(i));
    TableRun run = formatTables(
        table("table-omit-footer-at-break=\"column\" table-omit-header-at-break=\"column\"",
              "<fo:table-footer>" + row("", "f") + "</fo:table-footer><fo:table-body>" + rows
                  + "</fo:table-body>"),
        "210mm", "column-count=\"3\"");
    std::vector<TableRowArea*> areas = rowAreas(run);
    ASSERT_GE(areas.size(), 3u);
    auto* first = kw_cast<TableArea>(areas[0]->getParentArea());
    ASSERT_TRUE(first);
    std::vector<TableRowArea*> body;
    for (TableRowArea* r : areas)
        if (r->isBodyRow())
            body.push_back(r);
    ASSERT_EQ(body.size(), 3u);
    KwPtr<Area> second = TableBreaking::splitTableArea(first, body[1]);
    ASSERT_TRUE(second);
    KwPtr<Area> third = TableBreaking::splitTableArea(kw_cast<TableArea>(second.get()), body[2]);
    ASSERT_TRUE(third);
    EXPECT_TRUE(TableBreaking::omitFooterAtBreak(first));
    EXPECT_TRUE(TableBreaking::omitFooterAtBreak(second.get()));
    EXPECT_FALSE(TableBreaking::omitFooterAtBreak(third.get()));
    EXPECT_TRUE(TableBreaking::omitHeaderAtBreak(second.get()));
    EXPECT_FALSE(TableBreaking::omitHeaderAtBreak(third.get()));
}

// Whole documents: the page each body row's first piece lands on.
TEST(TablesBreaking, TablesBreakBetweenRowsAtThePageEnd)
{
    auto rows = [](int count, int height, const std::string& (*attributes)(int)) {
        std::string out;
        for (int i = 1; i <= count; ++i)
            out += row("block-progression-dimension=\"" + std::to_string(height) + "pt\" " + attributes(i),
                       "r" + std::to_string(i));
        return out;
    };
    static const std::string none;
    static const std::string kept = "keep-together.within-page=\"always\"";
    static const std::string keptWithNext = kept + " keep-with-next.within-page=\"always\"";
    static const std::string pageBefore = "break-before=\"page\"";
    struct Case {
        const char* name;
        std::string flow;
        const char* pages;
    };
    const Case cases[] = {
        // 729pt of body: 24 rows of 30pt fit, the rest go on.
        {"plain rows", table("", "<fo:table-body>" + rows(30, 30, [](int) -> const std::string& {
                                 return none;
                             }) + "</fo:table-body>"),
         "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2"},
        // Rows kept together each, rows 3 and 4 kept with the next, the
        // page's end inside row 5: the break goes before row 3.
        {"six-row keep example",
         table("", "<fo:table-body>" + rows(6, 150, [](int i) -> const std::string& {
                   return i == 3 || i == 4 ? keptWithNext : kept;
               }) + "</fo:table-body>"),
         "1 1 2 2 2 2"},
        // A table kept together moves whole to the next page.
        {"kept table moves whole",
         "<fo:block-container height=\"500pt\"/>"
             + table(kept, "<fo:table-body>" + rows(4, 100, [](int) -> const std::string& {
                         return none;
                     }) + "</fo:table-body>"),
         "2 2 2 2"},
        {"break-before page on a row",
         table("", "<fo:table-body>" + rows(4, 30, [](int i) -> const std::string& {
                   return i == 3 ? pageBefore : none;
               }) + "</fo:table-body>"),
         "1 1 2 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run = formatTables(c.flow);
        std::string pages;
        for (TableRowArea* r : rowAreas(run)) {
            if (!r->isBodyRow() || !r->isFirst())
                continue;
            const Area* page = r->getContainingPage();
            pages += (pages.empty() ? "" : " ") + std::to_string(page ? page->getPageNumber() : 0);
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    }
}

// Rows that fit no page are placed once and overflow it; layout ends with
// every body row laid out once (header and footer on each piece) and no
// page left empty.
TEST(TablesBreaking, RowsThatFitNowhereArePlacedOnce)
{
    auto tall = [](const std::string& attributes) {
        return row("block-progression-dimension=\"900pt\" " + attributes, "tall");
    };
    struct Case {
        const char* name;
        std::string flow;
        int pages; // at most
        const char* text; // every body row once, in order
        const char* bodyAttributes = "";
    };
    const std::string small = row("", "a");
    const Case cases[] = {
        {"over-tall row", table("", "<fo:table-body>" + small + tall("") + small + "</fo:table-body>"),
         3, "atalla"},
        {"over-tall kept row",
         table("", "<fo:table-body>" + small + tall("keep-together=\"always\"") + small
                       + "</fo:table-body>"),
         3, "atalla"},
        {"every row kept with the next",
         table("", "<fo:table-body>"
                       + row("keep-with-next=\"always\" block-progression-dimension=\"300pt\"", "a")
                       + row("keep-with-next=\"always\" block-progression-dimension=\"300pt\"", "b")
                       + row("keep-with-next=\"always\" block-progression-dimension=\"300pt\"", "c")
                       + row("block-progression-dimension=\"300pt\"", "d") + "</fo:table-body>"),
         2, "abcd"},
        {"header and footer taller than the page",
         table("", "<fo:table-header>" + tall("") + "</fo:table-header><fo:table-footer>"
                       + tall("") + "</fo:table-footer><fo:table-body>" + small + small
                       + "</fo:table-body>"),
         2, "tallatalltallatall"},
        // Header and footer shown again in each column, and a last row that
        // fits no column with both: a later piece must keep a body row
        // rather than move them all on, column after column, for ever.
        // The last piece, cut off the finished table, is stacked as a
        // finished piece: its footer stands after its body row.
        {"row that fits no column with header and footer",
         table("table-omit-header-at-break=\"column\"",
               "<fo:table-header>" + row("block-progression-dimension=\"73pt\"", "h")
                   + "</fo:table-header><fo:table-footer>"
                   + row("block-progression-dimension=\"73pt\"", "f")
                   + "</fo:table-footer><fo:table-body>"
                   + row("keep-with-next=\"always\" block-progression-dimension=\"121pt\"", "a")
                   + row("block-progression-dimension=\"546pt\"", "b")
                   + row("block-progression-dimension=\"589pt\"", "c") + "</fo:table-body>"),
         1, "hfhabfhcf", "column-count=\"3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run = formatTables(c.flow, "210mm", c.bodyAttributes);
        const std::vector<Area*> pages = run.areas("PageViewportArea");
        EXPECT_LE(int(pages.size()), c.pages);
        std::string texts;
        for (Area* a : run.areas("TextArea")) {
            std::string t;
            a->getText().toUTF8String(t);
            texts += t;
        }
        EXPECT_EQ(texts, c.text);
    }
}

// Header and footer rows stand in every piece unless the table omits them
// where it breaks; body rows are laid out once.
TEST(TablesBreaking, HeaderAndFooterRepeatOnEachPiece)
{
    std::string body;
    for (int i = 1; i <= 30; ++i)
        body += row("block-progression-dimension=\"50pt\"", "b" + std::to_string(i));
    const std::string groups = "<fo:table-header>" + row("", "head") + "</fo:table-header>"
        + "<fo:table-footer>" + row("", "foot") + "</fo:table-footer><fo:table-body>" + body
        + "</fo:table-body>";
    struct Case {
        const char* attributes;
        const char* perPiece; // header rows, footer rows of each piece
    };
    const Case cases[] = {
        {"", "1/1 1/1 1/1"},
        {"table-omit-header-at-break=\"true\"", "1/1 0/1 0/1"},
        {"table-omit-footer-at-break=\"true\"", "1/0 1/0 1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        TableRun run = formatTables(table(c.attributes, groups));
        std::string perPiece;
        int bodyRows = 0;
        for (Area* piece : run.areas("TableArea")) {
            int headers = 0;
            int footers = 0;
            for (Area* a = piece->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
                auto* r = kw_cast<TableRowArea>(a);
                if (!r)
                    continue;
                headers += r->isHeaderRow();
                footers += r->isFooterRow();
                bodyRows += r->isBodyRow() && r->isFirst();
            }
            perPiece += (perPiece.empty() ? "" : " ") + std::to_string(headers) + "/"
                + std::to_string(footers);
        }
        EXPECT_EQ(perPiece, c.perPiece);
        EXPECT_EQ(bodyRows, 30);
    }
}

// A row that crosses the end of the page is cut between the lines of its
// cells, each cell going on in the row's continuation on the next page
// (an empty piece where nothing of it moves), unless the row or a cell is
// kept together or a cell's given height holds its content: then the row
// moves on whole.
TEST(TablesBreaking, RowsAreCutBetweenLinesUnlessKept)
{
    std::string lines;
    for (int i = 1; i <= 10; ++i)
        lines += "<fo:block>a" + std::to_string(i) + "</fo:block>";
    auto tableWith = [&](const std::string& rowAttributes, const std::string& cellAttributes) {
        return "<fo:block-container height=\"650pt\"/><fo:table table-layout=\"fixed\" width=\"100mm\">"
               "<fo:table-column column-width=\"50mm\" number-columns-repeated=\"2\"/><fo:table-body>"
               "<fo:table-row " + rowAttributes + "><fo:table-cell " + cellAttributes + ">" + lines
            + "</fo:table-cell><fo:table-cell><fo:block>b</fo:block></fo:table-cell></fo:table-row>"
              "</fo:table-body></fo:table>";
    };
    struct Case {
        const char* name;
        std::string flow;
        int firstLinePage;
        int lastLinePage;
    };
    const Case cases[] = {
        {"cut", tableWith("", ""), 1, 2},
        {"row kept together", tableWith("keep-together.within-page=\"always\"", ""), 2, 2},
        {"cell kept together", tableWith("", "keep-together.within-page=\"always\""), 2, 2},
        {"cell height holds its lines", tableWith("", "block-progression-dimension=\"150pt\""), 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run = formatTables(c.flow);
        std::map<std::string, std::vector<int>> pagesOf;
        for (Area* a : run.areas("TextArea")) {
            std::string t;
            a->getText().toUTF8String(t);
            const Area* page = a->getContainingPage();
            pagesOf[t].push_back(page ? page->getPageNumber() : 0);
        }
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(pagesOf["a" + std::to_string(i)].size(), 1u) << "a" << i;
        EXPECT_EQ(pagesOf["a1"], std::vector<int>{c.firstLinePage});
        EXPECT_EQ(pagesOf["a10"], std::vector<int>{c.lastLinePage});
        EXPECT_EQ(pagesOf["b"], std::vector<int>{c.firstLinePage});
        // Where the row is cut, both cells go on in its continuation.
        int continued = 0;
        for (Area* a : run.areas("TableCellArea"))
            continued += !a->isFirst();
        EXPECT_EQ(continued, c.firstLinePage == c.lastLinePage ? 0 : 2);
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    }
}
