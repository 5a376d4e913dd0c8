#include "TarnLetters.h"
#include "TarnTestLists.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

using namespace RynHyphen;
namespace L = RynHyphen::TarnLetter;

namespace {

struct TarnLetterCase {
    int language;
    const char16_t* text;
    const char* letters; // nullptr: the text is refused
};

const TarnLetterCase kTarnLetterCases[] = {
    // Case and accents fold into the base letters.
    { TarnLang::kFrench, u"Élève", "eleve" },
    { TarnLang::kEnglish, u"naïve", "naive" },
    { TarnLang::kEnglish, u"don’t", nullptr }, // U+2019 is no apostrophe of the table
    { TarnLang::kEnglish, u"don't", "don't" },
    { TarnLang::kEnglish, u"donʼt", "don't" },
    // Afrikaans and Dutch: é folds, ë ï ĳ ö ü are letters of their own.
    { TarnLang::kDutch, u"Coöperatie", "co\x83peratie" },
    { TarnLang::kDutch, u"café", "cafe" },
    { TarnLang::kAfrikaans, u"Ĳs", "\x82s" },
    { TarnLang::kDutch, u"België", "belgi\x80" },
    // Danish and Norwegian: æ ø å are letters; Czech folds æ into a.
    { TarnLang::kDanish, u"Æble", "\x86" "ble" },
    { TarnLang::kNorwegian, u"Øre", "\x87re" },
    { TarnLang::kDanish, u"på", "p\x85" },
    { TarnLang::kCzech, u"æ", "a" },
    // ř is not in the base table.
    { TarnLang::kCzech, u"řeka", nullptr },
    // ß in German; refused in English.
    { TarnLang::kGerman, u"Straße", "stra\x88" "e" },
    { TarnLang::kEnglish, u"Straße", nullptr },
    // Cyrillic: letter classes; Latin letters are refused.
    { TarnLang::kRussian, u"Чаща", "\xA0" "a\xA2" "a" },
    { TarnLang::kRussian, u"объявление", "ob\x77jvlenie" },
    { TarnLang::kBulgarian, u"Хижа", "\xA3i\xA6" "a" },
    { TarnLang::kUkrainian, u"їжак", "i\xA6" "ak" },
    { TarnLang::kRussian, u"word", nullptr },
    // Greek: accents and breathings fold; χ φ ψ θ are letters.
    { TarnLang::kGreek, u"Ψυχή", "\xB2u\xB0" "e" },
    { TarnLang::kGreek, u"ἀρχή", "ar\xB0" "e" },
    { TarnLang::kGreek, u"alpha", nullptr },
    // Serbian and Croatian: Cyrillic gives the Latin letters.
    { TarnLang::kSerbian, u"љубав", "\x94ubav" },
    { TarnLang::kSerbian, u"ljubav", "ljubav" }, // two letters l and j
    { TarnLang::kSerbian, u"ǉubav", "\x94ubav" },
    { TarnLang::kCroatian, u"Ђорђе", "dorde" },
    { TarnLang::kSerbian, u"Чачак", nullptr }, // Ч is refused
    { TarnLang::kSerbian, u"čačak", "cacak" },
    // Malay: the digit 2 of reduplication is a letter.
    { TarnLang::kMalay, u"kanak2", "kanak\x8D" },
    { TarnLang::kMalay, u"kanak3", nullptr },
    // Catalan: the middle dot is a letter; Ļ is refused.
    { TarnLang::kCatalan, u"col·lecció", "col\x8E" "leccio" },
    { TarnLang::kCatalan, u"col.lecció", "col\x8E" "leccio" },
    { TarnLang::kCatalan, u"Ļ", nullptr },
    // Icelandic: þ ð ö å.
    { TarnLang::kIcelandic, u"Þjóð", "\x8Ajo\x8B" },
    // Digits and punctuation in English.
    { TarnLang::kEnglish, u"b2b", nullptr },
    { TarnLang::kEnglish, u"a.b", nullptr },
};

} // namespace

