// The cross-reference chain reader: hand-made files for the cases that a
// writer rarely makes (junk before the header, updates, hybrid files,
// loops, short streams), and the map against qpdf's listing on files qpdf
// writes and on the shared corpora.

#include "QpdfOracle.h"

#include "NumberedPdf.h"

#include "FileInfo.h"
#include "LinearizerError.h"
#include "SourceFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the test files are compiled as one unit.
namespace XrefReaderTest {

using namespace RynLinearizer;
using namespace LinearizerTest;

// A file built piece by piece: objects at known positions, then sections.
struct Builder {
    std::string out;
    std::map<uint32_t, size_t> at; // object number -> position

    explicit Builder(std::string junk = "")
        : out(std::move(junk) + "%PDF-1.5\n")
    {
    }
    size_t header() const { return out.find("%PDF-"); }
    // The position as a section writes it: counted from the header.
    size_t offset(uint32_t number) const { return at.at(number) - header(); }
    void object(uint32_t number, const std::string& body, uint32_t generation = 0)
    {
        at[number] = out.size();
        out += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
    }
    // A table of one subsection per run of numbers given, and its trailer.
    size_t table(const std::vector<std::pair<uint32_t, std::string>>& rows, const std::string& trailer)
    {
        const size_t position = out.size() - header();
        out += "xref\n";
        for (const auto& [first, lines] : rows)
            out += std::to_string(first) + " " + std::to_string(std::count(lines.begin(), lines.end(), '\n')) + "\n"
                + lines;
        out += "trailer\n<< " + trailer + " >>\n";
        return position;
    }
    std::string row(uint32_t number, uint32_t generation = 0) const
    {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu %05u n \n", offset(number), generation);
        return line;
    }
    void startxref(size_t position) { out += "startxref\n" + std::to_string(position) + "\n%%EOF\n"; }
    // A cross-reference stream object (its number given) of raw rows.
    size_t stream(uint32_t number, const std::string& dictionary, const std::string& rows)
    {
        const size_t position = out.size() - header();
        object(number, pdfStreamObject("/Type /XRef " + dictionary, rows));
        return position;
    }
};

// Big-endian bytes of a value.
std::string be(uint64_t value, int width)
{
    std::string bytes(size_t(width), '\0');
    for (int i = width; i-- > 0; value >>= 8)
        bytes[size_t(i)] = char(value & 0xFF);
    return bytes;
}

struct Parsed {
    std::unique_ptr<Source> source;
    bool ok = false;
    bool threw = false;
    CFileInfo& info() { return source->file.fileInfo; }
    // The entry of a key, type 9 when the map has none.
    std::string entry(uint32_t number, uint32_t generation = 0)
    {
        const auto it = info().entries.find(XrefKey{number, generation, 0});
        if (it == info().entries.end())
            return "absent";
        return std::to_string(it->second.type()) + ":" + std::to_string(it->second.first) + ":"
            + std::to_string(it->second.second);
    }
};

Parsed parseBytes(const std::string& bytes, const std::string& password = "")
{
    Parsed p;
    p.source = std::make_unique<Source>(bytes);
    CSourFile& file = p.source->file;
    const size_t header = bytes.find("%PDF-");
    file.headerOffset = header == std::string::npos ? 0 : header;
    file.password = password;
    try {
        p.ok = file.fileInfo.parse(file);
    } catch (PDFLinearizeErr) {
        p.threw = true;
    }
    return p;
}

std::string inUse(size_t position, int second = 0)
{
    return "1:" + std::to_string(position) + ":" + std::to_string(second);
}

TEST(LinearizerXref, ClassicTablesAndTrailers)
{
    // 300 bytes of junk before the header: every position moves by 300.
    {
        Builder b(std::string(299, 'j') + "\n");
        b.object(1, "<< /Type /Catalog >>");
        b.object(2, "<< /Title (t) >>");
        const size_t x = b.table({{0, "0000000000 65535 f \n" + b.row(1) + b.row(2)}},
                                 "/Size 3 /Root 1 0 R /Info 2 0 R /ID [<0102> (a\\)b)]");
        b.startxref(x);
        Parsed p = parseBytes(b.out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.entry(1), inUse(b.at[1]));
        EXPECT_EQ(b.at[1], b.offset(1) + 300);
        EXPECT_EQ(p.entry(2), inUse(b.at[2]));
        EXPECT_EQ(p.info().entries.size(), 2u) << "the free head of the list with offset 0 is not stored";
        EXPECT_EQ(p.info().root.objNum, 1u);
        EXPECT_EQ(p.info().size, 3);
        EXPECT_EQ(p.info().securityResult, PW_NOT_ENCRYPTED);
        EXPECT_EQ(p.info().id[0], std::string("\x01\x02"));
        EXPECT_EQ(p.info().idText[0], "0102");
        EXPECT_EQ(p.info().id[1], "a)b");
        EXPECT_EQ(p.info().idText[1], "a\\");
        ASSERT_EQ(p.info().infoList.size(), 1u);
        EXPECT_EQ(p.info().infoList[0].objNum, 2u);
        EXPECT_FALSE(p.source->file.hasXrefStreams);
    }
    // An update: both startxref lie in the last 1024 bytes; the newer
    // section's entries and trailer values win, the older fill in.
    {
        Builder b;
        b.object(1, "<< /Type /Catalog >>");
        b.object(2, "(old)");
        b.object(3, "(three)");
        const size_t first = b.table({{0, "0000000000 65535 f \n" + b.row(1) + b.row(2) + b.row(3)}},
                                     "/Size 4 /Root 1 0 R /Info 3 0 R");
        b.startxref(first);
        b.object(2, "(new)");
        b.object(4, "<< /Type /Catalog >>");
        const size_t second = b.table({{2, b.row(2)}, {4, b.row(4)}},
                                      "/Size 5 /Root 4 0 R /Prev " + std::to_string(first));
        b.startxref(second);
        Parsed p = parseBytes(b.out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.entry(2), inUse(b.at[2]));
        EXPECT_EQ(p.entry(1), inUse(b.at[1]));
        EXPECT_EQ(p.info().root.objNum, 4u);
        EXPECT_EQ(p.info().size, 5);
        EXPECT_EQ(p.info().infoRef.objNum, 3u) << "the older trailer's /Info fills in";
    }
    // Rows with a first number of 0 are not stored, free or not; /Encrypt
    // null leaves the source unencrypted; a nested dictionary of a key the
    // reader passes over does not end the trailer before /Prev and /Root.
    {
        Builder b;
        b.object(1, "<< /Type /Catalog >>");
        const size_t older = b.table({{1, b.row(1)}}, "/Size 2 /Root 1 0 R");
        b.object(5, "(five)");
        const size_t newer = b.table({{0, "0000000000 65535 f \n"}, {3, "0000000000 00000 n \n" + b.row(5)}},
                                     "/Size 5 /Encrypt null /Extra << /A [1 2] /B (>>) >> /Prev "
                                         + std::to_string(older));
        b.startxref(newer);
        Parsed p = parseBytes(b.out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.entry(3), "absent");
        EXPECT_EQ(p.entry(4), inUse(b.at[5]));
        EXPECT_EQ(p.entry(1), inUse(b.at[1])) << "the /Prev after the nested dictionary is followed";
        EXPECT_EQ(p.info().root.objNum, 1u);
        EXPECT_EQ(p.info().encrypt.objNum, 0u);
        EXPECT_EQ(p.info().securityResult, PW_NOT_ENCRYPTED);
    }
    // A /Prev chain that comes back to a section read before ends there.
    {
        Builder b;
        b.object(1, "<< /Type /Catalog >>");
        const size_t x = b.out.size() - b.header();
        const std::string self = std::to_string(x);
        b.table({{1, b.row(1)}}, "/Size 2 /Root 1 0 R /Prev " + self);
        b.startxref(x);
        Parsed p = parseBytes(b.out);
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.entry(1), inUse(b.at[1]));
    }
    // A file longer than 1024 bytes whose startxref lies before its last
    // 1024 bytes is searched from its start.
    {
        Builder b;
        b.object(1, "<< /Type /Catalog >>");
        b.startxref(b.table({{1, b.row(1)}}, "/Size 2 /Root 1 0 R"));
        b.out += "%" + std::string(1500, '-') + "\n";
        Parsed p = parseBytes(b.out);
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.entry(1), inUse(b.at[1]));
    }
}

