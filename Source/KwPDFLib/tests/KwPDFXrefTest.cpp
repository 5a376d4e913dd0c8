// Cross-reference reading: tables, streams, hybrid files, chains and the
// rebuild, on small files built here, and against qpdf's --show-xref on
// files that qpdf writes (plain, object streams, linearized).

#include "PdfTestSupport.h"

#include "document/KwPDFImpl.h"
#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFError.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <functional>
#include <sstream>

using namespace KwPDFNS;

namespace {

// A file with its objects at known offsets.
struct XrefFile {
    // The header is 9 bytes long, so the first object added starts at offset 9. The expected map
    // of the stream test contains that number.
    std::string bytes = "%PDF-1.5\n";
    // Adding a number again overwrites its offset, so this holds the newest place of each object.
    // Tests also change entries on purpose to make a table point to the wrong place.
    std::map<int, int64_t> offsets;

    // The offset is taken before the text is appended, so it points at the first digit of the
    // object number. The generation is always 0.
    int64_t add(int number, const std::string& body)
    {
        offsets[number] = static_cast<int64_t>(bytes.size());
        bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        return offsets[number];
    }
    // Ten digits, a space, five digits, a space and the type make 18 bytes. A two-byte line end
    // brings the entry to the regular 20 bytes, a single "\n" only to 19.
    static std::string entry(int64_t offset, int generation, char type, const char* eol = " \n")
    {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld %05d %c", static_cast<long long>(offset), generation, type);
        return line + std::string(eol);
    }
    // A classic table of objects first..first+count-1 from offsets, 0 free.
    int64_t table(int first, int count, const std::string& trailer, const char* eol = " \n")
    {
        int64_t at = static_cast<int64_t>(bytes.size());
        bytes += "xref\n" + std::to_string(first) + " " + std::to_string(count) + "\n";
        // Object 0 heads the free list with generation 65535. A number that was not added gets a
        // free entry with offset 0; asking count first keeps the lookup from creating an offset
        // for it.
        for (int n = first; n < first + count; ++n)
            bytes += n == 0 ? entry(0, 65535, 'f', eol) : entry(offsets.count(n) ? offsets[n] : 0, 0, offsets.count(n) ? 'n' : 'f', eol);
        bytes += "trailer\n" + trailer + "\n";
        return at;
    }
    // May be called once for each revision of a file; the reader below starts from the last one.
    void startxref(int64_t at) { bytes += "startxref\n" + std::to_string(at) + "\n%%EOF\n"; }
    // An unfiltered cross-reference stream of rows of /W [1 2 1].
    int64_t stream(int number, const std::vector<std::array<int, 3>>& rows, const std::string& extra)
    {
        // The middle field takes two bytes, high byte first, so 300 is written as 0x01 0x2C and an
        // offset must stay below 65536. The last field is one byte and holds at most 255.
        std::string data;
        for (const auto& row : rows) {
            data += static_cast<char>(row[0]);
            data += static_cast<char>(row[1] >> 8);
            data += static_cast<char>(row[1] & 0xff);
            data += static_cast<char>(row[2]);
        }
        // The stream is itself a numbered object, so add records its offset and returns it for
        // startxref. /Length counts only the rows, not the line end before endstream.
        return add(number, "<< /Type /XRef /W [1 2 1] /Length " + std::to_string(data.size()) + " " + extra + " >>\nstream\n"
                + data + "\nendstream");
    }
};

// Reads the cross-reference chain of a file held in memory and keeps what came of it: the codes
// reported on the way, the error that ended the reading, and the document with its map.
struct XrefReading {
    // The document reports into this vector through its address, and reads from the input below.
    // Members are destroyed in reverse order, so the document goes first and neither pointer
    // outlives its target. Moving a reading would leave the document with the address of the old
    // vector.
    std::vector<int> codes;
    std::unique_ptr<std::istringstream> input;
    std::unique_ptr<KwPDFImpl> document;
    // Stays 0 when the chain was read without an exception.
    int thrown = 0;

