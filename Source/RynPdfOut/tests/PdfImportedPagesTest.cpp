// Imported PDF pages: opening and checking a source, selecting a page and
// placing it as a form XObject, with the form and the page's objects
// written once per source.

#include "PdfImportSource.h"

#include "PdfImages.h"

#include <RynPdfOut/PdfPaintLib.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

namespace {

// The six numbers of the first "cm" in content.
std::array<float, 6> firstCm(const std::string& content)
{
    // Stays all zero when there is no "cm", so a comparison with a real matrix fails and shows the
    // content.
    std::array<float, 6> m {};
    const size_t cm = content.find(" cm");
    if (cm == std::string::npos)
        return m;
    size_t start = cm;
    // Each step moves back over one operand. In "q 0.5 0 0 0.5 10 20 cm" the first step stops
    // before 20 and the sixth before the leading 0.5. The test for start > 0 keeps start - 1 from
    // wrapping around.
    for (int i = 0; i < 6 && start > 0; ++i) {
        start = content.rfind(' ', start - 1);
        if (start == std::string::npos)
            start = 0;
    }
    std::istringstream in(content.substr(start, cm - start));
    for (float& v : m)
        in >> v;
    return m;
}

// The 100 by 200 page goes into 50 by 100, which gives the scale 0.5 in the expected "cm". DoEx
// with a box that covers the whole page must not lead to a form of its own.
TEST(PdfImportedPagesTest, ASecondPlacementDrawsTheFormOfTheFirst)
{
    ImportDoc d;
    C_ImpPdf* imp = d.open(importPagesPdf({"", ""}));
    ASSERT_EQ(pl_ImpPdf_Check(d.doc, imp), 0) << d.said();
    int count = 0;
    EXPECT_EQ(pl_ImpPdf_GetPgCount(d.doc, imp, count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
    float w = 0, h = 0;
    EXPECT_EQ(pl_ImpPdf_GetPgSize(d.doc, imp, w, h), 0);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 200);
    ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 10, 20, 50, 100), 0) << d.said();
    ASSERT_EQ(pl_ImpPdf_DoEx(d.doc, imp, 300, 20, 100, 200, 0, 0, 100, 200), 0) << d.said();
    // Taken before the page is closed, as the text looked at here is that of the open page.
    const std::string content = d.content();
    EXPECT_EQ(occurrences(content, "/I1 Do"), 2u) << content;
    EXPECT_NE(content.find("0.5 0 0 0.5 10 20 cm"), std::string::npos) << content;
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // Another page places it again.
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, 100, 200), 0);
    const std::string pdf = d.finish();
    // Three placements on two output pages leave one form, and with it one copy of the page's
    // font.
    EXPECT_EQ(occurrences(pdf, "/Subtype /Form"), 1u) << pdf;
    EXPECT_EQ(occurrences(pdf, "/BaseFont /Helvetica"), 1u) << pdf;
    EXPECT_NE(pdf.find("(page 1) Tj"), std::string::npos);
    checkedPdfInfo(pdf, "import-second-do");
}

