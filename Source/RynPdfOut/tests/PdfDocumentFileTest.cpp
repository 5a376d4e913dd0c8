/*
 * Writes whole documents through the public calls, to a string, a caller's stream or a temporary
 * file, and checks them byte for byte and with qpdf. The usual path is pl_Initial, options, open,
 * close and pl_Finish; the tests then vary it with pauses, reopening, failures and aborts. They
 * fix which error code and message each misuse gives, and which files are left on disk at the end.
 * Options and catalog entries are set before opening, and results are read after the document is
 * closed or finished.
 */
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfTestDoc.h"

#include <QpdfCheck.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

// Reads in binary mode so that the \r\n pairs and offsets stay as written. A file that cannot be
// opened gives an empty string, which the later comparisons or the qpdf check would then reject.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A path in the temporary directory that no other test process uses.
std::string tempPath(const char* name)
{
    // The process number goes in front of the name, as in 4711-RynPdfOut-temp.pdf, so tests run in
    // parallel do not overwrite each other's files.
    return (std::filesystem::temp_directory_path()
        / (std::to_string(getpid()) + "-" + name))
        .string();
}

// Whether text is a PDF date with its zone: "D:" 14 digits, sign, HH'mm'.
bool isPdfDate(const std::string& text)
{
    // 23 is the sum of "D:" (2), the digits (14), the sign (1), and two digits with an apostrophe
    // twice (6), as in D:20240101120000+01'00'. The length is checked first so that the fixed
    // positions below exist.
    if (text.size() != 23 || text.compare(0, 2, "D:") != 0)
        return false;
    for (size_t i = 2; i < 16; ++i) {
        // isdigit is undefined for negative values, so a plain char has to be cast before the
        // call.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    // Only + and - pass as the zone sign. A date ending in Z00'00' is a valid PDF date but returns
    // false here.
    return (text[16] == '+' || text[16] == '-') && std::isdigit(static_cast<unsigned char>(text[17]))
        && std::isdigit(static_cast<unsigned char>(text[18])) && text[19] == '\''
        && std::isdigit(static_cast<unsigned char>(text[20]))
        && std::isdigit(static_cast<unsigned char>(text[21])) && text[22] == '\'';
}

// The text between the end of the first occurrence of before and the next
// occurrence of after; empty when either is missing.
std::string between(const std::string& text, const std::string& before, const std::string& after)
{
    const size_t start = text.find(before);
    if (start == std::string::npos)
        return {};
    const size_t from = start + before.size();
    // The search for after starts behind before, so an earlier occurrence of it does not count. In
    // "a(b)c" with "(" and ")" the result is "b".
    const size_t end = text.find(after, from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// Copies the message into a string so that EXPECT_EQ compares the text and not the pointer.
std::u16string message(C_Pdf* doc)
{
    return pl_GetErrorMessage(doc);
}

// A page-less document written into a string.
std::string pageLess(int precision = 2)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, precision);
    std::ostringstream out;
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a string cannot do.
    EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
    EXPECT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    return out.str();
}

TEST(PdfDocumentFileTest, PageLessDocumentOnAStream)
{
    const std::string pdf = pageLess();
    EXPECT_QPDF_ACCEPTS(pdf, "pageless-stream");

    // The two header lines.
    EXPECT_EQ(pdf.substr(0, 16), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\r\n");
    // The root node with its MediaBox, the catalog and the information
    // dictionary with its defaults.
    EXPECT_NE(pdf.find("1 0 obj\n<<\n/Type /Pages\n/Kids []\n/Count 0\n/MediaBox [ 0 0 595 842 ] "
                       "/CropBox [ 0 0 595 842 ] /BleedBox [ 0 0 595 842 ] >>\nendobj\n"),
        std::string::npos)
        << pdf;
    EXPECT_NE(pdf.find("2 0 obj\n<<\n/Type /Catalog /Pages 1 0 R\n>>\nendobj\n"), std::string::npos)
        << pdf;
    // The date depends on the clock, so it is read from the file, checked for its form and then
    // put into the expected text, where /ModDate must repeat it.
    const std::string created = between(pdf, "3 0 obj\n<<\n/CreationDate (", ")");
    EXPECT_TRUE(isPdfDate(created)) << created;
    EXPECT_NE(pdf.find("3 0 obj\n<<\n/CreationDate (" + created + ")\n/ModDate (" + created
                  + ")\n/Producer (Corvane PDF Output Library 2.6.0 \\(Linux\\))\n"
                    "/Trapped /False\n>>\nendobj\n"),
        std::string::npos)
        << pdf;

    // Cross-reference lines of 20 bytes, the trailer and its end.
    const size_t xref = pdf.find("xref\n0 4\n0000000000 65535 f \n0000000016 00000 n \n");
    ASSERT_NE(xref, std::string::npos) << pdf;
    const std::string id = between(pdf, "trailer\n<<\n/Info 3 0 R/ID [<", ">");
    // 32 hexadecimal digits are a 16-byte identifier. A newly written file has the same value in
    // both places of /ID.
    ASSERT_EQ(id.size(), 32u) << pdf;
    // startxref must give the offset at which the table was really found, and /Size is the highest
    // object number plus one, here 3 + 1.
    const std::string tail = "trailer\n<<\n/Info 3 0 R/ID [<" + id + "><" + id
        + ">]\n/Size 4 /Root 2 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\r\n";
    // Without this the unsigned subtraction below would wrap around for a file shorter than the
    // tail.
    ASSERT_GE(pdf.size(), tail.size());
    EXPECT_EQ(pdf.substr(pdf.size() - tail.size()), tail);
}

// Proves that the qpdf check can fail; if it accepted everything, the other tests would gain
// nothing from it.
TEST(PdfDocumentFileTest, TheQpdfCheckRejectsABrokenFile)
{
    std::string broken = pageLess();
    // Cutting the file in half removes the trailer and startxref at its end.
    broken.resize(broken.size() / 2);
    const QpdfCheckResult result = qpdfCheck(broken, "broken-on-purpose");
    // Without qpdf there is no exit code to judge, so the test is skipped and does not count as
    // passed.
    if (!result.available)
        GTEST_SKIP() << "qpdf is not installed";
    EXPECT_NE(result.exitCode, 0) << result.output;
}

// Both documents have the same content and page size, so the identifier must depend on more than
// these.
TEST(PdfDocumentFileTest, IdentifiersDifferBetweenDocuments)
{
    const std::string first = between(pageLess(), "/ID [<", ">");
    const std::string second = between(pageLess(), "/ID [<", ">");
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
}

TEST(PdfDocumentFileTest, PageLessDocumentOnAFile)
{
    const std::string path = tempPath("RynPdfOut-pageless.pdf");
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_OpenPdf(doc, path.c_str(), PL_CoordTopDown, 612, 792), 0);
    EXPECT_EQ(doc->state, kPdfStateOpen);
    // The coordinate choice given on opening is kept as a document flag.
    EXPECT_EQ(doc->flags & kPdfFlagTopDown, kPdfFlagTopDown);
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    // A second close returns 0 and writes nothing.
    const std::string written = readFile(path);
    EXPECT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    EXPECT_EQ(readFile(path), written);
    EXPECT_QPDF_ACCEPTS(written, "pageless-file");
    std::filesystem::remove(path);
}

TEST(PdfDocumentFileTest, NumbersReservedAndNeverWrittenAreFreeLines)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
    // Number 1 went to the page tree root on opening. With 2 taken here, the catalog becomes 3 and
    // the information dictionary 4, so /Size is 5 and entry 2 is marked f.
    EXPECT_EQ(doc->newObjectNumber(), 2); // reserved, never written
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    const std::string pdf = out.str();
    EXPECT_NE(pdf.find("xref\n0 5\n0000000000 65535 f \n0000000016 00000 n \n"
                       "0000000000 00000 f \n"),
        std::string::npos)
        << pdf;
    EXPECT_NE(pdf.find("/Size 5 /Root 3 0 R"), std::string::npos) << pdf;
    EXPECT_QPDF_ACCEPTS(pdf, "reserved-free");
}

