// What an imported page brings besides its drawing: annotations, form
// fields, name-dictionary entries, link destinations moved with the
// placements, and the output intents of PDF/X and PDF/A sources.

#include "PdfImportSource.h"
#include "PdfSrgbIntent.h"

#include <RynPdfOut/PdfOptions.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Object texts with every run of blanks and line ends made one blank.
std::string importSqueezed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Tabs and line ends become blanks before the run test, so a mixed run collapses too:
        // "a\r\n\t b" ends as "a b". A run at the very start still leaves one blank.
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

// The number n of the first "n 0 R" after key in text; 0 when none.
int importRefAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return 0;
    // Only the number is read, the " 0 R" behind it is not checked. Text that does not begin with
    // a number, such as the "[" of an inline array, makes the extraction fail and leaves 0, the
    // same answer as a missing key.
    std::istringstream in(text.substr(at + key.size()));
    int n = 0;
    in >> n;
    return n;
}

// Two pages; page 1 has a link to page 2 at (10, 150).
std::string importLinkedSource()
{
    // importPagesPdf numbers the pages 10, 12 and their contents 11, 13, so 12 0 R in the /Dest is
    // page 2, and object 20 keeps the annotation clear of them.
    return importPagesPdf({"/Annots [20 0 R]", ""}, "1.4",
        {{20, "<< /Type /Annot /Subtype /Link /Rect [10 10 50 30] /Border [0 0 0] /Dest [12 0 R /XYZ 10 150 0] >>"}});
}

// Follows the written references from the output page to its annotation and on to the destination
// array. The target point (10, 150) moved by (300, 300) at full size is (310, 450). A target that
// is never placed has no output page to name, so null stands in its place and the coordinates stay
// 10 and 150.
TEST(PdfImportedContentTest, LinksBetweenPlacedPagesPointWhereTheTargetLanded)
{
    struct Case {
        const char* what;
        bool targetPlaced;
        // Has a meaning only when targetPlaced is true.
        bool targetFirst;
        const char* dest; // the destination array, squeezed
    };
    // Page 1 goes to (100, 100) at half size; page 2, when placed, to
    // (300, 300) at full size on the second output page.
    const Case cases[] = {
        {"target placed after the link", true, false, "/XYZ 310 450 null"},
        {"target placed before the link", true, true, "/XYZ 310 450 null"},
        {"target never placed", false, false, "[ null /XYZ 10 150 null ]"},
    };
    for (const Case& c : cases) {
        // No page is opened here, because each case creates its own pages in the order under test.
        ImportDoc d(false);
        pl_SetAnnotsEnableOpt(d.doc, RynPageImportNS_AnnotsEnableE {1});
        C_ImpPdf* imp = d.open(importLinkedSource());
        int targetPage = 0;
        auto placeTarget = [&] {
            ASSERT_EQ(pl_CreatePage(d.doc), 0);
            // Taken while the page is open: the destination in the written file has to name this
            // object number.
            targetPage = d->page.objectNumber;
            ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 2), 0);
            ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 300, 300, 100, 200), 0) << d.said();
            ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        };
        // Here the landing place is known before the link page is written. In the other order the
        // link page is already closed when page 2 gets its place, so the destination cannot be
        // known at that point.
        if (c.targetPlaced && c.targetFirst)
            placeTarget();
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        const int linkPage = d->page.objectNumber;
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 100, 100, 50, 100), 0) << d.said();
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        if (c.targetPlaced && !c.targetFirst)
            placeTarget();
        // This is close() and not finish(), since finish() would first close a page and none is
        // open any more.
        const std::string pdf = d.close();
        const std::string page = importSqueezed(importObjectText(pdf, linkPage));
        const int annot = importRefAfter(page, "/Annots [ ");
        ASSERT_NE(annot, 0) << c.what << "\n" << page;
        const std::string link = importSqueezed(importObjectText(pdf, annot));
        // Page 1 is drawn 50 wide instead of 100, so the link's [10 10 50 30] is halved and then
        // moved by 100: 10 / 2 + 100 = 105, 50 / 2 + 100 = 125, 30 / 2 + 100 = 115.
        EXPECT_NE(link.find("105 105 125 115]"), std::string::npos) << c.what << "\n" << link;
        // The destination may stand in the annotation itself under /Dest or in an action under /D.
        // Either way it must be a reference, because the array is then looked up as an object of
        // its own.
        int dest = importRefAfter(link, "/Dest ");
        if (dest == 0)
            dest = importRefAfter(link, "/D ");
        ASSERT_NE(dest, 0) << c.what << "\n" << link;
        const std::string array = importSqueezed(importObjectText(pdf, dest));
        // The source gives the zoom as 0 and the table expects null; in PDF both mean that the
        // zoom stays as it is.
        EXPECT_NE(array.find(c.dest), std::string::npos) << c.what << "\n" << array;
        if (c.targetPlaced) {
            EXPECT_NE(array.find("[ " + std::to_string(targetPage) + " 0 R"), std::string::npos)
                << c.what << "\n" << array;
        }
        checkedPdfInfo(pdf, "import-links");
    }
}

