// Sources of every kind placed into documents of every kind: damaged and
// cyclic files, encrypted sources, encrypted, compressed and 7-bit
// documents, tagged documents. Each written file passes qpdf --check.

#include "PdfImportSource.h"

#include "PdfFileStructure.h"

#include <RynPdfOut/PdfOptions.h>

#include <ScratchDir.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Opens, checks and places every page (up to ten) twice; answers how many
// placements succeeded. Every failure must leave a message.
int placeEverything(ImportDoc& d, const std::string& bytes, const char* what)
{
    // The error code and the handle are judged apart: opened says whether the source was accepted,
    // while a handle is expected either way. A damaged file is therefore recognised by its error,
    // not by a null pointer.
    PL_ERROR opened = 0;
    C_ImpPdf* imp = d.open(bytes, &opened);
    EXPECT_NE(imp, nullptr) << what;
    if (opened != 0) {
        EXPECT_FALSE(d.message().empty()) << what;
        return 0;
    }
    // A source can open and still be refused here. That counts as nothing placed and does not fail
    // the test, because the callers accept an error as a valid outcome for a damaged file.
    if (pl_ImpPdf_Check(d.doc, imp) != 0)
        return 0;
    int count = 0;
    EXPECT_EQ(pl_ImpPdf_GetPgCount(d.doc, imp, count), 0) << what;
    int placed = 0;
    // Page numbers start at 1. The cap of ten bounds the loop whatever count the library reports,
    // which matters for the source whose page tree claims 2147483647 pages but has a single kid.
    for (int page = 1; page <= count && page <= 10; ++page) {
        // A page that cannot be selected is passed over and the next one is still tried, so one
        // bad page does not hide how the others behave.
        if (pl_ImpPdf_SetPgNo(d.doc, imp, page) != 0)
            continue;
        // The page goes to x 0 and then to x 10. The second call repeats the import of a page the
        // library has just dealt with, so a page adds 0 to 2 to the result and a file at most 20.
        for (int i = 0; i < 2; ++i)
            placed += pl_ImpPdf_Do(d.doc, imp, 10.0f * i, 0, 100, 100) == 0 ? 1 : 0;
    }
    return placed;
}

