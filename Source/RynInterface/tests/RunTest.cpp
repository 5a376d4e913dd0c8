// Whole runs through the interface object: the engine's FO fixtures to the
// area-tree outputs, page ranges, two-pass formatting, a saved area tree as
// input, the input road's cases, and every output name.
#include "IfTestSupport.h"

#include <AreaTreeGolden.h>

#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynTrans/RynTransFo.h>

#include <RynCommon/RyCustomStream.h>

#include <algorithm>
#include <iostream>

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

// The absolute page numbers of the pages of an area-tree file.
std::vector<int> pagesOf(const std::string& xml)
{
    // The text is scanned for start tags, not parsed as XML, and the numbers come back in document
    // order. Without a matching tag, as with an empty string, the result is empty.
    std::vector<int> pages;
    const std::string attribute = "abs-page-number=\"";
    // Resuming at at + 1 steps past the tag just found; from at itself the same tag would be found
    // for ever.
    for (size_t at = xml.find("<PageViewportArea"); at != std::string::npos;
         at = xml.find("<PageViewportArea", at + 1)) {
        const size_t end = xml.find('>', at);
        const size_t number = xml.find(attribute, at);
        // The search for the attribute is not bounded by the tag, so a hit past its closing
        // bracket belongs to a later element and must not count. A tag without the attribute fails
        // here too when nothing follows, since npos is the largest size_t. stoi stops at the
        // closing quote: from 12" it reads 12.
        if (number < end)
            pages.push_back(std::stoi(xml.substr(number + attribute.size())));
    }
    return pages;
}

// GTEST_SKIP in SetUp keeps the test body from running, so none of the comparisons below happen
// while the expected files are being rewritten.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLayoutFonts();
        if (AreaTreeGolden::updating())
            GTEST_SKIP() << "expected files are written by the engine's own tests";
    }
    // GoogleTest builds a new fixture object for each test, so the checks of dir.names() see only
    // what their own test wrote.
    ScratchDir dir;
};

} // namespace

// Each fixture goes through the engine by two roads, from options to a file and from stream to
// stream, and both results are held against the same expected file.
TEST_F(RunTest, FixturesToAreaTreeFilesAndStreams)
{
    for (const std::string& name : layoutCases()) {
        SCOPED_TRACE(name);
        const std::string fo = layoutPath((name + ".fo").c_str());
        const std::filesystem::path expected = layoutPath((name + ".xml").c_str());
        {
            RynIfObject object;
            object.setExitLevel(RYN_ELVL_FATAL);
            object.setDocumentURI(u(fo));
            object.setPrinterName(u"@AreaTree", true);
            // The name is the same for every fixture, so the directory should hold one entry
            // however many fixtures have run; a second entry would be something a run left behind.
            object.setOutputFilePath(u(dir / "out.xml"));
            const KwError e = run(object);
            EXPECT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
            EXPECT_TRUE(AreaTreeGolden::matches(expected, readFile(dir / "out.xml")));
            // Only the output itself is left beside it.
            EXPECT_EQ(dir.names(), std::vector<std::string> { "out.xml" });
        }
        // A stream carries no location, so a document that refers to files next to it can only be
        // run by its path, as above.
        if (!namesFilesBesideIt(fo)) {
            RynIfObject object;
            object.setExitLevel(RYN_ELVL_FATAL);
            object.setPrinterName(u"@AreaTree", true);
            std::ifstream in(fo, std::ios::binary);
            std::ostringstream out;
            // Called without run(), execute lets a KwError escape; GoogleTest reports that as a
            // failure and the remaining fixtures are not tried.
            object.execute(&in, nullptr, &out, false);
            EXPECT_TRUE(AreaTreeGolden::matches(expected, out.str()));
        }
    }
}