TEST(PdfDocumentFileTest, ObjectNumbersAfterOpening)
{
    PdfTestDoc d;
    // The fixture comes with its own output stream. It is taken away so that the document can be
    // opened on the stream below.
    d->outputStream = nullptr;
    std::ostringstream out;
    ASSERT_EQ(pl_OpenPdf_Stream(d.doc, out, PL_CoordBottomUp, 100, 100), 0);
    EXPECT_EQ(d->fileStructure().objects.xref[0].generation, 65535);
    EXPECT_EQ(d->document.pagesRoot.number, 1);
    EXPECT_EQ(d->newObjectNumber(), 2);
    // out is declared after d and is destroyed before it, so the document must not still point at
    // out when the fixture is torn down.
    d->outputStream = &d.out;
}

TEST(PdfDocumentFileTest, ACallersStreamThatAlreadyHoldsBytes)
{
    std::ostringstream out;
    out << std::string(100, 'x');
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    // Drops the 100 bytes that were there first. The first object must still be listed at 16 and
    // not at 116, since a reader counts from the header.
    const std::string pdf = out.str().substr(100);
    // Offsets count from the document's start.
    EXPECT_NE(pdf.find("0000000016 00000 n \n"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(pdf, "prefixed-stream");
}

// A stream like a pipe: it takes bytes but cannot tell its position.
class UnseekableBuffer : public std::streambuf {
public:
    // Collects everything written. The class overrides no seek function, and the default of
    // std::streambuf reports -1 as the position.
    std::string bytes;

protected:
    // No put area is set up, so single characters arrive here one at a time.
    int_type overflow(int_type ch) override
    {
        if (ch != traits_type::eof())
            bytes.push_back(traits_type::to_char_type(ch));
        return ch;
    }
    // Takes whole blocks; returning n reports them as fully written.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        bytes.append(s, static_cast<size_t>(n));
        return n;
    }
};

TEST(PdfDocumentFileTest, AStreamThatCannotTellItsPosition)
{
    // Both forms of the cross-reference need offsets, so the document must count its own bytes
    // whether or not object streams are used.
    for (bool objectStreams : {false, true}) {
        UnseekableBuffer buffer;
        std::ostream out(&buffer);
        // Confirms that the stream really behaves like a pipe; without this the test could pass
        // without testing anything.
        ASSERT_EQ(static_cast<int64_t>(out.tellp()), -1);
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        if (objectStreams)
            doc->options.objectStreams = true;
        ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
        ASSERT_EQ(pl_ClosePdf(doc), 0);
        pl_Finish(&doc);
        EXPECT_NE(buffer.bytes.find("startxref"), std::string::npos);
        EXPECT_QPDF_ACCEPTS(buffer.bytes, objectStreams ? "unseekable-objstm" : "unseekable");
    }
}

TEST(PdfDocumentFileTest, TemporaryCloseAndReopen)
{
    const std::string path = tempPath("RynPdfOut-temp.pdf");
    // A paused document can be completed in two ways, by pl_Finish alone or by pl_ClosePdf, and
    // both must give a whole file.
    for (bool finishOnly : {false, true}) {
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        ASSERT_EQ(pl_OpenPdf(doc, icu::UnicodeString::fromUTF8(path), PL_CoordBottomUp, 595, 842), 0);
        ASSERT_EQ(pl_ClosePdf_Temp(doc), 0);
        EXPECT_EQ(doc->state, kPdfStateTempClosed);
        // Pausing lets the file go, so nothing may be written until the document is reopened.
        EXPECT_EQ(doc->outputStream, nullptr);
        if (finishOnly) {
            // pl_Finish reopens and completes a paused document.
            EXPECT_EQ(pl_Finish(&doc), 0);
        } else {
            ASSERT_EQ(pl_ReOpenPdf(doc), 0);
            EXPECT_EQ(doc->state, kPdfStateOpen);
            // Pausing a second time puts the document back in the paused state, so pl_ClosePdf has
            // to reopen the file itself.
            ASSERT_EQ(pl_ClosePdf_Temp(doc), 0);
            ASSERT_EQ(pl_ClosePdf(doc), 0); // reopens at the end and completes
            pl_Finish(&doc);
        }
        EXPECT_QPDF_ACCEPTS(readFile(path), finishOnly ? "temp-finish" : "temp-close");
        std::filesystem::remove(path);
    }
}

TEST(PdfDocumentFileTest, AFailedReopenKeepsTheFileInUse)
{
    // The file is moved away while the document writes it, so that opening
    // its path again fails; the document goes on with the file it holds.
    const std::string path = tempPath("RynPdfOut-reopen.pdf");
    const std::string moved = tempPath("RynPdfOut-reopen-moved.pdf");
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_OpenPdf(doc, path.c_str(), PL_CoordBottomUp, 595, 842), 0);
    // On POSIX systems an open file stays writable after a rename, while its old path no longer
    // leads to it.
    std::filesystem::rename(path, moved);
    EXPECT_EQ(pl_ReOpenPdf(doc), 3301);
    EXPECT_EQ(message(doc),
        u"File Open Error,File name is : " + std::u16string(path.begin(), path.end()));
    // A null stream here would make the close below fail with 3324 and leave the moved file
    // without its end.
    ASSERT_NE(doc->outputStream, nullptr);
    EXPECT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    EXPECT_QPDF_ACCEPTS(readFile(moved), "reopen-failed");
    std::filesystem::remove(moved);
}

