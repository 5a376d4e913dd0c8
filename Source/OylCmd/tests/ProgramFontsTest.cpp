// What a default run (no embedding option) makes of fonts: every font of
// the PDF can be shown by any viewer and gives its text back, the common
// font names select faces of the same metrics, and text that needs other
// fonts reports each cause once.
#include "ProgramRunner.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <TestFonts.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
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

// One word of pdftotext -bbox: its box in points, y from the top.
struct WordBox {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

std::vector<WordBox> wordBoxes(const std::string& pdf)
{
    std::vector<WordBox> words;
    const std::string html = runTool("pdftotext", "-bbox '" + pdf + "' -").output;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        WordBox w;
        const size_t close = html.find('>', at);
        const size_t end = html.find("</word>", close);
        if (close == std::string::npos || end == std::string::npos
            || std::sscanf(html.c_str() + at,
                   "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin,
                   &w.xMax, &w.yMax)
                != 4)
            break;
        w.text = html.substr(close + 1, end - close - 1);
        words.push_back(w);
    }
    return words;
}

// The packaged DejaVu and IPAGothic faces become the program's fonts;
// false when IPAGothic is not installed.
bool useDejaVuAndIpaGothic(const std::string& config)
{
    const std::filesystem::path ipa = TestFonts::fontFile(TestFonts::kIpaGothic, "ipag.ttf");
    if (!std::filesystem::is_regular_file(ipa))
        return false;
    std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<font-config windows-registry=\"disable\">\n"
                             "  <font-folder path=\""
                          << TestFonts::fontFolder(TestFonts::kDejaVu, "DejaVuSans.ttf").string()
                          << "\"/>\n  <font-folder path=\"" << ipa.parent_path().string()
                          << "\"/>\n</font-config>\n";
    setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    return true;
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
// is embedded, a simple font with a standard encoding or a composite font
// under a predefined CJK CMap, and the text reads back.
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
            const bool predefined = row.type == "CID TrueType" && row.encoding.rfind("Uni", 0) == 0;
            EXPECT_TRUE(row.embedded || (simple && standard) || predefined) << row.line;
        }
        EXPECT_EQ(names, (std::set<std::string> { "DejaVuSans", "DejaVuSerif", "WenQuanYiMicroHei" }));
        const std::string text = squeezed(runTool("pdftotext", "'" + out + "' -").output);
        for (const auto& [attributes, words] : blocks)
            EXPECT_NE(text.find(squeezed(words)), std::string::npos) << words << "\n" << text;
    }
}

// The subset tags come from what each subset holds: two runs of one
// document write the same bytes apart from the dates and the file
// identifier, and subsets of other glyphs get other tags.
TEST_F(ProgramFontsTest, EqualInputGivesAnEqualPdf)
{
    // The bytes of the PDF without its dates and file identifier.
    const auto normalised = [](std::string bytes) {
        static const std::regex kVolatile(
            R"((/CreationDate|/ModDate) *\([^)]*\)|/ID *\[[^\]]*\]|<xmp:[A-Za-z]*Date>[^<]*<|uuid:[0-9a-f-]+)");
        return std::regex_replace(bytes, kVolatile, "");
    };
    const auto tags = [](const std::string& pdf) {
        std::set<std::string> found;
        std::istringstream lines(runTool("pdffonts", "'" + pdf + "'").output);
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 7 && line[6] == '+')
                found.insert(line.substr(0, 7));
        return found;
    };
    const std::vector<std::pair<std::string, std::string>> blocks {
        { "font-family=\"DejaVu Sans\"", "Subset words" },
        { "font-family=\"Liberation Serif\"", "Another face" },
    };
    ASSERT_EQ(format(blocks, { "-peb", "1" }).exitCode, 0);
    const std::string first = readFile(out);
    const std::set<std::string> firstTags = tags(out);
    EXPECT_EQ(firstTags.size(), 2u) << runTool("pdffonts", "'" + out + "'").output;
    std::filesystem::remove(out);
    ASSERT_EQ(format(blocks, { "-peb", "1" }).exitCode, 0);
    EXPECT_EQ(tags(out), firstTags);
    EXPECT_TRUE(normalised(readFile(out)) == normalised(first));

    ASSERT_EQ(format({ { "font-family=\"DejaVu Sans\"", "Other glyphs" }, blocks[1] }, { "-peb", "1" }).exitCode, 0);
    const std::set<std::string> otherTags = tags(out);
    std::vector<std::string> common;
    std::set_intersection(firstTags.begin(), firstTags.end(), otherTags.begin(), otherTags.end(),
        std::back_inserter(common));
    EXPECT_EQ(common.size(), 1u); // the Liberation Serif subset is the same
}