// Three runs of one document differ only in where the output may go: a path gets the area tree, a
// stream alone gets nothing, and the standard output counts as a path.
TEST_F(RunTest, NulSavesTheAreaTreeOnlyWithAnOutputPath)
{
    const std::string fo = layoutPath("page-numbers.fo");
    RynIfObject withPath;
    withPath.setDocumentURI(u(fo));
    withPath.setPrinterName(u"@NUL", true);
    withPath.setOutputFilePath(u(dir / "nul.xml"));
    EXPECT_EQ(run(withPath).getErrorCode(), 0);
    EXPECT_TRUE(AreaTreeGolden::matches(layoutPath("page-numbers.xml"), readFile(dir / "nul.xml")));

    // The callback below captures nothing and can use this vector only because it is static. A
    // static also outlives the test, so it is cleared first; otherwise a repeated run in one
    // process would still hold the earlier pages.
    static std::vector<long> formatted;
    formatted.clear();
    RynIfObject withoutPath;
    withoutPath.setDocumentURI(u(fo));
    withoutPath.setPrinterName(u"@NUL", true);
    withoutPath.setOnFormatPageProc([](long page) { formatted.push_back(page); });
    std::ostringstream out;
    std::ifstream in(fo, std::ios::binary);
    withoutPath.execute(&in, nullptr, &out, false);
    // The three pages show that the run did its formatting, so the empty stream checked next is
    // not just the result of a run that did nothing.
    EXPECT_EQ(formatted, (std::vector<long> { 1, 2, 3 }));
    EXPECT_EQ(out.str(), "");

    // "@STDOUT" names the standard output, never a file of that name.
    RynIfObject toStdout;
    toStdout.setDocumentURI(u(fo));
    toStdout.setPrinterName(u"@NUL", true);
    toStdout.setOutputFilePath(u"@STDOUT");
    testing::internal::CaptureStdout();
    // The code is kept and checked only after the capture has ended. GoogleTest reports failures
    // on the standard output, so a report made during the capture would land in the captured text
    // instead of the log.
    const int32_t code = run(toStdout).getErrorCode();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(AreaTreeGolden::matches(layoutPath("page-numbers.xml"), printed));
    EXPECT_FALSE(std::filesystem::exists("@STDOUT"));
}

TEST_F(RunTest, PageRanges)
{
    // A bound of 0 or -1 leaves its side open: 5 to 0 gives pages 5 and 6, 0 to 3 gives pages 1 to
    // 3, and -1 to -1 gives all six.
    const struct {
        int start, end;
        std::vector<int> pages;
    } rows[] = {
        { -1, -1, { 1, 2, 3, 4, 5, 6 } },
        { 2, 4, { 2, 3, 4 } },
        { 5, 0, { 5, 6 } },
        { 0, 3, { 1, 2, 3 } },
        { 6, 6, { 6 } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        object.setPrinterName(u"@AreaTree", true);
        object.setOutputFilePath(u(dir / "range.xml"));
        object.setStartPage(r.start);
        object.setEndPage(r.end);
        // The rows share range.xml, so after a failed run the file could still be the one from the
        // row before; the test stops here instead of reading it.
        ASSERT_EQ(run(object).getErrorCode(), 0);
        EXPECT_EQ(pagesOf(readFile(dir / "range.xml")), r.pages);
    }
    RynIfObject backwards;
    backwards.setDocumentURI(u(dataPath("six-pages.fo")));
    backwards.setPrinterName(u"@AreaTree", true);
    backwards.setOutputFilePath(u(dir / "none.xml"));
    // Both bounds are real page numbers, so neither side is open, and 5 to 3 selects nothing. That
    // has to end as an error, both returned and kept in the object, with no file created.
    backwards.setStartPage(5);
    backwards.setEndPage(3);
    EXPECT_EQ(run(backwards).getErrorCode(), ERR_NO_PAGE);
    EXPECT_EQ(backwards.getErrorCode(), ERR_NO_PAGE);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.xml"));
}

TEST_F(RunTest, TwoPassFormattingAnnouncesBothPassesWithItsMarkers)
{
    // Both vectors are static so that the captureless callbacks can reach them, and are emptied
    // because they keep their contents between repeated runs of the test.
    static std::vector<long> privatePages;
    static std::vector<long> publicPages;
    privatePages.clear();
    publicPages.clear();
    RynIfObject object;
    object.getFormatter()->getSettings()->setTwoPassFormatting(true);
    object.setDocumentURI(u(dataPath("six-pages.fo")));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(dir / "two.xml"));
    // Returning 0 lets the run go on; FailedRunLeavesNoPartialFile returns -1 to cancel it.
    object.setOnFormatPageProcPrivate([](RynIfObject*, long page) {
        privatePages.push_back(page);
        return 0;
    });
    object.setOnFormatPageProc([](long page) { publicPages.push_back(page); });
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    // Negative numbers announce a pass and 0 closes the run: -1 and six pages, -2 and six pages,
    // then 0, which makes 15 calls. Code in this callback must not take every number for a page.
    EXPECT_EQ(privatePages, (std::vector<long> { -1, 1, 2, 3, 4, 5, 6, -2, 1, 2, 3, 4, 5, 6, 0 }));
    // The first pass runs before any output: the public callback sees the
    // second only.
    EXPECT_EQ(publicPages, (std::vector<long> { 1, 2, 3, 4, 5, 6 }));
    // The pages were formatted twice but must be written once, so six numbers are expected and not
    // twelve.
    EXPECT_EQ(pagesOf(readFile(dir / "two.xml")), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
}

// The same file is both the input and the expected output, so reading an area tree and writing it
// again must lose nothing that the comparison looks at.
TEST_F(RunTest, SavedAreaTreeAsInput)
{
    RynIfObject object;
    object.setDocumentURI(u(layoutPath("page-numbers.xml")));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(dir / "again.xml"));
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    EXPECT_TRUE(AreaTreeGolden::matches(layoutPath("page-numbers.xml"), readFile(dir / "again.xml")));
}

