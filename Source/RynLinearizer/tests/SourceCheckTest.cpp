// The source check: header and comment lines, the states the constructors
// report, the page tree with the attributes in force for each page, and
// the outline walk; against qpdf on files qpdf writes.

#include "SourceFixture.h"

#include "NumberedPdf.h"
#include "ScratchDir.h"
#include "ToolRun.h"

#include "LinearizerImpl.h"
#include "QpdfOracle.h"
#include "SourceFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the test files are compiled as one unit.
namespace SourceCheckTest {

using namespace RynLinearizer;
using namespace LinearizerTest;

// Builds small PDFs as text, runs the source reader over them and compares the findings with
// values worked out by hand or given by qpdf. check() drives CSourFile directly and keeps the file
// object, so a test can look into its page map, outline list and header fields; stateOf() and the
// getter tests go through a CLinearizerImpl constructor and see what a caller sees. Object numbers
// follow from position: the first body is object 1. That is why kCatalog needs the page root as
// body 2 and kPages needs a page as body 3.
const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const std::string kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";

// The source sits on the heap because its file object is built over the input stream beside it:
// returning a Checked moves a pointer and leaves both at the same address.
struct Checked {
    std::unique_ptr<Source> source;
    int32_t code = -1;
    // Dereferences source, so it needs a Checked that came from check().
    CSourFile& file() { return source->file; }
};

// Keeps the file object whatever the code is, since tests also read fields that were filled before
// a check failed.
Checked check(const std::string& bytes, const std::string& password = "")
{
    Checked c;
    c.source = std::make_unique<Source>(bytes);
    // check() takes no arguments, so the password has to be in place before it runs.
    c.source->file.password = password;
    c.code = c.source->file.check();
    return c;
}

// The stream is declared before the implementation and so outlives it; only the state leaves the
// function.
PDFSTATE stateOf(const std::string& bytes, const char* password = nullptr)
{
    std::istringstream in(bytes);
    CLinearizerImpl impl(in, password);
    return impl.state();
}

// For a plain file the good result is kCheckNotLinearized, which the constructor reports as
// PDFSTATE_OPENED; it is not an error.
TEST(LinearizerSourceCheck, HeaderAndComments)
{
    const std::string plain = numberedObjectsPdf({kCatalog, kPages, kPage}, "/Root 1 0 R");
    // Another header in front of this shifts the objects away from the offsets in their table. The
    // 2.0 row has that shift too and still gives kCheckBadVersion, so the version is judged before
    // the offsets matter.
    const std::string body = plain.substr(plain.find('\n', plain.find('\n') + 1) + 1); // after the two header lines
    const struct {
        const char* name;
        std::string bytes;
        int32_t code;
        PDFSTATE state;
    } cases[] = {
        {"plain", plain, kCheckNotLinearized, PDFSTATE_OPENED},
        {"a line feed first", "\n" + plain, kCheckNotLinearized, PDFSTATE_OPENED},
        {"no header in twelve words", "a b c d e f g h i j k l %PDF-1.4\n" + body, kCheckUnreadable,
         PDFSTATE_UNREADABLE},
        {"version 2.0", "%PDF-2.0\n" + body, kCheckBadVersion, PDFSTATE_BAD_VERSION},
        {"empty", "", kCheckBadStream, PDFSTATE_UNREADABLE},
        {"only comments", "%PDF-1.4\n%a\n", kCheckUnreadable, PDFSTATE_UNREADABLE},
        {"no pages", numberedObjectsPdf({kCatalog, "<< /Type /Pages /Kids [] /Count 0 >>"}, "/Root 1 0 R"),
         kCheckUnreadable, PDFSTATE_UNREADABLE},
        {"a catalog among the kids",
         numberedObjectsPdf({kCatalog, "<< /Type /Pages /Kids [1 0 R 3 0 R] >>", kPage}, "/Root 1 0 R"),
         kCheckUnreadable, PDFSTATE_UNREADABLE},
        {"no cross-reference", "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n", kCheckUnreadable, PDFSTATE_UNREADABLE},
    };
    for (const auto& c : cases) {
        if (c.bytes.empty()) {
            Source s("");
            EXPECT_EQ(s.file.check(), c.code) << c.name;
            continue;
        }
        EXPECT_EQ(check(c.bytes).code, c.code) << c.name;
        EXPECT_EQ(stateOf(c.bytes), c.state) << c.name;
    }
    // The offsets in the table count from "%PDF-", one byte less than the position in the data
    // here, and the page is still found.
    Checked junk = check("\n" + plain);
    EXPECT_EQ(junk.file().headerOffset, 1u);
    EXPECT_EQ(junk.file().versionText, "%PDF-1.7");
    EXPECT_EQ(junk.file().pageCount, 1);

    // The binary marker line is dropped, another comment kept with CR LF.
    const std::string commented = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n%\xE2\xE3\xCF\xD4\n%made here\n" + body;
    // The header lines are read before the cross-reference is needed, so headerComments is filled
    // although the check then fails. The two marker lines differ in their last byte alone: D3 is
    // dropped, D4 is kept.
    Checked c = check(commented);
    EXPECT_EQ(c.code, kCheckUnreadable) << "the offsets of the body moved";
    EXPECT_EQ(c.file().headerComments, "%\xE2\xE3\xCF\xD4\r\n%made here\r\n");
}

// Node 2 holds node 3 and page 5, node 3 holds page 4. Page 4 takes the box 300 by 400 and
// rotation 180 from node 3. Page 5 takes the box 100 by 200 from node 2, while its own /Rotate 270
// beats the inherited 90.
TEST(LinearizerSourceCheck, AttributesInForceComeFromEachPagesOwnAncestors)
{
    // Page 3 hangs from the root directly, after a /Pages node with its own
    // box and rotation: it takes the root's values.
    const std::string bytes = numberedObjectsPdf(
        {kCatalog, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 100 200] /Rotate 90 >>",
         "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 /MediaBox [0 0 300 400] /Rotate 180 /CropBox [1 1 2 2] >>",
         "<< /Type /Page /Parent 3 0 R >>", "<< /Type /Page /Parent 2 0 R /Rotate 270 >>"},
        "/Root 1 0 R");
    Checked c = check(bytes);
    ASSERT_EQ(c.code, kCheckNotLinearized);
    ASSERT_EQ(c.file().pageList.size(), 2u);
    // The map is keyed by object number and generation, whereas number counts the pages from 1 in
    // reading order. at() throws for a page that was not recorded, which fails the test.
    const PageRecord& first = c.file().pageMap.at(XrefKey{4, 0, 0});
    const PageRecord& second = c.file().pageMap.at(XrefKey{5, 0, 0});
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.mediaBox[2], 300.0f);
    EXPECT_EQ(first.rotate, 180);
    EXPECT_TRUE(first.cropBoxFound);
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(second.mediaBox[2], 100.0f);
    EXPECT_EQ(second.rotate, 270);
    EXPECT_FALSE(second.cropBoxFound) << "a sibling's crop box is not in force here";

    // A /Kids loop back to the root ends.
    Checked loop = check(numberedObjectsPdf({kCatalog, "<< /Type /Pages /Kids [3 0 R 2 0 R] >>", kPage}, "/Root 1 0 R"));
    // The second kid is the root itself. Entering it again would count page 3 twice or never end;
    // the loop is no error and the count stays 1.
    EXPECT_EQ(loop.code, kCheckNotLinearized);
    EXPECT_EQ(loop.file().pageCount, 1);
}

