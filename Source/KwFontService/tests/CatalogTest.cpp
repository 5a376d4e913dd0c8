/*
 * Checks the font catalog against real DejaVu and Liberation files: what a scan takes up, which
 * face a request for a name, weight and italic leads to, and what the configuration and the
 * registry lists change. The fixture tests first put files and settings in place and then ask for
 * the catalog, because both are read when it is made. The catalog is shared by the whole process,
 * so a test that needs a second one calls release() before it changes the settings and asks again.
 * The last test works on a table of its own and needs no catalog.
 */
#include "FS_FontCatalog.h"
#include "FontFolderFixture.h"
#include "SfntTestSupport.h"
#include "sfnt/FS_TrueType.h"
#include "type1/FS_Type1AFM.h"
#include "Type1TestSupport.h"

#include <KwFontService/FS_FontError.h>
#include <KwFontService/FS_FontFolder.h>

#include <KwCommon/KwError.h>

#include <OylPlatform/Registry.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;
namespace fs = std::filesystem;

namespace {

using FontTest::kDejaVu;
using FontTest::kLiberation;

class CatalogTest : public FontTest::FontFolderFixture {
protected:
    // Call it only after write() and after the last file is in place: instance() reads the
    // configuration and scans the folders here, and throws when the configuration is wrong.
    FS_FontCatalog& build()
    {
        FS_FontCatalog* catalog = FS_FontCatalog::instance();
        EXPECT_NE(catalog, nullptr);
        return *catalog;
    }
    // The file name of the font that a look-up answers; empty for none.
    static std::string fileOf(const FS_FaceRef& ref)
    {
        return ref ? utf8(ref.font->getFileUri().getFileName()) : std::string();
    }

    // One look-up and its answer: the file of the font (empty: none) and
    // whether the configured face table gave it.
    struct LookUp {
        const char16_t* name;
        int weight;
        bool italic;
        const char* file;
        bool configured = false;
    };
    // Taking the array by reference keeps its length N, so a table can grow without a count to
    // update.
    template <size_t N>
    static void expectLookUps(FS_FontCatalog& catalog, const LookUp (&cases)[N])
    {
        for (const LookUp& c : cases) {
            // Starts as the opposite of the expected value, so a findFace() that leaves the flag
            // unset fails the check below in either case.
            bool configured = !c.configured;
            FS_FaceRef ref = catalog.findFace(c.name, FS_FaceStyle(c.weight, c.italic), &configured);
            EXPECT_EQ(fileOf(ref), c.file) << utf8(c.name) << " " << c.weight << " " << c.italic;
            EXPECT_EQ(configured, c.configured) << utf8(c.name) << " " << c.weight;
        }
    }

};

} // namespace

TEST_F(CatalogTest, ScansFontFilesOfEachFolderOnly)
{
    // The name is in lower case while the file is LiberationMono-Regular.ttf, so this also checks
    // that exclusions ignore case.
    write("<font-exclude file=\"liberationmono-regular.ttf\"/>");
    FS_FontCatalog& catalog = build();
    EXPECT_EQ(FS_FontCatalog::current(), &catalog);

    // A set makes the comparison independent of the order in which the folders are read.
    std::set<std::string> files;
    for (const auto& font : catalog.scannedFaces().fonts())
        files.insert(utf8(font->getFileUri().getFileName()));
    // Not the excluded font, the damaged one, other extensions or the
    // subfolder of a configured folder.
    const std::set<std::string> expected = { "DejaVuSans.ttf",
                                             "DejaVuSans-Bold.ttf",
                                             "DejaVuSans-Oblique.ttf",
                                             "LIBERATIONSANS-REGULAR.TTF",
                                             "LiberationSans-BoldItalic.ttf",
                                             "LiberationSerif-Regular.ttf",
                                             "DejaVuSans-ExtraLight.ttf" };
    EXPECT_EQ(files, expected);
    // The font object knows its folder and the folder's record of its file.
    for (const auto& font : catalog.scannedFaces().fonts())
        EXPECT_NE(font->getFolder(), nullptr);

    // The damaged file costs one error and does not stop the scan. ASSERT ends the test here,
    // since the next line reads the first element.
    ASSERT_EQ(catalog.errors().size(), 1u);
    const KwError& error = catalog.errors()[0];
    EXPECT_NE(error.getErrorCode(), 0);
    // The message has to hold the full path, as the file name alone would not tell which folder
    // the font is in.
    EXPECT_NE(utf8(error.getRawMessage()).find((dir_ / "fonts" / "broken.ttf").string()),
              std::string::npos);
    // No alias was configured, so every font found belongs to the scanned table alone.
    EXPECT_TRUE(catalog.configuredFaces().fonts().empty());
}