TEST_F(RunTest, InputRoad)
{
    const std::string sixPages = dataPath("six-pages.fo");
    // Code 0 marks the rows that must produce a file. The same not-fo.xml fails by itself and
    // succeeds through book-fo.xsl, so the style sheet makes the difference there.
    const struct {
        const char* name;
        std::string document;
        std::string styleSheet;
        int32_t code;
        const char* message; // start of the message
    } rows[] = {
        { "fragment", sixPages + "#part", "", 0, "" },
        { "missing", dataPath("missing.fo"), "", ERR_INPUT_OPEN, "Cannot open input file: " },
        { "not FO", dataPath("not-fo.xml"), "", ERR_FORMATTING_FAILED, "Formatting failed: " },
        { "XSLT style sheet", dataPath("not-fo.xml"), dataPath("book-fo.xsl"), 0, "" },
        { "XSLT style sheet making no content", dataPath("not-fo.xml"), dataPath("book.xsl"),
            ERR_EMPTY_DOCUMENT, "Empty document." },
        { "not XML", dataPath("broken.fo"), "", KWERR_XML_SYNTAX, "" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        RynIfObject object;
        object.setDocumentURI(u(r.document));
        object.setStylesheetURI(u(r.styleSheet));
        object.setPrinterName(u"@AreaTree", true);
        object.setOutputFilePath(u(dir / "in.xml"));
        const KwError e = run(object);
        EXPECT_EQ(e.getErrorCode(), r.code) << utf8(e.getMessage());
        // The error that ended the run is the last error.
        EXPECT_EQ(object.getErrorCode(), r.code);
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix. An empty prefix matches any text, so the rows without a message check only the
        // code here.
        EXPECT_EQ(utf8(object.getErrorMessage()).rfind(r.message, 0), 0u) << utf8(object.getErrorMessage());
        if (r.code == ERR_INPUT_OPEN) {
            EXPECT_NE(utf8(object.getErrorMessage()).find("missing.fo"), std::string::npos);
        }
        if (r.code == ERR_FORMATTING_FAILED) {
            EXPECT_NE(utf8(object.getErrorMessage()).find("XML+CSS"), std::string::npos);
        }
        if (r.code == KWERR_XML_SYNTAX) {
            // A syntax error must carry the place in the document where it was found, so neither
            // number may be left at zero.
            EXPECT_GT(e.getLineNumber(), 0);
            EXPECT_GT(e.getColumnNumber(), 0);
        }
        EXPECT_EQ(std::filesystem::exists(dir / "in.xml"), r.code == 0);
        // The rows share in.xml. If a successful row left it behind, the next failing row would
        // find a file it did not write. Removing a file that is not there is no error.
        std::filesystem::remove(dir / "in.xml");
    }
}

TEST_F(RunTest, StandardInputAndOutputEqualToInput)
{
    {
        SCOPED_TRACE("@STDIN");
        std::istringstream fo(readFile(dataPath("six-pages.fo")));
        // Standard input is replaced by swapping the buffer under std::cin, so the run reads the
        // fixture through its ordinary road for @STDIN.
        std::streambuf* saved = std::cin.rdbuf(fo.rdbuf());
        RynIfObject object;
        object.setDocumentURI(u"@STDIN");
        object.setPrinterName(u"@AreaTree", true);
        object.setOutputFilePath(u(dir / "stdin.xml"));
        const KwError e = run(object);
        // The old buffer goes back before fo is destroyed at the end of the block; std::cin would
        // otherwise point to a buffer that no longer exists.
        std::cin.rdbuf(saved);
        EXPECT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        EXPECT_EQ(pagesOf(readFile(dir / "stdin.xml")).size(), 6u);
    }
    {
        SCOPED_TRACE("output is the input");
        // The run is told to write over its own input, so it works on a copy and the shared
        // fixture stays out of reach. The untouched fixture then serves to show that the copy was
        // not changed.
        const std::string copy = dir / "doc.fo";
        std::filesystem::copy_file(dataPath("six-pages.fo"), copy);
        RynIfObject object;
        object.setDocumentURI(u(copy));
        object.setPrinterName(u"@AreaTree", true);
        object.setOutputFilePath(u(copy));
        EXPECT_EQ(run(object).getErrorCode(), ERR_OUTPUT_IS_INPUT);
        EXPECT_EQ(object.getErrorCode(), ERR_OUTPUT_IS_INPUT);
        EXPECT_EQ(readFile(copy), readFile(dataPath("six-pages.fo")));
    }
}

TEST_F(RunTest, DocumentTextWithAByteOrderMark)
{
    RynIfObject object;
    object.setDocument(UnicodeString(u"\uFEFF") + u(readFile(dataPath("six-pages.fo"))));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(dir / "text.xml"));
    const KwError e = run(object);
    EXPECT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    // The mark was put in front of the text by hand, so its absence after the run shows that it
    // was dropped from the held document and not merely skipped in parsing.
    EXPECT_NE(object.getDocument().charAt(0), 0xFEFF);
    EXPECT_EQ(pagesOf(readFile(dir / "text.xml")).size(), 6u);
}

