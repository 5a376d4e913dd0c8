/*
 * Checks FS_TrueTypeCollection, which serves the faces of one file through a face index passed
 * with each call. parseFont reads the file and openFont loads one face; the answers are then held
 * against FreeType reading the same bytes, or against the fonts a collection was built from. The
 * main fixture builds a small pair of known fonts, and a second one adds the process's font
 * catalog, needed for the collection's own FreeType faces and the metrics mode. The last tests use
 * real CJK collections and CFF faces.
 */
#include "SfntTestSupport.h"

#include "FS_ExtraFonts.h"
#include "FS_FontCatalog.h"
#include "sfnt/FS_TrueType.h"
#include "sfnt/FS_TableDirectory.h"
#include "sfnt/FS_TrueTypeCollection.h"
#include "sfnt/FS_DataReader.h"

#include <KwFontService/FS_NewTextMetricEx.h>
#include <KwFontService/FS_TTGlyphMap.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include FT_ADVANCES_H
#include FT_CID_H
#include FT_TRUETYPE_TABLES_H

#include <unicode/locid.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace KwFontService_NS;
using namespace SfntTest;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;

namespace {

// The font is returned even when parsing fails, with the result in ok, so that a test can look at
// what was read before the error.
KwPtr<FS_TrueTypeCollection> parsedCollection(const std::string& path, KwError& err, bool& ok)
{
    KwPtr<FS_TrueTypeCollection> font = makeKw<FS_TrueTypeCollection>(fileUri(path), nullptr);
    std::ifstream in(path, std::ios::binary);
    ok = font->parseFont(&err, &in);
    return font;
}

// A collection of DejaVu Sans (face 0) and Liberation Serif (face 1),
// written to a file and read.
class TrueTypeCollectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source fonts and the collection's bytes stay members because FreeTypeFace reads them
        // in place and needs them for as long as it lives.
        fonts = { readFile(kDejaVuSans), readFile(kLiberationSerif) };
        bytes = buildCollection(fonts);
        path = dir.write("pair.ttc", bytes);
        bool ok = false;
        font = parsedCollection(path, err, ok);
        ASSERT_TRUE(ok) << utf8(err.getRawMessage());
    }

    // Declared first, so destroyed last: the folder outlives the font that was read from a file in
    // it.
    TempFolder dir;
    std::vector<std::string> fonts;
    std::string bytes;
    std::string path;
    KwError err;
    KwPtr<FS_TrueTypeCollection> font;
};

TEST_F(TrueTypeCollectionTest, EachFaceAnswersLikeItsFont)
{
    // The font answers to its own id and three further ones, but not to that of FS_TrueType. Code
    // that tests for FS_TrueType must therefore not expect to meet a collection.
    EXPECT_EQ(font->getTypeID(), 0x0C261001u);
    for (uint32_t id : { 0x0C261001u, 0x523A46D6u, 0xD18D040Au, 0xDF537371u })
        EXPECT_TRUE(font->isA(id)) << std::hex << id;
    EXPECT_FALSE(font->isA(FS_TrueType::TYPE_ID));
    EXPECT_STREQ(font->getTypeName(), "FS_TrueTypeCollection");
    EXPECT_EQ(font->getFontFileType(), FS_FILETYPE_TTC);
    ASSERT_EQ(font->getFaceCount(), 2);

    for (int face = 0; face < 2; ++face) {
        SCOPED_TRACE(face);
        // FreeType opens the same face index of the same bytes, so each answer is compared with an
        // independent reading.
        FreeTypeFace ft(bytes, face);
        ASSERT_TRUE(ft);
        ASSERT_TRUE(font->openFont(&err, face, nullptr)) << utf8(err.getRawMessage());
        EXPECT_EQ(utf8(font->getFamilyName(0, face)), ft.get()->family_name);
        EXPECT_EQ(utf8(font->getPostScriptName(0, face)), FT_Get_Postscript_Name(ft.get()));
        EXPECT_EQ(font->getUnitsPerEm(face), ft.get()->units_per_EM);
        ASSERT_EQ(FT_Select_Charmap(ft.get(), FT_ENCODING_UNICODE), 0);
        for (char16_t c = 0x20; c < 0x100; ++c) {
            FT_UInt expected = FT_Get_Char_Index(ft.get(), c);
            // FreeType answers 0 for an unmapped character where the collection answers 0xFFFF, so
            // the expected value is translated.
            ASSERT_EQ(font->getGlyphID(c, false, face), expected == 0 ? 0xFFFF : expected);
        }
        // The table belongs to the FreeType face and is valid as long as ft lives.
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_OS2));
        ASSERT_NE(os2, nullptr);
        EXPECT_EQ(font->getFontEmbeddingLicence(face), os2->fsType);
        FS_NewTextMetricEx metrics;
        ASSERT_TRUE(font->getNewTextMetricEx(metrics, face));
        EXPECT_EQ(metrics.getAscent(), os2->usWinAscent);
    }
    // No face of this collection has vertical substitutes, and the flag of
    // a single TrueType font does not exist here.
    font->setVerticalGlyph();
    EXPECT_FALSE(font->hasVerticalGlyph(0));
}

