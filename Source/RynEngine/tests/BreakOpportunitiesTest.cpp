/*
 * Checks where the line breaker allows a line to end, for several languages, word-break modes and
 * neighbouring texts. The fixture owns one ICU line iterator, and its settings lend that iterator
 * to each test object built from them, so objects alive together compete for it. The first tests
 * compare readable patterns of the answers. The later ones check that neither a small starting
 * window, nor the order of the questions, nor a second user of the iterator changes an answer.
 */
#include <RynEngine/LineLayout/BreakOpportunities.h>

#include <unicode/brkiter.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

class BreakOpportunitiesTest : public ::testing::Test {
protected:
    BreakOpportunitiesTest()
    {
        UErrorCode status = U_ZERO_ERROR;
        // The Korean and Japanese cases use this English iterator too, so what sets them apart has
        // to come from the language, script and CJK settings.
        iterator_.reset(icu::BreakIterator::createLineInstance(icu::Locale("en"), status));
    }

    // The result holds a bare pointer to the fixture's iterator, so it must not be used after the
    // fixture is gone.
    BreakOpportunitySettings settings(const char* lang, bool cjk = false)
    {
        BreakOpportunitySettings s;
        s.lang = RynCommon::RyLang(lang);
        s.script = s.lang.toScript();
        s.cjk = cjk;
        s.lineIterator = iterator_.get();
        return s;
    }

    // The opportunities as a pattern over the combined text: "|" where a
    // line may end.
    static std::string pattern(BreakOpportunityTest& test)
    {
        const UnicodeString& text = test.getCombinedText();
        std::string out;
        // Steps by code point, so a surrogate pair is never cut, while f stays a UTF-16 offset as
        // isOpportunity takes it. Neither the start nor the end of the text is asked, so no
        // pattern begins or ends with a bar.
        for (int32_t f = 0; f < text.length(); f = text.moveIndex32(f, 1)) {
            if (f > 0 && test.isOpportunity(f))
                out += '|';
            std::string c;
            UnicodeString(text.char32At(f)).toUTF8String(c);
            out += c;
        }
        return out;
    }

    std::unique_ptr<icu::BreakIterator> iterator_;
};

TEST_F(BreakOpportunitiesTest, ModesAndRules)
{
    struct Case {
        const char* lang;
        bool cjk, normal;
        WordBreakMode wordBreak;
        // Text ahead of the tested one. It is part of the combined text, so its character shows up
        // in the expected pattern, as "L" where a closing bracket or "!" follows the object.
        const char* preceding;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"en", false, false, WordBreakMode::Normal, "", "well-known words", "well-|known |words"},
        {"en", false, false, WordBreakMode::Normal, "", "say \"hi\" now", "say |\"hi\" |now"},
        {"en", false, false, WordBreakMode::Normal, "", "km/h", "km/|h"},
        {"en", false, false, WordBreakMode::KeepAll, "", "ab cd", "ab |cd"},
        {"ko", false, false, WordBreakMode::KeepAll, "", "한국어 텍스트", "한국어 |텍스트"},
        {"ko", false, false, WordBreakMode::Normal, "", "한국어 텍스트", "한|국|어 |텍|스|트"},
        {"ja", true, true, WordBreakMode::Normal, "", "あっあ。", "あ|っ|あ。"},
        {"ja", true, false, WordBreakMode::Normal, "", "あっあ。", "あっ|あ。"},
        {"ja", true, false, WordBreakMode::Normal, "", "「漢」字", "「漢」|字"},
        {"ja", true, false, WordBreakMode::Normal, "", "漢（abc）１", "漢|（abc）|１"},
        // An object before a closing bracket: no break between them.
        {"en", false, false, WordBreakMode::Normal, "\xEF\xBF\xBC", ")a b", "L)a |b"},
        {"en", false, false, WordBreakMode::Normal, "\xEF\xBF\xBC", "!", "L!"},
        {"en", false, false, WordBreakMode::Normal, "\xEF\xBF\xBC", "a b", "\xEF\xBF\xBC|a |b"},
    };
    for (const Case& c : cases) {
        BreakOpportunitySettings s = settings(c.lang, c.cjk);
        s.lineBreakNormal = c.normal;
        s.wordBreak = c.wordBreak;
        BreakOpportunityTest test(UnicodeString::fromUTF8(c.preceding),
                                  UnicodeString::fromUTF8(c.text), UnicodeString(), s);
        EXPECT_EQ(pattern(test), c.expected) << c.text;
    }
}