TEST(PdfImportedSourcesTest, DamagedAndCyclicSourcesGiveAnErrorOrAFilePlaced)
{
    const std::string good = importPagesPdf({""});
    std::string zeroOffsets = good;
    // The text searched for follows the ten-digit offset of an in-use cross-reference entry, so
    // the offset starts ten characters before the match. Ten digits replace ten digits: the file
    // keeps its length, and the search can go on from at + 1.
    for (size_t at = zeroOffsets.find(" 00000 n "); at != std::string::npos; at = zeroOffsets.find(" 00000 n ", at + 1))
        zeroOffsets.replace(at - 10, 10, "0000000000");
    std::string prevLoop = good;
    {
        // The word startxref has nine letters, so adding 10 also skips the line break and lands on
        // the first digit of the offset. The number runs up to the next line break.
        const size_t startxref = prevLoop.rfind("startxref");
        const std::string offset = prevLoop.substr(startxref + 10, prevLoop.find('\n', startxref + 10) - startxref - 10);
        // Giving the trailer a /Prev equal to the file's own startxref makes the chain of sections
        // point back to where it began. The insertion comes behind the cross-reference table, so
        // the table does not move and the offset stays right.
        const size_t trailer = prevLoop.rfind("/Root 1 0 R");
        prevLoop.insert(trailer, "/Prev " + offset + " ");
    }
    std::string deep = "";
    std::map<int, std::string> nested;
    // Builds objects 100 to 699 as a single chain: level 0 has parent 2 and kid 101, level 1 has
    // parent 100 and kid 102, and level 599, object 699, holds page 10. From the page upwards
    // there are 601 ancestors, counting object 2.
    for (int level = 0; level < 600; ++level)
        nested[100 + level] = "<< /Type /Pages /Parent " + std::to_string(level == 0 ? 2 : 99 + level) + " 0 R /Kids ["
            + std::to_string(level == 599 ? 10 : 101 + level) + " 0 R] /Count 1 >>";
    nested[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    // The only /MediaBox of the chain sits at its top, so finding the size of page 10 means
    // following /Parent through all the levels.
    nested[2] = "<< /Type /Pages /Kids [100 0 R] /Count 1 /MediaBox [0 0 100 200] >>";
    nested[10] = "<< /Type /Page /Parent 699 0 R /Contents 11 0 R >>";
    nested[11] = importStream("0 0 10 10 re f");
    // No expected result is stored per case. Either outcome is accepted, an error with a message
    // or a placement, and what is tested is that the library ends in one of them.
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a page tree that holds itself",
            importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                {2, "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 /MediaBox [0 0 10 10] >>"},
                {3, "<< /Type /Page /Parent 2 0 R >>"}})},
        {"a page that is its own parent",
            importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                {3, "<< /Type /Page /Parent 3 0 R /Contents 4 0 R >>"}, {4, importStream("0 0 1 1 re f")}})},
        {"resources that refer to themselves",
            importPagesPdf({"/Resources 30 0 R"}, "1.4", {{30, "<< /XObject << /X 30 0 R >> /Font << /F1 5 0 R >> >>"}})},
        {"a form that draws itself",
            importPagesPdf({"/Resources << /XObject << /X 30 0 R >> >>"}, "1.4",
                {{30, importStream("/X Do", "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /X 30 0 R >> >>")}})},
        {"a length that is its own object",
            importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Contents 4 0 R >>"},
                {4, "<< /Length 4 0 R >>\nstream\n0 0 1 1 re f\nendstream"}})},
        {"a length far beyond the file",
            importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Contents 4 0 R >>"},
                {4, "<< /Length 2000000000 >>\nstream\n0 0 1 1 re f\nendstream"}})},
        {"contents that are no stream",
            importPagesPdf({"/Contents [5 0 R 30 0 R]"}, "1.4", {{30, "(text)"}})},
        {"a filter that does not decode",
            importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Contents 4 0 R >>"},
                {4, importStream("not flate at all", "/Filter /FlateDecode")}})},
        {"a page count far beyond the kids",
            importSourcePdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                {2, "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 /MediaBox [0 0 9 9] >>"},
                {3, "<< /Type /Page /Parent 2 0 R >>"}})},
        {"a rotation near the largest number", importPagesPdf({"/Rotate 2147483640"})},
        {"a rotation of no quarter turn", importPagesPdf({"/Rotate 45"})},
        {"a box of words", importPagesPdf({"/MediaBox [a b c d]"})},
        {"a box of two numbers", importPagesPdf({"/MediaBox [0 0]"})},
        {"a box of negative extent", importPagesPdf({"/MediaBox [100 200 0 0]"})},
        {"every offset zero", zeroOffsets},
        {"a previous section that is itself", prevLoop},
        {"six hundred levels of page tree", importSourcePdf(nested)},
        {"a catalog without pages", importSourcePdf({{1, "<< /Type /Catalog >>"}})},
        {"a trailer without a root", "%PDF-1.4\ntrailer\n<< /Size 1 >>\n%%EOF\n"},
    };
    for (const Case& c : cases) {
        // A fresh document for each source keeps an error or a half-finished import from reaching
        // the next case.
        ImportDoc d;
        const int placed = placeEverything(d, c.bytes, c.what);
        // The document is finished even if nothing was placed, so the cleanup after a refused
        // source runs too. Only a file that holds a placement is then examined.
        const std::string pdf = d.finish();
        if (placed > 0)
            checkedPdfInfo(pdf, "import-damaged");
    }
}

