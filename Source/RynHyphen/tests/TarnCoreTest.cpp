#include "HyphenLimits.h"
#include "TarnCore.h"
#include "TarnLetters.h"
#include "TarnTestLists.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace RynHyphen;

namespace {

// A context over a word of letters, every gap neutral but the last two.
struct TarnWord {
    std::string letters;
    std::string marks;
    TarnContext ctx;

    TarnWord(int language, std::string word)
        : letters(std::move(word))
    {
        marks.assign(letters.size(), '.');
        marks[letters.size() - 1] = 'n';
        ctx.language = tarnLanguage(language);
        ctx.letters = reinterpret_cast<unsigned char*>(letters.data());
        ctx.marks = marks.data();
        ctx.wordStart = ctx.front = 0;
        ctx.wordEnd = ctx.back = static_cast<int>(letters.size()) - 1;
    }
};

struct TarnMarkCase {
    char old;
    char mark;
    char result;
    int countChange;
};

constexpr TarnMarkCase kTarnMarkCases[] = {
    { '.', '5', '5', 1 }, // a break on a neutral gap counts
    { '3', '5', '5', 0 }, // the higher level wins
    { '5', '3', '5', 0 },
    { '2', '9', '2', 0 }, // 1 and 2 overrule every level
    { '1', '9', '1', 0 },
    { '9', '1', '1', 0 },
    { '9', '2', '2', 0 },
    { '1', '2', '2', 0 }, // and give way only to each other
    { '2', '1', '1', 0 },
    { 'n', '7', 'n', 0 }, // n blocks every later break
    { 'n', 'c', 'n', 0 },
    { 'n', '.', '.', 0 }, // only '.' lifts it
    { '.', 'c', 'c', 1 },
    { '5', 'c', '5', 0 }, // c and d never replace a level
    { 'c', '5', 'c', 0 }, // nor a level c or d
    { 'd', 'c', 'd', 0 },
    { '5', 'n', 'n', -1 }, // a break taken back
    { 'c', '.', '.', -1 },
    { '.', 'n', 'n', 0 },
};

} // namespace

TEST(TarnCoreTest, MarksCombine)
{
    for (const auto& c : kTarnMarkCases) {
        TarnWord w(TarnLang::kEnglish, "abcdef");
        w.marks[2] = c.old;
        w.ctx.count = 5;
        EXPECT_EQ(tarnSetMark(w.ctx, 2, c.mark), 0);
        EXPECT_EQ(w.marks[2], c.result) << "case: " << c.mark << " over " << c.old;
        EXPECT_EQ(w.ctx.count, 5 + c.countChange) << "case: " << c.mark << " over " << c.old;
    }
    // Gaps outside the word; one past the last letter takes the terminator.
    TarnWord w(TarnLang::kEnglish, "abc");
    EXPECT_EQ(tarnSetMark(w.ctx, -1, '5'), -1);
    EXPECT_EQ(tarnSetMark(w.ctx, 3, '5'), -1);
    EXPECT_EQ(tarnSetMark(w.ctx, 3, 0), 0);
}

// The text driver: segments, separators, the segment limit.
TEST(TarnCoreTest, TextDriverCutsRunsIntoSegments)
{
    TarnTestLists lists;
    const TarnListSet& set = lists.listSet();
    struct {
        int language;
        std::u16string text;
        int result;
        std::string marks;
    } cases[] = {
        // One and two letters: no break.
        { TarnLang::kEnglish, u"a", 0, "." },
        { TarnLang::kEnglish, u"ab", 0, ".." },
        { TarnLang::kEnglish, u"", 0, "" },
        // A hyphen: marks of both parts and h, counted.
        { TarnLang::kEnglish, u"ab-cd", 1, "..h.." },
        { TarnLang::kFrench, u"ba\u2010na", 1, "..h.." },
        { TarnLang::kEnglish, u"--", 2, "hh" },
        // The slash separates in Malay and Indonesian only; the apostrophe
        // in Irish only.
        { TarnLang::kMalay, u"ab/cd", 1, "..h.." },
        { TarnLang::kEnglish, u"ab/cd", kTarnNotInAlphabet, "" },
        { TarnLang::kIrish, u"d'ab", 1, ".h.." },
        // A 200-letter run: 173 letters, h on the 174th, 26 more.
        { TarnLang::kEnglish, std::u16string(200, u'a'), 1, std::string(173, '.') + "h" + std::string(26, '.') },
        // Unknown language numbers.
        { 16, u"word", kTarnFailed, "" },
        { 0, u"word", kTarnFailed, "" },
        { 99, u"word", kTarnFailed, "" },
        { -3, u"word", kTarnFailed, "" },
    };
    for (const auto& c : cases) {
        const TarnMarked m = tarnMark(c.language, c.text, &set);
        EXPECT_EQ(m.result, c.result) << "case: " << c.language << " " << c.text.size();
        EXPECT_EQ(m.marks, c.marks) << "case: " << c.language << " " << c.text.size();
    }
}

TEST(TarnCoreTest, BuffersTooSmallFail)
{
    // A run longer than the core takes fails as a whole.
    const std::u16string huge(HyphenLimits::kMaxRun + 1, u'a');
    EXPECT_EQ(tarnMark(TarnLang::kEnglish, huge).result, kTarnFailed);
    char marks[4];
    unsigned char letters[4];
    EXPECT_EQ(tarnMarkBreaks(TarnLang::kEnglish, u"abcd", std::span<char>(marks, 4), std::span<unsigned char>(letters, 5 - 1)),
        kTarnFailed);
}

