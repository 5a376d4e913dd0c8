#include "EngineLibrary.h"
#include "HyphenTestFolder.h"
#include "TarnEngines.h"

#include <RynHyphen/EngineLangCode.h>
#include <RynHyphen/RyHyphenationDic.h>
#include <RynHyphen/RyHyphenatorBase.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace RynHyphen;
using RynHyphenTest::DicFolder;
using RynHyphenTest::dicXml;
using RynHyphenTest::utf8;

namespace {

std::vector<KwError> reported;

bool collectError(const KwError& e, void*)
{
    reported.push_back(e);
    return false;
}

struct Broken {
    bool ok;
    std::string before;
    std::string after;
};

Broken breakWord(const RyHyphenatorBase& h, HyphenationEngine* engine, const char16_t* word, int limit,
    int after, int before, const RyHyphenationDic* user = nullptr)
{
    UnicodeString b, a;
    const bool ok = h.breakWordByHyphenation(engine, word, limit, after, before, b, a, user);
    return { ok, utf8(b), utf8(a) };
}

const char* kAbcDic = R"(<hyphen-char value="="/><hyphen-min before="3" after="1"/>
<classes>aA bB cC</classes><patterns>b1c</patterns>)";

} // namespace

// The pattern engine takes the rightmost odd gap that fits the limit and
// both minimums; upper case matches through the classes; minimums of 0 fall
// back on the dictionary's hyphen-min.
TEST(RyHyphenatorTest, PatternEngineChoosesTheRightmostAllowedGap)
{
    DicFolder folder("abc");
    folder.write("xx.xml", dicXml(kAbcDic));
    RyHyphenator h(folder.text());
    HyphenationEngine* engine = h.getEngine(u"xx", &collectError, nullptr);
    struct Case {
        const char16_t* word;
        int limit, after, before;
        Broken expected;
    } cases[] = {
        { u"abcabc", 6, 2, 2, { true, "ab", "cabc" } },
        { u"abcabc", 2, 2, 2, { true, "ab", "cabc" } },
        { u"abcabc", 1, 2, 2, { false, "", "abcabc" } },
        { u"abcabc", 0, 2, 2, { false, "", "abcabc" } },
        { u"abcabcabc", 9, 2, 2, { true, "abcab", "cabc" } },
        { u"abcabcabc", 4, 2, 2, { true, "ab", "cabcabc" } },
        { u"ABCABC", 6, 2, 2, { true, "AB", "CABC" } },
        // hyphen-min before 3, after 1: gap 2 is too early, gap 5 allowed.
        { u"abcabc", 6, 0, 0, { true, "abcab", "c" } },
        // Punctuation is a run of its own and is never broken.
        { u"abcabc,abcabc", 14, 2, 2, { true, "abcabc,ab", "cabc" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.word) + " limit " + std::to_string(c.limit));
        const Broken got = breakWord(h, engine, c.word, c.limit, c.after, c.before);
        EXPECT_EQ(got.ok, c.expected.ok);
        EXPECT_EQ(got.before, c.expected.before);
        EXPECT_EQ(got.after, c.expected.after);
    }
    // Falling limits on one word reuse its values and still answer alike.
    EXPECT_EQ(breakWord(h, engine, u"abcabcabc", 5, 2, 2).before, "abcab");
    EXPECT_EQ(breakWord(h, engine, u"abcabcabc", 3, 2, 2).before, "ab");
    EXPECT_TRUE(reported.empty());
}

