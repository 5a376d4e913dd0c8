/*
 * Tests FS_FontInfo, the handle that finds a face by family name, weight and italic flag and then
 * answers for it. Apart from the test of a new handle, the tests use the folder fixture: open
 * writes the configuration and opens the service, and createFont attaches a face from the catalog.
 * The handle's answers are compared with those of a font object read separately from the same font
 * data. The remaining tests cover configuration settings, failed creates, copies, text measuring
 * and linked fonts.
 */
#include "FS_FontCatalog.h"
#include "FontFolderFixture.h"
#include "SfntTestSupport.h"
#include "sfnt/FS_TrueType.h"
#include "sfnt/FS_TrueTypeCollection.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace KwFontService_NS;
using FontTest::kDejaVu;
using FontTest::kLiberation;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;
using SfntTest::utf8;
namespace fs = std::filesystem;

namespace {

// A font object of an installed file, read and opened on its own, whose
// answers the handle's must match.
template <class Font> KwPtr<FS_BaseFont> referenceFont(const std::string& path)
{
    // The template argument picks the reader, since a single font and a collection need different
    // classes.
    KwPtr<FS_BaseFont> font = makeKw<Font>(SfntTest::fileUri(path), nullptr);
    KwError error;
    std::ifstream in(path, std::ios::binary);
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only be used in a function
    // that returns void.
    EXPECT_TRUE(font->parseFont(&error, &in)) << path;
    // The face count is asked after parsing, and every face is opened, so that the caller can
    // compare whichever index it needs.
    for (int face = 0; face < font->getFaceCount(); ++face)
        EXPECT_TRUE(font->openFont(&error, face, nullptr)) << path;
    return font;
}

// Every group of answers of the handle against those of the reference
// object for one face.
void expectSameAnswers(const FS_FontInfo& info, FS_BaseFont& ref, int face)
{
    // The handle already stands for one face, so its calls take no index; the reference object
    // holds all faces of the file and is told which one is meant.
    EXPECT_EQ(info.getFontFileType(), ref.getFontFileType());
    for (FS_LanguageID lang : { FS_LanguageID(0), FS_LanguageID(0x409) }) {
        EXPECT_EQ(info.getFamilyName(lang), ref.getFamilyName(lang, face));
        EXPECT_EQ(info.getSubFamilyName(lang), ref.getSubFamilyName(lang, face));
        EXPECT_EQ(info.getFullFontName(lang), ref.getFullFontName(lang, face));
        EXPECT_EQ(info.getPostScriptName(lang), ref.getPostScriptName(lang, face));
        EXPECT_EQ(info.getCopyright(lang), ref.getCopyright(lang, face));
        EXPECT_EQ(info.getManufacturer(lang), ref.getManufacturer(lang, face));
        EXPECT_EQ(info.getLicenseDescription(lang), ref.getLicenseDescription(lang, face));
    }
    // Start values that show a call which stores nothing: -1 is no real weight, and true is wrong
    // for an upright face.
    int weight = -1;
    bool italic = true;
    info.getFontStyle(&weight, &italic);
    EXPECT_EQ(weight, ref.getWeight(face));
    EXPECT_EQ(italic, ref.isItalic(face));

    // Metrics.
    EXPECT_EQ(info.getUnitsPerEm(), ref.getUnitsPerEm(face));
    EXPECT_FLOAT_EQ(info.getXHeight(), ref.getXHeight(face));
    FS_NewTextMetricEx mine, theirs;
    // The comparisons below need both structures filled, hence ASSERT. It leaves only this
    // function, and the calling test goes on.
    ASSERT_TRUE(info.getOutlineTextMetrics(mine, -1000));
    ASSERT_TRUE(ref.getOutlineTextMetrics(theirs, -1000, face));
    EXPECT_FLOAT_EQ(mine.getAscent(), theirs.getAscent());
    EXPECT_FLOAT_EQ(mine.getDescent(), theirs.getDescent());
    EXPECT_FLOAT_EQ(mine.getAveCharWidth(), theirs.getAveCharWidth());
    EXPECT_EQ(
        info.getCodePageRangeBitFields().bits[0], ref.getCodePageRangeBitFields(face).bits[0]);
    PANOSE panose;
    // On success the result is the address of the caller's own structure; a handle without a face
    // returns null instead.
    ASSERT_EQ(info.getPanose(panose), &panose);
    EXPECT_EQ(std::vector<uint8_t>(panose.bytes, panose.bytes + 10),
        std::vector<uint8_t>(ref.getPanose(face)->bytes, ref.getPanose(face)->bytes + 10));
    EXPECT_EQ(info.isFixedWidthFont(), ref.isFixedWidthFont(face));
    EXPECT_EQ(info.isSerifLikeFont(), ref.isSerifLikeFont(face));
    EXPECT_EQ(info.isSymbolicFont(), ref.isSymbolicFont(face));

    // Glyph ids and widths, with a character the font lacks.
    const UnicodeString text(u"AV\u00E9\u20AC\u4E00");
    // Each of the five characters takes one UTF-16 unit, so i meets each of them once. A character
    // above U+FFFF would be met twice.
    for (int i = 0; i < text.length(); ++i)
        EXPECT_EQ(info.getGlyphID(text.char32At(i), false),
            ref.getGlyphID(text.char32At(i), false, face));
    // getGlyphIDs is not told how large the array is: count goes in as 0 and comes back as the
    // number of glyphs. The array must therefore have room for the whole text, here eight places
    // for five characters.
    unsigned short glyphs[8] = {}, refGlyphs[8] = {};
    int count = 0, refCount = 0, missing = 0, refMissing = 0;
    ASSERT_TRUE(info.getGlyphIDs(text, glyphs, count, false, &missing));
    ASSERT_TRUE(ref.getGlyphIDs(text, refGlyphs, refCount, false, &refMissing, face));
    ASSERT_EQ(count, refCount);
    EXPECT_EQ(std::vector<unsigned short>(glyphs, glyphs + count),
        std::vector<unsigned short>(refGlyphs, refGlyphs + count));
    EXPECT_EQ(missing, refMissing);
    // The width calls write missing and refMissing anew, so the second comparison below checks
    // this call and not the one before.
    EXPECT_FLOAT_EQ(info.getTextWidth(text, 12000, false, &missing),
        ref.getTextWidth(text, 12000, false, &refMissing, face));
    EXPECT_EQ(missing, refMissing);
    EXPECT_FLOAT_EQ(info.getGlyphWidth(glyphs[0], 1000, false),
        ref.getGlyphWidth(glyphs[0], 1000, false, face));
    EXPECT_FLOAT_EQ(info.getDefaultCharWidth(1000), ref.getDefaultCharWidth(1000, face));
    EXPECT_EQ(info.hasPairKerningInfo(false), ref.hasPairKerningInfo(false, face));
    // The first two glyphs are those of A and V, in the order of the text.
    EXPECT_FLOAT_EQ(info.getPairKerningValue(glyphs[0], glyphs[1], 1000, false),
        ref.getPairKerningValue(glyphs[0], glyphs[1], 1000, false, face));
    EXPECT_EQ(info.getGlyphClassDef(glyphs[0]), ref.getGlyphClassDef(glyphs[0], face));

    // Embedding.
    EXPECT_EQ(info.getEmbedStatus(), ref.getEmbedStatus(face));
    EXPECT_EQ(info.getFontEmbeddingLicence(), ref.getFontEmbeddingLicence(face));
    EXPECT_EQ(info.getEmbedableCharCount(), ref.getEmbedableCharCount(face));
    EXPECT_EQ(info.getEncodingScheme(), ref.getEncodingScheme(face));
    // The subset is made of the glyphs of A, V and U+00E9.
    const std::vector<unsigned short> subset(glyphs, glyphs + 3);
    KwMemStream a, b;
    ASSERT_TRUE(info.getEmbedFont(subset, a));
    ASSERT_TRUE(ref.getEmbedFont(subset, b, face));
    // The streams are compared byte for byte, so both objects must build the same subset from the
    // same glyph list.
    EXPECT_EQ(SfntTest::bytesOf(a), SfntTest::bytesOf(b));
    KwMemStream c, d;
    ASSERT_TRUE(info.getFontStream(c));
    ASSERT_TRUE(ref.getFontStream(d, face));
    EXPECT_EQ(SfntTest::bytesOf(c), SfntTest::bytesOf(d));

    // Layout tables: the face's, for the script asked.
    FS_GSUBGPOSInfo* mineLayout = info.getGSUBGPOSInfo(0x6C61746Eu);
    FS_GSUBGPOSInfo* refLayout = ref.getGSUBGPOSInfo(0x6C61746Eu, face);
    EXPECT_EQ(FS_FontInfo::hasGSUBInfo(mineLayout), FS_FontInfo::hasGSUBInfo(refLayout));
    EXPECT_EQ(FS_FontInfo::hasGPOSFeature(mineLayout, 0x6B65726Eu),
        FS_FontInfo::hasGPOSFeature(refLayout, 0x6B65726Eu));
    // The caller owns what getGSUBGPOSInfo returns and gives it back here. The checks in between
    // are EXPECTs, so a failure among them does not skip the release.
    FS_FontInfo::deleteGSUBGPOSInfo(mineLayout);
    FS_FontInfo::deleteGSUBGPOSInfo(refLayout);
    EXPECT_EQ(info.getGlyphClassDef(36), ref.getGlyphClassDef(36, face));
    // Data these fonts do not have: CID and Type 1 data.
    EXPECT_EQ(info.getGlyphIDfromCID(1), 0xFFFF);
    FS_CIDSystemInfo cid;
    EXPECT_FALSE(info.getCIDSystemInfo(cid));
    EXPECT_EQ(info.getType1CMapArray(0), nullptr);
}

class FontInfoTest : public FontTest::FontFolderFixture {
protected:
    // Font files that a test adds must be in place before this call, as Pair.TTC is. A file
    // removed afterwards is still found by name and fails only when it is read. The fixture's
    // TearDown releases the catalog, so tests need not close the service.
    void open(const std::string& fontsChildren = "", const std::string& moreChildren = "")
    {
        write(fontsChildren, moreChildren);
        // A failure here leaves only open, so the tests still check their first createFont with
        // ASSERT.
        ASSERT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR);
    }
    std::string fileOf(const FS_FontInfo& info) const
    {
        // This is the path inside the test's folder, not that of the installed font the link leads
        // to.
        return utf8(info.getFontFileName().getLocalPath());
    }
};

} // namespace

