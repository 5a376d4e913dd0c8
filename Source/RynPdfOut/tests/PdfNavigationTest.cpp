/*
 * Checks document navigation (outlines, destinations, transitions, page labels, viewer
 * preferences, article threads) and the order checks of the interactive calls. Two kinds of
 * fixture are used: NavDoc writes complete documents through the pl_ interface, and PdfTestDoc
 * lets a test call a single writer and compare its exact bytes. Finished documents mostly go
 * through navigation(), which has qpdf check them and a script print them as lines of text.
 * Several tests register navigation before the pages it points to exist, so page numbers have to
 * be resolved when the document is closed.
 */
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfNavigation.h"
#include "PdfPageDoc.h"
#include "PdfTestDoc.h"

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfNavigationLib.h>

#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// A document of some pages written through the interface.
struct NavDoc {
    // The destructor body calls pl_Finish before the members are destroyed, so the stream the
    // document was opened on is still there at that moment.
    C_Pdf* doc = nullptr;
    std::ostringstream out;

    // The version is set before the document is opened. EXPECT is used because ASSERT returns from
    // the function, which googletest doesn't allow in a constructor or in a function with a
    // result.
    explicit NavDoc(PL_Version version = PL_PDF14, PL_CoordTypeE coord = PL_CoordBottomUp)
    {
        pl_Initial(&doc, 2);
        EXPECT_EQ(pl_SetPdfVersion(doc, version), 0);
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, coord, 600, 800), 0);
    }
    ~NavDoc() { pl_Finish(&doc); }

    void pages(int count)
    {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(pl_CreatePage(doc), 0);
            EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
        }
    }
    // Ends the document and returns the whole PDF as bytes. The handle stays valid for the
    // destructor, but no further pages or navigation should follow this call.
    std::string close()
    {
        EXPECT_EQ(pl_ClosePdf(doc), 0);
        return out.str();
    }
};

// The PDF checked by qpdf, then its navigation as pikepdf reads it (one
// line per outline item, name, label, catalog entry; see the script).
// Empty when the tools are missing.
std::string navigation(const std::string& pdf, const std::string& name)
{
    // qpdfCheck also supplies the path that the script then reads, so the check has to come first.
    const QpdfCheckResult check = qpdfCheck(pdf, name);
    if (!check.available)
        return {};
    EXPECT_EQ(check.exitCode, 0) << "qpdf --check " << check.path << ":\n" << check.output;
    const ToolRun read = runTool(
        "/usr/bin/python3", "'" OYL_TEST_DATA_DIR "/pdf-navigation.py' '" + check.path + "'");
    // A Python without the pikepdf module counts as a missing tool and gives an empty result.
    // Other script failures are reported through the exit code.
    if (!read.available || read.output.find("No module named") != std::string::npos)
        return {};
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return read.output;
}

// This is a macro because GTEST_SKIP returns from the function it stands in, which has to be the
// test itself. Inside a loop it therefore ends the whole test at the first case; checks made
// before it still count. A document without navigation reads as a single line end, so it isn't
// mistaken for missing tools.
#define SKIP_WITHOUT(text)                                                                      \
    if ((text).empty())                                                                         \
    GTEST_SKIP() << "qpdf or python3-pikepdf is not installed"

// Type 2 is written as /Fit and takes no coordinates. Local pages count from 1, and page 0 means
// the page being written.
PL_DestTD fit(int page)
{
    return PL_DestTD {2, {0, 0, 0, 0}, page};
}

// The colour is expected back as C=1.0 0.0 0.5 and a style such as 3 as F=3 from PDF 1.4 on. The
// PDF 1.3 rows expect neither.
PL_OLTitleTD titled(const char16_t* title, int32_t style = 0)
{
    return PL_OLTitleTD {title, PL_ColorTD {-100, 1, 0, 0.5f, 0}, style};
}

