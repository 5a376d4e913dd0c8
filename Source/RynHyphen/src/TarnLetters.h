#pragma once

// Letter tables of the built-in hyphenation languages: UTF-16 units to
// internal letters, vowels and the alphabet order.

#include "TarnLanguages.h"

#include <span>
#include <string_view>

namespace RynHyphen {

// The internal letter of a unit in an alphabet, or -1 when the alphabet
// has no place for it (case and the diacritics it ignores are folded).
int tarnConvertUnit(TarnAlphabet alphabet, char16_t unit);

// Converts a segment into letters (one per unit, no terminator written).
// Answers 0, or -1 at the first unit outside the table; letters must hold
// text.size() bytes.
int tarnConvertWord(const TarnLanguage& language, std::u16string_view text, std::span<unsigned char> letters);

// 1 when the letter is a vowel of the language, 0 when not.
inline int tarnIsVowel(const TarnLanguage& language, unsigned char letter)
{
    return letter != 0 && language.vowels.find(static_cast<char>(letter)) != std::string_view::npos ? 1 : 0;
}

// The letter's place in the alphabet order: 0 to 25 for a to z, 26 plus
// its place among the extra letters, or -1.
inline int tarnLetterIndex(const TarnLanguage& language, unsigned char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    const auto at = language.extras.find(static_cast<char>(letter));
    return letter != 0 && at != std::string_view::npos ? 26 + static_cast<int>(at) : -1;
}

// 26 plus the extra letter's place, or -1 for any other letter.
inline int tarnExtraLetterIndex(const TarnLanguage& language, unsigned char letter)
{
    const int index = tarnLetterIndex(language, letter);
    return index >= 26 ? index : -1;
}

} // namespace RynHyphen
