/*
 * Drives the page calls of the interface, from creating and sizing pages to closing the document,
 * and compares the file with what is expected. Most tests write to a string stream, look at the
 * bytes or the document's fields, then hand the file to qpdf and to pdfinfo or pdftoppm. A missing
 * tool ends a test as skipped, so a byte check placed after a tool call would not run there. Page
 * settings are made between creating and closing a page, and the page tree shows its counts and
 * order only once the document is closed.
 */
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfPageDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// A page whose paper size tells pages apart in pdfinfo's report.
void addPage(C_Pdf* doc, float width)
{
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // fails again at its own checks.
    ASSERT_EQ(pl_CreatePage(doc), 0);
    pl_SetPagePaper(doc, width, 200);
    ASSERT_EQ(pl_ClosePage(doc, false, false), 0);
}

// The widths of the pages as pdfinfo lists them, in page order.
std::string pageWidths(const std::string& info, int pages)
{
    std::string widths;
    for (int page = 1; page <= pages; ++page) {
        // A size such as "101 x 200 pts" is cut at its first blank to "101". A page that pdfinfo
        // does not list gives "(none)", which has no blank and so enters the list whole and spoils
        // the comparison.
        const std::string size = pageField(info, page, "size");
        widths += (widths.empty() ? "" : ",") + size.substr(0, size.find(' '));
    }
    return widths;
}

TEST(PdfPagesTest, PaperPerPageAndInheritedFromTheRootOrANode)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    pl_SetPagePaper(d.doc, 300, 400);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0); // the root's size
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // A node sized by crop offsets around its empty reference box.
    ASSERT_EQ(pl_CreatePages(d.doc), 0);
    // The offsets run top, right, bottom, left: growing an empty box by 500 upwards and 300 to the
    // right gives 0 0 300 500.
    pl_SetCropOffset(d.doc, 500, 300, 0, 0, PL_BoxObjPages);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    ASSERT_EQ(pl_ClosePages(d.doc), 0);
    const std::string info = checkedPdfInfo(d.close(), "paper-inherited");
    if (info.empty())
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    EXPECT_EQ(pageField(info, 1, "MediaBox"), "0.00 0.00 300.00 400.00");
    EXPECT_EQ(pageField(info, 2, "MediaBox"), "0.00 0.00 595.00 842.00");
    // The third page sets no box itself, so both its media and its crop box must come from the
    // node and not from the root's 595 by 842.
    EXPECT_EQ(pageField(info, 3, "MediaBox"), "0.00 0.00 300.00 500.00");
    EXPECT_EQ(pageField(info, 3, "CropBox"), "0.00 0.00 300.00 500.00");
}

