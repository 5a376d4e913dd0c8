// What a default run (no embedding option) makes of fonts: every font of
// the PDF can be shown by any viewer and gives its text back, the common
// font names select faces of the same metrics, and text that needs other
// fonts reports each cause once.
#include "ProgramRunner.h"

#include <QpdfCheck.h>
#include <TestFonts.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

// One row of pdffonts: name (without subset tag), type, encoding and the
// three yes/no columns.
struct FontRow {
    std::string name, type, encoding;
    bool embedded = false;
    std::string line;
};

std::vector<FontRow> fontRows(const std::string& pdf)
{
    std::vector<FontRow> rows;
    std::istringstream lines(runTool("pdffonts", "'" + pdf + "'").output);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        if (n < 2 || line.empty())
            continue; // header and rule
        std::istringstream words(line);
        std::vector<std::string> cells;
        for (std::string cell; words >> cell;)
            cells.push_back(cell);
        if (cells.size() < 8)
            continue;
        FontRow row;
        row.line = line;
        row.name = cells[0].size() > 7 && cells[0][6] == '+' ? cells[0].substr(7) : cells[0];
        const size_t k = cells.size();
        // name type [words of the type] encoding emb sub uni object generation
        row.encoding = cells[k - 6];
        row.embedded = cells[k - 5] == "yes";
        for (size_t i = 1; i < k - 6; ++i)
            row.type += (row.type.empty() ? "" : " ") + cells[i];
        rows.push_back(row);
    }
    return rows;
}

class ProgramFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        // The packaged DejaVu, Liberation and WenQuanYi faces, and nothing
        // else of the machine.
        const std::string config = dir / "fonts.xml";
        std::ofstream out(config);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<font-config windows-registry=\"disable\">\n";
        for (const auto& [package, file] :
            { std::pair { &TestFonts::kDejaVu, "DejaVuSans.ttf" },
                std::pair { &TestFonts::kLiberation, "LiberationSerif-Regular.ttf" },
                std::pair { &TestFonts::kWenQuanYi, "wqy-microhei.ttc" } }) {
            out << "  <font-folder path=\"" << TestFonts::fontFolder(*package, file).string()
                << "\"/>\n";
        }
        out << "</font-config>\n";
        out.close();
        setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    }

    // Formats the blocks (each "attributes|text") into out.pdf; the
    // program's result.
    ProgramResult format(const std::vector<std::pair<std::string, std::string>>& blocks,
        const std::vector<std::string>& extra = {})
    {
        std::string fo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
                         "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
                         "page-width=\"210mm\" page-height=\"297mm\" margin=\"20mm\">"
                         "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                         "<fo:page-sequence master-reference=\"p\"><fo:flow "
                         "flow-name=\"xsl-region-body\">\n";
        for (const auto& [attributes, text] : blocks)
            fo += "<fo:block " + attributes + ">" + text + "</fo:block>\n";
        fo += "</fo:flow></fo:page-sequence></fo:root>\n";
        std::ofstream(dir / "in.fo") << fo;
        std::vector<std::string> args { "-d", dir / "in.fo", "-o", out };
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(args);
    }

    ScratchDir dir;
    const std::string out = dir / "out.pdf";
};

// Without -peb the writer decides per font; whatever it decides, each font
// is embedded or a simple font with a standard encoding, and the text
// reads back. Japanese text has no predefined CMap in the writer: it takes
// the embedded Identity route.
TEST_F(ProgramFontsTest, DefaultRunWritesOnlyFontsEveryViewerShows)
{
    const std::vector<std::pair<std::string, std::string>> blocks {
        { "font-family=\"DejaVu Sans\"", "Latin words: quick brown fox, na\xC3\xAFve caf\xC3\xA9." },
        { "font-family=\"DejaVu Serif\"",
            "Greek words: \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
            "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5." },
        { "font-family=\"WenQuanYi Micro Hei\" language=\"ja\"",
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0 "
            "\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA" },
        { "font-family=\"WenQuanYi Micro Hei\" language=\"zh\"",
            "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xBD\x93" },
    };
    for (const std::vector<std::string>& extra :
        { std::vector<std::string> {}, std::vector<std::string> { "-peb", "0" } }) {
        SCOPED_TRACE(extra.empty() ? "no option" : "-peb 0");
        std::filesystem::remove(out);
        const ProgramResult p = format(blocks, extra);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const QpdfCheckResult check = qpdfCheck(readFile(out), "oylcmd-default-fonts");
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const std::vector<FontRow> rows = fontRows(out);
        ASSERT_FALSE(rows.empty());
        std::set<std::string> names;
        for (const FontRow& row : rows) {
            names.insert(row.name);
            const bool simple = row.type == "TrueType" || row.type == "Type 1";
            const bool standard = row.encoding == "WinAnsi" || row.encoding == "Standard"
                || row.encoding == "MacRoman";
            EXPECT_TRUE(row.embedded || (simple && standard)) << row.line;
        }
        EXPECT_EQ(names, (std::set<std::string> { "DejaVuSans", "DejaVuSerif", "WenQuanYiMicroHei" }));
        const std::string text = squeezed(runTool("pdftotext", "'" + out + "' -").output);
        for (const auto& [attributes, words] : blocks)
            EXPECT_NE(text.find(squeezed(words)), std::string::npos) << words << "\n" << text;
    }
}