TEST_F(CatalogTest, LooksUpFacesByNameWeightAndItalic)
{
    write("<font-exclude file=\"LiberationMono-Regular.ttf\"/>");
    FS_FontCatalog& catalog = build();
    // Case, spaces and hyphens in a name do not count: "dejavu-sans" and "DEJAVU SANS" reach the
    // same family. Weights outside the usual range still find a face, 0 the regular and 999 the
    // bold one. In "DejaVuSans-Bold" at 400 the name only selects the family and the weight then
    // picks the regular file.
    const LookUp kCases[] = {
        { u"DejaVu Sans", 400, false, "DejaVuSans.ttf" },
        { u"DejaVu Sans", 700, false, "DejaVuSans-Bold.ttf" },
        { u"DejaVu Sans", 400, true, "DejaVuSans-Oblique.ttf" },
        // An upright face of the asked weight before an italic one of
        // another weight.
        { u"DejaVu Sans", 700, true, "DejaVuSans-Bold.ttf" },
        // Rounded up to 700; filled from the lightest face below 400.
        { u"dejavu-sans", 650, false, "DejaVuSans-Bold.ttf" },
        { u"DEJAVU SANS", 100, false, "DejaVuSans.ttf" },
        { u"DejaVu Sans", 0, false, "DejaVuSans.ttf" },
        { u"DejaVu Sans", 999, false, "DejaVuSans-Bold.ttf" },
        // A full or PostScript name lacking the style leads to its family.
        { u"DejaVu Sans Bold", 700, false, "DejaVuSans-Bold.ttf" },
        { u"DejaVuSans-Bold", 400, false, "DejaVuSans.ttf" },
        { u"Liberation Sans", 400, false, "LIBERATIONSANS-REGULAR.TTF" },
        { u"Liberation Sans", 700, true, "LiberationSans-BoldItalic.ttf" },
        { u"Liberation Serif", 400, false, "LiberationSerif-Regular.ttf" },
        { u"DejaVu Sans Light", 200, false, "DejaVuSans-ExtraLight.ttf" },
        // File names, with and without extension, in any case.
        { u"liberationsans-regular.ttf", 400, false, "LIBERATIONSANS-REGULAR.TTF" },
        { u"LiberationSans-Regular", 400, false, "LIBERATIONSANS-REGULAR.TTF" },
        // Excluded, in a subfolder, or unknown.
        { u"Liberation Mono", 400, false, "" },
        { u"DejaVu Serif", 400, false, "" },
        { u"@DejaVu Sans", 400, false, "" },
        { u"", 400, false, "" },
    };
    // The rows leave out the last field, so each also expects that the configured table did not
    // give the answer.
    expectLookUps(catalog, kCases);
}

TEST_F(CatalogTest, AliasesOfConfiguredFilesComeFirst)
{
    // Aliases may name files of this folder or of one scanned before; the
    // group in the first folder for a file of the second has no effect.
    write("<font-alias file=\"LiberationSerif-Regular.ttf\">"
          "<alias family-name=\"Later Serif\"/></font-alias>"
          "<font-alias file=\"liberationsans-regular.ttf\">"
          "<alias family-name=\"Sample Sans\"/></font-alias>",
          "<font-alias file=\"DejaVuSans-Bold.ttf\">"
          "<alias family-name=\"Liberation Sans\" weight=\"bold\"/>"
          "<alias family-name=\"Sample Sans\" weight=\"700\" italic=\"yes\"/></font-alias>");
    FS_FontCatalog& catalog = build();
    // "Sample Sans" gets its two faces from two folders, 400 upright from the first and 700 italic
    // from the second, so aliases of one name join into one family. "Liberation Sans" has a single
    // configured face, the bold one, which therefore answers even 400 italic.
    const LookUp kCases[] = {
        { u"Sample Sans", 400, false, "LIBERATIONSANS-REGULAR.TTF", true },
        { u"sample-sans", 700, true, "DejaVuSans-Bold.ttf", true },
        // The configured table answers every style of a name it knows,
        // before the scanned fonts of that family.
        { u"Liberation Sans", 700, false, "DejaVuSans-Bold.ttf", true },
        { u"Liberation Sans", 400, true, "DejaVuSans-Bold.ttf", true },
        { u"Later Serif", 400, false, "", false },
        { u"DejaVu Sans", 700, false, "DejaVuSans-Bold.ttf", false },
    };
    expectLookUps(catalog, kCases);
    // Aliases enter family names only; a configured file does not become known here by its file
    // name.
    EXPECT_TRUE(catalog.configuredFaces().fileNameMap().empty());
}