TEST_F(TrueTypeCollectionTest, WritersGiveStandAloneFontsOfOneFace)
{
    KwMemStream whole;
    // No openFont comes before this call: writing a whole face does not depend on it.
    ASSERT_TRUE(font->getFontStream(whole, 1));
    std::string face1 = bytesOf(whole);
    EXPECT_EQ(tablesBesideAdjustment(face1), tablesBesideAdjustment(fonts[1]));
    EXPECT_EQ(fontWordSum(face1), 0xB1B0AFBAu);
    size_t numTables = (uint8_t(face1[4]) << 8) | uint8_t(face1[5]);
    // Bytes 22 and 23 are the low half of the first record's offset, which takes bytes 20 to 23.
    // It has to count from the start of the new font, not from that of the collection.
    size_t firstOffset = (uint8_t(face1[22]) << 8) | uint8_t(face1[23]);
    EXPECT_EQ(firstOffset, 12 + 16 * numTables);

    ASSERT_TRUE(font->openFont(&err, 1, nullptr));
    const unsigned short a = font->getGlyphID(u'A', false, 1);
    KwMemStream subset;
    ASSERT_TRUE(font->getEmbedFont({ a }, subset, 1));
    // The bytes get a name because the FreeType face points into them.
    std::string subsetBytes = bytesOf(subset);
    FreeTypeFace fromSubset(subsetBytes);
    FreeTypeFace original(fonts[1]);
    ASSERT_TRUE(fromSubset && original);
    // The same glyph id is loaded from both fonts, as a subset does not renumber.
    ASSERT_EQ(FT_Load_Glyph(fromSubset.get(), a, FT_LOAD_NO_SCALE), 0);
    ASSERT_EQ(FT_Load_Glyph(original.get(), a, FT_LOAD_NO_SCALE), 0);
    const FT_Outline& got = fromSubset.get()->glyph->outline;
    const FT_Outline& want = original.get()->glyph->outline;
    ASSERT_EQ(got.n_points, want.n_points);
    // Two empty outlines would also match, so the glyph must have points for the comparison to
    // mean anything.
    ASSERT_GT(got.n_points, 0);
    for (int i = 0; i < got.n_points; ++i) {
        EXPECT_EQ(got.points[i].x, want.points[i].x);
        EXPECT_EQ(got.points[i].y, want.points[i].y);
    }
}

