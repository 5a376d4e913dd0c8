// Data-fork fonts: faces in reference-list order whatever their resource
// ids, the 'sfnt' type found after others, damaged resource maps, and faces
// that answer as their source fonts do.

#include "SfntTestSupport.h"
#include "Type1TestSupport.h"
#include "sfnt/FS_DFont.h"
#include "sfnt/FS_TrueType.h"

#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;

namespace {

// Gives the paths of the fonts packed into the test file. Their order matters: index k here is the
// face number k that the tests ask of the data-fork font, and the family names expected from
// FreeType follow it too.
const std::vector<std::string>& dfontSources()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> paths = {
        SfntTest::kDejaVuSansPath,
        SfntTest::kLiberationSerifPath,
        TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSansMono-Bold.ttf").string(),
    };
    return paths;
}

// Packs the whole bytes of each source, in list order, into one data-fork font.
std::string dfontOfSources()
{
    std::vector<std::string> fonts;
    for (const std::string& p : dfontSources())
        fonts.push_back(SfntTest::readFile(p.c_str()));
    return SfntTest::buildDfont(fonts);
}

// A font object read from bytes written to a file (faces open the file).
template <class Font>
KwPtr<FS_BaseFont> readFont(const SfntTest::TempFolder& dir, const std::string& name,
    const std::string& bytes, KwError& error, bool* parsed)
{
    // The font object is given this path as well as the stream, so the folder must outlive the
    // returned font. A second call with the same name in the same folder reuses the path.
    const std::string path = dir.write(name, bytes);
    KwPtr<FS_BaseFont> font = makeKw<Font>(SfntTest::fileUri(path), nullptr);
    std::ifstream in(path, std::ios::binary);
    *parsed = font->parseFont(&error, &in);
    return font;
}