TEST_F(CatalogTest, CollectionFacesAndTheirAliases)
{
    // The order given here fixes the face indexes: DejaVu Sans Mono is 0, Liberation Mono Bold is
    // 1. The unnamed stream closes at the end of the statement, so the file is complete before the
    // scan.
    std::ofstream(dir_ / "more" / "Pair.TTC", std::ios::binary)
        << SfntTest::buildCollection(
               { SfntTest::readFile((kDejaVu / "DejaVuSansMono.ttf").c_str()),
                 SfntTest::readFile((kLiberation / "LiberationMono-Bold.ttf").c_str()) });
    // The entry attribute counts from 1, so entry="2" means face 1; without it the alias goes to
    // face 0. The settings are the second argument because the file lies in the second folder.
    write("", "<font-alias file=\"pair.ttc\" entry=\"2\"><alias family-name=\"Second\"/>"
              "</font-alias><font-alias file=\"pair.ttc\"><alias family-name=\"First\"/>"
              "</font-alias>");
    FS_FontCatalog& catalog = build();
    struct Case {
        const char16_t* name;
        int weight;
        int face;
    };
    // A file name stands for all faces of the collection and the weight chooses among them: "pair"
    // at 400 gives face 0, "PAIR.ttc" at 700 gives face 1. "First" has only one face, so 700 still
    // gives 0.
    const Case kCases[] = {
        { u"DejaVu Sans Mono", 400, 0 }, { u"Liberation Mono", 700, 1 }, { u"Second", 400, 1 },
        { u"First", 700, 0 },            { u"pair", 400, 0 },            { u"PAIR.ttc", 700, 1 },
    };
    for (const auto& c : kCases) {
        FS_FaceRef ref = catalog.findFace(c.name, FS_FaceStyle(c.weight, false));
        EXPECT_EQ(fileOf(ref), "Pair.TTC") << utf8(c.name);
        EXPECT_EQ(ref.face, c.face) << utf8(c.name);
    }
}

TEST_F(CatalogTest, ConfigurationErrorLeavesNoCatalog)
{
    // A folder element without a path is the error that is reported as 1031.
    std::ofstream(dir_ / "font-config.xml") << "<font-config><font-folder/></font-config>";
    try {
        FS_FontCatalog::instance();
        // Reached only when instance() did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 1031);
    }
    // The failed attempt must leave nothing behind, or the next request would be answered by a
    // half-made catalog.
    EXPECT_EQ(FS_FontCatalog::current(), nullptr);

    // The next request reads the file anew.
    write("");
    FS_FontCatalog& catalog = build();
    // The seven files of the scan test and LiberationMono-Regular.ttf, which is not excluded here.
    EXPECT_EQ(catalog.scannedFaces().fonts().size(), 8u);
    FS_FontCatalog::release();
    EXPECT_EQ(FS_FontCatalog::current(), nullptr);

    // A target catalog only reads the configuration, and keeps its error.
    std::ofstream(dir_ / "font-config.xml") << "<font-config/>";
    // With a target, instance() returns null and puts the error in the target's list, where the
    // plain call above throws. The shared catalog stays unset. A configuration without any folder
    // gives 1027.
    FS_FontCatalog target;
    EXPECT_EQ(FS_FontCatalog::instance(&target), nullptr);
    ASSERT_EQ(target.errors().size(), 1u);
    EXPECT_EQ(target.errors()[0].getErrorCode(), 1027);
    EXPECT_EQ(FS_FontCatalog::current(), nullptr);
}

