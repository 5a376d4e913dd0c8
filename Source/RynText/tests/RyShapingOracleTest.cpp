/*
 * Each font's list of words goes through two shapers, RyText in this process and the hb-shape
 * program run through the shell, and the two glyph lists are compared. A test parameter is an
 * index into the table of runs; the chosen run names the font, the script, HarfBuzz's features and
 * the words expected to differ. Both sides are first brought to one form: logical order, y
 * pointing up, positions without a glyph dropped. Expected differences are checked both ways, so a
 * listed word that comes to agree fails too. Without hb-shape or the font file the test is
 * skipped.
 */
#include <RynText/RyText.h>

#include "TextTestFonts.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/GlyphIDPosition.h>

#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The shapers against HarfBuzz's hb-shape on word lists: glyph ids in
// logical order and, where the font positions its marks, the offsets and
// advances within one font unit. A difference must be listed below with
// its reason, else the test fails.
using namespace RynText;
using namespace KwCommonNS;
using KwFontService_NS::GlyphIDPosition;
using RynFont::RyStringWithGlyphInfo;

namespace fs = std::filesystem;

namespace {

// The common form of both shapers' output. The three position fields stay 0 on both sides when a
// run compares glyph ids only.
struct OracleGlyph {
    int glyph = 0;
    int dx = 0;
    int dy = 0;
    int advance = 0;
    bool operator==(const OracleGlyph&) const = default;
};

std::string toUtf8(const UnicodeString& s)
{
    std::string out;
    return s.toUTF8String(out);
}

// Failure text for one glyph list: with positions, glyph 12 moved by 5,-3 with advance 600 prints
// as "12@5,-3+600 ", without them as "12 ".
std::string describe(const std::vector<OracleGlyph>& glyphs, bool positions)
{
    std::ostringstream out;
    for (const OracleGlyph& g : glyphs) {
        out << g.glyph;
        if (positions)
            out << "@" << g.dx << "," << g.dy << "+" << g.advance;
        out << " ";
    }
    return out.str();
}

// Reads the first value of the key at or after from, or 0 when there is none. The quotes and colon
// are part of the search, so "g" cannot match inside another key, and atoi stops at the comma or
// brace after the number.
int jsonNumber(const std::string& text, size_t from, const char* key)
{
    const std::string k = std::string("\"") + key + "\":";
    const size_t at = text.find(k, from);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + k.size());
}

// hb-shape's glyphs, turned into logical order for a right-to-left run.
std::vector<OracleGlyph> hbShape(const std::string& fontFile, const std::string& word, const char* script,
    bool rightToLeft, const char* features)
{
    // The process id keeps test processes that run at the same time from overwriting each other's
    // word.
    const fs::path input = fs::temp_directory_path() / ("ryntext-oracle-" + std::to_string(::getpid()) + ".txt");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // hb-shape opens the file.
    std::ofstream(input) << word;
    std::string command = "hb-shape --no-glyph-names --output-format=json --script=" + std::string(script)
        + " --direction=" + (rightToLeft ? "rtl" : "ltr") + " --features='" + features + "' --text-file='"
        + input.string() + "' '" + fontFile + "' 2>/dev/null";
    // Stays empty when the command cannot be run or prints nothing. The glyph list is then empty
    // too and shows up in compare as a difference in length.
    std::string result;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.append(buffer, n);
        ::pclose(pipe);
    }
    fs::remove(input);
    std::vector<OracleGlyph> glyphs;
    // Each glyph is one JSON object, so every opening brace starts a glyph; the search resumes one
    // character later to find the next.
    for (size_t at = result.find('{'); at != std::string::npos; at = result.find('{', at + 1)) {
        OracleGlyph g;
        g.glyph = jsonNumber(result, at, "g");
        g.dx = jsonNumber(result, at, "dx");
        g.dy = jsonNumber(result, at, "dy");
        g.advance = jsonNumber(result, at, "ax");
        glyphs.push_back(g);
    }
    // HarfBuzz returns a right-to-left run in visual order, left to right, so reversing it gives
    // the order of the text.
    if (rightToLeft)
        std::reverse(glyphs.begin(), glyphs.end());
    return glyphs;
}