// Sharing must not hang on the import object: opening the same bytes a second time has to find the
// forms and the font that came through the first object. Page 1 is drawn twice and page 2 once,
// which the counts of /I1 and /I2 show.
TEST(PdfImportedPagesTest, PagesOfOneSourceShareTheirObjectsAcrossImportObjects)
{
    const std::string bytes = importPagesPdf({"", "", ""});
    struct Case {
        const char* what;
        bool secondObject; // page 2 through another C_ImpPdf of the same bytes
    };
    for (const Case& c : {Case {"one import object", false}, Case {"two import objects", true}}) {
        ImportDoc d;
        C_ImpPdf* first = d.open(bytes);
        // Without a second object both names mean the same import, so the calls below serve both
        // cases.
        C_ImpPdf* second = c.secondObject ? d.open(bytes) : first;
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, first, 1), 0);
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, first, 0, 0, 100, 200), 0);
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, second, 2), 0);
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, second, 100, 0, 100, 200), 0);
        // Page 1 again, from the second object: its form is known.
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, second, 1), 0);
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, second, 200, 0, 100, 200), 0);
        const std::string content = d.content();
        EXPECT_EQ(occurrences(content, "/I1 Do"), 2u) << c.what << "\n" << content;
        EXPECT_EQ(occurrences(content, "/I2 Do"), 1u) << c.what << "\n" << content;
        const std::string pdf = d.finish();
        EXPECT_EQ(occurrences(pdf, "/Subtype /Form"), 2u) << c.what;
        // The source's pages use one font object, 5. A copy per page or per import object would
        // raise this count.
        EXPECT_EQ(occurrences(pdf, "/BaseFont /Helvetica"), 1u) << c.what << ": the shared font, once\n" << pdf;
        checkedPdfInfo(pdf, c.secondObject ? "import-share-two" : "import-share-one");
    }
}

// A matrix (a, b, c, d, e, f) takes (x, y) to (ax + cy + e, bx + dy + f). For /Rotate 90 into 200
// by 100 that is (y + 10, 120 - x): the page's lower left corner lands at (10, 120), the upper
// left of the rectangle, and (100, 200) lands at (210, 20), its lower right.
TEST(PdfImportedPagesTest, RotatedPagesAreTurnedIntoTheRectangle)
{
    // A page box of 100 by 200 placed at (10, 20).
    struct Case {
        int rotate;
        // The size of the rectangle as it is seen after the turn, so a quarter turn of the 100 by
        // 200 page fills 200 by 100 at full size.
        float width, height;
        std::array<float, 6> cm;
    };
    // Angles outside 0 to 270 count by their remainder: -90 gives the matrix of 270 and 450 that
    // of 90. The second row for 90 doubles the size, so scale and turn are tested together.
    const Case cases[] = {
        {0, 50, 100, {0.5f, 0, 0, 0.5f, 10, 20}},
        {90, 200, 100, {0, -1, 1, 0, 10, 120}},
        {90, 400, 200, {0, -2, 2, 0, 10, 220}},
        {180, 50, 100, {-0.5f, 0, 0, -0.5f, 60, 120}},
        {270, 200, 100, {0, 1, -1, 0, 210, 20}},
        {-90, 200, 100, {0, 1, -1, 0, 210, 20}},
        {450, 200, 100, {0, -1, 1, 0, 10, 120}},
    };
    for (const Case& c : cases) {
        ImportDoc d;
        C_ImpPdf* imp = d.open(importPagesPdf({"/Rotate " + std::to_string(c.rotate)}));
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0) << c.rotate;
        int rotate = 0;
        EXPECT_EQ(pl_ImpPdf_GetPgRotate(d.doc, imp, rotate), 0);
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 10, 20, c.width, c.height), 0) << d.said();
        // The page is new and holds just this placement, so the first "cm" is the one that places
        // the form.
        const std::array<float, 6> m = firstCm(d.content());
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(m[i], c.cm[i], 0.001) << "Rotate " << c.rotate << " entry " << i << "\n" << d.content();
        const std::string pdf = d.finish();
        checkedPdfInfo(pdf, "import-rotate");
    }
}

// In a top-down document the y given is the lower edge, counted from the top: 842 - 300 = 542. The
// page grows upward from there and is not mirrored, which the positive fourth number shows.
TEST(PdfImportedPagesTest, TopDownDocumentsTakeTheRectangleAsImagesDo)
{
    // The lower edge 300 below the top of an 842-high page: y 542.
    ImportDoc d(true, PL_CoordTopDown);
    C_ImpPdf* imp = d.open(importPagesPdf({""}));
    ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
    ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 10, 300, 50, 100), 0);
    const std::array<float, 6> m = firstCm(d.content());
    EXPECT_NEAR(m[0], 0.5, 0.001);
    EXPECT_NEAR(m[3], 0.5, 0.001);
    EXPECT_NEAR(m[4], 10, 0.01);
    EXPECT_NEAR(m[5], 542, 0.01) << d.content();
    checkedPdfInfo(d.finish(), "import-top-down");
}