TEST_F(TrueTypeCollectionTest, FacesOutsideTheFileGetNeutralAnswers)
{
    KwPtr<FS_TrueType> other = makeKw<FS_TrueType>(fileUri(kDejaVuSans), nullptr);
    // Below the range, just past the two faces, and well past them.
    for (int face : { -1, 2, 5 }) {
        SCOPED_TRACE(face);
        // A fresh error object shows that an index outside the file is refused without an error
        // being set, unlike a damaged font.
        KwError none;
        EXPECT_FALSE(font->openFont(&none, face, nullptr));
        EXPECT_FALSE(none.isError());
        EXPECT_TRUE(font->getFamilyName(0, face).isEmpty());
        EXPECT_EQ(font->getWeight(face), 0);
        // The answer for a missing face is not FS_EMBED_OK, so a caller that goes by the status
        // does not try to embed it.
        EXPECT_EQ(font->getEmbedStatus(face), FS_EMBED_BITMAP_ONLY);
        EXPECT_EQ(font->getGlyphID(u'A', false, face), 0xFFFF);
        EXPECT_EQ(font->getUnitsPerEm(face), 0);
        EXPECT_EQ(font->getPanose(face), nullptr);
        EXPECT_EQ(font->getFTFace(face), nullptr);
        FS_NewTextMetricEx metrics;
        EXPECT_FALSE(font->getOutlineTextMetrics(metrics, -1000, face));
        KwMemStream out;
        EXPECT_FALSE(font->getFontStream(out, face));
        EXPECT_FALSE(font->getEmbedFont({ 36 }, out, face));
        // Both writers were given this stream, and a refusal must leave it empty.
        EXPECT_EQ(out.length(), 0);
        // A link set on a missing face is dropped, not kept for later.
        font->setEudcLink(other, 0, face);
        EXPECT_FALSE(font->getEudcLink(face));
    }
    // The second argument is the face of the linked font and the third the face of this one. The
    // link belongs to that one face, so face 0 still has none.
    font->setEudcLink(other, 1, 1);
    EXPECT_EQ(font->getEudcLink(1), FS_FaceRef(other, 1));
    EXPECT_FALSE(font->getEudcLink(0));
}

TEST_F(TrueTypeCollectionTest, RegistersEveryFace)
{
    FS_ExtraFonts table;
    table.registerFont(font);
    // The first name is a family name with its space, the second is written without one, so a face
    // is found under more than one form of its name.
    EXPECT_EQ(table.findFace(u"DejaVu Sans", FS_FaceStyle(400, false)), FS_FaceRef(font, 0));
    EXPECT_EQ(table.findFace(u"LiberationSerif", FS_FaceStyle(400, false)), FS_FaceRef(font, 1));
    // Under the file name, both faces have the same style: the first stays.
    EXPECT_EQ(table.findFace(u"PAIR.ttc", FS_FaceStyle(400, false)), FS_FaceRef(font, 0));
    // A collection keeps the names of its faces.
    font->setPostScriptName(u"Renamed", 0);
    EXPECT_EQ(font->getPostScriptName(0, 0), UnicodeString(u"DejaVuSans"));
}

