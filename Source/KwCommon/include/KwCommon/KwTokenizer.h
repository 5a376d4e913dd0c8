#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

// Splits a property text into value tokens.
//
// Types: 0 XSL-FO expression syntax (names may hold "." and "-", no
// exponents), 1 CSS syntax (names may begin with "-", exponents, url(...)
// tokens, backslash escapes in strings), 2 CSS inside calc() (like 1, but a
// "-" is never the start of a name).
//
// Token types: TOKEN_END at the end; TOKEN_NAME a name; TOKEN_NUMBER an
// integer or a number with a unit; TOKEN_STRING a quoted text; TOKEN_COLOR a
// "#rgb" or "#rrggbb" colour; TOKEN_URI a CSS url(...); TOKEN_UNPARSED a text
// read as it stands (a number with a unit that is not known, or a whole
// function call read by nextTokenValueFunc); otherwise the code of the
// delimiter character ("(" 40, ")" 41, "*" 42, "+" 43, "," 44, "-" 45,
// "/" 47, ...), whose value is a text of unit 20.
class KWCOMMON_API KwTokenizer {
public:
    enum TokenType : int32_t {
        TOKEN_END = -1,
        TOKEN_NUMBER = -2,
        TOKEN_STRING = -3,
        TOKEN_NAME = -4,
        TOKEN_COLOR = -5,
        TOKEN_URI = -6,
        TOKEN_UNPARSED = -7,
    };
    enum Type : int32_t {
        TYPE_XSLFO = 0,
        TYPE_CSS = 1,
        TYPE_CSS_CALC = 2,
    };

    explicit KwTokenizer(const UnicodeString& text, int32_t type = TYPE_XSLFO);

    int32_t getType() const { return type_; }
    // Changes the syntax for the tokens read from now on.
    void setType(int32_t type) { type_ = type; }
    const UnicodeString& getText() const { return text_; }

    // Reads the next token and returns its type.
    int32_t nextToken();
    // The type of the token just read (TOKEN_END before the first).
    int32_t getTokenType() const { return tokenType_; }
    // The value of the token just read (null at the end).
    const KwValue& getTokenValue() const { return value_; }
    // Reads the next token and returns its value; null at the end.
    KwValue nextTokenValue();
    // Like nextTokenValue, but a "+" or "-" directly followed by a number is
    // read with it as a signed number.
    KwValue nextTokenValueSigned();
    // Like nextTokenValue, but a name directly followed by "(" is read with
    // its balanced parentheses as one unparsed text (TOKEN_UNPARSED), so that
    // a function call is one item of a value list.
    KwValue nextTokenValueFunc();
    // The next read returns the token just read again.
    void pushBack();
    // Offset in getText() after the tokens read so far, a pushed-back token
    // included.
    int32_t getPtr() const { return end_; }

    // The raw text from the read position up to the next separator that is
    // outside quotes and parentheses, trimmed of white space and with one
    // pair of enclosing quotes removed; the separator is consumed. With the
    // separator ' ' items are split at runs of white space. The empty text at
    // the end (and for an empty item).
    UnicodeString nextSeparatedValue(char16_t separator);

private:
    int32_t read(bool sign, bool func);
    void readNumber(int32_t start, bool negative);
    void readName(int32_t start);
    void readString(int32_t start);
    bool readColor(int32_t start);
    bool readUrl(int32_t start);
    void skipSpace();
    bool isNameStart(int32_t at) const;
    int32_t matchParen(int32_t open) const;

    UnicodeString text_;
    int32_t type_;
    int32_t pos_ = 0; // where the next token starts being read
    int32_t start_ = 0; // start of the current token
    int32_t end_ = 0; // end of the current token
    int32_t tokenType_ = TOKEN_END;
    bool pushedBack_ = false;
    KwValue value_;
};

} // namespace KwCommonNS
