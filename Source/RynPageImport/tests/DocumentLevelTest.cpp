// What a source is as a whole: the mark information, the version and
// conformance, the output intents, the document information texts, and
// the page content of the selected page.

#include "PdfAssembler.h"
#include "PdfOracle.h"
#include "PdfText.h"
#include "SourceFile.h"

#include <RynPageImport/PageImport.h>

#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace RynPageImportNS {
namespace {

// toUTF8String appends to its target, so the string has to start empty.
std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Opens an assembled document and keeps the result of init for the test to check. Members are
// initialised in the order of their declaration: the stream must come before the import built on
// it, and code must come last because its initialiser calls init on the finished import.
struct Doc {
    std::istringstream in;
    CRynPageImport import;
    int code;
    Doc(PdfAssembler pdf, const std::string& trailer) : in(pdf.classic(trailer)), import(in, ""), code(import.init()) {}
};

// A document whose catalog carries extra keys, with further objects from 4.
PdfAssembler withCatalog(const std::string& keys, const std::map<int, std::string>& more = {})
{
    PdfAssembler pdf = PdfAssembler::minimal();
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R " + keys + " >>";
    // These are assigned last, so an entry whose number the document already uses replaces that
    // object, the catalog included.
    for (const auto& [num, text] : more)
        pdf.objects[num] = text;
    return pdf;
}

TEST(DocumentLevelTest, MarkInformation)
{
    // The last two rows hold the text "/Marked true" inside a nested dictionary and inside a
    // string. A plain text search would find it in both and report a marked document.
    const struct {
        const char* keys;
        bool marked;
    } cases[] = {
        {"/MarkInfo << /Marked true >>", true},
        {"/MarkInfo 7 0 R", true},
        {"/MarkInfo << /Marked false >>", false},
        {"", false},
        {"/MarkInfo null", false},
        // Only the dictionary's own key counts.
        {"/MarkInfo << /Marked false /Sub << /Marked true >> >>", false},
        {"/MarkInfo << /Suspects (/Marked true) >>", false},
    };
    for (const auto& c : cases) {
        // Object 7 is written for every row, but only the second row refers to it.
        Doc doc(withCatalog(c.keys, {{7, "<< /Marked true >>"}}), "/Root 1 0 R");
        ASSERT_EQ(doc.code, 0) << c.keys;
        EXPECT_EQ(doc.import.isMarked(), c.marked) << c.keys;
    }
}

TEST(DocumentLevelTest, VersionAndConformance)
{
    // The level is given in three spellings: attributes in double quotes, elements of their own,
    // and attributes in single quotes.
    const std::string xmpB = "<rdf:Description pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>";
    const std::string xmpA = "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>A</pdfaid:conformance>";
    const std::string xmp2 = "<rdf:Description pdfaid:part='2' pdfaid:conformance='B'/>";
    // The length counts the XML alone; the line end before endstream is not part of it.
    const auto metadata = [](const std::string& xml) {
        return "<< /Type /Metadata /Length " + std::to_string(xml.size()) + " >>\nstream\n" + xml + "\nendstream";
    };
    const struct {
        const char* name;
        const char* intentS; // "" for none
        std::string info;    // the Info dictionary, "" for none
        std::string xmp;     // metadata object text, "" for none
        const char* header;
        // With no intent this is the minor digit of the header, 7 for "%PDF-1.7". A PDF/A level
        // together with a 2003 PDF/X level gives the bits of both: 8196 | 1540 = 9732 and 4100 |
        // 1028 = 5124. Beside PDF/X-1a:2001 the PDF/A level is dropped and 515 remains. A PDF/A
        // intent without an Info dictionary gives just the header's 4, but with an Info that names
        // no level it gives 4100, the same as PDF/A-1a.
        int version;
    } cases[] = {
        {"PDF/X-1a:2001", "/GTS_PDFX", "<< /GTS_PDFXVersion (PDF/X-1a:2001) >>", "", "%PDF-1.3", 515},
        {"PDF/X-1:2001 with the 1a conformance", "/GTS_PDFX",
         "<< /GTS_PDFXVersion (PDF/X-1:2001) /GTS_PDFXConformance (PDF/X-1a:2001) >>", "", "%PDF-1.3", 515},
        {"PDF/X-1:2001", "/GTS_PDFX", "<< /GTS_PDFXVersion (PDF/X-1:2001) >>", "", "%PDF-1.3", 259},
        {"PDF/X-3:2002", "/GTS_PDFX", "<< /GTS_PDFXVersion (PDF/X-3:2002) >>", "", "%PDF-1.3", 771},
        {"PDF/X-1a:2003", "/GTS_PDFX", "<< /GTS_PDFXVersion (PDF/X-1a:2003) >>", "", "%PDF-1.4", 1028},
        {"PDF/X-2:2003", "/GTS_PDFX", "<< /GTS_PDFXVersion (PDF/X-2:2003) >>", "", "%PDF-1.4", 1284},
        {"PDF/X-3:2003", "/GTS_PDFX", "<< /GTS_PDFXVersion (PDF/X-3:2003) >>", "", "%PDF-1.4", 1540},
        {"PDF/X-4", "/GTS_PDFX", "<< /GTS_PDFXVersion (PDF/X-4) >>", "", "%PDF-1.6", 3840},
        {"PDF/X without version keys", "/GTS_PDFX", "<< /Title (t) >>", "", "%PDF-1.3", 515},
        {"a version name inside a string is no key", "/GTS_PDFX",
         "<< /Title (/GTS_PDFXVersion (PDF/X-3:2003)) >>", "", "%PDF-1.3", 515},
        {"PDF/A-1b and PDF/X-3:2003", "/GTS_PDFA1",
         "<< /GTS_PDFAVersion (PDF/A-1b) /GTS_PDFXVersion (PDF/X-3:2003) >>", "", "%PDF-1.4", 9732},
        {"PDF/A-1a and PDF/X-1a:2003", "/GTS_PDFA1",
         "<< /GTS_PDFAVersion (PDF/A-1a) /GTS_PDFXVersion (PDF/X-1a:2003) >>", "", "%PDF-1.4", 5124},
        {"PDF/A-1b and PDF/X-1a:2001", "/GTS_PDFA1",
         "<< /GTS_PDFAVersion (PDF/A-1b) /GTS_PDFXVersion (PDF/X-1a:2001) >>", "", "%PDF-1.4", 515},
        {"PDF/A-2 by its Info key", "/GTS_PDFA1", "<< /GTS_PDFAVersion (PDF/A-2b) >>", "", "%PDF-1.4", 61440},
        {"PDF/A without Info", "/GTS_PDFA1", "", "", "%PDF-1.4", 4},
        {"PDF/A-1b by its metadata", "/GTS_PDFA1", "<< /Title (t) >>", metadata(xmpB), "%PDF-1.4", 8196},
        {"PDF/A-1a by its metadata", "/GTS_PDFA1", "<< /Title (t) >>", metadata(xmpA), "%PDF-1.4", 4100},
        {"PDF/A-2 by its metadata", "/GTS_PDFA1", "<< /Title (t) >>", metadata(xmp2), "%PDF-1.4", 61440},
        {"PDF/A without any level", "/GTS_PDFA1", "<< /Title (t) >>", "", "%PDF-1.4", 4100},
        {"header 1.4, no intents", "", "<< /Title (t) >>", "", "%PDF-1.4", 4},
        {"header 1.0", "", "", "", "%PDF-1.0", 0},
        {"header 1.7", "", "", "", "%PDF-1.7", 7},
    };
    for (const auto& c : cases) {
        std::string keys = c.intentS[0] ? std::string("/OutputIntents [5 0 R]") : std::string();
        // Object 5 is written for every row, but the catalog refers to it only if the row names an
        // intent.
        std::map<int, std::string> more{{5, std::string("<< /Type /OutputIntent /S ") + c.intentS + " >>"}};
        if (!c.xmp.empty()) {
            keys += " /Metadata 6 0 R";
            more[6] = c.xmp;
        }
        std::string trailer = "/Root 1 0 R";
        // The object and its trailer entry are added together, so an empty text means a file with
        // no /Info at all, which is a different case from an Info dictionary without version keys.
        if (!c.info.empty()) {
            more[4] = c.info;
            trailer += " /Info 4 0 R";
        }
        PdfAssembler pdf = withCatalog(keys, more);
        pdf.header = std::string(c.header) + "\n";
        Doc doc(pdf, trailer);
        ASSERT_EQ(doc.code, 0) << c.name;
        EXPECT_EQ(doc.import.getVersion(), c.version) << c.name;
    }
}

TEST(DocumentLevelTest, OutputIntentsByReferenceAndWrittenInPlace)
{
    // Hexadecimal for the six bytes A, B, C, 0, 1, 2. The /Length below is one more than these 12
    // digits, for the closing ">".
    const std::string profile = "414243000102";
    {
        Doc doc(withCatalog("/OutputIntents [5 0 R 6 0 R]",
                            {{5, "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (FOGRA39) "
                                 "/RegistryName (http://www.color.org) /Info <FEFF00460030> "
                                 "/OutputCondition (Coated \\(fine\\)) /DestOutputProfile 7 0 R >>"},
                             {6, "<< /S /GTS_PDFA1 /OutputConditionIdentifier 8 0 R >>"},
                             {7, "<< /N 4 /Filter /ASCIIHexDecode /Length " + std::to_string(profile.size() + 1)
                                     + " >>\nstream\n" + profile + ">\nendstream"},
                             {8, "(sRGB)"}}),
                "/Root 1 0 R");
        ASSERT_EQ(doc.code, 0);
        const CRynPageImport& import = doc.import;
        ASSERT_EQ(import.getOutputIntentsCount(), 2);
        // /S is returned as a name with its slash, while the string values below come without
        // their parentheses.
        EXPECT_EQ(import.getOPIS(0), "/GTS_PDFX");
        EXPECT_EQ(import.getOPIOutputConditionIdentifier(0), "FOGRA39");
        EXPECT_EQ(import.getOPIRegistryName(0), "http://www.color.org");
        // The size is passed because the data has a zero byte; without it the expected string
        // would end after "ABC".
        EXPECT_EQ(import.getOPIDestOutputProfile(0), std::string("ABC\0\1\2", 6));
        EXPECT_EQ(import.getOPIS(1), "/GTS_PDFA1");
        // The identifier of the second intent is a reference to object 8, and the string behind it
        // is expected, not the reference.
        EXPECT_EQ(import.getOPIOutputConditionIdentifier(1), "sRGB");
        EXPECT_EQ(import.getOPIDestOutputProfile(1), "");
        // Filled beforehand to show that the getter replaces the text and does not append to it.
        icu::UnicodeString text("stale");
        import.getOPIInfo(0, text);
        EXPECT_EQ(utf8(text), "F0");
        import.getOPIOutputCondition(0, text);
        EXPECT_EQ(utf8(text), "Coated (fine)");
        import.getOPIInfo(2, text);
        // Index 2 is one past the last intent. The text still held "Coated (fine)" before the
        // call, so an index out of range clears it, and getOPIS answers with an empty string.
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(import.getOPIS(2), "");
    }
    {
        // Each intent written in place is read from its own dictionary.
        Doc doc(withCatalog("/OutputIntents [<< /S /GTS_PDFX /Info (first) >> << /S /GTS_PDFA1 /Info (second) >>]"),
                "/Root 1 0 R");
        ASSERT_EQ(doc.code, 0);
        ASSERT_EQ(doc.import.getOutputIntentsCount(), 2);
        EXPECT_EQ(doc.import.getOPIS(1), "/GTS_PDFA1");
        // The info of the second intent is read, because a search from the start of the array
        // would come upon "first".
        icu::UnicodeString text;
        doc.import.getOPIInfo(1, text);
        EXPECT_EQ(utf8(text), "second");
    }
    {
        // Neither a string nor a number is an intent. Both are passed over without making init
        // fail.
        Doc doc(withCatalog("/OutputIntents [(no intent) 5]"), "/Root 1 0 R");
        ASSERT_EQ(doc.code, 0);
        EXPECT_EQ(doc.import.getOutputIntentsCount(), 0);
    }
    {
        // An intent whose object is missing is none; an information
        // dictionary that cannot be read names no level.
        PdfAssembler pdf = withCatalog("/OutputIntents [40 0 R << /S /GTS_PDFX >>]");
        // The string is never closed, so the object cannot be parsed; init must succeed all the
        // same.
        pdf.objects[4] = "(not a dictionary";
        Doc doc(pdf, "/Root 1 0 R /Info 4 0 R");
        ASSERT_EQ(doc.code, 0);
        // The missing object 40 takes up no index, so only the intent written in place is counted.
        EXPECT_EQ(doc.import.getOutputIntentsCount(), 1);
        EXPECT_EQ(doc.import.getVersion(), PL_PDFX1a_2001);
    }
}

TEST(DocumentLevelTest, OutputIntentsEqualQpdfsJson)
{
    // An empty answer means that no python with pikepdf was found. This test then goes on with
    // plain python3, whereas InformationTextsEqualPikepdfs is skipped.
    const std::string python = pythonWithPikepdf().empty() ? "python3" : pythonWithPikepdf();
    if (!haveTool("qpdf") || !haveTool(python))
        GTEST_SKIP() << "qpdf and python3 are needed";
    std::string profile;
    // As 7 and 256 have no common factor, 256 steps in a row run through every byte value. The 600
    // bytes therefore include zeros, line ends and high bytes.
    for (int i = 0; i < 600; ++i)
        profile += static_cast<char>((i * 7) % 256);
    // Written as hexadecimal, the profile leaves the source file free of binary data; qpdf may
    // store it differently in the rewritten files below.
    std::string hex;
    for (const unsigned char c : profile) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    PdfAssembler pdf = withCatalog(
        "/OutputIntents [5 0 R << /S /GTS_PDFX /OutputConditionIdentifier (CGATS TR 001) "
        "/Info (In place) >>]",
        {{5, "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) /RegistryName "
             "(http://www.color.org) /Info <FEFF00730052004700420020004900450043> /OutputCondition (Caf\\351 "
             "\\(proof\\)) /DestOutputProfile 6 0 R >>"},
         {6, "<< /N 3 /Filter /ASCIIHexDecode /Length " + std::to_string(hex.size() + 1) + " >>\nstream\n" + hex
                 + ">\nendstream"}});
    const ScratchDir dir;
    const std::string plain = dir / "intents.pdf";
    writeText(plain, pdf.classic());
    // The same document is compared in up to three layouts: as assembled, with object streams and
    // compression, and in qpdf's QDF form without object streams.
    std::vector<std::string> files{plain};
    for (const char* options : {"--object-streams=generate --compress-streams=y --decode-level=generalized",
                                "--qdf --object-streams=disable"}) {
        const std::string path = dir / ("intents-" + std::to_string(files.size()) + ".pdf");
        // A rewrite counts only with exit code 0. One that fails, or that qpdf ends with a warning
        // code, is left out without failing the test, and the next one takes over its file name.
        if (runTool("qpdf", std::string(options) + " " + shellQuoted(plain) + " " + shellQuoted(path)).exitCode == 0)
            files.push_back(path);
    }
    for (const std::string& path : files) {
        const ToolRun oracle = runTool(python, shellQuoted(oracleScript()) + " intents " + shellQuoted(path));
        ASSERT_EQ(oracle.exitCode, 0) << oracle.output;
        // Binary mode, because a translation of line ends would shift the byte offsets that the
        // cross-reference table relies on.
        std::ifstream in(path, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0) << path;
        std::string ours;
        for (uint16_t i = 0; i < import.getOutputIntentsCount(); ++i) {
            // An empty value is shown as "-", the sign the script's output must use as well; other
            // values are decoded to UTF-8 first.
            const auto shown = [](const std::string& value) {
                return value.empty() ? std::string("-") : utf8(pdfTextToUnicode(value));
            };
            icu::UnicodeString info, condition;
            import.getOPIInfo(i, info);
            import.getOPIOutputCondition(i, condition);
            std::string digits;
            // The byte has to be unsigned: a negative char would be widened to eight digits, and
            // the buffer would keep "ff" for each high byte.
            for (const unsigned char c : import.getOPIDestOutputProfile(i)) {
                // Two digits and the terminating zero.
                char two[3];
                std::snprintf(two, sizeof two, "%02x", c);
                digits += two;
            }
            // One line for each intent, with six fields parted by tabs: /S, identifier, registry,
            // info, condition and the profile's digits. The whole text is compared with the
            // script's output, so order, separators and the "-" signs must agree exactly.
            ours += import.getOPIS(i) + "\t" + shown(import.getOPIOutputConditionIdentifier(i)) + "\t"
                + shown(import.getOPIRegistryName(i)) + "\t" + (info.isEmpty() ? "-" : utf8(info)) + "\t"
                + (condition.isEmpty() ? "-" : utf8(condition)) + "\t" + digits + "\n";
        }
        EXPECT_EQ(ours, oracle.output) << path;
    }
}

TEST(DocumentLevelTest, TextStrings)
{
    // The first four values are hexadecimal strings in angle brackets; the others are the bytes
    // themselves. A byte order mark selects UTF-16 in either order, and without one each byte is a
    // character of PDFDocEncoding: octal 351 is an e with acute, octal 200 a bullet, and the bytes
    // 93 and 18 the fi ligature and the breve. In "<414>" the odd last digit is completed with 0,
    // giving 41 40, "A@". The two std::string values state their length because they contain zero
    // bytes.
    const struct {
        std::string value;
        std::string text;
    } cases[] = {
        {"<FEFF00410042>", "AB"},
        {"<4142>", "AB"},
        {"<FF FE 41 00 42 00>", "AB"},
        {"<414>", "A@"},
        {std::string("\xFE\xFF\x00\x41", 4), "A"},
        {std::string("\xFF\xFE\x41\x00", 4), "A"},
        {"Abc", "Abc"},
        {"Caf\\351 \\200 \\(x\\)", "Caf\xC3\xA9 \xE2\x80\xA2 (x)"},
        {"\x93\x18", "\xEF\xAC\x81\xCB\x98"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(pdfTextToUnicode(c.value)), c.text) << c.value;
}

TEST(DocumentLevelTest, InformationTextsEqualPikepdfs)
{
    const std::string python = pythonWithPikepdf();
    if (python.empty())
        GTEST_SKIP() << "python3-pikepdf is not installed";
    PdfAssembler pdf = PdfAssembler::minimal();
    pdf.objects[4] = "<< /Title <FFFE4800690020E900> /Author (Caf\\351 \\200 \\226uvre) "
                     "/Subject <FEFF004C00FC> /Keywords (a\\\\b) /Creator 5 0 R /Producer (P) >>";
    // /Creator is a reference to this string, so the reader must follow it and also resolve the
    // escaped parentheses.
    pdf.objects[5] = "(Indirect \\(one\\))";
    const ScratchDir dir;
    const std::string path = dir / "info.pdf";
    // The same bytes go to the file that pikepdf opens and to the stream that the import reads, so
    // a difference can only come from the decoding.
    const std::string bytes = pdf.classic("/Root 1 0 R /Info 4 0 R");
    writeText(path, bytes);
    std::istringstream in(bytes);
    CRynPageImport import(in, "");
    ASSERT_EQ(import.init(), 0);
    const CInfo& info = import.getSourceFile()->fileInfo.info;
    const struct {
        const char* key;
        // A reference into the import's own data, so the import has to outlive the table.
        const std::string& ours;
    } fields[] = {{"/Title", info.title},       {"/Author", info.author},   {"/Subject", info.subject},
                  {"/Keywords", info.keywords}, {"/Creator", info.creator}, {"/Producer", info.producer}};
    for (const auto& f : fields) {
        // The path is passed as an argument instead of being pasted into the script, and write
        // adds no line end, so the output can be compared as it is.
        const ToolRun run = runTool(python, "-c " + shellQuoted(std::string("import pikepdf,sys; "
                                                                             "sys.stdout.write(str(pikepdf.open(sys.argv[1]).docinfo['")
                                                                 + f.key + "']))") + " " + shellQuoted(path));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(utf8(decodeTextBytes(f.ours)), run.output) << f.key;
    }
}

TEST(DocumentLevelTest, PageContentsOfEachStream)
{
    // The length is given because the compressed data contains zero bytes.
    const std::string flate("\x78\x9c\x73\x0a\x51\xd0\x77\x33\x54\x30\x34\x52\x08\x49\x53\xd0\xf0\xc8\xd4\x54\x08\xc9"
                            "\x52\x70\x0d\x01\x00\x3e\x40\x05\x73",
                            31);
    PdfAssembler pdf = PdfAssembler::minimal();
    pdf.objects[4] = "<< /Length 9 >>\nstream\n0 0 m\r\nS\r\nendstream";
    pdf.objects[5] = "<< /Length 8 0 R >>\nstream\nq Q\nendstream";
    pdf.objects[6] = "<< /Length 31 /Filter /FlateDecode >>\nstream\n" + flate + "\nendstream";
    pdf.objects[7] = "<< /Length 4 /Filter /JBIG2Decode >>\nstream\nabcd\nendstream";
    pdf.objects[8] = "3";
    Doc doc(pdf, "/Root 1 0 R");
    ASSERT_EQ(doc.code, 0);
    ASSERT_EQ(doc.import.setPageNo(1), 0);
    // The page is selected first and its list of streams is then overwritten, so that
    // getPageContents can be tried on chosen streams without a page built for each combination.
    std::vector<ObjKey>& streams = doc.import.getSourceFile()->contentStreams;
    const std::string* text = nullptr;
    // Each unfiltered stream is expected as CR LF, its bytes and one CR. The second, with its
    // length in object 8, gives CR LF, "q Q", LF and CR.
    streams = {{4, 0, 0}, {5, 0, 0}};
    ASSERT_EQ(doc.import.getPageContents(&text), 0);
    // Unfiltered streams keep their line ends; each ends with one CR.
    EXPECT_EQ(*text, "\r\n0 0 m\r\nS\r\n\r\r\nq Q\n\r");
    streams = {{6, 0, 0}};
    // The second call must hold only the decoded stream 6, with nothing left over from the first.
    ASSERT_EQ(doc.import.getPageContents(&text), 0);
    EXPECT_EQ(*text, "BT /F1 12 Tf (Hi) Tj ET\r");
    // A filter that is not decoded: the streams before it stay, the text
    // out-parameter is left as it was.
    const std::string* untouched = nullptr;
    streams = {{4, 0, 0}, {7, 0, 0}};
    EXPECT_EQ(doc.import.getPageContents(&untouched), 5);
    EXPECT_EQ(untouched, nullptr);
}

TEST(DocumentLevelTest, KeyValuesOfTheDictionaryItself)
{
    // A key passed without its slash yields only a nested dictionary or array, delimiters
    // included; a reference or a name as the value gives "". A key passed with its slash yields
    // the raw text up to the next key or the end of the dictionary, blanks included, so /P gives "
    // 3 0 R ". Names must match in full: /XResources is not Resources, and /Parent is not /P.
    const struct {
        const char* dictionary;
        const char* key;
        const char* value;
    } cases[] = {
        {"<< /XResources << /A 1 >> /Resources << /B 2 >> >>", "Resources", "<< /B 2 >>"},
        {"<< /Sub << /Resources << /A 1 >> >> >>", "Resources", ""},
        {"<< /T (/Resources << /A 1 >>) >>", "Resources", ""},
        {"<< /Resources 5 0 R /Other << /X 1 >> >>", "Resources", ""},
        {"<< /AcroForm << /Fields [] >> >>", "AcroForm", "<< /Fields [] >>"},
        {"<< /Annots [1 0 R 2 0 R] >>", "Annots", "[1 0 R 2 0 R]"},
        {"<< /P 3 0 R /Q 1 >>", "/P", " 3 0 R "},
        {"<< /Parent 3 0 R /P [1 2] /Q 1 >>", "/P", " [1 2]"},
        {"<< /Type /Page >>", "Type", ""},
        {"no dictionary", "Resources", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRynPageImport::getKeyValue(c.dictionary, c.key), c.value) << c.dictionary << " " << c.key;
}

} // namespace
} // namespace RynPageImportNS