TEST(FontInfoNeutralTest, NewHandleAnswersWithoutCallingAnything)
{
    // No fixture and no open service are needed, since nothing is looked up before createFont.
    const FS_FontInfo info;
    EXPECT_FALSE(info.isCreatedFont());
    EXPECT_EQ(info.getError().getErrorCode(), 0);
    // 0xFFFF stands for "no glyph" in this and the later tests; glyph 0 would be a valid index.
    EXPECT_EQ(info.getGlyphID('A', false), 0xFFFF);
    EXPECT_EQ(info.getGlyphClassDef(3), -1);
    EXPECT_EQ(info.getEmbedStatus(), FS_EMBED_RESTRICTED);
    EXPECT_EQ(info.getFontFileType(), FS_FILETYPE_NONE);
    EXPECT_TRUE(info.getFamilyName(0).isEmpty());
    EXPECT_TRUE(info.getFontFileName().isEmpty());
    // The same neutral values, 1 and 0, are what a face gets when the configuration has no entry
    // for its file.
    EXPECT_FLOAT_EQ(info.getFontSizeAdjust(), 1.0f);
    EXPECT_FLOAT_EQ(info.getBaselindAdjust(), 0.0f);
    EXPECT_EQ(info.variationSequence(0x845B, 0xE0100), 0xFFFF);

    // Outputs are stored only by getFontStyle; the others stay as they were.
    int weight = 700;
    bool italic = true;
    info.getFontStyle(&weight, &italic);
    EXPECT_EQ(weight, 0);
    EXPECT_FALSE(italic);
    // Either output may be null, and here both are.
    info.getFontStyle(nullptr, nullptr);
    PANOSE panose;
    // A mark that shows whether the call writes to the structure although it returns null.
    panose.bytes[0] = 7;
    EXPECT_EQ(info.getPanose(panose), nullptr);
    EXPECT_EQ(panose.bytes[0], 7);
    // 5 and 3 are values the calls would not produce by chance for this two-letter text, so a
    // write to either would be seen.
    int missing = 5, count = 3;
    unsigned short glyphs[2] = {};
    EXPECT_FLOAT_EQ(info.getTextWidth(u"Ab", 1000, false, &missing), 0.0f);
    EXPECT_FALSE(info.getGlyphIDs(u"Ab", glyphs, count, false, &missing));
    EXPECT_EQ(missing, 5);
    EXPECT_EQ(count, 3);
    KwMemStream out;
    EXPECT_FALSE(info.getFontStream(out));
    EXPECT_EQ(out.length(), 0);
}

