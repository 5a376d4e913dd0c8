// End-user-defined characters: which code points are EUDC (configuration
// ranges, registry ranges, the default range), the default and linked EUDC
// fonts the catalog opens, and how a code point of a face resolves to an
// EUDC font and glyph.

#include "FS_FontCatalog.h"
#include "FontFolderFixture.h"
#include "SfntTestSupport.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>

#include <OylPlatform/Registry.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace KwFontService_NS;
using OylPlatform::RegistryValue;
namespace fs = std::filesystem;

namespace {

const fs::path kAwesome
    = TestFonts::fontFolder(TestFonts::kFontAwesome, "FontAwesome.otf") / "FontAwesome.otf";
const fs::path kIpaGothic
    = TestFonts::fontFolder(TestFonts::kIpaGothic, "ipag.ttf") / "ipag.ttf";

class EudcTest : public FontTest::FontFolderFixture {
protected:
    void SetUp() override
    {
        FontFolderFixture::SetUp();
        fs::create_directories(dir_ / "eudc");
        // DejaVu Sans has glyphs at U+EF00.., Font Awesome at U+F000..;
        // Liberation Sans has neither U+EF00 nor U+F000.
        link(FontTest::kDejaVu / "DejaVuSans.ttf", "eudc/dejavu.tte");
        link(kAwesome, "eudc/awesome.otf");
        link(FontTest::kDejaVu / "DejaVuSans.ttf", "eudc/collection.ttc");
        link(kIpaGothic, "fonts/ipag.ttf");
    }
    void TearDown() override
    {
        FontServiceClose();
        FontFolderFixture::TearDown();
    }
    // A configuration of the "fonts" folder, the root's attributes and the
    // eudc-processing element's attributes and children (none when
    // eudc is null).
    void configure(const char* eudc, const std::string& children = "",
        const std::string& root = "")
    {
        std::ofstream out(dir_ / "font-config.xml");
        out << "<font-config" << root << "><font-folder path=\"" << (dir_ / "fonts").string()
            << "\"/>";
        if (eudc)
            out << "<eudc-processing" << eudc << ">" << children << "</eudc-processing>";
        out << "</font-config>";
    }
    // Registry answers: the EUDC range value and the current user's EUDC
    // key of code page 932.
    void registry(std::optional<std::u16string> range, std::vector<RegistryValue> user = {})
    {
        OylPlatform::setRegistrySourceForTesting(
            [range, user](const std::u16string& key) -> std::optional<std::vector<RegistryValue>> {
                if (range && key == u"system\\currentcontrolset\\control\\nls\\codepage\\eudccoderange")
                    return std::vector<RegistryValue> { { u"Unicode", OylPlatform::REG_SZ, *range } };
                if (!user.empty() && key == u"hkey_current_user\\eudc\\932")
                    return user;
                return std::nullopt;
            });
    }
    FS_FontCatalog& open()
    {
        EXPECT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR);
        return *FS_FontCatalog::current();
    }
    // The catalog's errors about files of the EUDC folder (the fonts folder
    // holds damaged files of its own).
    int eudcErrors(const FS_FontCatalog& catalog) const
    {
        int n = 0;
        for (const KwError& e : catalog.errors())
            n += SfntTest::utf8(e.getMessage()).find((dir_ / "eudc").string()) != std::string::npos;
        return n;
    }
    std::string file(const char* name) const { return (dir_ / "eudc" / name).string(); }
};

struct RangeCase {
    const char* label;
    const char* children; // of eudc-processing
    std::optional<std::u16string> registryRange;
    std::vector<int> in;
    std::vector<int> out;
    const char* root = "";
};