TEST(PdfImportedContentTest, AnnotationsComeOnlyWhenAsked)
{
    // The same source runs with the option at 0 and at 1, so a difference in the output can only
    // come from the option.
    for (int enable : {0, 1}) {
        ImportDoc d;
        pl_SetAnnotsEnableOpt(d.doc, RynPageImportNS_AnnotsEnableE {enable});
        C_ImpPdf* imp = d.open(importLinkedSource());
        // The number is needed after finish(), when the page is closed, to find the page
        // dictionary in the file.
        const int page = d->page.objectNumber;
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
        // Two placements give two annotations, each where its page landed.
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, 100, 200), 0);
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 200, 0, 100, 200), 0);
        const std::string pdf = d.finish();
        const std::string dict = importSqueezed(importObjectText(pdf, page));
        EXPECT_EQ(dict.find("/Annots") != std::string::npos, enable != 0) << dict;
        EXPECT_EQ(occurrences(pdf, "/Subtype /Link"), enable ? 2u : 0u) << pdf;
        // The first placement keeps the source's rectangle. The second one is 200 further right,
        // so 10 and 50 become 210 and 250 while the heights stay.
        if (enable) {
            EXPECT_NE(importSqueezed(pdf).find("[10 10 50 30]"), std::string::npos) << pdf;
            EXPECT_NE(importSqueezed(pdf).find("[210 10 250 30]"), std::string::npos) << pdf;
        }
        // The drawing is shared by both placements whatever the option says; only the annotations
        // are made per placement.
        EXPECT_EQ(occurrences(pdf, "/Subtype /Form"), 1u);
        checkedPdfInfo(pdf, "import-annots");
    }
}

TEST(PdfImportedContentTest, FormFieldsJoinTheDocumentsForm)
{
    // Objects 30 and 31 are field and widget in one dictionary. Each is reachable both from its
    // page's /Annots and from the form's /Fields, which is how a field could end up in the output
    // twice.
    const std::string source = importPagesPdf({"/Annots [30 0 R]", "/Annots [31 0 R]"}, "1.4",
        {{30, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (first) /V (hello) /Rect [10 10 90 30] /P 10 0 R >>"},
            {31, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (second) /Rect [10 40 90 60] /P 12 0 R >>"}},
        "/AcroForm << /Fields [30 0 R 31 0 R] /DA (/Helv 0 Tf 0 g) >>");
    ImportDoc d;
    pl_SetAcroFormEnableOpt(d.doc, RynPageImportNS_AcroFormsEnableE {-1});
    C_ImpPdf* imp = d.open(source);
    // Both source pages go onto the one open output page, at x 100 and x 200.
    for (int page : {1, 2}) {
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, page), 0);
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 100.0f * page, 0, 100, 200), 0) << d.said();
    }
    const std::string pdf = d.finish();
    const std::string flat = importSqueezed(pdf);
    const int form = importRefAfter(flat, "/AcroForm ");
    ASSERT_NE(form, 0) << pdf;
    const std::string dict = importSqueezed(importObjectText(pdf, form));
    EXPECT_NE(dict.find("/DA (/Helv 0 Tf 0 g)"), std::string::npos) << dict;
    const size_t fields = dict.find("/Fields [");
    ASSERT_NE(fields, std::string::npos) << dict;
    // Cut at the closing bracket, so that the " R" counted below belongs to the references in
    // /Fields and not to later keys of the form.
    const std::string list = dict.substr(fields, dict.find(']', fields) - fields);
    EXPECT_EQ(occurrences(list, " R"), 2u) << "the fields of both pages, once each: " << list;
    EXPECT_EQ(occurrences(pdf, "/T (first)"), 1u);
    EXPECT_EQ(occurrences(pdf, "/T (second)"), 1u);
    checkedPdfInfo(pdf, "import-fields");
}

TEST(PdfImportedContentTest, NameEntriesOfTheSourceReachTheNameDictionary)
{
    // The chain is catalog /Names to 42, its /JavaScript to the tree 40, and there the name
    // (hello) to the action 41. The backslashes escape the parentheses inside the PDF string.
    const std::string source = importPagesPdf({""}, "1.4",
        {{40, "<< /Names [(hello) 41 0 R] >>"}, {41, "<< /S /JavaScript /JS (app.alert\\(1\\)) >>"},
            {42, "<< /JavaScript 40 0 R >>"}},
        "/Names 42 0 R");
    ImportDoc d;
    C_ImpPdf* imp = d.open(source);
    ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
    ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, 100, 200), 0) << d.said();
    const std::string pdf = d.finish();
    const std::string flat = importSqueezed(pdf);
    // The search begins at the catalog because "/Names " is also the key of the entries inside a
    // name tree, which may come earlier in the file.
    const int names = importRefAfter(flat.substr(flat.find("/Type /Catalog")), "/Names ");
    ASSERT_NE(names, 0) << pdf;
    const std::string dict = importSqueezed(importObjectText(pdf, names));
    const int tree = importRefAfter(dict, "/JavaScript ");
    ASSERT_NE(tree, 0) << dict;
    EXPECT_NE(importObjectText(pdf, tree).find("(hello)"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("app.alert"), std::string::npos);
    checkedPdfInfo(pdf, "import-names");
}