// Each case becomes one page of a single document, so a case's position in the table, counted from
// 1, is its page number in pdfinfo's report. Adding a case in the middle shifts the later pages,
// which the loops below follow by themselves.
TEST(PdfPagesTest, BoxesOffsetsRotationAndUserUnit)
{
    struct Case {
        const char* what;
        std::function<void(C_Pdf*)> setUp;
        const char* media;
        const char* crop;
        const char* bleed;
        const char* trim;
        const char* art;
        const char* rotation;
    };
    // Also the size PdfPageDoc opens with, so the cases that set no paper inherit these same
    // numbers from the root.
    const char* a4 = "0.00 0.00 595.00 842.00";
    const char* bled = "-9.00 -9.00 604.00 851.00";
    // Captured by reference in the table's lambdas, so it has to outlive the loop that runs them.
    auto paper = [](C_Pdf* doc) { pl_SetPagePaper(doc, 595, 842); };
    const Case cases[] = {
        {"paper", [](C_Pdf* doc) { pl_SetPagePaper(doc, 400, 500); }, "0.00 0.00 400.00 500.00",
            "0.00 0.00 400.00 500.00", "0.00 0.00 400.00 500.00", "0.00 0.00 400.00 500.00",
            "0.00 0.00 400.00 500.00", "0"},
        {"9-point bleed",
            [&](C_Pdf* doc) {
                paper(doc);
                // The bleed box grows to 0 - 9 = -9, 595 + 9 = 604 and 842 + 9 = 851. Media and
                // crop box grow with it, while trim and art stay on the paper.
                pl_SetBleedOffset(doc, 9, 9, 9, 9, PL_BoxObjPage);
            },
            bled, bled, bled, a4, a4, "0"},
        {"crop offsets",
            [&](C_Pdf* doc) {
                paper(doc);
                // Only the media box follows the crop box outwards, to -10, 605 and 852; the other
                // three keep the paper's size.
                pl_SetCropOffset(doc, 10, 10, 10, 10, PL_BoxObjPage);
            },
            "-10.00 -10.00 605.00 852.00", "-10.00 -10.00 605.00 852.00", a4, a4, a4, "0"},
        {"art offsets widen the bleed box",
            [&](C_Pdf* doc) {
                paper(doc);
                // The art box must lie inside bleed, crop and media box, so these three grow by 5
                // as well. The trim box does not depend on it and stays.
                pl_SetArtOffset(doc, 5, 5, 5, 5, PL_BoxObjPage);
            },
            "-5.00 -5.00 600.00 847.00", "-5.00 -5.00 600.00 847.00", "-5.00 -5.00 600.00 847.00",
            a4, "-5.00 -5.00 600.00 847.00", "0"},
        {"trim offsets; a negative offset counts as 0",
            [&](C_Pdf* doc) {
                paper(doc);
                pl_SetBleedOffset(doc, 9, 9, 9, 9, PL_BoxObjPage);
                // Top 842 + 3 = 845, right 595 + 3 = 598, left 0 - 3 = -3; the bottom offset of -5
                // counts as 0, so y1 stays 0. All of this lies within the 9-point bleed, so the
                // outer boxes do not move.
                pl_SetTrimOffset(doc, 3, 3, -5, 3, PL_BoxObjPage);
            },
            bled, bled, bled, "-3.00 0.00 598.00 845.00", a4, "0"},
        {"crop box by rectangle",
            [&](C_Pdf* doc) {
                paper(doc);
                // The rectangle is given as corner, width and height: 10 + 200 = 210 and 10 + 300
                // = 310. Unlike an offset, it leaves the media box alone.
                pl_SetBoundingBox(doc, 10, 10, 200, 300, PL_BoxCrop);
            },
            a4, "10.00 10.00 210.00 310.00", a4, a4, a4, "0"},
        {"rotation 270", [](C_Pdf* doc) { pl_SetPageRotate(doc, 270); }, a4, a4, a4, a4, a4, "270"},
        {"rotation -45", [](C_Pdf* doc) { pl_SetPageRotate(doc, -45); }, a4, a4, a4, a4, a4, "0"},
        {"rotation 450", [](C_Pdf* doc) { pl_SetPageRotate(doc, 450); }, a4, a4, a4, a4, a4, "90"},
        {"user unit", [](C_Pdf* doc) { pl_SetPageUserUnit(doc, 2.5f); }, a4, a4, a4, a4, a4, "0"},
    };
    PdfPageDoc d;
    for (const Case& c : cases) {
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        c.setUp(d.doc);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    }
    const std::string pdf = d.close();
    // Stored as asked: 450 stays 450, -45 writes no rotation.
    EXPECT_EQ(occurrences(pdf, "/Rotate 270 "), 1u);
    EXPECT_EQ(occurrences(pdf, "/Rotate 450 "), 1u);
    // Counting the bare key as well shows that no further page wrote a rotation, not even a 0.
    EXPECT_EQ(occurrences(pdf, "/Rotate"), 2u);
    EXPECT_EQ(occurrences(pdf, "/UserUnit 2.5 "), 1u);
    // The bleed case: trim and art boxes differ from the crop box, so both
    // are written.
    EXPECT_NE(pdf.find("/MediaBox [ -9 -9 604 851 ] /CropBox [ -9 -9 604 851 ] /BleedBox [ -9 -9 "
                       "604 851\n] /TrimBox [ 0 0 595 842 ] /ArtBox [ 0 0 595 842 ]"),
        std::string::npos);
    const std::string info = checkedPdfInfo(pdf, "page-boxes");
    if (info.empty())
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    // pdfinfo counts pages from 1, so the number is raised before its first use.
    int page = 0;
    for (const Case& c : cases) {
        ++page;
        EXPECT_EQ(pageField(info, page, "MediaBox"), c.media) << c.what;
        EXPECT_EQ(pageField(info, page, "CropBox"), c.crop) << c.what;
        EXPECT_EQ(pageField(info, page, "BleedBox"), c.bleed) << c.what;
        EXPECT_EQ(pageField(info, page, "TrimBox"), c.trim) << c.what;
        EXPECT_EQ(pageField(info, page, "ArtBox"), c.art) << c.what;
        // pdfinfo reduces the angle to one turn: the stored 450 is reported as 450 - 360 = 90.
        // That is why the bytes are checked separately above.
        EXPECT_EQ(pageField(info, page, "rot"), c.rotation) << c.what;
    }
}