TEST_F(RunTest, ParsedDocumentThroughTheTemplateTool)
{
    // The document is held as text; the template tool's result (here the
    // six-page fixture, copied by a shell command) is what gets formatted.
    RynIfObject object;
    object.setDocument(u(readFile(dataPath("not-fo.xml"))));
    object.setStylesheetURI(u(dataPath("form.tpl")));
    // The escaped quotes keep the whole cp command one argument of sh -c. %3 stands for the file
    // in which the tool leaves its result, so the copied fixture takes the place of a real
    // transformation.
    object.setFormwrightCmd(u("sh -c \"cp " + dataPath("six-pages.fo") + " %3\""));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(dir / "tool.xml"));
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    // The held text is not FO and has no six pages to give, so this count can only come from the
    // file the command copied.
    EXPECT_EQ(pagesOf(readFile(dir / "tool.xml")).size(), 6u);
}

TEST_F(RunTest, OutputNames)
{
    // Rows with code 0 must run to the end; the others must be refused with exactly this code. An
    // empty detail is found in any message, so those rows check the code alone.
    const struct {
        const char* name;
        int32_t code;
        const char* detail; // in the message
    } rows[] = {
        { "", 0, "" },
        { "@PDF", 0, "" },
        { "@TEXT", 16640, "TEXT" },
        { "@PS", 16640, "PostScript" },
        { "@INX", 16640, "INX" },
        { "@MIF", 16640, "MIF" },
        { "@XPS", 16640, "XPS" },
        { "@MODCA", 16640, "MO:DCA" },
        { "@SVG", 16640, "SVG" },
        { "@SVGZ", 16640, "SVG" },
        { "@EMFExt", 16640, "EMF" },
        { "@STDPRN", 16386, "" },
        { "Office Printer", 16386, "Office Printer" },
        { "@GUI", 0, "" },
        { "@NUL", 0, "" },
        { "@AreaTree", 0, "" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // An earlier file under the output name survives a failed run.
        const std::string target = dir / "out.bin";
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before the run starts.
        std::ofstream(target) << "earlier";
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        object.setPrinterName(u(r.name), true);
        object.setOutputFilePath(u(target));
        const KwError e = run(object);
        EXPECT_EQ(e.getErrorCode(), r.code) << utf8(e.getMessage());
        EXPECT_NE(utf8(e.getMessage()).find(r.detail), std::string::npos) << utf8(e.getMessage());
        if (r.code != 0) {
            EXPECT_EQ(readFile(target), "earlier");
        }
        // This holds for refused and successful rows alike: no run may leave a second file beside
        // the output.
        EXPECT_EQ(dir.names(), std::vector<std::string> { "out.bin" });
        // The compressed name is not kept as such: it becomes @SVG plus a gzip setting. Both are
        // in place even though this row's run is refused.
        if (std::string(r.name) == "@SVGZ") {
            EXPECT_EQ(utf8(object.getPrinterName()), "@SVG");
            EXPECT_TRUE(object.getFormatter()->getSettings()->getSVGSettings()->isGzipCompression());
        }
        std::filesystem::remove(target);
    }
}

TEST_F(RunTest, GuiPassesEveryPageWithoutAPicture)
{
    // What one call of the render callback brought, kept so that the checks can be made after the
    // run and not inside the callback.
    struct Seen {
        long page;
        uint32_t size;
        float width;
    };
    static std::vector<Seen> seen;
    seen.clear();
    RynIfObject object;
    object.setDocumentURI(u(dataPath("six-pages.fo")));
    object.setPrinterName(u"@GUI", true);
    object.setOutputFilePath(u(dir / "gui.xml"));
    object.setOnRenderPageProcPrivate(
        [](RynIfObject*, long page, const unsigned char*, uint32_t size, float width, float) {
            seen.push_back({ page, size, width });
            return 0;
        });
    ASSERT_EQ(run(object).getErrorCode(), 0);
    std::vector<long> pages;
    for (const Seen& s : seen) {
        pages.push_back(s.page);
        // A page is announced without image data, so a callback for this output must not expect
        // any bytes behind the pointer.
        EXPECT_EQ(s.size, 0u);
        EXPECT_EQ(s.width, 0.0f);
    }
    EXPECT_EQ(pages.front(), 1);
    EXPECT_EQ(pages.back(), 6);
}

TEST_F(RunTest, FailedRunLeavesNoPartialFile)
{
    const std::string target = dir / "tree.xml";
    std::ofstream(target) << "earlier";
    RynIfObject object;
    object.setDocumentURI(u(dataPath("six-pages.fo")));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(target));
    // Pages 1 to 3 are let through and page 4 is refused with -1, so the run is cancelled in the
    // middle of its work and not before it has begun.
    object.setOnFormatPageProcPrivate([](RynIfObject*, long page) { return page == 4 ? -1 : 0; });
    EXPECT_EQ(run(object).getErrorCode(), ERR_CANCELED);
    // The old contents must survive the cancelled run, and the listing after it shows that no
    // half-written file stays under another name.
    EXPECT_EQ(readFile(target), "earlier");
    EXPECT_EQ(dir.names(), std::vector<std::string> { "tree.xml" });
}

