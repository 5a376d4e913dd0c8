/*
 * Exercises the font manager through its public calls and, where a table or setting has no public
 * access, through the test peer. Tests build their own managers with makeManager, so queues,
 * caches and tables are not carried from one test to the next. The configuration variable in the
 * environment and the folder of the test catalog are shared by the whole process, however, and a
 * test that changes one must put it back before it ends. Several checks depend on the order of
 * calls, because a lookup may fill a table and popping an error removes it.
 */
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include "RyFontManagerTestPeer.h"
#include "TestCatalog.h"

#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace RynFont;
using KwCommonNS::KwError;
using KwCommonNS::KwValue;
namespace fs = std::filesystem;

namespace {

// Takes a plain number so that tables and loops can also pass values such as -1.
RyScript script(int code)
{
    return RyScript(static_cast<UScriptCode>(code));
}

} // namespace

// Every setting and table: its default, and whether a manager made from a
// source takes the source's value or starts afresh.
TEST(RyFontManagerTest, DefaultsAndWhatACopyTakes)
{
    // One row of the table: change moves the setting away from its default, isDefault tells
    // whether it is still there, and copied says whether a manager built from a changed source
    // must show the change.
    struct Field {
        const char* name;
        std::function<void(RyFontManager&)> change;
        std::function<bool(RyFontManager&)> isDefault;
        bool copied;
    };
    // The lambdas below capture this by reference, so it has to outlive the table.
    const KwName serif = nameOf(u"serif");
    // Settings, family tables and the error queue pass to the copy. The rows marked false, which
    // are the font cache, the appended fonts and the reported glyphs, start empty in it.
    const Field fields[] = {
        { "missing-font", [](RyFontManager& m) { m.setMissingFontLevel(2); },
            [](RyFontManager& m) { return m.getMissingFontLevel() == 1; }, true },
        { "missing-glyph", [](RyFontManager& m) { m.setMissingGlyphLevel(0); },
            [](RyFontManager& m) { return m.getMissingGlyphLevel() == 1; }, true },
        { "missing-glyph-all", [](RyFontManager& m) { RyFontManagerTestPeer(m).missingGlyphAll() = true; },
            [](RyFontManager& m) { return !m.isMissingGlyphAll(); }, true },
        { "zerizev", [](RyFontManager& m) { m.setZerizevEnabled(true); },
            [](RyFontManager& m) { return !m.isZerizevEnabled(); }, true },
        { "character-by-character", [](RyFontManager& m) { m.setAlwaysCharacterByCharacter(true); },
            [](RyFontManager& m) { return !m.isAlwaysCharacterByCharacter(); }, true },
        { "auto-fallback-font", [](RyFontManager& m) { m.setAutoFallbackFont(false); },
            [](RyFontManager& m) { return m.isAutoFallbackFont(); }, true },
        { "fallback-glyph", [](RyFontManager& m) { m.setFallbackGlyphLevel(3); },
            [](RyFontManager& m) { return m.getFallbackGlyphLevel() == 1; }, true },
        { "use-windows-api", [](RyFontManager& m) { RyFontManagerTestPeer(m).useWindowsAPI() = true; },
            [](RyFontManager& m) { return !RyFontManagerTestPeer(m).useWindowsAPI(); }, true },
        { "default family", [](RyFontManager& m) { m.setDefaultFontFamily(u"monospace"); },
            [](RyFontManager& m) { return m.getDefaultFontFamily().isEmpty(); }, true },
        { "fallback family", [](RyFontManager& m) { m.setFallbackFontFamily(u"DejaVu Sans"); },
            [](RyFontManager& m) { return m.getFallbackFontFamily().isEmpty(); }, true },
        { "aliases", [](RyFontManager& m) { m.setFontAlias(u"Arial", u"Liberation Sans"); },
            [](RyFontManager& m) { return RyFontManagerTestPeer(m).fontAliases().empty(); }, true },
        { "generic families", [&](RyFontManager& m) { m.setGenericFontFamily(serif, u"DejaVu Serif"); },
            [&](RyFontManager& m) { return m.getGenericFontFamily(serif).isEmpty(); }, true },
        { "document-level families",
            [&](RyFontManager& m) {
                // The final true puts the entry into the document-level table; with false it would
                // go into the main one.
                m.setGenericFontFamilyEx(serif, nameOf(u"Liberation Serif"), script(25), RyLang(), true);
            },
            [&](RyFontManager& m) { return m.getGenericFontFamilyEx(serif, script(25), RyLang()).isEmpty(); },
            true },
        { "family existence", [](RyFontManager& m) { RyFontManagerTestPeer(m).checkFontExists(nameOf(u"DejaVu Sans")); },
            [](RyFontManager& m) { return RyFontManagerTestPeer(m).familyExistenceSize() == 0; }, true },
        { "error queue", [](RyFontManager& m) { m.pushError(KwError(0x5B81, u"queued")); },
            [](RyFontManager& m) { return !m.hasError(); }, true },
        { "font cache",
            [](RyFontManager& m) {
                // Creating a font is what fills the cache; the font itself is not used.
                m.createFont(nameOf(u"DejaVu Sans"), 400, KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(),
                    KwValue());
            },
            [](RyFontManager& m) { return RyFontManagerTestPeer(m).fontCacheSize() == 0; }, false },
        { "appended fonts",
            [](RyFontManager& m) {
                m.appendFont(RyUri(UnicodeString::fromUTF8(RynFontTest::TestCatalog::fontFile("DejaVuSans.ttf")),
                                 KwCommonNS::KwUri::URISTR_FILEPATH),
                    u"Appended Face", KwFontService_NS::FS_FILETYPE_NONE);
            },
            [](RyFontManager& m) { return m.getAppendedFontsCount() == 0 && m.getExtraFontManager() == nullptr; },
            false },
        { "reported glyphs", [](RyFontManager& m) { m.setMissingGlyph(nullptr, 0x41); },
            [](RyFontManager& m) {
                // Recording anew answers whether the pair was new.
                const bool fresh = m.setMissingGlyph(nullptr, 0x41);
                // The question above records the pair itself, so it is forgotten again here.
                // Otherwise the first check on the source would leave it recorded, and the later
                // one would pass even if change had recorded nothing.
                m.clearError(true);
                return fresh;
            },
            false },
    };
    for (const Field& f : fields) {
        auto source = makeManager();
        EXPECT_TRUE(f.isDefault(*source)) << f.name;
        f.change(*source);
        // The copy is made before the source is asked again, because asking for the reported
        // glyphs clears them: made later, the copy would have nothing to take over and its check
        // would prove nothing.
        auto copy = makeManager(source.get());
        // Makes sure that change had an effect; without one, the comparison of the copy would say
        // nothing.
        EXPECT_FALSE(f.isDefault(*source)) << f.name;
        // For missing-font, copied is true and the copy has level 2, so both sides are false. For
        // the font cache, copied is false and the copy's cache is empty, so both sides are true.
        EXPECT_EQ(f.isDefault(*copy), !f.copied) << f.name;
    }
    auto manager = makeManager();
    EXPECT_EQ(manager->getUnitSize(), 2048);
    EXPECT_EQ(manager->getHDC(), nullptr);
}