// Reads the values straight from the open page, before any writing could change them. Each call
// replaces the value of the one before, so a single page serves the whole list.
TEST(PdfPagesTest, StoredRotationAndUserUnit)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // Pairs of asked and stored angle. An angle is cut towards 0 to a multiple of 90, so 100 gives
    // 90 and -100 gives -90, but it is not reduced to one turn: 450 is 5 times 90 and stays.
    const std::pair<int, int> rotations[]
        = {{100, 90}, {-100, -90}, {45, 0}, {270, 270}, {450, 450}};
    for (const auto& [asked, stored] : rotations) {
        EXPECT_EQ(pl_SetPageRotate(d.doc, asked), 0);
        EXPECT_EQ(d->page.rotation, stored) << asked;
    }
    // Precision 2: units below 0.01, and units not above 0, give 1.
    const std::pair<float, float> units[]
        = {{0, 1}, {-2, 1}, {0.001f, 1}, {0.01f, 0.01f}, {2.5f, 2.5f}};
    for (const auto& [asked, stored] : units) {
        EXPECT_EQ(pl_SetPageUserUnit(d.doc, asked), 0);
        // An exact comparison of floats: an accepted unit such as 0.01 must be stored untouched,
        // not rounded.
        EXPECT_EQ(d->page.userUnit, stored) << asked;
    }
    // A new page starts again from the defaults.
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // The last values set above were 450 and 2.5, so a page record that was not reset would show
    // here.
    EXPECT_EQ(d->page.rotation, 0);
    EXPECT_EQ(d->page.userUnit, 1.0f);
}

// The five pages are 101 to 105 points wide, so the list of widths spells out the order in which
// the file shows them.
TEST(PdfPagesTest, PageOrder)
{
    struct Case {
        const char* name;
        bool reverse;
        std::vector<std::pair<int, int>> ranges;
        const char* widths;
    };
    // Ranges count pages from 1 and include both ends: {2, 4} exchanges 102 and 104 around 103. A
    // range reaching past the last page is cut there, so {4, 9} of five pages exchanges only 104
    // and 105.
    const Case cases[] = {
        {"order-plain", false, {}, "101,102,103,104,105"},
        {"order-reversed", true, {}, "105,104,103,102,101"},
        {"order-range", false, {{2, 4}}, "101,104,103,102,105"},
        {"order-range-reversed", true, {{2, 4}}, "105,102,103,104,101"},
        {"order-range-beyond", false, {{4, 9}}, "101,102,103,105,104"},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        pl_SetPageOrder(d.doc, c.reverse);
        for (const auto& [first, last] : c.ranges)
            pl_SetReversePage(d.doc, first, last);
        for (int i = 1; i <= 5; ++i)
            addPage(d.doc, 100.0f + static_cast<float>(i));
        const std::string info = checkedPdfInfo(d.close(), c.name);
        if (info.empty())
            GTEST_SKIP() << "qpdf or pdfinfo is not installed";
        EXPECT_EQ(pageWidths(info, 5), c.widths) << c.name;
    }
}

