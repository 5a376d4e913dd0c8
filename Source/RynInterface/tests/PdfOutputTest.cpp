// PDF output of whole runs, checked from outside with the PDF tools: the
// file is valid, its fonts are the engine's faces embedded as subsets with
// ToUnicode maps, its text and page sizes are the document's, colours of
// backgrounds and borders lie where the areas are, text starts at the
// margins and justified lines end at the right margin.
#include "IfTestSupport.h"

#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>
#include <WordSets.h>

#include <RynEngine/Settings/PDFSettings.h>
#include <OylPlatform/Registry.h>
#include <RynEngine/Settings/RySettings.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <map>

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

// Words of a text with every run of white space made one blank.
std::string collapsed(const std::string& text)
{
    // A blank is held back until the next visible character arrives. White space at the start sets
    // nothing because out is still empty, and white space at the end is never written, so "  a \n
    // b " becomes "a b".
    std::string out;
    bool blank = false;
    for (char c : text) {
        // The cast matters because std::isspace is undefined for negative char values, which UTF-8
        // bytes can be. pdftotext ends pages with a form feed, so page breaks collapse like other
        // white space.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '\f') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The text of an FO file: the character data of its blocks, collapsed.
std::string foText(const std::string& fo)
{
    // It goes through the same collapsing as the tool output, so the two can be compared with
    // plain equality whatever the line breaks in either.
    return collapsed(foCharacterData(fo));
}

// googletest builds a new fixture for each test, so files in dir don't carry over from one test to
// the next. Several tests rely on that when they compare the complete list of names in dir.
class PdfOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLayoutFonts();
        // GTEST_SKIP in SetUp keeps the test body from running, so the tests are skipped rather
        // than failed where a tool is absent.
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdffonts") || !haveTool("pdfinfo")
            || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    // Formats the document to dir/<name>.pdf with every font embedded.
    KwError format(const std::string& input, const std::string& name)
    {
        RynIfObject object;
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setDocumentURI(u(input));
        object.setOutputFilePath(u(dir / name.c_str()));
        // PagesFontsTextAndColours needs this: it expects pdffonts to report its three faces as
        // embedded. Tests that look at other things build their own RynIfObject and leave the
        // setting alone.
        object.getFormatter()->getSettings()->getPDFSettings()->setEmbedAllFonts(
            RynEngine::PDFSettings::EMBED_TRUE);
        return run(object);
    }
    ScratchDir dir;
};

} // namespace