// Exception words: text pieces, hyphen characters and <hyphen> elements
// with pre, post and no letters; a word listed without a break point is
// never broken; a user dictionary comes first.
TEST(RyHyphenatorTest, ExceptionWordsBreakAsWritten)
{
    DicFolder folder("exc");
    folder.write("de.xml",
        dicXml(R"(<classes>aA bB cC dD eE fF gG hH iI jJ kK lL mM nN oO pP qQ rR sS tT uU vV wW xX yY zZ</classes>
<exceptions>hy-phen-ation Zu<hyphen pre="k" no="c"/>ker table</exceptions>
<patterns>e1l n1o</patterns>)"));
    RyHyphenator h(folder.text());
    HyphenationEngine* engine = h.getEngine(u"de", &collectError, nullptr);
    struct Case {
        const char16_t* word;
        int limit;
        Broken expected;
    } cases[] = {
        { u"hyphenation", 20, { true, "hyphen", "ation" } },
        { u"hyphenation", 5, { true, "hy", "phenation" } },
        { u"Zucker", 3, { true, "Zuk", "ker" } },
        { u"Zucker", 2, { false, "", "Zucker" } },
        { u"ZUCKER", 6, { true, "ZUK", "KER" } },
        { u"table", 5, { false, "", "" } },
        // The break in the second run wins while it fits the limit.
        { u"well-known", 10, { true, "well-kn", "own" } },
        { u"well-known", 6, { true, "we", "ll-known" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.word) + " limit " + std::to_string(c.limit));
        const Broken got = breakWord(h, engine, c.word, c.limit, 2, 2);
        EXPECT_EQ(got.ok, c.expected.ok);
        EXPECT_EQ(got.before, c.expected.before);
        EXPECT_EQ(got.after, c.expected.after);
    }
    EXPECT_TRUE(reported.empty());
}

// A user dictionary keys in lower case and is asked before the engine's.
TEST(RyHyphenatorTest, UserDictionaryComesFirst)
{
    DicFolder folder("user");
    folder.write("en.xml", dicXml("<classes>aA bB cC</classes><exceptions>ab-cabc</exceptions>"));
    RyHyphenator h(folder.text());
    HyphenationEngine* engine = h.getEngine(u"en", nullptr, nullptr);
    EXPECT_EQ(breakWord(h, engine, u"abcabc", 6, 2, 2).before, "ab");

    RyHyphenationDic user(engine);
    HyphenationDic& dic = *static_cast<HyphenationDic*>(user);
    ExceptionItem point;
    point.isBreak = true;
    ExceptionItem head;
    head.text = u"abca";
    ExceptionItem tail;
    tail.text = u"bc";
    dic.exceptions[u"abcabc"] = { head, point, tail };
    EXPECT_EQ(breakWord(h, engine, u"ABCABC", 6, 2, 2, &user).before, "ABCA");
    RyHyphenationDic copy(user);
    EXPECT_EQ(breakWord(h, engine, u"abcabc", 6, 2, 2, &copy).before, "abca");
}

// Dictionary files: full form, then the '_' form, then the language part.
TEST(RyHyphenatorTest, DictionaryFileSearchOrder)
{
    struct Case {
        std::vector<std::string> files;
        const char16_t* lang;
        std::string expected; // file whose hyphen character is used
    } cases[] = {
        { { "de.xml" }, u"de-AT", "de.xml" },
        { { "de.xml", "de_AT.xml" }, u"de-AT", "de_AT.xml" },
        { { "de.xml", "de_AT.xml", "de-AT.xml" }, u"de_at", "de-AT.xml" },
        { { "de-AT.xml" }, u"de", "" },
    };
    for (const Case& c : cases) {
        DicFolder folder("search");
        for (std::size_t i = 0; i < c.files.size(); ++i)
            folder.write(c.files[i], dicXml("<hyphen-char value=\"" + std::to_string(i) + "\"/>"));
        EngineLibrary library(folder.text());
        const auto found = library.findDictionary(EngineLangCode(c.lang));
        SCOPED_TRACE(utf8(c.lang));
        EXPECT_EQ(found ? utf8(found->getFileName()) : std::string(), c.expected);
    }
}

// Without a file a language gets the engine that breaks nothing, yet the
// pattern hyphenator calls every language hyphenatable.
TEST(RyHyphenatorTest, LanguageWithoutDictionaryIsNotBroken)
{
    DicFolder folder("none");
    RyHyphenator h(folder.text());
    EXPECT_TRUE(h.isHyphenatableLang(u"fr"));
    HyphenationEngine* engine = h.getEngine(u"fr", &collectError, nullptr);
    ASSERT_NE(engine, nullptr);
    UnicodeString before(u"x"), after(u"y");
    EXPECT_FALSE(h.breakWordByHyphenation(engine, u"hyphenation", 10, 2, 2, before, after, nullptr));
    EXPECT_EQ(before, UnicodeString(u"x"));
    EXPECT_FALSE(h.checkNonEolWord(engine, u""));
    EXPECT_EQ(h.getEngine(u"fr", nullptr, nullptr), engine);
}

// A broken file is reported once with its place; the language then stays
// unhyphenated for the hyphenator's life instead of failing at every word.
TEST(RyHyphenatorTest, BrokenDictionaryIsReportedOnce)
{
    DicFolder folder("broken");
    folder.write("en.xml", "<hyphenation-info>\n<patterns>a1b</pattern>\n</hyphenation-info>");
    reported.clear();
    for (bool builtIn : { false, true }) {
        std::unique_ptr<RyHyphenatorBase> h;
        if (builtIn)
            h = std::make_unique<RyHyphenatorCH>(folder.text());
        else
            h = std::make_unique<RyHyphenator>(folder.text());
        HyphenationEngine* engine = h->getEngine(u"en", &collectError, nullptr);
        EXPECT_EQ(h->getEngine(u"en", &collectError, nullptr), engine);
        EXPECT_FALSE(breakWord(*h, engine, u"hyphenation", 20, 2, 2).ok);
    }
    ASSERT_EQ(reported.size(), 2u);
    for (const KwError& e : reported) {
        EXPECT_EQ(e.getErrorLevel(), KwCommonNS::KW_ERRLEVEL_WARNING);
        EXPECT_NE(utf8(e.getUri()).find("en.xml"), std::string::npos);
        EXPECT_GT(e.getLineNumber(), 0);
    }
    reported.clear();
}

// An exception word with a break point and characters outside the letters
// is reported once per run of such characters, and still stored.
TEST(RyHyphenatorTest, InvalidExceptionWordsAreReported)
{
    DicFolder folder("invalid");
    folder.write("en.xml",
        dicXml("<classes>aA bB cC dD</classes><exceptions>ab'c-d'a dab'c ab'c'd</exceptions>"));
    reported.clear();
    RyHyphenator h(folder.text());
    HyphenationEngine* engine = h.getEngine(u"en", &collectError, nullptr);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].getErrorCode(), 21377);
    EXPECT_EQ(utf8(reported[0].getRawMessage()), "Invalid exception word: ab'c-d'a");
    EXPECT_NE(utf8(reported[0].getUri()).find("en.xml"), std::string::npos);
    EXPECT_EQ(h.getEngine(u"en", &collectError, nullptr), engine);
    reported.clear();
}