TEST(PdfDocumentFileTest, ACompletedFileOutlivesLaterFailures)
{
    // Reopening a closed document is a misuse, and closing it again fails,
    // but the file its first close completed stays as it was.
    const std::string path = tempPath("RynPdfOut-completed.pdf");
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_OpenPdf(doc, path.c_str(), PL_CoordBottomUp, 595, 842), 0);
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    const std::string completed = readFile(path);
    // Reopening returns 0 even though the document is complete; the misuse shows only at the
    // second close, which returns 3324.
    ASSERT_EQ(pl_ReOpenPdf(doc), 0);
    EXPECT_EQ(pl_ClosePdf(doc), 3324);
    pl_Finish(&doc);
    // An error is now recorded, and pl_Finish removes the file of a failed document, but not one
    // that a close has already completed.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(readFile(path), completed);
    std::filesystem::remove(path);
}

TEST(PdfDocumentFileTest, FailuresWithTheirMessages)
{
    {
        PdfTestDoc d;
        EXPECT_EQ(pl_OpenPdf(d.doc, "", PL_CoordBottomUp, 1, 1), 3316);
        EXPECT_EQ(message(d.doc), u"Empty File Name Error");
        // The cast chooses between the overloads for a char pointer and a Unicode string. A null
        // name is treated like an empty one.
        EXPECT_EQ(pl_OpenPdf(d.doc, static_cast<const char*>(nullptr), PL_CoordBottomUp, 1, 1), 3316);
        // The refusal comes before any object is set up, so the cross-reference table is still
        // empty.
        EXPECT_EQ(d->fileStructure().objects.xref.size(), 0u);
    }
    {
        PdfTestDoc d;
        EXPECT_EQ(pl_OpenPdf(d.doc, "/nonexistent-dir/x.pdf", PL_CoordBottomUp, 1, 1), 3301);
        EXPECT_EQ(message(d.doc), u"File Open Error,File name is : /nonexistent-dir/x.pdf");
    }
    {
        // Closing without an output, and pausing a caller's stream.
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        EXPECT_EQ(pl_ClosePdf(doc), 3324);
        EXPECT_EQ(message(doc), u"Empty Pointer Error");
        pl_Finish(&doc);
        std::ostringstream out;
        pl_Initial(&doc, 2);
        pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 1, 1);
        // A document on a caller's stream has no path from which it could be reopened, so pausing
        // it is refused.
        EXPECT_EQ(pl_ClosePdf_Temp(doc), 3324);
        pl_ClearErrCode(doc);
        // Clearing resets the code only, so the message has to be read together with the code to
        // tell whether an error is current.
        EXPECT_EQ(doc->lastError, 0);
        EXPECT_EQ(message(doc), u"Empty Pointer Error"); // the text stays
        // The refusal changed nothing: the document still completes.
        EXPECT_EQ(pl_ClosePdf(doc), 0);
        pl_Finish(&doc);
        EXPECT_QPDF_ACCEPTS(out.str(), "after-refused-pause");
    }
    {
        // A file whose bytes cannot be stored.
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        // On Linux /dev/full can be opened but every write to it fails for lack of space. Opening
        // therefore returns 0 and the failure shows at the close.
        ASSERT_EQ(pl_OpenPdf(doc, "/dev/full", PL_CoordBottomUp, 1, 1), 0);
        EXPECT_EQ(pl_ClosePdf(doc), 3304);
        // The file and the system's reason.
        EXPECT_EQ(message(doc), u"File Write Error,File name is : /dev/full (No space left on device)");
        doc->outputPath.remove(); // /dev/full is not ours to delete
        pl_Finish(&doc);
    }
}