// The cast copies nothing: the result points at the caller's text and lives as long as it does.
const unsigned char* utf8(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

TEST(PdfNavigationTest, OutlineTrees)
{
    // calls runs on a document that already has three closed pages, and expected is the script's
    // listing, indented by outline depth. An empty expected string marks the case without an
    // outline.
    struct Case {
        const char* name;
        PL_Version version;
        std::function<void(C_Pdf*)> calls;
        const char* expected;
    };
    const Case cases[] = {
        {"outline-three-top", PL_PDF14,
            [](C_Pdf* d) {
                // The destinations are gone when the lambda returns, long before the document is
                // closed, so the calls have to take over their values.
                PL_DestTD p1 = fit(1), p2 = fit(2), p3 = fit(3);
                pl_AddOutlineLevel(d, &p1, u"A", true);
                pl_AddOutline(d, &p2, u"B", true);
                pl_AddOutline(d, &p3, u"C", false);
            },
            "outline count=3\n  A -> page 1 /Fit\n  B -> page 2 /Fit\n  C -> page 3 /Fit\n"},
        // An open parent counts its open child's three children: 5. The root
        // counts every item shown.
        {"outline-counts", PL_PDF14,
            [](C_Pdf* d) {
                // pl_AddOutlineLevel opens a level with its item as the first entry, pl_AddOutline
                // adds beside the last item, and pl_CloseOutlineLevel goes back up. So C1 lands
                // under P and G1 to G3 under C1; after one close C2 stands beside C1, after
                // another Q beside P. The root's 7 is P, Q and the five items below P.
                pl_AddOutlineLevel(d, nullptr, u"P", true);
                pl_AddOutlineLevel(d, nullptr, u"C1", true);
                pl_AddOutlineLevel(d, nullptr, u"G1", true);
                pl_AddOutline(d, nullptr, u"G2", true);
                pl_AddOutline(d, nullptr, u"G3", true);
                pl_CloseOutlineLevel(d);
                pl_AddOutline(d, nullptr, u"C2", true);
                pl_CloseOutlineLevel(d);
                pl_AddOutline(d, nullptr, u"Q", true);
            },
            "outline count=7\n  P count=5\n    C1 count=3\n      G1\n      G2\n      G3\n    C2\n"
            "  Q\n"},
        // A closed item counts what opening it shows, negatively.
        {"outline-closed", PL_PDF14,
            [](C_Pdf* d) {
                // Nothing closes the inner level here: the document close has to finish an outline
                // whose levels are still open. The root counts 1 because a and b stay hidden under
                // the closed item.
                pl_AddOutlineLevel(d, nullptr, u"Closed", false);
                pl_AddOutlineLevel(d, nullptr, u"a", true);
                pl_AddOutline(d, nullptr, u"b", true);
            },
            "outline count=1\n  Closed count=-2\n    a\n    b\n"},
        // Closes beyond the open levels change nothing: the top level stays
        // open and the root stays the root.
        {"outline-extra-close", PL_PDF14,
            [](C_Pdf* d) {
                pl_AddOutlineLevel(d, nullptr, u"A", true);
                pl_CloseOutlineLevel(d);
                pl_CloseOutlineLevel(d);
                pl_AddOutline(d, nullptr, u"B", true);
                pl_CloseOutlineLevel(d);
            },
            "outline count=2\n  A\n  B\n"},
        {"outline-empty-title", PL_PDF14,
            [](C_Pdf* d) { pl_AddOutlineLevel(d, nullptr, nullptr, true); },
            "outline count=1\n  \n"},
        // The name wins over the destination.
        {"outline-local-14", PL_PDF14,
            [](C_Pdf* d) {
                PL_DestTD p2 = fit(2);
                pl_AddOutlineLevel_Local(d, titled(u"Named", 3), utf8("chap1"), &p2, true);
                pl_AddOutline_Local(d, titled(u"Dest"), nullptr, &p2, true);
            },
            "outline count=2\n  Named C=1.0 0.0 0.5 F=3 -> goto name chap1\n"
            "  Dest C=1.0 0.0 0.5 -> goto page 2 /Fit\n"},
        {"outline-local-13", PL_PDF13,
            [](C_Pdf* d) {
                PL_DestTD p2 = fit(2);
                pl_AddOutlineLevel_Local(d, titled(u"Dest", 3), nullptr, &p2, true);
            },
            "outline count=1\n  Dest -> goto page 2 /Fit\n"},
        {"outline-remote-14", PL_PDF14,
            [](C_Pdf* d) {
                PL_DestTD p3 {3, {100, 0, 0, 0}, 3};
                // The destination is given as page 3 and read back as page 3, though the array in
                // the file stores the index 2 for another document's page. PL_NewWindow_Yes adds
                // new-window=True.
                pl_AddOutlineLevel_Remote(d, titled(u"Go", 1), PL_FileAction_GoToR, u"other.pdf",
                    nullptr, &p3, true, PL_NewWindow_Yes);
                // The backslash in the path is expected back as a forward slash, the separator PDF
                // file specifications use. PL_NewWindow_No writes an explicit False, whereas the
                // default writes no entry.
                pl_AddOutline_Remote(d, titled(u"Launch"), PL_FileAction_Launch,
                    u"dir\\run.pdf", nullptr, nullptr, true, PL_NewWindow_No);
                pl_AddOutline_Remote(d, titled(u"Web"), PL_FileAction_Uri, u"http://a.example/",
                    nullptr, nullptr, true, PL_NewWindow_Default);
                pl_AddOutline_Remote(d, titled(u"Named"), PL_FileAction_GoToR, u"other.pdf",
                    utf8("intro"), &p3, true, PL_NewWindow_Default);
            },
            "outline count=4\n"
            "  Go C=1.0 0.0 0.5 F=1 -> gotor other.pdf page 3 remote /FitH 100 new-window=True\n"
            "  Launch C=1.0 0.0 0.5 -> launch dir/run.pdf new-window=False\n"
            "  Web C=1.0 0.0 0.5 -> uri http://a.example/\n"
            "  Named C=1.0 0.0 0.5 -> gotor other.pdf name intro\n"},
        {"outline-remote-13", PL_PDF13,
            [](C_Pdf* d) {
                pl_AddOutlineLevel_Remote(d, titled(u"Launch", 2), PL_FileAction_Launch,
                    u"run.pdf", nullptr, nullptr, true, PL_NewWindow_Default);
            },
            "outline count=1\n  Launch -> launch run.pdf\n"},
        {"outline-none", PL_PDF14, [](C_Pdf*) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDoc d(c.version);
        d.pages(3);
        c.calls(d.doc);
        const std::string pdf = d.close();
        // The two searches in the raw PDF that follow need no outside tool, so they still run
        // where navigation() would lead to a skip.
        const bool outline = *c.expected != 0;
        // The root has no title; an item without one has an empty one. The
        // outline is shown when there is one.
        EXPECT_EQ(pdf.find("/Type /Outlines\n/Count") != std::string::npos, outline);
        EXPECT_EQ(pdf.find("/PageMode /UseOutlines") != std::string::npos, outline);
        const std::string read = navigation(pdf, c.name);
        SKIP_WITHOUT(read);
        EXPECT_EQ(read, outline ? std::string(c.expected) + "PageMode /UseOutlines\n" : "\n");
    }
}

// Writes one item directly, without closing a document, so its exact bytes can be compared. A
// title is required in an outline item, hence the key must appear with an empty string when none
// was set.
TEST(PdfNavigationTest, EmptyTitleIsWritten)
{
    PdfTestDoc d;
    d->navigation().outlineStack.emplace_back(); // the root
    PdfOutlineItem item;
    item.level = 1;
    ASSERT_EQ(d->writeOutlineItem(item), 0);
    EXPECT_EQ(d.text(), "<</Title ()\n>>\n");
}

TEST(PdfNavigationTest, LaunchItemsLeftOutUnderPdfA)
{
    PdfTestDoc d;
    d->conformance().pdfaMode = 1;
    const PL_OLTitleTD title = titled(u"Run");
    // Under PDF/A the plain item with a launch action is dropped before it is queued. The call
    // below, which opens a level with the same action, still leaves one request; the two entry
    // points must not be assumed to behave alike.
    pl_AddOutline_Remote(d.doc, title, PL_FileAction_Launch, u"run.pdf", nullptr, nullptr, true,
        PL_NewWindow_Default);
    EXPECT_TRUE(d->navigation().outlineRequests.empty());
    pl_AddOutlineLevel_Remote(d.doc, title, PL_FileAction_Launch, u"run.pdf", nullptr, nullptr,
        true, PL_NewWindow_Default);
    EXPECT_EQ(d->navigation().outlineRequests.size(), 1u);
}

TEST(PdfNavigationTest, DestinationArrays)
{
    // The largest float marks a coordinate as unspecified and is written as null. In the top-down
    // XYZ row it has to be recognised before the flip, or 842 minus this value would be written as
    // a number.
    constexpr float unset = 3.4028235e38f;
    // In each row dest holds the type, four values and the page. Remote destinations are written
    // with a page index, so page 3 becomes 2 and page 0 stays 0; local ones use the reference of
    // the page object.
    struct Case {
        const char* what;
        PL_DestTD dest;
        bool remote;
        bool topDown;
        const char* text;
    };
    const Case cases[] = {
        {"XYZ unspecified", {1, {unset, unset, unset, 0}, 1}, false, false,
            "[ 1 0 R /XYZ null null null ]\n"},
        {"XYZ zoom 0", {1, {10, 20, 0, 0}, 1}, false, false, "[ 1 0 R /XYZ 10 20 null ]\n"},
        {"XYZ zoom 0 within the decimals", {1, {10, 20, 0.001f, 0}, 1}, false, false,
            "[ 1 0 R /XYZ 10 20 null ]\n"},
        {"unknown type 9", {9, {1, 2, 3, 4}, 1}, false, false, "[ 1 0 R /Fit ]\n"},
        {"unknown type 0", {0, {1, 2, 3, 4}, 1}, false, false, "[ 1 0 R /Fit ]\n"},
        {"page 0 outside a page", {2, {}, 0}, false, false, "[ 1 0 R /Fit ]\n"},
        {"negative page", {2, {}, -3}, false, false, "[ 1 0 R /Fit ]\n"},
        {"remote page 0", {2, {}, 0}, true, false, "[ 0 /Fit ]\n"},
        {"remote page 3", {4, {5, 0, 0, 0}, 3}, true, false, "[ 2 /FitV 5 ]\n"},
        {"top-down FitH", {3, {100, 0, 0, 0}, 1}, false, true, "[ 1 0 R /FitH 742 ]\n"},
        {"top-down FitV keeps x", {4, {100, 0, 0, 0}, 1}, false, true, "[ 1 0 R /FitV 100 ]\n"},
        {"top-down FitR", {5, {1, 2, 3, 4}, 1}, false, true, "[ 1 0 R /FitR 1 840 3 838 ]\n"},
        {"top-down XYZ unspecified top", {1, {5, unset, 2, 0}, 1}, false, true,
            "[ 1 0 R /XYZ 5 null 2 ]\n"},
    };
    for (const Case& c : cases) {
        PdfTestDoc d;
        d->newObjectNumber(); // object 0 is never used
        // The height of 842 is what top-down values are subtracted from: FitH 100 becomes 742, and
        // the FitR values 2 and 4 become 840 and 838. Horizontal values and the zoom stay as
        // given.
        d->page.boxes.setAll(595, 842, 2);
        if (c.topDown)
            d->flags |= kPdfFlagTopDown;
        PF_DestTD dest;
        // No page has been created, yet the expected arrays name object 1: a local destination has
        // to be convertible before its page is written.
        d->convertDest(dest, c.dest, c.remote);
        ASSERT_EQ(d->writeDestArray(dest), 0) << c.what;
        EXPECT_EQ(d.text(), c.text) << c.what;
    }
}

TEST(PdfNavigationTest, PageZeroIsThePageBeingWritten)
{
    NavDoc d;
    d.pages(3);
    // Three pages are closed and the fourth is open, so page 0 must resolve to index 4 and to the
    // object number of the open page.
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    PF_DestTD dest;
    d.doc->convertDest(dest, fit(0), false);
    EXPECT_EQ(dest.pageIndex, 4);
    EXPECT_EQ(dest.pageObject, d.doc->page.objectNumber);
}

TEST(PdfNavigationTest, NamedDestinations)
{
    NavDoc d;
    d.pages(2);
    PL_DestTD dest = fit(2);
    // A leaf holds up to 64 names, so 65 names fill one leaf and start another with n64 alone. The
    // listing prints each leaf with its first and last name before its entries.
    std::string expected = "leaf 64 n00..n63\n";
    for (int i = 0; i < 65; ++i) {
        char name[8];
        // The two digits keep the order of insertion equal to the sorted order of the tree. The
        // buffer is overwritten on each turn, so pl_SetNames has to take the text itself.
        std::snprintf(name, sizeof name, "n%02d", i);
        ASSERT_EQ(pl_SetNames(d.doc, utf8(name), &dest), 0);
        if (i == 64)
            expected += "leaf 1 n64..n64\n";
        expected += std::string("  ") + name + " -> page 2 /Fit\n";
    }
    // Names PDFDocEncoding cannot hold get leaves of their own.
    ASSERT_EQ(pl_SetNames(d.doc, utf8("\xce\xb1"), &dest), 0);
    ASSERT_EQ(pl_SetNames(d.doc, utf8("\xce\xb2"), &dest), 0);
    expected += "leaf 2 \xce\xb1..\xce\xb2\n  \xce\xb1 -> page 2 /Fit\n  \xce\xb2 -> page 2 /Fit\n";

    // A refused duplicate must leave the earlier entry alone: the expected listing still has n07
    // once, and the null arguments below add nothing either.
    EXPECT_EQ(pl_SetNames(d.doc, utf8("n07"), &dest), 3328);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)),
        u"Destination names definition is duplicate,duplicated name is : n07.");
    EXPECT_EQ(pl_SetNames(d.doc, nullptr, &dest), PL_ERR_EMPTY_POINTER);
    EXPECT_EQ(pl_SetNames(d.doc, utf8("x"), nullptr), PL_ERR_EMPTY_POINTER);

    const std::string read = navigation(d.close(), "named-destinations");
    SKIP_WITHOUT(read);
    EXPECT_EQ(read, expected);
}

