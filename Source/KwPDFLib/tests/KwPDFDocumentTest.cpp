// Opening documents: the header and version, startxref, the rebuild of
// damaged files, the password steps, the page tree with its repairs and
// linearized files; and what the library reads against qpdf and pikepdf
// (tests/oracle/document_dump.py) on files qpdf writes here and on the
// shared corpus where present.

#include "PdfTestSupport.h"
#include "ScratchDir.h"
#include "corpus/PdfCorpus.h"

#include "KwPDFDumpJson.h"
#include "document/KwPDFImpl.h"
#include "document/KwPDFLinearization.h"
#include "document/KwPDFPageTree.h"
#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFObjectImpl.h"

#include <KwCommon/KwUri.h>
#include <KwPDFLib/KwPDFError.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace KwPDFNS;

namespace {

// A file written object by object, with a classic table at the end.
struct PdfFile {
    // The whole file including any junk before the header. The numbers in offsets count from
    // origin, the position of the header, and not from the start of bytes.
    std::string bytes;
    std::map<int, int64_t> offsets;
    int64_t origin = 0;

    explicit PdfFile(const std::string& header = "%PDF-1.4\n", const std::string& junk = "")
        : bytes(junk + header)
        , origin(static_cast<int64_t>(junk.size()))
    {
    }
    void add(int number, const std::string& body)
    {
        // Taken before the body is appended, so it points at the object number. Objects may come
        // in any order; a number added twice keeps its last offset, as a later definition would.
        offsets[number] = static_cast<int64_t>(bytes.size()) - origin;
        bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    // The table for objects 0 to the highest, the trailer, startxref.
    void finish(const std::string& trailerExtra = "", bool withEof = true)
    {
        // The map is sorted, so its last key is the highest number. Gaps are filled with free
        // entries: with objects 1 and 4 the size is 5, and 2 and 3 are written as free.
        const int size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
        // Must be taken before the table is appended, because startxref has to name the position
        // of the word xref.
        const int64_t at = static_cast<int64_t>(bytes.size()) - origin;
        bytes += "xref\n0 " + std::to_string(size) + "\n";
        for (int n = 0; n < size; ++n) {
            char line[32];
            // An entry is 20 bytes: ten digits, a blank, five digits, a blank, the letter and a
            // two-byte line end. Readers compute positions from that width, so the blank before
            // the line end has to stay.
            if (offsets.count(n))
                std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets[n]));
            else
                std::snprintf(line, sizeof line, "%010d %05d f \n", 0, n == 0 ? 65535 : 0);
            bytes += line;
        }
        bytes += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R " + trailerExtra + " >>\nstartxref\n"
            + std::to_string(at) + "\n";
        if (withEof)
            bytes += "%%EOF\n";
    }
};