TEST_F(FontInfoTest, FacesAnswerLikeTheirFontObjects)
{
    // The order of the two fonts sets the face numbers: DejaVu Sans Mono is face 0 and Liberation
    // Mono Bold is face 1. The file is written before open so that the catalog takes it in.
    std::ofstream(dir_ / "more" / "Pair.TTC", std::ios::binary)
        << SfntTest::buildCollection({ SfntTest::readFile((kDejaVu / "DejaVuSansMono.ttf").c_str()),
               SfntTest::readFile((kLiberation / "LiberationMono-Bold.ttf").c_str()) });
    // With the regular file excluded, the collection's second face is the only Liberation Mono in
    // the two folders, so the last case cannot land on another file.
    open("<font-exclude file=\"LiberationMono-Regular.ttf\"/>");
    struct Case {
        const char16_t* name;
        int weight;
        bool italic;
        fs::path file; // the installed file
        int face;
    };
    // An empty file marks the collection, whose path is known only at run time because it lies in
    // the test's own folder.
    const Case kCases[] = {
        { u"DejaVu Sans", 700, false, kDejaVu / "DejaVuSans-Bold.ttf", 0 },
        { u"Liberation Sans", 700, true, kLiberation / "LiberationSans-BoldItalic.ttf", 0 },
        // The second face of a collection: every answer is that face's.
        { u"Liberation Mono", 700, false, "", 1 },
    };
    const std::string pair = (dir_ / "more" / "Pair.TTC").string();
    for (const Case& c : kCases) {
        // Every case runs through the same lines of expectSameAnswers, so the family name is
        // needed to tell which one failed.
        SCOPED_TRACE(utf8(c.name));
        FS_FontInfo info;
        ASSERT_TRUE(info.createFont(c.name, c.weight, c.italic, nullptr));
        EXPECT_EQ(info.getError().getErrorCode(), 0);
        KwPtr<FS_BaseFont> ref = c.file.empty() ? referenceFont<FS_TrueTypeCollection>(pair)
                                                : referenceFont<FS_TrueType>(c.file.string());
        expectSameAnswers(info, *ref, c.face);

        FS_NewTextMetricEx metrics, refMetrics;
        // The static call looks the face up by itself, without a handle, and must reach the same
        // face as createFont did.
        ASSERT_TRUE(FS_FontInfo::getNewTextMetricEx(c.name, c.weight, c.italic, metrics, nullptr));
        ASSERT_TRUE(ref->getNewTextMetricEx(refMetrics, c.face));
        EXPECT_FLOAT_EQ(metrics.getAscent(), refMetrics.getAscent());
        EXPECT_FLOAT_EQ(metrics.getMaxCharWidth(), refMetrics.getMaxCharWidth());
    }
    FS_NewTextMetricEx untouched;
    EXPECT_FALSE(FS_FontInfo::getNewTextMetricEx(u"No Such Font", 400, false, untouched, nullptr));
}