// A copy of a font whose 'dev2' script records are renamed out of the way
// (to 'dev0', which keeps the lists sorted), so that HarfBuzz shapes with
// the 'deva' tables as the shaper does.
std::string writeDevaOnlyCopy(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int renamed = 0;
    // Trying every byte offset reaches the script lists of both GSUB and GPOS without parsing the
    // tables. Adding 4 to p, instead of taking 4 from the unsigned size, keeps a file shorter than
    // four bytes from wrapping the bound.
    for (size_t p = 0; p + 4 <= font.size(); ++p) {
        if (std::memcmp(&font[p], "dev2", 4) == 0) {
            font[p + 3] = '0';
            ++renamed;
        }
    }
    const fs::path out = fs::temp_directory_path()
        / ("ryntext-oracle-" + std::to_string(::getpid()) + "-" + fs::path(file).filename().string());
    std::ofstream(out, std::ios::binary).write(font.data(), static_cast<std::streamsize>(font.size()));
    // An empty path means that no 'dev2' was found, and compare asserts on it.
    return renamed ? out.string() : std::string();
}

// One font with its words and the settings for both shapers. The words in known are matched by
// their characters, not by pointer; the reason is only printed.
struct OracleRun {
    const char16_t* family;
    const char* fileName; // in the catalog's folder
    const char* script;
    bool rightToLeft;
    bool positions; // compare offsets and advances too
    const char* features; // HarfBuzz's features, set to the shaper's list
    bool devaOnly;
    std::vector<const char16_t*> words;
    // Words whose result differs, with the reason.
    std::map<std::u16string, const char*> known;
};

class ShapingOracleTest : public ::testing::TestWithParam<int> {
protected:
    static bool haveHbShape() { return std::system("hb-shape --version > /dev/null 2>&1") == 0; }

    // Shapes one word with RyText and returns it in the oracle's form. The flag keeps ZWJ in the
    // text, which the Hindi words with an explicit half form depend on.
    std::vector<OracleGlyph> ours(RyFont* font, const char16_t* word, bool positions)
    {
        RyText text;
        text.setFont(font);
        text.setText(word, RyStringWithGlyphInfo::CTRL_KEEP_ZWNJ_ZWJ);
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        text.glyphSubstitution(string, nullptr, nullptr);
        // Shaping can leave the string without glyph positions; they are made here so that such a
        // word still has glyphs to compare.
        if (!string->hasGlyphIDInfo())
            string->makeGlyphIDInfo(font, nullptr);
        std::vector<OracleGlyph> out;
        for (const GlyphIDPosition& p : string->getGlyphIDInfo()) {
            if (!p.hasGlyph())
                continue;
            OracleGlyph g;
            g.glyph = p.getGlyphID();
            if (positions) {
                g.dx = p.getMoveX1();
                // getMoveY grows downwards, while HarfBuzz's dy grows upwards.
                g.dy = -p.getMoveY();
                g.advance = p.getMoveX();
            }
            out.push_back(g);
        }
        return out;
    }