// Makes one PDF and puts it through several tools in turn: structure, page facts, fonts, text,
// word positions and finally pixels. The ASSERT lines guard steps that later ones build on, while
// EXPECT lets the remaining checks still report.
TEST_F(PdfOutputTest, PagesFontsTextAndColours)
{
    const std::string fo = dataPath("render-pages.fo");
    const KwError e = format(fo, "out.pdf");
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    const std::string pdf = dir / "out.pdf";
    // The exact list also shows that the run leaves no temporary file beside its output.
    EXPECT_EQ(dir.names(), std::vector<std::string> { "out.pdf" });

    const QpdfCheckResult check = qpdfCheck(readFile(pdf), "render-pages");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    // With a page range pdfinfo prints a size line for each page instead of a single one. It pads
    // its columns with blanks, so the output is collapsed before the search.
    const ToolRun info = runTool("pdfinfo", "-f 1 -l 2 '" + pdf + "'");
    const std::string facts = collapsed(info.output);
    // The blank after "Pages: 2" keeps a count such as 20 from matching.
    for (const char* fact : { "Pages: 2 ", "Page 1 size: 400 x 500 pts", "Page 2 size: 300 x 420 pts" })
        EXPECT_NE(facts.find(fact), std::string::npos) << info.output;

    // Each face the engine measured, embedded, subset, with ToUnicode.
    const ToolRun fonts = runTool("pdffonts", "'" + pdf + "'");
    for (const char* face : { "DejaVuSans", "DejaVuSans-Bold", "DejaVuSerif" }) {
        SCOPED_TRACE(face);
        bool found = false;
        std::istringstream rows(fonts.output);
        std::string row;
        while (std::getline(rows, row)) {
            // The font name is the first column. If the row has no blank, find gives npos and
            // substr takes the whole row.
            const std::string name = row.substr(0, row.find(' '));
            // A subset font is named by six capitals, a plus sign and the face, as in
            // ABCDEF+DejaVuSans, so the plus is at index 6 and the face starts at 7. The size test
            // comes first because it protects both accesses and drops short rows. Comparing the
            // whole remainder keeps DejaVuSans from matching DejaVuSans-Bold.
            if (name.size() < 8 || name[6] != '+' || name.substr(7) != face)
                continue;
            for (size_t i = 0; i < 6; ++i)
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[i]))) << name;
            // pdffonts prints the emb, sub and uni columns side by side, so three "yes" in a row
            // mean embedded, subset and with a ToUnicode map.
            found = collapsed(row).find(" yes yes yes ") != std::string::npos;
        }
        EXPECT_TRUE(found) << fonts.output;
    }

    // The final "-" sends the text to standard output, where runTool picks it up. Since both sides
    // are collapsed, the comparison covers the words and their order but not the spacing.
    const ToolRun text = runTool("pdftotext", "-layout '" + pdf + "' -");
    EXPECT_EQ(collapsed(text.output), foText(readFile(fo)));

    // Each page's first word at the left margin; every justified line but
    // the last ends at the right margin (400 - 40).
    const auto pages = pdfWordBoxes(pdf);
    // The sizes are asserted because the code below indexes both pages and their first words
    // directly.
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_FALSE(pages[0].empty());
    ASSERT_FALSE(pages[1].empty());
    // The container's border lies in the margin: its start indent is 0.
    EXPECT_NEAR(pages[0][0].xMin, 50, 0.5);
    EXPECT_NEAR(pages[1][0].xMin, 30, 0.5);
    // Words are grouped into lines by the bottom of their boxes, rounded to whole points so that
    // small differences within a line don't split it.
    std::map<double, double> lineEnds; // justified paragraph: baseline -> right end
    bool inParagraph = false;
    for (const PdfWord& w : pages[0]) {
        if (w.text == "Justified")
            inParagraph = true;
        // The paragraph runs from the word "Justified" to the word "them."; words outside it would
        // add lines that need not reach the margin.
        if (!inParagraph)
            continue;
        // A new key starts at 0.0, so the first word of a line always sets its end and later words
        // can only move it to the right. The closing word is recorded before the loop breaks.
        lineEnds[std::round(w.yMax)] = std::max(lineEnds[std::round(w.yMax)], w.xMax);
        if (w.text == "them.")
            break;
    }
    // Three lines leave at least two to check once the last is dropped. It also ensures that
    // std::prev below has an element to step back to.
    ASSERT_GE(lineEnds.size(), 3u);
    // The map is ordered by y, which grows down the page in pdftotext's boxes, so its last entry
    // is the paragraph's last line. That line is not stretched to the margin.
    lineEnds.erase(std::prev(lineEnds.end()));
    for (const auto& [y, end] : lineEnds)
        EXPECT_NEAR(end, 360, 0.5) << "line at " << y;

    // Colours where the areas are (72 dpi: one pixel per point).
    ASSERT_EQ(runTool("pdftoppm", "-r 72 -f 1 -l 1 '" + pdf + "' '" + (dir / "p") + "'").exitCode, 0);
    PpmImage image;
    // pdftoppm adds the page number to the given prefix, so prefix "p" gives p-1.ppm for page 1.
    ASSERT_TRUE(image.read(dir / "p-1.ppm"));
    // Each border sample lies well inside its six-point band, for example x = 46 between 44 and
    // 50, so that smoothing at the edges doesn't decide the result.
    const struct {
        int x, y;
        std::array<int, 3> rgb;
    } pixels[] = {
        { 46, 60, { 255, 0, 0 } }, // left border of the first container (44 to 50)
        { 200, 39, { 255, 0, 0 } }, // its top border (36 to 42)
        { 300, 80, { 0, 255, 0 } }, // its background
        { 363, 80, { 255, 0, 0 } }, // its right border (360 to 366)
        { 20, 20, { 255, 255, 255 } }, // the page margin
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const auto got = image.rgb(p.x, p.y);
        // The tolerance of 40 for each channel allows for rendering differences. The expected
        // colours differ from each other by 255 in at least one channel, so none can pass for
        // another.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[static_cast<size_t>(i)], p.rgb[static_cast<size_t>(i)], 40);
    }
}

