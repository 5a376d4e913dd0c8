// Hyphenation of the word crossing a line's end, with a hyphenator of
// fixed points and a measure of one point per character: push and remain
// counts, the worth rule (no hyphenation when the plain break needs at most
// half of its stretch), a part that fits only by shrinking, and the points
// that did not fit coming back as soft hyphens.
#include "LineLayout/LineTextBreak.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace RynEngine;
using KwCommonNS::KwLang;

namespace {

// Points after the given numbers of characters of any word.
class FixedPoints final : public WordHyphenator {
public:
    explicit FixedPoints(std::set<int32_t> points) : points_(std::move(points)) {}
    bool supports(const KwLang& lang) const override { return lang.getLanguage() == u"en"; }
    bool hyphenate(const icu::UnicodeString& word, const KwLang&, int32_t highest, int32_t push,
                   int32_t remain, icu::UnicodeString& before,
                   icu::UnicodeString& after) const override
    {
        for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
            const int32_t p = *it;
            if (p <= highest && p >= remain && word.length() - p >= push) {
                before = icu::UnicodeString(word, 0, p);
                after = icu::UnicodeString(word, p);
                return true;
            }
        }
        return false;
    }

private:
    std::set<int32_t> points_;
};

// One point per character; a space stretches by 2 and shrinks by 1.
RyLengthRange measureOf(const icu::UnicodeString& s)
{
    float spaces = 0;
    for (int32_t i = 0; i < s.length(); ++i)
        spaces += s.charAt(i) == u' ' ? 1 : 0;
    const float n = static_cast<float>(s.length());
    return RyLengthRange(KwLength::fromPoints(n - spaces), KwLength::fromPoints(n),
                         KwLength::fromPoints(n + 2 * spaces), KwLength::fromPoints(n));
}

std::string utf8(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

HyphenationRequest request(const char* text, int32_t wordStart, float available)
{
    HyphenationRequest r;
    r.text = icu::UnicodeString::fromUTF8(text);
    r.wordStart = wordStart;
    r.available = KwLength::fromPoints(available);
    r.accepted = measureOf(r.text.tempSubString(0, std::max(0, wordStart - 1)));
    r.lang = KwLang("en");
    r.hyphenChar = icu::UnicodeString(u"-");
    return r;
}

} // namespace

TEST(LineHyphenationTest, PushAndRemainCountsLimitThePoints)
{
    // "ab cdefg": the word cdefg crosses the end; points after each letter.
    const FixedPoints every({1, 2, 3, 4});
    struct Case {
        int32_t remain;
        int32_t push;
        float available;
        const char* before; // empty: not hyphenated
        const char* after;
    } cases[] = {
        {2, 3, 7, "ab cd-", "efg"}, // only after the second letter
        {3, 3, 7, "", ""}, // remain 3 and push 3 leave no point in five letters
        {2, 2, 8, "ab cde-", "fg"},
        {1, 2, 8, "ab cde-", "fg"},
        {1, 1, 9, "ab cdef-", "g"},
    };
    for (const Case& c : cases) {
        HyphenationRequest r = request("ab cdefg", 3, c.available);
        r.counts.remain = c.remain;
        r.counts.push = c.push;
        icu::UnicodeString before;
        icu::UnicodeString after;
        RyLengthRange range;
        const bool done = chooseHyphenation(r, every, measureOf, before, after, range);
        EXPECT_EQ(done, *c.before != 0) << c.remain << "/" << c.push;
        if (done) {
            EXPECT_EQ(utf8(before), c.before);
            EXPECT_EQ(utf8(after), c.after);
            EXPECT_LE(range.getOptimum().getValue(), c.available);
        }
    }
}

