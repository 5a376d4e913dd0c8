/*
 * Cuts a text into numbers, names, strings, colours, URIs and single-character delimiters, one per
 * call, by rules that vary with the syntax type. The token calls go through read, which skips
 * blanks, picks a reader by the first character and leaves the result in tokenType_, value_,
 * start_ and end_. A pushed-back token is handed out again from those fields without a new scan,
 * so only the latest token can be put back. nextSeparatedValue shares the position but cuts raw
 * text at a separator.
 */
#include <KwCommon/KwTokenizer.h>

#include "KwAsciiDigits.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwNameScope.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace KwCommonNS {

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isQuote(char16_t c)
{
    return c == u'"' || c == u'\'';
}

} // namespace

KwTokenizer::KwTokenizer(const UnicodeString& text, int32_t type)
    : text_(text)
    , type_(type)
{
}

void KwTokenizer::skipSpace()
{
    while (pos_ < text_.length() && isSpace(text_.charAt(pos_)))
        ++pos_;
}

// Letters, "_" and every character beyond ASCII start a name; in CSS syntax
// (not inside calc) so does a "-" followed by one of those or another "-".
bool KwTokenizer::isNameStart(int32_t at) const
{
    if (at >= text_.length())
        return false;
    char16_t c = text_.charAt(at);
    if (isAsciiLetter(c) || c == u'_' || c >= 0x80)
        return true;
    if (c == u'-' && type_ == TYPE_CSS && at + 1 < text_.length()) {
        char16_t d = text_.charAt(at + 1);
        return isAsciiLetter(d) || d == u'_' || d == u'-' || d >= 0x80;
    }
    return false;
}

KwValue KwTokenizer::nextTokenValue()
{
    read(false, false);
    return value_;
}

// A sign directly before a number belongs to it here: "-2" is one token, where nextTokenValue
// gives a "-" delimiter first and then 2.
KwValue KwTokenizer::nextTokenValueSigned()
{
    read(true, false);
    return value_;
}

// A name with a "(" right after it comes back together with its arguments as one unparsed value,
// such as "f(1, 2)". With a blank before the "(", only the name is returned.
KwValue KwTokenizer::nextTokenValueFunc()
{
    read(false, true);
    return value_;
}

int32_t KwTokenizer::nextToken()
{
    return read(false, false);
}

void KwTokenizer::pushBack()
{
    pushedBack_ = true;
}

int32_t KwTokenizer::read(bool sign, bool func)
{
    // The sign and func flags have no effect on a token that was pushed back: it is returned as it
    // was first read.
    if (pushedBack_) {
        pushedBack_ = false;
        return tokenType_;
    }
    skipSpace();
    start_ = pos_;
    const int32_t n = text_.length();
    if (pos_ >= n) {
        tokenType_ = TOKEN_END;
        value_ = KwValue();
        end_ = pos_;
        return tokenType_;
    }
    char16_t c = text_.charAt(pos_);
    // A point starts a number only if a digit follows: ".5" is a number, a lone "." ends up as a
    // delimiter.
    auto numberAt = [&](int32_t i) {
        return i < n
            && (isAsciiDigitChar(text_.charAt(i))
                || (text_.charAt(i) == u'.' && i + 1 < n && isAsciiDigitChar(text_.charAt(i + 1))));
    };
    if (sign && (c == u'+' || c == u'-') && numberAt(pos_ + 1)) {
        readNumber(pos_ + 1, c == u'-');
    } else if (numberAt(pos_)) {
        readNumber(pos_, false);
    } else if (isQuote(c)) {
        readString(pos_);
    } else if (c == u'#' && readColor(pos_)) {
        // read
    } else if (isNameStart(pos_)) {
        // readUrl has to be tried before readName, which would take "url" as a name and leave the
        // address to be cut into tokens.
        if (type_ != TYPE_XSLFO && readUrl(pos_)) {
            // read
        } else {
            readName(pos_);
            if (func && pos_ < n && text_.charAt(pos_) == u'(') {
                pos_ = matchParen(pos_);
                tokenType_ = TOKEN_UNPARSED;
                value_ = KwValue(text_.tempSubStringBetween(start_, pos_), KW_UNIT_NONE);
            }
        }
    } else {
        // Only ASCII characters get here, since anything from 0x80 up starts a name. The token
        // type is the character code itself, so callers can compare it with a literal such as ','.
        UChar32 cp = text_.char32At(pos_);
        pos_ += U16_LENGTH(cp);
        tokenType_ = cp;
        value_ = KwValue(text_.tempSubStringBetween(start_, pos_), KW_UNIT_DELIMITER);
    }
    end_ = pos_;
    return tokenType_;
}

