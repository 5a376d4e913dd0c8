/*
 * Tests how a font manager stores and resolves generic family names such as serif, together with
 * font aliases, the default family and the record of which families exist. Each test builds its
 * own manager, changes it through public calls, then reads the result back through the public
 * getters or through RyFontManagerTestPeer where a getter would hide which table answered.
 * Families are set per script in a main or a document-level table, and the document-level one wins
 * on look-up. The later tests apply the built-in defaults, so faces have to be appended and values
 * seeded before that call.
 */
#include <RynFont/RyFontManager.h>

#include "RyFontManagerTestPeer.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include "TestText.h"

#include <map>
#include <string>
#include <vector>

using namespace RynFont;

namespace {

// The cast lets the tables below hold plain integers, including -1, which is USCRIPT_INVALID_CODE
// and serves as the key of the script-independent entry.
RyScript script(int code)
{
    return RyScript(static_cast<UScriptCode>(code));
}

// Reads through the public look-up with an empty language, so the answer may come from either
// table. An empty string means that neither has an entry for exactly this script.
std::string generic(RyFontManager& m, const char16_t* name, int code)
{
    return utf8(m.getGenericFontFamilyEx(nameOf(name), script(code), RyLang()));
}

RyUri fileUri(const char* file)
{
    return RyUri(UnicodeString::fromUTF8(RynFontTest::TestCatalog::fontFile(file)),
        KwCommonNS::KwUri::URISTR_FILEPATH);
}

// The manager's aliases as text, source to target.
std::map<std::string, std::string> aliasesOf(RyFontManager& manager)
{
    // An ordered map of plain text compares equal to an expected map whatever order the manager
    // keeps its aliases in.
    std::map<std::string, std::string> out;
    for (const auto& [from, to] : RyFontManagerTestPeer(manager).fontAliases())
        out[utf8(from.toString())] = utf8(to.toString());
    return out;
}

// The common names that the test catalog has no face of, each an alias of
// the Liberation face of the same metrics.
const std::map<std::string, std::string> kStandInAliases {
    { "Arial", "Liberation Sans" },
    { "Courier", "Liberation Mono" },
    { "Courier New", "Liberation Mono" },
    { "Helvetica", "Liberation Sans" },
    { "Times", "Liberation Serif" },
    { "Times New Roman", "Liberation Serif" },
};

} // namespace