TEST_F(EudcTest, CodePointsComeFromTheFileTheRegistryOrTheDefault)
{
    const RangeCase kCases[] = {
        { "default range", "", std::nullopt, { 0xE000, 0xF000, 0xF8FF },
            { 0xDFFF, 0xF900, 0x10000, 0xF0000, -1 } },
        { "single code point keeps the default out", "<eudc-range start=\"57344\"/>",
            u"E100-E1FF", { 0xE000 }, { 0xE001, 0xE100, 0xF000 } },
        { "swapped range", "<eudc-range start=\"57599\" end=\"57344\"/>", std::nullopt,
            { 0xE000, 0xE080, 0xE0FF }, { 0xDFFF, 0xE100 } },
        { "whole 16-bit space, nothing above",
            "<eudc-range start=\"1\" end=\"65535\"/>", std::nullopt, { 1, 0xFFFF },
            { 0, 0x10000 } },
        { "registry: two ranges", "", u"E000-E0FF,F100-F1FF",
            { 0xE000, 0xE0FF, 0xF100, 0xF1FF }, { 0xE100, 0xF0FF, 0xF200, 0xF8FF } },
        { "registry: a single code point is passed over", "", u"E000,E100-E1FF",
            { 0xE100, 0xE1FF }, { 0xE000, 0xE200 } },
        { "registry: an empty piece ends the list", "", u"E000-E0FF,,F100-F1FF",
            { 0xE000 }, { 0xF100, 0xF8FF } },
        { "registry: a reversed piece adds its first code point", "", u"E0FF-E000",
            { 0xE0FF }, { 0xE000, 0xE0FE } },
        { "registry: blanks before numbers", "", u" e000- e001",
            { 0xE000, 0xE001 }, { 0xE002 } },
        { "registry: clipped at U+FFFF", "", u"FFF0-1FFFF", { 0xFFF0, 0xFFFF },
            { 0x10000 } },
        { "registry switch off", "", u"E000-E0FF", { 0xE000, 0xF8FF }, { 0xDFFF },
            " windows-registry=\"disable\"" },
    };
    for (const RangeCase& c : kCases) {
        SCOPED_TRACE(c.label);
        registry(c.registryRange);
        configure("", c.children, c.root);
        open();
        for (int cp : c.in)
            EXPECT_TRUE(FS_FontInfo::isEUDC(cp)) << std::hex << cp;
        for (int cp : c.out)
            EXPECT_FALSE(FS_FontInfo::isEUDC(cp)) << std::hex << cp;
        FontServiceClose();
    }
}

struct Resolution {
    const char* family;
    int weight;
    bool italic;
    int codePoint;
    const char* eudcName; // null: no EUDC glyph
};

TEST_F(EudcTest, LinkedFaceFirstThenTheDefaultForItsDirection)
{
    configure("", "<eudc-system-default file-path=\"" + file("awesome.otf")
            + "\"/><eudc-map family-name=\"Liberation Sans\" file-path=\"" + file("dejavu.tte")
            + "\"/><eudc-map family-name=\"DejaVu Sans\" file-path=\"" + file("collection.ttc")
            + "\"/>");
    FS_FontCatalog& catalog = open();
    EXPECT_EQ(eudcErrors(catalog), 0);
    ASSERT_TRUE(catalog.getDefaultEudcFont(false));
    ASSERT_TRUE(catalog.getDefaultEudcFont(true));
    EXPECT_TRUE(catalog.getDefaultEudcFont(true).font->hasVerticalGlyph(0));

    const Resolution kCases[] = {
        // The family's regular face carries the link ...
        { "Liberation Sans", 400, false, 0xEF00, "LiberationSansDejaVuSans" },
        // ... and what the linked font lacks comes from the default font.
        { "Liberation Sans", 400, false, 0xF004, "FontAwesome" },
        // The bold italic face is not linked.
        { "Liberation Sans", 700, true, 0xF004, "FontAwesome" },
        { "Liberation Sans", 700, true, 0xEF00, nullptr },
        // A face with vertical forms takes the vertical default font.
        { "IPAGothic", 400, false, 0xF004, "VFontAwesome" },
        // A collection file cannot be an EUDC font: nothing linked.
        { "DejaVu Sans", 400, false, 0xEF00, nullptr },
        { "DejaVu Sans", 400, false, 0xF004, "FontAwesome" },
        // Not in the set, nobody has it, beyond 16 bits.
        { "Liberation Sans", 400, false, 'A', nullptr },
        { "Liberation Sans", 400, false, 0xE000, nullptr },
        { "Liberation Sans", 400, false, 0x1F000, nullptr },
    };
    for (const Resolution& c : kCases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.weight) + " U+"
            + std::to_string(c.codePoint));
        FS_FontInfo info;
        ASSERT_TRUE(info.createFont(UnicodeString::fromUTF8(c.family), c.weight, c.italic,
            nullptr));
        UnicodeString name(u"unchanged");
        int weight = -1;
        bool italic = true;
        const bool found = info.getEudcFontName(c.codePoint, name, weight, italic);
        EXPECT_EQ(found, c.eudcName != nullptr);
        EXPECT_EQ(info.getEudcGlyphID(c.codePoint) != 0xFFFF, c.eudcName != nullptr);
        if (c.eudcName) {
            EXPECT_EQ(SfntTest::utf8(name), c.eudcName);
            EXPECT_EQ(weight, 400);
            EXPECT_FALSE(italic);
            // The name opens the EUDC font, which has the glyph.
            FS_FontInfo eudc;
            ASSERT_TRUE(eudc.createFont(name, 400, false, nullptr));
            EXPECT_EQ(eudc.getGlyphID(c.codePoint, false), info.getEudcGlyphID(c.codePoint));
        } else {
            EXPECT_EQ(SfntTest::utf8(name), "unchanged");
        }
    }

    // A text with an EUDC character: glyph 0 for it, nothing missing.
    FS_FontInfo sans;
    ASSERT_TRUE(sans.createFont(u"Liberation Sans", 400, false, nullptr));
    unsigned short glyphs[4] = {};
    int count = 0, missing = 5;
    ASSERT_TRUE(sans.getGlyphIDs(u"A\uF004\uE000B", glyphs, count, false, &missing));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(glyphs[0], sans.getGlyphID('A', false));
    EXPECT_EQ(glyphs[1], 0);
    EXPECT_EQ(missing, 2);
    EXPECT_EQ(glyphs[3], sans.getGlyphID('B', false));

    // Measured with the EUDC font's advance; the missing U+E000 is the
    // face's own default and flagged.
    FS_FontInfo awesome;
    ASSERT_TRUE(awesome.createFont(u"FontAwesome", 400, false, nullptr));
    const float icon = awesome.getGlyphWidth(awesome.getGlyphID(0xF004, false), 1000, false);
    ASSERT_GT(icon, 0.0f);
    EXPECT_FLOAT_EQ(sans.getTextWidth(u"A\uF004", 1000, false, &missing),
        sans.getTextWidth(u"A", 1000, false, nullptr) + icon);
    EXPECT_EQ(missing, -1);
    sans.getTextWidth(u"A\uE000", 1000, false, &missing);
    EXPECT_EQ(missing, 1);
}