TEST(TrueTypeCollectionErrors, DamagedCollectionsGiveTheFontErrors)
{
    const std::string dejavu = readFile(kDejaVuSans);
    // Face 0 of the pair built below is whole and face 1 lacks 'OS/2', so parsing fails after one
    // face has been read.
    auto noOS2 = splitSfnt(readFile(kLiberationSerif));
    noOS2.erase("OS/2");
    std::string twoFaces = buildCollection({ dejavu, buildSfnt(noOS2) });
    // A bare header of 12 bytes: tag, version and a face count of 0. Cut to 8 bytes below, it ends
    // before the count.
    std::string noFaces = "ttcf" + be32(0x00010000u) + be32(0);
    std::string wrongTag = buildCollection({ dejavu });
    // The collection is otherwise whole. The four letters are the bytes 74 72 75 65, which the
    // message shows in hex.
    wrongTag.replace(0, 4, "true");
    struct Case {
        const char* what;
        std::string bytes;
        int code;
        const char* message; // before the line feed and the path
    };
    // The cut at 14 bytes leaves the 12-byte header and half of the first 4-byte offset, so the
    // header reads well and the offsets do not.
    const Case cases[] = {
        { "wrong tag", wrongTag, 1928, "Font file error: Unknown TTC tag 74727565" },
        { "no faces", noFaces, 1928, "Font file error: numTables = 0" },
        { "short header", noFaces.substr(0, 8), 1921, "Font read error: TTC header read error" },
        { "cut offsets", buildCollection({ dejavu, dejavu }).substr(0, 14), 1921,
            "Font read error: Offset table read error" },
        { "second face without OS/2", twoFaces, 1928, "Font file error: 'OS/2' table not found" },
    };
    TempFolder dir;
    for (const Case& c : cases) {
        // Each case writes over the same file. The font of the case before is already gone by
        // then.
        std::string path = dir.write("bad.ttc", c.bytes);
        KwError err;
        bool ok = true;
        KwPtr<FS_TrueTypeCollection> font = parsedCollection(path, err, ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(err.getErrorCode(), c.code) << c.what;
        // The parentheses make "\n" + path a string first, since two character pointers cannot be
        // added.
        EXPECT_EQ(utf8(err.getRawMessage()), c.message + ("\n" + path)) << c.what;
    }
    // The face read before the failing one answers.
    KwError err;
    bool ok = true;
    KwPtr<FS_TrueTypeCollection> font = parsedCollection(dir.write("half.ttc", twoFaces), err, ok);
    // The count is the header's 2 although face 1 failed, so an index below the count does not
    // promise a usable face.
    EXPECT_EQ(font->getFaceCount(), 2);
    EXPECT_EQ(font->getFamilyName(0, 0), UnicodeString(u"DejaVu Sans"));
}

// With the process's catalog in place: its FreeType library and its
// OpenType metrics mode.
class CollectionInCatalogTest : public TrueTypeCollectionTest {
protected:
    void SetUp() override
    {
        // The base goes first: it writes the collection into the folder that the configuration
        // below names.
        TrueTypeCollectionTest::SetUp();
        // A catalog an earlier test of the program left in place would
        // answer instead of the one configured here.
        FS_FontCatalog::release();
        std::string config = dir.write("font-config.xml",
            "<?xml version=\"1.0\"?>\n<font-config otf-metrics-mode=\"windows\"><font-folder "
            "path=\""
                + dir.path() + "\"/></font-config>\n");
        ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
        // The variable has to be set before this call, which makes the catalog from the
        // configuration it names.
        ASSERT_NE(FS_FontCatalog::instance(), nullptr);
    }
    void TearDown() override
    {
        // The catalog belongs to the whole process, so it is given up here and does not carry the
        // Windows mode into later tests.
        FS_FontCatalog::release();
        ::unsetenv("KWFS10_FONT_CONFIGFILE");
    }
};

TEST_F(CollectionInCatalogTest, FreeTypeFacesPerFaceIndex)
{
    FT_Face first = font->getFTFace(0);
    FT_Face second = font->getFTFace(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->face_index, 0);
    EXPECT_EQ(second->face_index, 1);
    EXPECT_STREQ(second->family_name, "Liberation Serif");
    // A second request answers the same face, which the collection keeps. The test therefore
    // releases none of these pointers.
    EXPECT_EQ(font->getFTFace(1), second);
    EXPECT_EQ(font->getFTFace(2), nullptr);
}

TEST_F(CollectionInCatalogTest, WindowsMetricsModeSplitsTheLeading)
{
    // This confirms that the configuration was read; without it the metrics below would be those
    // of another mode.
    ASSERT_TRUE(FS_FontCatalog::current()->isOtfMetricsWindows());
    FreeTypeFace ft(bytes, 1);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    FS_NewTextMetricEx metrics;
    ASSERT_TRUE(font->getNewTextMetricEx(metrics, 1));
    // The Windows height beyond the em is shared equally above and below. With an ascent of 1800,
    // a descent of 448 and an em of 2048, the excess is 200 and each side gets 100.
    float half
        = (float(os2->usWinAscent) + float(os2->usWinDescent) - float(ft.get()->units_per_EM))
        * 0.5f;
    EXPECT_FLOAT_EQ(metrics.getInternalLeadingA(), half);
    EXPECT_FLOAT_EQ(metrics.getInternalLeadingD(), half);
    EXPECT_FALSE(metrics.hasTypoInfo());
}

// WenQuanYi Micro Hei, a real collection of two CJK faces with format 4 and
// format 12 maps and names in six languages.
const std::string kWenQuanYiPath
    = TestFonts::fontFile(TestFonts::kWenQuanYi, "wqy-microhei.ttc").string();
// The pointer is into the string defined just above, which is initialized first because it comes
// first in the file.
const char* const kWenQuanYi = kWenQuanYiPath.c_str();

// Restores the process's default locale when the test ends.
class DefaultLocale {
public:
    // The member saved_ is initialized before this body runs, so it holds the locale as it was
    // before the change.
    explicit DefaultLocale(const char* name)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~DefaultLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }

private:
    icu::Locale saved_ = icu::Locale::getDefault();
};