// The built-in engines by language code: one engine per full code.
TEST(RyHyphenatorTest, BuiltInEngineForEachLanguage)
{
    RyHyphenatorCH h(u"");
    struct Case {
        const char16_t* lang;
        int id; // 0: no built-in engine
    } cases[] = {
        { u"en-US", 45 }, { u"EN_us", 45 }, { u"eng-USA", 45 }, { u"en-GB", 42 }, { u"en", 42 },
        { u"de", 50 }, { u"fr", 7 }, { u"es", 17 }, { u"hr", 47 }, { u"ja", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.lang));
        EXPECT_EQ(h.isHyphenatableLang(c.lang), c.id != 0);
        auto* engine = dynamic_cast<TarnTypeEngine*>(h.getEngine(c.lang, nullptr, nullptr));
        EXPECT_EQ(engine ? engine->getLanguageId() : 0, c.id);
    }
    EXPECT_NE(h.getEngine(u"en-GB", nullptr, nullptr), h.getEngine(u"en", nullptr, nullptr));
    EXPECT_EQ(h.getEngine(u"en-US", nullptr, nullptr), h.getEngine(u"EN_us", nullptr, nullptr));
}

// A dictionary file adds exceptions and words that must not end a line to
// a built-in engine; its hyphen-min changes nothing there.
TEST(RyHyphenatorTest, BuiltInEngineReadsExceptionsAndNonEolWords)
{
    DicFolder folder("tarn");
    folder.write("en.xml", dicXml(R"(<hyphen-min before="5" after="5"/><exceptions>ta-ble</exceptions>
<no-line-end-words>Mr Dr</no-line-end-words>)"));
    RyHyphenatorCH h(folder.text());
    HyphenationEngine* engine = h.getEngine(u"en", nullptr, nullptr);
    EXPECT_TRUE(h.checkNonEolWord(engine, u"mr"));
    EXPECT_TRUE(h.checkNonEolWord(engine, u""));
    EXPECT_FALSE(h.checkNonEolWord(engine, u"Mrs"));
    EXPECT_EQ(breakWord(h, engine, u"Table", 5, 1, 1).before, "Ta");
    EXPECT_FALSE(h.checkNonEolWord(h.getEngine(u"fr", nullptr, nullptr), u""));
}

// The six letter changes at a break, on a run with a break after letter i.
TEST(RyHyphenatorTest, BuiltInLetterChangesAtTheBreak)
{
    struct Case {
        int languageId;
        const char16_t* run;
        int i; // last letter before the break
        char mark;
        const char16_t* expected;
        int answer;
    } cases[] = {
        { 4, u"koeien", 2, 'c', u"koe-ien", 3 }, // no diaeresis: unchanged
        { 4, u"ruïne", 1, 'c', u"ru-ine", 2 },
        { 4, u"cafeetje", 4, 'd', u"cafe-tje", 4 },
        { 1, u"geëer", 1, 'c', u"ge-eer", 2 },
        { 36, u"col·legi", 3, 'd', u"col-legi", 3 },
        { 36, u"colegi", 2, 'd', u"col-egi", 3 },
        { 8, u"Zucker", 2, 'c', u"Zuk-ker", 3 },
        { 8, u"Schiffahrt", 4, 'd', u"Schif-ffahrt", 5 },
        { 18, u"tilägg", 2, 'd', u"til-lägg", 3 },
        { 10, u"asszony", 1, 'd', u"asz-szony", 3 },
        { 10, u"assa", 1, 'd', u"as-sa", 2 },
        { 42, u"table", 1, 'd', u"ta-ble", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.run));
        const auto engine = makeTarnEngine(c.languageId);
        ASSERT_NE(engine, nullptr);
        engine->setHyphenChar(u'-');
        std::string marks(std::char_traits<char16_t>::length(c.run), '.');
        marks[c.i] = c.mark;
        UnicodeString run(c.run);
        EXPECT_EQ(engine->insertBreak(run, marks.c_str(), { 0, c.i }), c.answer);
        EXPECT_EQ(utf8(run), utf8(c.expected));
    }
}