TEST_F(FontInfoTest, FileOfAFaceAndItsSettings)
{
    // The entry and the alias name their fonts by file, without a folder, and sit in the "fonts"
    // element that holds those files.
    open("<font-entry file=\"DejaVuSans-Bold.ttf\" font-size-adjust=\"0.9\" "
         "baseline-adjust=\"0.25\"/>"
         "<font-alias file=\"DejaVuSans.ttf\"><alias family-name=\"Liberation Sans\"/>"
         "</font-alias>");
    FS_FontInfo bold, regular, alias;
    ASSERT_TRUE(bold.createFont(u"DejaVu Sans", 700, false, nullptr));
    ASSERT_TRUE(regular.createFont(u"DejaVu Sans", 400, false, nullptr));
    EXPECT_FLOAT_EQ(bold.getFontSizeAdjust(), 0.9f);
    EXPECT_FLOAT_EQ(bold.getBaselindAdjust(), 0.25f);
    // The settings belong to a file and not to a family: the regular face keeps the neutral values
    // although its bold sister has an entry.
    EXPECT_FLOAT_EQ(regular.getFontSizeAdjust(), 1.0f);
    EXPECT_FLOAT_EQ(regular.getBaselindAdjust(), 0.0f);

    // An alias of the configuration before the family of the same name
    // found in the folders.
    ASSERT_TRUE(alias.createFont(u"Liberation Sans", 400, false, nullptr));
    // The folder also holds a regular Liberation Sans, under its name in capitals, so without the
    // alias this request would have a face of its own.
    EXPECT_EQ(fileOf(alias), (dir_ / "fonts" / "DejaVuSans.ttf").string());

    // The catalog's file for a name, without opening or attaching anything.
    FS_FontInfo empty;
    EXPECT_EQ(
        utf8(empty.getFontFolderPath(u"DejaVu Sans", 700, false).getLocalPath()), fileOf(bold));
    // The name is given in small letters and still finds "Liberation Serif", so case does not
    // matter in the lookup.
    EXPECT_EQ(utf8(empty.getFontFolderPath(u"liberation serif", 400, false).getLocalPath()),
        (dir_ / "more" / "LiberationSerif-Regular.ttf").string());
    EXPECT_TRUE(empty.getFontFolderPath(u"No Such Font", 400, false).isEmpty());
    EXPECT_FALSE(empty.isCreatedFont());
}

