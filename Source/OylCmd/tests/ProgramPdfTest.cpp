// The main road from the command line: an FO document to a PDF file, valid,
// with the engine's faces embedded and the document's text; failures exit 1
// with a message and leave the output name alone.
#include "PdfConformanceRun.h"
#include "ProgramRunner.h"

#include <FopConfig.h>
#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>
#include <WordSets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

TEST_F(ProgramPdfTest, WritesAValidPdfWithEmbeddedSubsets)
{
    const std::string out = dir / "out.pdf";
    const struct {
        const char* what;
        std::vector<std::string> extra;
        bool allEmbedded;
    } runs[] = {
        { "every embeddable font", { "-peb", "1" }, true },
        { "the default decision", {}, false },
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> args { "-d", OYL_RENDER_FIXTURE, "-o", out };
        args.insert(args.end(), r.extra.begin(), r.extra.end());
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const QpdfCheckResult check = qpdfCheck(readFile(out), "oylcmd-render-pages");
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const std::string text = squeezed(runTool("pdftotext", "-layout '" + out + "' -").output);
        EXPECT_NE(text.find("Alpha heading Justified text runs"), std::string::npos) << text;
        EXPECT_NE(text.find("Bravo page Serif words on the second page."), std::string::npos) << text;
        if (r.allEmbedded) {
            const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
            std::istringstream rows(fonts);
            int embedded = 0;
            for (std::string row; std::getline(rows, row);) {
                if (row.size() > 7 && row[6] == '+') {
                    EXPECT_NE(squeezed(row).find(" yes yes yes "), std::string::npos) << row;
                    ++embedded;
                }
            }
            EXPECT_EQ(embedded, 3) << fonts;
        }
    }
}