// A source of PDF/X or PDF/A: its output intents and the information
// entries that name its level.
// A profile, when given, is object 51.
std::string importIntentSource(const std::string& intents, const std::string& info, const std::string& profile = "")
{
    // Object 50 is reached through the trailer's /Info, whereas the intents go straight into the
    // catalog.
    std::map<int, std::string> more {{50, "<< " + info + " >>"}};
    // Intents that refer to 51 0 R need a profile passed along, as the object does not exist
    // without one.
    if (!profile.empty())
        more[51] = importStream(profile, "/N 3");
    return importPagesPdf({""}, "1.4", more, "/OutputIntents [" + intents + "]", " /Info 50 0 R");
}

TEST(PdfImportedContentTest, OutputIntentsOfTheSourceAreTakenOver)
{
    // The two intents differ in subtype and identifier, so they cannot be taken for one. The
    // (PDF/X-1a:2003) entry matches the level the document is created with.
    const std::string two = importIntentSource(
        "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (FOGRA39) /Info (Coated FOGRA39) >>"
        "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (Custom) /Info (Custom condition) >>",
        "/GTS_PDFXVersion (PDF/X-1a:2003)");
    ImportLevelDoc d(PL_PDFX1a_2003, [](C_Pdf*) {});
    PL_ERROR opened = 0;
    C_ImpPdf* imp = d.open(two, opened, "x.pdf");
    ASSERT_EQ(opened, 0);
    int count = 0;
    pl_ImpPdf_GetOutputIntentCount(d.doc, imp, count);
    EXPECT_EQ(count, 2);
    // The value 7 makes it visible that a failed query sets the handle to 0 and does not just
    // leave it alone.
    unsigned first = 0, second = 0, none = 7, zero = 0;
    EXPECT_EQ(pl_ImpPdf_GetOutputIntent(d.doc, imp, first, 1), 0);
    EXPECT_EQ(pl_ImpPdf_GetOutputIntent(d.doc, imp, second, 2), 0);
    EXPECT_EQ(pl_ImpPdf_GetOutputIntent(d.doc, imp, zero, 0), 0);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(zero, first) << "index 0 counts as 1";
    // Index 3 lies behind the last of the two intents.
    EXPECT_EQ(pl_ImpPdf_GetOutputIntent(d.doc, imp, none, 3), 3016);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(d.message(), u"PDF/X fails because of incompliant pdfx of imported file,File name is : x.pdf.");
    // The intents are the document's now, and the object still answers.
    EXPECT_EQ(d.doc->conformance().outputIntents.size(), 2u);
    // The 3016 of the failed query is not kept as the object's error, or the check would return
    // it.
    EXPECT_EQ(pl_ImpPdf_Check(d.doc, imp), 0);
}

// The option decides what a plain source does to a PDF/A document: with action 0 the opening fails
// with 3407, with action 2 it succeeds and brings no intents.
TEST(PdfImportedContentTest, PdfAAcceptsOnlyPdfASources)
{
    const std::string profile = srgbProfile();
    if (profile.empty())
        GTEST_SKIP() << "no sRGB profile installed";
    const std::string pdfa = importIntentSource("<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier "
                                                "(sRGB IEC61966-2.1) /DestOutputProfile 51 0 R >>",
        "/GTS_PDFAVersion (PDF/A-1b:2005)", profile);
    const std::string plain = importPagesPdf({""});
    struct Case {
        const char* what;
        const std::string& source;
        int action;
        PL_ERROR opened;
        int intents;
    };
    const Case cases[] = {
        {"a PDF/A source", pdfa, 0, 0, 1},
        {"a plain source", plain, 0, 3407, 0},
        {"a plain source, the check let pass", plain, 2, 0, 0},
    };
    for (const Case& c : cases) {
        // The option is set inside the callback, which ImportLevelDoc runs after the version is
        // set and before the document opens.
        ImportLevelDoc d(PL_PDFA1b, [&](C_Pdf* doc) { pl_SetPdfAOpt(doc, PL_InvalidPdfAActionE {c.action}); });
        PL_ERROR opened = 0;
        C_ImpPdf* imp = d.open(c.source, opened, "a.pdf");
        EXPECT_EQ(opened, c.opened) << c.what;
        if (c.opened == 3407) {
            EXPECT_EQ(d.message(), u"PDF/A fails because of incompliant pdfa of imported file,File name is : a.pdf.")
                << c.what;
            // The refusal at opening sticks to the import object, so a mere page count answers
            // with the same code.
            int count = 0;
            EXPECT_EQ(pl_ImpPdf_GetPgCount(d.doc, imp, count), 3407) << c.what << ": stored";
        } else {
            // Starts at -1, so that an expected 0 proves the count was written.
            int count = -1;
            pl_ImpPdf_GetOutputIntentCount(d.doc, imp, count);
            EXPECT_EQ(count, c.intents) << c.what;
            EXPECT_EQ(pl_ImpPdf_Check(d.doc, imp), 0) << c.what;
        }
    }
}

} // namespace