TEST_F(EudcTest, DisabledMappingKeepsRangesButOpensNoFont)
{
    configure(" mapping=\"disable\"",
        "<eudc-range start=\"61440\" end=\"61450\"/><eudc-system-default file-path=\""
            + file("awesome.otf") + "\"/>");
    FS_FontCatalog& catalog = open();
    EXPECT_TRUE(FS_FontInfo::isEUDC(0xF004));
    EXPECT_FALSE(FS_FontInfo::isEUDC(0xE000));
    EXPECT_FALSE(catalog.getDefaultEudcFont(false));
    FS_FontInfo sans;
    ASSERT_TRUE(sans.createFont(u"Liberation Sans", 400, false, nullptr));
    EXPECT_EQ(sans.getEudcGlyphID(0xF004), 0xFFFF);
    unsigned short glyphs[2] = {};
    int count = 0, missing = 5;
    ASSERT_TRUE(sans.getGlyphIDs(u"\uF004A", glyphs, count, false, &missing));
    EXPECT_EQ(missing, 0);
}

TEST_F(EudcTest, MissingDefaultFiles)
{
    // From the configuration file: no font and an error in the list.
    configure("", "<eudc-system-default file-path=\"" + file("absent.tte") + "\"/>");
    FS_FontCatalog& catalog = open();
    EXPECT_FALSE(catalog.getDefaultEudcFont(false));
    EXPECT_EQ(eudcErrors(catalog), 1);
    FontServiceClose();

    // From the registry: not used, and no error.
    registry(std::nullopt,
        { { u"SystemDefaultEUDCFont", OylPlatform::REG_SZ, u"" + fs::path(file("absent.tte")).u16string() } });
    configure(nullptr);
    FS_FontCatalog& second = open();
    EXPECT_FALSE(second.getDefaultEudcFont(false));
    EXPECT_EQ(eudcErrors(second), 0);
}

TEST_F(EudcTest, RegistryDefaultAndLinksYieldToTheFile)
{
    registry(std::nullopt,
        { { u"SystemDefaultEUDCFont", OylPlatform::REG_SZ,
              fs::path(file("awesome.otf")).u16string() + u'\0' + u"junk" },
            // The file's entry for the family wins over this one.
            { u"Liberation Sans", OylPlatform::REG_SZ, fs::path(file("awesome.otf")).u16string() },
            { u"IPAGothic", 4, fs::path(file("dejavu.tte")).u16string() } });
    configure("", "<eudc-map family-name=\"Liberation Sans\" file-path=\"" + file("dejavu.tte")
            + "\"/>");
    FS_FontCatalog& catalog = open();
    ASSERT_TRUE(catalog.getDefaultEudcFont(false));
    FS_FontInfo sans;
    ASSERT_TRUE(sans.createFont(u"Liberation Sans", 400, false, nullptr));
    UnicodeString name;
    int weight = 0;
    bool italic = false;
    ASSERT_TRUE(sans.getEudcFontName(0xEF00, name, weight, italic));
    EXPECT_EQ(SfntTest::utf8(name), "LiberationSansDejaVuSans");
    // A value of another type links nothing.
    FS_FontInfo gothic;
    ASSERT_TRUE(gothic.createFont(u"IPAGothic", 400, false, nullptr));
    EXPECT_EQ(gothic.getEudcGlyphID(0xEF00), 0xFFFF);
}

} // namespace
