// XMP packets: the document packet's bytes for the information it mirrors,
// escaping, the language of the title, the identifier; well-formed packets
// whatever the text; the metadata stream of a PDF/A catalog.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfTestDoc.h"
#include "PdfXmp.h"

#include <QpdfCheck.h>
#include <ToolRun.h>

#include <RynPdfOut/PdfLib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Builds a new document for each call, so two packets compared in one test share no state and
// differ only by the arguments. In the tests below level 2 yields conformance B and level 1
// conformance A; an empty language leaves the title tagged x-default.
std::string documentPacket(const PdfInfoRecord& info, int32_t level = 2, const std::string& language = "",
    const UnicodeString& producer = u"Producer")
{
    PdfTestDoc d;
    d->conformance().pdfaMode = level;
    d->document.language = language;
    std::string out;
    d->writeDocumentXmp(info, producer, out);
    return out;
}

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Whether xmllint finds text well-formed; true when xmllint is missing.
bool wellFormed(const std::string& text, const std::string& name)
{
    if (!haveTool("xmllint"))
        return true;
    std::filesystem::create_directories(testOutputDir() / "xmp-out");
    const std::string path = (testOutputDir() / "xmp-out" / (name + ".xml")).string();
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before xmllint opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    // Only the exit code counts: --noout suppresses the parsed document. The single quotes keep a
    // path with spaces in one argument.
    return runTool("xmllint", "--noout '" + path + "'").exitCode == 0;
}

TEST(PdfXmpTest, EmptyInformationGivesTheBarePacket)
{
    PdfInfoRecord info;
    const std::string packet = documentPacket(info, 2, "", u"Corvane PDF Output Library 2.6.0 (Linux)");
    // The begin attribute holds the UTF-8 byte order mark (EF BB BF), and the id is the fixed one
    // by which XMP scanners find a packet. Comparing a prefix also proves that nothing precedes
    // the packet.
    const std::string head = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n<x:xmpmeta";
    EXPECT_EQ(packet.substr(0, head.size()), head);
    EXPECT_TRUE(contains(packet, "<pdfaid:part>1</pdfaid:part>\n<pdfaid:amd>ISO 19005-1:2005</pdfaid:amd>\n"
                                 "<pdfaid:conformance>B</pdfaid:conformance>\n"));
    EXPECT_TRUE(contains(packet, "<pdf:Producer>Corvane PDF Output Library 2.6.0 (Linux)</pdf:Producer>\n"));
    // The creator tool and the description are written even when empty, while title, creator,
    // keywords and trapped, checked in the loop below, are left out altogether.
    EXPECT_TRUE(contains(packet, "<xmp:CreatorTool></xmp:CreatorTool>\n"));
    EXPECT_TRUE(contains(packet, "<rdf:li xml:lang=\"x-default\"></rdf:li>\n</rdf:Alt>\n</dc:description>\n"));
    for (const char* absent : { "<dc:title>", "<dc:creator>", "<pdf:Keywords>", "<pdf:Trapped>" })
        EXPECT_FALSE(contains(packet, absent)) << absent;
    // Comparing the last bytes, not merely searching, shows that nothing follows the closing
    // xpacket instruction; its "w" marks the packet as writable.
    const std::string tail = "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    EXPECT_EQ(packet.substr(packet.size() - tail.size()), tail);
    EXPECT_TRUE(contains(documentPacket(info, 1), "<pdfaid:conformance>A</pdfaid:conformance>"));
    // The extension schema: one line of 830 bytes.
    const std::string open = "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n";
    // The count starts after the line break that ends the opening tag and runs up to the closing
    // tag, so a line break in front of the closing tag is counted too.
    const size_t from = packet.find(open) + open.size();
    const size_t to = packet.find("</rdf:Description>", from);
    EXPECT_EQ(to - from, 830u);
    EXPECT_TRUE(wellFormed(packet, "empty-information"));
}