void KwTokenizer::readNumber(int32_t at, bool negative)
{
    const int32_t n = text_.length();
    int32_t i = at;
    bool real = false;
    while (i < n && isAsciiDigitChar(text_.charAt(i)))
        ++i;
    // A point without a digit after it is left for the next token: "1." reads as 1 and then ".".
    if (i + 1 < n && text_.charAt(i) == u'.' && isAsciiDigitChar(text_.charAt(i + 1))) {
        real = true;
        i += 2;
        while (i < n && isAsciiDigitChar(text_.charAt(i)))
            ++i;
    }
    // Exponents only in CSS, and only when digits follow, so that "1em" and
    // "2ex" stay lengths.
    if (type_ != TYPE_XSLFO && i < n && (text_.charAt(i) == u'e' || text_.charAt(i) == u'E')) {
        int32_t j = i + 1;
        if (j < n && (text_.charAt(j) == u'+' || text_.charAt(j) == u'-'))
            ++j;
        if (j < n && isAsciiDigitChar(text_.charAt(j))) {
            real = true;
            i = j;
            while (i < n && isAsciiDigitChar(text_.charAt(i)))
                ++i;
        }
    }
    // The range holds just digits, a point and an exponent, so the narrowing cast loses nothing. A
    // leading sign lies before at and is applied after the conversion.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(i - at));
    for (int32_t k = at; k < i; ++k)
        ascii += static_cast<char>(text_.charAt(k));
    double v = std::strtod(ascii.c_str(), nullptr);
    if (negative)
        v = -v;
    pos_ = i;

    KwUnitType unit = KW_UNIT_NUMBER;
    bool known = true;
    if (i < n && text_.charAt(i) == u'%') {
        unit = KW_UNIT_PERCENT;
        ++pos_;
    } else if (i < n && text_.charAt(i) == u'*'
        && (i + 1 >= n || isSpace(text_.charAt(i + 1)) || text_.charAt(i + 1) == u','
            || text_.charAt(i + 1) == u')')) {
        // A stretchable weight such as "1*"; "2*3" stays a product.
        unit = KW_UNIT_STRETCH;
        ++pos_;
    } else if (i < n && isAsciiLetter(text_.charAt(i))) {
        // The whole run of letters is looked up as the unit: "12ptx" asks for "ptx", not for "pt"
        // with an "x" left over.
        int32_t j = i;
        while (j < n && isAsciiLetter(text_.charAt(j)))
            ++j;
        unit = KwUnit::fromString(text_.tempSubStringBetween(i, j));
        known = unit != KW_UNIT_NONE;
        pos_ = j;
        // A unit glued to more name characters ("2pt-x", "3em_") is no unit.
        if (known && isNameStart(j) && text_.charAt(j) != u'-')
            known = false;
    }
    // Whole numbers without a unit stay integers as long as they fit 32 bits. "2.0", "5%" and
    // "3000000000" are stored as floats.
    const bool integer = !real && unit == KW_UNIT_NUMBER
        && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    // A number beyond the range of a real value ("0.3e2534", or hundreds of
    // digits) is a bad number, read as text as one with an unknown unit is.
    if (!integer && !(std::fabs(v) <= std::numeric_limits<float>::max()))
        known = false;
    // A bad number takes the letters and digits after it along, so that it comes back as one piece
    // and not as a number followed by a name. The text is cut from start_, which keeps a sign that
    // was read with it.
    if (!known) {
        while (pos_ < n
            && (isAsciiLetter(text_.charAt(pos_)) || isAsciiDigitChar(text_.charAt(pos_))
                || text_.charAt(pos_) == u'_' || text_.charAt(pos_) >= 0x80))
            ++pos_;
        tokenType_ = TOKEN_UNPARSED;
        value_ = KwValue(text_.tempSubStringBetween(start_, pos_), KW_UNIT_NONE);
        return;
    }
    tokenType_ = TOKEN_NUMBER;
    if (integer)
        value_ = KwValue(static_cast<int32_t>(v));
    else
        value_ = KwValue(static_cast<float>(v), unit);
}