// Each case starts from serif "Liberation Serif" for Latin in the main
// table and "DejaVu Sans" for Latin in the document-level table.
TEST(RyGenericFamilyTest, SetGenericFontFamilyEx)
{
    // One call and its expected outcome: answer is the value the setter returns, and stored is
    // what is read back afterwards, with "" standing for no entry. A refused call has answer false
    // and stored equal to whatever was there before.
    struct Case {
        const char* what;
        const char16_t* generic;
        const char16_t* families;
        int script;
        const char* lang;
        bool documentLevel;
        bool answer;
        int storedScript; // where the result is read back
        const char* stored; // main table, or document level when documentLevel
    };
    // For example, "monospace, No Such Face, DejaVu Serif" drops the first item as generic and the
    // second as missing, so only "DejaVu Serif" is stored. The generic name fallback differs: it
    // keeps all existing faces of the list, not just the first.
    const Case cases[] = {
        { "generic names skipped, missing faces passed over", u"serif", u"monospace, No Such Face, DejaVu Serif",
            25, "", false, true, 25, "DejaVu Serif" },
        { "only missing or generic: earlier value kept", u"serif", u"No Such Face, sans-serif, cursive", 25, "",
            false, false, 25, "Liberation Serif" },
        { "quotes around items", u"serif", u"'No Such Face', \"Liberation Mono\"", 25, "", false, true, 25,
            "Liberation Mono" },
        { "an empty item ends the list", u"serif", u"No Such Face, , DejaVu Serif", 25, "", false, false, 25,
            "Liberation Serif" },
        { "a name with a question mark is absent", u"sans-serif", u"DejaVu?Sans", 25, "", false, false, 25, "" },
        { "fallback: every existing face, quoted and joined", u"fallback",
            u"DejaVu Sans, No Such Face, serif, 'Liberation Mono'", 25, "", false, true, 25,
            "\"DejaVu Sans\", \"Liberation Mono\"" },
        { "fallback without an existing face", u"fallback", u"No Such Face, sans-serif", 25, "", false, false,
            25, "" },
        { "the empty family erases the main entry", u"serif", u"", 25, "", false, true, 25, "" },
        { "the empty family never erases a document-level entry", u"sans-serif", u"", 25, "", true, true, 25,
            "DejaVu Sans" },
        { "script -1 with a language stores under its script", u"monospace", u"DejaVu Sans Mono", -1, "ja",
            false, true, 105, "DejaVu Sans Mono" },
        { "script -1 without a language stays -1", u"monospace", u"DejaVu Sans Mono", -1, "", false, true, -1,
            "DejaVu Sans Mono" },
        { "a language with another script is ignored", u"monospace", u"DejaVu Sans Mono", 8, "ja", false, true,
            8, "DejaVu Sans Mono" },
        { "document level", u"cursive", u"Liberation Sans", 25, "", true, true, 25, "Liberation Sans" },
        { "not a generic name", u"generic-serif", u"DejaVu Serif", 25, "", false, false, 25, "" },
    };
    for (const Case& c : cases) {
        // A fresh manager for each row keeps one row's stored value from becoming the next row's
        // earlier value.
        auto manager = makeManager();
        ASSERT_TRUE(manager->setGenericFontFamilyEx(nameOf(u"serif"), nameOf(u"Liberation Serif"), script(25),
            RyLang(), false));
        // This value sits in the document-level table only. Rows that set sans-serif with
        // documentLevel false therefore still expect an empty main entry.
        ASSERT_TRUE(manager->setGenericFontFamilyEx(nameOf(u"sans-serif"), nameOf(u"DejaVu Sans"), script(25),
            RyLang(), true));
        EXPECT_EQ(manager->setGenericFontFamilyEx(nameOf(c.generic), nameOf(c.families), script(c.script),
                      RyLang(c.lang), c.documentLevel),
            c.answer)
            << c.what;
        const RyFontManager::Script2Fonts& main = RyFontManagerTestPeer(*manager).genericFamilies();
        // The public look-up prefers the document level, so it can verify only document-level
        // rows. For the "DejaVu?Sans" row it would return the seeded "DejaVu Sans" although the
        // main table holds nothing, which is why the other branch reads the main table directly.
        if (c.documentLevel) {
            EXPECT_EQ(generic(*manager, c.generic, c.storedScript), c.stored) << c.what;
        } else {
            // Stays empty when the script has no entry, and also when the name matches none of the
            // pairs below, as with "generic-serif".
            std::string mainValue;
            // Pairs each generic name with the member map that holds it. A new main-table row for
            // a name not listed here, such as fantasy, needs its own pair, or its value reads back
            // as empty.
            for (const auto& [name, member] :
                { std::pair { u"serif", &RyFontManager::Script2Fonts::serif },
                    { u"sans-serif", &RyFontManager::Script2Fonts::sansSerif },
                    { u"monospace", &RyFontManager::Script2Fonts::monospace },
                    { u"cursive", &RyFontManager::Script2Fonts::cursive },
                    { u"fallback", &RyFontManager::Script2Fonts::fallback } }) {
                // Both sides are wrapped because comparing the bare char16_t pointers would
                // compare addresses, not text.
                if (UnicodeString(name) == UnicodeString(c.generic)) {
                    auto found = (main.*member).find(script(c.storedScript));
                    if (found != (main.*member).end())
                        mainValue = utf8(found->second.toString());
                }
            }
            EXPECT_EQ(mainValue, c.stored) << c.what;
        }
    }
}

TEST(RyGenericFamilyTest, LookUpIsPerExactScriptDocumentLevelFirst)
{
    auto manager = makeManager();
    // The call without a script stores under -1, which is where the later document-level entry for
    // script -1 shadows it.
    manager->setGenericFontFamily(nameOf(u"serif"), u"DejaVu Serif");
    EXPECT_EQ(utf8(manager->getGenericFontFamily(nameOf(u"serif"))), "DejaVu Serif");
    // There is no fall back from a script to the script-independent entry: serif is set for -1,
    // yet asking for 25 gives nothing.
    EXPECT_EQ(generic(*manager, u"serif", 25), "");
    EXPECT_EQ(generic(*manager, u"fantasy", -1), "");
    // An unknown generic name answers just like a known one that has no value, with an empty
    // string and no error.
    EXPECT_EQ(generic(*manager, u"no-generic", -1), "");

    manager->setGenericFontFamilyEx(nameOf(u"serif"), nameOf(u"Liberation Serif"), script(-1), RyLang(), true);
    EXPECT_EQ(utf8(manager->getGenericFontFamily(nameOf(u"serif"))), "Liberation Serif");
    // Dropping the document-level table uncovers the main value, which shows that the
    // document-level call had shadowed it and not overwritten it.
    manager->deleteExtraFontManager();
    EXPECT_EQ(utf8(manager->getGenericFontFamily(nameOf(u"serif"))), "DejaVu Serif");
}