    // Returns void because the gtest ASSERT and SKIP macros leave the function with a plain
    // return.
    void compare(const OracleRun& run)
    {
        if (!haveHbShape())
            GTEST_SKIP() << "hb-shape (libharfbuzz-bin) not installed";
        const std::string file = RynTextTest::scriptFontFile(run.fileName);
        if (file.empty())
            GTEST_SKIP() << "font not installed: " << run.fileName;
        // Only hb-shape reads the renamed copy; the shaper's font comes from the font manager by
        // family name.
        std::string hbFile = file;
        if (run.devaOnly) {
            hbFile = writeDevaOnlyCopy(file);
            ASSERT_FALSE(hbFile.empty()) << "no 'dev2' script in " << file;
        }
        RyFont* font = manager_->createFont(KwName(run.family), 400, KwFontService_NS::FS_STYLE_NORMAL,
            KwWritingMode(), KwValue());
        ASSERT_NE(nullptr, font);
        // Collects listed words too, since the check after the loop needs to know which of them
        // still differ.
        std::set<std::u16string> differing;
        for (const char16_t* word : run.words) {
            const std::vector<OracleGlyph> expected
                = hbShape(hbFile, toUtf8(word), run.script, run.rightToLeft, run.features);
            std::vector<OracleGlyph> got = ours(font, word, run.positions);
            std::vector<OracleGlyph> want = expected;
            // Our glyphs carry zeros here, so hb-shape's positions are cleared to match.
            if (!run.positions) {
                for (OracleGlyph& g : want)
                    g.dx = g.dy = g.advance = 0;
            }
            // Within one font unit.
            bool same = got.size() == want.size();
            // The length check above comes first, so k is valid in both lists. An advance of 600
            // matches 599 to 601; 602 is a difference.
            for (size_t k = 0; same && k < got.size(); ++k) {
                same = got[k].glyph == want[k].glyph && std::abs(got[k].dx - want[k].dx) <= 1
                    && std::abs(got[k].dy - want[k].dy) <= 1 && std::abs(got[k].advance - want[k].advance) <= 1;
            }
            const bool listed = run.known.count(word) != 0;
            if (!same)
                differing.insert(word);
            if (!same && !listed) {
                ADD_FAILURE() << toUtf8(word) << ": shaper " << describe(got, run.positions) << "| hb-shape "
                              << describe(want, run.positions);
            }
        }
        // Fails for an entry that no longer differs, and also for one whose word is missing from
        // the run's words.
        for (const auto& [word, reason] : run.known) {
            EXPECT_TRUE(differing.count(word)) << toUtf8(UnicodeString(word.c_str())) << " is listed as differing ("
                                               << reason << ") but now agrees";
        }
        // Without this condition the font file itself would be deleted, because hbFile is then the
        // same path as file.
        if (run.devaOnly)
            fs::remove(hbFile);
    }

    KwPtr<RynFont::RyFontManager> manager_ = RynTextTest::makeManager();
};

// The Noto Sans Arabic run lists its exception by spelling, not by index: a change to that word
// here must be made there too.
const std::vector<const char16_t*> kArabicWords = {
    u"\u0628\u0633\u0645", u"\u0627\u0644\u0644\u0647", u"\u0627\u0644\u0631\u062D\u0645\u0646",
    u"\u0627\u0644\u0631\u062D\u064A\u0645", u"\u0643\u062A\u0627\u0628", u"\u0645\u062F\u0631\u0633\u0629",
    u"\u0633\u0644\u0627\u0645", u"\u0644\u0627", u"\u0639\u0631\u0628\u064A", u"\u0642\u0647\u0648\u0629",
    u"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", u"\u0643\u064E\u062A\u064E\u0628\u064E",
    u"\u0641\u064A", u"\u0639\u0644\u0649", u"\u0647\u0630\u0647", u"\u062A\u0642\u0631\u064A\u0631",
    u"\u0627\u0644\u0633\u0646\u0648\u064A", u"\u0634\u0631\u0643\u0629", u"\u0644\u0644\u0628\u064A\u0639",
    u"\u0645\u0633\u062A\u0634\u0641\u0649",
};

// The runs refer to these words by index, so add new ones at the end; an insertion would shift the
// expected differences to other words.
const std::vector<const char16_t*> kHebrewWords = {
    u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA",
    u"\u05D9\u05B4\u05E9\u05C2\u05B0\u05E8\u05B8\u05D0\u05B5\u05DC", u"\u05EA\u05BC\u05D5\u05B9\u05E8\u05B8\u05D4",
    u"\u05E9\u05C1\u05BC\u05B8\u05E0\u05B8\u05D4", u"\u05E1\u05B5\u05E4\u05B6\u05E8", u"\u05D3\u05BC\u05D5\u05BC\u05D7",
    u"\u05DE\u05B4\u05E9\u05C1\u05B0\u05E4\u05BC\u05B8\u05D8", u"\u05DB\u05BC\u05B8\u05DC", u"\u05E2\u05B4\u05D1\u05B0\u05E8\u05B4\u05D9\u05EA",
};

