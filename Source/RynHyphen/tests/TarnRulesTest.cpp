#include "TarnLetters.h"
#include "TarnStages.h"
#include "TarnTestLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynHyphen;

namespace {

struct TarnWordCase {
    int language;
    const char16_t* word;
    int result;
    const char* marks;
};

void tarnCheckWords(const std::vector<TarnWordCase>& cases, const TarnListSet& set)
{
    for (const auto& c : cases) {
        const TarnMarked m = tarnMark(c.language, c.word, &set);
        std::string word;
        for (const char16_t* p = c.word; *p != 0; ++p)
            word += static_cast<char>(*p < 0x80 ? *p : '?');
        EXPECT_EQ(m.result, c.result) << "case: " << tarnLanguage(c.language)->code << " " << word;
        EXPECT_EQ(m.marks, c.marks) << "case: " << tarnLanguage(c.language)->code << " " << word << " = "
                                    << tarnHyphenated(word, m.marks);
    }
}

} // namespace

// Latin numerals are never broken; an enclitic -que after one is split off.
TEST(TarnRulesTest, LatinNumeralsAndQue)
{
    TarnTestLists lists;
    tarnCheckWords({ { TarnLang::kLatin, u"mdcclxvi", 0, "........" },
                       { TarnLang::kLatin, u"MMXQUE", 1, "..3..." },
                       { TarnLang::kLatin, u"xiqve", 1, ".3..." },
                       // Other words go through the syllable rules.
                       { TarnLang::kLatin, u"rosaque", 2, ".4.4..." } },
        lists.listSet());
}

// Middle High German: ck between vowels breaks with a spelling change (c),
// which the engine writes as k-k.
TEST(TarnRulesTest, GermanCkBetweenVowels)
{
    TarnTestLists lists;
    tarnCheckWords({ { TarnLang::kGmh, u"zucker", 1, "..c..." },
                       // Not between vowels: the plain cluster rule.
                       { TarnLang::kGmh, u"zuckre", 1, "...3.." } },
        lists.listSet());
}

// A single consonant between vowels goes with the syllable after it, in
// Welsh, Icelandic and Irish with the one before it.
TEST(TarnRulesTest, SingleConsonantSide)
{
    TarnTestLists lists;
    tarnCheckWords({ { TarnLang::kFrench, u"banana", 2, ".4.4.." },
                       { TarnLang::kWelsh, u"banana", 1, "..4..." },
                       { TarnLang::kIcelandic, u"banana", 1, "..4..." },
                       { TarnLang::kIrish, u"banana", 1, "..4..." } },
        lists.listSet());
}

// The final cleanup on marks put by hand: which breaks that leave a part
// without a vowel each variant takes out.
TEST(TarnRulesTest, FinalCleanupVariants)
{
    struct {
        int language;
        std::u16string word;
        std::string before;
        std::string after;
    } cases[] = {
        // Plain: a final consonant run and a part without a vowel lose their
        // breaks; the first break stays.
        { TarnLang::kFrench, u"tarts", "5.5nn", "n.nnn" },
        { TarnLang::kFrench, u"abcde", "5.5nn", "5.nnn" },
        // Mirrored: the scan runs from the other end, so the other break goes.
        { TarnLang::kGerman, u"abcde", "5.5nn", "n.5nn" },
        // r and l are syllabic in Czech, not in French.
        { TarnLang::kCzech, u"vrba", ".5nn", ".5nn" },
        { TarnLang::kFrench, u"vrba", ".5nn", ".nnn" },
        // Italian counts the apostrophe as a vowel, German does not.
        { TarnLang::kItalian, u"b'cde", ".5.nn", ".5.nn" },
        { TarnLang::kGerman, u"b'cde", ".5.nn", ".n.nn" },
        // Hungarian, Polish and Slovak keep every break.
        { TarnLang::kHungarian, u"tarts", "5.5nn", "5.5nn" },
        { TarnLang::kPolish, u"tarts", "5.5nn", "5.5nn" },
    };
    for (const auto& c : cases) {
        const TarnLanguage& lang = *tarnLanguage(c.language);
        std::vector<unsigned char> letters(c.word.size());
        ASSERT_EQ(tarnConvertWord(lang, c.word, letters), 0);
        std::string marks = c.before;
        TarnContext ctx;
        ctx.language = &lang;
        ctx.letters = letters.data();
        ctx.marks = marks.data();
        ctx.wordEnd = ctx.back = static_cast<int>(letters.size()) - 1;
        EXPECT_EQ(tarnFinalCleanup(ctx), 0);
        EXPECT_EQ(marks, c.after) << "case: " << lang.code << " " << std::string(letters.begin(), letters.end());
    }
}