// Formats the same document by two routes, straight to PDF and through an area tree saved as XML,
// and expects the same words in the same order.
TEST_F(PdfOutputTest, SavedAreaTreeRendersTheSameText)
{
    const std::string fo = dataPath("render-pages.fo");
    {
        RynIfObject object;
        object.setDocumentURI(u(fo));
        // This printer name makes the run write the area tree instead of a PDF. The file then
        // serves as the input document of the second format call.
        object.setPrinterName(u"@AreaTree", true);
        object.setOutputFilePath(u(dir / "tree.xml"));
        ASSERT_EQ(run(object).getErrorCode(), 0);
    }
    ASSERT_EQ(format(fo, "direct.pdf").getErrorCode(), 0);
    const KwError e = format(dir / "tree.xml", "loaded.pdf");
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    const ToolRun direct = runTool("pdftotext", "-layout '" + (dir / "direct.pdf") + "' -");
    const ToolRun loaded = runTool("pdftotext", "-layout '" + (dir / "loaded.pdf") + "' -");
    EXPECT_EQ(collapsed(loaded.output), collapsed(direct.output));
    // Two empty texts would also compare equal, so this shows that the comparison had something to
    // compare.
    EXPECT_FALSE(collapsed(direct.output).empty());
}

// Covers three ways to fail: before the output can be opened, on a setting that can't be honoured,
// and in the middle of the pages. The empty listings of the first two parts depend on running
// before the last part puts a file in dir.
TEST_F(PdfOutputTest, FailedRunsLeaveNoFileAndKeepAnEarlierOne)
{
    // An output folder that does not exist.
    {
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        object.setOutputFilePath(u(dir / "missing/out.pdf"));
        const KwError e = run(object);
        EXPECT_NE(e.getErrorCode(), 0);
        EXPECT_FALSE(utf8(e.getMessage()).empty());
        // The missing folder must not be created as a side effect either.
        EXPECT_TRUE(dir.names().empty());
    }
    // Features this platform lacks stop the run with a clear message.
    for (const bool sign : { false, true }) {
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        object.setOutputFilePath(u(dir / "out.pdf"));
        RynEngine::PDFSettings* pdf = object.getFormatter()->getSettings()->getPDFSettings();
        if (sign)
            pdf->setSignature(true);
        else
            pdf->setLinearize(true);
        const KwError e = run(object);
        EXPECT_EQ(e.getErrorCode(), 16643);
        // Both features give the same error code, so the message is what shows which one was
        // refused.
        EXPECT_NE(utf8(e.getMessage()).find(sign ? "signature" : "Linearized"), std::string::npos)
            << utf8(e.getMessage());
        EXPECT_TRUE(dir.names().empty());
    }
    // A run stopped after some pages were written.
    const std::string target = dir / "out.pdf";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the run starts.
    std::ofstream(target) << "earlier";
    RynIfObject object;
    object.setDocumentURI(u(dataPath("six-pages.fo")));
    object.setOutputFilePath(u(target));
    // A non-zero result from the callback stops the run. Pages 1 to 3 return 0 and pass, and page
    // 4 returns -1, so the stop comes after formatting has begun.
    object.setOnFormatPageProcPrivate([](RynIfObject*, long page) { return page == 4 ? -1 : 0; });
    const KwError e = run(object);
    EXPECT_NE(e.getErrorCode(), 0);
    // The old content must survive unchanged, so the target may not be truncated or written to
    // until the run has succeeded. The listing below shows that no partial output stays beside it.
    EXPECT_EQ(readFile(target), "earlier");
    EXPECT_EQ(dir.names(), std::vector<std::string> { "out.pdf" });
}

