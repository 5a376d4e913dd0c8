// Files written under the document options, checked with qpdf and pdfinfo.

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <QpdfCheck.h>

#include <RynPdfOut/PdfLib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

namespace {

// A document with the options that set applies, written into a string;
// body writes what the document holds between opening and closing.
std::string pageLess(
    const std::function<void(C_Pdf*)>& set, const std::function<void(C_Pdf*)>& body = {})
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    set(doc);
    std::ostringstream out;
    EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
    if (body)
        body(doc);
    EXPECT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    return out.str();
}

// An empty page under the root node, for readers that refuse page-less
// files.
void addEmptyPage(C_Pdf* doc)
{
    const int32_t number = doc->newObjectNumber();
    PdfWriterState save;
    doc->beginObject(0, number, save);
    EXPECT_EQ(doc->writePrintf("<< /Type /Page /Parent %i 0 R >>\n", doc->document.pagesRoot.number), 0);
    EXPECT_EQ(doc->endObject(save), 0);
    doc->pagesNode->kids.push_back(PdfObjRef {number, 0});
    ++doc->pagesNode->kidCount;
}

// The number n of the first "/key n 0 R" in text; -1 when there is none.
int referenceAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find("/" + key + " ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 2);
}

TEST(PdfOptionsFileTest, HeaderVersionPerCode)
{
    const struct {
        PL_Version code;
        const char* header;
    } cases[] = {
        {PL_PDF13, "%PDF-1.3\n"},
        {PL_PDF14, "%PDF-1.4\n"},
        {PL_PDF15, "%PDF-1.5\n"},
        {PL_PDF16, "%PDF-1.6\n"},
        {PL_PDF17, "%PDF-1.7\n"},
        // Unknown codes: 1.3 up to 0x303, else 1.4.
        {PL_Version(0x302), "%PDF-1.3\n"},
        {PL_Version(0x3004), "%PDF-1.4\n"},
    };
    for (const auto& c : cases) {
        const std::string pdf
            = pageLess([&](C_Pdf* doc) { ASSERT_EQ(pl_SetPdfVersion(doc, c.code), 0); });
        EXPECT_EQ(pdf.substr(0, 9), c.header);
        EXPECT_QPDF_ACCEPTS(pdf, "options-version-" + std::to_string(c.code));
    }
}

TEST(PdfOptionsFileTest, ObjectStreamsAsciiAndCompression)
{
    const struct {
        const char* name;
        PL_Version version;
        bool objectStreams, ascii, compress;
    } cases[] = {
        {"objstm", PL_PDF15, true, false, false},
        {"objstm-flate", PL_PDF15, true, false, true},
        {"objstm-ascii", PL_PDF16, true, true, false},
        {"objstm-flate-ascii", PL_PDF17, true, true, true},
        {"objstm-ignored-14", PL_PDF14, true, false, true},
        {"ascii", PL_PDF14, false, true, true},
    };
    const bool qpdf = haveTool("qpdf");
    for (const auto& c : cases) {
        const std::string pdf = pageLess([&](C_Pdf* doc) {
            ASSERT_EQ(pl_SetPdfVersion(doc, c.version), 0);
            pl_SetObjOpt(doc, c.objectStreams);
            pl_PutASCIIFilter(doc, c.ascii);
            PL_CompressOptionTD compress {0, c.compress, 80};
            pl_PutCompressOpt(doc, &compress);
            PL_InfoTD info {u"Author", nullptr, u"Options", nullptr, nullptr};
            pl_SetDocInfo(doc, &info);
        });
        SCOPED_TRACE(c.name);
        const bool streams = c.objectStreams && c.version >= PL_PDF15;
        EXPECT_EQ(pdf.find("\nxref\n") == std::string::npos, streams);
        EXPECT_EQ(pdf.find("/Type /XRef") != std::string::npos, streams);
        EXPECT_EQ(pdf.find("/Type /ObjStm") != std::string::npos, streams);
        if (streams) {
            // The offset field is as wide as the largest offset needs: the
            // cross-reference stream's own offset.
            const long start = std::atol(pdf.c_str() + pdf.rfind("startxref\n") + 10);
            EXPECT_NE(pdf.find(start < 256 ? "/W[1 1 1]" : "/W[1 2 1]"), std::string::npos);
            // The object stream carries the document's filters: Flate, then
            // ASCII85 under ASCII output; the cross-reference stream only
            // Flate.
            const char* filters = c.compress
                ? (c.ascii ? "/Filter [ /ASCII85Decode /FlateDecode ]" : "/Filter /FlateDecode")
                : nullptr;
            if (filters) {
                EXPECT_NE(pdf.find(filters), std::string::npos) << pdf;
            } else {
                EXPECT_EQ(pdf.find("/Filter"), std::string::npos);
            }
        }
        EXPECT_QPDF_ACCEPTS(pdf, std::string("options-") + c.name);
        if (!qpdf || !streams)
            continue;
        // qpdf decodes the object stream that holds the information
        // dictionary.
        const int info = referenceAfter(pdf, "Info");
        ASSERT_GT(info, 0);
        const ToolRun shown = runTool(
            "qpdf", "--show-object=" + std::to_string(info) + " '" + pdfOutPath(std::string("options-") + c.name) + "'");
        EXPECT_EQ(shown.exitCode, 0) << shown.output;
        EXPECT_NE(shown.output.find("/Title (Options)"), std::string::npos) << shown.output;
        EXPECT_NE(shown.output.find("/Author (Author)"), std::string::npos) << shown.output;
    }
}