// A family whose file is damaged is a warning and falls back as a missing
// family does: the run goes on under -x 3 with the text in another face,
// and without it stops at the warning, never with a fatal error.
TEST_F(ProgramFontsTest, ADamagedFontFileFallsBackLikeAMissingFamily)
{
    const std::filesystem::path folder = dir / "damaged-fonts";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(TestFonts::fontFolder(TestFonts::kLiberation, "LiberationSerif-Regular.ttf")
            / "LiberationSerif-Regular.ttf",
        folder / "LiberationSerif-Regular.ttf");
    // DejaVu Sans with its GSUB table overwritten: the catalog lists the
    // family, its face cannot be opened.
    std::string font = readFile(TestFonts::fontFolder(TestFonts::kDejaVu, "DejaVuSans.ttf") / "DejaVuSans.ttf");
    const size_t record = font.find("GSUB");
    ASSERT_NE(record, std::string::npos);
    const size_t offset = size_t(uint8_t(font[record + 8])) << 24 | size_t(uint8_t(font[record + 9])) << 16
        | size_t(uint8_t(font[record + 10])) << 8 | uint8_t(font[record + 11]);
    std::fill_n(font.begin() + long(offset), 64, '\xEE');
    std::ofstream(folder / "DejaVuSans.ttf", std::ios::binary) << font;
    const std::string config = dir / "damaged.xml";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<font-config windows-registry=\"disable\">"
                             "<font-folder path=\"" << folder.string() << "\"/></font-config>\n";
    setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);

    const std::vector<std::pair<std::string, std::string>> blocks { { "font-family=\"DejaVu Sans\"", "Fallen back" } };
    const ProgramResult stopped = format(blocks, { "-peb", "1" });
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err;
    EXPECT_EQ(stopped.err.find("FATAL"), std::string::npos) << stopped.err;

    const ProgramResult going = format(blocks, { "-peb", "1", "-x", "3" });
    ASSERT_EQ(going.exitCode, 0) << going.err;
    EXPECT_NE(going.err.find("WARNING: Error Code  : 23042 (5A02)"), std::string::npos) << going.err;
    EXPECT_NE(going.err.find("Create font error: DejaVu Sans"), std::string::npos) << going.err;
    const std::vector<FontRow> rows = fontRows(out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "LiberationSerif");
    EXPECT_NE(runTool("pdftotext", "'" + out + "' -").output.find("Fallen back"), std::string::npos);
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
    ASSERT_TRUE(useDejaVuAndIpaGothic(dir / "fonts-ipa.xml"))
        << "IPAGothic is missing: install " << TestFonts::kIpaGothic.debianPackages;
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

// The text without its white space: lines of one character apiece read
// back as the paragraph.
std::string unspaced(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    }
    return out;
}

// The CJK faces of their Debian packages, and nothing else of the machine.
void useCjkFaces(const std::string& config)
{
    std::ofstream out(config);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<font-config windows-registry=\"disable\">\n";
    for (const auto& [package, file] : { std::pair { &TestFonts::kIpaGothic, "ipag.ttf" },
             std::pair { &TestFonts::kWenQuanYi, "wqy-microhei.ttc" },
             std::pair { &TestFonts::kArphicGb, "gbsn00lp.ttf" },
             std::pair { &TestFonts::kArphicBig5, "bsmi00lp.ttf" },
             std::pair { &TestFonts::kNanum, "NanumGothic.ttf" } }) {
        const std::filesystem::path path = TestFonts::fontFile(*package, file);
        ASSERT_TRUE(std::filesystem::is_regular_file(path))
            << path << " is missing: install " << package->debianPackages;
        out << "  <font-folder path=\"" << path.parent_path().string() << "\"/>\n";
    }
    out << "</font-config>\n";
    out.close();
    setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
}