    explicit XrefReading(const std::string& bytes)
        : input(std::make_unique<std::istringstream>(bytes))
        , document(std::make_unique<KwPDFImpl>(KwPDFTest::collectCodes<KwPDFError>, &codes))
    {
        document->attachInput(input.get());
        // The last startxref counts, as in a file with appended revisions. The 9 skips the
        // keyword, and stoll skips the line end before the digits. Without the keyword the reading
        // starts from offset 0.
        size_t at = bytes.rfind("startxref");
        int64_t start = at == std::string::npos ? 0 : std::stoll(bytes.substr(at + 9));
        try {
            // Only the chain is read here. An encryption dictionary is not evaluated until a test
            // calls readEncryption.
            document->readXrefChain(start);
        } catch (const KwPDFError& error) {
            thrown = error.code;
        }
    }
    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    const KwPDFXrefMap& map() const { return document->xrefMap(); }
};

// Writes each entry as number:offset/generation/index. An entry with its own offset has index -1.
// An object inside an object stream has offset -1, the number of that stream in place of the
// generation, and its index there, as in 2:-1/7/4. Comparing the text relies on the map running in
// ascending order of numbers.
std::string describeMap(const KwPDFXrefMap& map)
{
    std::string out;
    for (const auto& [number, entry] : map)
        out += std::to_string(number) + ":" + std::to_string(entry.offset) + "/" + std::to_string(entry.generation) + "/"
            + std::to_string(entry.index) + " ";
    return out;
}

} // namespace