TEST(LinearizerXref, CrossReferenceStreams)
{
    // /W [1 2 1] without /Index: row i is object i; a type 2 row names the
    // object stream and the index.
    {
        Builder b;
        b.object(1, "<< /Type /Catalog >>");
        const std::string rows = be(0, 1) + be(0, 2) + be(255, 1) + be(1, 1) + be(b.offset(1), 2) + be(0, 1)
            + be(2, 1) + be(5, 2) + be(3, 1);
        const size_t x = b.stream(6, "/Size 3 /W [1 2 1] /Root 1 0 R", rows);
        b.startxref(x);
        Parsed p = parseBytes(b.out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.entry(1), inUse(b.at[1]));
        EXPECT_EQ(p.entry(2), "2:5:3");
        EXPECT_TRUE(p.source->file.hasXrefStreams);
        EXPECT_EQ(p.info().root.objNum, 1u);
        EXPECT_EQ(p.info().objNum, 0u);
    }
    // /Index subsections; /W without a type field makes every row in use;
    // a stream shorter than its /Index claims gives the rows it holds; the
    // /Prev of the stream goes on to an older table.
    {
        Builder b;
        b.object(1, "<< /Type /Catalog >>");
        b.object(2, "(two)");
        b.object(3, "(three)");
        const size_t older = b.table({{1, b.row(1)}}, "/Size 2 /Root 1 0 R");
        const std::string rows = be(b.offset(2), 4) + be(0, 1) + be(b.offset(3), 4) + be(0, 1) + be(7, 2);
        const size_t x = b.stream(9, "/Size 10 /W [0 4 1] /Index [2 1 3 5] /Prev " + std::to_string(older), rows);
        b.startxref(x);
        Parsed p = parseBytes(b.out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.entry(2), inUse(b.at[2]));
        EXPECT_EQ(p.entry(3), inUse(b.at[3]));
        EXPECT_EQ(p.entry(4), "absent") << "the half row at the end is not read";
        EXPECT_EQ(p.entry(1), inUse(b.at[1]));
        EXPECT_EQ(p.info().size, 10);
    }
    // A hybrid file: the table leaves out the objects in object streams,
    // which its trailer's /XRefStm lists.
    {
        Builder b;
        b.object(1, "<< /Type /Catalog >>");
        const size_t hidden = b.stream(7, "/Size 8 /W [1 2 1] /Index [4 1]", be(2, 1) + be(6, 2) + be(0, 1));
        const size_t x = b.table({{1, b.row(1)}}, "/Size 8 /Root 1 0 R /XRefStm " + std::to_string(hidden));
        b.startxref(x);
        Parsed p = parseBytes(b.out);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.entry(1), inUse(b.at[1]));
        EXPECT_EQ(p.entry(4), "2:6:0");
        EXPECT_TRUE(p.source->file.hasXrefStreams);
    }
}