// A file that was closed successfully is kept whatever comes before or after. An unclosed one is
// deleted by pl_Abort or after a recorded error, and stays when pl_Finish ends it without an
// error.
TEST(PdfDocumentFileTest, WhichFilesTeardownDeletes)
{
    const std::string path = tempPath("RynPdfOut-teardown.pdf");
    const struct {
        const char* what;
        bool fail; // an error is recorded before the end
        bool close; // pl_ClosePdf is called
        bool abort; // pl_Abort instead of pl_Finish
        bool kept;
    } cases[] = {
        {"completed", false, true, false, true},
        {"completed after a recovered error", true, true, false, true},
        {"failed and finished", true, false, false, false},
        {"aborted", false, false, true, false},
        {"aborted after closing", false, true, true, true},
        {"finished open without error", false, false, false, true},
    };
    for (const auto& c : cases) {
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        ASSERT_EQ(pl_OpenPdf(doc, path.c_str(), PL_CoordBottomUp, 595, 842), 0) << c.what;
        if (c.fail) {
            // A name of 200 characters is refused with 3361, which records an error but leaves the
            // document able to complete, as the second row shows.
            EXPECT_EQ(doc->writeName(std::string(200, 'n')), 3361);
        }
        if (c.close) {
            EXPECT_EQ(pl_ClosePdf(doc), 0) << c.what;
        }
        if (c.abort)
            pl_Abort(&doc);
        else
            pl_Finish(&doc);
        EXPECT_EQ(std::filesystem::exists(path), c.kept) << c.what;
        // The file finished while open is checked for existence only, because pl_ClosePdf was not
        // called for it.
        if (c.kept && c.close) {
            EXPECT_QPDF_ACCEPTS(readFile(path), "teardown-kept");
        }
        // Removing a missing file is not an error, so this also serves the rows where teardown
        // deleted it, and each row starts without a file.
        std::filesystem::remove(path);
    }
}

