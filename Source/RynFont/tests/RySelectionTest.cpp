#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include "RyFontManagerTestPeer.h"
#include "TestCatalog.h"

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace RynFont;
using KwCommonNS::KwError;
using KwCommonNS::KwValue;
namespace fs = std::filesystem;

namespace {

constexpr int kNoChar = 0xFFFF;

// A manager with the built-in defaults on the test catalog: serif is
// Liberation Serif, sans-serif Liberation Sans, Japanese sans-serif
// IPAGothic; the fallback list ends with IPAGothic and DejaVu Sans.
class RySelectionTest : public ::testing::Test {
protected:
    RySelectionTest() { manager_->setGenericFontFamilyDefaults(false); }

    RyFont* select(const char16_t* list, int script = USCRIPT_LATIN, int c = kNoChar, int level = 0,
        const char* lang = "", KwWritingMode mode = KwWritingMode(), KwName style = KwName())
    {
        return manager_->selectFontEx(list, mode, RyScript(static_cast<UScriptCode>(script)), RyLang(lang), c,
            level, 400, style, KwValue(), KwName());
    }
    std::string face(RyFont* font) { return font ? utf8(font->getFaceName()) : std::string("(null)"); }
    std::vector<std::string> families(const char16_t* list)
    {
        std::vector<std::string> out;
        for (KwName n : RyFontManagerTestPeer(*manager_).families(list))
            out.push_back(utf8(n.toString()));
        return out;
    }

    KwCommonNS::KwPtr<RyFontManager> manager_ = makeManager();
};

} // namespace