// The box that counts is the part of the crop box inside the media box [0 0 100 200]. For [-50 100
// 80 400] that leaves x from 0 to 80 and y from 100 to 200, so a size of 80 by 100 with its corner
// at (0, 100).
TEST(PdfImportedPagesTest, TheCropBoxWithinTheMediaBoxIsThePlacementBox)
{
    struct Case {
        const char* what;
        const char* entries;
        float x, y, w, h; // placement box
        const char* bbox;
    };
    const Case cases[] = {
        {"no crop box: the media box", "", 0, 0, 100, 200, "/BBox [0 0 100 200]"},
        {"crop box inside", "/CropBox [10 20 60 120]", 10, 20, 50, 100, "/BBox [10 20 60 120]"},
        {"crop box reaching outside is clipped", "/CropBox [-50 100 80 400]", 0, 100, 80, 100,
            "/BBox [0 100 80 200]"},
    };
    for (const Case& c : cases) {
        ImportDoc d;
        C_ImpPdf* imp = d.open(importPagesPdf({c.entries}));
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0) << c.what;
        PL_PointTD origin {};
        float w = 0, h = 0;
        ASSERT_EQ(pl_ImpPdf_GetPgSizeEx(d.doc, imp, origin, w, h), 0);
        EXPECT_EQ(origin.x, c.x) << c.what;
        EXPECT_EQ(origin.y, c.y) << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
        // Placed in its own size, so no scaling is mixed into the box and matrix looked for below.
        ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, w, h), 0);
        const std::string pdf = d.finish();
        std::string flat = pdf;
        for (char& ch : flat)
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        // Blanks go when they follow another blank or an opening bracket, and the loop after this
        // one removes those before a closing bracket. "[ 0 0\n100 200 ]" becomes "[0 0 100 200]",
        // so the test does not depend on how the writer breaks its lines.
        std::string squeezed;
        for (char ch : flat)
            if (!(ch == ' ' && !squeezed.empty() && (squeezed.back() == ' ' || squeezed.back() == '[')))
                squeezed += ch;
        for (size_t at = squeezed.find(" ]"); at != std::string::npos; at = squeezed.find(" ]"))
            squeezed.erase(at, 1);
        EXPECT_NE(squeezed.find(c.bbox), std::string::npos) << c.what << "\n" << pdf;
        // A box whose corner is not at the origin is moved there by the form's matrix: the corner
        // (10, 20) gives [1 0 0 1 -10 -20]. The cast to int drops the decimals of to_string and
        // turns a negative zero into 0, as for the corner (0, 100).
        if (c.x != 0 || c.y != 0) {
            const std::string shift = "/Matrix [1 0 0 1 " + std::to_string(static_cast<int>(-c.x)) + " "
                + std::to_string(static_cast<int>(-c.y)) + "]";
            EXPECT_NE(squeezed.find(shift), std::string::npos) << c.what << "\n" << pdf;
        }
        checkedPdfInfo(pdf, "import-crop");
    }
}