TEST_F(CatalogTest, FileKindsFollowExtensionAndSignature)
{
    write("");
    FS_FontCatalog& catalog = build();
    struct Case {
        const char16_t* extension;
        bool unknownIsTrueType;
        std::string data; // none: no stream
        FS_FontFileType kind;
    };
    // The length must be given: the literal begins with a NUL byte, and without the 8 the string
    // would end there and be empty.
    const std::string sfnt("\0\1\0\0rest", 8);
    // For .ttf and .otf the signature outweighs the extension, and data too short to hold "OTTO"
    // counts as TrueType. The .afm row shows a kind that its extension alone decides. Extensions
    // are compared as they stand, so ".TTF" is unknown, and an unknown one is judged by its
    // signature only when the flag is set.
    const Case kCases[] = {
        { u".ttf", false, sfnt, FS_FILETYPE_TRUETYPE },
        { u".ttf", false, "OTTOrest", FS_FILETYPE_OPENTYPE },
        { u".otf", false, sfnt, FS_FILETYPE_TRUETYPE },
        { u".otf", false, "OT", FS_FILETYPE_TRUETYPE },
        { u".otf", false, "OTTO", FS_FILETYPE_OPENTYPE },
        { u".ttc", false, "ttcf", FS_FILETYPE_TTC },
        { u".afm", false, "OTTO", FS_FILETYPE_AFM },
        { u".pfm", false, "", FS_FILETYPE_PFM },
        { u".dfont", false, "", FS_FILETYPE_DFONT },
        { u".pfb", false, "", FS_FILETYPE_NONE },
        { u".TTF", false, "", FS_FILETYPE_NONE },
        { u".tte", true, sfnt, FS_FILETYPE_TRUETYPE },
        { u".tte", true, "OTTO", FS_FILETYPE_OPENTYPE },
    };
    for (const auto& c : kCases) {
        // Read where the stream stands, which is then restored.
        std::istringstream in("x" + c.data);
        // Standing at 1 instead of 0 tells a restored position from a mere rewind to the start.
        in.seekg(1);
        const auto before = in.tellg();
        EXPECT_EQ(catalog.fileKindOf(c.extension, c.unknownIsTrueType, &in), c.kind)
            << utf8(c.extension) << " " << c.data;
        // tellg() answers -1 on a failed stream, so the "OT" row also checks that the error state
        // of a short read is cleared.
        EXPECT_EQ(in.tellg(), before);
    }
    // With no stream there is no signature to look at, and .otf alone means OpenType.
    EXPECT_EQ(catalog.fileKindOf(u".otf", false, nullptr), FS_FILETYPE_OPENTYPE);
}

TEST_F(CatalogTest, FontObjectsTakeTheirFileSettingsAndOutlines)
{
    // The spelling differs in case from DejaVuSans-Bold.ttf, yet the entry has to apply to that
    // file.
    write("<font-entry file=\"dejavusans-bold.TTF\" font-size-adjust=\"0.9\"/>");
    FS_FontCatalog& catalog = build();
    // Both fonts are held by pointers of the test, because they are used again after the catalog
    // is released below.
    KwCommonNS::KwPtr<FS_BaseFont> bold(
        catalog.findFace(u"DejaVu Sans", FS_FaceStyle(700, false)).font);
    KwCommonNS::KwPtr<FS_BaseFont> regular(
        catalog.findFace(u"DejaVu Sans", FS_FaceStyle(400, false)).font);
    ASSERT_TRUE(bold && regular);
    ASSERT_NE(bold->getFileConfig(), nullptr);
    EXPECT_FLOAT_EQ(bold->getFileConfig()->fontSizeAdjust, 0.9f);
    // A file without an entry has no settings object at all, not one with default values.
    EXPECT_EQ(regular->getFileConfig(), nullptr);

    KwError error;
    // The call fills the given error and returns its address, which allows it to be used directly
    // in a return statement.
    EXPECT_EQ(bold->makeFontError(&error, FS_ERR_FONT_READ, u"table 'head'"), &error);
    EXPECT_EQ(error.getErrorCode(), FS_ERR_FONT_READ);
    // The message is the text for the code and its detail, a line feed, then the path of the font
    // file.
    EXPECT_EQ(error.getRawMessage(),
              FS_FontErrorText(FS_ERR_FONT_READ, u"table 'head'") + u"\n"
                  + (dir_ / "fonts" / "DejaVuSans-Bold.ttf").c_str());
    // The error concerns a font and not a place in an XML document, so line and URI stay unset.
    EXPECT_EQ(error.getLineNumber(), -1);
    EXPECT_TRUE(error.getUri().isEmpty());

    // One FreeType library for the service; a face stays usable after the
    // catalog is gone, for the objects that outlive it.
    FT_Face face = bold->getFTFace(0);
    ASSERT_NE(face, nullptr);
    // The face is opened once and kept; a second request must answer the same handle.
    EXPECT_EQ(bold->getFTFace(0), face);
    ASSERT_NE(regular->getFTFace(0), nullptr);
    // A face has no public member for its library, so the comparison goes through its glyph slot,
    // which has one.
    EXPECT_EQ(regular->getFTFace(0)->glyph->library, face->glyph->library);
    EXPECT_EQ(face->glyph->library, catalog.getFreeTypeLibrary());
    // FreeType destroys all faces of a library together with it, so the library must live on while
    // a font still uses it.
    FS_FontCatalog::release();
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    // FT_LOAD_NO_SCALE loads the outline in font units, so no character size has to be set first.
    // Loading a glyph proves more than the name above, since it needs the font's data.
    EXPECT_EQ(FT_Load_Char(face, 'A', FT_LOAD_NO_SCALE), 0);
}

