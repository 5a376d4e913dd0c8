// Option setting files given to the program with -i: what they set reaches
// the PDF, they stand among the other options where they are given, and a
// file that cannot be used stops the run before any output.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

// Runs the program on a business report with option files written into a scratch folder, then
// reads the results back from the PDF with poppler's tools or from the messages. The set-up
// prepares a report whose font family needs the options' alias, and a default option file; tests
// that need other settings write their own file beside it. The report tests share one output path,
// so those that check for its absence, or run more than once in a loop, depend on what the run
// before left there.
class ProgramOptionFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument, 1, replaces a value already in the environment, so the fonts do not
        // depend on the caller's own setting.
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        // The report asks for a corporate family that only the file's alias
        // makes a face of.
        std::string fo = readFile(OYL_CMD_TEST_DATA "/business-report.fo");
        const std::string from = "font-family=\"sans-serif\"";
        // Changes the first match alone. If the report no longer held this exact attribute, find
        // would give npos and replace would throw std::out_of_range, so the test data and this
        // text must change together.
        fo.replace(fo.find(from), from.size(), "font-family=\"Corporate, sans-serif\"");
        // The unnamed stream is closed at the end of the statement, so the file is complete on
        // disk before a run reads it.
        std::ofstream(report) << fo;
        // The report's logo beside it, as its src names it.
        std::filesystem::copy_file(OYL_CMD_TEST_DATA "/report-logo.png", dir / "report-logo.png");
        std::ofstream(options) << kOptions;
    }

    // What pdfinfo says for a key ("PDF version", "Producer", ...).
    static std::string info(const std::string& pdf, const std::string& key)
    {
        // The text needs a name of its own because the match holds iterators into it; the returned
        // group is copied out before it goes away.
        const std::string text = runTool("pdfinfo", "'" + pdf + "'").output;
        std::smatch m;
        // The key goes into the pattern unescaped, so it must hold no regex characters. A line
        // "PDF version:    1.4" gives "1.4", and a key that is not there gives an empty string.
        if (std::regex_search(text, m, std::regex(key + ":\\s*([^\\n]*)")))
            return m[1];
        return "";
    }

    // The alias source must stay the family name that SetUp puts into the report, and the version,
    // producer and scale are the values the tests below expect.
    static constexpr const char* kOptions
        = "<?xml version=\"1.0\"?>\n"
          "<formatter-config>\n"
          "<pdf pdf-version=\"PDF1.4\" embed-all-fonts=\"true\" producer=\"Northwind Press\"\n"
          "     text-and-lineart-compression=\"false\" scale-page-width=\"50%\"/>\n"
          "<font><font-alias src=\"Corporate\" dst=\"DejaVu Serif\"/>\n"
          "<script-font script=\"Grek\" sans-serif=\"DejaVu Sans\"/></font>\n"
          "</formatter-config>\n";

    // Members are initialized in the order of declaration, so the folder must stay ahead of the
    // paths built from it.
    ScratchDir dir;
    const std::string report = dir / "report.fo";
    const std::string options = dir / "opts.xml";
    const std::string out = dir / "report.pdf";
};

TEST_F(ProgramOptionFileTest, AFileSetsVersionEmbeddingFontsCompressionProducerAndScale)
{
    const ProgramResult p
        = runProgram({ "-d", report, "-i", options, "-o", out }, "", OYL_CMD_TEST_DATA);
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "option-file-report").exitCode, 0);
    EXPECT_EQ(info(out, "PDF version"), "1.4");
    EXPECT_EQ(info(out, "Producer"), "Northwind Press");
    // Letter pages at half their width (one axis given scales both).
    const auto sizes = pdfPageSizes(out);
    // Without a page the loop below would pass with nothing checked.
    ASSERT_FALSE(sizes.empty());
    for (const auto& [width, height] : sizes) {
        // A Letter page is 612 by 792 points: 612 * 0.5 = 306, and the height follows with 792 *
        // 0.5 = 396 although the file names the width alone.
        EXPECT_NEAR(width, 306, 0.01);
        EXPECT_NEAR(height, 396, 0.01);
    }
    // The aliased face, embedded.
    const std::string fonts = runTool("pdffonts", "'" + out + "'").output;
    // White space must follow the name, so DejaVuSerif-Bold does not match, while a subset prefix
    // before it does. The middle part stops at a line end, which keeps the "yes" in the same
    // font's row.
    const std::regex embedded("DejaVuSerif\\s[^\\n]*\\syes\\s");
    EXPECT_TRUE(std::regex_search(fonts, embedded)) << fonts;
    // Content streams are left uncompressed: their operators are readable.
    EXPECT_NE(readFile(out).find(" Tf"), std::string::npos);
}