// Selecting the page is where a bad number or an unusable box is found. One code stands for all of
// them, and afterwards no page is selected.
TEST(PdfImportedPagesTest, PagesThatCannotBePlacedAreRefused)
{
    struct Case {
        const char* what;
        std::string source;
        int page;
        PL_ERROR code;
    };
    // Pages count from 1, so 0 is as wrong as 3 in a file of two.
    const Case cases[] = {
        {"a page box of zero width", importPagesPdf({"/MediaBox [10 0 10 200]"}), 1, 3333},
        {"a page box of zero height", importPagesPdf({"/MediaBox [0 0 100 0]"}), 1, 3333},
        {"a page box beyond any page", importPagesPdf({"/MediaBox [0 0 900000000000 200]"}), 1, 3333},
        {"page 0", importPagesPdf({""}), 0, 3333},
        {"a page after the last", importPagesPdf({"", ""}), 3, 3333},
    };
    for (const Case& c : cases) {
        ImportDoc d;
        C_ImpPdf* imp = d.open(c.source);
        EXPECT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, c.page), c.code) << c.what;
        EXPECT_EQ(d.message(), u"Imported Page Error,File name is : source.pdf.") << c.what;
        // The object stays usable: the refusal is not its stored error.
        int count = 0;
        EXPECT_EQ(pl_ImpPdf_GetPgCount(d.doc, imp, count), 0) << c.what;
        // Placing without a selected page writes nothing.
        EXPECT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, 10, 10), 3333) << c.what;
        EXPECT_EQ(d.content().find(" Do"), std::string::npos) << c.what;
        const std::string pdf = d.finish();
        EXPECT_EQ(occurrences(pdf, "/Subtype /Form"), 0u) << c.what;
    }
}

// The content claims to be flate data and is plain text. Selecting the page still succeeds, since
// the failure comes up only when the page is placed.
TEST(PdfImportedPagesTest, APageWhoseContentCannotBeReadIsNotDrawn)
{
    const std::string source = importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 90 90] /Contents 4 0 R >>"},
        {4, importStream("not flate at all", "/Filter /FlateDecode")}});
    ImportDoc d;
    C_ImpPdf* imp = d.open(source);
    ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
    // The second attempt has to be refused like the first: a failed placement must not leave
    // behind a form that a later one would take for finished.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, 90, 90), 3338) << attempt;
        EXPECT_EQ(d.message(), u"Imported Page Contents Error,File name is : source.pdf.");
    }
    EXPECT_EQ(d.content().find(" Do"), std::string::npos) << d.content();
    const std::string pdf = d.finish();
    // Neither the form nor a resource name for it may be left in the file, which has to stay valid
    // without them.
    EXPECT_EQ(occurrences(pdf, "/Subtype /Form"), 0u);
    EXPECT_EQ(pdf.find("/XObject"), std::string::npos) << "no resource names a form that never came";
    checkedPdfInfo(pdf, "import-unreadable-content");
}

// An error in reading the file is stored in the import object and answers the later calls too,
// unlike the refusals of a page or of the check.
TEST(PdfImportedPagesTest, ASourceThatCannotBeReadKeepsItsErrorWithTheFileName)
{
    const std::string text = importPagesPdf({""});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Half of the file keeps neither the cross-reference table nor the trailer, as both stand at
    // the end. The file without pages is well formed and is refused all the same.
    const Case cases[] = {
        {"not a PDF", "Hello, world\n"},
        {"empty", ""},
        {"a header alone", "%PDF-1.4\n"},
        {"no pages", importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                         {2, "<< /Type /Pages /Kids [] /Count 0 >>"}})},
        {"cut in the middle", text.substr(0, text.size() / 2)},
    };
    for (const Case& c : cases) {
        ImportDoc d;
        PL_ERROR opened = 0;
        C_ImpPdf* imp = d.open(c.bytes, &opened, "a.pdf");
        // ImportDoc keeps the object in its list and finishes it in the destructor, so a failed
        // opening is cleaned up like a successful one.
        ASSERT_NE(imp, nullptr) << c.what << ": the object is handed out even when opening fails";
        EXPECT_EQ(opened, 3332) << c.what;
        EXPECT_EQ(d.message(), u"Imported File Error,File name is : a.pdf.") << c.what;
        EXPECT_EQ(d->lastError, 3332) << c.what;
        // Cleared so that the message tested next must come from the page count and cannot be left
        // over from the opening.
        d->setErrorMessage(u"");
        // Any value but 0 will do: the failing call has to reset it.
        int count = 7;
        EXPECT_EQ(pl_ImpPdf_GetPgCount(d.doc, imp, count), 3332) << c.what;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(d.message(), u"Imported File Error,File name is : a.pdf.") << c.what;
        EXPECT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 3332) << c.what;
        EXPECT_EQ(pl_ImpPdf_Check(d.doc, imp), 3332) << c.what;
        PL_ImpPdf_EncryptInfoTD info {};
        EXPECT_EQ(pl_ImpPdf_GetSecurity(d.doc, imp, info, ""), 3332) << c.what;
        d.finish();
    }
    // Without a name the message has none.
    ImportDoc d;
    PL_ERROR opened = 0;
    // A null name is allowed and leaves out the whole "File name is" part.
    d.open("junk", &opened, nullptr);
    EXPECT_EQ(opened, 3332);
    EXPECT_EQ(d.message(), u"Imported File Error.");
}