TEST_F(CatalogTest, MetricsFileFontGetsItsKerningAtFirstUse)
{
    // The file must be in the folder before build(), as the scan is what finds it.
    link(Type1Test::dataPath("codes.afm"), "fonts/codes.afm");
    write("");
    FS_FontCatalog& catalog = build();
    const FS_FaceRef ref = catalog.findFace(u"Fixture", FS_FaceStyle(700, true));
    ASSERT_EQ(fileOf(ref), "codes.afm");
    // The members checked below belong to the metrics-file class, so the general font pointer is
    // narrowed first.
    auto* font = KwCommonNS::kw_cast<FS_Type1AFM>(ref.font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFullFontName(0, 0), u"Fixture Codes");
    EXPECT_EQ(font->getWeight(0), 700);
    EXPECT_TRUE(font->isItalic(0));
    // The scan read the header: no records or pairs yet.
    EXPECT_TRUE(font->metrics().charMetrics.empty());
    EXPECT_TRUE(font->metrics().kernPairs.empty());
    KwError error;
    // Opening the font is the step that reads the character records and kerning pairs; the counts
    // below were zero before it.
    ASSERT_TRUE(font->openFont(&error, ref.face, nullptr));
    EXPECT_EQ(font->metrics().charMetrics.size(), 8u);
    EXPECT_EQ(font->metrics().kernPairCount, 3);
    EXPECT_TRUE(font->hasPairKerningInfo(false, ref.face));
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x41, 0x56, -1000, false, ref.face), -80);
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x41, 0x2019, -1000, false, ref.face), -74);
    // Pairs are ordered: A before V has -80, while V before A gives 0.
    EXPECT_FLOAT_EQ(font->getPairKerningValue(0x56, 0x41, -1000, false, ref.face), 0);
    EXPECT_FLOAT_EQ(font->getTextWidth(u"AB", -1000, false, nullptr, ref.face), 1389);
    // The only error of the scan is the fixture's damaged font's.
    ASSERT_EQ(catalog.errors().size(), 1u);
    EXPECT_NE(utf8(catalog.errors()[0].getRawMessage()).find("broken.ttf"), std::string::npos);
}

