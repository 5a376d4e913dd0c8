// A document drawn from its saved area tree: the program writes the area
// tree of a document, reads that file back as its input and draws it; the
// PDF has the text, links, outline, named destinations, structure tree
// and form fields of the PDF drawn at once from the same document, and its
// pages look the same. So the areas carry everything the render layer
// reads.
#include "ProgramRunner.h"

#include <ToolRun.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const std::string kContent = OYL_CMD_TEST_DATA "/pdf-content.py";

struct ReloadCase {
    const char* name;
    const char* document; // under the test data
    const char* feature; // what the direct run's PDF must have, so that it is compared
    std::vector<std::string> options;
};

void PrintTo(const ReloadCase& c, std::ostream* out)
{
    *out << c.document;
}

class ReloadedAreaTreeTest : public PdfProgramTest, public ::testing::WithParamInterface<ReloadCase> {
protected:
    void SetUp() override
    {
        PdfProgramTest::SetUp();
        if (!IsSkipped() && runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
            GTEST_SKIP() << "python3-pikepdf is needed (tools/install-deps)";
    }

    // The program's run with the case's options; false with the message
    // recorded when it fails.
    bool run(std::vector<std::string> args)
    {
        const std::vector<std::string>& options = GetParam().options;
        args.insert(args.begin(), options.begin(), options.end());
        const ProgramResult r = runProgram(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0;
    }

    // The two files' lines where they differ (diff's own output), empty
    // when they are the same.
    std::string difference(const std::string& a, const std::string& b)
    {
        return runTool("diff", "'" + a + "' '" + b + "' | head -60").output;
    }
};

TEST_P(ReloadedAreaTreeTest, DrawsWhatTheDirectRunDraws)
{
    const std::string fo = std::string(OYL_CMD_TEST_DATA) + "/" + GetParam().document;
    const std::string direct = dir / "direct.pdf", tree = dir / "tree.xml", reloaded = dir / "reloaded.pdf";
    ASSERT_TRUE(run({ "-d", fo, "-o", direct }));
    ASSERT_TRUE(run({ "-d", fo, "-o", tree, "-p", "@AreaTree" }));
    ASSERT_TRUE(run({ "-d", tree, "-o", reloaded }));

    for (const std::string& pdf : { direct, reloaded }) {
        ASSERT_EQ(runTool("pdftotext", "-layout '" + pdf + "' '" + pdf + ".txt'").exitCode, 0);
        const ToolRun content = runTool("/usr/bin/python3", "'" + kContent + "' '" + pdf + "' > '" + pdf + ".content'");
        ASSERT_EQ(content.exitCode, 0) << content.output;
    }
    const std::string text = difference(direct + ".txt", reloaded + ".txt");
    EXPECT_TRUE(text.empty()) << "the text differs:\n" << text;
    const std::string content = difference(direct + ".content", reloaded + ".content");
    EXPECT_TRUE(content.empty()) << "links, outline, destinations, structure or fields differ:\n" << content;
    EXPECT_NE(readFile(direct + ".content").find(GetParam().feature), std::string::npos)
        << "the document has nothing of what it stands for";
    // And the pages look the same: borders, backgrounds, colours, fonts
    // and graphics came through the file too.
    if (haveTool("pdftoppm")) {
        for (const std::string& pdf : { direct, reloaded })
            ASSERT_EQ(runTool("pdftoppm", "-r 50 '" + pdf + "' '" + pdf + "'").exitCode, 0);
        int pages = 0;
        for (int page = 1; std::filesystem::exists(direct + "-" + std::to_string(page) + ".ppm"); ++page, ++pages) {
            const std::string image = "-" + std::to_string(page) + ".ppm";
            EXPECT_TRUE(readFile(direct + image) == readFile(reloaded + image)) << "page " << page;
        }
        EXPECT_GT(pages, 0);
        EXPECT_FALSE(std::filesystem::exists(reloaded + "-" + std::to_string(pages + 1) + ".ppm"));
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ReloadedAreaTreeTest,
    ::testing::Values(ReloadCase { "links", "book-links.fo", "/Link", {} },
        ReloadCase { "bookmarks", "book-navigation.fo", "/Outlines", {} },
        ReloadCase { "outline", "outline-items.fo", "/Outlines", {} },
        ReloadCase { "tagged", "tagged-manual.fo", "/StructTreeRoot", { "-tpdf" } },
        ReloadCase { "fields", "application-form/application.fo", "/AcroForm", {} },
        // Collapsed borders, whose joins were found through the tables'
        // grids when the pages were finished.
        ReloadCase { "table_borders", "table-borders.fo", "page 1", {} },
        ReloadCase { "business_report", "business-report.fo", "page 1", {} },
        ReloadCase { "tables_report", "tables-report.fo", "page 1", {} },
        // Dots at a pattern width wider than a dot: the room after each
        // repetition is worked out by the layout only.
        ReloadCase { "dot_leaders", "contents-dot-leaders.fo", "page 1", {} }),
    [](const ::testing::TestParamInfo<ReloadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace RynCommand
