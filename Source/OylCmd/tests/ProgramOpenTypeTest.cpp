// Ligatures and pair kerning from the fonts' OpenType tables reach the PDF:
// ligature words come back whole from the text, and each word is as wide
// on the page as hb-shape makes it with the font's default features.
#include "ProgramRunner.h"

#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace RynCommand {
namespace {

class ProgramOpenTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

// The advance of a word set in a font at a size, in points, by hb-shape
// (with extra features, such as "smcp", when given).
double hbWidth(const std::string& font, const std::string& word, double size,
               double unitsPerEm = 2048.0, const std::string& features = "")
{
    const std::string options = features.empty() ? "" : " --features=" + features;
    const ToolRun run = runTool("hb-shape", "--output-format=json --no-glyph-names" + options
                                    + " '" + font + "' '" + word + "'");
    static const std::regex advance(R"re("ax":(-?\d+))re");
    double units = 0;
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), advance); it != std::sregex_iterator(); ++it)
        units += std::stod((*it)[1]);
    return units * size / unitsPerEm;
}

TEST_F(ProgramOpenTypeTest, LigaturesAndKerningReachThePage)
{
    ASSERT_TRUE(haveTool("hb-shape")) << "libharfbuzz-bin";
    const std::string fo = dir / "doc.fo";
    std::ofstream(fo) << R"(<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" xmlns:kwr="http://www.corvane.example/loomset/ns/extensions">
<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="400pt" page-height="300pt" margin="20pt">
<fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body" font-family="DejaVu Serif" font-size="12pt"
 kwr:ligature="latin" kwr:kerning-mode="pair">
<fo:block>office AVATAR affluent WAVE fish Type</fo:block>
<fo:block font-family="DejaVu Sans">flower AVATAR baffle Tokyo</fo:block>
</fo:flow></fo:page-sequence></fo:root>)";
    const std::string out = dir / "doc.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "opentype-ligatures");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // The ligature glyphs live in the embedded subsets, whose ToUnicode
    // maps give their characters back.
    const ToolRun fonts = runTool("pdffonts", "'" + out + "'");
    EXPECT_NE(fonts.output.find("Identity-H       yes yes yes"), std::string::npos) << fonts.output;

    // The first block is set in DejaVu Serif, the second (the next line)
    // in DejaVu Sans.
    const std::string fontDir = OYL_TEST_DATA_DIR "/../../../RynEngine/tests/data/fonts/";
    const auto pages = pdfWordBoxes(out);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 10u);
    std::string words;
    for (const PdfWord& w : pages[0]) {
        SCOPED_TRACE(w.text);
        words += w.text + " ";
        const bool serif = w.yMin < pages[0][0].yMax;
        const std::string font = fontDir + (serif ? "DejaVuSerif.ttf" : "DejaVuSans.ttf");
        EXPECT_NEAR(w.xMax - w.xMin, hbWidth(font, w.text, 12), 0.05);
    }
    // Every word came back whole, the ligature words among them.
    EXPECT_EQ(words, "office AVATAR affluent WAVE fish Type flower AVATAR baffle Tokyo ");
}