// Texts are escaped and mirror the information dictionary: producer and
// dates as written there, the title in the document's language.
TEST(PdfXmpTest, InformationIsMirroredEscaped)
{
    PdfInfoRecord info;
    info.title = u"Fish & Chips <b> > \u0001bell \U0001F41F";
    info.title.append(static_cast<UChar>(0xD800)); // a lone surrogate
    info.author = u"Zo\u00eb \"Z\" O'Neil";
    info.subject = u"Tab\there";
    info.keywords = u"a&b";
    info.creator = u"Maker";
    info.creationDate = "D:20240229130509+09'30'";
    info.modDate = "D:20250701080000Z00'00'";
    info.trappedSet = true;
    info.trapped = "True";
    const std::string packet = documentPacket(info, 2, "ja", u"P & Q");
    EXPECT_TRUE(contains(packet, "<rdf:li xml:lang=\"ja\">Fish &amp; Chips &lt;b> > bell \xF0\x9F\x90\x9F</rdf:li>"))
        << packet;
    // The description stays x-default although the document's language is "ja"; only the title
    // follows the language. The tab survives, being a control character that XML allows.
    EXPECT_TRUE(contains(packet, "<rdf:li xml:lang=\"x-default\">Tab\there</rdf:li>"));
    // Quotes need no escape here, since the text stands in element content and not in an
    // attribute.
    EXPECT_TRUE(contains(packet, "<rdf:li>Zo\xC3\xAB \"Z\" O'Neil</rdf:li>"));
    EXPECT_TRUE(contains(packet, "<pdf:Producer>P &amp; Q</pdf:Producer>\n<pdf:Keywords>a&amp;b</pdf:Keywords>\n"
                                 "<pdf:Trapped>True</pdf:Trapped>\n"));
    // Both forms of PDF offset become hours and minutes with a colon: +09'30' gives +09:30 and
    // Z00'00' gives +00:00.
    EXPECT_TRUE(contains(packet, "<xmp:ModifyDate>2025-07-01T08:00:00+00:00</xmp:ModifyDate>\n"
                                 "<xmp:CreateDate>2024-02-29T13:05:09+09:30</xmp:CreateDate>\n"));
    EXPECT_TRUE(wellFormed(packet, "escaped-information"));
    // A language tag that would break the attribute is not used.
    EXPECT_TRUE(contains(documentPacket(info, 2, "ja\"x"), "<rdf:li xml:lang=\"x-default\">Fish"));
}

// The identifier is derived from the record and not drawn at random: the same record gives the
// same value again, another producer leaves it alone, and another title changes it.
TEST(PdfXmpTest, DocumentIdFollowsTheInformationOnly)
{
    PdfInfoRecord info;
    info.title = u"Report";
    info.creationDate = "D:20240101000000Z00'00'";
    const std::string id = PdfXmpDocumentId(info);
    // 41 is the 5 characters of "uuid:" plus the 36 of a UUID. Its dashes, at 8, 13, 18 and 23
    // within the UUID, therefore stand at 13, 18, 23 and 28 here.
    EXPECT_EQ(id.size(), 41u);
    EXPECT_EQ(id.substr(0, 5), "uuid:");
    for (size_t dash : { 13u, 18u, 23u, 28u })
        EXPECT_EQ(id[dash], '-') << id;
    EXPECT_EQ(PdfXmpDocumentId(info), id);
    EXPECT_TRUE(contains(documentPacket(info, 2, "", u"One"), "<xmpMM:DocumentID>" + id + "</xmpMM:DocumentID>"));
    EXPECT_TRUE(contains(documentPacket(info, 2, "", u"Other"), "<xmpMM:DocumentID>" + id + "</xmpMM:DocumentID>"));
    info.title = u"Report 2";
    EXPECT_NE(PdfXmpDocumentId(info), id);
}