// Passwords and restrictions of the settings reach the file: it is
// encrypted, qpdf opens it with the user password (none when only
// restrictions are asked) and reports the restriction. AES under a version
// that cannot carry it stops with a message naming both and no file.
TEST_F(PdfOutputTest, ProtectionOfTheSettingsReachesTheFile)
{
    using RynEngine::PDFSettings;
    // Each row changes the settings through a lambda without captures, which converts to the plain
    // function pointer, and names the password for qpdf and a line its report must contain.
    const struct {
        const char* what;
        void (*set)(PDFSettings&);
        const char* password;
        const char* shown; // a line of qpdf --show-encryption
    } protectedRuns[] = {
        { "user password", [](PDFSettings& p) { p.setUserPassword(u"secret"); }, "secret", "R = 3" },
        { "master password", [](PDFSettings& p) { p.setMasterPassword(u"owner"); }, "owner", "R = 3" },
        { "no printing", [](PDFSettings& p) { p.setNoPrinting(true); }, "", "print low resolution: not allowed" },
        { "low-resolution printing", [](PDFSettings& p) { p.setPrintingAllowed(PDFSettings::PRINT_LOW_RESOLUTION); },
            "", "print high resolution: not allowed" },
        { "no copying", [](PDFSettings& p) { p.setNoContentCopying(true); }, "", "extract for any purpose: not allowed" },
        { "AES-256 under 1.7",
            [](PDFSettings& p) {
                // This row sets the version along with the level because AES is tied to the PDF
                // version; the block after the loop shows the refused pairing. AESv3 is the PDF
                // name of the 256-bit AES method.
                p.setPDFVersion(PDFSettings::PDF17);
                p.setEncryptLevel(PDFSettings::ENCRYPT_256AES);
                p.setUserPassword(u"secret");
            },
            "secret", "file encryption method: AESv3" },
    };
    for (const auto& c : protectedRuns) {
        SCOPED_TRACE(c.what);
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        const std::string out = dir / "protected.pdf";
        object.setOutputFilePath(u(out));
        c.set(*object.getFormatter()->getSettings()->getPDFSettings());
        const KwError e = run(object);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        // The trailer that refers to the encryption dictionary is itself not encrypted, so the raw
        // bytes can be searched. The blank after the name keeps longer names such as
        // /EncryptMetadata from matching.
        EXPECT_NE(readFile(out).find("/Encrypt "), std::string::npos);
        if (!haveTool("qpdf"))
            continue;
        const std::string password = std::string("--password=") + c.password;
        // qpdf can check an encrypted file only when the password opens it, so exit code 0
        // confirms the password as well as the structure.
        EXPECT_EQ(runTool("qpdf", "--check " + password + " '" + out + "'").exitCode, 0);
        const ToolRun shown = runTool("qpdf", "--show-encryption " + password + " '" + out + "'");
        EXPECT_NE(shown.output.find(c.shown), std::string::npos) << shown.output;
        // Every row writes to the same name. Removing the file means a later row can't read an
        // earlier result, and the listing after the loop can expect an empty folder.
        std::filesystem::remove(out);
    }
    {
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        object.setOutputFilePath(u(dir / "out.pdf"));
        PDFSettings& p = *object.getFormatter()->getSettings()->getPDFSettings();
        p.setPDFVersion(PDFSettings::PDF14);
        p.setEncryptLevel(PDFSettings::ENCRYPT_128AES);
        p.setUserPassword(u"secret");
        const KwError e = run(object);
        EXPECT_EQ(e.getErrorCode(), 16643);
        EXPECT_NE(utf8(e.getMessage()).find("128-bit AES encryption needs PDF 1.5 or later; PDF 1.4 cannot carry it."),
            std::string::npos)
            << utf8(e.getMessage());
        // Error messages may be shown or logged, so the password must not appear in them.
        EXPECT_EQ(utf8(e.getMessage()).find("secret"), std::string::npos);
        EXPECT_TRUE(dir.names().empty());
    }
}

