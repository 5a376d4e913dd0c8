#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

class KwColor;

// Plain decimal, "-" for negatives.
UnicodeString formatInteger(int64_t i);
// The shortest decimal text (no exponent) that reads back as the same float;
// "NaN" and "Infinity"/"-Infinity" for the special values.
UnicodeString formatFloat(float f);
// The text in single quotes, or in double quotes when it holds a single
// quote.
UnicodeString quoteText(const UnicodeString& text);
// A colour in CSS notation.
UnicodeString cssColorText(const KwColor& c);

} // namespace KwCommonNS
