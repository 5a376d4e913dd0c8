// The CFF reader against fontTools' reading of every installed OpenType
// font with CFF outlines (the expectations in data/cff/ are written by
// data/cff/make_expected.py): Top DICT entries, strings, ROS, the charset
// in both directions for every glyph, and the font's own Encoding.

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;

namespace {

// Top DICT lines are split at white space, so a space inside a string is written as \s there:
// Noto\sSans becomes "Noto Sans". Other backslashes stay as they are.
std::string cffOracleUnescape(std::string s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 's') {
            out.push_back(' ');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The offset table of each face of the file (one for a plain font).
std::vector<uint32_t> cffOracleFaceOffsets(std::istream& in)
{
    // Zeroed so that a file too short for the header fails the tag comparison and counts as a
    // plain font.
    uint8_t h[12] = {};
    in.read(reinterpret_cast<char*>(h), 12);
    if (readBE32(h) != fsTag("ttcf"))
        return { 0 };
    // The face count is the third 32-bit field, and the offsets follow it directly, so reading
    // continues without a seek.
    std::vector<uint32_t> offsets(readBE32(h + 8));
    for (uint32_t& o : offsets) {
        uint8_t b[4];
        in.read(reinterpret_cast<char*>(b), 4);
        o = readBE32(b);
    }
    return offsets;
}

// Expects rest to stand after the key. A failed ASSERT here leaves only this helper, and the
// calling test goes on to its next line.
void cffOracleCheckTop(const FS_CffData& cff, int key, std::istringstream& rest,
    const std::string& where)
{
    std::vector<std::string> tokens;
    for (std::string t; rest >> t;)
        tokens.push_back(t);
    auto it = cff.topDict().find(key);
    ASSERT_NE(it, cff.topDict().end()) << where << " key " << key;
    const std::vector<FS_CffOperand>& ops = it->second;
    // These keys hold lists and are compared operand by operand. For the others only the last
    // expected token counts, and the reader must have kept exactly one operand.
    bool single = key != kCffFontMatrix && key != kCffFontBBox && key != kCffPrivate
        && key != kCffBaseFontBlend && key != kCffROS;
    if (single)
        tokens.erase(tokens.begin(), tokens.end() - 1);
    ASSERT_EQ(ops.size(), tokens.size()) << where << " key " << key;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // An s: token is text, while the DICT holds a string number, so the number is resolved
        // before comparing.
        if (tokens[i].rfind("s:", 0) == 0) {
            const char* s = cff.getString(uint16_t(ops[i].intValue()));
            ASSERT_NE(s, nullptr) << where << " key " << key;
            EXPECT_EQ(std::string(s), cffOracleUnescape(tokens[i].substr(2)))
                << where << " key " << key;
        } else {
            double expected = std::stod(tokens[i]);
            double got = single ? ops[i].intValue() : ops[i].value;
            if (single)
                expected = std::trunc(expected);
            // The tolerance is relative above 1 and absolute below: 2000 may differ by 0.002, but
            // 0.001 by 0.000001.
            EXPECT_NEAR(got, expected, 1e-6 * std::max(1.0, std::fabs(expected)))
                << where << " key " << key << " operand " << i;
        }
    }
}

} // namespace