TEST(TarnLettersTest, ConvertsWordsToInternalLetters)
{
    for (const auto& c : kTarnLetterCases) {
        const std::u16string_view text(c.text);
        std::vector<unsigned char> letters(text.size());
        const TarnLanguage& lang = *tarnLanguage(c.language);
        const int r = tarnConvertWord(lang, text, letters);
        std::string utf8;
        icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())).toUTF8String(utf8);
        if (c.letters == nullptr) {
            EXPECT_EQ(r, -1) << "case: " << lang.code << " " << utf8;
            continue;
        }
        ASSERT_EQ(r, 0) << "case: " << lang.code << " " << utf8;
        EXPECT_EQ(std::string(letters.begin(), letters.end()), std::string(c.letters))
            << "case: " << lang.code << " " << utf8;
    }
}

TEST(TarnLettersTest, VowelsAndAlphabetOrder)
{
    const TarnLanguage& dutch = *tarnLanguage(TarnLang::kDutch);
    EXPECT_EQ(dutch.alphabetSize(), 32);
    EXPECT_EQ(tarnIsVowel(dutch, L::kEDiaeresis), 1);
    EXPECT_EQ(tarnExtraLetterIndex(dutch, L::kEDiaeresis), 26);
    EXPECT_EQ(tarnExtraLetterIndex(dutch, L::kApostrophe), 31);
    EXPECT_EQ(tarnExtraLetterIndex(dutch, 'e'), -1);
    const TarnLanguage& welsh = *tarnLanguage(TarnLang::kWelsh);
    EXPECT_EQ(tarnIsVowel(welsh, 'w'), 1);
    EXPECT_EQ(tarnIsVowel(*tarnLanguage(TarnLang::kEnglish), 'w'), 0);
    EXPECT_EQ(tarnIsVowel(*tarnLanguage(TarnLang::kEnglish), L::kApostrophe), 1);
    EXPECT_EQ(tarnIsVowel(*tarnLanguage(TarnLang::kSpanish), 'y'), 0);
    EXPECT_EQ(tarnIsVowel(*tarnLanguage(TarnLang::kBulgarian), L::kHardSign), 1);
    EXPECT_EQ(tarnIsVowel(*tarnLanguage(TarnLang::kRussian), L::kHardSign), 0);
    // Every alphabet size of the table.
    const std::pair<int, int> sizes[] = { { 2, 26 }, { 18, 27 }, { 42, 27 }, { 3, 30 }, { 50, 28 },
        { 21, 30 }, { 24, 30 }, { 23, 28 }, { 36, 28 }, { 38, 27 }, { 41, 31 }, { 46, 29 }, { 15, 34 },
        { 32, 30 } };
    for (const auto& [language, size] : sizes)
        EXPECT_EQ(tarnLanguage(language)->alphabetSize(), size) << "language " << language;
    // The extra letter codes keep out of the notation's characters.
    for (const auto& lang : kTarnLanguages)
        for (const char c : lang.extras)
            EXPECT_EQ(std::string_view("abcdefghijklmnopqrstuvwxyz0123456789-=_;:").find(c), std::string_view::npos)
                << lang.code;
    // Gaps and numbers out of range name no language.
    for (int n : { 0, 16, 27, 29, 33, 48, 49, 51, -1 })
        EXPECT_EQ(tarnLanguage(n), nullptr) << n;
}

// A unit outside the table makes the whole text unhyphenatable, also when
// an earlier segment was marked already.
TEST(TarnLettersTest, CharacterOutsideTheTableRefusesTheText)
{
    TarnTestLists lists;
    const TarnListSet& set = lists.listSet();
    EXPECT_EQ(tarnMark(TarnLang::kEnglish, u"b2b", &set).result, kTarnNotInAlphabet);
    EXPECT_EQ(tarnMark(TarnLang::kEnglish, u"wonderful-2nd", &set).result, kTarnNotInAlphabet);
    EXPECT_EQ(tarnMark(TarnLang::kEnglish, u"wonderful-x.y", &set).result, kTarnNotInAlphabet);
    EXPECT_GE(tarnMark(TarnLang::kEnglish, u"wonderful-friend", &set).result, 1);
    // Malay takes the 2, but a bucket computed on it fails the word.
    EXPECT_EQ(tarnMark(TarnLang::kMalay, u"ab2", &set).result, 0);
    EXPECT_EQ(tarnMark(TarnLang::kMalay, u"2abadi", &set).result, kTarnFailed);
}