TEST(PdfOptionsFileTest, ObjectStreamsStayOnOnceUsed)
{
    // An object waits in an object stream when object streams are turned
    // off before closing: they stay on, so that the file lists it.
    int32_t number = 0;
    const std::string pdf = pageLess(
        [](C_Pdf* doc) {
            ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDF15), 0);
            pl_SetObjOpt(doc, true);
        },
        [&](C_Pdf* doc) {
            number = doc->newObjectNumber();
            PdfWriterState save;
            doc->beginObject(1503, number, save); // an object-stream member
            EXPECT_EQ(doc->writePrintf("<< /Marker (kept) >>\n"), 0);
            EXPECT_EQ(doc->endObject(save), 0);
            pl_SetObjOpt(doc, false);
            EXPECT_TRUE(doc->options.objectStreams);
            EXPECT_EQ(pl_SetPdfVersion(doc, PL_PDF14), 0);
            EXPECT_TRUE(doc->options.objectStreams);
        });
    EXPECT_NE(pdf.find("/Type /XRef"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(pdf, "options-objstm-kept");
    const ToolRun shown = runTool("qpdf", "--show-object=" + std::to_string(number)
        + " '" + pdfOutPath("options-objstm-kept") + "'");
    EXPECT_NE(shown.output.find("/Marker (kept)"), std::string::npos) << shown.output;
}

TEST(PdfOptionsFileTest, FlateContentStreamsDecode)
{
    // A content stream under text compression, with and without ASCII
    // output, read back by qpdf.
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    std::string content;
    for (int i = 0; i < 600; ++i)
        content += "0 0 m " + std::to_string(i) + " " + std::to_string(i % 97) + " l S\n";
    for (bool ascii : {false, true}) {
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        PL_CompressOptionTD compress {0, true, 80};
        pl_PutCompressOpt(doc, &compress);
        pl_PutASCIIFilter(doc, ascii);
        std::ostringstream out;
        ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
        const int number = doc->newObjectNumber();
        PdfWriterState save;
        doc->beginObject(0, number, save);
        std::string text = content;
        ASSERT_EQ(doc->writeContentStream(text), 0);
        ASSERT_EQ(doc->endObject(save), 0);
        ASSERT_EQ(pl_ClosePdf(doc), 0);
        pl_Finish(&doc);
        const std::string written = out.str();
        const std::string name = ascii ? "options-content-flate-ascii" : "options-content-flate";
        EXPECT_NE(
            written.find(ascii ? "/Filter [ /ASCII85Decode /FlateDecode ]" : "/Filter /FlateDecode"),
            std::string::npos);
        if (ascii) {
            // Nothing but ASCII in the file after its binary header comment.
            const std::string body = written.substr(16);
            EXPECT_EQ(body.find_first_of(std::string("\x80\xFF\0", 3)), std::string::npos);
        }
        EXPECT_QPDF_ACCEPTS(written, name);
        const ToolRun decoded = runTool("qpdf", "--show-object=" + std::to_string(number)
            + " --filtered-stream-data '" + pdfOutPath(name) + "'");
        EXPECT_EQ(decoded.exitCode, 0);
        EXPECT_EQ(decoded.output, content);
    }
}

TEST(PdfOptionsFileTest, NonLatinTitleAndDatesReachTheInformation)
{
    const std::string pdf = pageLess([](C_Pdf* doc) {
        PL_Info2TD info {};
        info.title = u"\u041e\u0442\u0447\u0451\u0442 \u5831\u544a \U0001F600";
        info.author = u"Zo\u00eb";
        info.subject = u"plain";
        info.producer = u"Option tests";
        info.creationDate = {2024, 2, 29, 13, 5, 9, 1, 9, 30};
        info.modDate = {2025, 7, 1, 8, 0, 0, 2, 4, 0};
        info.trapped = 2;
        ASSERT_EQ(pl_SetDocInfo2(doc, &info), 0);
        ASSERT_EQ(pl_SetDocumentLang(doc, "ru"), 0);
        pl_PutPageModeOpt(doc, PL_PageModeE {3});
        pl_PutPageLayoutOpt(doc, PL_PageLayoutE {2});
    },
        addEmptyPage);
    EXPECT_NE(
        pdf.find("/CreationDate (D:20240229130509+09'30')\n/ModDate (D:20250701080000-04'00')\n"),
        std::string::npos)
        << pdf;
    EXPECT_NE(pdf.find("/Trapped /True\n"), std::string::npos);
    EXPECT_NE(
        pdf.find("/PageMode /UseThumbs \n/PageLayout /OneColumn \n/Lang (ru)"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(pdf, "options-info");
    if (!haveTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo is not installed";
    const ToolRun shown = runTool("pdfinfo", "-enc UTF-8 -isodates '" + pdfOutPath("options-info") + "'");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find("Title:           \xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 "
                                "\xE5\xA0\xB1\xE5\x91\x8A \xF0\x9F\x98\x80\n"),
        std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("Author:          Zo\xC3\xAB\n"), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("Producer:        Option tests\n"), std::string::npos);
    EXPECT_NE(shown.output.find("CreationDate:    2024-02-29T13:05:09+09:30\n"), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("ModDate:         2025-07-01T08:00:00-04\n"), std::string::npos)
        << shown.output;
}

TEST(PdfOptionsFileTest, TaggedModeAndEmptyRequestsAtOpen)
{
    // A tagged document without pages: marked, with a structure root
    // whose Document wrapper has no kids, an empty parent tree and the
    // document's language.
    const std::string tagged = pageLess([](C_Pdf* d) {
        pl_SetTaggedPdfMode(d, true);
        ASSERT_EQ(pl_SetDocumentLang(d, "fr-CA"), 0);
    });
    EXPECT_NE(tagged.find("/MarkInfo"), std::string::npos);
    EXPECT_NE(tagged.find("/Type /StructTreeRoot"), std::string::npos);
    EXPECT_TRUE(std::regex_search(tagged, std::regex("/ParentTreeNextKey\\s+0\\s")));
    EXPECT_NE(tagged.find("/Lang (fr-CA)"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(tagged, "options-tagged-pageless");

    // Without a request the same calls write a file: empty passwords with
    // all permissions, and tagged mode switched off again.
    const std::string pdf = pageLess([](C_Pdf* d) {
        PL_EncryptOptionTD none {"", "", -4, 0, 0, true};
        ASSERT_EQ(pl_PutEncryptOpt(d, &none), 0);
        pl_SetTaggedPdfMode(d, true);
        pl_SetTaggedPdfMode(d, false);
    });
    EXPECT_EQ(pdf.find("/Encrypt"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(pdf, "options-not-refused");

    // A password, a master password or a restriction alone: an encrypted
    // file.
    const PL_EncryptOptionTD requests[] = {
        {"user", "", -4, 0, 0, true}, {"", "owner", -4, 0, 0, true}, {"", "", 0x4, 0, 0, true}};
    for (const PL_EncryptOptionTD& request : requests) {
        const std::string sealed = pageLess([&](C_Pdf* d) {
            PL_EncryptOptionTD r = request;
            ASSERT_EQ(pl_PutEncryptOpt(d, &r), 0);
        });
        EXPECT_NE(sealed.find("/Encrypt"), std::string::npos);
    }
}

} // namespace