// Tests the ordering function by itself, without a file. It answers indexes from 0, while the
// ranges it takes count from 1.
TEST(PdfPagesTest, KidOrderIsAlwaysAPermutation)
{
    // Overlapping, repeated, empty and out-of-range ranges, both ways.
    const std::vector<std::pair<int32_t, int32_t>> ranges
        = {{2, 4}, {3, 6}, {2, 4}, {5, 5}, {8, 7}, {-3, 1}, {7, 20}};
    for (bool reverse : {false, true}) {
        std::vector<size_t> order = PdfKidOrder(9, ranges, reverse);
        ASSERT_EQ(order.size(), 9u);
        // Once sorted, the answer must read 0 to 8. A missing index would lose a page from the
        // tree and a repeated one would list a page twice.
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i], i);
    }
    // Of two overlapping ranges only one takes effect. Forwards it is {2, 4}, which turns indexes
    // 1, 2, 3 into 3, 2, 1, and {3, 5} leaves no trace. In the reversed list below, a single run,
    // 2, 3, 4, rises while the rest falls.
    EXPECT_EQ(PdfKidOrder(6, {{2, 4}, {3, 5}}, false), (std::vector<size_t> {0, 3, 2, 1, 4, 5}));
    EXPECT_EQ(PdfKidOrder(6, {{2, 4}, {3, 5}}, true), (std::vector<size_t> {5, 2, 3, 4, 1, 0}));
}