// Words hyphenated inside a ligature ("af-firmed" breaks "ffi", "waf-fles"
// and "baf-fled" break "ffl") in short blocks, a short block without
// ligatures, and lines broken at soft hyphens inside ligatures: the run finishes, each side of the hyphen is drawn with
// glyphs of its own letters and the text gives every word once and whole,
// the hyphen at the line's end.
TEST_F(ProgramOpenTypeTest, WordsHyphenatedInsideALigatureComeBackWhole)
{
    const struct {
        const char* width;
        const char* block; // attributes and text
        const char* broken; // as pdftotext gives the two lines
    } cases[] = {
        { "40pt", "<fo:block>the staff affirmed it</fo:block>", "af\xE2\x80\x90\nfirmed" },
        { "40pt", "<fo:block>the waffles were filled</fo:block>", "waf\xE2\x80\x90\nfles" },
        { "40pt", "<fo:block>all were baffled</fo:block>", "baf\xE2\x80\x90\nfled" },
        { "72pt", "<fo:block kwr:ligature=\"none\">the dog affirmed</fo:block>", "af\xE2\x80\x90\nfirmed" },
        // Soft hyphens of the text inside ligatures, without hyphenation.
        { "40pt", "<fo:block hyphenate=\"false\">the waf&#xAD;fles were filled</fo:block>", "waf\xE2\x80\x90\nfles" },
        { "60pt", "<fo:block hyphenate=\"false\">the staff and the waf&#xAD;fles were af&#xAD;firmed by the staff</fo:block>",
            "were af\xE2\x80\x90\nfirmed by" },
    };
    std::string blocks;
    for (const auto& c : cases)
        blocks += std::string("<fo:block-container width=\"") + c.width + "\">" + c.block + "</fo:block-container>\n";
    const std::string fo = dir / "doc.fo";
    std::ofstream(fo) << R"(<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" xmlns:kwr="http://www.corvane.example/loomset/ns/extensions">
<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="200pt" page-height="600pt" margin="20pt">
<fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body" font-family="DejaVu Serif" font-size="12pt"
 kwr:ligature="latin" hyphenate="true" text-align="justify">
)" << blocks << "</fo:flow></fo:page-sequence></fo:root>";
    const std::string out = dir / "doc.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "hyphenated-ligatures");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::string text = runTool("pdftotext", "'" + out + "' -").output;
    std::string words;
    for (const auto& c : cases) {
        EXPECT_NE(text.find(c.broken), std::string::npos) << c.block << "\n" << text;
        std::string block = c.block;
        block = block.substr(block.find('>') + 1);
        block = std::regex_replace(block.substr(0, block.find('<')), std::regex("&#xAD;"), "");
        words += block + " ";
    }
    // Joined at the hyphens, the lines give the blocks' words in order.
    const std::string joined = std::regex_replace(text, std::regex("\xE2\x80\x90\n"), "");
    EXPECT_EQ(std::regex_replace(joined, std::regex("\\s+"), " "), words);
}

// The kerned article: headings in small capitals (Noto Sans, 14 pt), a
// justified body (Noto Serif, 11 pt) and a sidebar (DejaVu Sans, 9 pt).
// Noto comes from the system; the test is skipped without it.
class KernedArticleTest : public ProgramOpenTypeTest {
protected:
    void SetUp() override
    {
        ProgramOpenTypeTest::SetUp();
        if (IsSkipped())
            return;
        namespace fs = std::filesystem;
        const fs::path noto = "/usr/share/fonts/truetype/noto";
        if (!fs::exists(noto / "NotoSerif-Regular.ttf") || !fs::exists(noto / "NotoSans-Regular.ttf"))
            GTEST_SKIP() << "Noto Serif and Noto Sans are needed (fonts-noto-core)";
        // Only the article's fonts, so that no other face stands in.
        const fs::path fonts = fs::path(std::string(dir / "fonts"));
        fs::create_directories(fonts);
        serif = fonts / "NotoSerif-Regular.ttf";
        sans = fonts / "NotoSans-Regular.ttf";
        dejavu = fonts / "DejaVuSans.ttf";
        fs::copy_file(noto / "NotoSerif-Regular.ttf", serif);
        fs::copy_file(noto / "NotoSans-Regular.ttf", sans);
        fs::copy_file(OYL_TEST_DATA_DIR "/../../../RynEngine/tests/data/fonts/DejaVuSans.ttf", dejavu);
        const std::string config = dir / "font-config.xml";
        std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<font-config windows-registry=\"disable\"><font-folder path=\""
                              << fonts.string() << "\"/></font-config>\n";
        setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
        article = OYL_CMD_TEST_DATA "/kerned-article.fo";
    }
    std::string serif, sans, dejavu, article;
};