const std::vector<const char16_t*> kHindiWords = {
    u"\u0939\u093F\u0928\u094D\u0926\u0940", u"\u0928\u092E\u0938\u094D\u0924\u0947", u"\u092D\u093E\u0930\u0924",
    u"\u0915\u093F\u0924\u093E\u092C", u"\u0935\u093F\u0926\u094D\u092F\u093E\u0932\u092F", u"\u0927\u0930\u094D\u092E",
    u"\u0915\u0930\u094D\u092E", u"\u0915\u094D\u0937\u092E\u093E", u"\u0924\u094D\u0930\u093F\u0915\u094B\u0923",
    u"\u0936\u094D\u0930\u0940", u"\u092A\u094D\u0930\u0947\u092E", u"\u0938\u0902\u0938\u094D\u0915\u0943\u0924",
    u"\u0926\u0941\u0928\u093F\u092F\u093E", u"\u0930\u093E\u0937\u094D\u091F\u094D\u0930", u"\u0905\u0902\u0917\u094D\u0930\u0947\u091C\u093C\u0940",
    u"\u0915\u0943\u0937\u094D\u0923", u"\u0909\u0924\u094D\u0924\u0930", u"\u0926\u094D\u0935\u093E\u0930",
    u"\u0938\u093E\u0932", u"\u0930\u0941\u092A\u092F\u093E",
    // Below-base RA, an explicit half form with ZWJ, a reph over a matra.
    u"\u0915\u094D\u0930", u"\u0917\u094D\u0930\u093E\u092E", u"\u0915\u094D\u200D\u0937",
    u"\u0938\u094D\u200D\u0924\u0940", u"\u0915\u0930\u094D\u0924\u093E", u"\u092A\u0942\u0930\u094D\u0935\u0940",
};

// Indexed by the Thai run. Words 7 to 9 contain SARA AM; 9 is not listed as differing, since after
// the tall PO PLA the shaper splits it as well.
const std::vector<const char16_t*> kThaiWords = {
    u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", u"\u0E1B\u0E35\u0E48", u"\u0E1D\u0E31\u0E48\u0E07", u"\u0E1F\u0E49\u0E32",
    u"\u0E0D\u0E38\u0E48\u0E07", u"\u0E10\u0E39\u0E1A", u"\u0E1B\u0E23\u0E30\u0E40\u0E17\u0E28\u0E44\u0E17\u0E22",
    u"\u0E19\u0E49\u0E33", u"\u0E01\u0E33", u"\u0E1B\u0E33", u"\u0E17\u0E35\u0E48", u"\u0E1B\u0E38\u0E48\u0E21",
    u"\u0E0E\u0E38", u"\u0E28\u0E36\u0E01\u0E29\u0E32",
};

// Plus turns a feature on and minus turns it off. The string is put between single quotes in the
// shell command, so it must not contain one.
const char* const kArabicFeatures = "+dlig,+cswh,-locl,-clig,-stch";
const char* const kDevaFeatures = "-rkrf,-cjct,-locl,-calt,-clig,-liga,-kern,-cfar";

// Reasons of the differences that remain.
const char* const kLigatureMarks = "marks on a ligature: the font service puts a mark on one component of the "
                                   "ligature, HarfBuzz on the component the mark belongs to";
const char* const kHebrewKernAndOrder = "HarfBuzz kerns letters across their points and puts SHIN DOT and SIN DOT "
                                        "before the vowel points; the font service kerns adjacent glyphs only and "
                                        "the points keep the order of the text";
// In word 0 a QAMATS stands between SHIN and SHIN DOT, so the two are not neighbours; word 4 has
// SHIN DOT before DAGESH.
const char* const kHebrewComposeOrder = "HarfBuzz puts the points into its own order (SHIN DOT, then DAGESH) before "
                                        "composing; the shaper composes neighbouring pairs in the text's order";
const char* const kFeatureLookups = "a feature's second lookup that picks the I matra by the cluster's width: "
                                    "HarfBuzz runs every lookup of a feature over the word, the font service "
                                    "applies at a glyph the first lookup of the feature that matches";
// Applies to word 13, which ends in SSA, virama, TTA, virama, RA, and is listed for Noto Serif
// Devanagari only.
const char* const kBelowBaseRa = "SSA, TTA and a below-base RA: the shaper's conjunct of SSA and TTA forms, "
                                 "HarfBuzz joins RA to TTA first";
// The extra glyph makes the two lists differ in length, so these words fail the comparison before
// any glyph is looked at.
const char* const kJoinerGlyph = "HarfBuzz keeps the zero-width joiner as an invisible glyph of no width; the "
                                 "shaper leaves it out";