TEST(LinearizerXref, DamagedChains)
{
    Builder good;
    good.object(1, "<< /Type /Catalog >>");
    const size_t table = good.table({{1, good.row(1)}}, "/Size 2 /Root 1 0 R");
    const std::string body = good.out;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no startxref", body},
        {"startxref at no section", body + "startxref\n12\n%%EOF\n"},
        {"startxref without a number", body + "startxref\nxref\n%%EOF\n"},
        {"keyword glued to text", body + "xstartxref\n" + std::to_string(table) + "\n"},
        {"bad table line", "%PDF-1.4\nxref\n0 2\n0000000000 65535 f \nzz\ntrailer\n<< >>\nstartxref\n9\n"},
        {"table without trailer", "%PDF-1.4\nxref\n0 1\n0000000000 65535 f \nstartxref\n9\n"},
        {"stream of another type",
         "%PDF-1.5\n1 0 obj\n<< /Type /ObjStm /W [1 1 1] /Length 3 >>\nstream\n\x01\x09\x01\nendstream\nendobj\n"
         "startxref\n9\n"},
        {"/W too wide",
         "%PDF-1.5\n1 0 obj\n<< /Type /XRef /W [1 9 1] /Length 3 >>\nstream\n\x01\x09\x01\nendstream\nendobj\n"
         "startxref\n9\n"},
        {"unterminated /Index", "%PDF-1.5\n1 0 obj\n<< /Type /XRef /W [1 1 1] /Index [0 1\nstartxref\n9\n"},
        {"trailer cut inside",
         "%PDF-1.4\nxref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 1 /Root 1 0\nstartxref\n9\n"},
        {"/Index count past the cap",
         "%PDF-1.5\n1 0 obj\n<< /Type /XRef /W [1 1 1] /Index [0 99999999] /Length 3 >>\nstream\n\x01\x09\x01\n"
         "endstream\nendobj\nstartxref\n9\n"},
    };
    for (const auto& c : cases) {
        Parsed p = parseBytes(c.bytes);
        EXPECT_FALSE(p.ok) << c.name;
    }
}

// ------------------------------------------------------------------ qpdf

// The map as qpdf lists it: "N/G" -> "type:first:second", entries in use
// and in object streams only.
std::map<std::string, std::string> qpdfMap(const std::string& path, const std::string& password)
{
    std::map<std::string, std::string> map;
    Source listed("");
    fillMapFromQpdf(listed, path, password);
    for (const auto& [key, entry] : listed.file.fileInfo.entries)
        map[std::to_string(key.objNum) + "/" + std::to_string(key.genNum)] = std::to_string(entry.type()) + ":"
            + std::to_string(entry.first) + ":" + std::to_string(entry.second);
    return map;
}