TEST(LineHyphenationTest, APlainBreakNeedingLittleStretchIsNotHyphenated)
{
    const FixedPoints every({1, 2, 3, 4, 5, 6});
    // The plain break keeps "ab cd" (5pt, stretch to 7pt). At 6pt it needs
    // half its stretch: good enough. At 10pt it needs more: hyphenate, with
    // the longest part that fits at its optimum ("efghi" would fit only by
    // shrinking more than "efg" stretches).
    HyphenationRequest r = request("ab cd efghijkl", 6, 6.0f);
    r.accepted = measureOf(icu::UnicodeString(u"ab cd"));
    icu::UnicodeString before;
    icu::UnicodeString after;
    RyLengthRange range;
    EXPECT_FALSE(chooseHyphenation(r, every, measureOf, before, after, range));
    r.available = KwLength::fromPoints(10.0f);
    ASSERT_TRUE(chooseHyphenation(r, every, measureOf, before, after, range));
    EXPECT_EQ(utf8(before), "ab cd efg-");
    EXPECT_EQ(after, icu::UnicodeString(u"hij\u00ADkl"));
}

TEST(LineHyphenationTest, ShrinkingIsTakenOnlyWhenItShrinksLessThanTheAlternative)
{
    const FixedPoints points({2, 4});
    // "a b c d efgh-" is 13pt and shrinks to 9pt; the plain break "a b c d"
    // is 7pt and stretches to 13pt; 12pt are available.
    HyphenationRequest r = request("a b c d efghij", 8, 12.0f);
    r.accepted = measureOf(icu::UnicodeString(u"a b c d"));
    icu::UnicodeString before;
    icu::UnicodeString after;
    RyLengthRange range;
    // The longer part shrinks by a quarter of its shrink; the shorter part
    // "a b c d ef-" (11pt) stretches by only an eighth: the shorter wins.
    ASSERT_TRUE(chooseHyphenation(r, points, measureOf, before, after, range));
    EXPECT_EQ(utf8(before), "a b c d ef-");
    // Only the shrinking part: taken, as it shrinks less (0.25) than the
    // plain break stretches (5/6).
    const FixedPoints longOnly({4});
    ASSERT_TRUE(chooseHyphenation(r, longOnly, measureOf, before, after, range));
    EXPECT_EQ(utf8(before), "a b c d efgh-");

    // "abcdefghijk lm-" (15pt, shrinks to 14pt) against a plain break of
    // 12pt stretching to 16pt: at 14.3pt the part shrinks by 0.7 and the
    // plain break stretches by 0.575, so the part is refused; at 14.6pt it
    // shrinks by 0.4 against 0.65 and is taken.
    const FixedPoints early({2});
    HyphenationRequest s = request("abcdefghijk lmnopq", 12, 14.3f);
    s.accepted = RyLengthRange(KwLength::fromPoints(10), KwLength::fromPoints(12),
                               KwLength::fromPoints(16), KwLength::fromPoints(12));
    EXPECT_FALSE(chooseHyphenation(s, early, measureOf, before, after, range));
    s.available = KwLength::fromPoints(14.6f);
    ASSERT_TRUE(chooseHyphenation(s, early, measureOf, before, after, range));
    EXPECT_EQ(utf8(before), "abcdefghijk lm-");
}

TEST(LineHyphenationTest, PointsThatDidNotFitComeBackAsSoftHyphens)
{
    const FixedPoints points({2, 4, 6, 8});
    HyphenationRequest r = request("x abcdefghij rest", 2, 5.0f);
    icu::UnicodeString before;
    icu::UnicodeString after;
    RyLengthRange range;
    ASSERT_TRUE(chooseHyphenation(r, points, measureOf, before, after, range));
    EXPECT_EQ(utf8(before), "x ab-");
    EXPECT_EQ(after, icu::UnicodeString(u"cd\u00ADef\u00ADgh\u00ADij rest"));
    // A text that keeps its soft hyphens gets none inserted.
    r.keepSoftHyphen = true;
    ASSERT_TRUE(chooseHyphenation(r, points, measureOf, before, after, range));
    EXPECT_EQ(utf8(after), "cdefghij rest");
}

