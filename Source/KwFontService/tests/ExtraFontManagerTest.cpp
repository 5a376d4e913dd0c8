#include "FontFolderFixture.h"
#include "SfntTestSupport.h"

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace KwFontService_NS;
using FontTest::kDejaVu;
using FontTest::kLiberation;
using SfntTest::fileUri;
using SfntTest::utf8;
namespace fs = std::filesystem;

namespace {

class ExtraFontManagerTest : public FontTest::FontFolderFixture {
protected:
    void SetUp() override
    {
        FontFolderFixture::SetUp();
        write("");
        ASSERT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR);
    }
    // The local path of the file of the face a look-up attaches; empty when
    // it finds nothing.
    static std::string fileOf(
        const UnicodeString& name, int weight, FS_ExtraFonts* extra, int* face = nullptr)
    {
        FS_FontInfo info;
        if (!info.createFont(name, weight, false, extra))
            return std::string();
        if (face)
            *face = info.getFontFileType() == FS_FILETYPE_TTC ? faceOf(info) : 0;
        return utf8(info.getFontFileName().getLocalPath());
    }
    // Which face of the pair below a handle names, told by its family.
    static int faceOf(const FS_FontInfo& info)
    {
        return info.getFamilyName(0) == UnicodeString(u"Liberation Mono") ? 1 : 0;
    }
    // A collection of DejaVu Sans Mono and Liberation Mono Bold, outside the
    // catalog's folders.
    std::string writePair()
    {
        const std::string path = (dir_ / "Pair.ttc").string();
        std::ofstream(path, std::ios::binary) << SfntTest::buildCollection(
            { SfntTest::readFile((kDejaVu / "DejaVuSansMono.ttf").c_str()),
                SfntTest::readFile((kLiberation / "LiberationMono-Bold.ttf").c_str()) });
        return path;
    }
};

} // namespace

TEST_F(ExtraFontManagerTest, FailedAppendsLeaveTheTableAsItWas)
{
    FS_ExtraFontManager manager;
    const std::string serif = (kLiberation / "LiberationSerif-Bold.ttf").string();
    ASSERT_EQ(manager.appendFont(fileUri(serif), u"", FS_FILETYPE_NONE, nullptr), 0);
    fs::copy_file(kDejaVu / "DejaVuSans.ttf", dir_ / "private.tte");

    struct Case {
        std::string path;
        FS_FontFileType kind;
        int code;
        const char* text; // before the line feed and the path; null: the font's own
    };
    const Case kCases[] = {
        { serif, FS_FILETYPE_NONE, 1930, "Already registered font" },
        { serif, FS_FILETYPE_TRUETYPE, 1930, "Already registered font" },
        { (dir_ / "absent.ttf").string(), FS_FILETYPE_NONE, 1931, "Cannot open font" },
        // Extensions the catalog does not know, and kinds without a class.
        { (dir_ / "fonts" / "readme.txt").string(), FS_FILETYPE_NONE, 1932, "Cannot create font" },
        { (dir_ / "private.tte").string(), FS_FILETYPE_NONE, 1932, "Cannot create font" },
        { (dir_ / "fonts" / "program.pfb").string(), FS_FILETYPE_PFB, 1932, "Cannot create font" },
        // Damaged data: the font object's own error.
        { (dir_ / "fonts" / "broken.ttf").string(), FS_FILETYPE_NONE, FS_ERR_FONT_READ, nullptr },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        KwError error;
        EXPECT_EQ(manager.appendFont(fileUri(c.path), u"Name", c.kind, &error), -1);
        EXPECT_EQ(error.getErrorCode(), c.code);
        if (c.text)
            EXPECT_EQ(utf8(error.getRawMessage()), std::string(c.text) + "\n" + c.path);
        else
            EXPECT_NE(utf8(error.getRawMessage()).find(c.path), std::string::npos);
        EXPECT_EQ(error.getLineNumber(), -1);
        EXPECT_TRUE(error.getUri().isEmpty());
        // Without a record the answer is the same.
        EXPECT_EQ(manager.appendFont(fileUri(c.path), u"Name", c.kind, nullptr), -1);
        EXPECT_EQ(manager.getFontsCount(), 1);
        EXPECT_EQ(fileOf(u"Name", 400, manager.getExtraFonts()), "");
    }

    // The kind given by the caller is taken for an extension of any kind.
    EXPECT_EQ(manager.appendFont(fileUri((dir_ / "private.tte").string()), u"Private",
                  FS_FILETYPE_TRUETYPE, nullptr),
        1);
    EXPECT_EQ(fileOf(u"Private", 400, manager.getExtraFonts()), (dir_ / "private.tte").string());
}