TEST_F(RunTest, EmptyDocumentAndVolumeRequests)
{
    {
        RynIfObject object;
        object.setDocumentURI(u(dataPath("no-pages.fo")));
        object.setPrinterName(u"@AreaTree", true);
        object.setOutputFilePath(u(dir / "empty.xml"));
        EXPECT_EQ(run(object).getErrorCode(), ERR_EMPTY_DOCUMENT);
    }
    {
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        object.setOutputFilePath(u(dir / "v.pdf"));
        object.setMultiVolume(1);
        // Volumes 3 to 2 select nothing, the counterpart of the backwards page range in
        // PageRanges, but with an error code of its own.
        object.setStartVolume(3);
        object.setEndVolume(2);
        EXPECT_EQ(run(object).getErrorCode(), ERR_NO_VOLUME);
    }
    {
        RynIfObject object;
        object.setMultiVolume(1);
        std::ifstream in(dataPath("six-pages.fo"), std::ios::binary);
        std::ostringstream out;
        try {
            object.execute(&in, nullptr, &out, false);
            // Reached only if execute returns normally; without it a run that raised no error
            // would pass unnoticed.
            ADD_FAILURE();
        } catch (const KwError& e) {
            // Volumes are not separated yet: the device refuses first.
            EXPECT_EQ(e.getErrorCode(), ERR_CANNOT_SEPARATE);
        }
    }
    // One check serves all three blocks: none of the failed runs may have left a file, neither
    // empty.xml nor v.pdf.
    EXPECT_TRUE(dir.names().empty());
}