// Builds a root holding page 101, a node, page 105 and a node that ends up empty. The first node
// holds page 102 and an inner node with pages 103 and 104.
TEST(PdfPagesTest, NestedNodesCountTheirPages)
{
    PdfPageDoc d;
    addPage(d.doc, 101);
    ASSERT_EQ(pl_CreatePages(d.doc), 0); // object 4 after page 2 and its content 3
    addPage(d.doc, 102);
    ASSERT_EQ(pl_CreatePages(d.doc), 0);
    addPage(d.doc, 103);
    addPage(d.doc, 104);
    ASSERT_EQ(pl_ClosePages(d.doc), 0);
    ASSERT_EQ(pl_ClosePages(d.doc), 0);
    addPage(d.doc, 105);
    // A discarded page leaves every count as it was.
    ASSERT_EQ(pl_CreatePages(d.doc), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    d->writeOperator(PL_Op_n);
    // The third argument discards the page. pl_ClosePage is called with only two flags, so the
    // test goes to the document's own method.
    ASSERT_EQ(d->closePage(false, false, true), 0);
    ASSERT_EQ(pl_ClosePages(d.doc), 0);
    const std::string pdf = d.close();

    EXPECT_EQ(occurrences(pdf, "/Type /Pages"), 4u);
    // The line break in the pattern keeps /Type /Pages from being counted too.
    EXPECT_EQ(occurrences(pdf, "/Type /Page\n"), 5u);
    // A node counts the pages at every depth below it, not its direct kids: 1 + 3 + 1 + 0 = 5 for
    // the root, and 1 + 2 = 3 for the node around the inner one.
    EXPECT_EQ(occurrences(pdf, "/Count 5\n"), 1u); // the root
    EXPECT_EQ(occurrences(pdf, "/Count 3\n"), 1u);
    EXPECT_EQ(occurrences(pdf, "/Count 2\n"), 1u);
    EXPECT_EQ(occurrences(pdf, "/Count 0\n"), 1u); // the node of the discarded page
    // /Parent in every page and in the three nodes below the root only.
    EXPECT_EQ(occurrences(pdf, "/Parent"), 5u + 3u);
    EXPECT_EQ(pdf.find(" n\n"), std::string::npos); // the discarded content never lands
    const std::string info = checkedPdfInfo(pdf, "nested-nodes");
    if (info.empty())
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    EXPECT_EQ(pageWidths(info, 5), "101,102,103,104,105");
    // Asking for a sixth page shows that the discarded one did not come back at the end of the
    // list.
    EXPECT_EQ(pageField(info, 6, "size"), "(none)");
}

TEST(PdfPagesTest, ClosingTheDocumentWritesItsOpenPage)
{
    // The caller closes the document with its last page still open: the
    // page is written with what was drawn on it, so the tree lists every
    // page it counts.
    PdfPageDoc d;
    addPage(d.doc, 101);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    pl_SetPagePaper(d.doc, 102, 200);
    // Gives the open page some content, so that the test can see it arrive in the file.
    d->writeOperator(PL_Op_n);
    const std::string pdf = d.close();

    EXPECT_EQ(occurrences(pdf, "/Type /Page\n"), 2u);
    EXPECT_EQ(occurrences(pdf, "/Count 2\n"), 1u);
    const size_t kids = pdf.find("/Kids [");
    ASSERT_NE(kids, std::string::npos);
    // Counts the references between the brackets of the root's kids. It must equal the /Count
    // checked above, or a viewer would look for a page that is not there.
    EXPECT_EQ(occurrences(pdf.substr(kids, pdf.find(']', kids) - kids), " 0 R"), 2u) << pdf;
    EXPECT_NE(pdf.find("stream\nn\nendstream"), std::string::npos); // the open page's content
    const std::string info = checkedPdfInfo(pdf, "open-page-at-close");
    if (info.empty())
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The 6 steps over "Pages:", and atoi skips the blanks that follow.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    EXPECT_EQ(pageWidths(info, 2), "101,102");
}

// A page reserves the number of its content when it is created, before anything is drawn. If
// nothing is drawn, no content object is written, and the cross-reference table has to mark that
// number as free.
TEST(PdfPagesTest, EmptyPageHasNoContentsAndItsNumberStaysFree)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    EXPECT_EQ(d->page.objectNumber, 2);
    EXPECT_EQ(d->page.contentsNumber, 3);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_NE(pdf.find("2 0 obj\n<</Type /Page\n/Parent 1 0 R /Resources <<>>\n>>\nendobj\n"),
        std::string::npos)
        << pdf;
    EXPECT_EQ(pdf.find("/Contents"), std::string::npos);
    EXPECT_EQ(pdf.find("3 0 obj"), std::string::npos);
    // The search for the line's end starts 5 characters on, past "xref" and its line break, so it
    // stops after the "0 n" line that heads the table.
    const size_t xref = pdf.find('\n', pdf.find("xref\n0 ") + 5);
    ASSERT_NE(xref, std::string::npos);
    // Entries are 20 bytes long and start with object 0, so the entry of object 3 begins 3 * 20 =
    // 60 bytes into the table. The f marks it free.
    EXPECT_EQ(pdf.substr(xref + 1 + 3 * 20, 20), "0000000000 00000 f \n");
    EXPECT_QPDF_ACCEPTS(pdf, "empty-page");
}