TEST_F(ProgramPdfTest, AnUnwritableOutputExitsOneAndLeavesNoFile)
{
    const ProgramResult p = runProgram({ "-d", OYL_RENDER_FIXTURE, "-o", dir / "none/out.pdf" });
    EXPECT_EQ(p.exitCode, 1);
    EXPECT_NE(p.err.find("Cannot write output file"), std::string::npos) << p.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The scale options reach the PDF pages (400 x 500 and 300 x 420 points);
// a value they do not take stops the program before anything is written.
TEST_F(ProgramPdfTest, ScaleOptionsScaleThePages)
{
    if (!haveTool("pdfinfo"))
        GTEST_SKIP() << "poppler-utils are needed (tools/install-deps)";
    const std::string out = dir / "out.pdf";
    const struct {
        std::vector<std::string> args;
        // The pages' sizes; none when the options are refused.
        std::vector<std::pair<double, double>> sizes;
        const char* message;
    } cases[] = {
        { { "-pdfscale", "0.5" }, { { 200, 250 }, { 150, 210 } }, nullptr },
        { { "-pdfscale", "150%" }, { { 600, 750 }, { 450, 630 } }, nullptr },
        { { "-pdfwidth", "10cm" }, { { 283.465, 354.331 }, { 283.465, 396.85 } }, nullptr },
        { { "-pdfheight", "50%" }, { { 200, 250 }, { 150, 210 } }, nullptr },
        { { "-pdfwidth", "200pt", "-pdfheight", "100%" }, { { 200, 500 }, { 200, 420 } }, nullptr },
        { { "-pdfscale", "0" }, {}, "Parameter error : -pdfscale : Invalid parameter value" },
        { { "-pdfscale", "10cm" }, {}, "Parameter error : -pdfscale : Invalid parameter value" },
        { { "-pdfwidth", "-2cm" }, {}, "Parameter error : -pdfwidth : Invalid parameter value" },
        { { "-pdfheight", "2em" }, {}, "Parameter error : -pdfheight : Invalid parameter value" },
        { { "-pdfwidth", "wide" }, {}, "Parameter error : -pdfwidth : Invalid parameter value" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::filesystem::remove(out);
        std::vector<std::string> args { "-d", OYL_RENDER_FIXTURE, "-o", out };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult p = runProgram(args);
        if (c.message) {
            EXPECT_EQ(p.exitCode, 1);
            EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const auto sizes = pdfPageSizes(out);
        ASSERT_EQ(sizes.size(), c.sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_NEAR(sizes[i].first, c.sizes[i].first, 0.01) << "page " << i + 1;
            EXPECT_NEAR(sizes[i].second, c.sizes[i].second, 0.01) << "page " << i + 1;
        }
    }
}

// Page sizes and margins keep their fractions from the document to the
// page boxes: A4 given in millimetres, Letter in inches, and a size in
// fractional points, each with a margin of 10.9pt at which the text starts.
TEST_F(ProgramPdfTest, PageBoxesAndMarginsKeepTheirFractions)
{
    if (!haveTool("pdfinfo"))
        GTEST_SKIP() << "poppler-utils are needed (tools/install-deps)";
    const struct {
        const char* width;
        const char* height;
        double points[2];
    } pages[] = {
        { "210mm", "297mm", { 595.276, 841.89 } }, // A4
        { "8.5in", "11in", { 612, 792 } }, // Letter
        { "300.75pt", "400.5pt", { 300.75, 400.5 } },
    };
    std::string fo = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\">"
                     "<fo:layout-master-set>";
    for (size_t i = 0; i < std::size(pages); ++i)
        fo += "<fo:simple-page-master master-name=\"m" + std::to_string(i) + "\" page-width=\""
            + pages[i].width + "\" page-height=\"" + pages[i].height
            + "\" margin=\"10.9pt\"><fo:region-body/></fo:simple-page-master>";
    fo += "</fo:layout-master-set>";
    for (size_t i = 0; i < std::size(pages); ++i)
        fo += "<fo:page-sequence master-reference=\"m" + std::to_string(i)
            + "\"><fo:flow flow-name=\"xsl-region-body\"><fo:block>Page" + std::to_string(i)
            + "</fo:block></fo:flow></fo:page-sequence>";
    fo += "</fo:root>";
    std::ofstream(dir / "pages.fo") << fo;
    const std::string out = dir / "pages.pdf";
    const ProgramResult p = runProgram({ "-d", dir / "pages.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const auto sizes = pdfPageSizes(out);
    const auto words = pdfWordBoxes(out);
    ASSERT_EQ(sizes.size(), std::size(pages));
    ASSERT_EQ(words.size(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(std::string(pages[i].width) + " x " + pages[i].height);
        EXPECT_NEAR(sizes[i].first, pages[i].points[0], 0.01);
        EXPECT_NEAR(sizes[i].second, pages[i].points[1], 0.01);
        ASSERT_EQ(words[i].size(), 1u);
        EXPECT_NEAR(words[i][0].xMin, 10.9, 0.01);
    }
}

// The information lines of a run ("Not yet supported: ..."), in order.
std::vector<std::string> notYetLines(const ProgramResult& p)
{
    std::vector<std::string> lines;
    for (const std::string& line : p.errLines())
        if (line.find("Not yet supported: ") != std::string::npos)
            lines.push_back(line.substr(line.find("Not yet supported: ")));
    return lines;
}

// Each element and property that is read but not laid out or drawn yet is
// reported once, where it first occurs, at a level that lets the run end
// well; values that ask for nothing missing are not reported.
TEST_F(ProgramPdfTest, FeaturesNotBuiltAreReportedOnceWhereTheyFirstOccur)
{
    const std::string input = OYL_CMD_TEST_DATA "/unbuilt-features.fo";
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "unbuilt-features").exitCode, 0);
    // Feature and the line it first occurs on.
    const std::pair<const char*, int> expected[] = {
        // Both graphics are EPS: one line for the kind, naming the first.
        { "EPS graphics (first: fo:external-graphic, \"diagram.eps\"); the broken-graphic substitute is shown in its place",
            20 },
    };
    const std::vector<std::string> lines = notYetLines(p);
    ASSERT_EQ(lines.size(), std::size(expected)) << p.err;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string head = std::string("Not yet supported: ") + expected[i].first + ". (" + input + ", line "
            + std::to_string(expected[i].second) + ", column ";
        EXPECT_EQ(lines[i].substr(0, head.size()), head) << lines[i];
    }
    // The content of what is laid out as plain blocks is in the PDF, and
    // so is the character of fo:character.
    const std::set<std::string> text = wordSet(runTool("pdftotext", "'" + out + "' -").output);
    EXPECT_EQ(missingWords(wordSet("Listed Cell Floating Footnote words the start Toggle Wrapped Char X"), text), "");
}

// A report as people write them formats into a valid PDF with one
// information line per feature it uses that is not built yet, and with no
// warning about the list and table functions.
TEST_F(ProgramPdfTest, ABusinessReportFormatsWithAWordForWhatIsMissing)
{
    const std::string input = OYL_CMD_TEST_DATA "/business-report.fo";
    const std::string out = dir / "report.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out }, "", OYL_CMD_TEST_DATA);
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "business-report");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    std::vector<std::string> features;
    for (const std::string& line : notYetLines(p))
        features.push_back(line.substr(0, line.find(';')));
    const std::vector<std::string> expected {};
    EXPECT_EQ(features, expected) << p.err;
    // Nothing else is said: no warning about the list and table functions.
    int blocks = 0;
    for (const std::string& line : p.errLines())
        blocks += line.find("Error Code  :") != std::string::npos;
    EXPECT_EQ(blocks, static_cast<int>(expected.size())) << p.err;
    EXPECT_EQ(p.err.find(":WARNING:"), std::string::npos) << p.err;
}

// Every word of the report's own text is on its pages (the header repeats
// the section title from its marker): what is not built yet is laid out as
// plain blocks or only leaves out page numbers.
TEST_F(ProgramPdfTest, ABusinessReportKeepsEveryWordOnItsPages)
{
    const std::string input = OYL_CMD_TEST_DATA "/business-report.fo";
    const std::string out = dir / "report.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out }, "", OYL_CMD_TEST_DATA);
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::string text = runTool("pdftotext", "'" + out + "' -").output;
    EXPECT_EQ(missingWords(wordSet(foCharacterData(readFile(input))), wordSet(text)), "") << text;
}

// A report of three chapters on nine A5 pages: the header of every page
// names the chapter that governs it (the last chapter begun on it or
// before), and the footer the first section begun on the page, else the
// section carried over onto it. Debian's fop, given the same DejaVu faces,
// shows the same header and footer on each of its nine pages.
TEST_F(ProgramPdfTest, RunningHeadersNameTheChapterOfEachPage)
{
    const std::string input = OYL_CMD_TEST_DATA "/running-headers-report.fo";
    const std::string out = dir / "report.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "running-headers").exitCode, 0);
    const size_t pages = pdfPageSizes(out).size();
    EXPECT_GE(pages, 6u);
    std::string chapter, section;
    for (size_t k = 1; k <= pages; ++k) {
        const std::string text = runTool("pdftotext", "-f " + std::to_string(k) + " -l "
            + std::to_string(k) + " '" + out + "' -").output;
        std::istringstream lines(text);
        std::string header, footer, firstSection;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Northwind Annual Report | ", 0) == 0)
                header = line.substr(26);
            else if (line.rfind("Section ", 0) == 0)
                footer = line.substr(8);
            else if (line.rfind("Chapter ", 0) == 0)
                chapter = line.substr(line.find(": ") + 2);
            else if (line.size() > 4 && line[1] == '.' && line[3] == ' ' && firstSection.empty())
                firstSection = line;
        }
        if (!firstSection.empty())
            section = firstSection;
        EXPECT_EQ(header, chapter) << "page " << k;
        EXPECT_EQ(footer, section) << "page " << k;
    }
}

// Options asking for protection or conformance that cannot be given end
// the run before anything is written, naming the option or the writer's
// refusal; a later option that withdraws the request lets the run go on.
TEST_F(ProgramPdfTest, OptionsForFeaturesNotBuiltStopBeforeAnyOutput)
{
    const std::string out = dir / "out.pdf";
    const struct {
        std::vector<std::string> args;
        // The message's end; none when the run goes on.
        const char* refusal;
    } cases[] = {
        // -encrypt with nothing to protect.
        { { "-encrypt", "128AES" }, "Parameter error : -encrypt : Nothing would be encrypted: give a password" },
        { { "-encrypt", "40", "-npt", "-nonpt" }, "-encrypt : Nothing would be encrypted" },
        { { "-encrypt", "40", "-userpwd", "" }, "-encrypt : Nothing would be encrypted" },
        // A cipher the version cannot carry.
        { { "-pdfver", "1.4", "-encrypt", "128AES", "-userpwd", "a" },
            "128-bit AES encryption needs PDF 1.5 or later; PDF 1.4 cannot carry it." },
        { { "-pdfver", "1.3", "-encrypt", "256AES", "-npt" },
            "256-bit AES encryption needs PDF 1.5 or later; PDF 1.3 cannot carry it." },
        { { "-tpdf" }, nullptr },
        { { "-taggedpdf" }, nullptr },
        // PDF/X names the document's title, which this one lacks.
        { { "-pdfver", "PDF/X-3:2003" },
            "PDF/X fails because of incompliant information(empty creator or empty title)." },
        // Withdrawn or harmless forms.
        { { "-tpdf", "-notpdf" }, nullptr },
        { { "-npt", "-nonpt" }, nullptr },
        { { "-pdfver", "PDF/A-1b:2005", "-pdfver", "1.7" }, nullptr },
        { { "-ppa", "2" }, nullptr },
        { { "-userpwd", "" }, nullptr },
        { { "-encrypt", "40", "-nab" }, nullptr },
    };
    for (const auto& c : cases) {
        std::string label;
        for (const std::string& a : c.args)
            label += a + " ";
        SCOPED_TRACE(label);
        std::filesystem::remove(out);
        std::vector<std::string> args { "-d", OYL_RENDER_FIXTURE, "-o", out };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult p = runProgram(args);
        if (!c.refusal) {
            EXPECT_EQ(p.exitCode, 0) << p.err;
            EXPECT_TRUE(std::filesystem::exists(out));
            continue;
        }
        EXPECT_EQ(p.exitCode, 1);
        EXPECT_NE(p.err.find(c.refusal), std::string::npos) << p.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << p.err;
    }
}

// The first page at 20 dpi, by pdftoppm.
bool firstPagePixels(const std::string& pdf, const std::string& prefix, PpmImage& image)
{
    runTool("pdftoppm", "-r 20 -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "'");
    return image.read(prefix + ".ppm");
}

// Every font of a file embedded, by pdffonts.
bool allFontsEmbedded(const std::string& pdf)
{
    std::istringstream rows(runTool("pdffonts", "'" + pdf + "'").output);
    std::string row;
    int n = 0;
    while (std::getline(rows, row)) {
        if (++n <= 2 || row.empty())
            continue;
        if (row.find(" yes ") == std::string::npos)
            return false;
    }
    return n > 2;
}

// The data sheet (photographs, a GIF with transparency, a scanned TIFF) as
// PDF/A-1b: XMP and information agree, one sRGB intent, every font
// embedded, no transparency left. FOP's PDF/A-1b of the same file passes
// the same checks and gives the same text on as many pages.
TEST_F(ProgramPdfTest, PdfaDataSheetPassesTheConformanceChecks)
{
    if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
        GTEST_SKIP() << "python3-pikepdf is not installed";
    const std::string input = OYL_CMD_TEST_DATA "/datasheet/datasheet.fo";
    const std::string out = dir / "datasheet-a.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out, "-pdfver", "PDF/A-1b:2005" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "datasheet-pdfa").exitCode, 0);
    EXPECT_EQ(conformanceFaults("a", out), "");
    EXPECT_TRUE(allFontsEmbedded(out)) << runTool("pdffonts", "'" + out + "'").output;
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed";
    // FOP refuses the transparent logo under PDF/A-1b (it does not turn
    // transparency into a mask): both programs get the sheet without it.
    std::string fo = readFile(input);
    const std::string logo = "<fo:external-graphic src=\"logo.png\"/>";
    ASSERT_NE(fo.find(logo), std::string::npos);
    fo.replace(fo.find(logo), logo.size(), "PX-400");
    // Written into a copy of the sheet's folder (its images are named
    // relative to it), not into the source tree.
    std::filesystem::copy(std::string(OYL_CMD_TEST_DATA) + "/datasheet", dir.path() / "datasheet");
    const std::string variant = (dir.path() / "datasheet" / "no-logo-datasheet.fo").string();
    std::ofstream(variant) << fo;
    const std::string ours = dir / "no-logo-a.pdf";
    const ProgramResult q = runProgram({ "-d", variant, "-o", ours, "-pdfver", "PDF/A-1b:2005" });
    writeFopConfig(dir / "fop.xconf", std::string(OYL_LAYOUT_DIR) + "/../fonts");
    const std::string theirs = dir / "fop-a.pdf";
    const ToolRun fop = runTool("fop", "-c '" + std::string(dir / "fop.xconf") + "' -pdfprofile 'PDF/A-1b' -fo '"
            + variant + "' -pdf '" + theirs + "'");
    ASSERT_EQ(q.exitCode, 0) << q.err;
    ASSERT_TRUE(std::filesystem::exists(theirs)) << fop.output;
    EXPECT_EQ(conformanceFaults("a", ours), "");
    EXPECT_EQ(conformanceFaults("a", theirs), "");
    EXPECT_EQ(pdfFilePageCount(ours), pdfFilePageCount(theirs));
    EXPECT_EQ(missingWords(conformanceWords(ours), conformanceWords(theirs)), "");
    EXPECT_EQ(missingWords(conformanceWords(theirs), conformanceWords(ours)), "");
}

// The data sheet with a title as PDF/X-1a, with the default intent and
// with Ghostscript's printer CMYK profile: a TrimBox on every page, one
// PDF/X intent, no RGB operator, every image gray or CMYK, fonts embedded.
// Its pages look like the RGB run's.
TEST_F(ProgramPdfTest, PdfxDataSheetIsPrintReady)
{
    if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
        GTEST_SKIP() << "python3-pikepdf is not installed";
    std::string fo = readFile(OYL_CMD_TEST_DATA "/datasheet/datasheet.fo");
    const size_t root = fo.find("font-size=\"10pt\">");
    ASSERT_NE(root, std::string::npos);
    fo.insert(root + 17, "\n  <kwr:document-info kwr:info-name=\"title\" kwr:info-value=\"PX-400 data sheet\"/>");
    fo.insert(fo.find(" font-family="), " xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\"");
    const std::string input = std::string(OYL_CMD_TEST_DATA) + "/datasheet/titled-datasheet.fo";
    {
        std::ofstream(input) << fo;
    }
    const std::string cmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    const std::string plain = dir / "datasheet-rgb.pdf";
    ASSERT_EQ(runProgram({ "-d", input, "-o", plain }).exitCode, 0);
    const struct {
        const char* what;
        std::vector<std::string> extra;
    } cases[] = {
        { "default intent", {} },
        { "printer profile", { "-i", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir / (std::string("datasheet-x-") + (c.extra.empty() ? "std" : "icc") + ".pdf");
        std::vector<std::string> args { "-d", input, "-o", out, "-pdfver", "PDF/X-1a:2003" };
        std::string options;
        if (!c.extra.empty()) {
            if (!std::filesystem::exists(cmyk))
                continue;
            // The intent's profile through an option file.
            options = dir / "intent.xml";
            std::ofstream(options) << "<?xml version=\"1.0\"?>\n<formatter-config><pdf "
                                      "default-output-intent=\"file://"
                                   << cmyk << "#OutputConditionIdentifier=SWOP\"/></formatter-config>\n";
            args.push_back("-i");
            args.push_back(options);
        }
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), std::string("datasheet-pdfx-") + (c.extra.empty() ? "std" : "icc")).exitCode, 0);
        EXPECT_EQ(conformanceFaults("x", out), "");
        EXPECT_TRUE(allFontsEmbedded(out));
        const std::string images = runTool("pdfimages", "-list '" + out + "'").output;
        EXPECT_EQ(images.find(" rgb "), std::string::npos) << images;
        EXPECT_EQ(images.find(" icc "), std::string::npos) << images;
        if (!c.extra.empty()) {
            EXPECT_NE(readFile(out).find("/DestOutputProfile"), std::string::npos);
        }
        // Colours close to the RGB run's: the first page's pixels.
        PpmImage mine, rgb;
        ASSERT_TRUE(firstPagePixels(out, dir / "mine", mine));
        ASSERT_TRUE(firstPagePixels(plain, dir / "rgb", rgb));
        ASSERT_EQ(mine.samples.size(), rgb.samples.size());
        double diff = 0;
        for (size_t i = 0; i < mine.samples.size(); ++i)
            diff += std::abs(int(mine.samples[i]) - int(rgb.samples[i]));
        EXPECT_LT(diff / std::max<size_t>(1, mine.samples.size()), 12.0);
    }
    std::filesystem::remove(input);
    // Without a title the level refuses the file; -pex lets it be written.
    const std::string untitled = dir / "untitled.pdf";
    const std::string sheet = OYL_CMD_TEST_DATA "/datasheet/datasheet.fo";
    const ProgramResult refused = runProgram({ "-d", sheet, "-o", untitled, "-pdfver", "PDF/X-1a:2003" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("(3015)"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(untitled));
    const ProgramResult passed = runProgram({ "-d", sheet, "-o", untitled, "-pdfver", "PDF/X-1a:2003", "-pex" });
    EXPECT_EQ(passed.exitCode, 0) << passed.err;
    EXPECT_TRUE(std::filesystem::exists(untitled));
    // An output intent whose profile is no profile: an error naming it.
    const std::string options = dir / "bad-intent.xml";
    const std::string bad = std::string("file://") + sheet + "#OutputConditionIdentifier=Mine";
    std::ofstream(options) << "<?xml version=\"1.0\"?>\n<formatter-config><pdf default-output-intent=\"" << bad
                           << "\"/></formatter-config>\n";
    const std::string none = dir / "bad-intent.pdf";
    const ProgramResult unusable
        = runProgram({ "-d", sheet, "-o", none, "-pdfver", "PDF/A-1b:2005", "-i", options });
    EXPECT_EQ(unusable.exitCode, 1);
    EXPECT_NE(unusable.err.find("The colour profile of the output intent cannot be used: file://" + sheet + "\n"),
        std::string::npos)
        << unusable.err;
    EXPECT_FALSE(std::filesystem::exists(none));
}

// Spot colours with an RGB fallback and colours of a display profile, as
// PDF/X-1a: the fallback becomes the spot's CMYK alternate, the profile's
// colours CMYK; no ICC-based space or RGB operator is left.
TEST_F(ProgramPdfTest, PdfxBrandColoursBecomeCmyk)
{
    if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
        GTEST_SKIP() << "python3-pikepdf is not installed";
    const std::string out = dir / "brand-x.pdf";
    const ProgramResult p = runProgram(
        { "-d", OYL_CMD_TEST_DATA "/brand-colours.fo", "-o", out, "-pdfver", "PDF/X-1a:2003", "-pex" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("cannot be read"), std::string::npos) << p.err;
    EXPECT_EQ(conformanceFaults("x", out), "");
    const std::string expanded = runTool("qpdf", "--qdf --object-streams=disable '" + out + "' -").output;
    EXPECT_EQ(expanded.find("/ICCBased"), std::string::npos);
    EXPECT_EQ(expanded.find("/DeviceRGB"), std::string::npos);
    EXPECT_NE(expanded.find("/Separation"), std::string::npos);
}

// Each cipher under the version that carries it: qpdf opens the file only
// with a password and reports the restriction asked; poppler gives the
// same text with either password as from the file written plain.
TEST_F(ProgramPdfTest, EncryptedOutputOpensWithItsPasswords)
{
    const std::string plain = dir / "plain.pdf";
    ASSERT_EQ(runProgram({ "-d", OYL_RENDER_FIXTURE, "-o", plain }).exitCode, 0);
    const std::string text = runTool("pdftotext", "-layout '" + plain + "' -").output;
    ASSERT_FALSE(text.empty());
    const struct {
        const char* version;
        const char* cipher;
        const char* R;
        const char* printing; // qpdf's line on printing
    } cases[] = {
        { "1.3", "40RC4", "R = 2", "print low resolution: not allowed" },
        { "1.4", "128RC4", "R = 3", "print low resolution: not allowed" },
        { "1.6", "128AES", "R = 4", "print low resolution: not allowed" },
        { "1.7", "256AES", "R = 5", "print low resolution: not allowed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cipher);
        const std::string out = dir / (std::string(c.cipher) + ".pdf");
        const ProgramResult p = runProgram({ "-d", OYL_RENDER_FIXTURE, "-o", out, "-pdfver", c.version, "-encrypt",
            c.cipher, "-userpwd", "a", "-ownerpwd", "b", "-npt" });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        // The passwords are secrets: no message repeats them.
        EXPECT_EQ(p.err.find("-userpwd"), std::string::npos) << p.err;
        EXPECT_NE(runTool("qpdf", "--check '" + out + "'").exitCode, 0);
        EXPECT_EQ(runTool("qpdf", "--check --password=a '" + out + "'").exitCode, 0);
        const ToolRun shown = runTool("qpdf", "--show-encryption --password=b '" + out + "'");
        EXPECT_NE(shown.output.find(c.R), std::string::npos) << shown.output;
        EXPECT_NE(shown.output.find(c.printing), std::string::npos) << shown.output;
        EXPECT_EQ(runTool("pdftotext", "-layout -upw a '" + out + "' -").output, text);
        EXPECT_EQ(runTool("pdftotext", "-layout -opw b '" + out + "' -").output, text);
    }
    // A password from an option setting file is something to encrypt with.
    const std::string options = dir / "options.xml";
    std::ofstream(options) << "<formatter-config><pdf user-password=\"fromfile\"/></formatter-config>";
    const std::string out = dir / "from-file.pdf";
    const ProgramResult p
        = runProgram({ "-d", OYL_RENDER_FIXTURE, "-o", out, "-i", options, "-pdfver", "1.7", "-encrypt", "256AES" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_NE(runTool("qpdf", "--check '" + out + "'").exitCode, 0);
    EXPECT_EQ(runTool("qpdf", "--check --password=fromfile '" + out + "'").exitCode, 0);
}

// A long run stopped by a signal leaves neither the output nor its
// temporary file beside the target, and still ends by that signal.
TEST_F(ProgramPdfTest, AStoppedRunLeavesNoPartialFile)
{
    const std::string input = dir / "long.fo";
    {
        std::ofstream fo(input);
        fo << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
              "<fo:simple-page-master master-name=\"p\" page-width=\"200pt\" page-height=\"200pt\">"
              "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
              "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">";
        for (int i = 0; i < 20000; ++i)
            fo << "<fo:block>Line " << i << " of a document long enough to be stopped half way.</fo:block>";
        fo << "</fo:flow></fo:page-sequence></fo:root>";
    }
    const std::string outDir = dir / "out";
    std::filesystem::create_directory(outDir);
    const std::string out = outDir + "/out.pdf";
    // Each signal that ends the process and can be caught, among them a
    // broken pipe (messages piped into a program that stopped reading) and
    // the file size limit.
    for (const int signal : { SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM }) {
        SCOPED_TRACE(signal);
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string program = OYL_CMD_PROGRAM;
            std::vector<std::string> copies { program, "-d", input, "-o", out };
            std::vector<char*> argv;
            for (std::string& a : copies)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        // Wait for the temporary output to appear, then stop the run.
        bool seen = false;
        for (int i = 0; i < 6000 && !seen; ++i) {
            for (const auto& e : std::filesystem::directory_iterator(outDir))
                seen = seen || e.path().extension() == ".part";
            if (!seen)
                usleep(10000);
        }
        int status = 0;
        if (!seen) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "no temporary output appeared";
        }
        kill(pid, signal);
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(outDir))
            left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// The contents numbers of a page in order: the last word of each line above
// the footer (yMax below footerTop) that holds a digit, from its first
// digit on (dot leaders may stand in the same word), with its right edge.
std::vector<std::pair<std::string, double>> contentsNumbers(const std::vector<PdfWord>& page, double footerTop)
{
    std::map<long, PdfWord> lastOfLine;
    for (const PdfWord& w : page) {
        const long line = std::lround(w.yMax);
        if (w.yMax < footerTop && (!lastOfLine.count(line) || lastOfLine[line].xMax < w.xMax))
            lastOfLine[line] = w;
    }
    std::vector<std::pair<std::string, double>> numbers;
    for (const auto& [line, w] : lastOfLine)
        if (const size_t digit = w.text.find_first_of("0123456789"); digit != std::string::npos)
            numbers.push_back({ w.text.substr(digit), w.xMax });
    return numbers;
}

// Formats input with Debian's fop into pdf, with the configuration file
// when one is given; answers false (the caller skips the comparison) where
// fop is not installed.
bool formatWithFop(const std::string& input, const std::string& pdf, const std::string& config = "")
{
    if (!haveTool("fop"))
        return false;
    const ToolRun fop
        = runTool("fop", (config.empty() ? "" : "-c '" + config + "' ") + "-fo '" + input + "' -pdf '" + pdf + "'");
    EXPECT_TRUE(std::filesystem::exists(pdf)) << fop.output;
    return std::filesystem::exists(pdf);
}

// A report of ten pages: the footer of page k reads "Page k of 10" in the
// text of that page alone, and each contents line ends at the right margin
// with the page on which its heading stands. Where Debian's fop is
// installed, it gives the same footers and the same contents numbers.
TEST_F(ProgramPdfTest, ReportFootersAndContentsCitePagesOfTheirTargets)
{
    const std::string input = OYL_CMD_TEST_DATA "/citations-report.fo";
    const std::string out = dir / "report.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "citations-report").exitCode, 0);
    EXPECT_EQ(notYetLines(p), std::vector<std::string>()) << p.err;

    constexpr int kPages = 10;
    auto pageText = [](const std::string& pdf, int k) {
        return squeezed(runTool("pdftotext",
            "-f " + std::to_string(k) + " -l " + std::to_string(k) + " '" + pdf + "' -").output);
    };
    auto footers = [&](const std::string& pdf) {
        std::vector<std::string> lines;
        for (int k = 1; k <= kPages; ++k) {
            const std::string text = pageText(pdf, k);
            std::smatch m;
            static const std::regex footer("Page (\\S+) of (\\S+)");
            lines.push_back(std::regex_search(text, m, footer) ? m.str(0) : text);
        }
        return lines;
    };
    // The contents numbers in order (the last word of each line above the
    // footer when it is a number), each with the right edge of its word.
    auto contents = [](const std::string& pdf) {
        const auto boxes = pdfWordBoxes(pdf);
        return boxes.empty() ? std::vector<std::pair<std::string, double>>() : contentsNumbers(boxes[0], 700);
    };
    // The page on which each heading stands, from the text of each page.
    const char* headings[] = { "Chapter One", "Sources part 2", "Sources part 3", "Chapter Two",
        "Methods part 2", "Methods part 3", "Chapter Three", "Findings part 2", "Findings part 3" };
    std::vector<std::string> expected;
    for (const char* heading : headings) {
        for (int k = 2; k <= kPages; ++k) {
            if (pageText(out, k).find(heading) != std::string::npos) {
                expected.push_back(std::to_string(k));
                break;
            }
        }
    }
    EXPECT_EQ(expected, (std::vector<std::string> { "2", "3", "4", "5", "6", "7", "8", "9", "10" }));

    const std::vector<std::string> ours = footers(out);
    for (int k = 1; k <= kPages; ++k)
        EXPECT_EQ(ours[k - 1], "Page " + std::to_string(k) + " of " + std::to_string(kPages));
    const auto numbers = contents(out);
    ASSERT_EQ(numbers.size(), std::size(headings));
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i].first, expected[i]) << headings[i];
        // The right margin: 595.276 - 72 points.
        EXPECT_NEAR(numbers[i].second, 523.276, 0.5) << headings[i];
    }

    const std::string theirs = dir / "fop.pdf";
    if (!formatWithFop(input, theirs))
        return;
    EXPECT_EQ(footers(theirs), ours);
    std::vector<std::string> fopNumbers;
    for (const auto& n : contents(theirs))
        fopNumbers.push_back(n.first);
    EXPECT_EQ(fopNumbers, expected);
}

// A report as people write them: roman front matter with a contents page of
// dot leaders and forward citations, chapters whose running header comes
// from markers (carried over to pages that start none), and "Page N of M".
TEST_F(ProgramPdfTest, ReportHeadersFootersAndContentsAcrossFrontMatterAndChapters)
{
    const std::string input = OYL_CMD_TEST_DATA "/report-front-matter.fo";
    const std::string out = dir / "report.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "report-front-matter").exitCode, 0);
    EXPECT_EQ(notYetLines(p), std::vector<std::string>()) << p.err;

    // The first and the last line of each page: header (or title) and footer.
    auto headsAndFeet = [](const std::string& pdf) {
        std::vector<std::pair<std::string, std::string>> pages;
        for (int k = 1; k <= 11; ++k) {
            std::istringstream text(runTool("pdftotext",
                "-layout -f " + std::to_string(k) + " -l " + std::to_string(k) + " '" + pdf + "' -")
                                        .output);
            std::vector<std::string> lines;
            for (std::string line; std::getline(text, line);) {
                line = squeezed(line);
                if (!line.empty() && line != " ")
                    lines.push_back(line);
            }
            pages.push_back(lines.empty() ? std::make_pair(std::string(), std::string())
                                          : std::make_pair(lines.front(), lines.back()));
        }
        return pages;
    };
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    const auto ours = headsAndFeet(out);
    ASSERT_EQ(ours.size(), 11u);
    EXPECT_EQ(trim(ours[0].second), "i");
    EXPECT_EQ(trim(ours[1].first), "Contents");
    EXPECT_EQ(trim(ours[1].second), "ii");
    const char* chapters[] = { "Sources", "Methods", "Findings" };
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(trim(ours[k + 1].first), chapters[(k - 1) / 3]);
        EXPECT_EQ(trim(ours[k + 1].second), "Page " + std::to_string(k) + " of 9");
    }

    // Contents: each number is the page of its heading and ends at the right
    // margin (595.276 - 72 points).
    const auto boxes = pdfWordBoxes(out);
    ASSERT_EQ(boxes.size(), 11u);
    std::vector<std::string> numbers;
    for (const auto& [number, right] : contentsNumbers(boxes[1], 760)) {
        numbers.push_back(number);
        EXPECT_NEAR(right, 523.276, 0.5) << number;
    }
    EXPECT_EQ(numbers, (std::vector<std::string> { "1", "2", "3", "4", "5", "6", "7", "8", "9" }));

    const std::string theirs = dir / "fop.pdf";
    if (!formatWithFop(input, theirs))
        return;
    const auto fopPages = headsAndFeet(theirs);
    for (size_t k = 0; k < ours.size(); ++k) {
        EXPECT_EQ(trim(fopPages[k].first), trim(ours[k].first)) << "page " << k + 1;
        EXPECT_EQ(trim(fopPages[k].second), trim(ours[k].second)) << "page " << k + 1;
    }
}

// A landscape document: an A4 master turned 90 degrees, with a container
// turned upside down in its flow. The page box stays A4 portrait, and the
// lines run up the page. Where Debian's fop is installed (given the same
// DejaVu face), it makes as many pages of the same size, and the words
// named lie within 2pt of where it draws them: their extent along the
// line, and the middle across it (the two programs' font boxes differ in
// height).
TEST_F(ProgramPdfTest, LandscapePagesLieWhereFopPutsThem)
{
    std::string words;
    for (int i = 1; i < 400; ++i)
        words += " word" + std::to_string(i);
    const std::string input = dir / "landscape.fo";
    std::ofstream(input) << "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'><fo:layout-master-set>"
                            "<fo:simple-page-master master-name='landscape' page-width='210mm' page-height='297mm'"
                            " margin='20mm' reference-orientation='90'><fo:region-body margin-top='10mm'/>"
                            "</fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference='landscape'>"
                            "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' font-size='14pt'>"
                            "<fo:block>Landscape heading</fo:block><fo:block space-before='12pt'>"
                         << words
                         << "</fo:block><fo:block-container reference-orientation='180' width='100pt' height='60pt'"
                            " space-before='12pt'><fo:block>Upside down</fo:block></fo:block-container><fo:block>"
                         << words << "</fo:block></fo:flow></fo:page-sequence></fo:root>";
    const std::string out = dir / "landscape.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "landscape").exitCode, 0);
    EXPECT_EQ(notYetLines(p), std::vector<std::string>()) << p.err;
    const auto sizes = pdfPageSizes(out);
    ASSERT_EQ(sizes.size(), 3u);
    for (const auto& [width, height] : sizes) {
        EXPECT_NEAR(width, 595.276, 0.01);
        EXPECT_NEAR(height, 841.89, 0.01);
    }
    const auto ours = pdfWordBoxes(out);
    // Page 1 reads from the bottom left upwards: the heading in the first
    // line at the left, the first word below it.
    const auto find = [](const std::vector<PdfWord>& page, const std::string& text) -> const PdfWord* {
        for (const PdfWord& w : page)
            if (w.text == text)
                return &w;
        return nullptr;
    };
    const PdfWord* heading = find(ours[0], "Landscape");
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->yMax, 841.89 - 56.69, 1);
    EXPECT_LT(heading->xMax, 110);

    writeFopConfig(dir / "fop.xconf", std::string(OYL_LAYOUT_DIR) + "/../fonts");
    const std::string theirs = dir / "fop.pdf";
    if (!formatWithFop(input, theirs, dir / "fop.xconf"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const auto fopSizes = pdfPageSizes(theirs);
    ASSERT_EQ(fopSizes.size(), sizes.size());
    for (size_t page = 0; page < sizes.size(); ++page) {
        EXPECT_NEAR(fopSizes[page].first, sizes[page].first, 0.01);
        EXPECT_NEAR(fopSizes[page].second, sizes[page].second, 0.01);
    }
    const auto fop = pdfWordBoxes(theirs);
    ASSERT_EQ(fop.size(), ours.size());
    for (size_t page = 0; page < 2; ++page) {
        for (const char* text : { "Landscape", "heading", "word1", "word50", "word399", "Upside", "down" }) {
            const PdfWord* a = find(ours[page], text);
            const PdfWord* b = find(fop[page], text);
            if (!a && !b)
                continue;
            SCOPED_TRACE(std::string(text) + " on page " + std::to_string(page + 1));
            ASSERT_TRUE(a && b);
            EXPECT_NEAR(a->yMin, b->yMin, 2);
            EXPECT_NEAR(a->yMax, b->yMax, 2);
            EXPECT_NEAR((a->xMin + a->xMax) / 2, (b->xMin + b->xMax) / 2, 2);
        }
    }
}

} // namespace
} // namespace RynCommand
