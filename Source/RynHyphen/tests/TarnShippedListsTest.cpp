#include "TarnTestLists.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

using namespace RynHyphen;

namespace {

struct TarnShippedCase {
    int language;
    const char16_t* word;
    const char* hyphenated; // the breaks as '-'
};

// Common words of each language with shipped lists, their breaks checked
// by hand against the language's syllable division once.
const TarnShippedCase kTarnShippedCases[] = {
#include "TarnShippedWords.inc"
};

std::string tarnUtf8(const char16_t* word)
{
    std::string out;
    icu::UnicodeString(word).toUTF8String(out);
    return out;
}

// The word in UTF-8 with '-' after each unit that has a break.
std::string tarnShown(const char16_t* word, const std::string& marks)
{
    icu::UnicodeString out;
    const icu::UnicodeString w(word);
    for (int32_t i = 0; i < w.length(); ++i) {
        out.append(w.charAt(i));
        if (static_cast<std::size_t>(i) < marks.size() && marks[static_cast<std::size_t>(i)] != '.'
            && i + 1 < w.length())
            out.append(u'-');
    }
    std::string s;
    out.toUTF8String(s);
    return s;
}

} // namespace

TEST(TarnShippedListsTest, CommonWordsBreakAsChecked)
{
    for (const auto& c : kTarnShippedCases) {
        const TarnMarked m = tarnMark(c.language, c.word);
        ASSERT_GE(m.result, 0) << "case: " << tarnUtf8(c.word);
        EXPECT_EQ(tarnShown(c.word, m.marks), c.hyphenated)
            << "case: " << tarnLanguage(c.language)->code << " " << tarnUtf8(c.word);
    }
}

// Every language of the table has its lists, and a plain word of its
// alphabet is marked without failure.
TEST(TarnShippedListsTest, EveryLanguageHasItsLists)
{
    for (const auto& lang : kTarnLanguages) {
        const char16_t* word = lang.alphabet == TarnAlphabet::Cyrillic ? u"малина"
            : lang.alphabet == TarnAlphabet::Greek                   ? u"καλημέρα"
                                                                     : u"banana";
        EXPECT_GE(tarnMark(lang.number, word).result, 0) << lang.code;
    }
}