TEST(PdfDocumentFileTest, HeaderCommentsAreCommentLines)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    // 24 is the length of the text: 10 + 1 + 6 + 2 + 5. Both kinds of line break must end a
    // comment line, or the rest would stand in the file outside a comment.
    pl_SetHeaderComment(doc, "first line\nsecond\r\nthird", 24);
    std::istringstream more("skip:appended");
    // Moves past "skip:", so only "appended" is added. It joins the last line as "thirdappended",
    // and the stream is back at position 5 afterwards.
    more.seekg(5);
    ASSERT_EQ(pl_SetHeaderComment(doc, more), 0);
    EXPECT_EQ(more.tellg(), 5);
    std::ostringstream out;
    pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 1, 1);
    // Opening writes the comment and empties it, so it cannot be written a second time.
    EXPECT_EQ(doc->headerComment, "");
    pl_ClosePdf(doc);
    pl_Finish(&doc);
    const std::string pdf = out.str();
    // The comments follow the 16 header bytes. The 48 bytes compared are lines of 13, 9 and 16
    // bytes and then 10 bytes of the first object.
    EXPECT_EQ(pdf.substr(16, 48), "%first line\r\n%second\r\n%thirdappended\r\n1 0 obj\n<<");
    EXPECT_QPDF_ACCEPTS(pdf, "header-comment");
}