// Dark pixels of a page drawn at 144 dpi inside a box given in points.
int inkIn(const PpmImage& page, const WordBox& w)
{
    int ink = 0;
    for (int y = static_cast<int>(w.yMin * 2); y < std::min<int>(std::ceil(w.yMax * 2), page.height); ++y) {
        for (int x = static_cast<int>(w.xMin * 2); x < std::min<int>(std::ceil(w.xMax * 2), page.width); ++x)
            ink += page.rgb(x, y)[0] < 128;
    }
    return ink;
}

// Japanese, Chinese and Korean text in faces that the embedding decision
// leaves without their program: composite fonts under the predefined CMap
// that the face's language, pitch and the PDF version name, not embedded,
// that a viewer shows from its own fonts and reads back. The column holds
// one character (or Korean word) a line, so that the widths by CID place
// each of them where the same document with its fonts embedded does.
TEST_F(ProgramFontsTest, CjkTextGoesOutUnderThePredefinedCMapOfItsLanguage)
{
    if (!haveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is needed (poppler-utils)";
    const struct Face {
        const char* family;
        const char* baseFont; // as pdffonts lists it
        const char* language;
        const char* text;
        const char* cmap14; // at PDF 1.4 (code kind UCS-2)
        const char* cmap17; // at PDF 1.7 (UTF-16)
    } faces[] = {
        // Fixed pitch: the half-width CMap of Japanese at 1.4.
        { "IPAGothic", "IPAGothic", "ja",
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7"
            "\xE3\x81\x99\xE3\x80\x82\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A",
            "UniJIS-UCS2-HW-H", "UniJIS-UTF16-H" },
        // Its code-page bits make WenQuanYi Japanese.
        { "WenQuanYi Micro Hei", "WenQuanYiMicroHei", "ja",
            "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE4\xBA\x8C\xE8\xA1\x8C\xE7\x9B\xAE\xE3\x81\xA7"
            "\xE3\x81\x99\xE3\x80\x82",
            "UniJIS-UCS2-H", "UniJIS-UTF16-H" },
        { "AR PL SungtiL GB", "BousungEG-Light-GB", "zh",
            "\xE4\xB8\xAD\xE6\x96\x87\xE7\xAE\x80\xE4\xBD\x93\xE5\xAD\x97\xE7\x9A\x84\xE6\xAE\xB5"
            "\xE8\x90\xBD\xEF\xBC\x8C\xE8\xBF\x99\xE6\x98\xAF\xE6\xB5\x8B\xE8\xAF\x95\xE3\x80\x82",
            "UniGB-UCS2-H", "UniGB-UTF16-H" },
        { "AR PL Mingti2L Big5", "ShanHeiSun-Light", "zh",
            "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE6\xAE\xB5\xE8\x90\xBD"
            "\xEF\xBC\x8C\xE9\x80\x99\xE6\x98\xAF\xE6\xB8\xAC\xE8\xA9\xA6\xE3\x80\x82",
            "UniCNS-UCS2-H", "UniCNS-UTF16-H" },
        { "NanumGothic", "NanumGothic", "ko",
            "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEB\x8B\xA8\xEC\x9E\x85\xEB\x8B\x88"
            "\xEB\x8B\xA4. \xEC\x8B\x9C\xED\x97\x98.",
            "UniKS-UCS2-H", "UniKS-UTF16-H" },
    };
    useCjkFaces(dir / "fonts-cjk.xml");
    std::vector<std::pair<std::string, std::string>> blocks;
    for (const Face& face : faces)
        blocks.emplace_back(std::string("font-family=\"") + face.family + "\" language=\"" + face.language
                + "\" font-size=\"6pt\" end-indent=\"472pt\"",
            face.text);

    const std::string embedded = dir / "embedded.pdf";
    for (const std::string version : { "1.4", "1.7" }) {
        SCOPED_TRACE("PDF " + version);
        std::filesystem::remove(out);
        const ProgramResult p = format(blocks, { "-pdfver", version });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(p.err.find("3325"), std::string::npos) << p.err;
        const QpdfCheckResult check = qpdfCheck(readFile(out), "oylcmd-cjk-cmaps");
        EXPECT_EQ(check.exitCode, 0) << check.output;

        const std::vector<FontRow> rows = fontRows(out);
        EXPECT_EQ(rows.size(), std::size(faces));
        for (const Face& face : faces) {
            const std::string cmap = version == "1.4" ? face.cmap14 : face.cmap17;
            bool listed = false;
            for (const FontRow& row : rows) {
                if (row.name != face.baseFont)
                    continue;
                listed = true;
                EXPECT_EQ(row.encoding, cmap) << row.line;
                EXPECT_EQ(row.type, "CID TrueType") << row.line;
                EXPECT_FALSE(row.embedded) << row.line;
            }
            EXPECT_TRUE(listed) << face.baseFont;
        }
        const std::string text = unspaced(runTool("pdftotext", "'" + out + "' -").output);
        for (const Face& face : faces)
            EXPECT_NE(text.find(unspaced(face.text)), std::string::npos) << face.text << "\n" << text;

        const std::vector<WordBox> words = wordBoxes(out);
        ASSERT_EQ(runProgram({ "-d", dir / "in.fo", "-o", embedded, "-pdfver", version, "-peb", "1" })
                      .exitCode,
            0);
        const std::vector<WordBox> expected = wordBoxes(embedded);
        ASSERT_GT(words.size(), 50u);
        ASSERT_EQ(words.size(), expected.size());
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, expected[i].text);
            EXPECT_NEAR(words[i].xMin, expected[i].xMin, 0.5) << words[i].text;
            EXPECT_NEAR(words[i].xMax, expected[i].xMax, 0.5) << words[i].text;
            EXPECT_NEAR(words[i].yMin, expected[i].yMin, 0.5) << words[i].text;
            EXPECT_NEAR(words[i].yMax, expected[i].yMax, 0.5) << words[i].text;
        }

        const ToolRun picture = runTool(
            "pdftoppm", "-r 144 -gray -singlefile '" + out + "' '" + (dir / "page") + "'");
        ASSERT_EQ(picture.exitCode, 0) << picture.output;
        PpmImage page;
        ASSERT_TRUE(page.read(dir / "page.pgm"));
        for (const WordBox& w : words)
            EXPECT_GT(inkIn(page, w), 0) << "no ink on " << w.text;
    }
}

