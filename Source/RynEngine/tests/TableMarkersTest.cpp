// Table markers retrieved into a table's header and footer: each piece of a
// table that crosses pages lays its header and footer out again with the
// markers of its own rows (the running subtotal of an invoice in the
// footer, the first item of the page in the header), and a retrieved row
// belongs to the group it is retrieved into.
#include "TablesTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

std::string textOf(const Area* area)
{
    std::string out;
    for (const KwNode* n = area; n; n = n->getNextInSubtree(area))
        if (const auto* text = kw_cast<TextArea>(n)) {
            std::string t;
            text->getText().toUTF8String(t);
            out += t;
        }
    return out;
}

// Per piece of the table: header texts, body row texts and footer texts,
// as "header | first body .. last body | footer".
struct Piece {
    std::vector<std::string> header;
    std::vector<std::string> body;
    std::vector<std::string> footer;
};

std::vector<Piece> piecesOf(const TableRun& run)
{
    std::vector<Piece> out;
    for (Area* table : run.areas("TableArea")) {
        Piece p;
        for (Area* a = table->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
            const auto* row = kw_cast<TableRowArea>(a);
            if (!row)
                continue;
            (row->isHeaderRow() ? p.header : row->isFooterRow() ? p.footer : p.body).push_back(textOf(row));
        }
        out.push_back(p);
    }
    return out;
}

std::string cell(const std::string& content)
{
    return "<fo:table-cell><fo:block>" + content + "</fo:block></fo:table-cell>";
}

std::string retrieve(const std::string& attributes)
{
    return "<fo:retrieve-table-marker " + attributes + "/>";
}

// Rows b1..bN, 50pt tall, each with a marker "item" (its name) and a
// marker "subtotal" (the sum of the amounts 1..i so far).
std::string invoiceBody(int rows)
{
    std::string body = "<fo:table-body>";
    int subtotal = 0;
    for (int i = 1; i <= rows; ++i) {
        subtotal += i;
        body += "<fo:table-row block-progression-dimension='50pt'><fo:table-cell>"
                "<fo:marker marker-class-name='item'>b"
            + std::to_string(i) + "</fo:marker><fo:marker marker-class-name='subtotal'>"
            + std::to_string(subtotal) + "</fo:marker><fo:block>b" + std::to_string(i)
            + "</fo:block></fo:table-cell>" + cell(std::to_string(i)) + "</fo:table-row>";
    }
    return body + "</fo:table-body>";
}

std::string invoice(const std::string& header, const std::string& footer, int rows)
{
    return "<fo:table table-layout='fixed' width='100mm'><fo:table-column column-width='50mm'/>"
           "<fo:table-column column-width='50mm'/><fo:table-header><fo:table-row>"
        + header + "</fo:table-row></fo:table-header><fo:table-footer><fo:table-row>" + footer
        + "</fo:table-row></fo:table-footer>" + invoiceBody(rows) + "</fo:table>";
}

} // namespace

// The classic invoice: the footer of each page's piece shows the subtotal
// of the rows up to that page's last row, the last footer the total; the
// header shows the page's first item.
TEST(TableMarkers, RunningSubtotalInTheFooterOfEachPiece)
{
    struct Case {
        const char* name;
        const char* footerRetrieve;
    };
    const Case cases[] = {
        { "last-ending in the piece",
            "retrieve-class-name='subtotal' retrieve-position-within-table='last-ending' "
            "retrieve-boundary-within-table='table-fragment'" },
        { "last-starting in the table",
            "retrieve-class-name='subtotal' retrieve-position-within-table='last-starting'" },
        { "page keyword", "retrieve-class-name='subtotal' retrieve-position-within-table='last-ending-within-page'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rows = 40;
        TableRun run = formatTables(invoice(cell("From " + retrieve("retrieve-class-name='item'")),
            cell("Subtotal") + cell(retrieve(c.footerRetrieve)), rows));
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        const std::vector<Piece> pieces = piecesOf(run);
        ASSERT_GE(pieces.size(), 3u);
        int next = 1;
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE("piece " + std::to_string(i + 1));
            const Piece& p = pieces[i];
            ASSERT_FALSE(p.body.empty());
            const int first = next;
            // Every row once, in order.
            for (const std::string& b : p.body) {
                EXPECT_EQ(b, "b" + std::to_string(next) + std::to_string(next));
                ++next;
            }
            const int last = next - 1;
            ASSERT_EQ(p.header.size(), 1u);
            EXPECT_EQ(p.header[0], "From b" + std::to_string(first));
            ASSERT_EQ(p.footer.size(), 1u);
            EXPECT_EQ(p.footer[0], "Subtotal" + std::to_string(last * (last + 1) / 2));
        }
        EXPECT_EQ(next, rows + 1);
    }
}

// Before any row is laid out the header shows the table's first marker;
// a class no row carries retrieves nothing and the footer stays empty.
TEST(TableMarkers, NothingToRetrieveLeavesTheCellEmpty)
{
    TableRun run = formatTables(invoice(cell(retrieve("retrieve-class-name='none'")),
        cell("Total") + cell(retrieve("retrieve-class-name='none' retrieve-position-within-table='last-ending'")),
        3));
    const std::vector<Piece> pieces = piecesOf(run);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].header, std::vector<std::string> { "" });
    EXPECT_EQ(pieces[0].footer, std::vector<std::string> { "Total" });
    EXPECT_EQ(pieces[0].body.size(), 3u);
}

// A marker whose content is a table row, retrieved at row level into the
// footer: the row is a footer row of each piece, after the body, and shows
// the piece's last item.
TEST(TableMarkers, RetrievedRowBelongsToTheFooter)
{
    std::string body = "<fo:table-body>";
    for (int i = 1; i <= 30; ++i)
        body += "<fo:table-row block-progression-dimension='50pt'><fo:table-cell>"
                "<fo:marker marker-class-name='last'><fo:table-row><fo:table-cell number-columns-spanned='2'>"
                "<fo:block>up to r"
            + std::to_string(i) + "</fo:block></fo:table-cell></fo:table-row></fo:marker><fo:block>r"
            + std::to_string(i) + "</fo:block></fo:table-cell>" + cell("x") + "</fo:table-row>";
    body += "</fo:table-body>";
    TableRun run = formatTables("<fo:table table-layout='fixed' width='100mm'>"
                                "<fo:table-column column-width='50mm'/><fo:table-column column-width='50mm'/>"
                                "<fo:table-footer>"
        + retrieve("retrieve-class-name='last' retrieve-position-within-table='last-ending'")
        + "</fo:table-footer>" + body + "</fo:table>");
    const std::vector<Piece> pieces = piecesOf(run);
    ASSERT_GE(pieces.size(), 2u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i + 1));
        const Piece& p = pieces[i];
        ASSERT_FALSE(p.body.empty());
        ASSERT_EQ(p.footer.size(), 1u);
        const std::string last = p.body.back().substr(0, p.body.back().size() - 1);
        EXPECT_EQ(p.footer[0], "up to " + last);
        EXPECT_TRUE(p.header.empty());
    }
    // The retrieved cell spans both columns on every piece, not only on
    // the first it was placed for.
    for (Area* row : run.areas("TableRowArea")) {
        if (!kw_cast<TableRowArea>(row)->isFooterRow())
            continue;
        const Area* cell = row->getFirstChildArea();
        ASSERT_TRUE(cell);
        EXPECT_NEAR(cell->getIPDim().getValue(), 100 * kMm, 1.0);
    }
}