TEST_F(RySelectionTest, FamilyListsParse)
{
    manager_->setFontAlias(u"Arial", u"Liberation Sans");
    manager_->setFontAlias(u"Helvetica", u"No Such Target");
    struct Case {
        const char16_t* list;
        std::vector<std::string> families;
    };
    const Case cases[] = {
        { u"No Such Face, serif", { "serif" } },
        { u"DejaVu Sans-Whatever, Liberation Mono-Other", { "DejaVu Sans", "Liberation Mono" } },
        { u"Arial", { "Liberation Sans" } },
        { u"Arial-Black", { "Liberation Sans" } },
        // An alias target that is not installed is dropped.
        { u"Helvetica, monospace", { "monospace" } },
        { u"No Such Face, , DejaVu Serif,", { "DejaVu Serif" } },
        { u"'DejaVu Sans', \"Liberation Mono\"", { "DejaVu Sans", "Liberation Mono" } },
        { u"  serif ,\tsans-serif , fallback, cursive", { "serif", "sans-serif", "cursive" } },
        { u"No-Such, Nor-This-One", {} },
        { u"DejaVu?Sans", {} },
        { u",,,", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(families(c.list), c.families) << utf8(c.list);
}

TEST_F(RySelectionTest, SelectsThroughGenericNamesAliasesAndHyphens)
{
    manager_->setFontAlias(u"Arial", u"Liberation Sans");
    struct Case {
        const char16_t* list;
        int script;
        const char* face;
    };
    const Case cases[] = {
        { u"No Such Face, serif", USCRIPT_LATIN, "Liberation Serif" },
        { u"DejaVu Serif-Bold", USCRIPT_LATIN, "DejaVu Serif" },
        { u"Arial", USCRIPT_LATIN, "Liberation Sans" },
        { u"monospace", USCRIPT_CYRILLIC, "Liberation Mono" },
        // Kana scripts look for the Japanese entry.
        { u"sans-serif", USCRIPT_HIRAGANA, "IPAGothic" },
        { u"sans-serif", USCRIPT_KATAKANA_OR_HIRAGANA, "IPAGothic" },
        // Noto Sans does not cover Hebrew: its metric fails the script test.
        { u"Noto Sans, DejaVu Sans", USCRIPT_HEBREW, "DejaVu Sans" },
        { u"Noto Sans, DejaVu Sans", USCRIPT_LATIN, "Noto Sans" },
        // A single family that fails the script test is still taken.
        { u"Noto Sans", USCRIPT_HEBREW, "Noto Sans" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(face(select(c.list, c.script)), c.face) << utf8(c.list) << " " << c.script;
    // With the character that decides.
    EXPECT_EQ(face(select(u"Noto Sans, DejaVu Sans", USCRIPT_HEBREW, 0x05D0)), "DejaVu Sans");
    EXPECT_EQ(face(select(u"Noto Sans, DejaVu Sans", USCRIPT_LATIN, 'a')), "Noto Sans");
    EXPECT_FALSE(manager_->hasError());
}

TEST_F(RySelectionTest, EmptyListGivesNullAndNoReport)
{
    EXPECT_EQ(manager_->selectFont(UnicodeString(), KwWritingMode(), RyScript(USCRIPT_LATIN), RyLang(), 400,
                  KwName(), KwValue(), KwName()),
        nullptr);
    EXPECT_FALSE(manager_->hasError());
}

TEST_F(RySelectionTest, MissingFamiliesAreReportedOncePerList)
{
    struct Case {
        int level;
        int32_t code; // 0: no report
    };
    for (const Case& c : { Case { 0, 0 }, Case { 1, 0x5B81 }, Case { 2, 0x5A01 }, Case { 7, 0x5A01 } }) {
        auto manager = makeManager();
        manager->setGenericFontFamilyDefaults(false);
        manager->setMissingFontLevel(c.level);
        const UnicodeString list(u"No Such Face, Nor This");
        auto selectIt = [&]() {
            return manager->selectFont(list, KwWritingMode(), RyScript(USCRIPT_LATIN), RyLang(), 400, KwName(),
                KwValue(), KwName());
        };
        // The default family (serif) takes the list's place.
        EXPECT_EQ(utf8(selectIt()->getFaceName()), "Liberation Serif");
        selectIt();
        if (c.code == 0) {
            EXPECT_FALSE(manager->hasError()) << c.level;
            continue;
        }
        const KwError error = manager->popError();
        EXPECT_EQ(error.getErrorCode(), c.code) << c.level;
        EXPECT_EQ(utf8(error.getRawMessage()), "Missing font family: 'No Such Face, Nor This'");
        EXPECT_FALSE(manager->hasError()) << "reported twice at level " << c.level;

        manager->clearError(false);
        selectIt();
        EXPECT_FALSE(manager->hasError());
        manager->clearError(true);
        selectIt();
        EXPECT_EQ(manager->popError().getErrorCode(), c.code);
    }
}

TEST_F(RySelectionTest, SelectionsAreCachedAndTabCountsAsSpace)
{
    const UnicodeString list(u"DejaVu Sans, serif");
    RyFont* space = select(u"DejaVu Sans, serif", USCRIPT_LATIN, ' ');
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).selectedCount(list), 1u);
    for (int c : { 9, 10, 12, 13 })
        EXPECT_EQ(select(u"DejaVu Sans, serif", USCRIPT_LATIN, c), space) << c;
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).selectedCount(list), 1u);
    // The vertical tab is a character of its own.
    select(u"DejaVu Sans, serif", USCRIPT_LATIN, 11);
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).selectedCount(list), 2u);

    // Language, level, weight, style and script are parts of the key.
    select(u"DejaVu Sans, serif", USCRIPT_LATIN, ' ', 0, "de");
    select(u"DejaVu Sans, serif", USCRIPT_LATIN, ' ', 1);
    select(u"DejaVu Sans, serif", USCRIPT_GREEK, ' ');
    EXPECT_EQ(face(select(u"DejaVu Sans, serif", USCRIPT_LATIN, ' ', 0, "", KwWritingMode(),
                  KwName(KwCommonNS::KN_italic))),
        "DejaVu Sans");
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).selectedCount(list), 6u);
}

// A character none of the families has is searched in the fallback levels;
// such a selection is not cached. (A run of the character's own script
// would stop at the last family that fails the script test.)
TEST_F(RySelectionTest, AutomaticFallbackFindsACharacterElsewhere)
{
    const UnicodeString list(u"DejaVu Sans");
    RyFont* font = select(u"DejaVu Sans", USCRIPT_COMMON, 0x4E00);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->getGlyphIDCash(0x4E00), 0xFFFF);
    EXPECT_EQ(face(font), "IPAGothic");
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).selectedCount(list), 0u);
    EXPECT_EQ(select(u"DejaVu Sans", USCRIPT_COMMON, 0x4E00), font);
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).selectedCount(list), 0u);

    // The script's own fallback list comes first.
    manager_->setGenericFontFamilyEx(KwCommonNS::KwNameTable::getSharedNameEnum(u"fallback"),
        KwCommonNS::KwNameTable::getSharedNameEnum(u"WenQuanYi Micro Hei"), RyScript(USCRIPT_COMMON), RyLang(), false);
    EXPECT_EQ(face(select(u"DejaVu Sans", USCRIPT_COMMON, 0x4E00)), "WenQuanYi Micro Hei");

    // Without automatic fallback the first existing family is taken.
    manager_->setAutoFallbackFont(false);
    EXPECT_EQ(face(select(u"No Such Face, DejaVu Sans, Liberation Serif", USCRIPT_COMMON, 0x4E01)), "DejaVu Sans");
}