TEST(PdfPagesTest, PageDictionaryWithDeferredAnnotsBeadsAndDuration)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // The 3 comes out as /Dur 3 and the 1 as the /D 1 of /Trans in the page dictionary expected
    // below.
    PL_PresentationTD shown {3, 0, 1, 0, 0, 0, 0, false};
    EXPECT_EQ(pl_SetPagePresentation(d.doc, shown), 0);
    // A path makes the page differ from an empty one: it gets a /Contents entry and /PDF in its
    // /ProcSet.
    d->writeOperator(PL_Op_m);
    d->writeOperator(PL_Op_l);
    d->writeOperator(PL_Op_S);
    // Both flags: /Annots refers to an array written at close, /B to this
    // page's bead array.
    ASSERT_EQ(pl_ClosePage(d.doc, true, true), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    shown.duration = 0.001f; // 0 at two decimals: no /Dur
    EXPECT_EQ(pl_SetPagePresentation(d.doc, shown), 0);
    // An article thread with a bead on each page, entered as the thread
    // calls will enter it.
    PdfThreadRec thread;
    thread.info.creationDate = thread.info.modDate = "D:20240101120000Z00'00'";
    // A bead names its page by an index from 0, so this one lies on the first page, which is
    // already closed. That works because its flag had the /B reference written ahead of the array.
    thread.beads.push_back(PdfBead {0, PF_RectangleTD {2, 10, 10, 100, 100}});
    thread.beads.push_back(PdfBead {1, PF_RectangleTD {2, 20, 20, 200, 200}});
    // The document receives a copy. Beads added later must go to that copy, as done below through
    // back(), and not to the local thread.
    d->document.threads.push_back(thread);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // A page closed before a bead lies on it gets no /B array.
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    d->document.threads.back().beads.push_back(PdfBead {2, PF_RectangleTD {2, 1, 1, 2, 2}});
    const std::string pdf = d.close();

    // A transition of a duration alone is not empty: the viewer's default
    // style for that time.
    EXPECT_NE(pdf.find("2 0 obj\n<</Type /Page\n/Dur 3 /Trans << /D 1 >>\n/Parent 1 0 R /Resources <</ProcSet [/PDF]\n"
                       ">>\n/Contents[ 3 0 R]\n/Annots 5 0 R /B 6 0 R >>\nendobj\n"),
        std::string::npos)
        << pdf;
    // No annotation was made, yet the page already refers to object 5, so an empty array has to be
    // written under that number.
    EXPECT_NE(pdf.find("5 0 obj\n[ ]\nendobj\n"), std::string::npos) << pdf;
    EXPECT_EQ(occurrences(pdf, "/Dur"), 1u);
    // Page 2 got a /B array for its bead, though its flag was not set; the
    // beads form a ring and each /B array lists the bead on its page.
    EXPECT_EQ(occurrences(pdf, "/B "), 2u);
    EXPECT_NE(pdf.find("/Type /Bead /T "), std::string::npos) << pdf;
    // The bead on the third page is written with the others, although that page has no /B array to
    // refer to it.
    EXPECT_EQ(occurrences(pdf, "/Type /Bead"), 3u);
    EXPECT_NE(pdf.find("/Threads "), std::string::npos);
    EXPECT_NE(pdf.find("/Type /Thread /I "), std::string::npos);
    EXPECT_QPDF_ACCEPTS(pdf, "annots-beads");
}

TEST(PdfPagesTest, FlipY)
{
    PdfPageDoc top(PL_CoordTopDown, 595, 842);
    float y = 42;
    top->flipY(y); // no page open: nothing to convert in
    EXPECT_EQ(y, 42);
    ASSERT_EQ(pl_CreatePage(top.doc), 0);
    top->flipY(y);
    // Top-down y is measured from the upper edge: 842 - 42 = 800.
    EXPECT_EQ(y, 800);
    // A page of its own size; the MediaBox's y2 counts.
    pl_SetPagePaper(top.doc, 100, 500);
    y = 42;
    top->flipY(y);
    // The page's own height now replaces the document's: 500 - 42 = 458.
    EXPECT_EQ(y, 458);
    // After a concatenated matrix y only changes its sign.
    top->currentGraphicsState()->cmCount = 1;
    y = 42;
    top->flipY(y);
    EXPECT_EQ(y, -42);
    top->currentGraphicsState()->cmCount = 0;
    // Inside a form or pattern nothing changes.
    for (uint32_t flag : {kPdfFlagForm, kPdfFlagPattern}) {
        top->flags |= flag;
        y = 42;
        top->flipY(y);
        EXPECT_EQ(y, 42);
        // Cleared again so that the next pass tests its flag alone and not both together.
        top->flags &= ~flag;
    }

    // In a bottom-up document y is already in the file's direction and must pass through
    // unchanged, even with a page open.
    PdfPageDoc bottom;
    ASSERT_EQ(pl_CreatePage(bottom.doc), 0);
    y = 42;
    bottom->flipY(y);
    EXPECT_EQ(y, 42);
}

