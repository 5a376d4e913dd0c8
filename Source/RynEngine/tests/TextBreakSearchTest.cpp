/*
 * Checks where a line of text is broken and what is handed back for each side of the break. The
 * search tests put measured text areas on a line, derive the available width from a measured
 * prefix, set the break properties by hand and call findTextBreakWith, which returns a code and
 * fills in head and tail. The areas must be measured and added to the line before the search,
 * since it works from their positions there. Two other tests check how the same properties are
 * read from attributes of the generating block. Hyphenation is driven by a small rule-based
 * hyphenator, so that no dictionary decides the result.
 */
#include "TextTestSupport.h"

#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "LineLayout/TextBreakSearch.h"
#include "LineLayout/LineTextBreak.h"

#include <gtest/gtest.h>

using namespace TextTest;

namespace {

// Lays the texts out as consecutive text areas of one line and searches a
// break in the one at index.
struct Search {
    std::vector<const char16_t*> texts;
    // Which of the texts is searched. The ones before it take up room on the line, and the ones
    // after it can decide whether its end is a place to break.
    size_t index;
    // The width as the width of this prefix of the searched text, plus a
    // little.
    const char16_t* fitsUpTo;
    // TextBreakFlag bits, combined with | and passed to the search unchanged.
    int32_t flags;
    WordBreakMode wordBreak;
    bool emergency;
    // In these cases a positive code is a break inside the text, with head and tail filled in.
    // Zero and negative codes leave both empty: 0 breaks before the text, -1 finds no break, -2
    // breaks after it, -3 moves it whole and -4 means it fits.
    int32_t code;
    const char16_t* before;
    const char16_t* after;
    const char* what;
};

// The rows are best read in pairs that differ in one input. "Hello   world" with room for two of
// its three spaces gives code 2 and "Hello" when spaces are suppressed, but code 1 and "Hello   "
// when they are kept. "abc" followed by "def" is one word across two areas, so it moves with code
// 0; "abc " ends in a space, so it stays and overflows with -1.
TEST(TextBreakSearch, CodesAndTexts)
{
    using namespace TextBreakFlag;
    const WordBreakMode normal = WordBreakMode::Normal;
    const Search cases[] = {
        {{u"well-known words"}, 0, u"well-kno", SUPPRESS_SPACES, normal, false, 1, u"well-",
         u"known words", "after the hyphen of a compound"},
        {{u"Hello   world"}, 0, u"Hello  ", SUPPRESS_SPACES, normal, false, 2, u"Hello", u"world",
         "trailing spaces overflow without counting"},
        {{u"Hello   world"}, 0, u"Hello  ", 0, normal, false, 1, u"Hello   ", u"world",
         "spaces kept when not suppressed"},
        {{u"Supercalifragilistic rest"}, 0, u"Super", SUPPRESS_SPACES, normal, false, 2,
         u"Supercalifragilistic", u"rest", "a word longer than the line stays on it"},
        {{u"Supercalifragilistic"}, 0, u"Super", 0, normal, false, -1, u"", u"",
         "a single long word: no break in it"},
        {{u"abcdefghij"}, 0, u"abcd", 0, WordBreakMode::BreakAll, true, 1, u"abcd", u"efghij",
         "break-all breaks before the first character that does not fit"},
        {{u"short"}, 0, u"short and more", 0, normal, false, -4, u"", u"",
         "the whole text fits"},
        {{u"short"}, 0, u"short and more", FITS_AT_MINIMUM, normal, false, -2, u"", u"",
         "the line fits at its minimum: break after the text"},
        {{u"aa ", u"longword"}, 1, u"lo", 0, normal, false, 0, u"", u"",
         "the text moves to the next line: break at its start"},
        {{u"aa ", u"longword"}, 1, u"lo", 0, WordBreakMode::KeepAll, false, -3, u"", u"",
         "keep-all with a preceding text: the text moves as a whole"},
        {{u"abc", u"def"}, 0, u"ab", 0, normal, false, 0, u"", u"",
         "a word going on in the next text is glued to it: the text moves"},
        {{u"abc ", u"def"}, 0, u"ab", 0, normal, false, -1, u"", u"",
         "after a space the next text is free: the word stays and overflows"},
        {{u"km/h is fast"}, 0, u"km/h i", SUPPRESS_SPACES, normal, false, 2, u"km/h", u"is fast",
         "an abbreviation with a slash"},
        {{u"go km/h"}, 0, u"go km/", SUPPRESS_SPACES, normal, false, 2, u"go", u"km/h",
         "the abbreviation count keeps km/h whole"},
    };
    for (const Search& k : cases) {
        UnicodeString all;
        for (const char16_t* t : k.texts)
            all += t;
        Context c(blockDocument("", "x"));
        c.fonts()->setMissingGlyphLevel(0);
        RynFont::RyFont* font = c.font("DejaVu Sans");
        // Holds a reference to every area, because the search below works on a raw pointer.
        std::vector<KwPtr<TextArea>> areas;
        auto* line = kw_cast<LineArea>(c.line.get());
        for (const char16_t* t : k.texts) {
            KwPtr<TextArea> a = c.area(UnicodeString(t), font, 10);
            a->measure();
            // Opening an area and then advancing past it places the next one behind it. For "aa "
            // and "longword" the second area starts where the first ends, and that position is
            // read below.
            line->openInlineArea(a.get());
            line->advanceByArea(a.get());
            areas.push_back(a);
        }
        TextArea* searched = areas[k.index].get();
        const float before = searched->getStackPosition().getOptimum().getValue();
        // The width counts from the start of the line, so the room taken by earlier texts is
        // added. The half point keeps rounding from pushing out the prefix itself, yet is too
        // little for another character. A prefix longer than the text, such as "short and more"
        // for "short", leaves room for the whole text.
        const float width =
            before + searched->measureString(UnicodeString(k.fitsUpTo)).getOptimum().getValue() + 0.5f;

        TextBreakProperties props;
        props.wordBreak = k.wordBreak;
        props.emergency = k.emergency;
        // Four is the length of "km/h", the abbreviation in the last two cases. Properties read
        // from a text without settings have three here.
        props.abbreviationCount = 4;
        UnicodeString head, tail;
        const int32_t code = findTextBreakWith(*line, searched, KwLength::fromPoints(width), head,
                                               tail, k.flags, props);
        EXPECT_EQ(code, k.code) << k.what;
        EXPECT_EQ(utf8(head), utf8(UnicodeString(k.before))) << k.what;
        EXPECT_EQ(utf8(tail), utf8(UnicodeString(k.after))) << k.what;
    }
}

} // namespace