// Opens each face of the packed font next to the single font it was made from and expects equal
// answers: face k on one side, face 0 on the other.
TEST(DFontTest, FacesAnswerAsTheirSourceFonts)
{
    SfntTest::TempFolder dir;
    KwError error;
    bool parsed = false;
    KwPtr<FS_BaseFont> dfont = readFont<FS_DFont>(dir, "Trio.dfont", dfontOfSources(), error, &parsed);
    ASSERT_TRUE(parsed) << SfntTest::utf8(error.getMessage());
    EXPECT_EQ(dfont->getFontFileType(), FS_FILETYPE_DFONT);
    EXPECT_TRUE(dfont->isA(FS_BaseFont::TYPE_ID));
    EXPECT_FALSE(dfont->isA(0x0C261001u)) << "a data-fork font is not a collection";
    ASSERT_EQ(dfont->getFaceCount(), 3);

    const icu::UnicodeString text(u"Hé, Ωmega fi 123");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(dfontSources()[size_t(k)]);
        // Each source gets a file name of its own, so the packed file and the earlier sources stay
        // in place while faces are open.
        KwPtr<FS_BaseFont> source = readFont<FS_TrueType>(dir, "source" + std::to_string(k) + ".ttf",
            SfntTest::readFile(dfontSources()[size_t(k)].c_str()), error, &parsed);
        ASSERT_TRUE(parsed);
        ASSERT_TRUE(source->openFont(&error, 0, nullptr));
        ASSERT_TRUE(dfont->openFont(&error, k, nullptr)) << SfntTest::utf8(error.getMessage());

        for (FS_LanguageID lang : { FS_LanguageID(0), FS_LanguageID(0x409) }) {
            EXPECT_EQ(dfont->getFamilyName(lang, k), source->getFamilyName(lang, 0));
            EXPECT_EQ(dfont->getFullFontName(lang, k), source->getFullFontName(lang, 0));
            EXPECT_EQ(dfont->getPostScriptName(lang, k), source->getPostScriptName(lang, 0));
        }
        EXPECT_EQ(dfont->getWeight(k), source->getWeight(0));
        EXPECT_EQ(dfont->getUnitsPerEm(k), source->getUnitsPerEm(0));
        FS_NewTextMetricEx mine, theirs;
        // Both sides are asked for the same height, so the metrics can be compared directly.
        ASSERT_TRUE(dfont->getOutlineTextMetrics(mine, -1000, k));
        ASSERT_TRUE(source->getOutlineTextMetrics(theirs, -1000, 0));
        EXPECT_FLOAT_EQ(mine.getAscent(), theirs.getAscent());
        EXPECT_FLOAT_EQ(mine.getDescent(), theirs.getDescent());
        EXPECT_FLOAT_EQ(dfont->getTextWidth(text, 1000, false, nullptr, k),
            source->getTextWidth(text, 1000, false, nullptr, 0));
        // The last code point is an ideograph. A font without it still passes, since the test asks
        // only that both sides give the same answer, found or not.
        for (int c : { 0x41, 0xE9, 0x3A9, 0xFB01, 0x4E00 })
            EXPECT_EQ(dfont->getGlyphID(c, false, k), source->getGlyphID(c, false, 0)) << c;
        EXPECT_FALSE(dfont->hasVariationSelector(k));
        EXPECT_EQ(dfont->variationSequence(0x2205, 0xFE00, k), 0xFFFF);
        EXPECT_EQ(dfont->getFaceFileType(k), FS_FILETYPE_DFONT);

        // The face alone, as a plain sfnt font that FreeType opens.
        KwMemStream out;
        ASSERT_TRUE(dfont->getFontStream(out, k));
        const std::string bytes = SfntTest::bytesOf(out);
        // An sfnt header takes 12 bytes: a 4-byte version and four 16-bit fields.
        ASSERT_GE(bytes.size(), 12u);
        // The explicit length is needed because the version tag starts with a zero byte; without
        // it the expected string would be empty.
        EXPECT_EQ(bytes.substr(0, 4), std::string("\0\1\0\0", 4));
        SfntTest::FreeTypeFace alone(bytes);
        ASSERT_TRUE(alone);
        EXPECT_EQ(SfntTest::utf8(source->getFamilyName(0, 0)), alone.get()->family_name);
        EXPECT_EQ(SfntTest::splitSfnt(bytes).count("glyf"), 1u);
    }

    // Faces past the last and before the first.
    EXPECT_EQ(dfont->getGlyphID('A', false, 3), 0xFFFF);
    // Valid faces are 0 to 2, so 3 and -1 are the nearest numbers outside on either side. Name and
    // glyph queries answer with an empty string and 0xFFFF instead of failing.
    EXPECT_TRUE(dfont->getFamilyName(0, -1).isEmpty());
    EXPECT_FALSE(dfont->openFont(&error, 3, nullptr));
    EXPECT_EQ(dfont->getFTFace(3), nullptr);
}

TEST(DFontTest, FreeTypeNumbersTheFacesAlike)
{
    // Checks the generator: FreeType reads the same resource fork and, like
    // the font object, takes the faces in reference-list order.
    SfntTest::TempFolder dir;
    const std::string path = dir.write("Trio.dfont", dfontOfSources());
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    const char* kFamilies[] = { "DejaVu Sans", "Liberation Serif", "DejaVu Sans Mono" };
    for (long k = 0; k < 3; ++k) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(lib, path.c_str(), k, &face), 0) << k;
        // FreeType reports the total of the file whichever face was opened, so this holds on each
        // pass.
        EXPECT_EQ(face->num_faces, 3);
        EXPECT_STREQ(face->family_name, kFamilies[k]);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

TEST(DFontTest, FontForgeOutputReads)
{
    // An independent writer of the format.
    SfntTest::TempFolder dir;
    const std::string out = (std::filesystem::path(dir.path()) / "Sans.dfont").string();
    int status = -1;
    Type1Test::run("fontforge -quiet -lang=py -c 'import fontforge,sys; "
                   "fontforge.open(sys.argv[1]).generate(sys.argv[2])' "
            + shellQuoted(SfntTest::kDejaVuSansPath) + " " + shellQuoted(out)
            + " 2>/dev/null",
        &status);
    // The test is skipped, not failed, when the tool is absent or cannot write the file.
    if (status != 0 || !std::filesystem::exists(out))
        GTEST_SKIP() << "install fontforge-nox";
    KwPtr<FS_BaseFont> font = makeKw<FS_DFont>(SfntTest::fileUri(out), nullptr);
    KwError error;
    std::ifstream in(out, std::ios::binary);
    ASSERT_TRUE(font->parseFont(&error, &in)) << SfntTest::utf8(error.getMessage());
    ASSERT_EQ(font->getFaceCount(), 1);
    ASSERT_TRUE(font->openFont(&error, 0, nullptr)) << SfntTest::utf8(error.getMessage());
    EXPECT_EQ(SfntTest::utf8(font->getFamilyName(0, 0)), "DejaVu Sans");
    EXPECT_NE(font->getGlyphID('A', false, 0), 0xFFFF);
    EXPECT_GT(font->getTextWidth(u"Sample", 1000, false, nullptr, 0), 0.0f);
}

