// The built program as a process: the milestone run over the engine's
// fixtures, bad input, console modes, repeated runs, usage and pipes.
#include "ProgramRunner.h"

#include <AreaTreeGolden.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

namespace fs = std::filesystem;

const fs::path kLayout = OYL_LAYOUT_DIR;
const char* const kWarningCase = "force-page-count-lists";

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (AreaTreeGolden::updating())
            GTEST_SKIP() << "expected files are written by the engine's own tests";
    }
    static std::string fixture(const std::string& name) { return (kLayout / (name + ".fo")).string(); }
    ScratchDir dir;
};

int pageCount(const std::string& xml)
{
    int n = 0;
    for (size_t at = xml.find("<PageViewportArea"); at != std::string::npos; at = xml.find("<PageViewportArea", at + 1))
        ++n;
    return n;
}

std::string lastLine(const std::string& text)
{
    std::string t = text;
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    const size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

bool hasLine(const ProgramResult& r, const std::string& line)
{
    const std::vector<std::string> lines = r.errLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The fixtures are run in slices (every n-th file of the sorted list), so
// that the shards of the test program share them out instead of one shard
// running them all.
constexpr int kFixtureSlices = 8;

class ProgramFixturesTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramFixturesTest, WritesTheAreaTreesOfTheFixtures)
{
    std::vector<fs::path> fixtures;
    for (const auto& entry : fs::directory_iterator(kLayout)) {
        if (entry.path().extension() == ".fo" && !fs::exists(kLayout / (entry.path().stem().string() + ".messages")))
            fixtures.push_back(entry.path());
    }
    std::sort(fixtures.begin(), fixtures.end());
    EXPECT_GT(fixtures.size(), size_t(5 * kFixtureSlices));
    for (size_t i = size_t(GetParam()); i < fixtures.size(); i += kFixtureSlices) {
        const std::string name = fixtures[i].stem().string();
        SCOPED_TRACE(name);
        const std::string out = dir / (name + ".xml");
        const ProgramResult r = runProgram({ "-d", fixtures[i].string(), "-o", out, "-p", "@AreaTree" });
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        const fs::path golden = kLayout / (name + ".xml");
        EXPECT_TRUE(AreaTreeGolden::matches(golden, readFile(out)));
        const int pages = pageCount(readFile(golden));
        EXPECT_EQ(r.err, "OylCmd :Formatting finished normally :total " + std::to_string(pages)
                + (pages == 1 ? " page\n" : " pages\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, ProgramFixturesTest, ::testing::Range(0, kFixtureSlices));

TEST_F(ProgramTest, AWarningStopsTheRunUnlessTheExitLevelIsRaised)
{
    const std::string out = dir / "out.xml";
    ProgramResult r = runProgram({ "-d", fixture(kWarningCase), "-o", out, "-p", "@AreaTree" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(hasLine(r, "OylCmd :WARNING: Error Level : 2")) << r.err;
    EXPECT_TRUE(hasLine(r, "OylCmd :WARNING: Error Code  : 10761 (2A09)")) << r.err;
    EXPECT_EQ(lastLine(r.err), "OylCmd :Formatting stopped by error");
    EXPECT_FALSE(fs::exists(out));

    // A later option overrides an earlier one.
    r = runProgram({ "-x", "2", "-d", fixture(kWarningCase), "-o", dir / "first.xml", "-o", out, "-p", "@AreaTree",
        "-x", "3" });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(AreaTreeGolden::matches(kLayout / (std::string(kWarningCase) + ".xml"), readFile(out)));
    EXPECT_FALSE(fs::exists(dir / "first.xml"));
    // The warnings passed on as message blocks.
    EXPECT_TRUE(hasLine(r, "OylCmd :WARNING: Error Code  : 10761 (2A09)")) << r.err;
}

TEST_F(ProgramTest, MessagesNameTheDocumentWhateverTheBase)
{
    // An unknown property (a warning of the engine), then an error of the
    // XML reader: both name the document, not the base URI given for its
    // relative references.
    const std::string doc = dir / "based.fo";
    std::ofstream(doc) << foWithUnknownProperty("\n<fo:block>y</fo:blok>");
    const ProgramResult r = runProgram(
        { "-x", "3", "-base", "http://example.com/elsewhere/", "-d", doc, "-o", dir / "out.xml", "-p", "@AreaTree" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(hasLine(r, "OylCmd :WARNING: Unknown property name: 'nosuch'. (" + doc + ", line 1, column 276)"))
        << r.err;
    EXPECT_NE(r.err.find("(" + doc + ", line 2,"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("example.com"), std::string::npos) << r.err;
}

// A length beyond any medium is a warning naming the property, its value,
// the element, line and column: it stops the run at the default exit level,
// and with the level raised the run ends normally on the initial value.
TEST_F(ProgramTest, ALengthBeyondAnyMediumIsAWarningOnTheExitLevel)
{
    const std::string out = dir / "out.xml";
    const std::string message = "OylCmd :WARNING: Length out of range: page-width=\"100000002004087734272pt\" on "
                                "fo:simple-page-master is beyond 1000000pt; the initial value is used. (";
    const std::string where = "length-beyond-bound.fo, line 10, column";
    ProgramResult r = runProgram({ "-d", fixture("length-beyond-bound"), "-o", out, "-p", "@AreaTree" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(hasLine(r, "OylCmd :WARNING: Error Code  : 10816 (2A40)")) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
    EXPECT_EQ(lastLine(r.err), "OylCmd :Formatting stopped by error");
    EXPECT_FALSE(fs::exists(out));

    r = runProgram({ "-d", fixture("length-beyond-bound"), "-o", out, "-p", "@AreaTree", "-x", "3" });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_TRUE(AreaTreeGolden::matches(kLayout / "length-beyond-bound.xml", readFile(out)));
}

// Elements nested beyond the reader's bound stop the run whatever the exit
// level, with the line and column of the first element too deep. The
// nesting is of another vocabulary under fo:declarations, so that the run
// costs the reader alone.
TEST_F(ProgramTest, NestingBeyondTheBoundIsFatal)
{
    const int depth = 5001;
    std::ofstream fo(dir / "deep.fo");
    fo << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:declarations>\n";
    // Root and declarations are two levels; level n stands on line n - 1.
    for (int level = 3; level <= depth; ++level)
        fo << "<x:e xmlns:x=\"urn:x\">\n";
    fo.close();
    const std::string out = dir / "out.pdf";
    const ProgramResult r = runProgram({ "-d", dir / "deep.fo", "-o", out, "-x", "4" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(hasLine(r, "OylCmd :FATAL: Error Level : 4")) << r.err;
    EXPECT_NE(r.err.find("OylCmd :FATAL: Elements are nested deeper than 5000 levels. ("), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("deep.fo, line 5000, column"), std::string::npos) << r.err;
    EXPECT_EQ(lastLine(r.err), "OylCmd :Formatting stopped by error");
    EXPECT_FALSE(fs::exists(out));
}

// Nested blocks beyond the bound are refused as they are read, before their
// first thousands of levels are laid out (which took minutes).
TEST_F(ProgramTest, NestedBlocksBeyondTheBoundAreRefusedBeforeLayout)
{
    const int depth = 100000;
    std::ofstream fo(dir / "deep-blocks.fo");
    fo << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
          "<fo:simple-page-master master-name=\"p\"><fo:region-body/></fo:simple-page-master>"
          "</fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
          "<fo:flow flow-name=\"xsl-region-body\">\n";
    for (int level = 0; level < depth; ++level)
        fo << "<fo:block>x\n";
    for (int level = 0; level < depth; ++level)
        fo << "</fo:block>";
    fo << "</fo:flow></fo:page-sequence></fo:root>\n";
    fo.close();
    const std::string out = dir / "out.pdf";
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult r = runProgram({ "-d", dir / "deep-blocks.fo", "-o", out });
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("OylCmd :FATAL: Elements are nested deeper than 5000 levels. ("), std::string::npos)
        << r.err;
    // Root, page sequence and flow stand on the first line.
    EXPECT_NE(r.err.find("deep-blocks.fo, line 4999, column"), std::string::npos) << r.err;
    EXPECT_EQ(lastLine(r.err), "OylCmd :Formatting stopped by error");
    EXPECT_FALSE(fs::exists(out));
    // Laying out the levels before the bound took minutes under the
    // sanitizers; reading them takes a second or two.
    EXPECT_LT(seconds, 60.0);
}

TEST_F(ProgramTest, BadInputStopsWithAMessageBlockAndLeavesTheOutputAlone)
{
    std::ofstream(dir / "not-xml.fo") << "<?xml version=\"1.0\"?>\n<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n  <unclosed>\n</fo:root>\n";
    std::ofstream(dir / "not-fo.xml") << "<?xml version=\"1.0\"?>\n<doc><p>text</p></doc>\n";
    // A complete FO document, then a second root element.
    std::ofstream(dir / "two-roots.fo") << readFile(fixture("page-numbers")) << "\n<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"/>\n";
    fs::create_directory(dir / "folder");
    const std::string good = fixture("page-numbers");
    const std::string out = dir / "out.xml";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        { "missing document", { "-d", dir / "missing.fo", "-o", out, "-p", "@AreaTree" },
            { "OylCmd :FATAL: Error Level : 4", "OylCmd :FATAL: Error Code  : 32791 (8017)",
                "OylCmd :FATAL: Cannot open input file: " + (dir / "missing.fo") } },
        { "a folder as document", { "-d", dir / "folder", "-o", out, "-p", "@AreaTree" },
            { "OylCmd :FATAL: Error Code  : 32791 (8017)" } },
        { "not XML", { "-d", dir / "not-xml.fo", "-o", out, "-p", "@AreaTree" }, {} },
        { "a second root element", { "-d", dir / "two-roots.fo", "-o", out, "-p", "@AreaTree" },
            { "OylCmd :FATAL: Error Code  : 3073 (0C01)" } },
        { "XML that is not FO", { "-d", dir / "not-fo.xml", "-o", out, "-p", "@AreaTree" },
            { "OylCmd :FATAL: Error Code  : 32778 (800A)" } },
        { "output in a missing folder", { "-d", good, "-o", dir / "none/out.xml", "-p", "@AreaTree" },
            { "OylCmd :FATAL: Cannot write output file: " + (dir / "none/out.xml")
                + " (Cannot make a temporary file: No such file or directory)" } },
        { "output naming a folder", { "-d", good, "-o", dir / "folder", "-p", "@AreaTree" },
            { "OylCmd :FATAL: Cannot write output file: " + (dir / "folder") + " (Is a directory)" } },
        { "unknown option", { "-d", good, "-foo" },
            { "OylCmd :FATAL: Error Level : 4", "OylCmd :FATAL: Error Code  : 36865 (9001)",
                "OylCmd :FATAL: Parameter error : -foo : Unknown parameter" } },
        { "argument without prefix", { "doc.fo" }, { "OylCmd :FATAL: Parameter error : doc.fo : Unknown parameter" } },
        { "missing value", { "-d", good, "-o" }, { "OylCmd :FATAL: Parameter error : -o : Missing parameter value" } },
        { "bad number", { "-d", good, "-start", "3x" }, { "OylCmd :FATAL: Parameter error : -start : Invalid page number" } },
        { "exit level out of range", { "-d", good, "-x", "5" },
            { "OylCmd :FATAL: Parameter error : -x : Invalid number, must be 1..4" } },
        { "start after end", { "-d", good, "-start", "3", "-end", "2" },
            { "OylCmd :FATAL: Parameter error : Must be Start page number <= End page number" } },
        { "printing", { "-d", good, "-p", "Office" },
            { "OylCmd :FATAL: Error Code  : 16386 (4002)", "OylCmd :FATAL: Office" } },
        { "a missing option setting file", { "-d", good, "-i", dir / "settings.xml", "-o", out, "-p", "@AreaTree" },
            { "OylCmd :FATAL: Error Code  : 3075 (0C03)",
                "OylCmd :FATAL: Cannot open the file. (" + (dir / "settings.xml") + ")" } },
        { "argument errors ignore -stdout and -silent", { "-stdout", "-silent", "-d", good, "-pdfver", "2.0" },
            { "OylCmd :FATAL: Parameter error : -pdfver : Invalid PDF Version" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(out) << "kept";
        const ProgramResult r = runProgram(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        for (const std::string& line : c.lines)
            EXPECT_TRUE(hasLine(r, line)) << line << "\n" << r.err;
        const std::vector<std::string> lines = r.errLines();
        ASSERT_GE(lines.size(), 5u) << r.err;
        EXPECT_EQ(lines[lines.size() - 2], "");
        EXPECT_EQ(lines.back(), "OylCmd :Formatting stopped by error");
        EXPECT_EQ(readFile(out), "kept");
        EXPECT_FALSE(fs::exists(dir / "none"));
    }
    // The parser's own message names the file, the line and the column.
    const ProgramResult r = runProgram({ "-d", dir / "not-xml.fo", "-o", out, "-p", "@AreaTree" });
    EXPECT_NE(r.err.find("not-xml.fo, line 4, column"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, AnUnreadableDocument)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const std::string doc = dir / "locked.fo";
    fs::copy_file(fixture("page-numbers"), doc);
    chmod(doc.c_str(), 0);
    const ProgramResult r = runProgram({ "-d", doc, "-o", dir / "out.xml", "-p", "@AreaTree" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(hasLine(r, "OylCmd :FATAL: Error Code  : 32791 (8017)")) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.xml"));
}

TEST_F(ProgramTest, MessageModesProgressAndTiming)
{
    const std::string doc = fixture("page-numbers");
    const std::string out = dir / "out.xml";
    // -silent: nothing at all, also no result line.
    ProgramResult r = runProgram({ "-d", doc, "-o", out, "-p", "@AreaTree", "-silent" });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out + r.err, "");
    // -stdout: the result line on standard output.
    r = runProgram({ "-stdout", "-d", doc, "-o", out, "-p", "@AreaTree" });
    EXPECT_EQ(r.out, "OylCmd :Formatting finished normally :total 3 pages\n");
    EXPECT_EQ(r.err, "");
    // -pgbar (not on a terminal): a line at the end of formatting, then a
    // line end before the result line; still written with -silent.
    r = runProgram({ "-d", doc, "-o", out, "-p", "@AreaTree", "-pgbar" });
    EXPECT_EQ(r.err, "Formatting done: 3 pages\n\nOylCmd :Formatting finished normally :total 3 pages\n");
    r = runProgram({ "-d", doc, "-o", out, "-p", "@AreaTree", "-pgbar", "-silent" });
    EXPECT_EQ(r.err, "Formatting done: 3 pages\n\n");
    r = runProgram({ "-d", doc, "-o", out, "-p", "@AreaTree", "-pgbar", "-nopgbar" });
    EXPECT_EQ(r.err, "OylCmd :Formatting finished normally :total 3 pages\n");
    // A failing run with the progress bar ends its line first.
    r = runProgram({ "-d", dir / "missing.fo", "-pgbar" });
    EXPECT_EQ(r.err.substr(0, 1), "\n");
    EXPECT_NE(r.err.find("\n\nOylCmd :Formatting stopped by error\n"), std::string::npos) << r.err;
    // -T: start, end and process time.
    r = runProgram({ "-d", doc, "-o", out, "-p", "@AreaTree", "-T" });
    const std::vector<std::string> lines = r.errLines();
    ASSERT_EQ(lines.size(), 6u) << r.err;
    EXPECT_EQ(lines[0].rfind("start  : ", 0), 0u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind("end    : ", 0), 0u);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4].rfind("process time is : ", 0), 0u);
    EXPECT_NE(lines[4].find(" seconds"), std::string::npos);
    EXPECT_EQ(lines[5], "OylCmd :Formatting finished normally :total 3 pages");
}

TEST_F(ProgramTest, LoopRunsAFreshContextEachTime)
{
    const ProgramResult r = runProgram({ "-d", fixture("page-numbers"), "-o", dir / "out.xml", "-p", "@AreaTree",
        "-loop", "3", "-silent" });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "LOOP:1\nLOOP:2\nLOOP:3\n");
    EXPECT_EQ(r.err, "");
    const ProgramResult shown = runProgram({ "-d", fixture("page-numbers"), "-o", dir / "out.xml", "-p",
        "@AreaTree", "-loop", "2" });
    EXPECT_EQ(shown.err, "OylCmd :Formatting finished normally\n");
    EXPECT_TRUE(AreaTreeGolden::matches(kLayout / "page-numbers.xml", readFile(dir / "out.xml")));
}

TEST_F(ProgramTest, UsageAndVersion)
{
    ProgramResult r = runProgram({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> lines = r.errLines();
    ASSERT_EQ(lines.size(), 149u);
    EXPECT_EQ(lines.front(), "Usage: OylCmd [-options]");
    EXPECT_EQ(lines[2], " -d uri         : XML/FO/HTML document (@STDIN for stdin)");
    EXPECT_EQ(lines.back(), " -teol eolmark  : EOL marker for text out (CR, LF or CRLF)");
    const std::string usage = r.err;
    r = runProgram({ "-h" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, usage);
    r = runProgram({ "-stdout", "-h" });
    EXPECT_EQ(r.out, usage);
    r = runProgram({ "-silent", "-?" });
    EXPECT_EQ(r.err, usage);
    // The last of -h and -v wins.
    r = runProgram({ "-h", "-v" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Loomset"), std::string::npos);
    // The version and the files in use, not the usage.
    EXPECT_NE(r.err.find("hyphenation dict: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(" -teol"), std::string::npos) << r.err;
    r = runProgram({ "-v", "-h" });
    EXPECT_EQ(r.err, usage);
    // -h with a printer reports that no printer can be reached.
    r = runProgram({ "-p", "Office", "-h" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Office"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("stopped by error"), std::string::npos);
}

TEST_F(ProgramTest, StandardInputToStandardOutputThroughPipes)
{
    const ProgramResult r = runProgram({ "-d", "@STDIN", "-o", "@STDOUT", "-p", "@AreaTree", "-x", "3" },
        readFile(kLayout / (std::string(kWarningCase) + ".fo")));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(AreaTreeGolden::matches(kLayout / (std::string(kWarningCase) + ".xml"), r.out));
    // The messages stay on standard error.
    EXPECT_TRUE(hasLine(r, "OylCmd :WARNING: Error Code  : 10761 (2A09)"));
    EXPECT_EQ(lastLine(r.err), "OylCmd :Formatting finished normally :total " + std::to_string(pageCount(r.out))
            + " pages");
}

TEST_F(ProgramTest, RelativeNamesAreTakenFromTheCurrentFolder)
{
    fs::copy_file(fixture("page-numbers"), dir / "doc.fo");
    const ProgramResult r = runProgram({ "-d", "doc.fo", "-o", "out.xml", "-p", "@AreaTree" }, "", dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(AreaTreeGolden::matches(kLayout / "page-numbers.xml", readFile(dir / "out.xml")));
}

} // namespace
} // namespace RynCommand