TEST(KwPDFXref, ClassicTables)
{
    // A case writes its file through build, and check sees both the reading and the builder, so
    // offsets are compared with those recorded while writing.
    struct Case {
        const char* what;
        std::function<void(XrefFile&)> build;
        std::function<void(const XrefReading&, const XrefFile&)> check;
    };
    const std::vector<Case> cases = {
        { "entries ending with space-LF, CR-LF and space-CR",
            [](XrefFile& f) {
                f.add(1, "<< /Type /Catalog >>");
                // Written by hand because table uses one line end for all its entries. Both
                // endings here are two bytes long, so the entries keep their 20 bytes.
                f.bytes += "xref\n0 2\n" + XrefFile::entry(0, 65535, 'f', "\r\n") + XrefFile::entry(f.offsets[1], 0, 'n', " \r");
                f.bytes += "trailer\n<< /Size 2 /Root 1 0 R >>\n";
                // The search runs before startxref appends its text. Afterwards it would find the
                // end of the word startxref instead of the table.
                f.startxref(static_cast<int64_t>(f.bytes.rfind("xref\n")));
            },
            [](const XrefReading& r, const XrefFile& f) {
                EXPECT_TRUE(r.codes.empty()) << ::testing::PrintToString(r.codes);
                EXPECT_EQ(r.map().at(1).offset, f.offsets.at(1));
                EXPECT_EQ(r.map().at(0).generation, 65535);
                EXPECT_TRUE(r.document->rootTrailer());
            } },
        { "19-byte entries: one 1037, every entry right",
            [](XrefFile& f) {
                f.add(1, "<< >>");
                f.add(2, "<< >>");
                f.startxref(f.table(0, 3, "<< /Size 3 >>", "\n"));
            },
            [](const XrefReading& r, const XrefFile& f) {
                // Three short entries give one warning, not three, and the last entry still has
                // its right offset, so the missing bytes do not add up to a shift.
                EXPECT_EQ(r.count(PDFW_InvalidXrefEOL), 1);
                EXPECT_EQ(r.map().at(2).offset, f.offsets.at(2));
            } },
        { "object 0 with generation 0 is stored as 65535 with 1033",
            [](XrefFile& f) {
                f.add(1, "<< >>");
                int64_t at = static_cast<int64_t>(f.bytes.size());
                // Written by hand because table would give object 0 the generation 65535 that this
                // case leaves out.
                f.bytes += "xref\n0 2\n" + XrefFile::entry(0, 0, 'f') + XrefFile::entry(f.offsets[1], 0, 'n');
                f.bytes += "trailer\n<< /Size 2 >>\n";
                f.startxref(at);
            },
            [](const XrefReading& r, const XrefFile&) {
                EXPECT_EQ(r.count(PDFW_InvalidFirstXrefEntry), 1);
                EXPECT_EQ(r.map().at(0).generation, 65535);
            } },
        { "type x stops the subsection with 1038, earlier entries kept",
            [](XrefFile& f) {
                f.add(1, "<< >>");
                int64_t at = static_cast<int64_t>(f.bytes.size());
                f.bytes += "xref\n0 3\n" + XrefFile::entry(0, 65535, 'f') + XrefFile::entry(f.offsets[1], 0, 'n')
                    + XrefFile::entry(99, 0, 'x') + "trailer\n<< /Size 3 >>\n";
                f.startxref(at);
            },
            [](const XrefReading& r, const XrefFile&) {
                EXPECT_EQ(r.count(PDFW_InvalidXrefReference), 1);
                EXPECT_EQ(r.thrown, 0);
                // Objects 0 and 1 remain. The bad third entry is dropped with a warning and no
                // exception.
                EXPECT_EQ(r.map().size(), 2u);
            } },
        { "two sections define 5: the newest wins; /Prev chain followed",
            [](XrefFile& f) {
                f.add(5, "(old)");
                // The position of the first table has to be kept, since the second trailer names
                // it in /Prev. The next add overwrites the offset of object 5, so the check
                // compares with the new place.
                int64_t old = f.table(5, 1, "<< /Size 6 >>");
                f.startxref(old);
                f.add(5, "(new)");
                f.startxref(f.table(5, 1, "<< /Size 6 /Prev " + std::to_string(old) + " >>"));
            },
            [](const XrefReading& r, const XrefFile& f) {
                EXPECT_TRUE(r.codes.empty()) << ::testing::PrintToString(r.codes);
                EXPECT_EQ(r.map().at(5).offset, f.offsets.at(5));
            } },
        { "a /Prev that comes back ends the chain with 1202",
            [](XrefFile& f) {
                f.add(1, "<< >>");
                // Taken before the table is written, so that the trailer can name its own table as
                // the previous one. The loop ends with a warning and the entries read so far are
                // kept.
                int64_t at = static_cast<int64_t>(f.bytes.size());
                f.table(0, 2, "<< /Size 2 /Prev " + std::to_string(at) + " >>");
                f.startxref(at);
            },
            [](const XrefReading& r, const XrefFile&) {
                EXPECT_EQ(r.count(PDFW_XrefChainEnds), 1);
                EXPECT_EQ(r.thrown, 0);
                EXPECT_EQ(r.map().size(), 2u);
            } },
        { "a trailer without /Size is 220",
            [](XrefFile& f) {
                f.add(1, "<< >>");
                // The table itself is sound and only the trailer lacks /Size, which is an error
                // and not a warning.
                f.startxref(f.table(0, 2, "<< /Root 1 0 R >>"));
            },
            [](const XrefReading& r, const XrefFile&) { EXPECT_EQ(r.thrown, PDFE_MissingOrInvalidDictionaryEntry); } },
        { "startxref 20 bytes into the table is found again (1036)",
            [](XrefFile& f) {
                f.add(1, "<< >>");
                int64_t at = f.table(0, 2, "<< /Size 2 >>");
                // The keyword and subsection lines take 9 bytes, so 20 bytes in is the 65535 of
                // the first entry, well past the xref keyword that has to be found.
                f.startxref(at + 20);
            },
            [](const XrefReading& r, const XrefFile& f) {
                EXPECT_EQ(r.count(PDFW_ExpectedXrefFound), 1);
                EXPECT_EQ(r.map().at(1).offset, f.offsets.at(1));
            } },
        { "an unusable table with a trailer keyword is rebuilt (2501)",
            [](XrefFile& f) {
                f.add(1, "<< /Type /Catalog >>");
                f.add(2, "<< >>");
                f.bytes += "trailer\n<< /Root 1 0 R >>\n";
                // Offset 7 lies inside the header, and the file has no table at all. The map has
                // to come from the objects found in the file, and the root from the trailer.
                f.startxref(7);
            },
            [](const XrefReading& r, const XrefFile& f) {
                EXPECT_EQ(r.count(PDFN_ReconstructXref), 1);
                EXPECT_TRUE(r.document->flags() & KwPDFImpl::FlagReconstructed);
                EXPECT_EQ(r.map().at(2).offset, f.offsets.at(2));
                EXPECT_TRUE(r.document->rootTrailer());
            } },
        { "an offset outside the file, nothing to rebuild from: 207",
            [](XrefFile& f) {
                f.add(1, "<< >>");
                // This file has no trailer keyword either, which is the difference from the case
                // before: there the objects and trailer were enough for a rebuild, here the
                // reading ends with an error.
                f.startxref(999999);
            },
            [](const XrefReading& r, const XrefFile&) { EXPECT_EQ(r.thrown, PDFE_XrefOffsetOutOfRange); } },
    };
    // The builder stays alive until the check, which needs its offsets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XrefFile f;
        c.build(f);
        XrefReading r(f.bytes);
        c.check(r, f);
    }
}

