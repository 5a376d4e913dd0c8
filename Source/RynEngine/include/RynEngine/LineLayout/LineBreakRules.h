#pragma once

#include <RynEngine/RynEngineExport.h>

#include <unicode/umachine.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <set>

namespace RynCommon {
class RyLang;
}

namespace RynEngine {

using icu::UnicodeString;

class FContext;

// The user's line-break character sets of a page sequence (each may be
// null, meaning empty): characters that may not start a line, that may not
// end one, and those allowed to start or to end one whatever the rules say.
struct RYNENGINE_API LineBreakCharacterSets {
    const std::set<UChar32>* nonStarter = nullptr;
    const std::set<UChar32>* nonEndOfLine = nullptr;
    const std::set<UChar32>* allowedStart = nullptr;
    const std::set<UChar32>* allowedEnd = nullptr;

    // The sets the context collected for the current page sequence.
    static LineBreakCharacterSets of(const FContext& context);
};

// The engine's own verdict on a break between before and after, asked
// before the line break iterator: 0 never, 1 always, 2 undecided (the
// iterator decides).
RYNENGINE_API int classifyLineBreakPair(UChar32 before, UChar32 after,
                                        const LineBreakCharacterSets& sets);

// The character that stands for c in the text given to the line break
// iterator for CJK text: half-width katakana as full-width, ideographic
// commas and full stops as voiced sound marks (non-starters), curly and
// double-prime quotation marks as full-width parentheses, U+2015 as an em
// dash, any other character of class AI as a hiragana (ideographic); with
// externalCodes, Zerizev codes as a kana or ideograph or the character they
// stand for. Without lineBreakNormal the JIS non-starters stay.
RYNENGINE_API UChar32 substituteCjkBreakCharacter(UChar32 c, bool externalCodes);

// The CJK test text of text, of the same length: every character replaced
// by substituteCjkBreakCharacter, and with lineBreakNormal the JIS
// non-starters (small kana, the prolonged sound mark) by a hiragana so that
// they may start a line.
RYNENGINE_API UnicodeString normalizeCjkForBreaking(const UnicodeString& text,
                                                    bool lineBreakNormal, bool externalCodes);
// The same in place on [start, end) of text.
RYNENGINE_API void normalizeCjkRange(UnicodeString& text, int32_t start, int32_t end,
                                     bool lineBreakNormal, bool externalCodes);

// The 37 quotation marks and, per quotation convention, what each turns
// into for the line break iterator. Built once, read only.
class RYNENGINE_API LineBreakQuoteTables {
public:
    static constexpr int kQuoteCount = 37;
    // Values: leave the mark, decide by the white space around it, opening,
    // closing.
    enum Treatment : uint8_t { Leave = 0, ByContext = 1, Opening = 2, Closing = 3 };
    using Convention = std::array<uint8_t, kQuoteCount>;

    static const LineBreakQuoteTables& instance();

    // The index of a quotation mark in the list, or -1.
    static int quoteIndex(UChar32 c);
    // False for the characters in the gaps of the list (most characters):
    // before the first mark, between the apostrophe and the guillemets, or
    // between those and the curly quotation marks.
    static bool mayBeQuote(UChar32 c)
    {
        return !(c < 0x22 || (c > 0x27 && c < 0xAB) || (c > 0xBB && c < 0x2018));
    }
    // The convention of a language: looked up by its three-letter code,
    // then by its own language code; the default convention otherwise.
    const Convention& conventionOf(const RynCommon::RyLang& lang) const;
    // A convention by its letter, 'A' to 'F'.
    const Convention& convention(char letter) const;

private:
    LineBreakQuoteTables();
    std::array<Convention, 6> conventions_;
};

// The test text of text for the line break iterator, of the same length:
// each quotation mark in [start, end) (end below 0: the text's length)
// turned into "(" or ")" by the convention of the language, so that the
// iterator keeps opening marks with what follows and closing marks with
// what precedes. A text of one character is left alone.
RYNENGINE_API UnicodeString substituteQuotesForBreaking(const UnicodeString& text,
                                                        const RynCommon::RyLang& lang,
                                                        int32_t start = 0, int32_t end = -1);
// The same in place: original is the text before substitution (the
// context), target a copy of it being substituted.
RYNENGINE_API void substituteQuotesRange(UnicodeString& target, const UnicodeString& original,
                                         const LineBreakQuoteTables::Convention& convention,
                                         int32_t start, int32_t end);

} // namespace RynEngine