// The last fallback level reaches a face of this system that has the
// simplified ideographs the Japanese faces of the built-in list lack;
// what those faces have still goes to them (the list is tried in order).
TEST_F(RySelectionTest, FallbackListReachesSimplifiedIdeographs)
{
    // The layout asks at level 3 for a character its font lacks.
    struct Case {
        char32_t c;
        int script;
        int level;
        const char* face;
    };
    const Case cases[] = {
        { 0x6C49, USCRIPT_HAN, 3, "WenQuanYi Micro Hei" }, // 汉, simplified only
        { 0x7B80, USCRIPT_COMMON, 0, "WenQuanYi Micro Hei" }, // 简
        { 0x5B57, USCRIPT_HAN, 3, "IPAGothic" }, // 字, in both
    };
    for (const Case& c : cases) {
        RyFont* font = select(u"DejaVu Sans", c.script, static_cast<int>(c.c), c.level);
        ASSERT_NE(font, nullptr) << std::hex << uint32_t(c.c);
        EXPECT_EQ(face(font), c.face) << std::hex << uint32_t(c.c);
        EXPECT_NE(font->getGlyphIDCash(static_cast<int>(c.c)), 0xFFFF) << std::hex << uint32_t(c.c);
    }
}

// A Latin character in a Japanese document, tested against a Japanese face
// that does not declare Latin-1, passes through the language's script.
TEST_F(RySelectionTest, CjkRetryUnderTheLanguagesScript)
{
    RyFont* font = select(u"IPAGothic, DejaVu Sans", USCRIPT_LATIN, kNoChar, 0, "ja");
    EXPECT_EQ(face(font), "IPAGothic");
}