// The copied document-level table is the copy's own.
TEST(RyFontManagerTest, CopyOwnsItsDocumentLevelTable)
{
    const KwName serif = nameOf(u"serif");
    auto source = makeManager();
    source->setGenericFontFamilyEx(serif, nameOf(u"DejaVu Serif"), script(25), RyLang(), true);
    auto copy = makeManager(source.get());
    // Drops the document-level families of the source. If the copy shared the table instead of
    // owning it, its entry would vanish here too.
    source->deleteExtraFontManager();
    EXPECT_EQ(utf8(copy->getGenericFontFamilyEx(serif, script(25), RyLang())), "DejaVu Serif");
    EXPECT_TRUE(source->getGenericFontFamilyEx(serif, script(25), RyLang()).isEmpty());
}

TEST(RyFontManagerTest, FontFoldersOfTheConfiguration)
{
    auto manager = makeManager();
    // The configuration file is expected beside the test folder, in its parent.
    EXPECT_EQ(utf8(manager->getFontConfigFileName()),
        (RynFontTest::TestCatalog::folder().parent_path() / "font-config.xml").string());
    RyFontManagerTestPeer peer(*manager);
    EXPECT_EQ(utf8(peer.systemFontsFolder()), "/usr/share/fonts/");
    // The test folder lies outside the system's.
    EXPECT_TRUE(peer.hasOtherFontFolders());

    // Without a configuration file nothing is asked of the folders.
    const std::string config = std::getenv("KWFS10_FONT_CONFIGFILE");
    ::setenv("KWFS10_FONT_CONFIGFILE", "/nonexistent/font-config.xml", 1);
    // The manager takes the variable in while it is constructed, so the old value can be put back
    // at once and the checks below still see a manager without a configuration.
    auto bare = makeManager();
    ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    // A path that leads to no file is not kept as the name.
    EXPECT_TRUE(bare->getFontConfigFileName().isEmpty());
    EXPECT_FALSE(RyFontManagerTestPeer(*bare).hasOtherFontFolders());
    EXPECT_FALSE(RyFontManagerTestPeer(*bare).hasFontFolderList());
}