const char* const kSaraAm = "HarfBuzz always splits SARA AM and moves NIKHAHIT before the tone mark; the shaper "
                            "keeps SARA AM whole where no variant is needed";

// The position in this list is the test parameter, so the order must match the names in
// oracleRunName. Only the two runs by glyph ids alone, "DejaVu Nolt" and "Garudn", pass no
// features.
std::vector<OracleRun> oracleRuns()
{
    return {
        { u"DejaVu Sans", "DejaVuSans.ttf", "arab", true, true, kArabicFeatures, false, kArabicWords, {} },
        { u"Noto Naskh Arabic", "NotoNaskhArabic-Regular.ttf", "arab", true, true, kArabicFeatures, false,
            kArabicWords, {} },
        { u"Noto Sans Arabic", "NotoSansArabic-Regular.ttf", "arab", true, true, kArabicFeatures, false,
            kArabicWords, { { u"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", kLigatureMarks } } },
        { u"Noto Sans Hebrew", "NotoSansHebrew-Regular.ttf", "hebr", true, true, "-locl,-liga,-clig,-calt", false,
            kHebrewWords,
            { { kHebrewWords[0], kHebrewKernAndOrder }, { kHebrewWords[1], kHebrewKernAndOrder },
                { kHebrewWords[2], kHebrewKernAndOrder }, { kHebrewWords[3], kHebrewKernAndOrder },
                { kHebrewWords[5], kHebrewKernAndOrder }, { kHebrewWords[7], kHebrewKernAndOrder },
                { kHebrewWords[9], kHebrewKernAndOrder } } },
        { u"DejaVu Nolt", "DejaVuNolt.ttf", "hebr", true, false, "", false, kHebrewWords,
            { { kHebrewWords[0], kHebrewComposeOrder }, { kHebrewWords[4], kHebrewComposeOrder } } },
        { u"Noto Sans Devanagari", "NotoSansDevanagari-Regular.ttf", "deva", false, true, kDevaFeatures, true,
            kHindiWords,
            { { kHindiWords[0], kFeatureLookups }, { kHindiWords[3], kFeatureLookups },
                { kHindiWords[4], kFeatureLookups }, { kHindiWords[8], kFeatureLookups },
                { kHindiWords[12], kFeatureLookups }, { kHindiWords[22], kJoinerGlyph },
                { kHindiWords[23], kJoinerGlyph } } },
        { u"Noto Serif Devanagari", "NotoSerifDevanagari-Regular.ttf", "deva", false, true, kDevaFeatures, true,
            kHindiWords,
            { { kHindiWords[8], kFeatureLookups }, { kHindiWords[13], kBelowBaseRa }, { kHindiWords[22], kJoinerGlyph },
                { kHindiWords[23], kJoinerGlyph } } },
        { u"Garudn", "GarudaNolt.ttf", "thai", false, false, "", false, kThaiWords,
            { { kThaiWords[7], kSaraAm }, { kThaiWords[8], kSaraAm } } },
    };
}

} // namespace

TEST_P(ShapingOracleTest, AgreesWithHarfBuzz)
{
    // Held in a local because run refers into it until compare returns.
    const std::vector<OracleRun> runs = oracleRuns();
    const OracleRun& run = runs[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(run.fileName);
    compare(run);
}

namespace {

std::string oracleRunName(const ::testing::TestParamInfo<int>& info)
{
    // One name for each run, in the order of oracleRuns: index 4 is the "DejaVu Nolt" run. gtest
    // accepts only unique names of letters, digits and underscores.
    static const char* const names[] = { "DejaVuArabic", "NotoNaskhArabic", "NotoSansArabic", "NotoSansHebrew",
        "DejaVuWithoutLayoutHebrew", "NotoSansDevanagari", "NotoSerifDevanagari", "GarudaWithoutLayoutThai" };
    return names[info.param];
}

} // namespace

// The end is exclusive: 0 to 7 for the eight runs. A new run needs a larger end, or it is never
// tested, and a name in oracleRunName, or the lookup reads past the array.
INSTANTIATE_TEST_SUITE_P(Fonts, ShapingOracleTest, ::testing::Range(0, 8), oracleRunName);
