// The settings' hyphenation over the shipped pattern dictionaries: words of
// a language break at its patterns' points under the limit and minimums the
// line breaker passes, a document's own exception words come first, and
// documents formatted at once may share the settings.
#include "Settings/RyHyphenation.h"

#include <RynHyphen/RyHyphenationDic.h>
#include <RynHyphen/RyHyphenatorBase.h>

#include <KwCommon/KwDocument.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace RynEngine;

namespace {

const UnicodeString kShippedDictionaries(OYL_TEST_DATA_DIR "/../../../RynHyphen/dictionaries");

std::string hyphUtf8(const UnicodeString& s)
{
    std::string out;
    return s.toUTF8String(out);
}

} // namespace

TEST(SettingsHyphenationTest, BreaksAtThePatternPointsWithinTheLimit)
{
    KwPtr<RyHyphenation> h(new RyHyphenation(false, kShippedDictionaries));
    struct Case {
        const char* lang;
        const char16_t* word;
        int limit, push, remain;
        const char* before; // empty: not broken
    } cases[] = {
        { "en", u"hyphenation", 9, 2, 2, "hyphen" },
        { "en", u"hyphenation", 5, 2, 2, "hy" },
        { "en", u"hyphenation", 1, 2, 2, "" },
        { "en", u"hyphenation", 9, 2, 3, "hyphen" },
        { "en", u"table", 5, 2, 2, "ta" },
        { "de", u"Zucker", 6, 2, 2, "Zu" },
        { "ja", u"hyphenation", 9, 2, 2, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + hyphUtf8(c.word) + " " + std::to_string(c.limit));
        UnicodeString before, after;
        const bool broken = h->breakWordByHyphenation(
            c.word, KwLang(c.lang), c.limit, c.push, c.remain, before, after, nullptr, nullptr);
        EXPECT_EQ(broken, *c.before != 0);
        EXPECT_EQ(hyphUtf8(before), c.before);
        if (broken) {
            EXPECT_EQ(hyphUtf8(before + after), hyphUtf8(c.word));
        }
    }
}

TEST(SettingsHyphenationTest, DocumentExceptionsComeFirst)
{
    KwPtr<RyHyphenation> h(new RyHyphenation(false, kShippedDictionaries));
    RynHyphen::RyHyphenationDic own(h->getEngine(KwLang("en"), nullptr));
    // Filled as a document's hyphenation information would be.
    KwPtr<KwDocument> doc(new KwDocument());
    doc->loadXml("<hyphenation-info><exceptions>hyph-enation ta-ble</exceptions></hyphenation-info>");
    const KwNode* exceptions = doc->getFirstChild()->getFirstChild();
    ASSERT_NE(exceptions, nullptr);
    own.readExceptionDic(&exceptions, 1);
    struct Case {
        const RynHyphen::RyHyphenationDic* dic;
        const char16_t* word;
        const char* before;
    } cases[] = {
        { nullptr, u"hyphenation", "hyphen" },
        { &own, u"hyphenation", "hyph" },
        { &own, u"Table", "Ta" },
        { &own, u"international", "interna" },
    };
    for (const Case& c : cases) {
        UnicodeString before, after;
        EXPECT_TRUE(h->breakWordByHyphenation(c.word, KwLang("en"), 10, 1, 2, before, after, c.dic, nullptr));
        EXPECT_EQ(hyphUtf8(before), c.before) << hyphUtf8(c.word);
    }
}

// Two documents formatted at once on shared settings: the library takes no
// lock and its engines hold the word being cut, so the settings serialise
// every call (run under ThreadSanitizer by the CI).
TEST(SettingsHyphenationTest, SharedSettingsHyphenateOnSeveralThreads)
{
    KwPtr<RyHyphenation> h(new RyHyphenation(false, kShippedDictionaries));
    const char16_t* words[] = { u"hyphenation", u"international", u"representation", u"typesetting" };
    std::vector<std::string> expected;
    for (const char16_t* w : words) {
        UnicodeString before, after;
        h->breakWordByHyphenation(w, KwLang("en"), 20, 2, 2, before, after, nullptr, nullptr);
        expected.push_back(hyphUtf8(before));
    }
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                const std::size_t k = (round + t) % 4;
                UnicodeString before, after;
                h->breakWordByHyphenation(words[k], KwLang(t % 2 ? "en" : "de"), 20, 2, 2, before, after,
                    nullptr, nullptr);
                if (t % 2 && hyphUtf8(before) != expected[k])
                    ++wrong[t];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