TEST(KwPDFXref, StreamsAndHybridFiles)
{
    {
        // /W [1 2 1] without /Index: objects 0 to Size-1, a type-2 entry.
        XrefFile f;
        f.add(1, "<< /Type /Catalog >>");
        // Needed before the stream is written, because the last row gives the stream's own offset.
        int64_t at = static_cast<int64_t>(f.bytes.size());
        f.stream(3, { { 0, 0, 255 }, { 1, static_cast<int>(f.offsets[1]), 0 }, { 2, 7, 4 }, { 1, static_cast<int>(at), 0 } },
            "/Size 4 /Root 1 0 R /ID [<01> <02>]");
        f.startxref(at);
        XrefReading r(f.bytes);
        EXPECT_EQ(r.thrown, 0);
        // Object 0 shows the correction: its row can hold only 255 in one byte, yet the map has
        // 65535. The row 2, 7, 4 becomes offset -1, stream 7, index 4. Object 1 starts right after
        // the 9-byte header.
        EXPECT_EQ(describeMap(r.map()), "0:0/65535/-1 1:9/0/-1 2:-1/7/4 3:" + std::to_string(at) + "/0/-1 ");
        EXPECT_EQ(r.document->securityHandler().fileIdentifier[0], "\x01");
    }
    struct Bad {
        const char* extra;
        std::vector<std::array<int, 3>> rows;
        int code;
    };
    // In order: /W with two widths instead of three, an /Index of three numbers that do not form
    // pairs, an /Index count of 9000000 with /Size 1, a row of the unknown type 3, and one row of
    // 4 bytes where /Size 5 needs five rows, or 20 bytes.
    const std::vector<Bad> bad = {
        { "/Size 1 /W [1 2]", { { 1, 9, 0 } }, PDFE_MissingOrInvalidDictionaryEntry },
        { "/Size 1 /Index [0 1 2]", { { 1, 9, 0 } }, PDFE_MissingOrInvalidDictionaryEntry },
        { "/Size 1 /Index [0 9000000]", { { 1, 9, 0 } }, PDFE_MissingOrInvalidDictionaryEntry },
        { "/Size 1", { { 3, 9, 0 } }, PDFE_InvalidXrefStream },
        { "/Size 5", { { 1, 9, 0 } }, PDFE_InsufficientXrefStream },
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.extra);
        XrefFile f;
        int64_t at = static_cast<int64_t>(f.bytes.size());
        f.stream(1, b.rows, b.extra);
        // Removing the builder's 10 bytes leaves only the case's own /W in the dictionary. The cut
        // lies behind the start of the stream object, so the offset in at stays right.
        std::string& bytes = f.bytes;
        // /W of the builder is replaced where the case gives its own.
        if (std::string(b.extra).find("/W") != std::string::npos)
            bytes.replace(bytes.find("/W [1 2 1]"), 10, "");
        f.startxref(at);
        XrefReading r(f.bytes);
        EXPECT_EQ(r.thrown, b.code);
    }
    {
        // A hybrid file: object 4 is only in the stream named by /XRefStm,
        // which is read before the older table of /Prev.
        XrefFile f;
        f.add(1, "<< /Type /Catalog >>");
        f.add(2, "(in the old table)");
        // The old revision holds objects 0 to 2. Its offset is needed for /Prev and for the check
        // that object 4 was found behind it.
        int64_t old = f.table(0, 3, "<< /Size 3 >>");
        f.startxref(old);
        f.add(4, "(only in the stream)");
        f.add(2, "(newer)");
        int64_t streamAt = static_cast<int64_t>(f.bytes.size());
        // /Index [4 2] makes the two rows describe objects 4 and 5. Only the offset of object 4
        // matters to the checks; the row for the stream itself carries just the number 1.
        f.stream(5, { { 1, static_cast<int>(f.offsets[4]), 0 }, { 1, 1, 0 } }, "/Size 6 /Index [4 2]");
        f.offsets.erase(4);
        int64_t table = f.table(0, 3, "<< /Size 6 /Root 1 0 R /XRefStm " + std::to_string(streamAt) + " /Prev " + std::to_string(old) + " >>");
        f.startxref(table);
        XrefReading r(f.bytes);
        EXPECT_EQ(r.thrown, 0);
        EXPECT_TRUE(r.codes.empty()) << ::testing::PrintToString(r.codes);
        ASSERT_TRUE(r.map().count(4));
        // The newer table is read first, so its entry for object 2 must not be replaced by the one
        // from /Prev.
        EXPECT_EQ(r.map().at(2).offset, f.offsets.at(2));
        EXPECT_TRUE(r.map().at(4).offset > old);
    }
}