namespace {

// A caller's byte source and sink over strings.
class StringController : public RynCommon::RyCustomStreamController {
public:
    // withOutput decides only what hasOutput answers, and so whether the run should use write or
    // look for another place for its result.
    StringController(std::string input, bool withOutput)
        : input_(std::move(input))
        , withOutput_(withOutput)
    {
    }
    bool hasInput() override { return true; }
    bool hasOutput() override { return withOutput_; }
    // Hands out the input in pieces of at most size bytes. Ten bytes read with a size of 4 come as
    // 4, 4 and 2, and the next call answers -1.
    int read(char* buffer, int size) override
    {
        // The end is told by -1, not 0, and an empty input answers so at the first call.
        if (at_ >= input_.size())
            return -1;
        const size_t n = std::min(input_.size() - at_, size_t(size));
        input_.copy(buffer, n, at_);
        at_ += n;
        return int(n);
    }
    // Everything is taken at once and appended, so the result does not depend on how the writer
    // divides its data.
    int write(const char* buffer, int size) override
    {
        output.append(buffer, size_t(size));
        return size;
    }
    std::string output;

private:
    std::string input_;
    // Position of the next unread byte. Nothing sets it back, so a controller delivers its input
    // once and each run needs a new one.
    size_t at_ = 0;
    bool withOutput_;
};

} // namespace

TEST_F(RunTest, RenderOverTheCallersStreams)
{
    const std::string fo = readFile(dataPath("six-pages.fo"));
    {
        StringController controller(fo, true);
        // The object made by createInstance belongs to the caller, here the unique_ptr.
        std::unique_ptr<RynIfObject> object(RynIfObject::createInstance());
        object->setPrinterName(u"@AreaTree", true);
        object->render(&controller);
        EXPECT_EQ(pagesOf(controller.output).size(), 6u);
    }
    {
        // Without an output of its own the run writes to the output path.
        StringController controller(fo, false);
        RynIfObject object;
        object.setPrinterName(u"@AreaTree", true);
        object.setOutputFilePath(u(dir / "render.xml"));
        object.render(&controller);
        // The controller answered that it has no output, so its write must not have been used; the
        // pages are in the file instead.
        EXPECT_EQ(controller.output, "");
        EXPECT_EQ(pagesOf(readFile(dir / "render.xml")).size(), 6u);
    }
}

