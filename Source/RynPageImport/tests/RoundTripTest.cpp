// Every object of clean, unencrypted real files copied with its number
// moved up by 1000 and written out by a small assembler of this test
// (objects, a classic table, a trailer): the file must pass qpdf --check,
// its pages must render to the source's pixels, and its objects must equal
// the source's up to the renumbering (pikepdf compares).

#include "DestFile.h"
#include "ObjectBase.h"
#include "PdfOracle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>

namespace RynPageImportNS {
namespace {

// Added to the object numbers in assemble and handed to the compare script, which needs the same
// value to match the objects: source object 5 is object 1005 in the copy.
constexpr int kShift = 1000;

// The new file's bytes, with a line for each object that could not be copied. Such an object does
// not stop the assembly.
struct Assembled {
    std::string pdf;
    std::vector<std::string> faults;
};

// The source's objects, each copied under its new number, in a new file.
Assembled assemble(CSourFile& reader, int rootNum)
{
    Assembled result;
    CDestFile out;
    int highest = 0;
    for (const XrefEntry& e : reader.fileInfo.xrefEntries)
        if (e.type == 1 || e.type == 2) {
            // The table is complete before the first copy, since an object may refer to one that
            // is copied later. Generations become 0 throughout, which is why the writer below can
            // use a fixed 0.
            out.renumberTable[{0, e.objNum, e.genNum}] = {0, e.objNum + kShift, 0};
            highest = std::max(highest, e.objNum + kShift);
        }
    // Indexed by new number, with slot 0 included; -1 marks a number that has no object in the new
    // file.
    std::vector<long long> offsets(static_cast<size_t>(highest) + 1, -1);
    result.pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    for (const XrefEntry& e : reader.fileInfo.xrefEntries) {
        if (e.objNum == 0 || (e.type != 1 && e.type != 2))
            continue;
        // The destination gathers the text of object after object, so the start of this one is
        // noted to cut out its part alone.
        const size_t from = out.outputText().size();
        out.currentObject = {e.objNum + kShift, 0, 0};
        CObj object(e.objNum, e.genNum, 0);
        // The offset stays -1 after a failure, so the table lists the number as free.
        if (!object.copyObject(out, reader)) {
            result.faults.push_back("object " + std::to_string(e.objNum) + " not copied");
            continue;
        }
        // The body without its "endobj", as the writer takes it.
        std::string body = out.outputText().substr(from);
        // The search goes backwards because string or stream data may hold the same word earlier;
        // just the last one is cut off. The loop writes its own endobj afterwards.
        const size_t end = body.rfind("endobj");
        if (end != std::string::npos)
            body.resize(end);
        // Taken before the object is appended, so that it points at the object's number, as a
        // cross-reference entry must.
        offsets[static_cast<size_t>(e.objNum + kShift)] = static_cast<long long>(result.pdf.size());
        result.pdf += std::to_string(e.objNum + kShift) + " 0 obj\n" + body + "\nendobj\n";
    }
    const size_t xref = result.pdf.size();
    result.pdf += "xref\n0 " + std::to_string(highest + 1) + "\n";
    for (int n = 0; n <= highest; ++n) {
        // A classic table entry is exactly 20 bytes, with the space before the line feed counted.
        // The header above takes 15 bytes, so the first object gets "0000000015 00000 n ". Numbers
        // without an object, 1 to 1000 among them, become free entries; number 0 heads the free
        // list with generation 65535.
        char entry[32];
        if (offsets[static_cast<size_t>(n)] < 0)
            std::snprintf(entry, sizeof entry, "0000000000 %05d f \n", n == 0 ? 65535 : 0);
        else
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offsets[static_cast<size_t>(n)]);
        result.pdf += entry;
    }
    result.pdf += "trailer\n<< /Size " + std::to_string(highest + 1) + " /Root "
        + std::to_string(rootNum + kShift) + " 0 R >>\nstartxref\n" + std::to_string(xref)
        + "\n%%EOF\n";
    return result;
}

// The pages of a file rendered at 72 dpi, in page order.
std::vector<std::string> render(const std::string& pdf, const std::string& prefix)
{
    runTool("pdftoppm", "-r 72 " + shellQuoted(pdf) + " " + shellQuoted(prefix));
    std::vector<std::string> pages;
    const std::filesystem::path dir = std::filesystem::path(prefix).parent_path();
    // The closing hyphen matters: without it the prefix src1 would also pick up the pages of
    // src10.
    const std::string stem = std::filesystem::path(prefix).filename().string() + "-";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(stem, 0) == 0)
            names.push_back(entry.path().string());
    // A directory is listed in no fixed order. pdftoppm pads page numbers to one width, so sorting
    // by name gives page order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        pages.push_back(readFile(name));
    return pages;
}