// The ID of an object and the static one must agree, and isA has to accept further IDs besides the
// manager's own while refusing an unrelated one.
TEST(RyFontManagerTest, TypeIdentity)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->getTypeID(), 0x644FEAD5u);
    EXPECT_EQ(RyFontManager::getStaticTypeID(), 0x644FEAD5u);
    for (uint32_t id : { 0x644FEAD5u, 0xD18D040Au, 0xDF537371u })
        EXPECT_TRUE(manager->isA(id)) << std::hex << id;
    EXPECT_FALSE(manager->isA(0x03A0AB0Au));
    EXPECT_STREQ(manager->getTypeName(), "RyFontManager");
}

TEST(RyFontManagerTest, ErrorQueueIsFirstInFirstOut)
{
    auto manager = makeManager();
    EXPECT_FALSE(manager->hasError());
    // An empty queue is no failure: both calls answer with an error whose code is 0, so a caller
    // can tell it from a queued one.
    EXPECT_EQ(manager->getError().getErrorCode(), 0);
    EXPECT_EQ(manager->popError().getErrorCode(), 0);

    manager->pushError(KwError(0x5B81, u"first"));
    manager->pushError(KwError(0x5A01, u"second"));
    manager->pushError(KwError(0x5B84, u"third"));
    EXPECT_EQ(utf8(manager->getError().getRawMessage()), "first");
    // Asked twice on purpose: getError only looks at the oldest entry, and popError is what
    // removes it.
    EXPECT_EQ(utf8(manager->getError().getRawMessage()), "first");
    for (const char* expected : { "first", "second", "third" })
        EXPECT_EQ(utf8(manager->popError().getRawMessage()), expected);
    EXPECT_FALSE(manager->hasError());

    manager->pushError(KwError(0x5B81, u"again"));
    manager->clearError(false);
    EXPECT_FALSE(manager->hasError());
}