// The caller has already checked the first character. In XSL-FO a point continues a name, so "a.b"
// is one token there but three in CSS.
void KwTokenizer::readName(int32_t start)
{
    const int32_t n = text_.length();
    int32_t i = start + 1;
    while (i < n) {
        char16_t c = text_.charAt(i);
        if (isAsciiLetter(c) || isAsciiDigitChar(c) || c == u'-' || c == u'_' || c >= 0x80
            || (c == u'.' && type_ == TYPE_XSLFO))
            ++i;
        else
            break;
    }
    pos_ = i;
    tokenType_ = TOKEN_NAME;
    // Identifiers are document data: they belong to the installed scope.
    value_ = KwValue(KwNameScope::getDataName(text_.tempSubStringBetween(start, i)));
}

void KwTokenizer::readString(int32_t start)
{
    const int32_t n = text_.length();
    char16_t q = text_.charAt(start);
    UnicodeString s;
    int32_t i = start + 1;
    while (i < n && text_.charAt(i) != q) {
        char16_t c = text_.charAt(i);
        // A backslash that ends the text has nothing to escape and is kept as a character; in
        // XSL-FO every backslash is.
        if (c == u'\\' && type_ != TYPE_XSLFO && i + 1 < n) {
            // CSS escapes: up to six hex digits and one optional blank, an
            // escaped line break (removed), or any other character as it is.
            ++i;
            int32_t h = 0;
            UChar32 cp = 0;
            while (h < 6 && i < n && hexDigitValue(text_.charAt(i)) >= 0) {
                cp = cp * 16 + hexDigitValue(text_.charAt(i));
                ++i;
                ++h;
            }
            if (h > 0) {
                // The blank only marks where the digits stop, so it is dropped: "\41 B" gives
                // "AB", while "\41B" is the single character U+041B.
                if (i < n && isSpace(text_.charAt(i)))
                    ++i;
                // Zero, surrogates and values beyond Unicode are replaced by U+FFFD. Six digits
                // reach at most 0xFFFFFF, so cp cannot overflow.
                if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    cp = 0xFFFD;
                s.append(cp);
                continue;
            }
            if (text_.charAt(i) != u'\n')
                s += text_.charAt(i);
            ++i;
            continue;
        }
        s += c;
        ++i;
    }
    // An unterminated string runs to the end of the text.
    pos_ = i < n ? i + 1 : n;
    tokenType_ = TOKEN_STRING;
    value_ = KwValue(s, KW_UNIT_TEXT);
}

// On failure nothing has been changed, so read goes on with its other cases and returns the "#" as
// a delimiter.
bool KwTokenizer::readColor(int32_t start)
{
    const int32_t n = text_.length();
    int32_t i = start + 1;
    while (i < n && hexDigitValue(text_.charAt(i)) >= 0)
        ++i;
    int32_t digits = i - start - 1;
    // The digits must end the word, so that "#abcd" or "#abc-d" is refused and not cut down to
    // "#abc".
    if ((digits != 3 && digits != 6) || isNameStart(i) || (i < n && text_.charAt(i) == u'-'))
        return false;
    uint32_t rgb = 0;
    for (int32_t k = start + 1; k < i; ++k) {
        uint32_t d = static_cast<uint32_t>(hexDigitValue(text_.charAt(k)));
        // In the short form each digit is doubled: "#f80" grows through 0xff and 0xff88 to
        // 0xff8800, the same value as "#ff8800".
        rgb = digits == 3 ? (rgb << 8) | (d << 4) | d : (rgb << 4) | d;
    }
    pos_ = i;
    tokenType_ = TOKEN_COLOR;
    value_ = KwValue(KwColor(rgb));
    return true;
}