TEST_F(ExtraFontManagerTest, AppendedFontsAreFoundUnderTheirNamesAndTheGivenOne)
{
    FS_ExtraFontManager manager;
    const std::string pair = writePair();
    const std::string serif = (kLiberation / "LiberationSerif-Bold.ttf").string();
    ASSERT_EQ(manager.appendFont(fileUri(pair), u"Caller Pair", FS_FILETYPE_NONE, nullptr), 0);
    ASSERT_EQ(manager.appendFont(fileUri(serif), u"", FS_FILETYPE_NONE, nullptr), 1);
    EXPECT_EQ(manager.getFontsCount(), 2);
    EXPECT_EQ(utf8(manager.getFontFaceName(0)), "Caller Pair");
    EXPECT_EQ(utf8(manager.getFontFaceName(1)), "Liberation Serif");
    EXPECT_EQ(utf8(manager.getFontFaceName(2)), "");

    FS_ExtraFonts* extra = manager.getExtraFonts();
    struct Case {
        const char16_t* name;
        int weight;
        std::string file;
        int face;
        std::string catalogFile; // what the catalog alone gives
    };
    const std::string mono = (dir_ / "fonts" / "LiberationMono-Regular.ttf").string();
    const std::string serifRegular = (dir_ / "more" / "LiberationSerif-Regular.ttf").string();
    const Case kCases[] = {
        // The given name stands for every face of the collection.
        { u"Caller Pair", 400, pair, 0, "" },
        { u"caller-pair", 700, pair, 1, "" },
        { u"DejaVu Sans Mono", 400, pair, 0, "" },
        { u"Liberation Mono", 700, pair, 1, mono },
        { u"pair.ttc", 700, pair, 1, "" },
        { u"Liberation Serif", 700, serif, 0, serifRegular },
        { u"LiberationSerif-Bold", 700, serif, 0, "" },
    };
    for (const Case& c : kCases) {
        int face = -1;
        EXPECT_EQ(fileOf(c.name, c.weight, extra, &face), c.file) << utf8(c.name);
        EXPECT_EQ(face, c.face) << utf8(c.name);
        // Neither a handle without the table nor the catalog's file look-up
        // sees the table.
        EXPECT_EQ(fileOf(c.name, c.weight, nullptr), c.catalogFile) << utf8(c.name);
        FS_FontInfo probe;
        EXPECT_EQ(
            utf8(probe.getFontFolderPath(c.name, c.weight, false).getLocalPath()), c.catalogFile);
    }
    FS_NewTextMetricEx metrics;
    EXPECT_TRUE(FS_FontInfo::getNewTextMetricEx(u"Caller Pair", 700, false, metrics, extra));
    EXPECT_TRUE(metrics.hasValue());
    EXPECT_FALSE(FS_FontInfo::getNewTextMetricEx(u"Caller Pair", 700, false, metrics, nullptr));
}

TEST_F(ExtraFontManagerTest, ExtraFontsComeBeforeTheCatalog)
{
    FS_ExtraFontManager manager;
    const std::string sans = (kDejaVu / "DejaVuSans.ttf").string();
    ASSERT_EQ(manager.appendFont(fileUri(sans), u"", FS_FILETYPE_NONE, nullptr), 0);
    EXPECT_EQ(fileOf(u"DejaVu Sans", 400, manager.getExtraFonts()), sans);
    EXPECT_EQ(fileOf(u"DejaVu Sans", 400, nullptr), (dir_ / "fonts" / "DejaVuSans.ttf").string());
    // A family of the table answers every style from the table, even one
    // the catalog has; other names go on to the catalog.
    EXPECT_EQ(fileOf(u"DejaVu Sans", 700, manager.getExtraFonts()), sans);
    EXPECT_EQ(fileOf(u"Liberation Serif", 400, manager.getExtraFonts()),
        (dir_ / "more" / "LiberationSerif-Regular.ttf").string());
    // The same file in two managers is two font objects, each appended once.
    FS_ExtraFontManager other;
    EXPECT_EQ(other.appendFont(fileUri(sans), u"", FS_FILETYPE_NONE, nullptr), 0);
}

TEST_F(ExtraFontManagerTest, AssignedManagersShareOneTable)
{
    const std::string serif = (kLiberation / "LiberationSerif-Bold.ttf").string();
    FS_ExtraFontManager kept;
    FS_FontInfo info;
    {
        auto first = std::make_unique<FS_ExtraFontManager>();
        ASSERT_EQ(first->appendFont(fileUri(serif), u"Shared", FS_FILETYPE_NONE, nullptr), 0);
        FS_ExtraFontManager replaced;
        ASSERT_EQ(replaced.appendFont(fileUri(serif), u"", FS_FILETYPE_NONE, nullptr), 0);
        kept = *first;
        replaced = kept;
        EXPECT_EQ(replaced.getExtraFonts(), first->getExtraFonts());
        EXPECT_EQ(replaced.appendFont(fileUri(serif), u"", FS_FILETYPE_NONE, nullptr), -1);
        first.reset();
    }
    // The table outlives the manager that made it.
    EXPECT_EQ(kept.getFontsCount(), 1);
    ASSERT_TRUE(info.createFont(u"Shared", 700, false, kept.getExtraFonts()));
    EXPECT_EQ(utf8(info.getFamilyName(0)), "Liberation Serif");
}
