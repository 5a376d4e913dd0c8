// Our substitution and positioning against HarfBuzz's hb-shape with one
// feature on, over Debian's fonts. A difference that stays is listed with
// its reason in data/otl/harfbuzz-differences.txt; any other fails.
#include "LayoutTestSupport.h"
#include "SfntTestSupport.h"

#include "sfnt/FS_GSUBGPOSInfo.h"

#include <gtest/gtest.h>

#include <unicode/unistr.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace KwFontService_NS;
using namespace LayoutTest;

namespace {

// One glyph of a shaped run in hb-shape's terms: glyph id, x and y offset, x advance. The
// defaulted comparison needs all four to agree, so two runs are equal only when they match
// exactly, glyph by glyph.
struct HbGlyph {
    int g, dx, dy, ax;
    bool operator==(const HbGlyph&) const = default;
};

std::string describe(const std::vector<HbGlyph>& run)
{
    std::ostringstream out;
    for (const HbGlyph& g : run)
        out << g.g << "@" << g.dx << "," << g.dy << "+" << g.ax << " ";
    return out.str();
}

// Every feature HarfBuzz turns on by itself for these scripts, off, and
// the one under test on.
std::string featureArgument(const std::string& feature)
{
    // Each feature turned off leaves a comma behind it, so the tested one can be appended as it
    // is: "kern" gives "-abvm,-blwm, ... ,-dist,-liga, ... ,-dnom,+kern". A feature outside the
    // list, such as "smcp", is added after all of them are off.
    std::string arg;
    for (const char* f : { "abvm", "blwm", "ccmp", "locl", "mark", "mkmk", "rlig", "calt", "clig", "curs", "dist",
             "kern", "liga", "rclt", "rvrn", "frac", "numr", "dnom" }) {
        if (feature != f)
            arg += std::string("-") + f + ",";
    }
    return arg + "+" + feature;
}

// Fails when the pipe does not open, when the command exits with an error, or when no glyph could
// be read from its output. Glyphs are appended to out, so the caller passes an empty vector.
bool runHbShape(const std::string& font, const std::string& script, const std::string& feature,
    const std::string& text, std::vector<HbGlyph>& out)
{
    SfntTest::TempFolder folder;
    // Going through a file keeps the text out of the shell's command line, where the apostrophe in
    // "L'Te" would open a quoted string.
    const std::string textFile = folder.write("text.txt", text);
    const std::string command = "hb-shape --output-format=json --no-glyph-names --script=" + script
        + " --features=" + featureArgument(feature) + " --text-file=" + textFile + " " + font;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string json;
    char buffer[4096];
    size_t n;
    // The output is read to its end before pclose, so that hb-shape is never left writing to a
    // closed pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        json.append(buffer, n);
    // The status is that of the shell, so a missing hb-shape program ends here as well.
    if (pclose(pipe) != 0)
        return false;
    // The pattern relies on hb-shape's key order. Cluster and y advance are matched but not
    // captured: {"g":36,"cl":0,"dx":0,"dy":5,"ax":700,"ay":0} becomes { 36, 0, 5, 700 }. An object
    // with other keys in between would not match and would drop out of the run.
    static const std::regex glyph(R"re(\{"g":(\d+),"cl":\d+,"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":-?\d+\})re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), glyph); it != std::sregex_iterator(); ++it)
        out.push_back({ std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]) });
    return !out.empty();
}

// The keys of the accepted differences. If the file cannot be opened the set is empty, and then
// every difference fails the test.
std::set<std::string> listedDifferences()
{
    std::set<std::string> keys;
    std::ifstream in(OYL_TEST_DATA_DIR "/otl/harfbuzz-differences.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // "DejaVuSans kern 1 -- reason" gives the key "DejaVuSans kern 1". A line without " --" is
        // taken whole, because find then returns npos.
        keys.insert(line.substr(0, line.find(" --")));
    }
    return keys;
}

struct Text {
    const char* script;
    const char* utf8;
};