TEST(PdfDocumentFileTest, CatalogAndInformationEntries)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    // The page mode UseOC and the layout TwoPageRight belong to PDF 1.5, so the version is raised
    // before they are set.
    ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDF15), 0);
    doc->document.viewer.settings[PdfViewerSettings::kPageMode] = 5;
    doc->document.viewer.settings[PdfViewerSettings::kPageLayout] = 6;
    doc->document.language = "de-DE";
    doc->fileStructure().objects.info.title = u"Titel \u4e2d";
    doc->fileStructure().objects.info.author = u"A. Author";
    doc->fileStructure().objects.info.producer = u"Tests";
    // Only the creation date is given; /ModDate takes the same value, which keeps the expected
    // text free of the clock.
    doc->fileStructure().objects.info.creationDate = "D:20240101120000Z00'00'";
    std::ostringstream out;
    pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 1, 1);
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    const std::string pdf = out.str();
    EXPECT_NE(pdf.find("/Type /Catalog /Pages 1 0 R\n/PageMode /UseOC \n/PageLayout /TwoPageRight \n"
                       "/Lang (de-DE) >>\n"),
        std::string::npos)
        << pdf;
    EXPECT_NE(pdf.find(std::string("<<\n/Author (A. Author)\n/CreationDate (D:20240101120000Z00'00')\n"
                                   "/ModDate (D:20240101120000Z00'00')\n/Producer (Tests)\n"
                                   "/Title (\xFE\xFF\x00T\x00i\x00t\x00""e\x00l\x00 N-)\n"
                                   "/Trapped /False\n>>\n",
                  124)),
        std::string::npos)
        << pdf;
    EXPECT_QPDF_ACCEPTS(pdf, "catalog-info");
}

TEST(PdfDocumentFileTest, CrossReferenceStream)
{
    for (bool compress : {false, true}) {
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        // Object streams and cross-reference streams came with PDF 1.5, so the version is set
        // before they are turned on.
        ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDF15), 0);
        doc->options.objectStreams = true;
        doc->options.compress.flag = compress;
        std::ostringstream out;
        pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842);
        ASSERT_EQ(pl_ClosePdf(doc), 0);
        pl_Finish(&doc);
        const std::string pdf = out.str();
        // The classic table must be gone altogether; the stream object takes over its entries and
        // the trailer's keys.
        EXPECT_EQ(pdf.find("\nxref\n"), std::string::npos);
        // Size 7 covers the numbers 0 to 6. The classic page-less file needs 4, so the stream form
        // uses three more objects.
        EXPECT_NE(pdf.find("<</Type /XRef /Size 7 /Index[0 7]  /Info 3 0 R/ID[<"), std::string::npos) << pdf;
        // The widths make each entry 4 bytes: one for the type, two for an offset or object stream
        // number, and one for a generation or index. Seven entries are thus 28 bytes before any
        // compression.
        EXPECT_NE(pdf.find("/W[1 2 1]"), std::string::npos) << pdf;
        EXPECT_NE(pdf.find("/Type /ObjStm"), std::string::npos) << pdf;
        // The dictionaries looked for above stay readable in both runs, since compression changes
        // only the stream data; qpdf then has to decode the data itself.
        EXPECT_QPDF_ACCEPTS(pdf, compress ? "xref-stream-flate" : "xref-stream");
    }
}

} // namespace
