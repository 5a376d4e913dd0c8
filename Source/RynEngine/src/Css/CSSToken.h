#pragma once

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// The kinds of CSS tokens. A one-character token (a delimiter such as { or
// ;) has the code of its character as its kind; the token classes are
// negative.
enum CSSTokenKind : int32_t {
    CSS_END = -1, // the terminating NUL
    CSS_NONE = -2, // no token scanned yet
    CSS_S = -3, // a run of white space
    CSS_COMMENT = -4,
    CSS_CDO = -5, // <!-- or <![CDATA[
    CSS_CDC = -6, // --> or ]]>
    CSS_IDENT = -7,
    CSS_ATKEYWORD = -8,
    CSS_STRING = -9,
    CSS_INVALID = -10, // an unterminated string or url(
    CSS_HASH = -11,
    CSS_NUMBER = -12,
    CSS_PERCENTAGE = -13,
    CSS_DIMENSION = -14,
    CSS_URI = -15,
    CSS_UNICODE_RANGE = -16,
    CSS_FUNCTION = -17,
    CSS_INCLUDES = -18, // ~=
    CSS_DASHMATCH = -19, // |=
    CSS_PREFIXMATCH = -20, // ^=
    CSS_SUFFIXMATCH = -21, // $=
    CSS_SUBSTRINGMATCH = -22, // *=
};

// One token of a style-sheet text. The scanner fills it; once a token list
// holds it, it never changes again (the scanner then makes a new record).
class CSSToken : public KwRCObject {
    KW_DECLARE_TYPE(CSSToken, KwRCObject, 0x476276CCu)
public:
    CSSToken() = default;

    // Back to the state of a fresh record, except for the position, which
    // the next scan overwrites.
    void reset();

    UnicodeString getValue() const { return value; }
    void setValue(const UnicodeString& text) { value = text; }

    int32_t kind = CSS_NONE;
    // NUMBER, PERCENTAGE and DIMENSION: the numeric value; 0 otherwise.
    double number = 0;
    // The decoded text: the name, the string's content, the unit, the
    // address (see the kinds).
    UnicodeString value;
    // NUMBER, PERCENTAGE and DIMENSION: the number with its unit or "%" as
    // written.
    UnicodeString numberText;
    // The characters of the token exactly as written.
    UnicodeString sourceText;
    // 1-based position of the token's start in UTF-16 units; -1 in a fresh
    // record.
    int32_t line = -1;
    int32_t column = -1;
};

// The tokens an object of the CSS object model was read from, in source
// order.
class CSSTokenList : public KwRCObject {
    KW_DECLARE_TYPE(CSSTokenList, KwRCObject, 0xF02D4E47u)
public:
    CSSTokenList() = default;

    void append(CSSToken* token) { tokens_.emplace_back(token); }
    int32_t getLength() const { return static_cast<int32_t>(tokens_.size()); }
    // 0 <= index < getLength().
    CSSToken* item(int32_t index) const { return tokens_[static_cast<size_t>(index)].get(); }

private:
    std::vector<KwPtr<CSSToken>> tokens_;
};

} // namespace RynEngine