namespace {

// The line has room for "Hello" but not for the comma. Both runs must break at the same place,
// "Hello," and "world"; they differ only in whether the line is marked as hanging. Each run builds
// its own line, so the mark cannot carry over.
TEST(TextBreakSearch, PunctuationHangsPastTheEnd)
{
    using namespace TextBreakFlag;
    for (bool hang : {true, false}) {
        Context c(blockDocument("", "x"));
        auto* line = kw_cast<LineArea>(c.line.get());
        KwPtr<TextArea> a = c.area(UnicodeString(u"Hello, world"), c.font("DejaVu Sans"), 10);
        a->measure();
        line->openInlineArea(a.get());
        line->advanceByArea(a.get());
        const float width = a->measureString(UnicodeString(u"Hello")).getOptimum().getValue() + 0.5f;
        TextBreakProperties props;
        props.hangEnd = hang;
        UnicodeString head, tail;
        // With the squeeze still usable the comma need not fit at the
        // line's minimum.
        const int32_t code = findTextBreakWith(*line, a.get(), KwLength::fromPoints(width), head,
                                               tail, SUPPRESS_SPACES | SQUEEZE_64, props);
        EXPECT_EQ(code, 2) << hang;
        EXPECT_EQ(utf8(head), "Hello,") << hang;
        EXPECT_EQ(utf8(tail), "world") << hang;
        EXPECT_EQ(line->isHangingEnd(), hang);
    }
}

} // namespace