// With the signing module installed, a signed run gives the module's
// output in the target; a refused signing is the run's error with the
// module's message, and no file.
TEST_F(PdfOutputTest, SigningGoesThroughTheInstalledModule)
{
    // Replaces the registry lookup for the whole process, not just for this fixture, which is why
    // the end of the test resets it.
    OylPlatform::setRegistrySourceForTesting(
        [](const std::u16string& key) -> std::optional<std::vector<OylPlatform::RegistryValue>> {
            // Only this key, spelled in lower case, is answered. Any other lookup gets nullopt, as
            // if the key did not exist.
            if (key != u"software\\corvane\\waxmark\\1.0\\apppath")
                return std::nullopt;
            const std::string folder = OYL_SEAL_MODULE_DIR;
            // The folder is widened one char at a time, which gives the right UTF-16 only for
            // ASCII paths.
            return std::vector<OylPlatform::RegistryValue> {
                { u"", OylPlatform::REG_SZ, std::u16string(folder.begin(), folder.end()) } };
        });
    for (const bool refuse : { false, true }) {
        SCOPED_TRACE(refuse ? "refused" : "signed");
        // The last argument, 1, overwrites the value of the previous pass. The signed pass runs
        // first and the refused one second.
        setenv("SEAL_FAKE_REFUSE", refuse ? "1" : "0", 1);
        RynIfObject object;
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        const std::string out = dir / "signed.pdf";
        object.setOutputFilePath(u(out));
        object.getFormatter()->getSettings()->getPDFSettings()->setSignature(true);
        const KwError e = run(object);
        if (refuse) {
            // A refusal by the module has its own code, 16642, distinct from the 16643 that an
            // unavailable feature gives.
            EXPECT_EQ(e.getErrorCode(), 16642);
            EXPECT_NE(utf8(e.getMessage()).find("The certificate has expired. (-190)"), std::string::npos)
                << utf8(e.getMessage());
            // This holds because the signed pass before it removed its own file.
            EXPECT_TRUE(dir.names().empty());
            continue;
        }
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        const std::string file = readFile(out);
        EXPECT_EQ(file.substr(0, 5), "%PDF-");
        // The marker is seven characters and a newline, hence the last eight bytes. Finding it at
        // the end shows that the target holds the module's output and not just the PDF that was
        // handed to it.
        EXPECT_EQ(file.substr(file.size() - 8), "%signed\n");
        std::filesystem::remove(out);
    }
    // The variable and the registry source both outlive the fixture, so they are undone here to
    // keep later tests in the same process from seeing them.
    unsetenv("SEAL_FAKE_REFUSE");
    OylPlatform::setRegistrySourceForTesting({});
}