TEST_F(FontInfoTest, FailedCreateKeepsTheAttachedFace)
{
    open();
    FS_FontInfo info;
    ASSERT_TRUE(info.createFont(u"DejaVu Sans", 400, false, nullptr));
    // Kept to prove after each failed call that the handle still names this file.
    const std::string regular = fileOf(info);

    // Not found: no error.
    EXPECT_FALSE(info.createFont(u"No Such Font", 400, false, nullptr));
    // A false result alone does not tell the reasons apart: error 0 means that no face was found,
    // any other code that a face was found but could not be used.
    EXPECT_EQ(info.getError().getErrorCode(), 0);
    EXPECT_TRUE(info.isCreatedFont());
    EXPECT_EQ(fileOf(info), regular);

    // Found but gone since the catalog was built: the font's read error.
    fs::remove(dir_ / "fonts" / "DejaVuSans-Oblique.ttf");
    // The oblique face has not been opened in this test, so createFont has to read the file now
    // and finds it gone.
    EXPECT_FALSE(info.createFont(u"DejaVu Sans", 400, true, nullptr));
    EXPECT_EQ(info.getError().getErrorCode(), FS_ERR_FONT_READ);
    EXPECT_NE(
        utf8(info.getError().getRawMessage()).find("DejaVuSans-Oblique.ttf"), std::string::npos);
    EXPECT_EQ(fileOf(info), regular);
    // The old face still answers, so the failed call changed the error record but not the
    // attachment.
    EXPECT_NE(info.getGlyphID('A', false), 0xFFFF);

    // The next create starts with an empty record.
    ASSERT_TRUE(info.createFont(u"DejaVu Sans", 700, false, nullptr));
    EXPECT_EQ(info.getError().getErrorCode(), 0);

    // A closed service finds nothing.
    FontServiceClose();
    // A new handle, so that no earlier face or error can show in the result.
    FS_FontInfo later;
    EXPECT_FALSE(later.createFont(u"DejaVu Sans", 400, false, nullptr));
    EXPECT_EQ(later.getError().getErrorCode(), 0);
}

TEST_F(FontInfoTest, CopiesNameTheSameFace)
{
    open();
    // Held by pointer so that the original can be destroyed while its copies live on.
    auto first = std::make_unique<FS_FontInfo>();
    ASSERT_TRUE(first->createFont(u"Liberation Serif", 400, false, nullptr));
    FS_FontInfo copy(*first);
    FS_FontInfo assigned;
    assigned = *first;
    // Taken before the reset, as the value both copies must still give afterwards.
    const unsigned short glyph = first->getGlyphID('Q', false);
    first.reset();
    // One handle comes from the copy constructor and the other from assignment to a handle without
    // a face.
    for (const FS_FontInfo* info : { &copy, &assigned }) {
        EXPECT_EQ(utf8(info->getFamilyName(0)), "Liberation Serif");
        EXPECT_EQ(info->getGlyphID('Q', false), glyph);
    }
}