TEST(CffOracle, InstalledFontsReadAsFontToolsReadsThem)
{
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(OYL_TEST_DATA_DIR "/cff")) {
        if (e.path().extension() == ".txt")
            files.push_back(e.path());
    }
    ASSERT_FALSE(files.empty());
    // Compared with a fixed total at the end, so expectation files that yield no faces cannot pass
    // unnoticed.
    int facesChecked = 0;
    for (const auto& expectation : files) {
        std::ifstream lines(expectation);
        std::string line;
        std::getline(lines, line);
        std::string fontPath = line.substr(5);
        std::ifstream font(fontPath, std::ios::binary);
        if (!font) {
            // Recorded as a failure without stopping, so the remaining fonts are still checked.
            ADD_FAILURE() << fontPath << " is missing: install fonts-urw-base35, fonts-cantarell "
                                         "and fonts-noto-cjk";
            continue;
        }
        std::vector<uint32_t> faceOffsets = cffOracleFaceOffsets(font);
        // Both variables carry over from line to line: a "face" line loads the table that the
        // lines after it are checked against, so it has to come first.
        FS_CffData cff;
        std::string where;
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            std::string what;
            in >> what;
            if (what == "face") {
                int face = 0;
                in >> face;
                where = fontPath + " face " + std::to_string(face);
                // seekg does nothing while the fail bit is set, so flags left by earlier reads are
                // cleared first.
                font.clear();
                font.seekg(faceOffsets.at(size_t(face)));
                FS_TableDirectory dir;
                FS_TableError err;
                ASSERT_TRUE(dir.read(font, false, err)) << where;
                const FS_TableEntry* entry = dir.find(fsTag("CFF "));
                ASSERT_NE(entry, nullptr) << where;
                // Starts from an empty object, so nothing of the previous face in a collection can
                // satisfy a check on this one.
                cff = FS_CffData();
                ASSERT_TRUE(cff.read(font, entry->offset, entry->length)) << where;
                ++facesChecked;
            } else if (what == "top") {
                int key = 0;
                in >> key;
                cffOracleCheckTop(cff, key, in, where);
                if (key == kCffROS) {
                    EXPECT_TRUE(cff.isCIDKeyed()) << where;
                }
            } else if (what == "string") {
                int sid = 0;
                in >> sid;
                std::string text;
                // getline takes the rest of the line including the separating space, which
                // substr(1) drops below. Spaces inside the text survive, so these lines need no
                // unescaping.
                std::getline(in, text);
                const char* s = cff.getString(uint16_t(sid));
                ASSERT_NE(s, nullptr) << where << " sid " << sid;
                EXPECT_EQ(std::string(s), text.substr(1)) << where << " sid " << sid;
            } else if (what == "glyphs") {
                uint32_t n = 0;
                in >> n;
                // Charset values 0 to 2 name predefined charsets rather than offsets, and the
                // glyph count is compared only for fonts with a charset of their own.
                if (cff.topInt(kCffCharset) > 2) {
                    EXPECT_EQ(cff.glyphCount(), n) << where;
                }
            } else if (what == "charset") {
                uint32_t glyph = 0, code = 0, run = 0;
                in >> glyph >> code >> run;
                // A run covers consecutive glyphs with consecutive codes: "1 34 3" stands for
                // glyphs 1, 2, 3 with codes 34, 35, 36. ASSERT ends the test at the first mismatch
                // instead of reporting one for each following glyph.
                for (uint32_t k = 0; k < run; ++k) {
                    ASSERT_EQ(cff.getGlyphCode(uint16_t(glyph + k)), code + k) << where;
                    ASSERT_EQ(cff.findGlyphID(uint16_t(code + k)), glyph + k) << where;
                }
            } else if (what == "encoding") {
                uint32_t glyph = 0;
                in >> glyph;
                // The codes start at glyph 1, so glyph g is at index g - 1 and g may equal the
                // size.
                ASSERT_LE(glyph, cff.encodingCodes().size()) << where;
                std::vector<int> codes;
                for (int c; in >> c;)
                    codes.push_back(c);
                int got = cff.encodingCodes()[glyph - 1];
                // The line may list several codes for one glyph while the reader keeps one per
                // glyph, so matching any of them is enough.
                EXPECT_NE(std::find(codes.begin(), codes.end(), got), codes.end())
                    << where << " glyph " << glyph << " code " << got;
            }
        }
    }
    // 35 URW fonts, 5 Cantarell weights, 4 collections of 10, 10, 5 and 5
    // faces.
    EXPECT_EQ(facesChecked, 70);
}
