// -pgbar as users see it: on a terminal one line that is rewritten in place
// with the pages formatted and rendered; in a file or pipe plain lines.
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

// A document of twelve pages: one block on each.
std::string twelvePages()
{
    std::string fo = "<?xml version=\"1.0\"?>\n"
                     "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\">"
                     "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"200pt\""
                     " page-height=\"200pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                     "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">";
    for (int i = 1; i <= 12; ++i)
        fo += "<fo:block break-before=\"page\">Page " + std::to_string(i) + "</fo:block>";
    return fo + "</fo:flow></fo:page-sequence></fo:root>\n";
}

std::vector<std::string> split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t end; (end = text.find(at, from)) != std::string::npos; from = end + 1)
        parts.push_back(text.substr(from, end - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The shapes of an update of the terminal line, with every number written
// as N: "Formatted N pages (done), rendered N pages" and the like, cleared
// to the end of the line.
std::set<std::string> updateShapes()
{
    std::set<std::string> shapes;
    for (const std::string start : { "F", "Pass N: f" })
        for (const std::string formatted : { "ormatted N page", "ormatted N pages" })
            for (const std::string done : { "", " (done)" })
                for (const std::string rendered :
                    { "", ", rendered N page", ", rendered N pages", ", rendered N page (done)",
                        ", rendered N pages (done)" })
                    shapes.insert(start + formatted + done + rendered + "\x1b[K");
    return shapes;
}

std::string shapeOf(const std::string& text)
{
    std::string shape;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (shape.empty() || shape.back() != 'N')
                shape += 'N';
        } else {
            shape += text[i];
        }
    }
    return shape;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        std::ofstream(doc, std::ios::binary) << twelvePages();
    }
    ScratchDir dir;
    const std::string doc = dir / "twelve.fo";
    const std::string pdf = dir / "twelve.pdf";
};

TEST_F(ProgressTest, PlainLinesWhenNotATerminal)
{
    const ProgramResult r = runProgram({ "-d", doc, "-o", pdf, "-pgbar" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    std::vector<std::string> lines = r.errLines();
    // The line end that closes the progress, then the result line.
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines.back(), "OylCmd :Formatting finished normally :total 12 pages");
    lines.pop_back();
    EXPECT_EQ(lines.back(), "");
    lines.pop_back();
    // Formatting runs ahead of rendering on its own thread, so the two
    // stages' lines may interleave; each stage keeps its order.
    std::vector<std::string> formatting, rendering;
    for (const std::string& line : lines)
        (line.rfind("Render", 0) == 0 ? rendering : formatting).push_back(line);
    EXPECT_EQ(formatting, (std::vector<std::string> { "Formatted 10 pages", "Formatting done: 12 pages" }));
    EXPECT_EQ(rendering, (std::vector<std::string> { "Rendered 10 pages", "Rendering done: 12 pages" }));
}

TEST_F(ProgressTest, OneLineRewrittenInPlaceOnATerminal)
{
    const std::set<std::string> shapes = updateShapes();
    const struct {
        const char* what;
        std::vector<std::string> extra;
        const char* result;
    } runs[] = {
        { "with the result line", {}, "OylCmd :Formatting finished normally :total 12 pages" },
        { "-silent keeps the progress", { "-silent" }, "" },
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        std::vector<std::string> args { "-d", doc, "-o", pdf, "-pgbar" };
        args.insert(args.end(), run.extra.begin(), run.extra.end());
        const ProgramResult r = runProgramOnTerminal(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The progress line, closed by one line end, then the result line.
        std::vector<std::string> lines = split(r.err, '\n');
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "");
        lines.pop_back();
        if (*run.result) {
            ASSERT_EQ(lines.size(), 2u) << r.err;
            EXPECT_EQ(lines[1], run.result);
        } else {
            ASSERT_EQ(lines.size(), 1u) << r.err;
        }
        const std::vector<std::string> updates = split(lines[0], '\r');
        ASSERT_GE(updates.size(), 3u) << r.err;
        EXPECT_EQ(updates[0], "");
        long formatted = 0;
        for (size_t i = 1; i < updates.size(); ++i) {
            EXPECT_EQ(shapes.count(shapeOf(updates[i])), 1u) << updates[i];
            const long count = std::stol(updates[i].substr(updates[i].find("ormatted ") + 9));
            EXPECT_GE(count, formatted) << updates[i];
            formatted = count;
        }
        EXPECT_EQ(updates.back(), "Formatted 12 pages (done), rendered 12 pages (done)\x1b[K");
    }
}

} // namespace
} // namespace RynCommand