// Every word is as wide on the page as hb-shape makes it with the font's
// default features (ligatures and kerning) and, in the headings, small
// capitals: kerned pairs inside words, at the pieces small capitals cut
// words into and next to punctuation, in justified lines.
TEST_F(KernedArticleTest, WordsAreAsWideAsHarfBuzzMakesThem)
{
    ASSERT_TRUE(haveTool("hb-shape")) << "libharfbuzz-bin";
    const std::string out = dir / "article.pdf";
    const ProgramResult p = runProgram({ "-d", article, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "kerned-article");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const auto pages = pdfWordBoxes(out);
    ASSERT_EQ(pages.size(), 1u);
    struct Style {
        const std::string* font;
        double size, unitsPerEm;
        const char* features;
    };
    // The styles differ in the height of their word boxes (the font's
    // ascent and descent at its size).
    const auto styleOf = [&](const PdfWord& w) -> Style {
        const double height = w.yMax - w.yMin;
        if (height < 12.5)
            return { &dejavu, 9, 2048, "" };
        if (height < 17.5)
            return { &serif, 11, 1000, "" };
        return { &sans, 14, 1000, "smcp" };
    };
    std::map<std::string, int> counts;
    // hb-shape runs once per word and style.
    std::map<std::string, double> widths;
    size_t checked = 0;
    for (const PdfWord& w : pages[0]) {
        SCOPED_TRACE(w.text);
        const Style style = styleOf(w);
        const std::string key = *style.font + "|" + w.text;
        if (!widths.count(key))
            widths[key] = hbWidth(*style.font, w.text, style.size, style.unitsPerEm, style.features);
        EXPECT_NEAR(w.xMax - w.xMin, widths[key], 0.05);
        ++counts[style.features[0] ? "heading" : style.size < 10 ? "sidebar" : "body"];
        ++checked;
    }
    // Every word box holds ink on the page drawn at 144 dpi.
    if (haveTool("pdftoppm")) {
        const ToolRun picture = runTool("pdftoppm", "-r 144 -gray -singlefile '" + out + "' '" + (dir / "page") + "'");
        ASSERT_EQ(picture.exitCode, 0) << picture.output;
        PpmImage page;
        ASSERT_TRUE(page.read(dir / "page.pgm"));
        for (const PdfWord& w : pages[0]) {
            bool inked = false;
            for (int y = int(w.yMin * 2); !inked && y < std::min(int(w.yMax * 2) + 1, page.height); ++y)
                for (int x = int(w.xMin * 2); !inked && x < std::min(int(w.xMax * 2) + 1, page.width); ++x)
                    inked = page.rgb(x, y)[0] < 128;
            EXPECT_TRUE(inked) << "no ink on " << w.text;
        }
    }
    // All three styles were met, and the whole text.
    EXPECT_EQ(counts["heading"], 8);
    EXPECT_GT(counts["sidebar"], 30);
    EXPECT_GT(counts["body"], 200);
    EXPECT_GT(checked, 250u);
}

// The text of a PDF as pdftotext gives it, in NFKC (ligature characters
// become their letters) and without white space, so that lines broken at
// other places compare equal.
std::string normalizedPdfText(const std::string& pdf)
{
    const ToolRun run = runTool("pdftotext", "'" + pdf + "' -");
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(run.output);
    if (U_SUCCESS(status))
        text = nfkc->normalize(text, status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (!u_isUWhiteSpace(c))
            kept.append(c);
    }
    std::string result;
    return kept.toUTF8String(result);
}

// The article hyphenated: words are broken inside their ligatures
// ("af-firmed", "of-fer") and the run must still finish with every word
// drawn and given back once, as the unhyphenated run gives them.
TEST_F(KernedArticleTest, HyphenatedArticleKeepsEveryWord)
{
    const std::string plain = dir / "article.pdf";
    const ProgramResult p = runProgram({ "-d", article, "-o", plain });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    std::string fo = readFile(article);
    const std::string flowStart = "<fo:flow ";
    const size_t at = fo.find(flowStart);
    ASSERT_NE(at, std::string::npos);
    fo.insert(at + flowStart.size(), "hyphenate=\"true\" ");
    const std::string hyphenatedFo = dir / "article-hyphenated.fo";
    std::ofstream(hyphenatedFo) << fo;
    const std::string hyphenated = dir / "article-hyphenated.pdf";
    const ProgramResult h = runProgram({ "-d", hyphenatedFo, "-o", hyphenated });
    ASSERT_EQ(h.exitCode, 0) << h.err;
    const QpdfCheckResult check = qpdfCheck(readFile(hyphenated), "kerned-article-hyphenated");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const std::string hyphen = "\xE2\x80\x90";
    std::string text = normalizedPdfText(hyphenated);
    size_t hyphens = 0;
    for (size_t i = text.find(hyphen); i != std::string::npos; i = text.find(hyphen, i)) {
        text.erase(i, hyphen.size());
        ++hyphens;
    }
    EXPECT_GE(hyphens, 2u);
    EXPECT_EQ(text, normalizedPdfText(plain));
}

// The same article through FOP (a peer formatter): the same number of pages
// and the same text.
TEST_F(KernedArticleTest, HasFopsPagesAndText)
{
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is needed";
    const std::string out = dir / "article.pdf";
    const ProgramResult p = runProgram({ "-d", article, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;

    // FOP reads the same faces; the extension attributes are ours alone.
    std::string fo = readFile(article);
    const std::string extensions = " kwr:ligature=\"latin\" kwr:kerning-mode=\"pair\"";
    const size_t at = fo.find(extensions);
    ASSERT_NE(at, std::string::npos);
    fo.erase(at, extensions.size());
    const std::string peerFo = dir / "article-fop.fo";
    std::ofstream(peerFo) << fo;
    const std::string config = dir / "fop.xconf";
    std::ofstream(config) << "<?xml version=\"1.0\"?><fop version=\"1.0\"><renderers>"
                             "<renderer mime=\"application/pdf\"><fonts>"
                          << "<font kerning=\"yes\" embed-url=\"file://" << serif
                          << "\"><font-triplet name=\"Noto Serif\" style=\"normal\" weight=\"normal\"/></font>"
                          << "<font kerning=\"yes\" embed-url=\"file://" << sans
                          << "\"><font-triplet name=\"Noto Sans\" style=\"normal\" weight=\"normal\"/></font>"
                          << "<font kerning=\"yes\" embed-url=\"file://" << dejavu
                          << "\"><font-triplet name=\"DejaVu Sans\" style=\"normal\" weight=\"normal\"/></font>"
                          << "</fonts></renderer></renderers></fop>";
    const std::string peer = dir / "fop.pdf";
    const ToolRun fop = runTool("fop", "-c '" + config + "' -fo '" + peerFo + "' -pdf '" + peer + "'");
    ASSERT_TRUE(std::filesystem::exists(peer)) << fop.output;

    EXPECT_EQ(pdfPageSizes(out).size(), pdfPageSizes(peer).size());
    const std::string ours = normalizedPdfText(out);
    EXPECT_GT(ours.size(), 1000u);
    EXPECT_EQ(ours, normalizedPdfText(peer));
}

// Text whose glyphs are not one for each character copies as written:
// Devanagari with reph and pre-base matras (one character drawn by several
// glyphs, glyphs before the consonant they follow in the text) and a Latin
// ligature (several characters, one glyph) character for character, Arabic
// with hamza, shadda and vowel marks placed on their own with none of its
// characters lost; untagged and tagged. Noto comes from the system; the
// test is skipped without it.
TEST_F(ProgramOpenTypeTest, ShapedTextCopiesAsWritten)
{
    namespace fs = std::filesystem;
    const fs::path noto = "/usr/share/fonts/truetype/noto";
    const char* const faces[] = { "NotoSansDevanagari-Regular.ttf", "NotoNaskhArabic-Regular.ttf" };
    const fs::path fonts = fs::path(std::string(dir / "fonts"));
    fs::create_directories(fonts);
    for (const char* face : faces) {
        if (!fs::exists(noto / face))
            GTEST_SKIP() << face << " is needed (fonts-noto-core)";
        fs::copy_file(noto / face, fonts / face);
    }
    fs::copy_file(OYL_TEST_DATA_DIR "/../../../RynEngine/tests/data/fonts/DejaVuSerif.ttf", fonts / "DejaVuSerif.ttf");
    const std::string config = dir / "font-config.xml";
    std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<font-config windows-registry=\"disable\"><font-folder path=\""
                          << fonts.string() << "\"/></font-config>\n";
    setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);

    const struct {
        const char* family;
        const char* attributes;
        const char* text;
    } lines[] = {
        { "Noto Sans Devanagari", "", "धर्म कार्य किताब हिन्दी" },
        { "Noto Naskh Arabic", " writing-mode=\"rl-tb\"", "سَأَلَ المُدَرِّسُ عَنْ مُؤْمِنٍ" },
        { "DejaVu Serif", " kwr:ligature=\"latin\"", "office fish affluent" },
        // Arabic without marks, joined forms and the lam-alef ligature among
        // them, copies exactly.
        { "Noto Naskh Arabic", " writing-mode=\"rl-tb\"", "كتاب جديد في المكتبة" },
        { "Noto Naskh Arabic", "", "السلام عليكم لا شك" },
    };
    std::string fo = R"(<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format" xmlns:kwr="http://www.corvane.example/loomset/ns/extensions">
<fo:layout-master-set><fo:simple-page-master master-name="p" page-width="400pt" page-height="300pt" margin="20pt">
<fo:region-body/></fo:simple-page-master></fo:layout-master-set>
<fo:page-sequence master-reference="p"><fo:flow flow-name="xsl-region-body" font-size="16pt">
)";
    for (const auto& line : lines)
        fo += std::string("<fo:block font-family=\"") + line.family + "\"" + line.attributes + ">" + line.text
            + "</fo:block>\n";
    fo += "</fo:flow></fo:page-sequence></fo:root>\n";
    std::ofstream(dir / "shaped.fo") << fo;

    for (const bool tagged : { false, true }) {
        SCOPED_TRACE(tagged ? "tagged" : "untagged");
        const std::string out = dir / (tagged ? "tagged.pdf" : "plain.pdf");
        std::vector<std::string> args { "-d", dir / "shaped.fo", "-o", out };
        if (tagged)
            args.push_back("-tpdf");
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const QpdfCheckResult check = qpdfCheck(readFile(out), tagged ? "shaped-tagged" : "shaped");
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const std::string text = runTool("pdftotext", "'" + out + "' -").output;
        for (const size_t exact : { 0, 2, 3, 4 })
            EXPECT_NE(text.find(lines[exact].text), std::string::npos) << text;
        // Every Arabic letter and mark of the marked line comes back, the
        // hamza over the alef (drawn as two glyphs) among them. Their order
        // is not the text's: the marks lie inside their letters' boxes off
        // the baseline, and the extraction builds right-to-left words by
        // place, a mark after the start of its letter, then turns them.
        const auto sortedLetters = [](const std::string& utf8) {
            const icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
            std::vector<UChar32> letters;
            for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
                const UChar32 c = u.char32At(i);
                if (c >= 0x0600 && c <= 0x06FF)
                    letters.push_back(c);
            }
            std::sort(letters.begin(), letters.end());
            return letters;
        };
        std::string marked = text;
        for (const size_t exact : { 3, 4 })
            if (const size_t at = marked.find(lines[exact].text); at != std::string::npos)
                marked.erase(at, std::string(lines[exact].text).size());
        EXPECT_EQ(sortedLetters(marked), sortedLetters(lines[1].text)) << text;
        if (tagged) {
            // The spans sit inside the marked content of the paragraphs.
            const ToolRun walk
                = runTool(std::string(OYL_CMD_TEST_DATA) + "/../../../../tools/check-tagged-pdf", "'" + out + "'");
            if (walk.exitCode != 2) {
                EXPECT_EQ(walk.exitCode, 0) << walk.output;
            }
        }
    }
}

} // namespace
} // namespace RynCommand