// Tagged output (asked for, or implied by PDF/A-1a) reaches the writer and
// gives a tagged file; plain versions reach the file's header.
TEST_F(PdfOutputTest, TaggedSettingsAndVersionsReachTheFile)
{
    using RynEngine::PDFSettings;
    const struct {
        const char* what;
        void (*set)(PDFSettings&);
    } tagged[] = {
        { "tagged PDF", [](PDFSettings& p) { p.setTaggedPDF(true); } },
        { "PDF/A-1a", [](PDFSettings& p) { p.setPDFVersion(PDFSettings::PDFA1a_2005); } },
    };
    for (const auto& c : tagged) {
        SCOPED_TRACE(c.what);
        RynIfObject object;
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        const std::string out = dir / "tagged.pdf";
        object.setOutputFilePath(u(out));
        c.set(*object.getFormatter()->getSettings()->getPDFSettings());
        const KwError e = run(object);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        const std::string pdf = readFile(out);
        // The first name is the catalog's link to the structure tree and the second ties a page's
        // content to it, so together they show that both ends of the tagging were written. The
        // search works on raw bytes and needs these dictionaries to be uncompressed.
        EXPECT_NE(pdf.find("/StructTreeRoot"), std::string::npos);
        EXPECT_NE(pdf.find("/StructParents"), std::string::npos);
        const QpdfCheckResult check = qpdfCheck(pdf, "pdf-tagged");
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
    const struct {
        PDFSettings::PDFVERSION version;
        const char* header;
    } versions[] = {
        { PDFSettings::PDF13, "%PDF-1.3" },
        { PDFSettings::PDF14, "%PDF-1.4" },
        { PDFSettings::PDF15, "%PDF-1.5" },
        { PDFSettings::PDF16, "%PDF-1.6" },
        { PDFSettings::PDF17, "%PDF-1.7" },
    };
    for (const auto& c : versions) {
        SCOPED_TRACE(c.header);
        RynIfObject object;
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setDocumentURI(u(dataPath("six-pages.fo")));
        const std::string out = dir / "version.pdf";
        object.setOutputFilePath(u(out));
        object.getFormatter()->getSettings()->getPDFSettings()->setPDFVersion(c.version);
        const KwError e = run(object);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        // A header such as "%PDF-1.3" is exactly eight characters, so the first eight bytes are
        // compared whole.
        EXPECT_EQ(readFile(out).substr(0, 8), c.header);
        const QpdfCheckResult check = qpdfCheck(readFile(out), "pdf-version");
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
}

namespace {

// Events of a run in the order they happened: +n page n formatted, -n
// page n rendered.
std::mutex eventsLock;
// The callbacks append under eventsLock, since formatting and rendering may report from different
// threads. The test reads the vector without the lock, but only after the run has returned.
std::vector<long> events;

} // namespace

// Shows that the two stages overlap by recording both in one list and comparing positions in it,
// which doesn't depend on timing.
TEST_F(PdfOutputTest, PagesAreRenderedWhileLaterPagesAreFormatted)
{
    std::string fo = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
                     "<fo:simple-page-master master-name=\"p\" page-width=\"200pt\" page-height=\"100pt\">"
                     "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>";
    // Each page sequence starts a new page, so 200 short sequences give 200 pages. The length
    // gives rendering ample time to begin before formatting ends.
    for (int i = 1; i <= 200; ++i)
        fo += "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\"><fo:block>Page "
            + std::to_string(i) + "</fo:block></fo:flow></fo:page-sequence>";
    fo += "</fo:root>";
    std::ofstream(dir / "long.fo") << fo;
    // The vector is global, so events from an earlier repetition in the same process would
    // otherwise be found first.
    events.clear();
    RynIfObject object;
    object.setDocumentURI(u(dir / "long.fo"));
    object.setOutputFilePath(u(dir / "long.pdf"));
    object.setOnFormatPageProcPrivate([](RynIfObject*, long page) {
        std::lock_guard<std::mutex> hold(eventsLock);
        events.push_back(page);
        return 0;
    });
    object.setOnRenderPageProcPrivate([](RynIfObject*, long page, const unsigned char*, uint32_t, float, float) {
        std::lock_guard<std::mutex> hold(eventsLock);
        // The minus sign marks rendering, which lets one list hold both kinds of event; page
        // numbers start at 1, so the two never coincide.
        events.push_back(-page);
        return 0;
    });
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    const auto firstRendered = std::find(events.begin(), events.end(), -1);
    const auto lastFormatted = std::find(events.begin(), events.end(), 200);
    // Both events must exist, because an end iterator would make the comparison of positions below
    // meaningless.
    ASSERT_NE(firstRendered, events.end());
    ASSERT_NE(lastFormatted, events.end());
    // If rendering waited for the whole document, page 200 would be at index 199 and -1 at index
    // 200 or later, and this would fail.
    EXPECT_LT(firstRendered - events.begin(), lastFormatted - events.begin());
    const ToolRun info = runTool("pdfinfo", "'" + (dir / "long.pdf") + "'");
    EXPECT_NE(collapsed(info.output).find("Pages: 200 "), std::string::npos) << info.output;
}

TEST_F(PdfOutputTest, HigherZIndexPaintsOverLaterSiblings)
{
    // The red box covers 20 to 120 points on both axes and the blue one 60 to 160, so they overlap
    // from 60 to 120. Blue comes later in the document, so painting in document order would leave
    // it on top.
    std::ofstream(dir / "z.fo")
        << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
           "<fo:simple-page-master master-name=\"p\" page-width=\"200pt\" page-height=\"200pt\">"
           "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">"
           "<fo:block-container absolute-position=\"absolute\" top=\"20pt\" left=\"20pt\" width=\"100pt\" "
           "height=\"100pt\" z-index=\"2\" background-color=\"#ff0000\"><fo:block/></fo:block-container>"
           "<fo:block-container absolute-position=\"absolute\" top=\"60pt\" left=\"60pt\" width=\"100pt\" "
           "height=\"100pt\" z-index=\"1\" background-color=\"#0000ff\"><fo:block/></fo:block-container>"
           "</fo:flow></fo:page-sequence></fo:root>";
    RynIfObject object;
    object.setDocumentURI(u(dir / "z.fo"));
    object.setOutputFilePath(u(dir / "z.pdf"));
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + (dir / "z.pdf") + "' '" + (dir / "z") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "z-1.ppm"));
    const std::array<int, 3> red { 255, 0, 0 }, blue { 0, 0, 255 };
    // The three samples lie at least 20 points from any box edge, so smoothing can't touch them
    // and the colours are compared exactly.
    EXPECT_EQ(image.rgb(40, 40), red); // the first container alone
    EXPECT_EQ(image.rgb(140, 140), blue); // the second alone
    EXPECT_EQ(image.rgb(90, 90), red); // both: the higher z-index on top
}