// Runs issueError once for each code and compares the whole error. Fatal codes are thrown and the
// others are queued, so the result is fetched in two ways and then checked in one place.
TEST(RyFontManagerTest, IssueErrorBuildsTheMessageOfEachCode)
{
    struct Case {
        int32_t code;
        const char* message;
        bool thrown;
        int32_t level;
    };
    const Case cases[] = {
        { 0x5801, "Create font error: Face", true, KwCommonNS::KW_ERRLEVEL_FATAL },
        { 0x5802, "Select font error: Face", true, KwCommonNS::KW_ERRLEVEL_FATAL },
        { 0x5A01, "Missing font family: 'Face'", false, KwCommonNS::KW_ERRLEVEL_WARNING },
        { 0x5B81, "Missing font family: 'Face'", false, KwCommonNS::KW_ERRLEVEL_INFO },
        { 0x5B84, "Cannot find script-font: Face", false, KwCommonNS::KW_ERRLEVEL_INFO },
        // Any other code: a fixed text without the given one.
        { 0x5B90, "Error on RynFont.", false, KwCommonNS::KW_ERRLEVEL_INFO },
    };
    for (const Case& c : cases) {
        auto manager = makeManager();
        // A marker queued first. After a throw it must be the only entry; after a queued error it
        // must come out ahead of the new one.
        manager->pushError(KwError(0x5B81, u"before"));
        KwError error;
        if (c.thrown) {
            try {
                manager->issueError(static_cast<RyFontError>(c.code), u"Face");
                // Records the failure but does not leave the test; the error then keeps its
                // initial state and the checks below run on that.
                ADD_FAILURE() << "not thrown: " << std::hex << c.code;
            } catch (const KwError& e) {
                error = e;
            }
            // The queue is left as it was.
            EXPECT_EQ(utf8(manager->popError().getRawMessage()), "before");
            EXPECT_FALSE(manager->hasError());
        } else {
            manager->issueError(static_cast<RyFontError>(c.code), u"Face");
            // Removes the marker; the second pop then gives the error just issued, since new
            // entries go to the end.
            manager->popError();
            error = manager->popError();
        }
        EXPECT_EQ(error.getErrorCode(), c.code);
        EXPECT_EQ(utf8(error.getRawMessage()), c.message) << std::hex << c.code;
        EXPECT_EQ(error.isFatal(), c.level == KwCommonNS::KW_ERRLEVEL_FATAL) << std::hex << c.code;
        // For the thrown codes only isFatal is compared, not the exact level.
        if (c.level != KwCommonNS::KW_ERRLEVEL_FATAL) {
            EXPECT_EQ(error.getErrorLevel(), c.level) << std::hex << c.code;
        }
        // Errors issued here belong to no place in a document, which shows as -1 for line and
        // column and an empty source.
        EXPECT_EQ(error.getLineNumber(), -1);
        EXPECT_EQ(error.getColumnNumber(), -1);
        EXPECT_TRUE(error.getSource().isEmpty());
    }
}

// The answer is true just when the pair of font and character is new, so a caller can report each
// one once. The same character counts anew for another font, as does another character for the
// same font.
TEST(RyFontManagerTest, MissingGlyphsAreRecordedPerFontUntilForgotten)
{
    auto manager = makeManager();
    RyFont* sans = manager->createFont(nameOf(u"DejaVu Sans"), 400, KwFontService_NS::FS_STYLE_NORMAL,
        KwWritingMode(), KwValue());
    RyFont* serif = manager->createFont(nameOf(u"DejaVu Serif"), 400, KwFontService_NS::FS_STYLE_NORMAL,
        KwWritingMode(), KwValue());
    EXPECT_TRUE(manager->setMissingGlyph(sans, 0x4E00));
    EXPECT_FALSE(manager->setMissingGlyph(sans, 0x4E00));
    EXPECT_TRUE(manager->setMissingGlyph(serif, 0x4E00));
    EXPECT_TRUE(manager->setMissingGlyph(sans, 0x4E01));
    manager->clearError(false);
    // Emptying the error queue with false keeps the records, so the pair is still known; only
    // clearing with true forgets it.
    EXPECT_FALSE(manager->setMissingGlyph(sans, 0x4E00));
    manager->clearError(true);
    EXPECT_TRUE(manager->setMissingGlyph(sans, 0x4E00));
}