// A catalog and a flat page tree of count pages (objects 3 onward).
PdfFile flatDocument(int count, const std::string& header = "%PDF-1.4\n", const std::string& junk = "")
{
    // The result has no table yet. The caller may add objects or change bytes and must then call
    // finish.
    PdfFile f(header, junk);
    f.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Two pages give "3 0 R 4 0 R "; the same numbering is used for the page objects below, so
    // page n is object n + 2.
    for (int i = 0; i < count; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    f.add(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    for (int i = 0; i < count; ++i)
        f.add(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    return f;
}

// A file of a catalog (object 1) and a page tree root (object 2, left out
// when empty).
std::string catalogFile(const std::string& catalog, const std::string& pages = "<< /Type /Pages /Kids [] /Count 0 >>")
{
    PdfFile f;
    f.add(1, catalog);
    // With an empty text object 2 does not exist, and a catalog that names it has a dangling
    // reference.
    if (!pages.empty())
        f.add(2, pages);
    f.finish();
    return f.bytes;
}

// Opens a file in its constructor and keeps all that came of it: the diagnostics, the return value
// and the thrown code. The document's listener holds a pointer to this object, so it must stay
// where it was built; a move would leave that pointer behind. input is declared before document,
// so the document goes first and its stream is still there.
struct Opened {
    std::vector<int> codes;
    std::vector<int64_t> offsets;
    std::unique_ptr<std::istringstream> input;
    std::unique_ptr<KwPDFImpl> document;
    // Stays -1 when openStream threw; thrown stays 0 when it did not. Just one of the two
    // therefore changes in an opening.
    int result = -1;
    int thrown = 0;

    // Codes and offsets are appended together, so equal indexes belong to the same report. The
    // answer false lets the reading go on after a warning.
    static bool collect(const KwPDFError& error, void* user)
    {
        auto* self = static_cast<Opened*>(user);
        self->codes.push_back(error.code);
        self->offsets.push_back(error.offset);
        return false;
    }
    explicit Opened(const std::string& bytes, const std::string& password = "", uint32_t flags = 0)
        : input(std::make_unique<std::istringstream>(bytes))
        , document(std::make_unique<KwPDFImpl>(collect, this))
    {
        // The flags steer the opening itself (strict check, linearized access), so they must be
        // set before the stream is handed over.
        document->setFlags(flags);
        try {
            // The argument true makes the document read the stream in place, which is why input is
            // kept as a member.
            result = document->openStream(*input, true, static_cast<int64_t>(bytes.size()),
                UnicodeString::fromUTF8(password));
        } catch (const KwPDFError& error) {
            thrown = error.code;
        }
    }
    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    // The offset of the first report with this code, or -1 when there was none.
    int64_t offsetOf(int code) const
    {
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code)
                return offsets[i];
        return -1;
    }
    // Collects the object number of each page, either by page number or, with walk, from one page
    // to the next. It stops at the first page that cannot be had, so a gap shows as a list shorter
    // than expected.
    std::vector<int> pageObjects(bool walk = false)
    {
        std::vector<int> numbers;
        KwPDFPageImpl page;
        for (int n = 1; n <= document->getPageCount(); ++n) {
            KwPDFPageImpl next;
            // The walk continues from the page before, which is why page outlives the round; null
            // asks for the first page.
            if (!(walk ? document->getNextPage(next, n == 1 ? nullptr : &page) : document->getPage(next, n)))
                break;
            page = next;
            numbers.push_back(static_cast<int>(page.record.dictionary->getObjectId().getObjectNumber()));
        }
        return numbers;
    }
};

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool haveQpdf()
{
    // The shell's own lookup is asked, so nothing is started and a missing program simply gives an
    // exit code other than 0.
    return KwPDFTest::runCommand("command -v qpdf >/dev/null").exitCode == 0;
}

// A scratch folder's path as text.
struct ScratchFolder {
    ScratchDir dir;
    // Initialised from dir, so it has to be declared after it.
    const std::string path = dir.path().string();
};

} // namespace

TEST(KwPDFDocument, HeaderVersionAndStartxref)
{
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        uint32_t flags;
        // The code of the error that refuses the file, or 0 when it must open. The version is
        // checked just in the second case and is written as 107 for 1.7.
        int thrown;
        int version;
        std::vector<int> warnings; // each must be reported
    };
    // The 8 characters of the header and 1092 blanks make the 1100 bytes of the row that uses this
    // line.
    const std::string line1100 = "%PDF-1.4" + std::string(1092, ' ');
    // The rows build their bytes through a function, so each file is made when its turn comes, and
    // a row can damage a finished file as the /Bad one does.
    const std::vector<Case> cases = {
        { "1.7", [] { auto f = flatDocument(1, "%PDF-1.7\n"); f.finish(); return f.bytes; }, 0, 0, 107, {} },
        { "1.10 is refused", [] { auto f = flatDocument(1, "%PDF-1.10\n"); f.finish(); return f.bytes; }, 0, 203, 0, {} },
        { "2.0 is refused", [] { auto f = flatDocument(1, "%PDF-2.0\n"); f.finish(); return f.bytes; }, 0, 203, 0, {} },
        { "1.2 without the strict check", [] { auto f = flatDocument(1, "%PDF-1.2\n"); f.finish(); return f.bytes; }, 0, 0,
            102, {} },
        { "1.2 with the strict check: 1027",
            [] { auto f = flatDocument(1, "%PDF-1.2\n"); f.finish(); return f.bytes; }, KwPDFImpl::FlagStrictCheck, 0, 102,
            { PDFW_UnsupportedVersion } },
        { "a header line of 1100 bytes",
            [&] { auto f = flatDocument(1, line1100 + "\n"); f.finish(); return f.bytes; }, 0, 202, 0, {} },
        { "no digit after the dot", [] { auto f = flatDocument(1, "%PDF-1.\n"); f.finish(); return f.bytes; }, 0, 202, 0,
            {} },
        { "the header after the first 4096 bytes",
            [] { auto f = flatDocument(1, "%PDF-1.4\n", std::string(5000, 'x')); f.finish(); return f.bytes; }, 0, 201, 0,
            {} },
        { "100 bytes of junk, strict: 2500 and offsets from the header",
            [] { auto f = flatDocument(2, "%PDF-1.4\n", std::string(100, 'j')); f.finish(); return f.bytes; },
            KwPDFImpl::FlagStrictCheck, 0, 104, { PDFN_HeaderNotAtTop } },
        { "no %%EOF: 1030, then a rebuild (1031)",
            [] { auto f = flatDocument(1); f.finish("", false); return f.bytes; }, 0, 0, 104,
            { PDFW_MissingEOF, PDFW_MissingStartxref, PDFN_ReconstructXref } },
        { "startxref of a name: rebuilt (1032)",
            [] {
                auto f = flatDocument(1);
                f.finish();
                // Replaces the digits between "startxref\n", which is 10 characters long, and the
                // line end before %%EOF. rfind is used because the last occurrence is the one a
                // reader looks for.
                f.bytes.replace(f.bytes.rfind("startxref\n") + 10, f.bytes.rfind("\n%%EOF") - f.bytes.rfind("startxref\n") - 10,
                    "/Bad");
                return f.bytes;
            },
            0, 0, 104, { PDFW_InvalidStartxrefOffset, PDFN_ReconstructXref } },
        { "a catalog /Version /1.6 over header 1.4",
            [] { return catalogFile("<< /Type /Catalog /Pages 2 0 R /Version /1.6 >>"); }, 0, 0, 106, {} },
        { "a catalog of another /Type: 1068", [] { return catalogFile("<< /Type /Katalog /Pages 2 0 R >>"); }, 0, 0, 104,
            { PDFW_InvalidDictionaryEntry } },
        { "no catalog: 212", [] { return catalogFile("(not a dictionary)", ""); }, 0, 212, 0, {} },
        { "a catalog without /Pages: 219", [] { return catalogFile("<< /Type /Catalog >>", ""); }, 0, 219, 0, {} },
        { "no PDF at all", [] { return std::string("hello"); }, 0, 201, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o(c.bytes(), "", c.flags);
        EXPECT_EQ(o.thrown, c.thrown);
        // After a refused opening the document has no version or catalog worth asking for.
        if (c.thrown)
            continue;
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.document->pdfVersion(), c.version);
        for (int code : c.warnings)
            EXPECT_GE(o.count(code), 1) << code << " in " << ::testing::PrintToString(o.codes);
        EXPECT_TRUE(o.document->flags() & KwPDFImpl::FlagReady);
    }
    {
        // Offsets count from the header: the junk shifts nothing.
        auto f = flatDocument(2, "%PDF-1.4\n", std::string(100, 'j'));
        f.finish();
        Opened o(f.bytes, "", KwPDFImpl::FlagStrictCheck);
        // The report gives the place of the header in the stream, 100, while the table offsets
        // compared next do not include the junk. The two scales must not be mixed.
        EXPECT_EQ(o.offsetOf(PDFN_HeaderNotAtTop), 100);
        EXPECT_EQ(o.document->xrefMap().at(3).offset, f.offsets.at(3));
        EXPECT_EQ(o.pageObjects(), (std::vector<int> { 3, 4 }));
        EXPECT_EQ(o.document->headerLine(), "%PDF-1.4");
    }
    {
        // A second opening is refused with 6.
        auto f = flatDocument(1);
        f.finish();
        Opened o(f.bytes);
        std::istringstream again(f.bytes);
        int thrown = 0;
        try {
            // The call is made on a document that is already open; the second stream holds the
            // same good bytes, so the refusal can come from nothing but the repeated call.
            o.document->openStream(again, true, -1, UnicodeString());
        } catch (const KwPDFError& error) {
            thrown = error.code;
        }
        EXPECT_EQ(thrown, PDFE_BeginAlreadyCalled);
        // The first opening's input still serves.
        KwPDFPageImpl page;
        EXPECT_TRUE(o.document->getPage(page, 1));
    }
}