// The index of a text is part of the keys in the list of differences, so a new text belongs at the
// end; inserting one earlier would shift the entries of those after it. The fourth text has bases
// with combining marks, one of them with two acutes, for 'mark' and 'mkmk'.
const Text kTexts[] = {
    { "latn", "office affluent fjord flow baffle" },
    { "latn", "AVATAR Tokyo WAVE Yo. P, L'Te" },
    { "latn", "Small Caps 0123456789 1/2 3/4 10/20" },
    { "latn", "q\u0301 x\u0323 x\u0301\u0301 b\u0330" },
    { "cyrl", "Съешь же ещё этих мягких булок 1/2" },
    { "grek", "Ταχίστη αλώπηξ βαφής ψημένη γη ΑΥΤΟΣ" },
};

const char* const kFeatures[] = { "liga", "ccmp", "smcp", "c2sc", "onum", "frac", "zero", "kern", "mark", "mkmk" };

TEST(HarfBuzzOracleTest, OneFeatureAtATimeMatchesHbShape)
{
    const std::vector<std::string> fonts = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    };
    const std::set<std::string> listed = listedDifferences();
    // Every difference seen, listed or not; it is checked against the list at the end.
    std::set<std::string> found;
    int compared = 0;
    for (const std::string& path : fonts) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " (fonts-dejavu, fonts-liberation, fonts-noto-core)";
        FS_SfntFace face;
        FS_TableError err;
        ASSERT_TRUE(SfntTest::loadFace(face, SfntTest::readFile(path.c_str()), err)) << err.detail;
        const std::string fontName = std::filesystem::path(path).stem().string();
        for (const char* feature : kFeatures) {
            for (size_t t = 0; t < std::size(kTexts); ++t) {
                const Text& text = kTexts[t];
                InfoPtr info(face.makeLayoutInfo(tagOf(text.script)));
                const unsigned f = tagOf(feature);
                // Substitution is tried first: a feature present in both tables is compared as a
                // substitution only. Where the font has it in neither, there is nothing to
                // compare.
                const bool gsub = FS_FontInfo::hasGSUBFeature(info.get(), f);
                if (!gsub && !FS_FontInfo::hasGPOSFeature(info.get(), f))
                    continue;
                GlyphIDArray run;
                const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text.utf8);
                // Steps by code point, so a surrogate pair would be looked up as one character.
                for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
                    // A character the font lacks becomes glyph 0, which is what HarfBuzz puts in
                    // its place.
                    const uint16_t g = face.lookupGlyph(u.char32At(i));
                    run.push_back(g == NO_GLYPH_ID ? 0 : g, face.glyphClass(g));
                }
                std::vector<HbGlyph> ours;
                if (gsub) {
                    for (const GlyphIDClassPair& g : substituteAll(info.get(), f, run)) {
                        // Substitution yields no widths, so the advance comes from 'hmtx'. Marks
                        // get 0 because HarfBuzz clears the advance of 'GDEF' marks in these
                        // scripts.
                        const int advance = face.glyphClass(g.glyphID) == GLYPHCLASS_MARK ? 0 : face.hmtx().advance(g.glyphID);
                        ours.push_back({ g.glyphID, 0, 0, advance });
                    }
                } else {
                    std::vector<GlyphIDPosition> glyphs;
                    for (const GlyphIDClassPair& g : run)
                        glyphs.push_back(positioned(face, g.glyphID));
                    positionAll(info.get(), f, glyphs, false);
                    // Our y runs down and HarfBuzz's runs up, hence the sign: a mark raised by 600
                    // has a move of -600 here and a dy of 600 there.
                    for (const GlyphIDPosition& g : glyphs)
                        ours.push_back({ g.getGlyphID(), g.getMoveX1(), -g.getMoveY(), g.getMoveX() });
                }
                std::vector<HbGlyph> theirs;
                ASSERT_TRUE(runHbShape(path, text.script, feature, text.utf8, theirs))
                    << "hb-shape failed (libharfbuzz-bin)";
                ++compared;
                if (ours == theirs)
                    continue;
                // Font file stem, feature and text index, spelled as in the list: "DejaVuSans kern
                // 1" is the AVATAR line in DejaVu Sans.
                const std::string key = fontName + " " + feature + " " + std::to_string(t);
                found.insert(key);
                if (!listed.count(key)) {
                    ADD_FAILURE() << key << "\n ours:   " << describe(ours) << "\n theirs: " << describe(theirs);
                }
            }
        }
    }
    // Features a font lacks are skipped silently. Of at most 5 x 10 x 6 = 300 combinations, more
    // than 100 must really have been compared, or the test would prove little.
    EXPECT_GT(compared, 100);
    // The list is held to both ways: an entry whose difference has gone fails too, so it has to be
    // removed.
    for (const std::string& key : listed) {
        EXPECT_TRUE(found.count(key)) << "listed difference no longer occurs: " << key;
    }
}