TEST_F(FontInfoTest, TextsAndCodePointsAreMeasuredAlike)
{
    open();
    FS_FontInfo info;
    ASSERT_TRUE(info.createFont(u"DejaVu Sans", 400, false, nullptr));
    // An empty text never reaches the font, which would report -1.
    int missing = 9;
    EXPECT_FLOAT_EQ(info.getTextWidth(UnicodeString(), 1000, false, &missing), 0.0f);
    EXPECT_EQ(missing, 9);
    unsigned short glyphs[1] = {};
    int count = 4;
    EXPECT_FALSE(info.getGlyphIDs(UnicodeString(), glyphs, count, false, nullptr));
    // A null array is refused before anything is counted, so count keeps its 4.
    EXPECT_FALSE(info.getGlyphIDs(u"A", nullptr, count, false, nullptr));
    EXPECT_EQ(count, 4);

    // Above U+FFFF the code point travels as a surrogate pair.
    const UChar32 kDoubleStruckA = 0x1D538;
    // Makes sure the font has this character. Otherwise both widths below would belong to the
    // missing glyph and would agree even if the pair were split wrongly. U+1D538 becomes the units
    // D835 and DD38.
    ASSERT_NE(info.getGlyphID(kDoubleStruckA, false), 0xFFFF);
    const float width = info.getTextWidth(kDoubleStruckA, 1000, false, &missing);
    EXPECT_GT(width, 0.0f);
    // -1 says that no character is missing.
    EXPECT_EQ(missing, -1);
    EXPECT_FLOAT_EQ(width, info.getTextWidth(UnicodeString(kDoubleStruckA), 1000, false, nullptr));
    EXPECT_FLOAT_EQ(info.getTextWidth(0x4E00, 1000, false, &missing),
        info.getTextWidth(u"\u4E00", 1000, false, nullptr));
    // Here missing is 0, the position of the text's only character, and not a count; the width is
    // still measured.
    EXPECT_EQ(missing, 0);
    // No code point at all.
    EXPECT_FLOAT_EQ(info.getTextWidth(0x110000, 1000, false, nullptr), 0.0f);
}

TEST_F(FontInfoTest, LinkedEudcFontOpensWithTheFace)
{
    open();
    // The test works on the catalog's own font objects. They are the ones createFont attaches, so
    // a link set here is seen by the handle.
    FS_FontCatalog* catalog = FS_FontCatalog::current();
    const FS_FaceRef sans = catalog->findFace(u"DejaVu Sans", FS_FaceStyle(400, false));
    const FS_FaceRef serif = catalog->findFace(u"Liberation Serif", FS_FaceStyle(400, false));
    ASSERT_TRUE(sans && serif);
    // A vertical face linked to a font that nothing has opened yet.
    sans.font->setEudcLink(serif.font, 0, 0);
    sans.font->setVerticalGlyph();
    // The state before createFont: a font that is not open has no glyph to give, and the vertical
    // setting has not reached it yet.
    EXPECT_EQ(serif.font->getEudcCharGlyphID('A', 0), 0xFFFF);
    EXPECT_FALSE(serif.font->hasVerticalGlyph(0));

    FS_FontInfo info;
    ASSERT_TRUE(info.createFont(u"DejaVu Sans", 400, false, nullptr));
    EXPECT_EQ(info.getError().getErrorCode(), 0);
    // createFont was asked for the sans face only, yet the linked serif font can now answer and
    // has taken over the vertical setting.
    EXPECT_NE(serif.font->getEudcCharGlyphID('A', 0), 0xFFFF);
    EXPECT_TRUE(serif.font->hasVerticalGlyph(0));
    EXPECT_EQ(sans.font->getEudcLink(0), serif);

    // A linked font that cannot be opened loses its link for good; the face
    // itself is attached, with the linked font's error in the record.
    KwPtr<FS_BaseFont> gone =
        makeKw<FS_TrueType>(SfntTest::fileUri((dir_ / "gone.ttf").string()), nullptr);
    // A second face is used, so that the working link of the regular face does not play a part.
    const FS_FaceRef bold = catalog->findFace(u"DejaVu Sans", FS_FaceStyle(700, false));
    bold.font->setEudcLink(gone, 0, 0);
    FS_FontInfo boldInfo;
    ASSERT_TRUE(boldInfo.createFont(u"DejaVu Sans", 700, false, nullptr));
    EXPECT_TRUE(boldInfo.isCreatedFont());
    // createFont returned true with an error in the record, so a caller that cares about the
    // linked font must look at both.
    EXPECT_EQ(boldInfo.getError().getErrorCode(), FS_ERR_FONT_READ);
    EXPECT_FALSE(bold.font->getEudcLink(0));
    // With the link gone, the second call has nothing left that can fail, and the record it starts
    // afresh stays empty.
    ASSERT_TRUE(boldInfo.createFont(u"DejaVu Sans", 700, false, nullptr));
    EXPECT_EQ(boldInfo.getError().getErrorCode(), 0);
}