// A character the face has but the CMap of its language lacks (Latin
// letters beyond Latin-1 in a Japanese face at PDF 1.4) goes out in the
// face's embedded subset beside the CMap font, and still shows.
TEST_F(ProgramFontsTest, ACharacterTheCMapLacksGoesOutInTheEmbeddedSubset)
{
    if (!haveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is needed (poppler-utils)";
    useCjkFaces(dir / "fonts-cjk.xml");
    // "日本", A with breve, "の", O with double acute, one a line.
    const std::string text = "\xE6\x97\xA5\xE6\x9C\xAC\xC4\x82\xE3\x81\xAE\xC5\x90";
    const ProgramResult p
        = format({ { "font-family=\"IPAGothic\" language=\"ja\" end-indent=\"468pt\"", text } },
            { "-pdfver", "1.4" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "oylcmd-cjk-forced");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    std::set<std::string> fonts;
    for (const FontRow& row : fontRows(out))
        fonts.insert(row.name + " " + row.encoding + (row.embedded ? " embedded" : ""));
    EXPECT_EQ(fonts,
        (std::set<std::string> { "IPAGothic UniJIS-UCS2-HW-H", "IPAGothic Identity-H embedded" }));
    EXPECT_EQ(unspaced(runTool("pdftotext", "'" + out + "' -").output), text);
    const ToolRun picture = runTool(
        "pdftoppm", "-r 144 -gray -singlefile '" + out + "' '" + (dir / "page") + "'");
    ASSERT_EQ(picture.exitCode, 0) << picture.output;
    PpmImage page;
    ASSERT_TRUE(page.read(dir / "page.pgm"));
    const std::vector<WordBox> words = wordBoxes(out);
    EXPECT_EQ(words.size(), 5u);
    for (const WordBox& w : words)
        EXPECT_GT(inkIn(page, w), 0) << "no ink on " << w.text;
}

// Text set in a stretched font is drawn as narrow as it was laid out (the
// font's width ratio as horizontal scaling), plain and justified: its words
// neither run into what follows nor leave a gap.
TEST_F(ProgramFontsTest, StretchedTextIsDrawnAsNarrowAsItIsLaidOut)
{
    const ProgramResult p = format({
        { "font-family=\"DejaVu Sans\"", "abcde fghij" },
        { "font-family=\"DejaVu Sans\" font-stretch=\"80%\"", "abcde fghij" },
        { "font-family=\"DejaVu Sans\" font-stretch=\"50%\" text-align=\"justify\" "
          "text-align-last=\"justify\"",
            "abcde fghij" },
    });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::vector<WordBox> words = wordBoxes(out);
    ASSERT_EQ(words.size(), 6u);
    const double margin = 20 / 25.4 * 72;
    const double width = words[0].xMax - words[0].xMin;
    EXPECT_NEAR(words[2].xMax - words[2].xMin, 0.8 * width, 0.1);
    EXPECT_NEAR(words[3].xMin - margin, 0.8 * (words[1].xMin - margin), 0.1);
    EXPECT_NEAR(words[3].xMax - words[3].xMin, 0.8 * (words[1].xMax - words[1].xMin), 0.1);
    // Justified: half as wide, the second word ending at the end edge.
    EXPECT_NEAR(words[4].xMax - words[4].xMin, 0.5 * width, 0.1);
    EXPECT_NEAR(words[5].xMax, 210 / 25.4 * 72 - margin, 0.1);
}

// Justified lines are drawn as wide as they are laid out: word spaces that
// shrink let the glyphs end at the end edge (not past it), and the slack of
// a line of kana goes between the kana (not into one gap after them).
TEST_F(ProgramFontsTest, JustifiedLinesAreDrawnWithinTheirWidth)
{
    ASSERT_TRUE(useDejaVuAndIpaGothic(dir / "fonts-ipa.xml"))
        << "IPAGothic is missing: install " << TestFonts::kIpaGothic.debianPackages;
    // The first line holds "notes." only with its spaces shrunk.
    const std::string latin = "revenue expected and year held in the revenue sales currency below with "
                              "demand margin notes. Growth international expected investment the "
                              "risks costs year investment the risks costs of the year.";
    std::string kana;
    for (int i = 0; i < 44; ++i)
        kana += i % 2 ? "\xE3\x81\x84" : "\xE3\x81\x82"; // a, i
    const ProgramResult p = format({
        { "font-family=\"DejaVu Sans\" font-size=\"10pt\" text-align=\"justify\" "
          "xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\" kwr:text-justify=\"inter-word\"",
            latin },
        { "font-family=\"IPAGothic\" font-size=\"10pt\" xml:lang=\"ja\" text-align=\"justify\"",
            kana + " internationalization" },
    });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const double margin = 20 / 25.4 * 72;
    const double endEdge = 210 / 25.4 * 72 - margin;
    // The right end of each line, lines told apart by their tops.
    std::map<long, std::pair<double, double>> lines; // top -> leftmost start, rightmost end
    for (const WordBox& w : wordBoxes(out)) {
        auto [it, fresh] = lines.try_emplace(std::lround(w.yMin), w.xMin, w.xMax);
        it->second.first = std::min(it->second.first, w.xMin);
        it->second.second = std::max(it->second.second, w.xMax);
    }
    // Latin: two full lines and the last; kana: one full line, then the word.
    ASSERT_EQ(lines.size(), 5u);
    std::vector<std::pair<double, double>> spans;
    for (const auto& [top, span] : lines)
        spans.push_back(span);
    for (size_t full : { 0u, 1u, 3u }) {
        SCOPED_TRACE("line " + std::to_string(full + 1));
        EXPECT_NEAR(spans[full].first, margin, 0.2);
        EXPECT_NEAR(spans[full].second, endEdge, 0.2);
    }
}

} // namespace
} // namespace RynCommand