TEST(RyGenericFamilyTest, CollectScriptFontScripts)
{
    auto manager = makeManager();
    // A null array asks for the count alone. Even a manager with no families set reports one
    // script, the -1 entry.
    EXPECT_EQ(manager->collectScriptFontScripts(nullptr, true), 1);
    // Starts as a different code so that the check below proves the call wrote to the array.
    UScriptCode one[1] = { USCRIPT_COMMON };
    EXPECT_EQ(manager->collectScriptFontScripts(one, false), 1);
    EXPECT_EQ(one[0], USCRIPT_INVALID_CODE);

    // The scripts are set out of order and 25 is used twice, so the expected lists below also
    // prove sorting and the removal of duplicates. Script 8 occurs only under fallback and must
    // show up only when fallbacks are asked for.
    manager->setGenericFontFamilyEx(nameOf(u"serif"), nameOf(u"DejaVu Serif"), script(105), RyLang(), false);
    manager->setGenericFontFamilyEx(nameOf(u"fantasy"), nameOf(u"DejaVu Serif"), script(25), RyLang(), false);
    manager->setGenericFontFamilyEx(nameOf(u"monospace"), nameOf(u"DejaVu Serif"), script(25), RyLang(), false);
    manager->setGenericFontFamilyEx(nameOf(u"fallback"), nameOf(u"DejaVu Sans"), script(8), RyLang(), false);
    // The document-level table is not consulted.
    manager->setGenericFontFamilyEx(nameOf(u"serif"), nameOf(u"DejaVu Serif"), script(14), RyLang(), true);

    for (bool withFallback : { false, true }) {
        const std::vector<int> expected = withFallback ? std::vector<int> { -1, 8, 25, 105 } : std::vector<int> { -1, 25, 105 };
        // The first call sizes the buffer and the second fills it. Both need the same withFallback
        // value, since the count is 3 without fallbacks and 4 with them.
        const int count = manager->collectScriptFontScripts(nullptr, withFallback);
        ASSERT_EQ(count, static_cast<int>(expected.size()));
        std::vector<UScriptCode> scripts(static_cast<size_t>(count));
        EXPECT_EQ(manager->collectScriptFontScripts(scripts.data(), withFallback), count);
        EXPECT_EQ(std::vector<int>(scripts.begin(), scripts.end()), expected);
    }
}

TEST(RyGenericFamilyTest, AliasesAndTheDefaultFamily)
{
    auto manager = makeManager();
    // The checks below see later changes through this one reference, so the peer has to hand out
    // the manager's live map and not a copy.
    const auto& aliases = RyFontManagerTestPeer(*manager).fontAliases();
    // A generic name such as serif is refused as an alias source, while fallback on the next call
    // is accepted.
    manager->setFontAlias(u"serif", u"DejaVu Sans");
    EXPECT_TRUE(aliases.empty());
    manager->setFontAlias(u"fallback", u"DejaVu Sans");
    manager->setFontAlias(u"Arial", u"DejaVu Sans");
    manager->setFontAlias(u"Arial", u"Liberation Sans");
    // Two entries, fallback and Arial: setting Arial again replaced its target.
    ASSERT_EQ(aliases.size(), 2u);
    EXPECT_EQ(aliases.at(nameOf(u"Arial")), nameOf(u"Liberation Sans"));
    manager->eraseFontAlias(u"Arial");
    // Erasing a name that has no alias does nothing, so fallback remains as the single entry.
    manager->eraseFontAlias(u"Never Set");
    EXPECT_EQ(aliases.size(), 1u);
    manager->clearFontAlias();
    EXPECT_TRUE(aliases.empty());

    // A real face name, fallback and the empty name are each ignored as default family, leaving it
    // unset. A generic name such as sans-serif is accepted and kept as the generic name, not
    // resolved to a face.
    for (const char16_t* ignored : { u"Arial", u"fallback", u"" }) {
        manager->setDefaultFontFamily(ignored);
        EXPECT_TRUE(manager->getDefaultFontFamily().isEmpty()) << utf8(ignored);
    }
    manager->setDefaultFontFamily(u"sans-serif");
    EXPECT_EQ(utf8(manager->getDefaultFontFamily()), "sans-serif");
}