// The check compares the source with the document it is to go into: its version may be equal or
// lower but not higher, and no tiling pattern may be open. Confirm and Check must agree on the
// code.
TEST(PdfImportedPagesTest, TheCheckRefusesWhatMayNotBeImportedHere)
{
    struct Case {
        const char* what;
        std::string source;
        PL_Version document;
        bool inPattern;
        PL_ERROR code;
        // Null where the check passes, and then no message is compared.
        const char16_t* text;
    };
    const Case cases[] = {
        {"a PDF 1.7 source into PDF 1.4", importPagesPdf({""}, "1.7"), PL_PDF14, false, 3335,
            u"PDF version setting is lower than that of imported PDF,File name is : source.pdf."},
        {"a PDF 1.7 source into PDF 1.7", importPagesPdf({""}, "1.7"), PL_PDF17, false, 0, nullptr},
        {"a PDF 1.3 source into PDF 1.4", importPagesPdf({""}, "1.3"), PL_PDF14, false, 0, nullptr},
        {"inside a tiling pattern", importPagesPdf({""}), PL_PDF14, true, 3339,
            u"PDF import function is not supported in pattern definition,File name is : source.pdf."},
    };
    for (const Case& c : cases) {
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        ASSERT_EQ(pl_SetPdfVersion(doc, c.document), 0);
        std::ostringstream out;
        ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
        ASSERT_EQ(pl_CreatePage(doc), 0);
        std::istringstream in(c.source);
        C_ImpPdf* imp = nullptr;
        ASSERT_EQ(pl_ImpPdf_Initial_Stream(doc, in, &imp, "source.pdf"), 0) << c.what;
        PL_Pattern1TD pattern {1, 1, {0, 0, 10, 10}, 10, 10, 0, {1, 0, 0, 1, 0, 0}, nullptr};
        // The pattern is opened after the source, so the refusal comes from the state at the time
        // of the check and not from the opening.
        if (c.inPattern) {
            ASSERT_EQ(pl_BgnPattern1(doc, &pattern), 0);
        }
        EXPECT_EQ(pl_ImpPdf_Confirm(doc, imp), c.code) << c.what;
        // Emptied between the two calls, so the text compared below is the one set by Check.
        doc->setErrorMessage(u"");
        EXPECT_EQ(pl_ImpPdf_Check(doc, imp), c.code) << c.what;
        if (c.text) {
            const char16_t* m = pl_GetErrorMessage(doc);
            EXPECT_EQ(std::u16string(m ? m : u""), c.text) << c.what;
        }
        // The check's refusal is not stored: the object still answers.
        int count = 0;
        EXPECT_EQ(pl_ImpPdf_GetPgCount(doc, imp, count), 0) << c.what;
        // The pattern has to be ended before the page it was begun on is closed.
        if (c.inPattern) {
            int handle = 0;
            EXPECT_EQ(pl_EndPattern1(doc, &pattern, handle), 0);
        }
        pl_ImpPdf_Finish(doc, &imp);
        // Finish takes the address of the pointer and clears it, so the caller is not left with a
        // pointer to a finished object.
        EXPECT_EQ(imp, nullptr);
        EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
        EXPECT_EQ(pl_ClosePdf(doc), 0);
        pl_Finish(&doc);
    }
}