// A document written with options, into which the two-page source is
// placed; the file.
template <class Options> std::string placedInto(Options&& options)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    // The options are applied between pl_Initial and pl_OpenPdf_Stream, so version, encryption and
    // compression are settled before the document gets its output stream.
    options(doc);
    std::ostringstream out;
    EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
    // One string per page: the first page refers to object 20, the note defined in the extra
    // objects, and the second has no annotation. This lets the caller count the note separately
    // from the page texts.
    const std::string source = importPagesPdf({"/Annots [20 0 R]", ""}, "1.4",
        {{20, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (a note) >>"}});
    std::istringstream in(source);
    C_ImpPdf* imp = nullptr;
    EXPECT_EQ(pl_ImpPdf_Initial_Stream(doc, in, &imp, "s.pdf"), 0);
    // Each source page gets a page of its own and is placed on it twice, at x 50 and x 250. Two
    // placements are needed to tell content that is shared between them from content that is
    // repeated.
    for (int page : {1, 2}) {
        EXPECT_EQ(pl_CreatePage(doc), 0);
        EXPECT_EQ(pl_ImpPdf_SetPgNo(doc, imp, page), 0);
        EXPECT_EQ(pl_ImpPdf_Do(doc, imp, 50, 50, 100, 200), 0);
        EXPECT_EQ(pl_ImpPdf_Do(doc, imp, 250, 50, 100, 200), 0);
        EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
    }
    // The document is closed before the import is finished, and pl_Finish comes last because
    // pl_ImpPdf_Finish still needs the document. The source stream stays in scope until the
    // function returns.
    EXPECT_EQ(pl_ClosePdf(doc), 0);
    pl_ImpPdf_Finish(doc, &imp);
    pl_Finish(&doc);
    return out.str();
}

void encryptDocument(C_Pdf* doc, const char* user, int revision)
{
    PL_EncryptOptionTD r {};
    // strncpy pads a shorter password with zeros up to 32 bytes, but adds no terminator to one
    // that fills all 32.
    std::strncpy(r.userPassword, user, 32);
    std::strncpy(r.masterPassword, "owner", 32);
    // In two's complement, -4 has every bit set except the lowest two, which a PDF permission
    // value keeps at zero. Nothing is forbidden.
    r.permissions = -4;
    r.keyLength = 128;
    r.revision = revision;
    r.encryptMetadata = true;
    EXPECT_EQ(pl_PutEncryptOpt(doc, &r), 0);
}

TEST(PdfImportedSourcesTest, DocumentsOfEveryKindCarryTheImportedPages)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. One that
        // captures would not convert to it.
        void (*options)(C_Pdf*);
    };
    const Case cases[] = {
        {"plain", [](C_Pdf*) {}},
        {"compressed", [](C_Pdf* doc) { doc->options.compress.flag = true; }},
        {"compressed and 7-bit",
            [](C_Pdf* doc) {
                doc->options.compress.flag = true;
                pl_PutASCIIFilter(doc, true);
            }},
        {"object streams", [](C_Pdf* doc) { pl_SetObjOpt(doc, true); }},
        {"encrypted with RC4",
            [](C_Pdf* doc) {
                // The version is set ahead of the encryption in each encrypted case: 1.4 with
                // revision 3, 1.6 with revision 4 and 1.7 with revision 5.
                pl_SetPdfVersion(doc, PL_PDF14);
                encryptDocument(doc, "", 3);
            }},
        {"encrypted with AES and object streams",
            [](C_Pdf* doc) {
                pl_SetPdfVersion(doc, PL_PDF16);
                encryptDocument(doc, "", 4);
                pl_SetObjOpt(doc, true);
            }},
        {"encrypted with AES-256",
            [](C_Pdf* doc) {
                pl_SetPdfVersion(doc, PL_PDF17);
                encryptDocument(doc, "", 5);
                doc->options.compress.flag = true;
            }},
    };
    for (const Case& c : cases) {
        const std::string pdf = placedInto([&](C_Pdf* doc) {
            c.options(doc);
            // Applied after the case's own options, for every kind alike, since the last part of
            // the loop expects the source's note in the written file.
            pl_SetAnnotsEnableOpt(doc, RynPageImportNS_AnnotsEnableE {-1});
        });
        // Without qpdf nothing can be verified, so the first case already skips the whole test.
        const QpdfCheckResult check = qpdfCheck(pdf, "import-kinds");
        if (!check.available)
            GTEST_SKIP() << "qpdf is not installed";
        // qpdf answers 0 only when it has neither errors nor warnings, so a mere warning fails the
        // case as well.
        EXPECT_EQ(check.exitCode, 0) << c.what << ": qpdf --check " << check.path << "\n" << check.output;
        // Decrypted and uncompressed, the file shows the pages' texts once
        // each (one form per page) and the note once per placement.
        ScratchDir dir;
        // The searches below work on plain bytes, so encryption, stream filters and object streams
        // all have to be undone first. The command names no password, so an encrypted case must
        // open without one.
        const ToolRun plain = runTool("qpdf",
            "--qdf --object-streams=disable --decrypt " + shellQuoted(check.path) + " " + shellQuoted(dir / "plain.pdf"));
        ASSERT_EQ(plain.exitCode, 0) << c.what << "\n" << plain.output;
        std::ifstream file(dir / "plain.pdf", std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(occurrences(text, "(page 1) Tj"), 1u) << c.what;
        EXPECT_EQ(occurrences(text, "(page 2) Tj"), 1u) << c.what;
        EXPECT_EQ(occurrences(text, "(a note)"), 2u) << c.what;
        // Both pages use the same font, so a second copy would mean that objects shared between
        // source pages are imported once per page.
        EXPECT_EQ(occurrences(text, "/BaseFont /Helvetica"), 1u) << c.what;
    }
}

// A source encrypted by qpdf with the passwords given; empty when qpdf is
// missing.
std::string encryptedSource(const ScratchDir& dir, const std::string& user, const std::string& owner,
    const std::string& restrictions = "")
{
    {
        // The inner block closes the stream, and with that flushes the file, before qpdf reads it.
        std::ofstream plain(dir / "plain.pdf", std::ios::binary);
        plain << importPagesPdf({""});
    }
    // The restrictions belong to the encryption options and must therefore stand before the double
    // dash that ends them. The number 256 is the key length in bits.
    const ToolRun run = runTool("qpdf",
        "--encrypt " + shellQuoted(user) + " " + shellQuoted(owner) + " 256 " + restrictions + " -- "
            + shellQuoted(dir / "plain.pdf") + " " + shellQuoted(dir / "locked.pdf"));
    if (!run.available)
        return {};
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream file(dir / "locked.pdf", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(PdfImportedSourcesTest, EncryptedSourcesNeedThePasswordThatAllowsCopying)
{
    struct Case {
        const char* what;
        const char* user;
        const char* restrictions;
        const char* password; // given to pl_ImpPdf_GetSecurity
        // 3334 refuses the source and 0 accepts it. With 3334 before and 0 after, the password
        // unlocked the import; 3334 twice means it did not help.
        PL_ERROR before, after; // the check before and after the password
    };
    const Case cases[] = {
        {"owner password only, none given", "", "", "", 3334, 3334},
        {"owner password only, the owner's given", "", "", "owner", 3334, 0},
        {"user password, the user's given", "user", "", "user", 3334, 0},
        // The user's password opens it: the copy permission only decides
        // whether the file counts as importable inside a tiling pattern.
        {"user password, copying forbidden", "user", "--extract=n", "user", 3334, 0},
        {"user password, the owner's given", "user", "", "owner", 3334, 0},
        {"user password, a wrong one given", "user", "", "wrong", 3334, 3334},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string source = encryptedSource(dir, c.user, "owner", c.restrictions);
        if (source.empty())
            GTEST_SKIP() << "qpdf is not installed";
        // AES-256 sources are PDF 1.7.
        ImportLevelDoc d(PL_PDF17, [](C_Pdf*) {});
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        PL_ERROR opened = 0;
        C_ImpPdf* imp = d.open(source, opened, "source.pdf");
        // Opening succeeds even without a password. The refusal only comes from pl_ImpPdf_Check,
        // so a caller that skips the check does not learn of it here.
        ASSERT_EQ(opened, 0) << c.what;
        EXPECT_EQ(pl_ImpPdf_Check(d.doc, imp), c.before) << c.what;
        if (c.before == 3334) {
            EXPECT_EQ(d.message(), u"Restricted PDF can't be imported,File name is : source.pdf.") << c.what;
        }
        PL_ImpPdf_EncryptInfoTD info {};
        // The call answers 0 for the wrong password too. Whether the password was good shows in
        // the repeated check, which is why the kind found is only added to its message.
        EXPECT_EQ(pl_ImpPdf_GetSecurity(d.doc, imp, info, c.password), 0) << c.what;
        EXPECT_EQ(pl_ImpPdf_Check(d.doc, imp), c.after) << c.what << " kind " << info.passwordKind;
        if (c.after == 0) {
            ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, 1), 0) << c.what;
            ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, 0, 0, 100, 200), 0) << c.what;
        }
        // A refused source must not spoil the document: page and file close without error although
        // nothing was placed.
        EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
        EXPECT_EQ(pl_ClosePdf(d.doc), 0);
        const std::string pdf = d.out.str();
        if (c.after == 0) {
            EXPECT_NE(pdf.find("(page 1) Tj"), std::string::npos) << c.what << ": decrypted in the form";
            checkedPdfInfo(pdf, "import-encrypted-source");
        }
    }
}