// Times, Helvetica and Courier and their Windows names select the
// Liberation faces of the same metrics, in every weight and style; a name
// that nothing stands in for is reported once.
TEST_F(ProgramFontsTest, CommonFontNamesSelectFacesOfTheSameMetrics)
{
    const struct {
        const char* family;
        const char* face;
    } names[] = {
        { "Times", "LiberationSerif" },
        { "Times New Roman", "LiberationSerif" },
        { "Helvetica", "LiberationSans" },
        { "Arial", "LiberationSans" },
        { "Courier", "LiberationMono" },
        { "Courier New", "LiberationMono" },
    };
    const struct {
        const char* attributes;
        const char* suffix;
    } styles[] = {
        { "", "" },
        { " font-weight=\"bold\"", "-Bold" },
        { " font-style=\"italic\"", "-Italic" },
        { " font-weight=\"bold\" font-style=\"italic\"", "-BoldItalic" },
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.family);
        std::vector<std::pair<std::string, std::string>> blocks;
        std::set<std::string> expected;
        for (const auto& s : styles) {
            blocks.emplace_back(std::string("font-family=\"") + n.family + "\"" + s.attributes,
                std::string("Text of ") + n.family + s.suffix);
            expected.insert(std::string(n.face) + s.suffix);
        }
        std::filesystem::remove(out);
        const ProgramResult p = format(blocks);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(p.err.find("Missing font family"), std::string::npos) << p.err;
        std::set<std::string> faces;
        for (const FontRow& row : fontRows(out))
            faces.insert(row.name);
        EXPECT_EQ(faces, expected);
    }

    const ProgramResult p = format({ { "font-family=\"No Such Family\"", "One" },
        { "font-family=\"No Such Family\"", "Two" }, { "font-family=\"No Such Family\"", "Three" } });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    int reports = 0;
    for (const std::string& line : p.errLines())
        reports += line.find("Missing font family: 'No Such Family'") != std::string::npos;
    EXPECT_EQ(reports, 1) << p.err;
}

// A page of ideographs in a Latin face: a missing or fallen-back glyph is
// reported once per face and block, not once per character.
TEST_F(ProgramFontsTest, TextInAFallbackFontReportsEachCauseOnce)
{
    std::string ideographs;
    for (int i = 0; i < 1500; ++i) {
        const int c = 0x4E00 + (i * 37) % 400;
        ideographs += static_cast<char>(0xE0 | (c >> 12));
        ideographs += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        ideographs += static_cast<char>(0x80 | (c & 0x3F));
    }
    const ProgramResult p = format({ { "font-family=\"DejaVu Sans\"", ideographs },
        { "font-family=\"DejaVu Sans\"", "\xE4\xB8\x80 second paragraph \xE4\xB8\x81" } });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    // Each line of the report names a face; the ideographs come as one
    // line with their number.
    int reports = 0;
    for (const std::string& line : p.errLines())
        reports += line.find(" glyph U+") != std::string::npos;
    EXPECT_GE(reports, 1) << p.err;
    EXPECT_LE(reports, 2) << p.err;
    EXPECT_NE(p.err.find("characters of CJK Unified Ideographs in all (U+4E"), std::string::npos)
        << p.err;
}

// A paragraph in a Latin face that starts with an ideograph no face has:
// the ideographs after it that the Japanese fallback face has are drawn in
// that face and read back, not left in the Latin face without width (the
// whole paragraph used to vanish but for its last character).
TEST_F(ProgramFontsTest, IdeographsAfterOneThatNoFaceHasStayOnThePage)
{
    const std::filesystem::path ipa = TestFonts::fontFile(TestFonts::kIpaGothic, "ipag.ttf");
    ASSERT_TRUE(std::filesystem::is_regular_file(ipa))
        << ipa << " is missing: install " << TestFonts::kIpaGothic.debianPackages;
    const std::string config = dir / "fonts-ipa.xml";
    std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<font-config windows-registry=\"disable\">\n"
                             "  <font-folder path=\""
                          << TestFonts::fontFolder(TestFonts::kDejaVu, "DejaVuSans.ttf").string()
                          << "\"/>\n  <font-folder path=\"" << ipa.parent_path().string()
                          << "\"/>\n</font-config>\n";
    setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    // U+9FC4 is newer than the fallback face; the words are in it.
    const std::string words = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xBD\x93";
    std::string text = "\xE9\xBF\x84";
    std::string expected;
    for (int i = 0; i < 40; ++i)
        expected += words;
    const ProgramResult p = format({ { "font-family=\"DejaVu Sans\"", text + expected } });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_NE(p.err.find("Missing glyph U+9FC4"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("Fallbacked glyph U+4E2D"), std::string::npos) << p.err;
    // Lines of ideographs are broken anywhere: their ends are left out.
    std::string got;
    for (char c : runTool("pdftotext", "'" + out + "' -").output)
        if (!std::isspace(static_cast<unsigned char>(c)))
            got += c;
    EXPECT_NE(got.find(expected), std::string::npos) << got;
    bool ipaUsed = false;
    for (const FontRow& row : fontRows(out))
        ipaUsed = ipaUsed || row.name == "IPAGothic";
    EXPECT_TRUE(ipaUsed);
}

} // namespace
} // namespace RynCommand