namespace {

// 'true' and 'auto' turn on hyphenation and keep soft hyphens as break points. 'manual' equals no
// attribute: only soft hyphens break. 'none' turns off both. The remaining properties must keep
// the same values whichever setting is used.
TEST(TextBreakSearch, PropertiesReadFromTheText)
{
    struct Case {
        const char* attributes;
        bool hyphenate, softHyphens;
    };
    const Case cases[] = {
        {"", false, true},
        {"hyphenate='true'", true, true},
        {"hyphenate='none'", false, false},
        {"hyphenate='auto'", true, true},
        {"hyphenate='manual'", false, true},
    };
    for (const Case& k : cases) {
        Context c(blockDocument(k.attributes, "x"));
        KwPtr<TextArea> a = c.area(UnicodeString(u"x"), c.font("DejaVu Sans"), 10);
        const TextBreakProperties p = TextBreakProperties::of(*a);
        EXPECT_EQ(p.hyphenate, k.hyphenate) << k.attributes;
        EXPECT_EQ(p.softHyphenBreaks, k.softHyphens) << k.attributes;
        EXPECT_FALSE(p.hangEnd) << k.attributes;
        EXPECT_FALSE(p.lineBreakNormal) << k.attributes;
        EXPECT_TRUE(p.wordHyphen) << k.attributes;
        EXPECT_EQ(p.abbreviationCount, 3) << k.attributes;
    }
}

// The text and break properties a paragraph sets reach the text area's flags
// and the break search.
TEST(TextBreakSearch, TextAndBreakExtensionsReadFromTheText)
{
    struct Case {
        const char* attributes;
        bool keepSoftHyphen, nbspIsSpace;
        WordBreakMode wordBreak;
        // In points: '1in' is expected as 72, and both 'none' and a missing attribute as 0.
        float zone;
    };
    const Case cases[] = {
        {"", false, false, WordBreakMode::Normal, 0},
        {"kwr:soft-hyphen-treatment='preserve'", true, false, WordBreakMode::Normal, 0},
        {"kwr:soft-hyphen-treatment='auto'", false, false, WordBreakMode::Normal, 0},
        {"kwr:justify-nbsp='true'", false, true, WordBreakMode::Normal, 0},
        {"kwr:word-break='break-all'", false, false, WordBreakMode::BreakAll, 0},
        {"kwr:word-break='keep-all'", false, false, WordBreakMode::KeepAll, 0},
        {"kwr:hyphenation-zone='18pt'", false, false, WordBreakMode::Normal, 18},
        {"kwr:hyphenation-zone='none'", false, false, WordBreakMode::Normal, 0},
        {"kwr:hyphenation-zone='1in' kwr:justify-nbsp='true'", false, true, WordBreakMode::Normal, 72},
    };
    for (const Case& k : cases) {
        Context c(blockDocument(k.attributes, "x"));
        KwPtr<TextArea> a = c.area(UnicodeString(u"x"), c.font("DejaVu Sans"), 10);
        EXPECT_EQ(a->hasTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN), k.keepSoftHyphen) << k.attributes;
        EXPECT_EQ(a->hasTextFlag(TextAreaFlag::NBSP_IS_SPACE), k.nbspIsSpace) << k.attributes;
        const TextBreakProperties p = TextBreakProperties::of(*a);
        EXPECT_EQ(p.wordBreak, k.wordBreak) << k.attributes;
        EXPECT_NEAR(p.hyphenationZone, k.zone, 0.01) << k.attributes;
    }
}

} // namespace

