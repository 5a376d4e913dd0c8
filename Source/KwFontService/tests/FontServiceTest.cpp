/*
 * Drives the font service through its free functions: opening and closing, error reports,
 * enumeration by family, and the configuration's path and folders. A font-config.xml goes into the
 * fixture's folder before the call that builds the catalog, since that call reads it. The catalog
 * is shared state behind FS_FontCatalog::current(), which is null before a build, after a failed
 * one and after a close. Enumerated faces pass through the Visits::record callback into a Visits
 * object, which the tests compare with what they expect.
 */
#include "FS_FontCatalog.h"
#include "FontFolderFixture.h"
#include "SfntTestSupport.h"

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;
using FontTest::kLiberation;
using SfntTest::fileUri;
using SfntTest::utf8;
namespace fs = std::filesystem;

namespace {

// What an enumeration offered, in order, and when it stops.
struct Visits {
    struct Visit {
        // 2 for an extra font, 1 for one configured by alias, 0 for a scanned one, as the
        // enumeration tests below show.
        int kind;
        std::string face;
        int weight;
        bool italic;
    };
    std::vector<Visit> visits;
    // No visit reaches this index, so by default record answers 0 and the enumeration runs to its
    // end.
    size_t stopAt = SIZE_MAX; // the visit whose answer is `answer`
    int answer = 0;
    bool throwError = false;

    static int record(FS_FontResourceType kind, const FS_EnumLogFontEx* face,
        const FS_NewTextMetricEx* metrics, void* userData)
    {
        auto* self = static_cast<Visits*>(userData);
        EXPECT_TRUE(metrics->hasValue());
        // Stored before the throw and the stop below, so the visit that ends an enumeration is
        // counted too.
        self->visits.push_back(
            { kind, utf8(face->getFaceName()), face->getWeight(), face->isItalic() });
        if (self->throwError)
            throw KwError(1922, u"stop");
        // size() - 1 is the index of the visit just stored: with stopAt 1 the first face gets 0
        // and the second gets `answer`.
        return self->visits.size() - 1 == self->stopAt ? self->answer : 0;
    }
    std::vector<int> kinds() const
    {
        std::vector<int> out;
        for (const Visit& v : visits)
            out.push_back(v.kind);
        return out;
    }
};

using FontServiceTest = FontTest::FontFolderFixture;

} // namespace

TEST_F(FontServiceTest, OpensAndClosesTwiceInOneProcess)
{
    write("");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR);
        FS_FontCatalog* catalog = FS_FontCatalog::current();
        ASSERT_NE(catalog, nullptr);
        // Starts with a stale code to show that opening an already open service succeeds, resets
        // the caller's error and keeps the same catalog.
        KwError error(1, u"old");
        EXPECT_EQ(FontServiceOpen(&error), FS_NO_ERROR);
        EXPECT_EQ(error.getErrorCode(), 0);
        EXPECT_EQ(FS_FontCatalog::current(), catalog);

        // Destroyed at the end of the round, after FontServiceClose, so a font object must be able
        // to outlive the catalog.
        FS_FontInfo info;
        ASSERT_TRUE(info.createFont(u"Liberation Sans", 700, true, nullptr));
        EXPECT_NE(info.getGlyphID('x', false), 0xFFFF);
        EXPECT_EQ(FS_GetFontError(nullptr, 0), 1);

        EXPECT_EQ(FontServiceClose(), FS_NO_ERROR);
        EXPECT_EQ(FS_FontCatalog::current(), nullptr);
    }
}