// Asked for the word's rest alone, the hyphenation hands on only the word
// (its other points as soft hyphens) and where the text after it starts:
// joined, they are the next line's text it answers otherwise. Without
// points left, or when the hyphenator spells the word otherwise than the
// text, the whole next line's text comes back and no place.
TEST(LineHyphenationTest, TheWordsRestIsHandedOnWithoutTheTextAfterIt)
{
    // Doubles the letter before a point (the word is spelt otherwise).
    class Respelling final : public WordHyphenator {
    public:
        bool supports(const KwLang&) const override { return true; }
        bool hyphenate(const icu::UnicodeString& word, const KwLang&, int32_t highest, int32_t,
                       int32_t remain, icu::UnicodeString& before,
                       icu::UnicodeString& after) const override
        {
            for (int32_t p = highest; p >= remain; --p) {
                if (p % 2 == 0) {
                    before = icu::UnicodeString(word, 0, p);
                    after = icu::UnicodeString(word, p - 1);
                    return true;
                }
            }
            return false;
        }
    };
    const FixedPoints points({2, 4, 6, 8});
    const FixedPoints lastOnly({8});
    const Respelling respelling;
    struct Case {
        const char* what;
        const WordHyphenator& hyphenator;
        float available;
        const char16_t* after; // with the rest asked for
        int32_t wordRest;
    } cases[] = {
        {"points left", points, 5.0f, u"cd\u00ADef\u00ADgh\u00ADij", 12},
        {"no point left", lastOnly, 11.0f, u"ij rest", -1},
        {"spelt otherwise", respelling, 5.0f, u"bc\u00ADde\u00ADfg\u00ADhij rest", -1},
    };
    for (const Case& c : cases) {
        const HyphenationRequest r = request("x abcdefghij rest", 2, c.available);
        icu::UnicodeString before;
        icu::UnicodeString whole;
        icu::UnicodeString after;
        RyLengthRange range;
        ASSERT_TRUE(chooseHyphenation(r, c.hyphenator, measureOf, before, whole, range)) << c.what;
        int32_t wordRest = 0;
        ASSERT_TRUE(chooseHyphenation(r, c.hyphenator, measureOf, before, after, range, &wordRest)) << c.what;
        EXPECT_EQ(after, icu::UnicodeString(c.after).unescape()) << c.what;
        EXPECT_EQ(wordRest, c.wordRest) << c.what;
        if (wordRest >= 0)
            after.append(r.text, wordRest, r.text.length() - wordRest);
        EXPECT_EQ(after, whole) << c.what;
    }
}

// The next line's text outlives the request: a short text sits inside the
// request's own string, so a next line's text that read it in place would
// show whatever that string holds later (the request is gone by the time
// the line's area is split).
TEST(LineHyphenationTest, TheNextLinesTextOutlivesTheRequest)
{
    const FixedPoints points({2});
    HyphenationRequest r = request("x affirmed", 2, 6.0f);
    icu::UnicodeString before;
    icu::UnicodeString after;
    RyLengthRange range;
    ASSERT_TRUE(chooseHyphenation(r, points, measureOf, before, after, range));
    EXPECT_EQ(utf8(before), "x af-");
    // The request's string is given another text of the same length.
    r.text = icu::UnicodeString(u"zzzzzzzzzz");
    EXPECT_EQ(utf8(after), "firmed");
}

TEST(LineHyphenationTest, UnsupportedLanguagesAndShortWordsAreLeftAlone)
{
    const FixedPoints every({1, 2, 3});
    icu::UnicodeString before;
    icu::UnicodeString after;
    RyLengthRange range;
    HyphenationRequest r = request("ab cdefg", 3, 7.0f);
    r.lang = KwLang("de");
    EXPECT_FALSE(chooseHyphenation(r, every, measureOf, before, after, range));
    r = request("ab cdefg", 3, 7.0f);
    r.counts.minimumWord = 6;
    EXPECT_FALSE(chooseHyphenation(r, every, measureOf, before, after, range));
}