TEST_F(RunTest, OptionFilesAreLoadedWhereTheyAreGiven)
{
    std::ofstream(dir / "a.xml") << "<formatter-config><pdf pdf-version=\"1.6\" producer=\"A\"/></formatter-config>";
    std::ofstream(dir / "b.xml") << "<formatter-config>\n<pdf producer=\"B\" pdf-versoin=\"1.7\"/></formatter-config>";
    RynIfObject object;
    // A file overrides what was set before it; what is set after it wins.
    object.setPdfVersion(RYN_PDF15);
    object.addOptionFileURI(u(dir / "a.xml"));
    EXPECT_EQ(object.getPdfVersion(), RYN_PDF16);
    object.setPdfVersion(RYN_PDF17);
    // Added files merge; a set file starts from the defaults.
    object.addOptionFileURI(u(dir / "b.xml"));
    // The version in b.xml is under a misspelt key, so the file sets none and the 1.7 given before
    // it stays.
    EXPECT_EQ(object.getPdfVersion(), RYN_PDF17);
    object.setOptionFileURI(u(dir / "b.xml"));
    // Setting the file drops both the 1.7 and what a.xml gave; b.xml supplies no version, which
    // leaves the default.
    EXPECT_EQ(object.getPdfVersion(), RYN_PDF14);
    EXPECT_EQ(object.getOptionFileCount(), 1);

    // The misspelt key is told as information once the run starts, which
    // goes on.
    object.setDocumentURI(u(dataPath("six-pages.fo")));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(dir / "opt.xml"));
    EXPECT_EQ(run(object).getErrorCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "opt.xml"));
    int told = 0;
    for (const RynErrorInformation& info : object.getErrorInformations()) {
        // Other notices may be in the list as well; only those with this code are counted and
        // examined.
        if (info.code != 0x3B81)
            continue;
        ++told;
        EXPECT_EQ(info.level, RYN_ELVL_INFO);
        EXPECT_NE(utf8(info.message).find("pdf: pdf-versoin=\"1.7\" is ignored. ("), std::string::npos) << utf8(info.message);
        EXPECT_NE(utf8(info.message).find("b.xml, line 2, column 36)"), std::string::npos) << utf8(info.message);
    }
    // b.xml was given twice, first added and then set, and a notice is expected for each time,
    // although only one option file is left in the count.
    EXPECT_EQ(told, 2);
}

TEST_F(RunTest, OptionFilesAndClear)
{
    RynIfObject object;
    // An option file that cannot be read fails no setter: the next run
    // reports it at its first step.
    std::ofstream(dir / "options.xml") << "<settings/>";
    object.addOptionFileURI(u(dir / "options.xml"));
    object.setDocumentURI(u(dataPath("six-pages.fo")));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(dir / "opt.xml"));
    // The document and output are valid here, so the option file alone ends the run, before any
    // output file exists.
    EXPECT_EQ(run(object).getErrorCode(), 0x3801);
    EXPECT_FALSE(std::filesystem::exists(dir / "opt.xml"));

    // Static so that the captureless callback can count in it, and set to 0 because it keeps its
    // value when the test is repeated.
    static int messages;
    messages = 0;
    object.setOnMessageProc([](RynIfErrorLevel, long, const char*) { ++messages; });
    object.setDocument(u"<doc/>");
    object.setExitLevel(RYN_ELVL_FATAL);
    object.setStartPage(3);
    object.clear();
    // Options return to their defaults; callbacks and texts stay.
    EXPECT_EQ(object.getExitLevel(), RYN_ELVL_WARNING);
    EXPECT_EQ(utf8(object.getDocumentURI()), "");
    EXPECT_EQ(utf8(object.getPrinterName()), "");
    EXPECT_EQ(utf8(object.getDocument()), "<doc/>");
    // Sends a message through the object without a run, which shows that the callback set before
    // clear() is still connected.
    object.setCallbackMessage(KwError(0x1380, u"still there"));
    // The count starts before the setters and clear(), so exactly 1 also means that none of them
    // sent a message of its own.
    EXPECT_EQ(messages, 1);
}