// With no family anywhere (an empty catalog), selection ends in 0x5802.
TEST(RySelectionFailureTest, NothingSelectableThrows)
{
    const fs::path dir = fs::temp_directory_path() / ("rynfont-empty-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    RynFontTest::TestCatalog::useFolder(dir);
    {
        auto manager = makeManager();
        manager->setGenericFontFamilyDefaults(false);
        for (const char16_t* list : { u"No Such Face", u"serif", u"DejaVu Sans, monospace" }) {
            try {
                manager->selectFont(list, KwWritingMode(), RyScript(USCRIPT_LATIN), RyLang(), 400, KwName(),
                    KwValue(), KwName());
                ADD_FAILURE() << "no error for " << utf8(list);
            } catch (const KwError& e) {
                EXPECT_EQ(e.getErrorCode(), 0x5802);
                EXPECT_EQ(utf8(e.getRawMessage()), "Select font error: " + utf8(list));
            }
        }
    }
    RynFontTest::TestCatalog::restore();
    fs::remove_all(dir);
}

// Family lists come from documents: any text gives a font or the errors of
// selection, never a crash.
TEST_F(RySelectionTest, OddListsStillSelect)
{
    for (const char16_t* list : { u"\"", u"'", u",,,", u"-", u"-x", u"a-", u"?", u"((", u"\"a,b", u"@",
             u"@DejaVu Sans", u"fallback", u"serif-", u"\uFFFF" }) {
        RyFont* font = nullptr;
        EXPECT_NO_THROW(font = select(list, USCRIPT_LATIN, 'x')) << utf8(list);
        EXPECT_NE(font, nullptr) << utf8(list);
    }
    // A lone surrogate and a NUL inside a list.
    const char16_t odd[] = { 0xD800, u',', 0, u'x' };
    EXPECT_NE(manager_->selectFontEx(UnicodeString(odd, 4), KwWritingMode(), RyScript(USCRIPT_LATIN), RyLang(),
                  'x', 0, 400, KwName(), KwValue(), KwName()),
        nullptr);
    for (int c : { -1, 0, 0x110000, 0x7FFFFFFF, 0xD800 })
        EXPECT_NE(select(u"DejaVu Sans", USCRIPT_LATIN, c), nullptr) << c;
}

// An Arabic run asked in italic whose italic face has no ALEF gets the
// upright face; DejaVu Sans Oblique has no Arabic letters.
TEST_F(RySelectionTest, ArabicItalicWithoutAlefIsUpright)
{
    const KwName italic(KwCommonNS::KN_italic);
    RyFont* arabic = select(u"DejaVu Sans", USCRIPT_ARABIC, kNoChar, 0, "", KwWritingMode(), italic);
    EXPECT_EQ(arabic->getStyle(), KwFontService_NS::FS_STYLE_NORMAL);
    EXPECT_NE(arabic->getGlyphIDCash(0x0627), 0xFFFF);
    RyFont* latin = select(u"DejaVu Sans", USCRIPT_LATIN, kNoChar, 0, "", KwWritingMode(), italic);
    EXPECT_EQ(latin->getStyle(), KwFontService_NS::FS_STYLE_ITALIC);
}

// In vertical writing a family is taken as its "@" face only when that
// face exists: IPAGothic has vertical forms ('vert'), DejaVu Sans none.
TEST_F(RySelectionTest, VerticalWritingTakesAnAtFaceOnlyWhereOneExists)
{
    const KwWritingMode vertical(2);
    EXPECT_EQ(RyFontManagerTestPeer(*manager_).checkFontExists(nameOf(u"@DejaVu Sans")), nullptr);
    RyFont* latin = select(u"DejaVu Sans", USCRIPT_LATIN, 0x41, 0, "", vertical);
    EXPECT_EQ(face(latin), "DejaVu Sans");
    EXPECT_NE(RyFontManagerTestPeer(*manager_).checkFontExists(nameOf(u"@IPAGothic")), nullptr);
    RyFont* font = select(u"IPAGothic", USCRIPT_HAN, 0x4E00, 0, "ja", vertical);
    EXPECT_EQ(face(font), "@IPAGothic");
    EXPECT_TRUE(font->getWritingMode().isVerticalText());
    EXPECT_NE(font, select(u"IPAGothic", USCRIPT_HAN, 0x4E00, 0, "ja"));
}

// A request asked again gets the answer of the last selection; a change of
// the generic families, or the request, gives a new answer.
TEST_F(RySelectionTest, RepeatedRequestsFollowChangedFamilies)
{
    EXPECT_EQ(face(select(u"sans-serif")), "Liberation Sans");
    EXPECT_EQ(face(select(u"sans-serif")), "Liberation Sans");
    EXPECT_EQ(face(select(u"serif")), "Liberation Serif");
    EXPECT_EQ(face(select(u"sans-serif", USCRIPT_LATIN, 'a')), "Liberation Sans");
    EXPECT_EQ(face(select(u"sans-serif", USCRIPT_LATIN, 'a')), "Liberation Sans");
    ASSERT_TRUE(manager_->setGenericFontFamilyEx(nameOf(u"sans-serif"), nameOf(u"DejaVu Sans"),
        RyScript(USCRIPT_LATIN), RyLang(), false));
    EXPECT_EQ(face(select(u"sans-serif", USCRIPT_LATIN, 'a')), "DejaVu Sans");
    EXPECT_EQ(face(select(u"sans-serif", USCRIPT_LATIN, 'a')), "DejaVu Sans");
    EXPECT_EQ(face(select(u"sans-serif", USCRIPT_LATIN, 'a')), "DejaVu Sans");
    manager_->setGenericFontFamilyDefaults(false);
    EXPECT_EQ(face(select(u"sans-serif", USCRIPT_LATIN, 'a')), "Liberation Sans");
}

// The renderer draws pages while the formatting thread goes on, and both
// select fonts of one manager: selections from two threads each get the
// answer to their own request.
TEST_F(RySelectionTest, SelectionsFromTwoThreadsKeepTheirOwnAnswers)
{
    // Lists long enough to keep their text on the heap.
    const char16_t* serif = u"No Such Family One, No Such Family Two, serif";
    const char16_t* sans = u"No Such Family Three, No Such Family Four, sans-serif";
    RyFont* serifFont = select(serif);
    RyFont* sansFont = select(sans);
    ASSERT_NE(serifFont, sansFont);
    std::atomic<int> wrong { 0 };
    auto run = [&](const char16_t* first, RyFont* firstFont, const char16_t* second, RyFont* secondFont) {
        for (int i = 0; i < 20000; ++i) {
            if (select(first, USCRIPT_LATIN, 'a' + i % 2) != firstFont)
                ++wrong;
            if (select(second, USCRIPT_LATIN, 'a' + i % 2) != secondFont)
                ++wrong;
        }
    };
    std::thread other(run, sans, sansFont, serif, serifFont);
    run(serif, serifFont, sans, sansFont);
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}