// The URI form owns the stream it opens; the stream form copies the
// caller's stream unless told to read it in place.
TEST(KwPDFDocument, InputsByUriAndCopy)
{
    ScratchFolder dir;
    auto f = flatDocument(2);
    f.finish();
    // The blank in the name shows that a file path is taken as it is.
    const std::string path = dir.path + "/two pages.pdf";
    {
        // The block closes the stream, so the bytes are on disk before the document opens the
        // path.
        std::ofstream out(path, std::ios::binary);
        out << f.bytes;
    }
    struct Case {
        const char* what;
        icu::UnicodeString uri;
        int thrown;
    };
    const std::vector<Case> cases = {
        { "a local file", icu::UnicodeString::fromUTF8(path), 0 },
        { "an empty URI", icu::UnicodeString(), PDFE_UriEmpty },
        { "a missing file", icu::UnicodeString::fromUTF8(dir.path + "/missing.pdf"), PDFE_CannotCreateInputStream },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPDFImpl document;
        int thrown = 0;
        try {
            EXPECT_EQ(document.openUri(KwCommonNS::KwUri(c.uri, KwCommonNS::KwUri::URISTR_FILEPATH), UnicodeString()), 0);
        } catch (const KwPDFError& error) {
            thrown = error.code;
        }
        EXPECT_EQ(thrown, c.thrown);
        // Checked in all three rows: the flag is set even when no stream could be opened.
        EXPECT_TRUE(document.flags() & KwPDFImpl::FlagOwnsStream);
        if (!thrown) {
            EXPECT_EQ(document.getPageCount(), 2);
        }
    }
    // Declared outside the block so that it outlives input. A document that still read from the
    // caller's stream would have nothing left to read page 2 from.
    KwPDFImpl copied;
    {
        std::istringstream input(f.bytes);
        ASSERT_EQ(copied.openStream(input, false, -1, UnicodeString()), 0);
    }
    // The caller's stream is gone; the copy serves every page.
    EXPECT_TRUE(copied.flags() & KwPDFImpl::FlagOwnsStream);
    KwPDFPageImpl second;
    EXPECT_TRUE(copied.getPage(second, 2));
    // Page 2 is object 4 because flatDocument numbers its pages from 3.
    EXPECT_EQ(second.record.dictionary->getObjectId().getObjectNumber(), 4u);
}