TEST_F(ProgramOptionFileTest, AFileStandsAmongTheOptionsWhereItIsGiven)
{
    // The option given last wins: the file sets 1.4, so it overrides a -pdfver 1.5 before it and
    // gives way to one after it.
    const struct {
        std::vector<std::string> args;
        const char* version;
    } cases[] = {
        { { "-pdfver", "1.5", "-i", options }, "1.4" },
        { { "-i", options, "-pdfver", "1.5" }, "1.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args { "-d", report, "-o", out };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult p = runProgram(args, "", OYL_CMD_TEST_DATA);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        // Both runs write the same path, but a PDF left by the first run says 1.4 and could not
        // pass for the second, which expects 1.5.
        EXPECT_EQ(info(out, "PDF version"), c.version);
    }
}

TEST_F(ProgramOptionFileTest, AFileThatCannotBeUsedStopsTheRunWithoutOutput)
{
    const std::string bad = dir / "bad.xml";
    // The code in brackets is the same number in hexadecimal: 0x3801 is 14337 and 0x0C01 is 3073.
    // The positions follow from the texts: column 10 is the closing bracket of "<settings>", and
    // column 20 comes just after the 19 characters of "</formatter-config>".
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        { "another root", "<?xml version=\"1.0\"?>\n<settings>\n<pdf/>\n</settings>\n",
            { "OylCmd :FATAL: Error Level : 4", "OylCmd :FATAL: Error Code  : 14337 (3801)",
                "OylCmd :FATAL: Invalid option settings file.",
                "OylCmd :FATAL: " + bad + " (line 2, column 10)",
                "OylCmd :Formatting stopped by error" } },
        { "malformed", "<formatter-config>\n<pdf producer=\"x\">\n</formatter-config>\n",
            { "OylCmd :FATAL: Error Level : 4", "OylCmd :FATAL: Error Code  : 3073 (0C01)",
                "OylCmd :FATAL: Opening and ending tag mismatch: pdf line 2 and formatter-config ("
                    + bad + ", line 3, column 20)",
                "OylCmd :Formatting stopped by error" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(bad) << c.text;
        // Keeps an output of the case before from counting against this one; removing a file that
        // does not exist is no error.
        std::filesystem::remove(out);
        const ProgramResult p
            = runProgram({ "-d", report, "-i", bad, "-o", out }, "", OYL_CMD_TEST_DATA);
        EXPECT_EQ(p.exitCode, 1);
        const std::vector<std::string> lines = p.errLines();
        // Each expected line must match a whole line of the messages; their order is not checked
        // and other lines may stand between them.
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n"
                                                                                << p.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(ProgramOptionFileTest, AnUnknownKeyIsToldAndTheRestApplied)
{
    const std::string typo = dir / "typo.xml";
    std::ofstream(typo) << "<formatter-config>\n  <pdf producer=\"Northwind Press\" "
                           "pdf-versoin=\"1.5\"/>\n</formatter-config>\n";
    const ProgramResult p
        = runProgram({ "-d", report, "-i", typo, "-o", out }, "", OYL_CMD_TEST_DATA);
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(info(out, "Producer"), "Northwind Press");
    // This run is not given the default option file, so 1.4 is the version used when none is set,
    // and the 1.5 under the misspelled key had no effect.
    EXPECT_EQ(info(out, "PDF version"), "1.4");
    // The column is where the attribute ends: the indent, the tag name and the producer take 33
    // characters, a space and the misspelled attribute 18 more, so column 52 is the slash.
    const std::string line = "OylCmd :INFO: Unknown option in option settings section pdf: "
                             "pdf-versoin=\"1.5\" is ignored. ("
        + typo + ", line 2, column 52)";
    const std::vector<std::string> lines = p.errLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << p.err;
}

// A MathML section with a value and a user dictionary beside the option
// file formats; a dictionary that is not XML stops the run as a failed
// option file does, with the dictionary's error.
TEST_F(ProgramOptionFileTest, TheMathMLSectionAndItsUserDictionary)
{
    const std::string mathml = dir / "mathml.xml";
    std::ofstream(dir / "ops.xml")
        << "<operator-dictionary><entry operator='+' form='infix' lspace='0.1em'/></operator-dictionary>";
    std::ofstream(dir / "notxml.xml") << "not XML\n";
    // Both runs differ in the dictionary's name alone. The output is removed each time, because
    // the PDF of the good run would otherwise still be there when the bad run is checked for
    // having none.
    const auto run = [&](const char* dictionary) {
        std::ofstream(mathml) << "<formatter-config>\n<mathml><mfrac bar-width=\"0.05\"/>"
                              << "<operator-dictionary src=\"" << dictionary << "\"/></mathml>\n"
                              << "</formatter-config>\n";
        std::filesystem::remove(out);
        return runProgram({ "-d", report, "-i", mathml, "-o", out }, "", OYL_CMD_TEST_DATA);
    };
    const ProgramResult good = run("ops.xml");
    ASSERT_EQ(good.exitCode, 0) << good.err;
    // The option file's own name contains "mathml" too, so a message that names the section or the
    // file, as the one for an unknown key does, fails here.
    EXPECT_EQ(good.err.find("mathml"), std::string::npos) << good.err;
    EXPECT_TRUE(std::filesystem::exists(out));

    const ProgramResult bad = run("notxml.xml");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("Error Code  : 18441 (4809)"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("MathML Operator Dictionary parse error."), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("notxml.xml"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// -ix reads OylSettings.xml from the per-user folder under the
// configuration home.
TEST_F(ProgramOptionFileTest, TheStandardFileIsReadFromThePerUserFolder)
{
    const std::string home = dir / "config";
    const std::string folder = home + "/Corvane/Loomset/6.0";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/OylSettings.xml") << "<formatter-config><pdf pdf-version=\"PDF1.6\"/></formatter-config>";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv; afterwards the pointer
    // is only tested for null.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const ProgramResult p = runProgram({ "-d", report, "-ix", "-o", out }, "", OYL_CMD_TEST_DATA);
    // Restored ahead of the assertions, since a failing ASSERT leaves the test at once and later
    // tests would keep the scratch folder. A variable that was not set is unset again, not left
    // empty.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(p.exitCode, 0) << p.err;
    // Differs from the 1.4 a run has without a version setting, so the value must come from the
    // per-user file.
    EXPECT_EQ(info(out, "PDF version"), "1.6");
}

// -v prints the version, then the files the settings use.
TEST_F(ProgramOptionFileTest, TheVersionListsTheFilesInUse)
{
    const ProgramResult p = runProgram({ "-v" });
    // Both streams are joined, so it does not matter which one a line is printed to; the paths
    // after the labels depend on the installation and are not compared.
    const std::string all = p.out + p.err;
    EXPECT_NE(all.find("OylCmd : Loomset Formatter V6.0"), std::string::npos) << all;
    EXPECT_NE(all.find("OylCmd : font-config: "), std::string::npos) << all;
    EXPECT_NE(all.find("OylCmd : hyphenation dict: "), std::string::npos) << all;
    EXPECT_NE(all.find("OylCmd : default html css: "), std::string::npos) << all;
}

} // namespace
} // namespace RynCommand
