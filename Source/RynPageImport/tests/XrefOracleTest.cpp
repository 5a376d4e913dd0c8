// The object table and the page count of real files against qpdf: every
// file qpdf checks without a warning must open, with qpdf's table and page
// count; every other file must end with a code, without a crash.

#include "FileInfo.h"
#include "PdfOracle.h"
#include "SourceFile.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace RynPageImportNS {
namespace {

using Row = std::tuple<int, int, int, int, int>; // number, generation, type, offset, index

std::set<Row> qpdfTable(const std::string& path)
{
    CSourFile reader(std::string(), nullptr);
    std::set<Row> rows;
    if (!fillTableFromQpdf(path, reader))
        return rows;
    for (const XrefEntry& e : reader.fileInfo.xrefEntries)
        rows.emplace(e.objNum, e.genNum, e.type, e.offset, e.streamIndex);
    return rows;
}

std::set<Row> ourTable(CSourFile& reader)
{
    // The entries in use; qpdf counts offsets from the header.
    std::set<Row> rows;
    for (const XrefEntry& e : reader.fileInfo.xrefEntries)
        if (e.type == 1 || e.type == 2)
            rows.emplace(e.objNum, e.genNum, e.type, e.type == 1 ? e.offset - reader.headerOffset : e.offset,
                         e.type == 2 ? e.streamIndex : 0);
    return rows;
}

int qpdfPages(const std::string& path)
{
    const ToolRun run = runTool("qpdf", "--show-npages " + shellQuoted(path));
    return run.exitCode == 0 || run.exitCode == 3 ? std::atoi(run.output.c_str()) : -1;
}

// Variants qpdf does not make: the fixture and its object-stream form
// behind a mail header.
void addShifted(const ScratchDir& dir, std::vector<OracleFile>& files)
{
    const size_t count = files.size();
    for (size_t i = 0; i < count; ++i) {
        if (files[i].name != "generated/fixture.pdf" && files[i].name != "generated/object-streams.pdf")
            continue;
        std::ifstream in(files[i].path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string path = dir / ("shifted-" + std::to_string(i) + ".pdf");
        writeText(path, "From: someone\nSubject: a file\n\n" + bytes.str());
        files.push_back({path, "generated/shifted-" + files[i].name.substr(10), false, true});
    }
}

TEST(XrefOracleTest, TablesAndPageCountsEqualQpdfs)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    const ScratchDir dir;
    std::string note;
    std::vector<OracleFile> files = oracleFiles(dir, note);
    addShifted(dir, files);
    if (!note.empty())
        std::printf("%s\n", note.c_str());
    int compared = 0;
    for (const OracleFile& f : files) {
        std::ifstream in(f.path, std::ios::binary);
        CRynPageImport import(in, "");
        const int code = import.init();
        const bool clean = runTool("qpdf", "--check " + shellQuoted(f.path)).exitCode == 0;
        if (!clean) {
            // A file qpdf must repair: a code of the table, no crash.
            EXPECT_TRUE(code == 0 || code == 1000 || code == 1001 || code == 8001) << f.name << ": " << code;
            continue;
        }
        ASSERT_EQ(code, 0) << f.name;
        EXPECT_EQ(ourTable(*import.getSourceFile()), qpdfTable(f.path)) << f.name;
        EXPECT_EQ(import.getPageCount(), qpdfPages(f.path)) << f.name;
        ++compared;
    }
    EXPECT_GT(compared, 5);
    std::printf("%d files compared with qpdf\n", compared);

    // Each clean generated file cut short: the tail with "startxref" is
    // gone or names a section past the end.
    for (const OracleFile& f : files) {
        if (f.name.rfind("generated/", 0) != 0)
            continue;
        std::ifstream in(f.path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string whole = bytes.str();
        for (const double part : {0.25, 0.5, 0.75}) {
            std::istringstream cut(whole.substr(0, static_cast<size_t>(whole.size() * part)));
            CRynPageImport import(cut, "");
            const int code = import.init();
            EXPECT_TRUE(code == 1000 || code == 1001) << f.name << " cut to " << part << ": " << code;
        }
    }
}

} // namespace
} // namespace RynPageImportNS