// A document on out with a page open inside a node of its own.
C_Pdf* openWithPage(std::ostringstream& out)
{
    // The caller owns the document and has to release it with pl_Finish or pl_Abort, while out is
    // still alive. The checks are EXPECT because ASSERT can only be used in a function that
    // returns void.
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
    EXPECT_EQ(pl_CreatePages(doc), 0);
    EXPECT_EQ(pl_CreatePage(doc), 0);
    return doc;
}

TEST(PdfPagesTest, FinishAfterAFailedCallReleasesTheHalfBuiltPage)
{
    std::ostringstream out;
    C_Pdf* doc = openWithPage(out);
    EXPECT_EQ(doc->writeOperator(PL_Op_re), 0);
    // The re before it has begun a path, and a colour operator is not allowed until that path is
    // painted or ended. The call is refused, and its code stays in lastError for the message.
    EXPECT_EQ(doc->writeOperator(PL_Op_g), 3305);
    EXPECT_EQ(doc->lastError, 3305);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(doc)),
        u"Path Operator State Error\nParameter type is : (InsState)");
    // The leak checker sees whether the open page, its node and its
    // content are released.
    EXPECT_EQ(pl_Finish(&doc), 0);
}

TEST(PdfPagesTest, AbortWithAnOpenPage)
{
    std::ostringstream out;
    C_Pdf* doc = openWithPage(out);
    // Leaves content waiting in memory, which pl_Abort has to drop rather than write.
    doc->writeOperator(PL_Op_m);
    // Taken just before the abort: an equal size afterwards shows that nothing was added, neither
    // the page nor an end of file.
    const size_t written = out.str().size();
    pl_Abort(&doc);
    EXPECT_EQ(out.str().size(), written);
}

TEST(PdfPagesTest, TemporaryCloseBetweenPages)
{
    // Uses a real file instead of a string stream, since the document is closed and opened again
    // by its path between the pages.
    const std::string path
        = (std::filesystem::temp_directory_path() / "pdf16-temp-close.pdf").string();
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_OpenPdf(doc, path.c_str(), PL_CoordBottomUp, 595, 842), 0);
    addPage(doc, 101);
    ASSERT_EQ(pl_ClosePdf_Temp(doc), 0);
    ASSERT_EQ(pl_ReOpenPdf(doc), 0);
    addPage(doc, 102);
    ASSERT_EQ(pl_ClosePdf_Temp(doc), 0);
    // pl_Finish completes a paused document.
    EXPECT_EQ(pl_Finish(&doc), 0);
    // Binary, so that no line break is converted: the offsets in the cross-reference table count
    // bytes.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream pdf;
    pdf << in.rdbuf();
    std::filesystem::remove(path);
    const std::string info = checkedPdfInfo(pdf.str(), "temp-close-pages");
    if (info.empty())
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    EXPECT_EQ(pageWidths(info, 2), "101,102");
}

TEST(PdfPagesTest, HeaderCommentFromAFailedStream)
{
    PdfPageDoc d;
    std::istringstream in("comment");
    // The stream holds text but already reports failure. The call must notice that and leave the
    // header comment empty instead of taking part of the text.
    in.setstate(std::ios::failbit);
    EXPECT_EQ(pl_SetHeaderComment(d.doc, in), 3303);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Stream Read Error");
    EXPECT_EQ(d->headerComment, "");
}

} // namespace

