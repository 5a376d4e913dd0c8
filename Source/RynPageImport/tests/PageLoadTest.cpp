// The page load: what a selected page reaches, and its content.

#include "PdfAssembler.h"
#include "PdfOracle.h"
#include "SourceFile.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace RynPageImportNS {
namespace {

using Key = std::pair<int32_t, int32_t>;

// Opens a document from memory and runs init() while being built. The members are initialised in
// the order they are declared, so the stream must stay before the import and the import before
// code. Tests check code before they use reader().
struct Loaded {
    std::istringstream in;
    CRynPageImport import;
    int code;
    explicit Loaded(const std::string& bytes) : in(bytes), import(in, ""), code(import.init()) {}
    CSourFile& reader() { return *import.getSourceFile(); }
    // Keeps the order of the content streams, which is the order they are drawn in, and drops the
    // generations.
    std::vector<int> contents()
    {
        std::vector<int> out;
        for (const ObjKey& k : reader().contentStreams)
            out.push_back(k.objNum);
        return out;
    }
    // Maps object number to origin. Generations are dropped, so two generations of one number
    // would show as one entry.
    std::map<int, int> objects()
    {
        std::map<int, int> out;
        for (const auto& [key, origin] : reader().pageObjects)
            out[key.first] = origin;
        return out;
    }
};

// Two pages under node 2 (which has /Resources 20 0 R); the first page's
// dictionary is given.
PdfAssembler twoPages(const std::string& firstPage)
{
    PdfAssembler pdf;
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 /Resources 20 0 R /MediaBox [0 0 10 10] >>";
    pdf.objects[3] = firstPage;
    pdf.objects[4] = "<< /Length 3 >>\nstream\n1 w\nendstream";
    pdf.objects[5] = "<< /Length 3 >>\nstream\n2 w\nendstream";
    // An array object, so that /Contents can reach its streams through one more reference.
    pdf.objects[6] = "[4 0 R 5 0 R]";
    pdf.objects[7] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    // The bead points back to page 3 and to itself, which tests that collecting ends and leaves
    // the page out.
    pdf.objects[8] = "<< /T (bead) /P 3 0 R /N 8 0 R >>";
    pdf.objects[9] = "<< /Length 0 >>\nstream\n\nendstream";
    pdf.objects[10] = "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /Font << /F1 7 0 R >> >> >>";
    pdf.objects[20] = "<< /Font << /F1 7 0 R /F2 21 0 R >> >>";
    // The "9 0 R" here is string text. Object 9 must not be collected because of it.
    pdf.objects[21] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Name (not 9 0 R) >>";
    return pdf;
}

TEST(PageLoadTest, CollectsWhatThePageReaches)
{
    const struct {
        const char* name;
        std::string page;
        std::vector<int> contents;
        // In the expected maps 16 marks what /Contents names, 32 the inherited resources object,
        // and 0 what is reached through resources. When /Contents names array 6, streams 4 and 5
        // appear in contents only. An empty /Resources in the page still hides the inherited 20,
        // and the missing object 99 stays listed.
        std::map<int, int> objects; // number -> origin
    } cases[] = {
        {"contents array written in the page, inherited resources",
         "<< /Type /Page /Parent 2 0 R /Contents [4 0 R 5 0 R] /Thumb 9 0 R >>",
         {4, 5},
         {{4, 16}, {5, 16}, {7, 0}, {20, 32}, {21, 0}}},
        {"contents by reference to an array object", "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>",
         {6, 4, 5},
         {{6, 16}, {7, 0}, {20, 32}, {21, 0}}},
        {"resources written in the page",
         "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 7 0 R >> >> >>",
         {4},
         {{4, 16}, {7, 0}}},
        {"entries the form does not take", "<< /Type /Page /Parent 2 0 R /B [8 0 R] /Resources << >> /Group 7 0 R >>",
         {},
         {}},
        {"a missing object", "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F9 99 0 R >> >> >>", {}, {{99, 0}}},
        {"an object naming the page", "<< /Type /Page /Parent 2 0 R /Resources << /X 8 0 R >> >>", {}, {{8, 0}}},
    };
    for (const auto& c : cases) {
        // A new document for each case keeps objects collected for one page out of the next
        // result.
        Loaded doc(twoPages(c.page).classic());
        ASSERT_EQ(doc.code, 0) << c.name;
        ASSERT_EQ(doc.import.setPageNo(1), 0) << c.name;
        EXPECT_EQ(doc.contents(), c.contents) << c.name;
        EXPECT_EQ(doc.objects(), c.objects) << c.name;
    }
    // Another page named outside /Parent.
    Loaded other(twoPages("<< /Type /Page /Parent 2 0 R /Foo 10 0 R >>").classic());
    ASSERT_EQ(other.code, 0);
    // The document itself opens; the page is refused only when it is selected.
    EXPECT_EQ(other.import.setPageNo(1), 1000);
}

TEST(PageLoadTest, EachPageReachesItsOwnObjects)
{
    Loaded doc(twoPages("<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Rotate 270 >>").classic());
    ASSERT_EQ(doc.code, 0);
    ASSERT_EQ(doc.import.setPageNo(1), 0);
    // Page 1 has no /Resources of its own, so node 2's object 20 is recorded.
    EXPECT_EQ(doc.reader().resourceObjects, (std::set<Key>{{20, 0}}));
    EXPECT_EQ(doc.reader().currentPageRotate, 270);
    ASSERT_EQ(doc.import.setPageNo(2), 0);
    // The shared font is reached again; the first page's objects are not.
    EXPECT_EQ(doc.objects(), (std::map<int, int>{{5, 16}, {7, 0}}));
    // Page 10 writes its resources inline and has no /Rotate, so both values left by page 1 must
    // be reset.
    EXPECT_TRUE(doc.reader().resourceObjects.empty());
    EXPECT_EQ(doc.reader().currentPageRotate, 0);
    const std::string* text = nullptr;
    // Object 5 is written with "\n2 w\n" between the two words, so the expected text has one more
    // "\r" at each end.
    ASSERT_EQ(doc.import.getPageContents(&text), 0);
    // The bytes between "stream" and "endstream", line ends included.
    EXPECT_EQ(*text, "\r\n2 w\n\r");
}

TEST(PageLoadTest, ParentChainsThatComeBackEnd)
{
    PdfAssembler pdf = PdfAssembler::minimal();
    // Node 2 names node 4 as its parent, and 4 names 2.
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 4 0 R >>";
    // Climbing /Parent goes from 2 to 4 and back to 2. Neither node has /Resources, so nothing
    // found on the way would stop the search.
    pdf.objects[4] = "<< /Type /Pages /Kids [2 0 R] /Count 1 /Parent 2 0 R >>";
    Loaded doc(pdf.classic());
    ASSERT_EQ(doc.code, 0);
    EXPECT_EQ(doc.import.setPageNo(1), 0);
    EXPECT_TRUE(doc.reader().resourceObjects.empty());
}

TEST(PageLoadTest, ContentsEqualPikepdfsOnRealFiles)
{
    const std::string python = pythonWithPikepdf();
    if (python.empty())
        GTEST_SKIP() << "python3-pikepdf is not installed";
    const ScratchDir dir;
    std::string note;
    const std::vector<OracleFile> files = oracleFiles(dir, note);
    // Handles the three forms of /Contents: absent, a single stream, or an array. Each stream is
    // followed by "\r", so the last operator of one does not run into the first of the next.
    const std::string script = "import pikepdf,sys\n"
                               "pdf = pikepdf.open(sys.argv[1])\n"
                               "out = sys.stdout.buffer\n"
                               "for page in pdf.pages:\n"
                               "    c = page.obj.get('/Contents')\n"
                               "    streams = [] if c is None else (list(c) if isinstance(c, pikepdf.Array) else [c])\n"
                               "    out.write(b''.join(s.read_bytes() + b'\\r' for s in streams) + b' @page@ ')\n";
    int pages = 0;
    for (const OracleFile& f : files) {
        if (f.encrypted)
            continue;
        const ToolRun run = runTool(python, "-c " + shellQuoted(script) + " " + shellQuoted(f.path));
        // A file pikepdf cannot read gives nothing to compare with, so it is passed over.
        if (run.exitCode != 0)
            continue;
        std::ifstream in(f.path, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0) << f.name;
        std::string ours;
        for (int page = 1; page <= import.getPageCount(); ++page) {
            ASSERT_EQ(import.setPageNo(page), 0) << f.name << " page " << page;
            const std::string* text = nullptr;
            ASSERT_EQ(import.getPageContents(&text), 0) << f.name << " page " << page;
            // The marker matches the script's and keeps pages apart: content that slipped from one
            // page to the next would otherwise compare equal.
            ours += *text + " @page@ ";
            ++pages;
        }
        // Content operators do not depend on the white space between
        // them: the line ends around unfiltered data may differ.
        EXPECT_EQ(collapsedSpace(ours), collapsedSpace(run.output)) << f.name;
    }
    // Files can be skipped above, so this keeps the test from passing with little or nothing
    // compared.
    EXPECT_GT(pages, 10);
}

} // namespace
} // namespace RynPageImportNS
