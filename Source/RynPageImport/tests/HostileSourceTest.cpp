// Sources made to hurt a reader end with their codes in bounded memory: a
// Flate bomb as a page's content, as the object stream that holds the page
// and as the cross-reference stream; files cut short; and the shared files
// of this kind when they are present. Each import runs in a child process
// whose peak memory is measured (and, outside the sanitizers, whose
// address space is limited to 1 GiB).

#include "ChildProcess.h"
#include "FlateBomb.h"
#include "PdfAssembler.h"
#include "PdfOracle.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace RynPageImportNS {
namespace {

constexpr long kMemoryBoundKiB = 1024L * 1024L;

using OylTest::flateBomb;

// Decodes to about 300 MiB, past the decoder's cap.
const std::string& bigBomb()
{
    static const std::string bomb = flateBomb(300LL * 1024 * 1024 / 258);
    return bomb;
}

struct ChildImport {
    bool finished = false;
    long maxRssKiB = 0;
    // "init=<code>", then " p<n>=" and the codes of setPageNo,
    // setStartObjNo, getPageRes and getPageContents for each page.
    std::string codes;
};

// Imports every page (at most the first 20) as the writer drives it, in a
// child process.
ChildImport importInChild(const std::string& bytes)
{
    const OylTest::ChildRun child = OylTest::runInChild(
        [&] {
            std::istringstream in(bytes);
            CRynPageImport import(in, "");
            const int opened = import.init();
            std::string codes = "init=" + std::to_string(opened);
            const int pages = opened == 0 ? std::min(import.getPageCount(), 20) : 0;
            for (int p = 1; p <= pages; ++p) {
                const std::string* text = nullptr;
                codes += " p" + std::to_string(p) + "=" + std::to_string(import.setPageNo(p));
                codes += "/" + std::to_string(import.setStartObjNo(100));
                codes += "/" + std::to_string(import.getPageRes(&text, 99));
                codes += "/" + std::to_string(import.getPageContents(&text));
            }
            return codes;
        },
        kMemoryBoundKiB);
    return { child.finished, child.maxRssKiB, child.answer };
}

PdfAssembler pageWithContent(const std::string& keys, const std::string& data)
{
    PdfAssembler pdf = PdfAssembler::minimal();
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>";
    pdf.objects[4] = "<< /Length " + std::to_string(data.size()) + keys + " >>\nstream\n" + data + "\nendstream";
    return pdf;
}

TEST(HostileSourceTest, FlateBombsEndWithTheirCodesInBoundedMemory)
{
    // A bomb small enough to decode is read whole: the decoder is sound.
    {
        const std::string small = flateBomb(4);
        const ChildImport run = importInChild(pageWithContent(" /Filter /FlateDecode", small).classic());
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.codes, "init=0 p1=0/0/0/0");
    }
    struct Case {
        const char* note;
        std::string file;
        std::string codes;
    };
    PdfAssembler inObjectStream = PdfAssembler::minimal();
    inObjectStream.objects.erase(3);
    inObjectStream.objects[4] = "<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode /Length "
        + std::to_string(bigBomb().size()) + " >>\nstream\n" + bigBomb() + "\nendstream";
    // Object 3, the page, is the stream's only object.
    const std::string objStmBody = inObjectStream.body();
    const std::vector<int> w{1, 4, 1};
    const std::string objStmRows = PdfAssembler::row(w, {0, 0, 255})
        + PdfAssembler::row(w, {1, inObjectStream.offsets[1], 0}) + PdfAssembler::row(w, {1, inObjectStream.offsets[2], 0})
        + PdfAssembler::row(w, {2, 4, 0}) + PdfAssembler::row(w, {1, inObjectStream.offsets[4], 0})
        + PdfAssembler::row(w, {1, objStmBody.size(), 0});
    PdfAssembler xref = PdfAssembler::minimal();
    const std::string& bomb = bigBomb();
    const Case cases[] = {
        // The decoder's cap answers 2 for the page's content.
        {"the page's content", pageWithContent(" /Filter /FlateDecode", bomb).classic(), "init=0 p1=0/0/0/2"},
        {"the object stream that holds the page",
         inObjectStream.withXrefStream(5, "/Root 1 0 R /W [1 4 1] /Size 6", &objStmRows), "init=1000"},
        {"the cross-reference stream",
         xref.withXrefStream(4, "/Root 1 0 R /W [1 4 1] /Size 5 /Filter /FlateDecode", &bomb), "init=1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const ChildImport run = importInChild(c.file);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.codes, c.codes);
        EXPECT_LT(run.maxRssKiB, kMemoryBoundKiB);
    }
}

TEST(HostileSourceTest, FilesCutShortEndWithTheirCodes)
{
    PdfAssembler pdf = pageWithContent("", "0 0 10 10 re f");
    const std::string whole = pdf.classic();
    for (const size_t keep : {whole.size() / 4, whole.size() / 2, whole.size() - 30, whole.size() - 8}) {
        SCOPED_TRACE("kept " + std::to_string(keep) + " bytes");
        const ChildImport run = importInChild(whole.substr(0, keep));
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.codes.rfind("init=", 0), 0u) << run.codes;
    }
}

TEST(HostileSourceTest, SharedHostileAndCutFilesEndInBoundedMemory)
{
    const std::filesystem::path dir = OylTest::sharedDataDir() / "pdf";
    struct Named {
        const char* file;
        const char* codes; // nullptr: any code
    };
    const Named named[] = {
        {"pages-loop.pdf", "init=1000"},
        {"deep-pages.pdf", nullptr},
        {"Pages-tree-refs.pdf", nullptr},
        {"bomb_giant.pdf", nullptr},
    };
    int present = 0;
    for (const Named& n : named) {
        const std::filesystem::path path = dir / n.file;
        if (!std::filesystem::exists(path))
            continue;
        ++present;
        SCOPED_TRACE(n.file);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const ChildImport run = importInChild(bytes);
        EXPECT_TRUE(run.finished);
        if (n.codes) {
            EXPECT_EQ(run.codes, n.codes);
        }
        EXPECT_LT(run.maxRssKiB, kMemoryBoundKiB);
    }
    // Every clean file cut in half.
    int missing = 0;
    for (const char* folder : {"pdf", "pdf-import"}) {
        for (const OracleFile& f : corpusFiles(folder, missing)) {
            if (!f.clean || f.encrypted)
                continue;
            ++present;
            SCOPED_TRACE(f.name);
            std::ifstream in(f.path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const ChildImport run = importInChild(bytes.substr(0, bytes.size() / 2));
            EXPECT_TRUE(run.finished);
            EXPECT_LT(run.maxRssKiB, kMemoryBoundKiB);
        }
    }
    if (present == 0)
        GTEST_SKIP() << "the shared PDF files are not present";
}

} // namespace
} // namespace RynPageImportNS