TEST_F(BreakOpportunitiesTest, BreakAnywhere)
{
    BreakOpportunitySettings s = settings("en");
    s.characterIterator = true;
    s.wordBreak = WordBreakMode::BreakAll;
    BreakOpportunityTest test(UnicodeString(), UnicodeString(u"abc de\u0301f"), UnicodeString(), s);
    // Between any two characters, never before a space nor inside a
    // combining sequence.
    EXPECT_EQ(pattern(test), "a|b|c |d|e\xCC\x81|f");
}

TEST_F(BreakOpportunitiesTest, WindowGrowsOnlyAsFarAsAsked)
{
    // Each repeat is 9 units long, 18000 in all, so a prepared end below 200 shows that only the
    // beginning was looked at.
    UnicodeString longText;
    for (int i = 0; i < 2000; ++i)
        longText.append(u"word \"q\" ");
    BreakOpportunityTest windowed(UnicodeString(), longText, UnicodeString(), settings("en"), 0);
    EXPECT_TRUE(windowed.isOpportunity(5));
    EXPECT_LT(windowed.getPreparedEnd(), 200);
    // Both share one iterator: each sets its own text again when the
    // other has replaced it.
    BreakOpportunityTest whole(UnicodeString(), longText, UnicodeString(), settings("en"));
    // Far boundaries widen the window and answer as with the whole text.
    for (int32_t f : {9, 14, 4000, 9000, 17990}) {
        // Offsets 9 and 9000 start a repeat and 14 (9 + 5) precedes a quote; 4000 (444 * 9 + 4)
        // and 17990 (1998 * 9 + 8) precede a space, so the list covers different kinds of
        // position.
        EXPECT_EQ(windowed.isOpportunity(f), whole.isOpportunity(f)) << f;
    }
    // The test text has brackets in place of the straight quotes, whereas the combined text read
    // by the patterns keeps the quotes.
    EXPECT_EQ(windowed.getTestText().tempSubString(0, 9), UnicodeString(u"word (q) "));
}

// The answer at a position does not depend on which positions were asked
// before, in which order, nor on another test using the shared iterator in
// between.
TEST_F(BreakOpportunitiesTest, AnswersDoNotDependOnTheOrderOfQuestions)
{
    const UnicodeString text(u"A well-known (small) test: \"quoted words\", 12.5 km/h and "
                             u"e-mail\u00A0names; co-operate--or not. End.");
    const UnicodeString other(u"Another text entirely, with its own breaks.");
    BreakOpportunityTest reference(UnicodeString(), text, UnicodeString(), settings("en"));
    const int32_t n = reference.getCombinedText().length();
    // One extra entry lets offsets serve as indexes; entries 0 and n are not asked.
    std::vector<bool> expected(static_cast<size_t>(n) + 1);
    for (int32_t f = 1; f < n; ++f)
        expected[static_cast<size_t>(f)] = reference.isOpportunity(f);

    BreakOpportunityTest backwards(UnicodeString(), text, UnicodeString(), settings("en"));
    BreakOpportunityTest intruder(UnicodeString(), other, UnicodeString(), settings("en"));
    for (int32_t f = n - 1; f >= 1; --f) {
        EXPECT_EQ(backwards.isOpportunity(f), expected[static_cast<size_t>(f)]) << "backwards " << f;
        if (f % 7 == 0)
            intruder.isOpportunity(3 + f % 20);
    }
    BreakOpportunityTest jumping(UnicodeString(), text, UnicodeString(), settings("en"));
    for (int32_t stride : {5, 3, 11}) {
        // The starts 1 to stride together reach every inner offset once. Stride 5 asks 1, 6, 11
        // and so on, then jumps back to 2, so the same object is questioned both forwards and
        // backwards.
        for (int32_t start = 1; start <= stride; ++start) {
            for (int32_t f = start; f < n; f += stride) {
                EXPECT_EQ(jumping.isOpportunity(f), expected[static_cast<size_t>(f)])
                    << "stride " << stride << " at " << f;
            }
        }
    }
}

} // namespace