TEST(PdfNavigationTest, OpenAction)
{
    struct Case {
        const char* name;
        int page;
        const char* expected;
    };
    const Case cases[] = {
        {"open-action-page-2", 2, "open page 2 /FitH 10\n"},
        {"open-action-beyond", 7, "\n"},
    };
    for (const Case& c : cases) {
        NavDoc d;
        PL_DestTD dest {3, {10, 0, 0, 0}, c.page};
        // The action is set before any page exists, so the page number can't be checked yet. At
        // the close the document has five pages: page 2 is written, while page 7 is left out
        // without failing the close.
        pl_PutOpenAction(d.doc, &dest);
        d.pages(5);
        const std::string pdf = d.close();
        EXPECT_EQ(pdf.find("/OpenAction") != std::string::npos, c.page <= 5) << c.name;
        const std::string read = navigation(pdf, c.name);
        SKIP_WITHOUT(read);
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

TEST(PdfNavigationTest, Transitions)
{
    // p lists, in order, the page duration, the style and the values for /D, /Dm, /M, /SS, /Di and
    // /B. {0, 1, 2, 1, 1, 0, 0, false} gives /S /Split, /D 2, /Dm /V and /M /O. Zero values are
    // left out, and so are values that the style or the version doesn't take.
    struct Case {
        const char* what;
        int version;
        PL_PresentationTD p;
        const char* text;
    };
    const Case cases[] = {
        {"Split with both flags", 4, {0, 1, 2, 1, 1, 0, 0, false}, "<< /S /Split /D 2 /Dm /V /M /O >>\n"},
        {"Fly under 1.4: no S, SS or B", 4, {0, 7, 1, 0, 1, 1.5f, 90, true},
            "<< /D 1 /M /O /Di 90 >>\n"},
        {"Fly under 1.5", 5, {0, 7, 1, 0, 1, 1.5f, 90, true},
            "<< /S /Fly /D 1 /M /O /SS 1.5 /Di 90 /B true >>\n"},
        {"Box takes no dimension", 4, {0, 3, 0, 1, 0, 0, 0, false}, "<< /S /Box >>\n"},
        {"Wipe direction", 4, {0, 4, 0, 0, 0, 0, 270, false}, "<< /S /Wipe /Di 270 >>\n"},
    };
    for (const Case& c : cases) {
        PdfTestDoc d;
        // The field holds the minor version, 4 or 5. It decides whether style 7 is written with /S
        // /Fly, /SS and /B or loses those three while keeping the rest.
        d->document.version = c.version;
        pl_SetPagePresentation(d.doc, c.p);
        ASSERT_EQ(d->writeTransition(d->page.presentation), 0) << c.what;
        EXPECT_EQ(d.text(), c.text) << c.what;
    }

    // On a page: a duration and the transition.
    NavDoc doc;
    ASSERT_EQ(pl_CreatePage(doc.doc), 0);
    PL_PresentationTD shown {3, 5, 1, 0, 0, 0, 0, false};
    pl_SetPagePresentation(doc.doc, shown);
    ASSERT_EQ(pl_ClosePage(doc.doc, false, false), 0);
    // The second page sets no presentation. A single /Trans in the file shows that the first
    // page's setting doesn't carry over.
    ASSERT_EQ(pl_CreatePage(doc.doc), 0);
    ASSERT_EQ(pl_ClosePage(doc.doc, false, false), 0);
    const std::string pdf = doc.close();
    EXPECT_NE(pdf.find("/Dur 3 /Trans << /S /Dissolve /D 1 >>"), std::string::npos) << pdf;
    EXPECT_EQ(occurrences(pdf, "/Trans"), 1u);
    EXPECT_QPDF_ACCEPTS(pdf, "transitions");
}

TEST(PdfNavigationTest, PageLabels)
{
    struct Case {
        const char* name;
        std::function<void(C_Pdf*)> calls;
        const char* expected;
    };
    const Case cases[] = {
        // The labels start at the first page.
        {"labels-inserted-0", [](C_Pdf* d) { pl_PutPageLabelOpt(d, 2, PL_PageLabelE(3), nullptr, 1); },
            "label 0 \nlabel 2 /S=/r\n"},
        {"labels-replaced",
            [](C_Pdf* d) {
                // The second call for page index 0 replaces the first completely: the prefix x-
                // disappears and the style changes from /r to /R. An empty prefix writes no /P,
                // and a start of 0 is written out, whereas a start of 1 is the default and is
                // omitted.
                pl_PutPageLabelOpt(d, 0, PL_PageLabelE(3), u"x-", 1);
                pl_PutPageLabelOpt(d, 0, PL_PageLabelE(2), u"", 0);
                pl_PutPageLabelOpt(d, 1, PL_PageLabelE(1), u"A-", 4);
                // Index 9 lies beyond the four pages made later, so this label must be missing
                // from the result. The call itself can't know that, as no page exists yet.
                pl_PutPageLabelOpt(d, 9, PL_PageLabelE(1), nullptr, 1);
            },
            "label 0 /S=/R /St=0\nlabel 1 /P=A- /S=/D /St=4\n"},
    };
    for (const Case& c : cases) {
        NavDoc d;
        c.calls(d.doc);
        d.pages(4);
        const std::string read = navigation(d.close(), c.name);
        SKIP_WITHOUT(read);
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

TEST(PdfNavigationTest, ViewerPreferences)
{
    // After the flags, prefs holds the page mode on leaving full screen, the direction and four
    // page boxes. The values 1 to 4 in prefs-14 come back as ViewArea /MediaBox, ViewClip
    // /BleedBox, PrintArea /TrimBox and PrintClip /ArtBox.
    struct Case {
        const char* name;
        PL_Version version;
        int mode;
        PL_ViewPrefTD prefs;
        const char* expected;
    };
    const Case cases[] = {
        // The area entries came with PDF 1.4: an empty dictionary.
        {"prefs-13", PL_PDF13, 0, {0, 0, 0, 1, 0, 0, 0}, "prefs \n"},
        {"prefs-14", PL_PDF14, 1, {1 | 8 | 32, 2, 1, 1, 2, 3, 4},
            "prefs Direction=/R2L DisplayDocTitle=True FitWindow=True HideToolbar=True "
            "PrintArea=/TrimBox PrintClip=/ArtBox ViewArea=/MediaBox ViewClip=/BleedBox\n"},
        {"prefs-full-screen", PL_PDF14, 4, {0, 2, 0, 0, 0, 0, 0},
            "PageMode /FullScreen\nprefs NonFullScreenPageMode=/UseThumbs\n"},
    };
    for (const Case& c : cases) {
        NavDoc d(c.version);
        PL_ViewPrefTD prefs = c.prefs;
        // The preferences are given before the page mode, but NonFullScreenPageMode depends on
        // that mode: the value 2 is expected as /UseThumbs in full screen (mode 4) and is absent
        // with mode 1. The choice therefore has to wait for the close.
        ASSERT_EQ(pl_PutViewPreferences(d.doc, &prefs), 0);
        pl_PutPageModeOpt(d.doc, PL_PageModeE(c.mode));
        d.pages(1);
        const std::string read = navigation(d.close(), c.name);
        SKIP_WITHOUT(read);
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

TEST(PdfNavigationTest, BaseUri)
{
    NavDoc d;
    ASSERT_EQ(pl_SetBaseUri(d.doc, UnicodeString(u"http://example.com/d\u00e9/")), 0);
    // An empty base answers 0 and leaves the earlier one in place.
    ASSERT_EQ(pl_SetBaseUri(d.doc, UnicodeString()), 0);
    d.pages(1);
    const std::string read = navigation(d.close(), "base-uri");
    SKIP_WITHOUT(read);
    // The accented letter is written as its UTF-8 bytes C3 A9. The reader takes each byte as a
    // character of its own and prints it in UTF-8 again, so C3 becomes C3 83 and A9 becomes C2 A9.
    EXPECT_EQ(read, "base http://example.com/d\xc3\x83\xc2\xa9/\n");
}

TEST(PdfNavigationTest, Threads)
{
    NavDoc d;
    const PL_BeadTD bead {0, 10, 10, 100, 100};
    // Thread 0 doesn't exist yet. Threads are numbered from 0 in the order they are loaded, and
    // loading the same information twice gives two separate threads.
    EXPECT_EQ(pl_SetNextBead(d.doc, 0, bead), 3600);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Invalid Thread Error");
    PL_Info2TD info {};
    info.title = u"Story";
    EXPECT_EQ(pl_LoadThread(d.doc, info), 0u);
    EXPECT_EQ(pl_LoadThread(d.doc, info), 1u);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // The bead's first value is its page: 0 stands for the open page, so this call has to come
    // before the close. The calls after it name page 1 explicitly.
    EXPECT_EQ(pl_SetNextBead(d.doc, 0, bead), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    EXPECT_EQ(pl_SetNextBead(d.doc, 0, PL_BeadTD {1, 0, 0, 50, 50}), 0);
    EXPECT_EQ(pl_SetNextBead(d.doc, 1, PL_BeadTD {1, 0, 0, 50, 50}), 0);
    // Threads 0 and 1 exist, so 2 is refused. The three accepted calls account for the three /Bead
    // objects counted below.
    EXPECT_EQ(pl_SetNextBead(d.doc, 2, bead), 3600);
    const std::string pdf = d.close();
    EXPECT_EQ(occurrences(pdf, "/Type /Bead"), 3u);
    EXPECT_NE(pdf.find("/Title (Story)"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(pdf, "threads");
}

// Annotations, actions, fields and structure: the checks and the order of
// the calls hold; what needs a writer that is not built says so.
TEST(PdfNavigationTest, InteractiveCallsCheckAndRefuse)
{
    // The rows share this PDF 1.4 document and run with no page open, so a refused call must not
    // leave anything behind that changes the next row.
    NavDoc d;
    struct Case {
        const char* what;
        std::function<PL_ERROR(C_Pdf*)> call;
        PL_ERROR code;
        const char16_t* message;
    };
    // The out-of-order message belongs to code 3331, while 3314 names the offending parameter
    // after a line break. The poly-line row answers 0 even for a null record, as its version check
    // comes first; squiggly passes that check under 1.4 and fails on the order.
    const char16_t* const outOfOrder = u"Annotation function call is out of order.";
    const char16_t* const linkText = u"Invalid Annotation Parameter Error\nParameter type is : LinkStr";
    const Case cases[] = {
        {"link target without an annotation",
            [](C_Pdf* doc) {
                PL_AtLinkDestTD record {u"t", fit(1)};
                return pl_Annot_SetLinkDest(doc, &record);
            },
            3331, outOfOrder},
        {"annotation on no open page", [](C_Pdf* doc) { return pl_Annot_Bgn(doc, PL_AnnotTypeE(1), 0, 0); },
            3314, linkText},
        {"annotation on a page not kept", [](C_Pdf* doc) { return pl_Annot_Bgn(doc, PL_AnnotTypeE(1), 2, 0); },
            3331, outOfOrder},
        {"poly-line below PDF 1.5", [](C_Pdf* doc) { return pl_Annot_SetPolyLine(doc, nullptr, nullptr); }, 0,
            nullptr},
        {"squiggly from PDF 1.4", [](C_Pdf* doc) { return pl_Annot_SetSquiggly(doc, nullptr, nullptr); }, 3331,
            outOfOrder},
        {"link source missing", [](C_Pdf* doc) { return pl_Annot_SetLinkSrc(doc, nullptr); }, 3314, linkText},
        {"link target empty",
            [](C_Pdf* doc) { return pl_Annot_SetLinkOther(doc, u"", PL_LinkTypeE(0), PL_NewWindow_Default); },
            3314, linkText},
        {"title first",
            [](C_Pdf* doc) { return pl_Annot_SetLinkDestByActHandle(doc, PL_AtLinkDestActionTD {nullptr, 1}); },
            3314, linkText},
        {"no such action", [](C_Pdf* doc) { return pl_Annot_SetLinkByActHandle(doc, 7); }, 3222,
            u"Invalid Parent Action Error"},
        {"chain without a root", [](C_Pdf* doc) { return pl_Action_AddAction(doc, 1, 0, 2); }, 3221,
            u"Empty Action Error"},
        {"fields", [](C_Pdf* doc) { return pl_AcroForm_Set(doc, 1, 2, 0, 0); }, 3201, u"Empty Acroform Error"},
        {"structure, untagged", [](C_Pdf* doc) { return pl_EndMKContent(doc, 1); }, 3102,
            u"TaggedPDF fails because of unnecessary tagged information"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(d.doc), c.code) << c.what;
        // A row that answers 0 has no message to compare, since the text of an earlier error may
        // still be set.
        if (c.message) {
            EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.message) << c.what;
        }
    }
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // With a page open the call gets as far as the type, and 19 is refused by name. The refusal
    // must still let the page and the document close into a PDF that qpdf accepts.
    EXPECT_EQ(pl_Annot_Bgn(d.doc, PL_AnnotTypeE(19), 0, 0), 3314);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)),
        u"Invalid Annotation Parameter Error\nParameter type is : AnnotType");
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    EXPECT_QPDF_ACCEPTS(d.close(), "interactive-refused");
}

} // namespace