TEST(RoundTripTest, CopiedObjectsMakeTheSameDocument)
{
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    const std::string python = pythonWithPikepdf();
    if (python.empty())
        GTEST_SKIP() << "no Python 3 with pikepdf (python3-pikepdf)";
    ScratchDir dir;
    int missing = 0;
    std::vector<OracleFile> files = corpusFiles("pdf", missing);
    const std::vector<OracleFile> import = corpusFiles("pdf-import", missing);
    files.insert(files.end(), import.begin(), import.end());
    if (files.empty())
        std::printf("note: no file of the shared corpora is present (%d listed); only generated "
                    "files are copied\n",
                    missing);
    const std::vector<OracleFile> generated = generatedFiles(dir);
    files.insert(files.end(), generated.begin(), generated.end());

    int copied = 0;
    std::vector<std::string> faults;
    for (size_t i = 0; i < files.size(); ++i) {
        const OracleFile& f = files[i];
        if (!f.clean || f.encrypted
            || runTool("qpdf", "--is-encrypted " + shellQuoted(f.path)).exitCode == 0)
            continue;
        std::ifstream in(f.path, std::ios::binary);
        CSourFile reader(in);
        if (!fillTableFromQpdf(f.path, reader))
            continue;
        const ToolRun trailer = runTool("qpdf", "--show-object=trailer " + shellQuoted(f.path));
        std::smatch root;
        // Just the object number is used; the generation is matched but dropped, as the copy has
        // generation 0 everywhere.
        if (!std::regex_search(trailer.output, root, std::regex("/Root (\\d+) (\\d+) R"))) {
            faults.push_back(f.name + ": no /Root in the trailer");
            continue;
        }
        const Assembled result = assemble(reader, std::stoi(root[1]));
        for (const std::string& fault : result.faults)
            faults.push_back(f.name + ": " + fault);
        const std::string copy = dir / ("copy" + std::to_string(i) + ".pdf");
        {
            // The inner block closes the stream, so the bytes are on disk before qpdf opens the
            // copy.
            std::ofstream out(copy, std::ios::binary);
            out.write(result.pdf.data(), static_cast<std::streamsize>(result.pdf.size()));
        }
        const ToolRun check = runTool("qpdf", "--check " + shellQuoted(copy));
        // A copy that fails the check is neither rendered nor compared, and does not count as
        // copied.
        if (check.exitCode != 0) {
            faults.push_back(f.name + ": qpdf --check fails:\n" + check.output.substr(0, 600));
            continue;
        }
        if (render(f.path, dir / ("src" + std::to_string(i)))
            != render(copy, dir / ("out" + std::to_string(i))))
            faults.push_back(f.name + ": pages render differently");
        const ToolRun compare = runTool(python, shellQuoted(oracleScript()) + " compare "
                                                    + shellQuoted(f.path) + " " + shellQuoted(copy)
                                                    + " " + std::to_string(kShift));
        if (compare.exitCode != 0)
            faults.push_back(f.name + ": objects differ:\n" + compare.output.substr(0, 800));
        // Reached even when the pages or objects differ; those differences are in the fault list.
        ++copied;
    }
    std::printf("files copied and compared: %d\n", copied);
    EXPECT_GT(copied, 0);
    std::string report;
    for (size_t i = 0; i < faults.size() && i < 20; ++i)
        report += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << report;
}

} // namespace
} // namespace RynPageImportNS