// A set forgets order and repeats, so tests that care about either also ask outlineList itself,
// through front() and size().
std::set<uint32_t> outlineObjects(const CSourFile& file)
{
    std::set<uint32_t> numbers;
    for (const XrefKey& key : file.outlineList)
        numbers.insert(key.objNum);
    return numbers;
}

TEST(LinearizerSourceCheck, OutlineWalk)
{
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /OpenAction [3 0 R /Fit] >>";
    // Items 5, 6, 7 in a chain whose last /Next points back to the first.
    Checked c = check(numberedObjectsPdf(
        {catalog, kPages, kPage, "<< /Type /Outlines /First 5 0 R /Last 7 0 R >>",
         "<< /Title (a) /Parent 4 0 R /Next 6 0 R /First 8 0 R /Last 8 0 R >>",
         "<< /Title (b) /Parent 4 0 R /Prev 5 0 R /Next 7 0 R >>",
         "<< /Title (c) /Parent 4 0 R /Prev 6 0 R /Next 5 0 R >>", "<< /Title (a1) /Parent 5 0 R >>"},
        "/Root 1 0 R"));
    ASSERT_EQ(c.code, kCheckNotLinearized);
    // Item 8 hangs below item 5 by /First, so the walk goes down as well as along /Next. The
    // outline root 4 is listed too, ahead of the items.
    EXPECT_EQ(outlineObjects(c.file()), (std::set<uint32_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(c.file().outlineList.front().objNum, 4u);
    // /OpenAction names object 3; what is stored is its page number, 1.
    EXPECT_EQ(c.file().openActionPage, 1u);
    EXPECT_EQ(c.file().outlineList.size(), 5u) << "each object listed once";

    // Two items sharing one action: the action is listed once.
    Checked shared = check(numberedObjectsPdf(
        {catalog, kPages, kPage, "<< /Type /Outlines /First 5 0 R /Last 6 0 R >>",
         "<< /Title (a) /Parent 4 0 R /Next 6 0 R /A 7 0 R >>", "<< /Title (b) /Parent 4 0 R /Prev 5 0 R /A 7 0 R >>",
         "<< /S /URI /URI (http://example.org/) >>"},
        "/Root 1 0 R"));
    ASSERT_EQ(shared.code, kCheckNotLinearized);
    EXPECT_EQ(outlineObjects(shared.file()), (std::set<uint32_t>{4, 5, 6, 7}));
    // Object 7 is reached from item 5 and again from item 6; listing it per item would give 5
    // entries.
    EXPECT_EQ(shared.file().outlineList.size(), 4u) << "each object listed once";

    // An item that names a free object: the source is read, the walk failed.
    std::string bytes = numberedObjectsPdf({catalog, kPages, kPage, "<< /Type /Outlines /First 5 0 R >>",
                                            "<< /Title (a) /Next 6 0 R >>", "<< >>"},
                                           "/Root 1 0 R");
    // Finds the flag of entry 6. Entries take 20 bytes with the flag at byte 17. After the nine
    // bytes of "xref" and "0 7" with their line feeds, flag 5 stands at 126 and flag 6 at 146, so
    // a search from 40 + 100 = 140 meets flag 6 first.
    const size_t sixth = bytes.find("n \n", bytes.find("xref") + 40 + 5 * 20);
    // One letter replaces another, so the offsets stay right and only the object's status changes.
    bytes[sixth] = 'f';
    Checked freed = check(bytes);
    EXPECT_EQ(freed.code, kCheckOutlinesBroken);
    // Code that looks at the state alone cannot tell that the outline is broken.
    EXPECT_EQ(stateOf(bytes), PDFSTATE_OPENED);

    // A chain of many items is walked without recursion.
    std::vector<std::string> bodies = {catalog, kPages, kPage, "<< /Type /Outlines /First 5 0 R >>"};
    // Pass i writes object i + 5, so its /Next is i + 6: object 5 points to 6, and the last one,
    // 20004, to 20005, which does not exist.
    for (int i = 0; i < 20000; ++i)
        bodies.push_back("<< /Title (x) /Next " + std::to_string(i + 6) + " 0 R >>");
    // Ends the chain at an object that exists; a dangling /Next would bring in a second condition.
    bodies.back() = "<< /Title (last) >>";
    Checked chain = check(numberedObjectsPdf(bodies, "/Root 1 0 R"));
    EXPECT_EQ(chain.code, kCheckNotLinearized);
    // 20000 items and the outline root.
    EXPECT_EQ(outlineObjects(chain.file()).size(), 20001u);
}

TEST(LinearizerSourceCheck, ObjectsReachedFromOutlineItems)
{
    // Item 5: /Dest to page 3 (not entered), /A to a URI action 6 whose
    // /Next is action 7; /SE to a structure element 8 (marked, not listed);
    // /C a color array 9 by reference.
    const std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /AcroForm 10 0 R >>", kPages, kPage,
        "<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 1 >>",
        "<< /Title (a) /Parent 4 0 R /Dest [3 0 R /Fit] /A 6 0 R /SE 8 0 R /C 9 0 R >>",
        "<< /S /URI /URI (http://a/) /Next 7 0 R >>", "<< /S /GoTo /D [3 0 R /XYZ 0 0 0] >>",
        "<< /Type /StructElem /Pg 3 0 R /K 11 0 R >>", "[1 0 0]", "<< /Fields [11 0 R] /DA (/Helv 0 Tf) >>",
        "<< /FT /Tx >>"};
    Checked c = check(numberedObjectsPdf(bodies, "/Root 1 0 R"));
    ASSERT_EQ(c.code, kCheckNotLinearized);
    // The whole set is compared, so an extra object fails as a missing one does. Object 3 is a
    // destination, 10 is the form, and 11 is named just by 8 and 10, so none of them may appear.
    EXPECT_EQ(outlineObjects(c.file()), (std::set<uint32_t>{4, 5, 6, 7, 9}));
    EXPECT_EQ(c.file().catalog.acroForm.objNum, 10u);
}

TEST(LinearizerSourceCheck, FilesQpdfWrites)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R /PageMode /UseOutlines /PageLayout /TwoPageLeft >>",
                                       "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>"};
    for (int i = 0; i < 3; ++i)
        bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    const std::string source = dir / "source.pdf";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before qpdf opens it.
    std::ofstream(source, std::ios::binary) << numberedObjectsPdf(bodies, "/Root 1 0 R");
    const struct {
        const char* name;
        const char* arguments;
        const char* password;
        PDFSTATE state;
    } cases[] = {
        {"object streams", "--object-streams=generate", nullptr, PDFSTATE_OPENED},
        {"encrypted, no password", "--encrypt user owner 256 --", nullptr, PDFSTATE_PASSWORD},
        {"encrypted, wrong password", "--encrypt user owner 256 --", "wrong", PDFSTATE_PASSWORD},
        {"encrypted, user password", "--encrypt user owner 256 --", "user", PDFSTATE_OPENED},
        {"encrypted, owner password", "--object-streams=generate --encrypt user owner 128 --use-aes=y --", "owner",
         PDFSTATE_OPENED},
        {"empty user password", "--encrypt '' owner 256 --", nullptr, PDFSTATE_OPENED},
    };
    for (const auto& c : cases) {
        // The case names contain blanks and commas, hence the quoting in the command below.
        const std::string path = dir / (std::string(c.name) + ".pdf");
        const ToolRun made = runTool("qpdf", std::string(c.arguments) + " " + shellQuoted(source) + " " + shellQuoted(path));
        // qpdf ends with 0 on success, 3 when it wrote the file with warnings and 2 on errors; the
        // remainder lets 0 and 3 pass.
        ASSERT_EQ(made.exitCode % 3, 0) << c.name << ": " << made.output;
        CLinearizerImpl impl(path.c_str(), c.password);
        EXPECT_EQ(impl.state(), c.state) << c.name;
        if (c.state != PDFSTATE_OPENED)
            continue;
        SFileInfo info;
        ASSERT_TRUE(impl.getSourceFileInfo(info)) << c.name;
        // qpdf opens the file afresh and needs the same password to count its pages.
        const ToolRun pages = runTool("qpdf", "--show-npages " + std::string(c.password ? "--password=" + std::string(c.password) + " " : "") + shellQuoted(path));
        EXPECT_EQ(info.pageCount, std::atoi(pages.output.c_str())) << c.name;
        // Both start values differ from the expected ones, so a getter that answers true without
        // writing is caught.
        PDFPageMode mode = PM_USE_NONE;
        PDFPageLayout layout = PL_SINGLE_PAGE;
        EXPECT_TRUE(impl.getPageMode(mode)) << c.name;
        EXPECT_EQ(mode, PM_USE_OUTLINES) << c.name;
        EXPECT_TRUE(impl.getPageLayout(layout)) << c.name;
        EXPECT_EQ(layout, PL_TWO_PAGE_LEFT) << c.name;
    }
}