TEST(RyGenericFamilyTest, ExistenceIsAskedOncePerName)
{
    auto manager = makeManager();
    RyFontManagerTestPeer peer(*manager);

    const RyTextMetric* sans = peer.checkFontExists(nameOf(u"DejaVu Sans"));
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(utf8(sans->logFont.getFaceName()), "DejaVu Sans");
    EXPECT_NE(sans->textMetric.getAscent(), 0.0f);
    // The same pointer comes back, so the metric is kept in the family's record and not built anew
    // for each question.
    EXPECT_EQ(peer.getFontMetric(nameOf(u"DejaVu Sans")), sans);

    // An absent family is remembered as absent: a face appended under that
    // name afterwards is not seen until the record goes.
    EXPECT_EQ(peer.checkFontExists(nameOf(u"Later Face")), nullptr);
    EXPECT_TRUE(peer.hasFamilyRecord(nameOf(u"Later Face")));
    // A null metric alone can't tell a family recorded as absent from one never asked about, hence
    // the separate record check above.
    EXPECT_EQ(peer.getFontMetric(nameOf(u"Later Face")), nullptr);
    manager->appendFont(fileUri("DejaVuSerif.ttf"), u"Later Face", KwFontService_NS::FS_FILETYPE_NONE);
    EXPECT_EQ(peer.checkFontExists(nameOf(u"Later Face")), nullptr);

    // A name with a question mark is never looked up nor remembered.
    EXPECT_EQ(peer.checkFontExists(nameOf(u"DejaVu?Sans")), nullptr);
    EXPECT_FALSE(peer.hasFamilyRecord(nameOf(u"DejaVu?Sans")));
    EXPECT_EQ(peer.checkFontExists(KwName()), nullptr);
    EXPECT_FALSE(peer.hasFamilyRecord(KwName()));

    // The appended face is a resource of type 2.
    const RyTextMetric* appended = peer.checkFontExists(nameOf(u"Appended Now"));
    EXPECT_EQ(appended, nullptr);
    // Unlike "Later Face", this name is first asked about after the append, so no absent record
    // hides the new face.
    manager->appendFont(fileUri("LiberationMono-Regular.ttf"), u"Appended Later", KwFontService_NS::FS_FILETYPE_NONE);
    appended = peer.checkFontExists(nameOf(u"Appended Later"));
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(appended->resourceType, 2);
}

// The built-in defaults on the test catalog, which has none of the
// built-in faces but the Linux stand-ins: Liberation for the script-
// independent entry, IPAGothic for Japanese.
TEST(RyGenericFamilyTest, FullResetOnTheTestCatalog)
{
    auto manager = makeManager();
    // These three settings must not survive the full reset: the cells below expect fallback for 25
    // and serif for 12 to be empty, and Arial to point to Liberation Sans again.
    manager->setGenericFontFamilyEx(nameOf(u"fallback"), nameOf(u"DejaVu Sans"), script(25), RyLang(), false);
    manager->setGenericFontFamilyEx(nameOf(u"serif"), nameOf(u"DejaVu Sans"), script(12), RyLang(), false);
    manager->setFontAlias(u"Arial", u"DejaVu Sans");
    manager->setGenericFontFamilyDefaults(false);

    struct Cell {
        const char16_t* generic;
        int script;
        const char* face;
    };
    // An empty face means that the reset leaves no entry for that script, because no candidate for
    // it is installed.
    const Cell cells[] = {
        { u"serif", -1, "Liberation Serif" },
        { u"sans-serif", -1, "Liberation Sans" },
        { u"monospace", -1, "Liberation Mono" },
        { u"cursive", -1, "" },
        { u"fantasy", -1, "" },
        { u"sans-serif", 105, "IPAGothic" },
        { u"monospace", 105, "IPAGothic" },
        { u"serif", 105, "" },
        { u"serif", 73, "" },
        { u"sans-serif", 18, "" },
        { u"serif", 25, "" },
        { u"fallback", 25, "" },
        { u"serif", 12, "" },
    };
    for (const Cell& c : cells)
        EXPECT_EQ(generic(*manager, c.generic, c.script), c.face) << utf8(c.generic) << " " << c.script;
    // Only -1 and 105 received faces. The count includes fallbacks, so it also confirms that the
    // seeded fallback for script 25 is gone.
    EXPECT_EQ(manager->collectScriptFontScripts(nullptr, true), 2);
    EXPECT_EQ(aliasesOf(*manager), kStandInAliases);
    EXPECT_EQ(utf8(manager->getDefaultFontFamily()), "serif");
    // This list keeps names that are not installed, unlike a fallback set through
    // setGenericFontFamilyEx, which is filtered down to existing faces.
    EXPECT_EQ(utf8(manager->getFallbackFontFamily()),
        "Lucida Sans Unicode, Microsoft Sans Serif, IPAexGothic, IPAGothic, Code2000, MS PGothic, "
        "Arial Unicode MS, DejaVu Sans, WenQuanYi Micro Hei");
}