TEST_F(FontServiceTest, ConfigurationErrorsKeepTheServiceClosed)
{
    std::ofstream(dir_ / "font-config.xml") << "<font-config/>";
    const std::string expected = "No <font-folder> in " + (dir_ / "font-config.xml").string();
    KwError error;
    EXPECT_EQ(FontServiceOpen(&error), 1027);
    EXPECT_EQ(error.getErrorCode(), 1027);
    EXPECT_EQ(utf8(error.getRawMessage()), expected);
    EXPECT_EQ(FS_FontCatalog::current(), nullptr);
    // Every entry point that builds the catalog tries again, and fails.
    try {
        // With no KwError to fill, the failure is thrown instead of returned.
        FontServiceOpen(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 1027);
    }
    KwError kept(7, u"kept");
    EXPECT_EQ(FS_GetFontError(&kept, 0), -1);
    EXPECT_EQ(FS_GetFontError(nullptr, 0), -1);
    EXPECT_EQ(kept.getErrorCode(), 7);
    Visits visits;
    EXPECT_EQ(FS_EnumFontFamilies(u"", &Visits::record, &visits, nullptr), 1);
    EXPECT_TRUE(visits.visits.empty());

    // A failed build is not final: once the file is valid, the next open succeeds and clears the
    // code and message left from before.
    write("");
    EXPECT_EQ(FontServiceOpen(&error), FS_NO_ERROR);
    EXPECT_EQ(error.getErrorCode(), 0);
    EXPECT_TRUE(error.getRawMessage().isEmpty());
}

TEST_F(FontServiceTest, ReportsTheErrorsOfTheBuild)
{
    write("");
    // The first call builds the catalog; the damaged font is its one error.
    ASSERT_EQ(FS_GetFontError(nullptr, 0), 1);
    KwError error;
    EXPECT_EQ(FS_GetFontError(&error, 0), 0);
    EXPECT_EQ(error.getErrorCode(), FS_ERR_FONT_READ);
    EXPECT_NE(utf8(error.getRawMessage()).find((dir_ / "fonts" / "broken.ttf").string()),
        std::string::npos);
    // One error is stored, so 0 is the only valid index: 1 lies just past the end and -1 before
    // the start.
    for (int index : { 1, -1 }) {
        KwError kept(7, u"kept");
        EXPECT_EQ(FS_GetFontError(&kept, index), -1) << index;
        EXPECT_EQ(kept.getErrorCode(), 7);
        EXPECT_EQ(utf8(kept.getRawMessage()), "kept");
    }
}