// Starts from one well-formed file and changes single fields or its length, so each case reaches a
// different step of reading the map.
TEST(DFontTest, DamagedResourceMaps)
{
    const std::string sans = SfntTest::readFile(SfntTest::kDejaVuSansPath.c_str());
    const std::string good = SfntTest::buildDfont({ sans });
    // Bytes 4 to 7 of the header hold the map's offset, high byte first: 00 01 02 00 gives
    // 0x10200. The casts keep bytes above 0x7F from being sign-extended where char is signed.
    const uint32_t map = (uint8_t(good[4]) << 24) | (uint8_t(good[5]) << 16)
        | (uint8_t(good[6]) << 8) | uint8_t(good[7]);
    std::string mapBeyond = good;
    mapBeyond.replace(4, 4, SfntTest::be32(uint32_t(good.size()) + 10));
    std::string manyTypes = good;
    // The type count is stored less one, so 0x7FFF announces 32768 types of 8 bytes each. The case
    // below also cuts the file two bytes into the second entry.
    manyTypes.replace(map + 28, 2, SfntTest::be16(0x7FFF));
    std::string dataBeyond = good;
    // The 24-bit offset of the 'sfnt' reference (the second type's only
    // one, after the 'FOND' reference).
    dataBeyond.replace(map + 28 + 2 + 16 + 12 + 5, 3, std::string("\xFF\xFF\xF0", 3));
    std::string manyFaces = good;
    // Skips the type count, the first 8-byte entry and the second entry's tag to reach its count,
    // also stored less one. 0x0FFF means 4096 references of 12 bytes, or 49152 bytes.
    manyFaces.replace(map + 28 + 2 + 8 + 4, 2, SfntTest::be16(0x0FFF));

    struct Case {
        const char* label;
        std::string bytes;
        int code; // 0: a face's own error
        const char* begins;
    };
    // A file that ends too early gives the read error, while a readable map without the needed
    // type gives the file error.
    const Case kCases[] = {
        { "shorter than the header", good.substr(0, 15), 1921, "Font read error" },
        { "no 'sfnt' type", SfntTest::buildDfont({ sans }, true, false), 1928, "Font file error" },
        { "map beyond the file", mapBeyond, 1921, "Font read error" },
        { "type list beyond the file", manyTypes.substr(0, map + 28 + 2 + 8 + 2), 1921,
            "Font read error" },
        { "reference list cut", good.substr(0, good.size() - 6), 1921, "Font read error" },
        { "more references than the file holds", manyFaces, 1921, "Font read error" },
        { "data beyond the file", dataBeyond, 0, "" },
    };
    SfntTest::TempFolder dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        KwError error;
        bool parsed = true;
        readFont<FS_DFont>(dir, "damaged.dfont", c.bytes, error, &parsed);
        EXPECT_FALSE(parsed);
        EXPECT_NE(error.getErrorCode(), 0);
        // With code 0 the map itself reads well and the face fails later, so only the presence of
        // an error is checked.
        if (c.code != 0) {
            EXPECT_EQ(error.getErrorCode(), c.code);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // message's prefix.
            EXPECT_EQ(SfntTest::utf8(error.getMessage()).rfind(c.begins, 0), 0u) << SfntTest::utf8(error.getMessage());
            EXPECT_NE(SfntTest::utf8(error.getMessage()).find("damaged.dfont"), std::string::npos);
        }
    }
}

} // namespace