// Follows one manager from no appended fonts through a successful append and a deletion to a
// failed append; the later steps rely on the state the earlier ones leave.
TEST(RyFontManagerTest, AppendedFonts)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->getAppendedFontsCount(), 0);
    // An index past the end gives an empty name.
    EXPECT_TRUE(manager->getFontFaceName(0).isEmpty());

    const RyUri file(UnicodeString::fromUTF8(RynFontTest::TestCatalog::fontFile("DejaVuSerif.ttf")),
        KwCommonNS::KwUri::URISTR_FILEPATH);
    // The result is the index of the new face, 0 for the first, and it can be passed to
    // getFontFaceName.
    EXPECT_EQ(manager->appendFont(file, u"My Serif", KwFontService_NS::FS_FILETYPE_NONE), 0);
    EXPECT_EQ(manager->getAppendedFontsCount(), 1);
    EXPECT_EQ(utf8(manager->getFontFaceName(0)), "My Serif");

    // The appended face is found by its given name, and forgotten with the
    // appended fonts.
    RyFontManagerTestPeer peer(*manager);
    EXPECT_NE(peer.checkFontExists(nameOf(u"My Serif")), nullptr);
    manager->deleteExtraFontManager();
    EXPECT_EQ(manager->getAppendedFontsCount(), 0);
    // Has to come before the next check: checkFontExists adds to this very table, so afterwards a
    // record might be there again.
    EXPECT_FALSE(peer.hasFamilyRecord(nameOf(u"My Serif")));
    EXPECT_EQ(peer.checkFontExists(nameOf(u"My Serif")), nullptr);

    // A file that cannot be appended: -1, its error queued (it is not fatal).
    const RyUri missing(u"/nonexistent/font.ttf", KwCommonNS::KwUri::URISTR_FILEPATH);
    EXPECT_EQ(manager->appendFont(missing, UnicodeString(), KwFontService_NS::FS_FILETYPE_TRUETYPE), -1);
    EXPECT_TRUE(manager->hasError());
    EXPECT_NE(manager->popError().getErrorCode(), 0);
    // The failed append still leaves an extra font manager in place, so its presence does not mean
    // that a font was appended.
    EXPECT_NE(manager->getExtraFontManager(), nullptr);
}

TEST(RyFontManagerTest, CheckScript2FontsReadsTheMainTableOnly)
{
    auto manager = makeManager();
    // With nothing set each code gives false, and -1 is a valid question too.
    for (int code : { -1, 0, 25, 105 })
        EXPECT_FALSE(manager->checkScript2Fonts(script(code))) << code;
    // Both calls succeed in setting a family, but only the one for script 8, with false at the
    // end, goes into the main table; script 14 gets a document-level entry and must not count.
    manager->setGenericFontFamilyEx(nameOf(u"fallback"), nameOf(u"DejaVu Sans"), script(8), RyLang(), false);
    manager->setGenericFontFamilyEx(nameOf(u"serif"), nameOf(u"DejaVu Serif"), script(14), RyLang(), true);
    EXPECT_TRUE(manager->checkScript2Fonts(script(8)));
    EXPECT_FALSE(manager->checkScript2Fonts(script(14)));
}

// The errors the font service met while building its catalog are copied to
// the queue, on every call.
TEST(RyFontManagerTest, CollectsTheFontServiceErrors)
{
    // The process ID in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("rynfont-broken-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the catalog is built.
    std::ofstream(dir / "broken.ttf") << "not a font at all";
    // A usable font next to the broken file, so the folder is not made up of bad files alone.
    fs::create_symlink(RynFontTest::TestCatalog::fontFile("DejaVuSans.ttf"), dir / "DejaVuSans.ttf");
    RynFontTest::TestCatalog::useFolder(dir);
    {
        // The inner block ends the manager's life before the catalog is switched back and the
        // folder removed.
        auto manager = makeManager();
        const int count = manager->collectFontServiceError();
        // Only a lower bound, as how many errors one bad file causes is up to the font service.
        EXPECT_GE(count, 1);
        EXPECT_EQ(manager->collectFontServiceError(), count);
        int queued = 0;
        while (manager->hasError()) {
            EXPECT_NE(manager->popError().getErrorCode(), 0);
            ++queued;
        }
        // Both calls queued the full set, without dropping repeats: with a count of 1 there are
        // two entries.
        EXPECT_EQ(queued, 2 * count);
    }
    // The catalog is switched back first, so that it no longer points to the folder when that is
    // deleted.
    RynFontTest::TestCatalog::restore();
    fs::remove_all(dir);
}