// Damaged files that need a rebuild: the scan also finds the objects kept
// in object streams, and a file without a trailer keyword takes its newest
// cross-reference stream's dictionary, or its last catalog, as the trailer.
TEST(KwPDFDocument, RebuildFindsCompressedObjectsAndTrailers)
{
    // Objects 2 and 3 (the page tree) live in object stream 4 only.
    const std::string inside = "<< /Type /Pages /Kids [3 0 R] /Count 1 >> << /Type /Page /Parent 2 0 R >>";
    // Pairs of object number and offset inside the data: object 2 at 0 and object 3 at 42, just
    // behind the 42 characters of the first dictionary and its blank. A change to the text of the
    // first dictionary needs a new offset here.
    const std::string header = "2 0 3 42 ";
    // /First is the length of the pairs, 9, and the offsets count from there. Both lengths are
    // computed, so they follow the text.
    auto objectStream = [&] {
        const std::string data = header + inside;
        return "<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Length " + std::to_string(data.size())
            + " >>\nstream\n" + data + "\nendstream";
    };
    struct Case {
        const char* what;
        std::string trailer; // what stands after the objects
        bool opens;
    };
    const std::vector<Case> cases = {
        { "a trailer keyword, startxref to nowhere", "trailer\n<< /Root 1 0 R >>\nstartxref\n99999\n%%EOF\n", true },
        { "a cross-reference stream without a trailer keyword, bad startxref",
            "9 0 obj\n<< /Type /XRef /Size 10 /W [1 2 1] /Root 1 0 R /Length 0 >>\nstream\n\nendstream\nendobj\n"
            "startxref\n99999\n%%EOF\n",
            true },
        { "only a catalog, no trailer, no startxref", "%%EOF\n", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PdfFile f;
        f.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        f.add(4, objectStream());
        // finish is not called, so no row has a classic table and each one can be opened just by
        // scanning for objects.
        f.bytes += c.trailer;
        Opened o(f.bytes);
        ASSERT_EQ(o.thrown, 0) << ::testing::PrintToString(o.codes);
        EXPECT_GE(o.count(PDFN_ReconstructXref), 1);
        EXPECT_EQ(o.document->getPageCount(), 1);
        EXPECT_EQ(o.pageObjects(), (std::vector<int> { 3 }));
        ASSERT_TRUE(o.document->xrefMap().count(3));
        // For an object kept in a stream, generation holds the number of that stream, here 4, and
        // index its place in it, counted from 0: object 3 is the second, so 1.
        EXPECT_EQ(o.document->xrefMap().at(3).generation, 4);
        EXPECT_EQ(o.document->xrefMap().at(3).index, 1);
    }
    {
        // Nothing to stand for a trailer: the opening stops.
        PdfFile f;
        // The one object is a string, so the scan finds neither a trailer nor a catalog to take
        // its place.
        f.add(1, "(one)");
        f.bytes += "%%EOF\n";
        Opened o(f.bytes);
        EXPECT_EQ(o.thrown, PDFE_MissingStartxref);
    }
}

TEST(KwPDFDocument, PageTree)
{
    // A page tree and what must come of it. The catalog is the same for all rows and is added by
    // the loop, so objects starts with number 2.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> objects; // 1 is the catalog, 2 the root
        std::vector<int> pages;                           // object numbers in page order
        std::vector<int> warnings;
    };
    const std::string page = "<< /Type /Page >>";
    // The expected pages follow the leaves that can be reached, not /Count. In the row with /Count
    // 9 the inner node claims 7 and has 2, and the answer is still the three pages 4, 5, 6.
    const std::vector<Case> cases = {
        { "three pages", { { 2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>" }, { 3, page }, { 4, page }, { 5, page } },
            { 3, 4, 5 }, {} },
        { "an inner node of two, then a page",
            { { 2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 >>" },
                { 3, "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 /Parent 2 0 R >>" }, { 4, page }, { 5, page }, { 6, page } },
            { 4, 5, 6 }, {} },
        { "a kid that is an integer: 1044, no page used up",
            { { 2, "<< /Type /Pages /Kids [3 0 R 7 4 0 R] /Count 2 >>" }, { 3, page }, { 4, page } }, { 3, 4 },
            { PDFW_ExpectedDictionaryObject } },
        { "a page without /Type: 1068",
            { { 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" }, { 3, "<< /MediaBox [0 0 1 1] >>" } }, { 3 },
            { PDFW_InvalidDictionaryEntry } },
        { "a /Count larger than the leaves: reported, numbers follow the leaves",
            { { 2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 9 >>" },
                { 3, "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 7 >>" }, { 4, page }, { 5, page }, { 6, page } },
            { 4, 5, 6 }, { PDFW_InvalidDictionaryEntry } },
        { "a /Kids entry naming an ancestor: skipped with 1203",
            { { 2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>" },
                { 3, "<< /Type /Pages /Kids [4 0 R 2 0 R] /Count 1 >>" }, { 4, page }, { 5, page } },
            { 4, 5 }, { PDFW_TreeNodeSkipped } },
        { "a node naming itself", { { 2, "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 1 >>" }, { 3, page } }, { 3 },
            { PDFW_TreeNodeSkipped } },
        { "/Kids missing: 1067 and no pages", { { 2, "<< /Type /Pages /Count 1 >>" } }, {},
            { PDFW_MissingOrInvalidDictionaryEntry } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PdfFile f;
        f.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        for (const auto& [number, body] : c.objects)
            f.add(number, body);
        f.finish();
        Opened o(f.bytes);
        // An ASSERT, since the questions below need a document that opened; the damage in these
        // trees may give warnings but must not refuse the file.
        ASSERT_EQ(o.thrown, 0);
        EXPECT_EQ(o.document->getPageCount(), static_cast<int>(c.pages.size()));
        EXPECT_EQ(o.pageObjects(), c.pages);
        // The walk from page to page must give the same order as asking by number, also around the
        // skipped nodes.
        EXPECT_EQ(o.pageObjects(true), c.pages);
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_EQ(o.document->getPageNumber(c.pages[i]), static_cast<int>(i + 1));
        // Page numbers start at 1, so 0 is free to mean that an object is not a page; the catalog
        // is one.
        EXPECT_EQ(o.document->getPageNumber(1), 0);
        KwPDFPageImpl none;
        // The numbers just outside the range, 0 and one past the last, are refused with false and
        // not with an exception.
        EXPECT_FALSE(o.document->getPage(none, 0));
        EXPECT_FALSE(o.document->getPage(none, static_cast<int>(c.pages.size()) + 1));
        for (int code : c.warnings)
            EXPECT_GE(o.count(code), 1) << code << " in " << ::testing::PrintToString(o.codes);
    }
    {
        // A chain deeper than the cap ends with 1201 and costs no stack.
        PdfFile f;
        f.add(1, "<< /Type /Catalog /Pages 2 0 R /Resources << /Font << >> >> >>");
        // Objects 2 to 401 are nodes with one kid each, and the page is object 402. The descent
        // gives up before it gets there, so the count is 0 although a page exists, and the chain
        // is reported once.
        const int depth = 400;
        for (int n = 2; n < 2 + depth; ++n)
            f.add(n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] /Count 1 >>");
        f.add(2 + depth, "<< /Type /Page >>");
        f.finish();
        Opened o(f.bytes);
        ASSERT_EQ(o.thrown, 0);
        EXPECT_EQ(o.document->getPageCount(), 0);
        EXPECT_EQ(o.count(PDFW_NestedTooDeeply), 1);
    }
    {
        // Resources are inherited from the nearest ancestor.
        PdfFile f;
        f.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        f.add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /Outer 1 >> >>");
        f.add(3, "<< /Type /Pages /Kids [4 0 R] /Count 1 /Resources << /Inner 1 >> >>");
        f.add(4, "<< /Type /Page >>");
        f.finish();
        Opened o(f.bytes);
        // None of these nodes has a /Parent entry, so the resources must come from the way down
        // the tree. Finding /Inner shows that node 3 won over the root, which holds /Outer.
        KwPDFPageImpl p;
        ASSERT_TRUE(o.document->getPage(p, 1));
        ASSERT_TRUE(p.resources);
        EXPECT_TRUE(p.resources->contains(KwCommonNS::KwName(u"Inner")));
    }
}

// The password steps on files qpdf encrypts: the flags and the results 0,
// 2049 and 2050.
TEST(KwPDFDocument, Passwords)
{
    if (!haveQpdf())
        GTEST_SKIP() << "qpdf is not available";
    ScratchFolder dir;
    ASSERT_FALSE(dir.path.empty());
    auto f = flatDocument(2);
    f.finish();
    {
        // qpdf reads this file in each round below, so it must be closed, and with it complete,
        // before the loop.
        std::ofstream out(dir.path + "/plain.pdf", std::ios::binary);
        out << f.bytes;
    }
    struct Case {
        const char* encrypt; // qpdf's --encrypt arguments
        const char* password;
        int result;
        // The whole set is compared, so a flag that is set without reason fails as well as one
        // that is missing.
        uint32_t flags; // of the three password flags
    };
    // In the rows U goes with a user password that is not empty, O with an owner password that is
    // not empty, and W with an opening as owner. With both empty, the empty password already opens
    // as owner, so W stands alone.
    constexpr uint32_t U = KwPDFImpl::FlagUserPassword, O = KwPDFImpl::FlagOwnerPassword, W = KwPDFImpl::FlagOwner;
    const std::vector<Case> cases = {
        { "u o 256", "", PDFN_PasswordRequired, U | O },
        { "u o 256", "wrong", PDFN_PasswordIncorrect, U | O },
        { "u o 256", "u", 0, U | O },
        { "u o 256", "o", 0, U | O | W },
        { "'' o 256", "", 0, O },
        { "'' o 256", "wrong", PDFN_PasswordIncorrect, O },
        { "'' o 256", "o", 0, O | W },
        { "'' '' 256", "", 0, W },
        { "u o 128 --use-aes=y", "u", 0, U | O },
        { "u o 128 --use-aes=n", "o", 0, U | O | W },
        { "u o 40", "", PDFN_PasswordRequired, U | O },
        { "u o 40", "o", 0, U | O | W },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encrypt) + " with '" + c.password + "'");
        const std::string path = dir.path + "/encrypted.pdf";
        // The arguments go to the shell unquoted on purpose, because the shell must turn '' into
        // an empty argument. The weak-crypto switch is needed for the RC4 rows.
        ASSERT_EQ(KwPDFTest::runCommand(std::string("qpdf --allow-weak-crypto --encrypt ") + c.encrypt + " -- "
                      + KwPDFTest::shellQuoted(dir.path + "/plain.pdf") + " " + KwPDFTest::shellQuoted(path))
                      .exitCode,
            0);
        Opened o(readFile(path), c.password);
        // A missing or wrong password is a result, not an exception; the encrypted file counts as
        // opened but not as ready.
        ASSERT_EQ(o.thrown, 0);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.document->flags() & (U | O | W), c.flags);
        EXPECT_TRUE(o.document->flags() & KwPDFImpl::FlagEncrypted);
        // Ready must be there exactly when the result is 0, so code that tests this flag can rely
        // on the password step being done.
        EXPECT_EQ(bool(o.document->flags() & KwPDFImpl::FlagReady), c.result == 0);
        if (c.result == PDFN_PasswordRequired) {
            // The getters are locked until a password step succeeds.
            int thrown = 0;
            try {
                o.document->checkAuthenticated();
            } catch (const KwPDFError& error) {
                thrown = error.code;
            }
            EXPECT_EQ(thrown, PDFE_PasswordRequired);
            // A failed attempt must leave the document able to take the right password next. Both
            // rows that get here have the user password "u".
            EXPECT_EQ(o.document->setPassword(u"wrong"), PDFN_PasswordIncorrect);
            EXPECT_EQ(o.document->setPassword(u"u"), 0);
        }
        // The flag is read again instead of using c.result, so a document that was unlocked just
        // above is checked as well.
        if (o.document->flags() & KwPDFImpl::FlagReady) {
            EXPECT_EQ(o.pageObjects().size(), 2u);
            KwPDFObjectPtr type = o.document->lookupResolved(o.document->catalog().get(), KPN_Type);
            EXPECT_EQ(type->getPDFName(), KwPDFName(KPN_Catalog));
        }
    }
}

// Linearized files that qpdf writes: /N and the first page before the rest
// of the chain is read, the walk through the hint table in page order, and
// a page asked by number leaves linearized access.
TEST(KwPDFDocument, LinearizedFiles)
{
    if (!haveQpdf())
        GTEST_SKIP() << "qpdf is not available";
    ScratchFolder dir;
    auto f = flatDocument(5);
    // The content is the 8 bytes "0 0 m S ", as /Length says; the line end behind them does not
    // count.
    for (int i = 0; i < 5; ++i)
        f.add(20 + i, "<< /Length 8 >>\nstream\n0 0 m S \nendstream");
    // Each page its own content.
    for (int i = 0; i < 5; ++i) {
        // The text reaches past the object number because "3 0 obj" is also found inside "23 0
        // obj"; with /Type /Page behind it the match is the page.
        const std::string number = std::to_string(3 + i) + " 0 obj\n<< /Type /Page /Parent 2 0 R";
        size_t at = f.bytes.find(number);
        f.bytes.insert(at + number.size(), " /Contents " + std::to_string(20 + i) + " 0 R");
        // The inserted text, 17 characters for " /Contents 20 0 R", moves whatever stands behind
        // it. The page itself starts at the match, so its offset is not greater and stays. This
        // must be done before finish writes the offsets into the table.
        for (auto& [n, offset] : f.offsets)
            if (offset > static_cast<int64_t>(at))
                offset += static_cast<int64_t>((" /Contents " + std::to_string(20 + i) + " 0 R").size());
    }
    f.finish();
    {
        std::ofstream out(dir.path + "/plain.pdf", std::ios::binary);
        out << f.bytes;
    }
    for (const char* options : { "--linearize", "--linearize --object-streams=generate" }) {
        SCOPED_TRACE(options);
        const std::string path = dir.path + "/linearized.pdf";
        ASSERT_EQ(KwPDFTest::runCommand(std::string("qpdf ") + options + " " + KwPDFTest::shellQuoted(dir.path + "/plain.pdf")
                      + " " + KwPDFTest::shellQuoted(path)).exitCode,
            0);
        const std::string bytes = readFile(path);
        // qpdf's own listing of the linearization data is the outside reference for the two
        // numbers checked below.
        const std::string shown = KwPDFTest::runCommand("qpdf --show-linearization " + KwPDFTest::shellQuoted(path)).output;
        Opened plain(bytes);
        ASSERT_EQ(plain.thrown, 0);
        // An ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(plain.document->linearization());
        const KwPDFLinearization& data = *plain.document->linearization();
        EXPECT_NE(shown.find("npages: " + std::to_string(data.pageCount)), std::string::npos) << shown;
        EXPECT_NE(shown.find("first_page_object: " + std::to_string(data.firstPageObject)), std::string::npos) << shown;
        // The order found through the page tree of an ordinary opening; the walk through the hint
        // table has to match it.
        const std::vector<int> order = plain.pageObjects();

        Opened lin(bytes, "", KwPDFImpl::FlagLinearizedAccess);
        ASSERT_EQ(lin.thrown, 0) << ::testing::PrintToString(lin.codes);
        ASSERT_TRUE(lin.document->isLinearizedAccess());
        // A smaller map shows that the rest of the cross-reference chain has not been read yet.
        EXPECT_LT(lin.document->xrefMap().size(), plain.document->xrefMap().size());
        EXPECT_EQ(lin.document->getPageCount(), 5);
        // The walk must come before the question by number, since that question ends linearized
        // access for good.
        EXPECT_EQ(lin.pageObjects(true), order);
        EXPECT_TRUE(lin.document->isLinearizedAccess());
        // By number: the whole chain is read and the tree answers.
        KwPDFPageImpl third;
        ASSERT_TRUE(lin.document->getPage(third, 3));
        EXPECT_FALSE(lin.document->isLinearizedAccess());
        // order counts from 0, so page 3 is order[2].
        EXPECT_EQ(static_cast<int>(third.record.dictionary->getObjectId().getObjectNumber()), order[2]);
        EXPECT_EQ(lin.document->xrefMap().size(), plain.document->xrefMap().size());
        // The linearization data stays even though the access mode has ended, and from here on the
        // two documents must not differ in their dump.
        EXPECT_TRUE(lin.document->linearization());
        EXPECT_EQ(KwPDFDump::documentJson(*lin.document), KwPDFDump::documentJson(*plain.document));
    }
}

// Linearization dictionaries that are not used: the file opens as any other.
TEST(KwPDFDocument, UnusableLinearization)
{
    struct Case {
        const char* dictionary;
        int warning; // 0 for none
    };
    // In /L the sign @ stands for the file's real length. The first two rows must be passed over
    // without a report: one writes /Linearized as 1.0, the other gives an /L that is not the
    // length. The others have one bad entry each: a /P that is not 0, an /H of three numbers, a
    // name in /H, and no /N.
    const std::vector<Case> cases = {
        { "/Linearized 1.0 /L @ /H [1 2] /O 3 /E 1 /N 1 /T 1", 0 },
        { "/Linearized 1 /L 5 /H [1 2] /O 3 /E 1 /N 1 /T 1", 0 },
        { "/Linearized 1 /L @ /H [1 2] /O 3 /E 1 /N 1 /T 1 /P 1", PDFW_LinearizedFirstPageNotZero },
        { "/Linearized 1 /L @ /H [475 598 0] /O 3 /E 1 /N 1 /T 1", PDFW_MissingOrInvalidDictionaryEntry },
        { "/Linearized 1 /L @ /H [1 /x] /O 3 /E 1 /N 1 /T 1", PDFW_InvalidArrayElement },
        { "/Linearized 1 /L @ /H [1 2] /O 3 /E 1 /T 1", PDFW_MissingOrInvalidDictionaryEntry },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        // The linearization dictionary first, /L the file's length.
        std::string dictionary = c.dictionary;
        // Ten digits hold the place, so that the real length can be written over them later
        // without moving an object.
        if (size_t l = dictionary.find('@'); l != std::string::npos)
            dictionary.replace(l, 1, "0000000000");
        PdfFile f;
        // Number 9 is added first because its place in the file counts, not its number; finish
        // sorts the table by number and lists 4 to 8 as free.
        f.add(9, "<< " + dictionary + " >>");
        f.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        f.add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        f.add(3, "<< /Type /Page /Parent 2 0 R >>");
        f.finish();
        // The length is known just now, after finish. It is written with ten digits over the ten
        // zeros, 3 characters behind the start of "/L ", so size and offsets stay right. The row
        // with /L 5 has no zeros to replace.
        if (size_t l = f.bytes.find("/L 0000000000"); l != std::string::npos) {
            char length[16];
            std::snprintf(length, sizeof length, "%010zu", f.bytes.size());
            f.bytes.replace(l + 3, 10, length);
        }
        Opened o(f.bytes, "", KwPDFImpl::FlagLinearizedAccess);
        ASSERT_EQ(o.thrown, 0) << ::testing::PrintToString(o.codes);
        EXPECT_FALSE(o.document->linearization());
        EXPECT_FALSE(o.document->isLinearizedAccess());
        EXPECT_EQ(o.document->getPageCount(), 1);
        if (c.warning)
            EXPECT_GE(o.count(c.warning), 1) << ::testing::PrintToString(o.codes);
        else
            EXPECT_TRUE(o.codes.empty()) << ::testing::PrintToString(o.codes);
    }
}

// What the library reads equals what qpdf and pikepdf read, on files qpdf
// writes in many forms.
TEST(KwPDFDocument, EqualsQpdfOnFilesItWrites)
{
    if (!haveQpdf() || !KwPDFTest::pythonHas("pikepdf"))
        GTEST_SKIP() << "qpdf or pikepdf is not available";
    ScratchFolder dir;
    auto f = flatDocument(4);
    // Number 30 leaves a gap behind the pages 3 to 6, so the files qpdf starts from also have free
    // entries.
    f.add(30, "<< /Title (t) >>");
    f.finish("/Info 30 0 R");
    {
        std::ofstream out(dir.path + "/base.pdf", std::ios::binary);
        out << f.bytes;
    }
    // The order matters: the incremental variant is built from plain.pdf, which the first row
    // writes.
    const std::vector<std::pair<std::string, std::string>> variants = {
        { "plain", "--object-streams=disable" },
        { "objstm", "--object-streams=generate" },
        { "linearized", "--linearize --object-streams=generate" },
        { "aes256", "--object-streams=generate --encrypt u o 256 --" },
        { "rc4", "--allow-weak-crypto --encrypt u o 128 --use-aes=n --" },
        { "qdf", "--qdf" },
        { "linearized-aes256", "--linearize --encrypt u o 256 --" },
        { "linearized-rc4", "--allow-weak-crypto --linearize --encrypt u o 128 --use-aes=n --" },
        // An update appended by hand to the plain file: a new /Info and a
        // second section whose /Prev names the first.
        { "incremental", "" },
    };
    const std::string oracle = std::string(OYL_PDF_ORACLE_DIR) + "/document_dump.py";
    for (const auto& [name, options] : variants) {
        SCOPED_TRACE(name);
        const std::string path = dir.path + "/" + name + ".pdf";
        if (name == "incremental") {
            std::string bytes = readFile(dir.path + "/plain.pdf");
            // Reads the number behind the last occurrence of a key; "/Info 30 0 R" gives 30, as
            // stoll stops at the blank. The numbers are read from the file because qpdf may have
            // given the objects new ones.
            auto after = [&](const std::string& key) { return std::stoll(bytes.substr(bytes.rfind(key) + key.size())); };
            const long long previous = after("startxref\n"), info = after("/Info "), size = after("/Size "),
                            root = after("/Root ");
            // The end of the old file is the offset of the new object, so it is taken before the
            // append; the same goes for table below.
            const size_t object = bytes.size();
            bytes += std::to_string(info) + " 0 obj\n<< /Title (updated) >>\nendobj\n";
            const size_t table = bytes.size();
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object);
            // Two subsections, one for object 0 and one for the /Info object. The old bytes stay
            // untouched, and the objects not listed here are found through /Prev.
            bytes += "xref\n0 1\n0000000000 65535 f \n" + std::to_string(info) + " 1\n" + entry + "trailer\n<< /Size "
                + std::to_string(size) + " /Root " + std::to_string(root) + " 0 R /Info " + std::to_string(info)
                + " 0 R /Prev " + std::to_string(previous) + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
            // The unnamed stream closes at the end of the statement, so the file is complete when
            // it is read below.
            std::ofstream(path, std::ios::binary) << bytes;
        } else {
            ASSERT_EQ(KwPDFTest::runCommand("qpdf " + options + " " + KwPDFTest::shellQuoted(dir.path + "/base.pdf") + " "
                          + KwPDFTest::shellQuoted(path)).exitCode,
                0);
        }
        // The encrypted variants share the user password "u"; the oracle and the library must be
        // given the same one.
        const std::string password = options.find("--encrypt") != std::string::npos ? "u" : "";
        const std::string expected = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
            + KwPDFTest::shellQuoted(oracle) + " --password=" + password + " " + KwPDFTest::shellQuoted(path)).output;
        Opened o(readFile(path), password);
        ASSERT_EQ(o.thrown, 0);
        ASSERT_EQ(o.result, 0);
        EXPECT_EQ(KwPDFDump::documentJson(*o.document), expected);
        // The dump is made in both of its forms, and each must equal the same text from the
        // oracle.
        EXPECT_EQ(KwPDFDump::documentJson(*o.document, true), expected);
        // With linearized access the walk through the hint table finds the
        // same pages and, in the end, the same map.
        Opened walked(readFile(path), password, KwPDFImpl::FlagLinearizedAccess);
        // skip
        ASSERT_EQ(walked.result, 0);
        EXPECT_EQ(KwPDFDump::documentJson(*walked.document, true), expected);
    }
}

// The shared corpus: every file qpdf checks without errors reads as qpdf
// and pikepdf read it; every other file opens or is refused with a
// library error, never anything worse.
TEST(KwPDFDocument, CorpusEqualsQpdf)
{
    const std::vector<OylTest::CorpusEntry> entries = OylTest::corpusEntries("pdf");
    if (entries.empty())
        GTEST_SKIP() << "the shared PDF corpus is not present";
    if (!haveQpdf() || !KwPDFTest::pythonHas("pikepdf"))
        GTEST_SKIP() << "qpdf or pikepdf is not available";
    const std::string oracle = std::string(OYL_PDF_ORACLE_DIR) + "/document_dump.py";
    for (const OylTest::CorpusEntry& e : entries) {
        SCOPED_TRACE(e.name);
        // The user password goes first; the owner password is taken just when the first is empty.
        std::string password = e.column("user_password");
        if (password.empty())
            password = e.column("owner_password");
        // The file is opened before the filter below, so damaged files go through the library too.
        // Opened catches KwPDFError alone; an exception of another type would escape and fail the
        // test.
        Opened o(readFile(e.path.string()), password);
        const std::string check = e.column("qpdf_check");
        if (check != "clean")
            continue;
        ASSERT_EQ(o.thrown, 0) << ::testing::PrintToString(o.codes);
        // A result other than 0 means that the password step did not succeed, and then there is no
        // content to compare.
        if (o.result != 0)
            continue;
        const std::string expected = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
            + KwPDFTest::shellQuoted(oracle) + " --password=" + KwPDFTest::shellQuoted(password) + " "
            + KwPDFTest::shellQuoted(e.path.string()) + " 2>/dev/null").output;
        // No output means that the oracle could not read the file, as its messages are thrown
        // away; there is nothing to compare with.
        if (expected.empty())
            continue;
        EXPECT_EQ(KwPDFDump::documentJson(*o.document), expected);
    }
}

namespace {

// The pointer leads into the caller's vector and holds as long as that vector is not changed. Null
// means that the corpus has no such file.
const OylTest::CorpusEntry* corpusEntry(const std::vector<OylTest::CorpusEntry>& entries, const std::string& file)
{
    for (const OylTest::CorpusEntry& e : entries)
        if (e.path.filename() == file)
            return &e;
    return nullptr;
}

// The page count that mutool reports, or -1.
int mutoolPages(const std::string& path)
{
    // grep counts the lines that start with "page". It prints 0 when there are none, so that case
    // is a count of 0 and not -1.
    const KwPDFTest::CommandRun run
        = KwPDFTest::runCommand("mutool show " + KwPDFTest::shellQuoted(path) + " pages 2>/dev/null | grep -c '^page'");
    return run.output.empty() ? -1 : std::atoi(run.output.c_str());
}

} // namespace

// The damaged files of the corpus: each opens (or is refused) with the
// diagnostics it must give. Where the outside tools disagree, the row
// names the one followed.
TEST(KwPDFDocument, CorpusDamagedFiles)
{
    const std::vector<OylTest::CorpusEntry> entries = OylTest::corpusEntries("pdf");
    if (entries.empty())
        GTEST_SKIP() << "the shared PDF corpus is not present";
    struct Case {
        const char* file;
        int warning;    // one that must be reported (0: none asked)
        int pages;      // -1: as mutool counts them
        bool linearized; // the linearization data is kept
        const char* followed;
    };
    // Rows with a code name one diagnostic that must come; others may come with it. Rows with 0
    // ask for none but do not forbid them either. The -1 leaves the page count to mutool.
    const std::vector<Case> cases = {
        { "hybrid-xref.pdf", 0, 30, false, "qpdf: the objects only the /XRefStm stream lists are found" },
        { "append-xref-loop.pdf", PDFW_XrefChainEnds, 30, false,
            "qpdf: the chain ends where it comes back, the sections read stay (mutool rebuilds instead)" },
        { "object-stream-self-ref.pdf", 0, 1, false,
            "qpdf: the page tree does not need the object stream that names itself; mutool refuses it" },
        { "pages-loop.pdf", PDFW_TreeNodeSkipped, 1, false, "qpdf's page count: the repeated node is skipped" },
        { "deep-pages.pdf", PDFW_TreeNodeSkipped, 1, false, "qpdf's page count: the repeated node is skipped" },
        { "Pages-tree-refs.pdf", PDFW_TreeNodeSkipped, 2, false, "qpdf's page count" },
        { "recover-xref-stream.pdf", PDFN_ReconstructXref, -1, false,
            "mutool: qpdf cannot rebuild it; the cross-reference stream's dictionary is the trailer" },
        { "bad-xref-entry.pdf", PDFW_InvalidXrefReference, 1, false, "qpdf" },
        { "xref-errors.pdf", 0, 1, false, "qpdf" },
        { "zero-offset.pdf", 0, 1, false, "qpdf" },
        { "badlin1.pdf", 0, 30, false, "qpdf: opened as an ordinary file" },
        { "lin1.pdf", 0, 30, true, "qpdf" },
        { "linearization-large-vector-alloc.pdf", 0, 30, false,
            "qpdf: the hint table is refused before anything is allocated for it" },
        { "gnucash-guide-linearized.pdf", 0, 320, true, "qpdf" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " (follows " + c.followed + ")");
        const OylTest::CorpusEntry* e = corpusEntry(entries, c.file);
        // A corpus without this file skips the row and does not fail it.
        if (!e)
            continue;
        const std::string bytes = readFile(e->path.string());
        // Each file is opened twice, as an ordinary one and with linearized access asked for, and
        // damage must lead to the same pages both ways.
        for (uint32_t flags : { 0u, uint32_t(KwPDFImpl::FlagLinearizedAccess) }) {
            Opened o(bytes, "", flags);
            ASSERT_EQ(o.thrown, 0) << ::testing::PrintToString(o.codes);
            ASSERT_EQ(o.result, 0);
            const int pages = c.pages >= 0 ? c.pages : mutoolPages(e->path.string());
            EXPECT_EQ(o.document->getPageCount(), pages);
            // The walk runs first on purpose: asking for a page by number leaves linearized
            // access, and the hint table would then no longer be tested.
            EXPECT_EQ(static_cast<int>(o.pageObjects(true).size()), pages);
            EXPECT_EQ(static_cast<int>(o.pageObjects().size()), pages);
            if (c.warning) {
                EXPECT_GE(o.count(c.warning), 1) << ::testing::PrintToString(o.codes);
            }
            // Whether the data is kept is compared for the ordinary opening alone.
            if (!flags) {
                EXPECT_EQ(bool(o.document->linearization()), c.linearized);
            }
        }
    }
}

// The encrypted files of the corpus: the handler's fields as qpdf reads
// them, and the flags and results of each password.
TEST(KwPDFDocument, CorpusEncryption)
{
    const std::vector<OylTest::CorpusEntry> entries = OylTest::corpusEntries("pdf");
    if (entries.empty())
        GTEST_SKIP() << "the shared PDF corpus is not present";
    if (!haveQpdf() || !KwPDFTest::pythonHas("pikepdf"))
        GTEST_SKIP() << "qpdf or pikepdf is not available";
    // Gives a method the name that qpdf prints. Below version 4 there are no crypt filters to look
    // at and the cipher is RC4; from 4 on the filter's method decides, and a method not listed
    // counts as none.
    auto methodText = [](const KwPDFCryptFilter& filter, int version) -> std::string {
        if (version < 4)
            return "RC4";
        switch (static_cast<KwPDFNameEnum>(filter.method)) {
        case KPN_V2: return "RC4";
        case KPN_AESV2: return "AESv2";
        case KPN_AESV3: return "AESv3";
        default: return "none";
        }
    };
    for (const OylTest::CorpusEntry& e : entries) {
        const std::string path = e.path.string();
        const std::string user = e.column("user_password");
        const std::string owner = e.column("owner_password");
        const std::string open = user.empty() ? owner : user;
        const std::string json = KwPDFTest::runCommand("qpdf --password=" + KwPDFTest::shellQuoted(open)
            + " --json=2 --json-key=encrypt " + KwPDFTest::shellQuoted(path) + " 2>/dev/null").output;
        // Also passes over files that qpdf cannot read, since their output does not contain this
        // text.
        if (json.find("\"encrypted\": true") == std::string::npos)
            continue;
        SCOPED_TRACE(e.name);
        const std::string bytes = readFile(path);
        Opened o(bytes, open);
        ASSERT_EQ(o.thrown, 0) << ::testing::PrintToString(o.codes);
        const KwPDFSecurityHandler& security = o.document->securityHandler();
        // Takes the text behind the first "key": up to a comma or line end and drops the quotes.
        // For the key R the value starts 5 characters after the opening quote: two quotes, the
        // letter, the colon and the blank. A missing key gives an empty string, which matches no
        // number and so fails the comparison.
        auto field = [&](const std::string& key) {
            const size_t at = json.find("\"" + key + "\": ");
            if (at == std::string::npos)
                return std::string();
            size_t from = at + key.size() + 4, to = json.find_first_of(",\n", from);
            std::string value = json.substr(from, to - from);
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            return value;
        };
        EXPECT_EQ(field("R"), std::to_string(security.revision));
        EXPECT_EQ(field("V"), std::to_string(security.version));
        EXPECT_EQ(field("P"), std::to_string(security.permissions));
        // keyLength counts bytes while qpdf gives bits: 32 is compared as 256.
        EXPECT_EQ(field("bits"), std::to_string(security.keyLength * 8));
        EXPECT_EQ(field("streammethod"), methodText(security.streamFilter, security.version));
        EXPECT_EQ(field("stringmethod"), methodText(security.stringFilter, security.version));
        // /EncryptMetadata counts as true when the dictionary does not have it, which is why the
        // script asks for it with that default.
        const std::string metadata = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3())
            + " -c 'import pikepdf,sys; p=pikepdf.open(sys.argv[1], password=sys.argv[2]); "
              "print(bool(p.trailer.Encrypt.get(\"/EncryptMetadata\", True)))' "
            + KwPDFTest::shellQuoted(path) + " " + KwPDFTest::shellQuoted(open) + " 2>/dev/null").output;
        // Without output pikepdf did not open the file, and the comparison is left out.
        if (!metadata.empty()) {
            EXPECT_EQ(metadata, security.encryptMetadata ? "True\n" : "False\n");
        }
        // Each password: the result and the owner flag.
        if (!user.empty() && !security.skipDecryption) {
            Opened none(bytes, "");
            EXPECT_EQ(none.result, PDFN_PasswordRequired);
            Opened wrong(bytes, "not-the-password");
            EXPECT_EQ(wrong.result, PDFN_PasswordIncorrect);
            Opened asUser(bytes, user);
            EXPECT_EQ(asUser.result, 0);
            // Where both passwords are the same, the user's also opens as owner, so the flag is
            // expected exactly then.
            EXPECT_EQ(bool(asUser.document->flags() & KwPDFImpl::FlagOwner), user == owner);
        }
        if (!owner.empty()) {
            Opened asOwner(bytes, owner);
            EXPECT_EQ(asOwner.result, 0);
            EXPECT_TRUE(asOwner.document->flags() & KwPDFImpl::FlagOwner);
        }
        // This file has a user password case of its own: the empty password must give 0 here,
        // where the block above expects PDFN_PasswordRequired from other files.
        if (e.path.filename() == "auth-event-ef-open.pdf") {
            // /EFOpen: the document opens without a password.
            Opened none(bytes, "");
            EXPECT_EQ(none.result, 0);
        }
    }
}