TEST(RealCollectionTest, FacesMatchFreeType)
{
    const std::string bytes = readFile(kWenQuanYi);
    ASSERT_FALSE(bytes.empty()) << kWenQuanYi;
    KwError err;
    bool ok = false;
    KwPtr<FS_TrueTypeCollection> font;
    {
        // Read under a Chinese default locale: language 0 answers the
        // Simplified Chinese names, but the US English PostScript name.
        DefaultLocale chinese("zh_CN");
        // The old locale is back when this block ends. Language 0 is still expected to answer in
        // Chinese further down, so the choice has to be made during parsing.
        font = parsedCollection(kWenQuanYi, err, ok);
    }
    ASSERT_TRUE(ok) << utf8(err.getRawMessage());
    // As many faces as FreeType finds; the first two are the proportional
    // and the monospaced face.
    FreeTypeFace first(bytes);
    ASSERT_TRUE(first);
    ASSERT_EQ(font->getFaceCount(), first.get()->num_faces);
    ASSERT_GE(font->getFaceCount(), 2);
    const char16_t* english[] = { u"WenQuanYi Micro Hei", u"WenQuanYi Micro Hei Mono" };
    const char16_t* simplified[] = { u"\u6587\u6CC9\u9A7F\u5FAE\u7C73\u9ED1",
        u"\u6587\u6CC9\u9A7F\u7B49\u5BBD\u5FAE\u7C73\u9ED1" };
    const char16_t* traditional[] = { u"\u6587\u6CC9\u9A5B\u5FAE\u7C73\u9ED1",
        u"\u6587\u6CC9\u9A5B\u7B49\u5BEC\u5FAE\u7C73\u9ED1" };
    for (int face = 0; face < 2; ++face) {
        SCOPED_TRACE(face);
        FreeTypeFace ft(bytes, face);
        ASSERT_TRUE(ft);
        ASSERT_TRUE(font->openFont(&err, face, nullptr)) << utf8(err.getRawMessage());

        // These are Windows language ids: 0x409 US English, 0x804 mainland China, 0x404 Taiwan,
        // 0xC04 Hong Kong and 0x411 Japan. A language without names gives an empty text and not
        // the name in another language.
        EXPECT_EQ(font->getFamilyName(0x409, face), UnicodeString(english[face]));
        EXPECT_EQ(font->getFamilyName(0x804, face), UnicodeString(simplified[face]));
        EXPECT_EQ(font->getFamilyName(0x404, face), UnicodeString(traditional[face]));
        EXPECT_EQ(font->getFullFontName(0xC04, face), UnicodeString(traditional[face]));
        EXPECT_TRUE(font->getFamilyName(0x411, face).isEmpty());
        EXPECT_EQ(font->getFamilyName(0, face), UnicodeString(simplified[face]));
        EXPECT_EQ(utf8(font->getPostScriptName(0, face)), FT_Get_Postscript_Name(ft.get()));

        EXPECT_EQ(font->getUnitsPerEm(face), ft.get()->units_per_EM);
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_OS2));
        ASSERT_NE(os2, nullptr);
        EXPECT_EQ(font->getWeight(face), os2->usWeightClass);
        EXPECT_EQ(font->getFontEmbeddingLicence(face), os2->fsType);
        EXPECT_EQ(font->getEmbedStatus(face), FS_EMBED_OK);
        EXPECT_TRUE(font->isEmbeddable(face));

        // The (3, 10) format 12 map serves every code point, as FreeType's.
        ASSERT_EQ(FT_Select_Charmap(ft.get(), FT_ENCODING_UNICODE), 0);
        int mapped = 0;
        // The range covers planes 0 to 2. A format 4 map ends at 0xFFFF, so the code points above
        // it need the format 12 map.
        for (int c = 0; c < 0x30000; ++c) {
            FT_UInt expected = FT_Get_Char_Index(ft.get(), FT_ULong(c));
            // An assertion stops at the first mismatch, where an expectation could report up to
            // 196608 of them.
            ASSERT_EQ(font->getGlyphID(c, false, face), expected == 0 ? 0xFFFF : expected)
                << "U+" << std::hex << c;
            mapped += expected != 0;
        }
        // Without this the loop would also pass if neither side mapped anything.
        EXPECT_GT(mapped, 20000);
        // Advances as 'hmtx' gives them (loading a composite glyph would
        // give the metrics of a component that asks for its own).
        for (FT_Long g = 0; g < ft.get()->num_glyphs; g += 7) {
            // Every seventh glyph is a sample that keeps the test quick. FT_LOAD_NO_SCALE makes
            // FreeType answer in font units.
            FT_Fixed advance = 0;
            ASSERT_EQ(FT_Get_Advance(ft.get(), FT_UInt(g), FT_LOAD_NO_SCALE, &advance), 0);
            // Size 0 leaves the width in font units too, so the two compare exactly.
            ASSERT_EQ(font->getGlyphWidth(uint16_t(g), 0, false, face), float(advance))
                << "glyph " << g;
        }

        // A subset of this face is a font of its own with the same outlines.
        std::vector<unsigned short> wanted;
        for (char16_t c : std::u16string(u"A\u6587\u6CC9\u9A7F"))
            wanted.push_back(font->getGlyphID(c, false, face));
        KwMemStream subset;
        ASSERT_TRUE(font->getEmbedFont(wanted, subset, face));
        std::string subsetBytes = bytesOf(subset);
        FreeTypeFace fromSubset(subsetBytes);
        ASSERT_TRUE(fromSubset) << "FreeType cannot open the subset";
        // The ids were taken from the collection and are used unchanged in the subset, which needs
        // the glyph count to stay the same.
        EXPECT_EQ(fromSubset.get()->num_glyphs, ft.get()->num_glyphs);
        for (unsigned short g : wanted) {
            ASSERT_EQ(FT_Load_Glyph(fromSubset.get(), g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
            ASSERT_EQ(FT_Load_Glyph(ft.get(), g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
            const FT_Outline& got = fromSubset.get()->glyph->outline;
            const FT_Outline& want = ft.get()->glyph->outline;
            ASSERT_EQ(got.n_points, want.n_points) << "glyph " << g;
            // An outline lost from the subset would show here, as each wanted character has one.
            ASSERT_GT(got.n_points, 0);
            for (int i = 0; i < got.n_points; ++i) {
                ASSERT_EQ(got.points[i].x, want.points[i].x) << "glyph " << g << " point " << i;
                ASSERT_EQ(got.points[i].y, want.points[i].y) << "glyph " << g << " point " << i;
            }
        }
    }
}

} // namespace

// Noto Sans CJK, a collection of CID-keyed CFF faces: each face answers as
// a single OpenType file with CID-keyed outlines does, against FreeType.
TEST(CffCollectionTest, CidKeyedFacesAnswerLikeOpenTypeFiles)
{
    const char* const noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const std::string bytes = readFile(noto);
    ASSERT_FALSE(bytes.empty()) << noto << ": install fonts-noto-cjk";
    KwError err;
    bool ok = false;
    KwPtr<FS_TrueTypeCollection> font = parsedCollection(noto, err, ok);
    ASSERT_TRUE(ok) << utf8(err.getRawMessage());
    ASSERT_GT(font->getFaceCount(), 1);
    EXPECT_EQ(font->getFontFileType(), FS_FILETYPE_TTC);
    for (int face = 0; face < font->getFaceCount(); ++face) {
        SCOPED_TRACE(face);
        ASSERT_TRUE(font->openFont(&err, face, nullptr)) << utf8(err.getRawMessage());
        // The file as a whole is a TTC, while each face has a type of its own: here CID-keyed
        // OpenType.
        EXPECT_EQ(font->getFaceFileType(face), FS_FILETYPE_OPENTYPE_CID);
        FreeTypeFace ft(bytes, face);
        ASSERT_TRUE(ft);
        // The two strings belong to the FreeType face and are read while ft is alive.
        const char* registry = nullptr;
        const char* ordering = nullptr;
        FT_Int supplement = -1;
        ASSERT_EQ(FT_Get_CID_Registry_Ordering_Supplement(ft.get(), &registry, &ordering, &supplement), 0);
        FS_CIDSystemInfo info;
        ASSERT_TRUE(font->getCIDSystemInfo(info, face));
        EXPECT_EQ(info.registry, registry);
        EXPECT_EQ(info.ordering, ordering);
        EXPECT_EQ(info.supplement, supplement);
        // The ids run from the start of the font to near the 16-bit limit, so a mapping that goes
        // wrong further up is noticed too.
        const unsigned short glyphs[] = { 1, 34, 1000, 20000, 65000 };
        for (unsigned short g : glyphs) {
            FT_UInt cid = 0;
            ASSERT_EQ(FT_Get_CID_From_Glyph_Index(ft.get(), g, &cid), 0);
            // getStringID turns a glyph id into a CID. The two need not be equal, so the expected
            // number comes from FreeType.
            EXPECT_EQ(font->getStringID(g, face), cid) << "glyph " << g;
        }
        EXPECT_NE(font->getCIDCharset(face), nullptr);
    }
    // A subset of face 1's CIDs opens in FreeType as a bare CFF font that
    // keeps them; the whole program is the face's own 'CFF ' table.
    const int face = 1;
    const uint16_t kanji = font->getGlyphID(0x6F22, false, face);
    ASSERT_NE(kanji, 0xFFFF);
    // For a CID-keyed face the subset is requested by CID, where the TrueType faces above take
    // glyph ids. The glyph id from the character map is therefore converted first.
    const unsigned short cid = font->getStringID(kanji, face);
    KwMemStream subset;
    ASSERT_TRUE(font->getEmbedFont({ cid }, subset, face));
    const std::string program = bytesOf(subset);
    FreeTypeFace embedded(program);
    ASSERT_TRUE(embedded) << "FreeType cannot open the subset";
    // A bare CID-keyed font is addressed by CID: the kept one has its
    // outline, another one none.
    auto points = [&](FT_UInt id) {
        // An empty glyph gives 0 and a failed load -1, so the check for at most 0 below accepts
        // either form of a CID that was left out.
        return FT_Load_Glyph(embedded.get(), id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0
            ? embedded.get()->glyph->outline.n_points
            : -1;
    };
    EXPECT_GT(points(cid), 0) << "CID " << cid;
    EXPECT_LE(points(font->getStringID(font->getGlyphID(0x41, false, face), face)), 0);
    KwMemStream whole;
    // For a CFF face the whole font is the bare table, without an sfnt directory around it.
    ASSERT_TRUE(font->getFontStream(whole, face));
    std::istringstream in(bytes);
    uint32_t faceOffset = 0;
    // The big-endian offsets of the faces start at byte 12 with 4 bytes each, so that of face 1 is
    // at bytes 16 to 19.
    for (size_t i = 0; i < 4; ++i)
        faceOffset = (faceOffset << 8) | uint8_t(bytes[12 + 4 * face + i]);
    in.seekg(std::streamoff(faceOffset));
    FS_TableDirectory directory;
    FS_TableError tableError;
    ASSERT_TRUE(directory.read(in, false, tableError));
    const FS_TableEntry* entry = directory.find(fsTag("CFF "));
    ASSERT_NE(entry, nullptr);
    // Table offsets count from the start of the file and not of the face, so they index the whole
    // collection's bytes. Comparing inside EXPECT_TRUE keeps a failure from printing both
    // programs.
    EXPECT_TRUE(bytesOf(whole) == bytes.substr(entry->offset, entry->length));
    // The subset has to be less than a tenth of the whole table.
    EXPECT_LT(program.size() * 10, entry->length) << "a subset, not the whole program";
}

// A name-keyed CFF face inside a collection is read but does not load: a
// collection hands out no Type 1 codes for it.
TEST(CffCollectionTest, NameKeyedFaceDoesNotLoad)
{
    const std::string cantarell = readFile("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf");
    ASSERT_FALSE(cantarell.empty()) << "install fonts-cantarell";
    TempFolder dir;
    // A collection of one face. buildCollection keeps the version of the source font, so the face
    // is still marked as an OpenType font with CFF outlines.
    const std::string path = dir.write("cff.ttc", buildCollection({ cantarell }));
    KwError err;
    bool ok = false;
    KwPtr<FS_TrueTypeCollection> font = parsedCollection(path, err, ok);
    ASSERT_TRUE(ok) << utf8(err.getRawMessage());
    // The refusal comes at openFont and not at parsing, so a collection that parsed well can still
    // hold a face that does not load.
    EXPECT_FALSE(font->openFont(&err, 0, nullptr));
    FS_CIDSystemInfo info;
    EXPECT_FALSE(font->getCIDSystemInfo(info, 0));
    // For a face that did not load the answer is 0, not the glyph id that was passed in.
    EXPECT_EQ(font->getStringID(5, 0), 0);
}