// The English prefix and ending rules with lists written here.
TEST(TarnRulesTest, EnglishAffixes)
{
    TarnTestLists lists;
    // An ed stem that keeps "ed" in its syllable.
    lists.set(TarnLang::kEnglish, TarnListKind::EdStem, "p", { "p;" });
    // An s entry that would mark 7, and a general ending that marks 8.
    lists.set(TarnLang::kEnglish, TarnListKind::SuffixS, "s", { "a7;" });
    lists.set(TarnLang::kEnglish, TarnListKind::Ending, "ss", { "sa8;" });
    tarnCheckWords(
        {
            // ed after a stem without an entry: a syllable of its own, level 2,
            // and no suffix rule runs.
            { TarnLang::kEnglish, u"wanted", 1, "...2.." },
            { TarnLang::kAmerican, u"wanted", 1, "...2.." },
            { TarnLang::kEnglish, u"jumped", 0, "......" },
            // re- without an entry: 5 after it; pr- gets no default break.
            { TarnLang::kEnglish, u"rebuild", 1, ".5....." },
            { TarnLang::kEnglish, u"program", 1, "...3..." },
            // -ly after three letters: 2 before it.
            { TarnLang::kEnglish, u"badly", 1, "..2.." },
            // -ss skips the s step: the general ending decides.
            { TarnLang::kEnglish, u"compass", 1, "...8..." },
        },
        lists.listSet());
}

// Traditional English treats ed only when its ending-boundary list matches.
TEST(TarnRulesTest, TraditionalEnglishEd)
{
    TarnTestLists none;
    tarnCheckWords({ { TarnLang::kEnm, u"wanted", 1, "..3..." } }, none.listSet());
    TarnTestLists boundary;
    boundary.set(TarnLang::kEnm, TarnListKind::EnmBoundary, "", { "de;" });
    tarnCheckWords({ { TarnLang::kEnm, u"wanted", 0, "......" } }, boundary.listSet());
}

// Words no longer than the minimum stem keep what the whole-word list and
// the first-gap rule decide.
TEST(TarnRulesTest, ShortWordsStopEarly)
{
    TarnTestLists lists;
    tarnCheckWords({ { TarnLang::kFrench, u"abab", 0, "...." }, { TarnLang::kSwedish, u"bana", 0, "...." },
                       { TarnLang::kFrench, u"bana", 1, ".4.." } },
        lists.listSet());
}

// German alone takes a suffix entry that covers the whole word, when the
// entry ends in a level-9 mark: the word then keeps no break.
TEST(TarnRulesTest, GermanSuffixMayCoverTheWholeWord)
{
    TarnTestLists none;
    EXPECT_GT(tarnMark(TarnLang::kGerman, u"banane", &none.listSet()).result, 0);
    TarnTestLists lists;
    lists.set(TarnLang::kGerman, TarnListKind::Suffix, "en", { "nanab9;" });
    tarnCheckWords({ { TarnLang::kGerman, u"banane", 0, "......" } }, lists.listSet());
    TarnTestLists without9;
    without9.set(TarnLang::kGerman, TarnListKind::Suffix, "en", { "nanab;" });
    EXPECT_GT(tarnMark(TarnLang::kGerman, u"banane", &without9.listSet()).result, 0);
}
