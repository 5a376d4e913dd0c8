// Documents whose drawing once wrote to the trees that formatting fills on
// the other thread: the id of a page sequence generated while its page was
// drawn, a push button's icon loaded and sized while drawing, collapsed
// borders joined by walking rows that formatting frees. Each page is drawn
// while the pages after it are formatted; what drawing needs is kept when
// the page is finished, so the output is whole and a debug build's check
// that drawing allocates nothing in the trees' arenas holds (tools/tsan-test
// formats the same documents under ThreadSanitizer).
#include "ProgramRunner.h"

#include <ScratchDir.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const std::string kRaces = OYL_CMD_TEST_DATA "/races";

// Runs a generator of the folder with its size into the scratch folder.
std::string generate(const ScratchDir& dir, const std::string& generator, int size)
{
    const std::string fo = dir / (generator + ".fo");
    const ToolRun run = runTool("/usr/bin/python3",
        "'" + kRaces + "/" + generator + ".py' " + std::to_string(size) + " > '" + fo + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return fo;
}

// The PDF as qpdf writes it out uncompressed, one object part a line.
std::string qdfText(const ScratchDir& dir, const std::string& pdf)
{
    const std::string qdf = dir / "qdf.pdf";
    const ToolRun run = runTool("qpdf", "--qdf --object-streams=disable '" + pdf + "' '" + qdf + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return readFile(qdf);
}

// The distinct matches of the pattern's first group.
std::set<std::string> matchesOf(const std::string& text, const std::string& pattern)
{
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

class ProgramDrawingThreadTest : public PdfProgramTest {};

TEST_F(ProgramDrawingThreadTest, GeneratedIdsOfPageSequencesBecomeDestinations)
{
    // Each sequence's id is asked for the first time when its destination
    // is written.
    const std::string fo = generate(dir, "race-generated-id", 60);
    const std::string out = dir / "ids.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_NE((p.out + p.err).find("total 120 pages"), std::string::npos) << p.out << p.err;
    // One named destination per sequence, s0 to s59 (a name tree's
    // limits repeat some, hence the set).
    const std::set<std::string> names = matchesOf(qdfText(dir, out), "\\n *\\((s[0-9]+)\\)\\n");
    EXPECT_EQ(names.size(), 60u);
    EXPECT_EQ(names.count("s0") + names.count("s59"), 2u);
}

TEST_F(ProgramDrawingThreadTest, ButtonIconsAreLoadedOnceFormattedAndDrawn)
{
    const std::string fo = generate(dir, "race-icon-field", 12);
    std::filesystem::copy_file(kRaces + "/race-icon-face.png", dir / "race-icon-face.png");
    const std::string out = dir / "icons.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out }, "", dir.path().string());
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Error Code"), std::string::npos) << p.err;
    // Every button's appearance characteristics name its icon's form.
    EXPECT_EQ(matchesOf(qdfText(dir, out), "/MK <<\\s*/CA \\(Help\\)\\s*/I ([0-9]+) 0 R").size(), 12u);
}

TEST_F(ProgramDrawingThreadTest, CollapsedBordersOfFreedRowsAreJoined)
{
    const std::string out = dir / "rows.pdf";
    const ProgramResult p = runProgram({ "-d", kRaces + "/race-table-rows-tsan.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const ToolRun text = runTool("pdftotext", "'" + out + "' -");
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.output.find("row 0"), std::string::npos);
    EXPECT_NE(text.output.find("row 399"), std::string::npos);
}

// Drawing reads the finished areas alone: what it needs of the formatting
// objects (borders, backgrounds, fonts of fields and annotations, links,
// outline items, the structure of tagged PDF, leaders, columns, page
// labels) was kept on the areas when their pages were finished. A debug
// build asserts that no formatting object is asked for a property while a
// page is drawn, so each of these documents would stop the program there.
TEST_F(ProgramDrawingThreadTest, DrawingAsksTheFormattingObjectsNothing)
{
    struct Document {
        const char* path; // under the test data
        bool tagged;
    };
    const Document documents[] = {
        { "book-links.fo", false }, { "book-navigation.fo", false }, { "outline-items.fo", false },
        { "tagged-manual.fo", true }, { "application-form/application.fo", false },
        { "table-borders.fo", false }, { "business-report.fo", false }, { "boxed-notes.fo", false },
        { "datasheet/datasheet.fo", false }, { "review-notes/review.fo", false }, { "text-lines.fo", false },
        { "bulletin-column-notes.fo", false }, { "report-front-matter.fo", false },
    };
    for (const Document& d : documents) {
        SCOPED_TRACE(d.path);
        const std::string out = dir / "drawn.pdf";
        std::vector<std::string> args = { "-d", std::string(OYL_CMD_TEST_DATA) + "/" + d.path, "-o", out };
        if (d.tagged)
            args.insert(args.begin(), "-tpdf");
        const ProgramResult p = runProgram(args);
        EXPECT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(p.err.find("while drawing"), std::string::npos) << p.err;
        const ToolRun text = runTool("pdftotext", "'" + out + "' -");
        EXPECT_EQ(text.exitCode, 0) << text.output;
        EXPECT_FALSE(text.output.empty());
    }
}

} // namespace
} // namespace RynCommand