// The map equals qpdf's --show-xref for files that qpdf writes.
TEST(KwPDFXref, MapEqualsQpdf)
{
    if (KwPDFTest::runCommand("command -v qpdf >/dev/null").exitCode != 0)
        GTEST_SKIP() << "qpdf is not available";
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/kwpdf-xref-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string dir = folder;
    XrefFile base;
    base.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    base.add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    base.add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R >>");
    base.add(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    // The content "0 0 m S " is 8 bytes with its trailing space, which matches /Length; the line
    // end before endstream is not counted.
    base.add(5, "<< /Length 8 >>\nstream\n0 0 m S \nendstream");
    base.startxref(base.table(0, 6, "<< /Root 1 0 R /Size 6 /Info << /Title (t) >> >>"));
    {
        // The block closes the stream, so the whole file is on disk before qpdf reads it.
        std::ofstream out(dir + "/base.pdf", std::ios::binary);
        out << base.bytes;
    }
    // The variants cover classic tables, object streams, linearized files and four kinds of
    // encryption. After --encrypt come the user password u, the owner password o and the key
    // length in bits, and a closing -- ends those options. The names matter too: the prefix
    // "encrypted" tells the check below to expect an encryption dictionary.
    const std::vector<std::pair<std::string, std::string>> variants = {
        { "plain.pdf", "--object-streams=disable" },
        { "objstm.pdf", "--object-streams=generate" },
        { "linearized.pdf", "--linearize --object-streams=generate" },
        { "linearized-plain.pdf", "--linearize" },
        { "encrypted.pdf", "--object-streams=generate --encrypt u o 256 --" },
        { "encrypted-aes128.pdf", "--object-streams=generate --encrypt u o 128 --use-aes=y --" },
        { "encrypted-rc4-128.pdf", "--allow-weak-crypto --encrypt u o 128 --use-aes=n --" },
        { "encrypted-rc4-40.pdf", "--allow-weak-crypto --encrypt u o 40 --" },
    };
    for (const auto& [name, options] : variants) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/" + name;
        ASSERT_EQ(KwPDFTest::runCommand("qpdf " + options + " " + KwPDFTest::shellQuoted(dir + "/base.pdf") + " "
                      + KwPDFTest::shellQuoted(path)).exitCode, 0);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        XrefReading r(bytes);
        EXPECT_EQ(r.thrown, 0);
        // qpdf lists objects in use: "n/g: uncompressed; offset = o" or
        // "n/g: compressed; stream = s, index = i".
        std::string expected;
        // The password is given for every variant so that one command serves all; only the
        // encrypted ones need it.
        std::istringstream listing(KwPDFTest::runCommand("qpdf --password=u --show-xref " + KwPDFTest::shellQuoted(path)).output);
        for (std::string line; std::getline(listing, line);) {
            int n = 0, g = 0;
            long long a = 0, b = 0;
            // sscanf returns the number of values it converted, so a compressed line stops after
            // two here and goes on to the second pattern. "5/0: uncompressed; offset = 700"
            // becomes 5:700/0/-1, and "4/0: compressed; stream = 1, index = 2" becomes 4:-1/1/2,
            // in the form describeMap writes.
            if (std::sscanf(line.c_str(), "%d/%d: uncompressed; offset = %lld", &n, &g, &a) == 3)
                expected += std::to_string(n) + ":" + std::to_string(a) + "/" + std::to_string(g) + "/-1 ";
            else if (std::sscanf(line.c_str(), "%d/%d: compressed; stream = %lld, index = %lld", &n, &g, &a, &b) == 4)
                expected += std::to_string(n) + ":-1/" + std::to_string(a) + "/" + std::to_string(b) + " ";
        }
        // Free entries have offset 0 and are missing from qpdf's list, so they are left out here.
        // Entries in object streams have offset -1 and stay.
        KwPDFXrefMap used;
        for (const auto& [number, entry] : r.map())
            if (entry.offset != 0)
                used.emplace(number, entry);
        EXPECT_EQ(describeMap(used), expected);
        EXPECT_TRUE(r.document->rootTrailer());
        EXPECT_TRUE(r.document->infoTrailer());
        EXPECT_EQ(name.starts_with("encrypted"), bool(r.document->encryptTrailer()));
        if (r.document->encryptTrailer()) {
            // The exception is caught to report its code with the variant, which the test
            // framework could not show by itself.
            try {
                ASSERT_EQ(r.document->readEncryption(), PDF_Success);
            } catch (const KwPDFError& error) {
                FAIL() << error.code;
            }
            const KwPDFSecurityHandler& security = r.document->securityHandler();
            // The handler's fields as qpdf shows them.
            const std::string shown
                = KwPDFTest::runCommand("qpdf --password=u --show-encryption " + KwPDFTest::shellQuoted(path)).output;
            // The line end is part of the search, so that revision 3 does not match a longer
            // number that starts with 3. The same holds for the permissions.
            EXPECT_NE(shown.find("R = " + std::to_string(security.revision) + "\n"), std::string::npos) << shown;
            EXPECT_NE(shown.find("P = " + std::to_string(security.permissions) + "\n"), std::string::npos) << shown;
            // Named crypt filters come with version 4, so there is no string method to compare
            // below it.
            if (security.version >= 4) {
                const std::string method = security.stringFilter.method == KwPDFName(KPN_AESV3) ? "AESv3"
                    : security.stringFilter.method == KwPDFName(KPN_AESV2)                      ? "AESv2"
                                                                                                 : "RC4";
                EXPECT_NE(shown.find("string encryption method: " + method), std::string::npos) << shown;
            }
            // The test takes the opening steps itself, and in this order: read the dictionary,
            // check the user password given to qpdf, then set the flag. They come before the first
            // resolve, because the strings read below are expected in decrypted form.
            ASSERT_TRUE(r.document->securityHandler().authenticateUser("u"));
            r.document->setFlags(r.document->flags() | KwPDFImpl::FlagEncrypted);
        }
        // Every object in use resolves, from the file or its object stream,
        // and the page tree reads through them.
        for (const auto& [number, entry] : used) {
            // Generation 0 is passed and not entry.generation, which for an object in an object
            // stream holds the number of that stream.
            try {
                KwPDFObjectPtr object = r.document->resolve(static_cast<uint32_t>(number), 0);
                EXPECT_TRUE(object && !object->isNull()) << number;
            } catch (const KwPDFError& error) {
                FAIL() << number << ": " << error.code << " " << KwPDFTest::utf8(error.message);
            }
        }
        // Takes a value from a dictionary and follows it if it is a reference, so the checks below
        // need not care which objects qpdf made indirect.
        auto lookup = [&](const KwPDFObjectPtr& dictionary, KwPDFNameEnum key) {
            return r.document->lookupResolved(kw_cast<KwPDFObjectDictionary>(dictionary.get()), key);
        };
        KwPDFObjectPtr root = r.document->lookupResolved(r.document->rootTrailer().get(), KPN_Root);
        ASSERT_TRUE(root && root->isDictionary());
        EXPECT_EQ(lookup(root, KPN_Type)->getPDFName(), KwPDFName(KPN_Catalog));
        KwPDFObjectPtr pages = lookup(root, KPN_Pages);
        ASSERT_TRUE(pages && pages->isDictionary());
        EXPECT_EQ(lookup(pages, KPN_Count)->getInteger(), 2);
        auto* kids = kw_cast<KwPDFObjectArray>(lookup(pages, KPN_Kids).get());
        ASSERT_TRUE(kids && kids->size() == 2);
        // Each kid is a reference, so it is resolved before its /Type can be read.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(lookup(r.document->resolve(kids->getElement(i)), KPN_Type)->getPDFName(), KwPDFName(KPN_Page));
        KwPDFObjectPtr info = r.document->lookupResolved(r.document->infoTrailer().get(), KPN_Info);
        KwPDFObjectPtr title = lookup(info, KPN_Title);
        ASSERT_TRUE(title && title->isString());
        // In the encrypted variants this also shows that the string was decrypted with the right
        // key.
        EXPECT_EQ(title->getString(), "t");
    }
    KwPDFTest::runCommand("rm -rf " + KwPDFTest::shellQuoted(dir));
}