bool KwTokenizer::readUrl(int32_t start)
{
    const int32_t n = text_.length();
    if (start + 4 > n || text_.caseCompare(start, 4, u"url(", 0) != 0)
        return false;
    pos_ = start + 4;
    skipSpace();
    UnicodeString uri;
    if (pos_ < n && isQuote(text_.charAt(pos_))) {
        // readString also sets tokenType_ and value_; both are overwritten below, after the text
        // has been taken out.
        readString(pos_);
        uri = value_.getStringValue();
        skipSpace();
        if (pos_ < n && text_.charAt(pos_) == u')')
            ++pos_;
    } else {
        int32_t i = pos_;
        while (i < n && text_.charAt(i) != u')')
            ++i;
        // Blanks before the ")" are not part of the address: "url( a.png )" gives "a.png". Without
        // a ")" the address runs to the end of the text.
        int32_t e = i;
        while (e > pos_ && isSpace(text_.charAt(e - 1)))
            --e;
        uri = text_.tempSubStringBetween(pos_, e);
        pos_ = i < n ? i + 1 : n;
    }
    tokenType_ = TOKEN_URI;
    value_ = KwValue(uri, KW_UNIT_URI);
    return true;
}

// The offset after the ")" that closes the "(" at open, quotes respected;
// the end of the text when it is never closed.
int32_t KwTokenizer::matchParen(int32_t open) const
{
    const int32_t n = text_.length();
    int32_t depth = 0;
    char16_t quote = 0;
    for (int32_t i = open; i < n; ++i) {
        char16_t c = text_.charAt(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i + 1;
        }
    }
    return n;
}

// Returns the text up to the next separator outside quotes and parentheses, trimmed and without
// one enclosing pair of quotes. With a comma, "f(a, b), 'c'" gives "f(a, b)" and then "c". A
// separator of ' ' stands for any white space. An empty result can mean an empty part or the end
// of the text.
UnicodeString KwTokenizer::nextSeparatedValue(char16_t separator)
{
    if (pushedBack_) {
        pushedBack_ = false;
        // Raw text is wanted here, so a pushed-back token is undone by returning to its first
        // character.
        pos_ = start_;
    }
    const int32_t n = text_.length();
    if (separator == u' ')
        skipSpace();
    int32_t start = pos_;
    int32_t depth = 0;
    char16_t quote = 0;
    int32_t i = start;
    for (; i < n; ++i) {
        char16_t c = text_.charAt(i);
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (separator == u' ' ? (isSpace(c) && depth == 0) : (c == separator && depth == 0))
            break;
        if (isQuote(c))
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && depth > 0)
            --depth;
    }
    pos_ = i < n ? i + 1 : n;
    end_ = pos_;
    int32_t b = start;
    int32_t e = i;
    while (b < e && isSpace(text_.charAt(b)))
        ++b;
    while (e > b && isSpace(text_.charAt(e - 1)))
        --e;
    // The length test keeps a lone quote from being taken as both ends of a pair.
    if (e - b >= 2 && isQuote(text_.charAt(b)) && text_.charAt(e - 1) == text_.charAt(b)) {
        ++b;
        --e;
    }
    // The ICU string returned shares the buffer of text_ until it is copied, so a caller that
    // outlives that text has to keep a copy.
    return text_.tempSubStringBetween(b, e);
}

} // namespace KwCommonNS