TEST(LinearizerSourceCheck, SourceGettersAnswerFromTheFile)
{
    const std::string bytes = numberedObjectsPdf(
        {"<< /Type /Catalog /Pages 2 0 R /PageMode /FullScreen /PageLayout /OneColumn /URI << /Base <41424344> >> "
         "/OpenAction [4 0 R /FitH 500] /ViewerPreferences << /CenterWindow true /PrintPageRange [2 3] >> >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", kPage, kPage, "<< /Title (T) /Author (A) >>"},
        "/Root 1 0 R /Info 5 0 R");
    std::istringstream in(bytes);
    CLinearizerImpl impl(in, nullptr);
    ASSERT_EQ(impl.state(), PDFSTATE_OPENED);
    unsigned page = 0;
    ASSERT_TRUE(impl.getFirstPage(page));
    // /OpenAction names object 4, the second kid, so the answer is page 2.
    EXPECT_EQ(page, 2u);
    // In this record /FitH is kind 3, with its one operand in values[0].
    EXPECT_EQ(impl.displayPosOfSource().kind, 3);
    EXPECT_EQ(impl.displayPosOfSource().values[0], 500.0f);
    ViewPreference preference;
    ASSERT_TRUE(impl.getViewPrefer(preference));
    EXPECT_TRUE(preference.centerWindow);
    // The count is in pairs: [2 3] is one range held in two numbers, and index 1 is its last page.
    ASSERT_EQ(preference.printPageRangeCount, 1);
    EXPECT_EQ(preference.printPageRanges[1], 3);
    URIEntry uri;
    ASSERT_TRUE(impl.getUriEntry(uri));
    // The text is taken by its length. The source writes it as <41424344>, which decodes to ABCD,
    // and hexForm remembers that notation.
    EXPECT_EQ(std::string(uri.base, size_t(uri.length)), "ABCD");
    EXPECT_EQ(uri.hexForm, 1);
    PDFPageMode mode = PM_USE_NONE;
    ASSERT_TRUE(impl.getPageMode(mode));
    EXPECT_EQ(mode, PM_FULL_SCREEN);
    PdfInfoDic info;
    ASSERT_TRUE(impl.getSourceInfoDic(info));
    EXPECT_EQ(info.title[0], 'T');
    EXPECT_EQ(info.title[1], 0);
    EXPECT_EQ(info.author[0], 'A');
    EXPECT_EQ(impl.encryptState(), PW_NOT_ENCRYPTED);
}