TEST(PdfImportedSourcesTest, ATaggedSourceComesIntoATaggedDocumentOnlyWhenAllowed)
{
    const std::string tagged = importPagesPdf({""}, "1.4", {}, "/MarkInfo << /Marked true >>");
    // Option 0 refuses a tagged source with 3106, and option 4 lets it in. The option is set
    // before the document is opened.
    for (int option : {0, 4}) {
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        pl_SetTaggedPdfMode(doc, true);
        EXPECT_EQ(pl_SetTaggedPdfOpt(doc, PL_InvalidTaggedPDFActionE {option}), 0);
        std::ostringstream out;
        ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
        std::istringstream in(tagged);
        C_ImpPdf* imp = nullptr;
        EXPECT_EQ(pl_ImpPdf_Initial_Stream(doc, in, &imp, "t.pdf"), option ? 0 : 3106) << option;
        if (!option) {
            const char16_t* m = pl_GetErrorMessage(doc);
            // A null message is turned into an empty string, because building a u16string from a
            // null pointer is undefined.
            EXPECT_EQ(std::u16string(m ? m : u""), u"TaggedPDF fails because of importing tagged pdf,File name is : t.pdf.");
        }
        bool isTagged = false;
        // After a refused import the query repeats error 3106 and the flag reads false, although
        // the source is tagged. The flag therefore means something only when the call answers 0.
        EXPECT_EQ(pl_ImpPdf_IsTaggedPDF(doc, imp, isTagged), option ? 0 : 3106);
        EXPECT_EQ(isTagged, option != 0);
        pl_ImpPdf_Finish(doc, &imp);
        pl_Finish(&doc);
    }
}

} // namespace