// Built-in faces come before the Linux stand-ins: here some are appended
// under the built-in names.
TEST(RyGenericFamilyTest, BuiltInFacesComeFirst)
{
    auto manager = makeManager();
    // The faces must be appended before the defaults are applied. The defaults choose among faces
    // that exist at that moment, and a name once found absent stays absent.
    manager->appendFont(fileUri("DejaVuSerif.ttf"), u"Times New Roman", KwFontService_NS::FS_FILETYPE_NONE);
    manager->appendFont(fileUri("DejaVuSans.ttf"), u"Monotype Corsiva", KwFontService_NS::FS_FILETYPE_NONE);
    manager->appendFont(fileUri("DejaVuSansMono.ttf"), u"MS Mincho", KwFontService_NS::FS_FILETYPE_NONE);
    manager->setGenericFontFamilyDefaults(false);
    EXPECT_EQ(generic(*manager, u"serif", -1), "Times New Roman");
    EXPECT_EQ(generic(*manager, u"cursive", -1), "Monotype Corsiva");
    EXPECT_EQ(generic(*manager, u"sans-serif", -1), "Liberation Sans");
    // Japanese: the English names, since the Shift_JIS ones are not names
    // on this system.
    EXPECT_EQ(generic(*manager, u"serif", 105), "MS Mincho");
    EXPECT_EQ(generic(*manager, u"cursive", 105), "MS Mincho");
    EXPECT_EQ(generic(*manager, u"sans-serif", 105), "IPAGothic");
    // A common name with a face of its own is no alias.
    std::map<std::string, std::string> aliases = kStandInAliases;
    aliases.erase("Times New Roman");
    EXPECT_EQ(aliasesOf(*manager), aliases);
}

// With true, the defaults are restored only for certain scripts; other scripts, the fallback
// entries and the fallback list keep the caller's values. The default family and the aliases are
// reset in both modes.
TEST(RyGenericFamilyTest, RestoreOnlyKeepsOtherScriptsAndFallbacks)
{
    auto manager = makeManager();
    manager->setGenericFontFamilyDefaults(false);
    manager->setFallbackFontFamily(u"DejaVu Sans Mono");
    // Scripts 25, 8 and -1 are among those restored and 12 is not, so the same value set for all
    // four separates the two groups.
    for (int code : { 25, 8, 12, -1 })
        manager->setGenericFontFamilyEx(nameOf(u"serif"), nameOf(u"DejaVu Sans"), script(code), RyLang(), false);
    manager->setGenericFontFamilyEx(nameOf(u"fallback"), nameOf(u"DejaVu Sans"), script(25), RyLang(), false);
    manager->setFontAlias(u"Arial", u"DejaVu Sans");
    manager->setDefaultFontFamily(u"monospace");

    manager->setGenericFontFamilyDefaults(true);
    // Restoring erases the caller's value even where the defaults have no installed face to put in
    // its place.
    EXPECT_EQ(generic(*manager, u"serif", 25), "");
    EXPECT_EQ(generic(*manager, u"serif", 8), "");
    EXPECT_EQ(generic(*manager, u"serif", 12), "DejaVu Sans");
    EXPECT_EQ(generic(*manager, u"serif", -1), "Liberation Serif");
    // The quotes come from the setter, which stores fallback faces quoted and joined.
    EXPECT_EQ(generic(*manager, u"fallback", 25), "\"DejaVu Sans\"");
    EXPECT_EQ(utf8(manager->getFallbackFontFamily()), "DejaVu Sans Mono");
    EXPECT_EQ(utf8(manager->getDefaultFontFamily()), "serif");
    // The caller's alias goes; the stand-ins come back.
    EXPECT_EQ(aliasesOf(*manager), kStandInAliases);
}