TEST(LinearizerSourceCheck, OutlinesInObjectStreams)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    const std::string source = dir / "source.pdf";
    std::ofstream(source, std::ios::binary) << numberedObjectsPdf(
        {"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>", kPages, kPage,
         "<< /Type /Outlines /First 5 0 R /Last 6 0 R /Count 2 >>",
         "<< /Title (a) /Parent 4 0 R /Next 6 0 R /A 7 0 R >>",
         "<< /Title (b) /Parent 4 0 R /Prev 5 0 R /Dest [3 0 R /Fit] >>", "<< /S /URI /URI (http://a/) >>",
         "<< /Title <FEFF00C900E9> /Author (Ren\351) >>"},
        "/Root 1 0 R /Info 8 0 R");
    const std::string packed = dir / "packed.pdf";
    const ToolRun made = runTool("qpdf", "--object-streams=generate " + shellQuoted(source) + " " + shellQuoted(packed));
    ASSERT_EQ(made.exitCode % 3, 0) << made.output;
    for (const std::string& path : {source, packed}) {
        Checked c = check(fileBytes(path));
        ASSERT_EQ(c.code, kCheckNotLinearized) << path;
        // qpdf may renumber the objects in the packed file, so the count is compared and not the
        // numbers.
        EXPECT_EQ(outlineObjects(c.file()).size(), 4u) << path << ": the root, two items and the action";
        EXPECT_EQ(c.file().pageCount, 1) << path;
        // The byte order mark FEFF is gone from the export, so the two letters are units 0 and 1.
        const std::u16string title(reinterpret_cast<const char16_t*>(c.file().infoExport.title), 2);
        EXPECT_EQ(title, u"\u00C9\u00E9") << path;
        // The source holds the single byte E9 as the fourth character of the name; it becomes one
        // unit of the same value.
        EXPECT_EQ(c.file().infoExport.author[3], 0xE9) << path;
        if (path == packed) {
            EXPECT_GE(c.file().objectTexts.size(), 3u) << "the items and the action are kept for the writer";
        }
    }
}

} // namespace SourceCheckTest