// Vertical forms: the glyph a face gives a character in vertical writing
// is the one hb-shape's 'vert' gives.
TEST(HarfBuzzOracleTest, VerticalFormsMatchVert)
{
    const std::string path = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " (fonts-ipafont-gothic)";
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(SfntTest::loadFace(face, SfntTest::readFile(path.c_str()), err)) << err.detail;
    ASSERT_TRUE(face.hasVerticalSubstitutes());
    const char* text = "、。「」（）ー…ぁァ～〖";
    std::vector<HbGlyph> theirs;
    ASSERT_TRUE(runHbShape(path, "kana", "vert", text, theirs));
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    // Characters and glyphs are paired by position below, which only works while each character
    // gives exactly one glyph.
    ASSERT_EQ(static_cast<size_t>(u.countChar32()), theirs.size());
    size_t k = 0;
    int changed = 0;
    // i counts UTF-16 units and k counts characters, the index into hb-shape's run.
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1), ++k) {
        const uint16_t vertical = face.getGlyphID(u.char32At(i), true);
        EXPECT_EQ(vertical, theirs[k].g) << "U+" << std::hex << u.char32At(i);
        changed += vertical != face.getGlyphID(u.char32At(i), false);
    }
    // If the face gave the upright glyph for nearly everything, agreement would mean little; more
    // than 6 of the 12 characters must change.
    EXPECT_GT(changed, 6);
}

// Glyph classes: the 'GDEF' class of every glyph is the one fontTools
// reads (a glyph the class definition leaves out has class 0, ours none).
TEST(HarfBuzzOracleTest, GlyphClassesMatchFontTools)
{
    const std::vector<std::string> fonts = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    };
    for (const std::string& path : fonts) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path)) << "(fonts-dejavu, fonts-noto-core)";
        // One line per glyph: its class, 0 where none is given.
        const std::string command = fontToolsPython()
            + " -c \"import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1], lazy=True); "
              "d = f['GDEF'].table.GlyphClassDef; c = d.classDefs if d else {}; "
              "print(' '.join(str(c.get(n, 0)) for n in f.getGlyphOrder()))\" '" + path + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        // Checked before the output is parsed, so that a Python error is reported as such and not
        // as missing glyphs.
        ASSERT_EQ(pclose(pipe), 0) << "fontTools (python3-fonttools)";
        std::vector<int> theirs;
        std::istringstream in(output);
        for (int c; in >> c;)
            theirs.push_back(c);
        // Guards against empty or cut-off output, since the loop below runs only over the glyphs
        // listed there.
        ASSERT_GT(theirs.size(), 1000u);

        FS_SfntFace face;
        FS_TableError err;
        ASSERT_TRUE(SfntTest::loadFace(face, SfntTest::readFile(path.c_str()), err)) << err.detail;
        int classified = 0;
        int differing = 0;
        // fontTools lists the classes in glyph order, so the position in the list is the glyph id.
        for (size_t g = 0; g < theirs.size(); ++g) {
            const int ours = face.glyphClass(static_cast<uint16_t>(g));
            const int expected = theirs[g];
            classified += expected != 0;
            // Our value for no class may be negative and is counted as 0. Every mismatch is
            // counted, but only the first five are printed.
            if ((ours <= 0 ? 0 : ours) != expected && ++differing <= 5)
                ADD_FAILURE() << "glyph " << g << ": ours " << ours << ", fontTools " << expected;
        }
        EXPECT_EQ(differing, 0);
        // Two readers that both found no classes would agree, so a good number of glyphs must have
        // one.
        EXPECT_GT(classified, 100);
    }
}

} // namespace