// References that cannot be followed end with null and a warning; an entry
// that points to the wrong place rebuilds the map once.
TEST(KwPDFXref, ResolveRefusals)
{
    {
        XrefFile f;
        // Objects 1, 2 and 3 refer to each other in a circle. Object 4 is an ordinary array that
        // must still resolve after the circle has been refused.
        f.add(1, "2 0 R");
        f.add(2, "3 0 R");
        f.add(3, "1 0 R");
        f.add(4, "[1 2]");
        // Object 5 is claimed by an object stream that is object 5 itself,
        // object 6 by a stream that is itself compressed.
        int64_t at = static_cast<int64_t>(f.bytes.size());
        // Without /Index the position of a row is its object number, so the rows for 5 and 6 are
        // the sixth and seventh. Both name object 5 as their stream, and the last row is the
        // stream object 7 itself.
        f.stream(7, { { 0, 0, 255 }, { 1, static_cast<int>(f.offsets[1]), 0 }, { 1, static_cast<int>(f.offsets[2]), 0 },
                        { 1, static_cast<int>(f.offsets[3]), 0 }, { 1, static_cast<int>(f.offsets[4]), 0 }, { 2, 5, 0 },
                        { 2, 5, 1 }, { 1, static_cast<int>(at), 0 } },
            "/Size 8");
        f.startxref(at);
        XrefReading r(f.bytes);
        ASSERT_EQ(r.thrown, 0);
        // The circle ends with a null object and one warning for the whole chain, not one for each
        // step.
        EXPECT_TRUE(r.document->resolve(1, 0)->isNull());
        EXPECT_EQ(r.count(PDFW_CannotResolveObject), 1);
        EXPECT_TRUE(r.document->resolve(4, 0)->isArray());
        EXPECT_TRUE(r.document->resolve(5, 0)->isNull());
        EXPECT_TRUE(r.document->resolve(6, 0)->isNull());
        // One warning for object 5 and one for object 6.
        EXPECT_EQ(r.count(PDFW_InvalidObjectStreamContent), 2);
        // No row describes number 99, and this also gives a null object instead of an exception.
        EXPECT_TRUE(r.document->resolve(99, 0)->isNull());
    }
    {
        XrefFile f;
        f.add(1, "(one)");
        f.add(2, "(two)");
        // Three bytes further is behind the "2 0" of the object's first line, so the object number
        // is not found at the place the table gives.
        f.offsets[2] += 3;
        f.startxref(f.table(0, 3, "<< /Size 3 >>"));
        XrefReading r(f.bytes);
        ASSERT_EQ(r.thrown, 0);
        KwPDFObjectPtr two = r.document->resolve(2, 0);
        EXPECT_EQ(two->getString(), "two");
        EXPECT_EQ(r.count(PDFW_InvalidXrefReference), 1);
        // The wrong entry is noticed only when the object is asked for. The map is then rebuilt
        // from the file, the object is found at its real place, and object 1 resolves from the
        // rebuilt map.
        EXPECT_EQ(r.count(PDFN_ReconstructXref), 1);
        EXPECT_EQ(r.document->resolve(1, 0)->getString(), "one");
    }
}