// A date that is incomplete or has a non-digit among its digits gives an empty string; "D:2025" is
// not filled up to the first of January.
TEST(PdfXmpTest, DatesOfThePacket)
{
    const struct {
        const char* pdf;
        const char* xmp;
    } cases[] = {
        { "D:20240229130509+09'30'", "2024-02-29T13:05:09+09:30" },
        { "D:19991231235959-05'00'", "1999-12-31T23:59:59-05:00" },
        { "D:20250701080000Z00'00'", "2025-07-01T08:00:00+00:00" },
        { "D:2025", "" },
        { "", "" },
        { "D:2025x701080000Z", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfXmpDateOf(c.pdf), c.xmp) << c.pdf;
}

TEST(PdfXmpTest, FontPacketIsWellFormed)
{
    PdfTestDoc d;
    std::string out;
    d->writeFontXmp("A&B<Sans>", u"\u00a9 2020 Foundry & Co", u"Foundry <Ltd>", u"Free\u0002 use", out);
    EXPECT_TRUE(contains(out, "<xmpRights:Copyright>\xC2\xA9 2020 Foundry &amp; Co</xmpRights:Copyright>\n"
                              "<xmpRights:Marked>true</xmpRights:Marked>\n"
                              "<xmpRights:Owner>Foundry &lt;Ltd></xmpRights:Owner>\n"
                              "<xmpRights:UsageTerms>Free use</xmpRights:UsageTerms>\n"));
    EXPECT_TRUE(contains(out, "<xmp:Title>A&amp;B&lt;Sans></xmp:Title>"));
    // Unlike the document's packet, this one ends at the xmpmeta element, with no xpacket
    // instruction after it.
    const std::string tail = "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_TRUE(wellFormed(out, "font-packet"));
}

// The catalog of a PDF/A document refers to its packet, written plain and
// uncompressed; the caller's packet replaces the generated one; other
// documents have none.
TEST(PdfXmpTest, PdfACatalogCarriesTheMetadataStream)
{
    // Writes a one-page document into memory and returns its bytes. Level 2 selects PDF/A-1b,
    // other values PDF 1.4, and the output intent is set either way, so the runs differ only in
    // version and packet. The checks are EXPECT and not ASSERT because a lambda that returns a
    // value cannot use ASSERT's bare return.
    const auto write = [](int32_t level, const char* callerPacket) {
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        // Compression is on for the document, so finding the packet as plain text in the output
        // shows that its stream is exempt.
        doc->options.compress.flag = true;
        PL_Info2TD info {};
        info.title = u"Annual report";
        info.creator = u"Maker";
        EXPECT_EQ(pl_SetDocInfo2(doc, &info), 0);
        if (callerPacket)
            pl_SetXMPData(doc, callerPacket, static_cast<int>(std::strlen(callerPacket)));
        EXPECT_EQ(pl_SetPdfVersion(doc, level == 2 ? PL_PDFA1b : PL_PDF14), 0);
        std::ostringstream out;
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 200, 200), 0);
        unsigned intent = 0;
        EXPECT_EQ(pl_LoadStdOutputIntent(doc, PL_OutIntentStdE {0}, intent, nullptr), 0);
        EXPECT_EQ(pl_SetOutputIntent(doc, intent, PL_OutputIntent_PDFA), 0);
        EXPECT_EQ(pl_CreatePages(doc), 0);
        EXPECT_EQ(pl_CreatePage(doc), 0);
        EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
        EXPECT_EQ(pl_ClosePages(doc), 0);
        EXPECT_EQ(pl_ClosePdf(doc), 0);
        pl_Finish(&doc);
        return out.str();
    };
    const std::string pdfa = write(2, nullptr);
    EXPECT_TRUE(contains(pdfa, "/Metadata "));
    EXPECT_TRUE(contains(pdfa, "/Subtype /XML /Length "));
    EXPECT_TRUE(contains(pdfa, "<rdf:li xml:lang=\"x-default\">Annual report</rdf:li>"));
    EXPECT_TRUE(contains(pdfa, "<xmp:CreatorTool>Maker</xmp:CreatorTool>"));
    EXPECT_QPDF_ACCEPTS(pdfa, "xmp-pdfa-catalog");
    const std::string given = write(2, "<x>caller's own</x>");
    // Matching from "stream" to "endstream" proves that the caller's bytes are the whole stream,
    // with nothing added or escaped.
    EXPECT_TRUE(contains(given, "stream\n<x>caller's own</x>\nendstream"));
    // This id opens the generated packet, so its absence shows that the caller's packet replaces
    // it and does not merely join it.
    EXPECT_FALSE(contains(given, "W5M0MpCehiHzreSzNTczkc9d"));
    // The caller's packet is set here as well, but without PDF/A neither the reference nor the
    // bytes may appear.
    const std::string plain = write(0, "<x>caller's own</x>");
    EXPECT_FALSE(contains(plain, "/Metadata"));
    EXPECT_FALSE(contains(plain, "caller's own"));
}

TEST(PdfXmpTest, EscapingDropsWhatXmlForbids)
{
    const struct {
        UnicodeString in;
        UnicodeString out;
    } cases[] = {
        { u"a&b<c>d", u"a&amp;b&lt;c>d" },
        { u"\"quoted\" 'single'", u"\"quoted\" 'single'" },
        { u"tab\tline\ncr\r", u"tab\tline\ncr\r" },
        { u"\u0000\u0001\u001f\ufffe\uffff", u"" },
        { UnicodeString(u"x") + UnicodeString(static_cast<UChar>(0xDC00)) + u"y", u"xy" },
        { u"\U0001F600", u"\U0001F600" },
    };
    for (const auto& c : cases) {
        // The old content must be gone after the call: the result replaces the target and is not
        // appended to it.
        UnicodeString target(u"stale");
        XmlEscapeText(c.in, target);
        EXPECT_EQ(target, c.out);
    }
}

} // namespace
