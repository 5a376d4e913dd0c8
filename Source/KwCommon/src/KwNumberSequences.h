#pragma once

#include <unicode/unistr.h>

#include <cstdint>

// The numbering sequences of KwUtil::formatNumber.
namespace KwCommonNS::KwNumberSequences {

using icu::UnicodeString;

// A family of ten decimal digits: a Unicode decimal digit family (zero to
// nine at consecutive code points from zero), or ten listed digits.
struct DigitSet {
    UChar32 zero = u'0';
    const char16_t* table = nullptr;
    bool operator==(const DigitSet& o) const { return zero == o.zero && table == o.table; }
};

// The value (0-9) of a decimal digit and its family; -1 for other
// characters.
int32_t digitValue(UChar32 c, DigitSet& set);

// The magnitude in the digits of the family, at least width digits (leading
// zeros), grouped by the separator every groupingSize digits when both are
// given.
UnicodeString decimal(uint64_t magnitude, const DigitSet& set, int32_t width,
                      const UnicodeString& separator, int32_t groupingSize);

// Formats made of symbols only: the token found in the format and the
// symbols that the sequence cycles through.
struct SymbolToken {
    const char16_t* token;
    const char16_t* symbols;
};
extern const SymbolToken SYMBOL_TOKENS[2];

// The symbolic sequence: for n = 1, 2, ... each symbol once, then each
// twice, and so on. Empty for numbers below 1 and beyond the repeat limit.
UnicodeString symbolic(int64_t value, const char16_t* symbols);

// The number in the sequence that the token character starts; empty when
// the character starts no sequence or the sequence cannot show the number.
// language is the ISO code of the language ("no", "sv"; empty for none);
// alphabetic and traditional are the letter value.
UnicodeString sequence(int64_t value, UChar32 start, const UnicodeString& language,
                       bool alphabetic, bool traditional);

} // namespace KwCommonNS::KwNumberSequences