// Differences between our map and qpdf's. An entry of ours that qpdf does
// not list counts only when no other generation of its number is in the
// map (an older section's entry under an older generation stays there).
std::vector<std::string> mapDifferences(Parsed& p, const std::map<std::string, std::string>& theirs,
                                        const std::string& name)
{
    std::vector<std::string> out;
    std::map<uint32_t, int> generations;
    for (const auto& [key, entry] : p.info().entries)
        ++generations[key.objNum];
    for (const auto& [key, entry] : p.info().entries) {
        if (entry.type() != kXrefInUse && entry.type() != kXrefInObjectStream)
            continue;
        const std::string k = std::to_string(key.objNum) + "/" + std::to_string(key.genNum);
        const std::string ours = std::to_string(entry.type()) + ":" + std::to_string(entry.first) + ":"
            + std::to_string(entry.type() == kXrefInObjectStream ? entry.second : 0);
        const auto it = theirs.find(k);
        if (it == theirs.end()) {
            if (generations[key.objNum] == 1)
                out.push_back(name + ": " + k + " " + ours + " is not in qpdf's listing");
        } else if (it->second != ours) {
            out.push_back(name + ": " + k + " " + ours + " where qpdf has " + it->second);
        }
    }
    for (const auto& [k, entry] : theirs) {
        uint32_t number = 0, generation = 0;
        std::sscanf(k.c_str(), "%u/%u", &number, &generation);
        if (p.info().entries.count(XrefKey{number, generation, 0}) == 0)
            out.push_back(name + ": " + k + " " + entry + " is missing");
    }
    return out;
}

std::string bytesOf(const std::string& path)
{
    return fileBytes(path);
}

TEST(LinearizerXrefQpdf, MapsOfFilesQpdfWrites)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"};
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>");
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>");
    bodies.push_back(pdfStreamObject("", "BT /F1 12 Tf (Hello) Tj ET"));
    bodies.push_back("<< /Title (A title) /Author <FEFF0041> >>");
    const std::string plain = dir / "source.pdf";
    std::ofstream(plain, std::ios::binary) << numberedObjectsPdf(bodies, "/Root 1 0 R /Info 6 0 R");
    const struct {
        const char* name;
        const char* arguments;
        const char* password;
        PassWordTypeOU verdict;
    } cases[] = {
        {"plain", "", "", PW_NOT_ENCRYPTED},
        {"object streams", "--object-streams=generate", "", PW_NOT_ENCRYPTED},
        {"rewritten table", "--object-streams=disable", "", PW_NOT_ENCRYPTED},
        {"rc4 user", "--allow-weak-crypto --encrypt user owner 128 --use-aes=n --", "user", PW_USER},
        {"aes owner", "--encrypt user owner 128 --use-aes=y --", "owner", PW_OWNER},
        {"aes-256 packed", "--object-streams=generate --encrypt user owner 256 --", "user", PW_USER},
    };
    for (const auto& c : cases) {
        const std::string path = dir / (std::string(c.name) + ".pdf");
        const ToolRun made = runTool("qpdf", std::string(c.arguments) + " " + shellQuoted(plain) + " " + shellQuoted(path));
        ASSERT_EQ(made.exitCode % 3, 0) << c.name << ": " << made.output;
        Parsed p = parseBytes(bytesOf(path), c.password);
        ASSERT_TRUE(p.ok) << c.name;
        EXPECT_EQ(p.info().securityResult, c.verdict) << c.name;
        EXPECT_EQ(p.info().passwordAccepted, c.verdict != PW_NOT_ENCRYPTED) << c.name;
        for (const std::string& m : mapDifferences(p, qpdfMap(path, c.password), c.name))
            ADD_FAILURE() << m;
        EXPECT_EQ(p.info().root.objNum != 0, true) << c.name;
        if (c.verdict != PW_NOT_ENCRYPTED) {
            Parsed wrong = parseBytes(bytesOf(path), "wrong");
            EXPECT_FALSE(wrong.ok) << c.name;
            EXPECT_EQ(wrong.info().securityResult, PW_REFUSED) << c.name;
            EXPECT_FALSE(wrong.info().passwordAccepted) << c.name;
        }
    }
}

TEST(LinearizerXrefQpdf, MapsOfTheCorpora)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    int compared = 0;
    size_t files = 0;
    for (const char* folder : {"pdf", "pdf-import"}) {
        for (const CorpusFile& file : corpusFiles(folder)) {
            ++files;
            if (file.qpdfCheck != "clean")
                continue;
            const std::string password = !file.userPassword.empty() ? file.userPassword : file.ownerPassword;
            const std::map<std::string, std::string> theirs = qpdfMap(file.path, password);
            if (theirs.empty())
                continue;
            Parsed p = parseBytes(bytesOf(file.path), password);
            EXPECT_TRUE(p.ok) << file.path;
            if (!p.ok)
                continue;
            ++compared;
            for (const std::string& m : mapDifferences(p, theirs, file.path))
                ADD_FAILURE() << m;
        }
    }
    if (files == 0)
        GTEST_SKIP() << "no PDF corpus in the shared data folder";
    std::printf("%d clean corpus files read like qpdf's listing\n", compared);
}

} // namespace XrefReaderTest