TEST_F(FontServiceTest, EnumeratesExtraThenConfiguredThenScannedFaces)
{
    // The alias gives the regular sans file a second family name, and the extra bold serif below
    // takes the same one, so that a single name finds faces in two tables.
    write("<font-alias file=\"liberationsans-regular.ttf\">"
          "<alias family-name=\"Sample Sans\"/></font-alias>");
    FS_ExtraFontManager extra;
    ASSERT_EQ(extra.appendFont(fileUri((kLiberation / "LiberationSerif-Bold.ttf").string()),
                  u"Sample Sans", FS_FILETYPE_NONE, nullptr),
        0);

    // Every face of every listed font: the configured table lists none of
    // its own, and the eight scanned fonts have one face each.
    Visits all;
    EXPECT_EQ(FS_EnumFontFamilies(u"", &Visits::record, &all, &extra), 0);
    EXPECT_EQ(all.kinds(), std::vector<int>({ 2, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(all.visits[0].face, "Liberation Serif");
    Visits catalogOnly;
    EXPECT_EQ(FS_EnumFontFamilies(u"", &Visits::record, &catalogOnly, nullptr), 0);
    EXPECT_EQ(catalogOnly.visits.size(), 8u);

    // A name: each table's faces of that family.
    Visits named;
    // Lower case and a hyphen still match the alias "Sample Sans", yet the configured face reports
    // its own family name, "Liberation Sans".
    EXPECT_EQ(FS_EnumFontFamilies(u"sample-sans", &Visits::record, &named, &extra), 0);
    ASSERT_EQ(named.kinds(), std::vector<int>({ 2, 1 }));
    EXPECT_EQ(named.visits[0].weight, 700);
    EXPECT_EQ(named.visits[1].face, "Liberation Sans");
    EXPECT_EQ(named.visits[1].weight, 400);

    // In style order: by weight, upright before italic.
    Visits family;
    EXPECT_EQ(FS_EnumFontFamilies(u"DejaVu Sans", &Visits::record, &family, nullptr), 0);
    std::vector<std::pair<int, bool>> styles;
    for (const auto& v : family.visits)
        styles.emplace_back(v.weight, v.italic);
    EXPECT_EQ(styles,
        (std::vector<std::pair<int, bool>> { { 400, false }, { 400, true }, { 700, false } }));

    Visits unknown;
    EXPECT_EQ(FS_EnumFontFamilies(u"No Such Font", &Visits::record, &unknown, &extra), 0);
    EXPECT_TRUE(unknown.visits.empty());
}

TEST_F(FontServiceTest, EnumerationStopsWhereTheCallbackSays)
{
    write("");
    Visits stopped;
    stopped.stopAt = 0;
    stopped.answer = 5;
    EXPECT_EQ(FS_EnumFontFamilies(u"", &Visits::record, &stopped, nullptr), 5);
    EXPECT_EQ(stopped.visits.size(), 1u);

    Visits second;
    second.stopAt = 1;
    second.answer = -3;
    EXPECT_EQ(FS_EnumFontFamilies(u"DejaVu Sans", &Visits::record, &second, nullptr), -3);
    EXPECT_EQ(second.visits.size(), 2u);

    // An error raised by the callback ends the enumeration with 1.
    Visits failing;
    // The KwError does not reach the caller of FS_EnumFontFamilies, and its code 1922 is replaced
    // by 1.
    failing.throwError = true;
    EXPECT_EQ(FS_EnumFontFamilies(u"", &Visits::record, &failing, nullptr), 1);
    EXPECT_EQ(failing.visits.size(), 1u);
}

TEST_F(FontServiceTest, VerticalNamesOfferOnlyVerticalFaces)
{
    write("");
    Visits none;
    // The leading @ limits the search to faces flagged for vertical glyphs, and no DejaVu Sans
    // face has the flag yet.
    EXPECT_EQ(FS_EnumFontFamilies(u"@DejaVu Sans", &Visits::record, &none, nullptr), 0);
    EXPECT_TRUE(none.visits.empty());

    // Needs the enumeration above, which built the catalog; before it, current() would be null.
    FS_FaceRef bold = FS_FontCatalog::current()->findFace(u"DejaVu Sans", FS_FaceStyle(700, false));
    ASSERT_TRUE(bold);
    // Set on the catalog's own font object, so the next enumeration sees it and offers this one of
    // the three faces.
    bold.font->setVerticalGlyph();
    Visits vertical;
    EXPECT_EQ(FS_EnumFontFamilies(u"@DejaVu Sans", &Visits::record, &vertical, nullptr), 0);
    ASSERT_EQ(vertical.visits.size(), 1u);
    EXPECT_EQ(vertical.visits[0].weight, 700);
    EXPECT_EQ(vertical.visits[0].face, "DejaVu Sans");
}

TEST_F(FontServiceTest, ConfigurationPathAndFoldersNeedNoCatalog)
{
    const std::string config = (dir_ / "font-config.xml").string();
    // Must come before the calls below: the path is empty until it has been looked up, and the
    // same call at the end of the loop returns it in full.
    EXPECT_EQ(utf8(FS_GetFontConfigPath(false)), "");
    EXPECT_EQ(utf8(FS_GetFontConfigPath(true)), config);

    struct Case {
        std::string xml; // empty: the fixture's configuration
        bool alias;
        size_t folders;
    };
    const Case kCases[] = {
        { "", false, 2 },
        { "<font-config><font-folder path=\"" + dir_.string()
                + "/more\"><font-alias file=\"a.ttf\"><alias family-name=\"A\"/>"
                  "</font-alias></font-folder></font-config>",
            true, 1 },
        { "<font-config><font-folder/></font-config>", false, 0 },
        { "<font-config/>", false, 0 },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.xml);
        if (c.xml.empty())
            write("");
        else
            std::ofstream(config) << c.xml;
        // The old entry shows that the vector is replaced, not appended to: with no folder
        // configured it ends up empty.
        std::vector<UnicodeString> folders { u"stale" };
        EXPECT_EQ(FS_GetFontFoldPathVector(folders), c.alias);
        ASSERT_EQ(folders.size(), c.folders);
        if (c.folders > 0) {
            EXPECT_EQ(utf8(folders.back()), (dir_ / "more").string() + "/");
        }
        EXPECT_EQ(utf8(FS_GetFontConfigPath(false)), config);
    }
    EXPECT_EQ(FS_FontCatalog::current(), nullptr);
}