// List look-up through the whole-word list of Dutch (factor 1: the first
// letter chooses the bucket), which settles a word it covers.
TEST(TarnCoreTest, ListEntriesMatchAndPlaceTheirMarks)
{
    struct {
        const char* what;
        std::vector<std::string> strings;
        int result;
        std::string marks;
    } cases[] = {
        { "the first entry that matches wins", { "ab-cd;", "a1bcd;" }, 1, ".9.." },
        { "an entry must end at the last letter", { "ab-c;", "abc-de;", "a-bcd;" }, 0, "...." },
        { "a list split over strings is one sequence", { "xy;", "zz;", "ab7cd;" }, 1, ".7.." },
        { "the end marker ends the list", { "xy;:", "ab-cd;" }, 0, "...." },
        { "an empty bucket", { ":" }, 0, "...." },
        { "one trailing mark may stand past the window", { "abcd-;" }, 0, "...." },
        { "two may not", { "abcd--;", "ab5cd;" }, 1, ".5.." },
        { "a digit becomes the default of later '-'", { "a3b-c-d;" }, 2, "13.." },
        { "two marks at one gap apply in turn", { "ab37cd;" }, 1, ".7.." },
        { "= puts c in Dutch", { "ab=cd;" }, 1, ".c.." },
        // No c after the first letter; the count keeps the break taken back.
        { "c after the first letter", { "a=bcd;" }, 1, "...." },
    };
    for (const auto& c : cases) {
        TarnTestLists lists;
        lists.set(TarnLang::kDutch, TarnListKind::Word, "a", c.strings);
        const TarnMarked m = tarnMark(TarnLang::kDutch, u"abcd", &lists.listSet());
        EXPECT_EQ(m.result, c.result) << "case: " << c.what;
        EXPECT_EQ(m.marks, c.marks) << "case: " << c.what;
    }
}

// '=' and '_' act only in the languages with the spelling-change hook;
// elsewhere the entry still matches and places its other marks.
TEST(TarnCoreTest, SpellingChangeMarksNeedTheHook)
{
    struct {
        int language;
        std::string entry;
        int result;
        std::string marks;
    } cases[] = {
        { TarnLang::kFrench, "ab=c-def;", 1, "..9..." },
        { TarnLang::kDutch, "ab=c-def;", 2, ".c9..." },
        // German and Italian put n on the following gap as well: the
        // letter after the change stays with it.
        { TarnLang::kGerman, "ab=c-def;", 1, ".c...." },
        { TarnLang::kItalian, "ab_c-def;", 1, ".d...." },
        { TarnLang::kItalian, "ab=c-def;", 2, ".c9..." },
        // Never c after the first letter; the count keeps the break taken back.
        { TarnLang::kGerman, "a=bcdef;", 1, "......" },
    };
    for (const auto& c : cases) {
        TarnTestLists lists;
        lists.set(c.language, TarnListKind::Word, "ab", { c.entry });
        const TarnMarked m = tarnMark(c.language, u"abcdef", &lists.listSet());
        EXPECT_EQ(m.result, c.result) << "case: " << tarnLanguage(c.language)->code << " " << c.entry;
        EXPECT_EQ(m.marks, c.marks) << "case: " << tarnLanguage(c.language)->code << " " << c.entry;
    }
}

// Suffix entries are stored last letter first and matched backward.
TEST(TarnCoreTest, SuffixEntriesMatchBackward)
{
    TarnTestLists reversed;
    reversed.set(TarnLang::kPolish, TarnListKind::Suffix, "i", { "ma-;" });
    EXPECT_EQ(tarnMark(TarnLang::kPolish, u"kotami", &reversed.listSet()).marks, "..6...");
    TarnTestLists readingOrder;
    readingOrder.set(TarnLang::kPolish, TarnListKind::Suffix, "i", { "am-;" });
    const TarnMarked plain = tarnMark(TarnLang::kPolish, u"kotami", &readingOrder.listSet());
    EXPECT_EQ(plain.marks, ".4.4..");
    EXPECT_EQ(plain.result, 2);
}

// A list kind that the language needs but the set lacks fails the word.
TEST(TarnCoreTest, MissingListFails)
{
    TarnTestLists lists;
    lists.remove(TarnLang::kFrench, TarnListKind::Group);
    EXPECT_EQ(tarnMark(TarnLang::kFrench, u"banane", &lists.listSet()).result, kTarnFailed);
    // Words of one or two letters need no list.
    EXPECT_EQ(tarnMark(TarnLang::kFrench, u"ba", &lists.listSet()).result, 0);
    TarnListSet none;
    EXPECT_EQ(tarnMark(TarnLang::kFrench, u"banane", &none).result, kTarnFailed);
}

// The core keeps no state between calls: words marked on several threads
// at once come out as on one.
TEST(TarnCoreTest, WordsMarkedOnSeveralThreadsAgree)
{
    const std::u16string words[] = { u"wonderful", u"reconstruction", u"hopelessness", u"understanding" };
    std::string expected[4];
    for (int i = 0; i < 4; ++i)
        expected[i] = tarnMark(TarnLang::kEnglish, words[i]).marks;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                const auto& w = words[(t + round) % 4];
                if (tarnMark(TarnLang::kEnglish, w).marks != expected[(t + round) % 4])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    for (auto& t : threads)
        t.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
}