// The first placement happens while another form is being recorded. PDF objects cannot be nested
// in a stream, so the imported form has to become an object of its own, with the open form just
// drawing it.
TEST(PdfImportedPagesTest, APagePlacedInsideAFormIsWrittenOutsideIt)
{
    ImportDoc d;
    C_ImpPdf* imp = d.open(importPagesPdf({""}));
    ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD {0, 0, 100, 200}), 0);
    ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, 100, 200), 0) << d.said();
    int form = 0;
    ASSERT_EQ(pl_EndForm(d.doc, form), 0);
    ASSERT_EQ(pl_PutForm(d.doc, form, 10, 10, 1, 1), 0);
    // Drawn on the page itself this time. It must find the form made during the recording: two
    // forms in all, the recorded one and the imported one.
    ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 300, 300, 100, 200), 0);
    const std::string pdf = d.finish();
    EXPECT_EQ(occurrences(pdf, "/Subtype /Form"), 2u) << pdf;
    EXPECT_EQ(occurrences(pdf, "(page 1) Tj"), 1u) << pdf;
    checkedPdfInfo(pdf, "import-in-form");
}

// The variables start with values that differ from the expected ones, such as true, 5 or 1, so
// that each query is seen to write its answer.
TEST(PdfImportedPagesTest, QueriesAnswerForTheSelectedPageAndMode)
{
    ImportDoc d;
    C_ImpPdf* imp = d.open(importPagesPdf({"/CropBox [10 20 60 120] /ArtBox [5 5 50 50]"}, "1.3"));
    PL_Version version = PL_PDF10;
    EXPECT_EQ(pl_ImpPdf_GetVer(d.doc, imp, version), 0);
    EXPECT_EQ(version, PL_PDF13);
    bool tagged = true;
    EXPECT_EQ(pl_ImpPdf_IsTaggedPDF(d.doc, imp, tagged), 0);
    EXPECT_FALSE(tagged);
    PL_ImpPdf_EncryptInfoTD info {};
    EXPECT_EQ(pl_ImpPdf_GetSecurity(d.doc, imp, info, ""), 0);
    EXPECT_EQ(info.passwordKind, 8) << "not encrypted";
    int intents = 5;
    pl_ImpPdf_GetOutputIntentCount(d.doc, imp, intents);
    EXPECT_EQ(intents, 0);
    unsigned handle = 1;
    EXPECT_EQ(pl_ImpPdf_GetOutputIntent(d.doc, imp, handle, 1), 3016);
    EXPECT_EQ(handle, 0u);
    ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0);
    PL_RectangleTD box {};
    // Mode 1: the media box; its corner becomes the placement origin.
    EXPECT_EQ(pl_ImpPdf_GetPgBox(d.doc, imp, PL_ImpPdf_BoxModeE {1}, box), 0);
    EXPECT_EQ(box.x2, 100);
    EXPECT_EQ(box.y2, 200);
    PL_PointTD origin {};
    float w = 0, h = 0;
    // Without the box query before it the origin would be the crop box's corner (10, 20). Only the
    // origin follows that query, while the size still comes from the crop box, 60 - 10 = 50.
    EXPECT_EQ(pl_ImpPdf_GetPgSizeEx(d.doc, imp, origin, w, h), 0);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(w, 50) << "the size stays the crop box's";
    // Mode 5: the art box.
    EXPECT_EQ(pl_ImpPdf_SetBoxMode(d.doc, imp, PL_ImpPdf_BoxModeE {5}), 0);
    EXPECT_EQ(pl_ImpPdf_GetPgSize(d.doc, imp, w, h), 0);
    // From here on the size does follow the mode: the art box [5 5 50 50] measures 50 - 5 = 45
    // both ways.
    EXPECT_EQ(w, 45);
    EXPECT_EQ(h, 45);
    d.finish();
}

} // namespace