namespace {

// Hyphenation points after every second character of any word.
class EverySecond final : public WordHyphenator {
public:
    // Accepts every language, so the language of the test document does not matter.
    bool supports(const KwCommonNS::KwLang&) const override { return true; }
    // Returns the last allowed point at or before highest, with at least remain characters before
    // it and push after it. For a word of twelve letters with highest 7 and both limits 2, it
    // starts at 6 and splits six and six. The parts carry no hyphen character. When no point
    // qualifies, it returns false and leaves before and after untouched.
    bool hyphenate(const icu::UnicodeString& word, const KwCommonNS::KwLang&, int32_t highest,
                   int32_t push, int32_t remain, icu::UnicodeString& before,
                   icu::UnicodeString& after) const override
    {
        // Rounds an odd limit down to an even one, 7 to 6, and then steps back by two. A limit
        // below 2 never enters the loop.
        for (int32_t p = highest - highest % 2; p >= 2; p -= 2) {
            if (p >= remain && word.length() - p >= push) {
                before = icu::UnicodeString(word, 0, p);
                after = icu::UnicodeString(word, p);
                return true;
            }
        }
        return false;
    }
};

// Installs a hyphenator for the lifetime of the object and removes it even if the test returns
// early. The destructor sets null rather than the previous hyphenator, so scopes must not be
// nested.
struct HyphenatorScope {
    explicit HyphenatorScope(const WordHyphenator* h) { setLineHyphenatorForTesting(h); }
    ~HyphenatorScope() { setLineHyphenatorForTesting(nullptr); }
};

// Near the end edge, within the hyphenation zone, the word moves whole
// instead of being hyphenated.
TEST(TextBreakSearch, HyphenationZone)
{
    using namespace TextBreakFlag;
    // Declared before the scope so that it is destroyed after it; the installed pointer stays
    // valid throughout.
    const EverySecond points;
    HyphenatorScope scope(&points);
    struct Case {
        const char16_t* text;
        const char16_t* fitsUpTo;
        // In points. 200 is more than the whole width up to "go abcdef" at 10pt, so any
        // hyphenation point on the line lies inside the zone.
        float zone;
        int32_t code;
        const char* what;
    };
    const Case cases[] = {
        // Its other points come back as soft hyphens: only the word's rest
        // is handed on.
        {u"go abcdefghijkl", u"go abcdef", 0, TextBreakCode::HYPHENATED_WORD, "no zone: the word is hyphenated"},
        {u"go abcdefghijkl", u"go abcdef", 200, 2, "inside the zone: the word moves"},
    };
    for (const Case& k : cases) {
        Context c(blockDocument("", "x"));
        c.fonts()->setMissingGlyphLevel(0);
        auto* line = kw_cast<LineArea>(c.line.get());
        KwPtr<TextArea> a = c.area(UnicodeString(k.text), c.font("DejaVu Sans"), 10);
        a->measure();
        line->openInlineArea(a.get());
        line->advanceByArea(a.get());
        const float width =
            a->measureString(UnicodeString(k.fitsUpTo)).getOptimum().getValue() + 0.5f;
        TextBreakProperties props;
        props.hyphenate = true;
        props.hyphenationZone = k.zone;
        UnicodeString head, tail;
        const int32_t code = findTextBreakWith(*line, a.get(), KwLength::fromPoints(width), head,
                                               tail, SUPPRESS_SPACES, props);
        // Only the code is compared; the two texts are printed to help when it differs.
        EXPECT_EQ(code, k.code) << k.what << " " << utf8(head) << "|" << utf8(tail);
    }
}

// The test fonts have no Thai letters, so they take no width and only the
// hyphenation character of a break inside the text takes room: in a line
// narrower than that character the first word is forced onto the line with
// it (code 4); without hyphenation the whole text fits.
TEST(TextBreakSearch, ThaiBreakInsideTheTextCarriesTheHyphenationCharacter)
{
    using namespace TextBreakFlag;
    // Both runs use the same text and width, so the hyphenation setting alone makes the
    // difference.
    for (bool hyphenate : {true, false}) {
        Context c(blockDocument("", "x"));
        c.fonts()->setMissingGlyphLevel(0);
        auto* line = kw_cast<LineArea>(c.line.get());
        KwPtr<TextArea> a = c.area(UnicodeString(u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"
                                                 u"\u0E07\u0E48\u0E32\u0E22\u0E21\u0E32\u0E01"),
                                   c.font("DejaVu Sans"), 10, KwScript(KwName("Thai")));
        a->measure();
        line->openInlineArea(a.get());
        line->advanceByArea(a.get());
        const float hyphen =
            a->measureString(Area::getHyphenationCharacter(a.get())).getOptimum().getValue();
        // Keeps the width passed below, one point less than the hyphenation character, above zero.
        ASSERT_GT(hyphen, 1.0f);
        TextBreakProperties props;
        props.hyphenate = hyphenate;
        UnicodeString head, tail;
        const int32_t code = findTextBreakWith(*line, a.get(), KwLength::fromPoints(hyphen - 1),
                                               head, tail, SUPPRESS_SPACES, props);
        if (!hyphenate) {
            EXPECT_EQ(code, -4);
            continue;
        }
        // The first word has four characters and gets the hyphenation character appended; the
        // other ten form the tail. Without that character the two parts add up to the source text,
        // so nothing is lost or repeated at the break.
        EXPECT_EQ(code, 4);
        EXPECT_EQ(utf8(head), utf8(UnicodeString(u"\u0E20\u0E32\u0E29\u0E32")
                                  + Area::getHyphenationCharacter(a.get())));
        EXPECT_EQ(utf8(tail),
                  utf8(UnicodeString(u"\u0E44\u0E17\u0E22\u0E07\u0E48\u0E32\u0E22\u0E21\u0E32\u0E01")));
    }
}

} // namespace