TEST_F(CatalogTest, RegistryListsAddFontsByAbsolutePath)
{
    fs::create_directories(dir_ / "installed");
    link(kLiberation / "LiberationSerif-Bold.ttf", "installed/LiberationSerif-Bold.ttf");
    link(kLiberation / "LiberationSerif-Italic.ttf", "installed/LiberationSerif-Italic.ttf");
    // A sound font under a name that no registry value holds: if it turned up, the folder would
    // have been scanned.
    link(kLiberation / "LiberationSerif-BoldItalic.ttf", "installed/NotListed.ttf");
    const std::u16string installed = u"" + (dir_ / "installed/").u16string();
    using OylPlatform::RegistryValue;
    OylPlatform::setRegistrySourceForTesting([&](const std::u16string& key)
                                                 -> std::optional<std::vector<RegistryValue>> {
        // The source is asked with keys in lower case and without a root, so the comparison must
        // be spelled that way.
        if (key == u"software\\microsoft\\windows nt\\currentversion\\fonts")
            return std::vector<RegistryValue> {
                { u"bold", OylPlatform::REG_SZ, installed + u"LiberationSerif-Bold.ttf" },
                // The system's own fonts are listed by bare file name.
                { u"bare", OylPlatform::REG_SZ, u"DejaVuSans.ttf" },
                { u"other type", 4, installed + u"LiberationSerif-Italic.ttf" },
                { u"missing", OylPlatform::REG_SZ, installed + u"Absent.ttf" },
                { u"unknown kind", OylPlatform::REG_SZ, installed + u"NotListed.fon" },
                // Text after the terminator is not part of the path.
                { u"italic", OylPlatform::REG_SZ,
                  installed + u"LiberationSerif-Italic.ttf" + u'\0' + u"junk" },
            };
        // One value of this type holds several strings, each ended by a NUL: "T", the .pfm path
        // and the .pfb path. The explicit length 2 keeps the NUL after the T, which would
        // otherwise be lost and join it to the path.
        if (key == u"software\\microsoft\\windows nt\\currentversion\\type 1 installer\\type 1 fonts")
            return std::vector<RegistryValue> {
                { u"type 1", OylPlatform::REG_MULTI_SZ,
                  std::u16string(u"T\0", 2) + installed + u"x.pfm" + u'\0' + installed + u"x.pfb" },
            };
        return std::nullopt;
    });
    write("", "<font-exclude file=\"LiberationSerif-Regular.ttf\"/>");
    FS_FontCatalog& catalog = build();

    // The folder of the listed fonts joins the list once and is not scanned.
    ASSERT_EQ(catalog.folders().size(), 3u);
    // Index 2 follows the two configured folders.
    EXPECT_EQ(utf8(catalog.folders()[2]->getLocalPath()), (dir_ / "installed/").string());
    const LookUp kCases[] = {
        { u"Liberation Serif", 700, false, "LiberationSerif-Bold.ttf" },
        { u"Liberation Serif", 400, true, "LiberationSerif-Italic.ttf" },
        { u"NotListed", 400, false, "" },
    };
    expectLookUps(catalog, kCases);
    // Eight files from the configured folders, less the excluded one, plus the bold and the italic
    // from the registry. The bare name, the wrong type, the absent file and the .fon entry add
    // nothing.
    EXPECT_EQ(catalog.scannedFaces().fonts().size(), 9u);

    // Without the registry switch the lists are not read.
    FS_FontCatalog::release();
    // Written after release() and before build(), since the settings are read only when a catalog
    // is made.
    std::ofstream(dir_ / "font-config.xml")
        << "<font-config windows-registry=\"disable\"><font-folder path=\""
        << (dir_ / "more").string() << "\"/></font-config>";
    // One folder is configured; a registry list still in use would have made it two.
    EXPECT_EQ(build().folders().size(), 1u);
}

TEST(CatalogUniqueNameTest, UniqueNamesGetACounter)
{
    // Three font objects of one file ask for the same name in turn.
    const KwUri file(UnicodeString::fromUTF8((kDejaVu / "DejaVuSans.ttf").string()),
                     KwUri::URISTR_FILEPATH);
    FS_ExtraFonts table;
    // Keeps all three objects alive until the end, so the table is compared with distinct fonts.
    std::vector<KwCommonNS::KwPtr<FS_BaseFont>> fonts;
    // The first font gets the plain name, prefix and PostScript name joined; the counter starts at
    // 0 with the second.
    const char* kNames[] = { "EUDC-DejaVuSans", "EUDC-DejaVuSans0", "EUDC-DejaVuSans1" };
    for (const char* expected : kNames) {
        KwCommonNS::KwPtr<FS_BaseFont> font = KwCommonNS::makeKw<FS_TrueType>(file, nullptr);
        KwError error;
        // Parsing comes first because the unique name is built from the PostScript name in the
        // file.
        ASSERT_TRUE(font->parseFont(&error, file.getIStream(nullptr, nullptr, false).get()));
        table.addFontUnique(font, u"EUDC-");
        EXPECT_EQ(utf8(font->getPostScriptName(0, 0)), expected);
        // The look-up must lead to the font just added, not to an earlier one of the same file.
        EXPECT_EQ(table.findFace(UnicodeString::fromUTF8(expected), FS_FaceStyle()).font, font);
        fonts.push_back(font);
    }
}