namespace {

// Guards against memory that grows with the number of pages: whatever a page collects while open
// must be gone once it is closed.
TEST(PdfPagesTest, ClosedPagesLeaveNothingBehind)
{
    PdfPageDoc d;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        // Colour, path and graphics state each leave something to release, such as operators in
        // the content and an entry in the page's extGStates.
        pl_SetColor(d.doc, PL_Op_rg, 1, 0, 0, 0);
        pl_Rect(d.doc, 10, 10, 100, 100);
        PL_GraStateTD half {};
        half.flags = 0x4;
        half.fillAlpha = 0.5f;
        pl_SetGraphState(d.doc, half);
        pl_Paint(d.doc, PL_Op_f, 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        EXPECT_TRUE(d->fileStructure().pendingObjects.empty());
        EXPECT_TRUE(d->contextStack.empty());
        EXPECT_TRUE(d->fonts().textRuns.empty());
        EXPECT_TRUE(d->page.content.states.empty());
        EXPECT_TRUE(d->page.content.resources.extGStates.empty());
        EXPECT_EQ(d->page.content.resources.procSets, 0u);
    }
    // What may remain is one box record and one kid per page, because the page tree is written
    // only later from them.
    EXPECT_EQ(d->pageBoxes.size(), 3u);
    EXPECT_EQ(d->pagesNode->kids.size(), 3u);
    EXPECT_QPDF_ACCEPTS(d.close(), "flat-memory");
}

TEST(PdfPagesTest, CompressedContentStreams)
{
    for (bool ascii : {false, true}) {
        PdfPageDoc d(PL_CoordBottomUp, 200, 200);
        // Set before the page is created, so that its whole content goes through the filters.
        d->options.compress.flag = true;
        d->options.asciiFilter = ascii;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        // A square from 50 to 150 in the middle of a 200-point page. Being centred, it covers the
        // same pixels whichever way y runs.
        pl_Rect(d.doc, 50, 50, 100, 100);
        pl_Paint(d.doc, PL_Op_f, 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string pdf = d.close();
        // Filters are listed in the order a reader undoes them, so ASCII85, applied last when
        // writing, stands first.
        EXPECT_NE(
            pdf.find(ascii ? "/Filter [ /ASCII85Decode /FlateDecode ]" : "/Filter /FlateDecode"),
            std::string::npos);
        // Finding the operators in plain text would mean that the content was labelled as
        // compressed but not compressed.
        EXPECT_EQ(pdf.find("re f"), std::string::npos);
        PpmImage image;
        if (!renderFirstPage(pdf, ascii ? "content-flate-ascii" : "content-flate", image))
            GTEST_SKIP() << "qpdf or pdftoppm is not installed";
        // Only the red channel is read: 0 inside the black square, 255 on the white paper outside
        // it.
        EXPECT_EQ(image.rgb(100, 100)[0], 0);
        EXPECT_EQ(image.rgb(10, 10)[0], 255);
    }
}

} // namespace

namespace {

TEST(PdfPagesTest, PagesInObjectStreams)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    // Object streams and cross-reference streams exist from PDF 1.5 on, so the version is raised
    // before the document is opened.
    ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDF15), 0);
    doc->options.objectStreams = true;
    doc->options.compress.flag = true;
    std::ostringstream out;
    ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 200, 200), 0);
    ASSERT_EQ(pl_CreatePages(doc), 0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(pl_CreatePage(doc), 0);
        PL_GraStateTD half {};
        half.flags = 0x4;
        half.fillAlpha = 0.5f;
        pl_SetGraphState(doc, half);
        pl_Rect(doc, 10, 10, 50, 50);
        pl_Paint(doc, PL_Op_f, 0);
        // Mixes the flags over the pages: the first and third ask for /Annots, the second for /B,
        // and the fourth for neither.
        ASSERT_EQ(pl_ClosePage(doc, i % 2 == 0, i == 1), 0);
    }
    ASSERT_EQ(pl_ClosePages(doc), 0);
    // Added after the node is closed, so this page hangs directly under the root, and its own
    // width of 150 tells it from the four that inherit 200 by 200.
    addPage(doc, 150);
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    const std::string pdf = out.str();
    EXPECT_NE(pdf.find("/Type /ObjStm"), std::string::npos);
    EXPECT_NE(pdf.find("/Type /XRef"), std::string::npos);
    const std::string info = checkedPdfInfo(pdf, "pages-object-streams");
    if (info.empty())
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    // The sizes prove that pdfinfo could follow the tree through the compressed objects, both for
    // an inherited box and for a page's own.
    EXPECT_EQ(pageField(info, 4, "size"), "200 x 200 pts");
    EXPECT_EQ(pageField(info, 5, "size"), "150 x 200 pts");
}

} // namespace