// The encryption dictionary's entries into the security handler, and the
// errors that end the opening.
TEST(KwPDFXref, EncryptionDictionary)
{
    // The names give the lengths in bytes. 32 is used for /O and /U up to revision 4; the revision
    // 6 case pairs a 48-byte /O with a /U of only 40 bytes, which must be refused.
    const std::string o32(32, 'o'), u32(32, 'u'), u40(40, 'u'), u48(48, 'u');
    auto hex = [](const std::string& bytes) { return "<" + KwPDFTest::toHex(bytes) + ">"; };
    const std::string standard = "/Filter /Standard /O " + hex(o32) + " /U " + hex(u32) + " /P -4 ";
    // One encryption dictionary and what should come of it. When thrown is not 0 the remaining
    // fields are not compared, so those rows leave them at 0, empty and false.
    struct Case {
        std::string encrypt;
        int thrown;
        int keyLength;
        const char* stringMethod;
        bool skip;
        bool locked;
        int warnings1068;
    };
    // Four named filters for the version 4 cases. A case chooses among them with /StmF for
    // streams, /StrF for strings and /EFF for embedded files.
    const std::string cf = " /CF << /StdCF << /CFM /AESV2 /Length 16 >> /Eight << /CFM /V2 /Length 64 >> "
                           "/Emb << /CFM /AESV2 /AuthEvent /EFOpen >> /MyFilter << /CFM /V2 /Length 128 >> >>";
    // The key length is given in bits and kept in bytes: 128 becomes 16, while 100 is refused
    // because it makes no whole number of bytes. Version 1 has a fixed key of 40 bits, so its
    // /Length of 128 is passed over and 5 is expected. With /Identity for both streams and
    // strings, decryption is skipped, yet the /Emb filter still locks the embedded files.
    const std::vector<Case> cases = {
        { standard + "/V 2 /R 3 /Length 128", 0, 16, "Identity", false, false, 0 },
        { standard + "/V 2 /R 3 /Length 100", PDFE_MissingOrInvalidDictionaryEntry, 0, "", false, false, 0 },
        { standard + "/V 1 /R 2 /Length 128", 0, 5, "Identity", false, false, 0 },
        { standard + "/V 3 /R 3", PDFE_UnsupportedCryptAlgorithm, 0, "", false, false, 0 },
        { standard + "/V 2 /R 7", PDFE_UnsupportedSecurityRevision, 0, "", false, false, 0 },
        { "/Filter /Standard /O " + hex(u48) + " /U " + hex(u40) + " /P -4 /V 5 /R 6", PDFE_MissingOrInvalidDictionaryEntry,
            0, "", false, false, 0 },
        { standard + "/V 4 /R 4 /StmF /StdCF /StrF /StdCF" + cf, 0, 16, "AESV2", false, false, 0 },
        { standard + "/V 4 /R 4 /StmF /Identity /StrF /Identity /EFF /Emb" + cf, 0, 16, "Identity", true, true, 1 },
        { standard + "/V 4 /R 4 /StrF /MyFilter" + cf, 0, 16, "V2", false, false, 1 },
        { "/Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s4 /Recipients [(r)]", PDFE_UnsupportedSecurityHandler, 0, "",
            false, false, 0 },
        { "/Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s1", PDFE_MissingOrInvalidDictionaryEntry, 0, "", false, false, 0 },
        { "/Filter /Other", PDFE_UnsupportedSecurityHandler, 0, "", false, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encrypt);
        XrefFile f;
        f.add(1, "<< " + c.encrypt + " >>");
        f.startxref(f.table(0, 2, "<< /Size 2 /Encrypt 1 0 R >>"));
        XrefReading r(f.bytes);
        // The chain must read without error even for a bad encryption dictionary; the errors
        // expected here come from readEncryption alone.
        ASSERT_EQ(r.thrown, 0);
        int thrown = 0;
        try {
            r.document->readEncryption();
        } catch (const KwPDFError& error) {
            thrown = error.code;
        }
        EXPECT_EQ(thrown, c.thrown);
        if (thrown)
            continue;
        const KwPDFSecurityHandler& security = r.document->securityHandler();
        EXPECT_EQ(security.keyLength, c.keyLength);
        // Versions below 4 are expected to keep the name Identity here, since they have no crypt
        // filters to choose from.
        EXPECT_STREQ(security.stringFilter.method.toString(), c.stringMethod);
        EXPECT_EQ(security.skipDecryption, c.skip);
        EXPECT_EQ(security.embeddedFilesLocked, c.locked);
        EXPECT_EQ(r.count(PDFW_InvalidDictionaryEntry), c.warnings1068);
        if (security.version == 4) {
            // Crypt filter lengths: 16 and 32 are bytes, others bits.
            EXPECT_EQ(security.cryptFilters.at("StdCF").length, 16);
            EXPECT_EQ(security.cryptFilters.at("MyFilter").length, 16);
            // 64 is neither 16 nor 32, so it counts as bits: 64 / 8 = 8. In the same way the 128
            // of MyFilter gives 16, the value StdCF states directly in bytes.
            EXPECT_EQ(security.cryptFilters.at("Eight").length, 8);
        }
    }
}
