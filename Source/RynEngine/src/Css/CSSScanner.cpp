/*
 * Turns CSS text into tokens on demand, with room for one token to be pushed back. nextToken
 * returns the pushed-back token or a new one from scan, and drops the kinds its mode skips. scan
 * marks the start in tokenStart_, moves p_ past the token with the help of the consume methods,
 * and lets setSource add the raw text and position. The pointers run over the NUL-terminated
 * buffer of text_, and the NUL unit stops the loops. numbersOnly_ changes how names and numbers
 * are split.
 */
#include "Css/CSSParser.h"

#include "Css/CssLimits.h"
#include "Css/CssText.h"

#include <KwCommon/KwChar.h>
#include <KwCommon/KwUtil.h>

#include <unicode/uchar.h>

#include <algorithm>

namespace RynEngine {

namespace {

bool isCssDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isCssSpaceUnit(char16_t c)
{
    return KwChar::isCssWhitespace(c);
}

bool isRangeDigit(char16_t c)
{
    return c == u'?' || isCssHexDigit(c);
}

// A shorter p differs from s at its NUL, so the loop stops there and does not read past the
// buffer.
bool startsWithText(const char16_t* p, const char16_t* s)
{
    for (; *s; ++p, ++s) {
        if (*p != *s)
            return false;
    }
    return true;
}

// A number stands at p: a digit, "." and a digit, or a sign before either.
bool startsNumber(const char16_t* p)
{
    if (*p == u'+' || *p == u'-')
        ++p;
    return isCssDigit(p[0]) || (p[0] == u'.' && isCssDigit(p[1]));
}

// CSS_END is in none of these lists, which is what ends the loop in nextToken at the end of the
// text.
bool skippedInMode(int32_t kind, int32_t mode)
{
    switch (mode) {
    case CSSParser::SKIP_COMMENTS:
        return kind == CSS_COMMENT;
    case CSSParser::SKIP_SPACE:
        return kind == CSS_COMMENT || kind == CSS_S;
    case CSSParser::SKIP_MARKUP:
        return kind == CSS_COMMENT || kind == CSS_S || kind == CSS_CDO || kind == CSS_CDC;
    default:
        return false;
    }
}

} // namespace

CSSParser::CSSParser(const UnicodeString& text, Formatter* formatter, const UnicodeString& baseUri)
    : token_(makeKw<CSSToken>())
    , text_(text.isBogus() ? UnicodeString() : text)
    , formatter_(formatter)
{
    // begin_, p_ and tokenStart_ point into the buffer of text_, so text_ must not change while
    // the parser is in use. buildLineTable reads through begin_ and has to come after it.
    begin_ = text_.getTerminatedBuffer();
    p_ = begin_;
    tokenStart_ = begin_;
    if (!baseUri.isEmpty())
        baseUri_ = RyUri(baseUri, KwUri::URISTR_URI);
    buildLineTable();
}

CSSParser::~CSSParser() = default;

// A pushed-back token counts as unread, so the offset is its start. readNth seeks to this offset
// to scan such a token again.
int32_t CSSParser::getOffset() const
{
    return offsetOf(pushedBack_ ? tokenStart_ : p_);
}

void CSSParser::seek(int32_t offset)
{
    if (offset < 0 || offset > text_.length())
        offset = text_.length();
    p_ = begin_ + offset;
    tokenStart_ = p_;
    pushedBack_ = false;
}

int32_t CSSParser::nextToken(int32_t mode)
{
    for (;;) {
        int32_t kind;
        // The pushed-back token passes the same mode test as a scanned one: a space pushed back by
        // one caller is dropped when the next asks with SKIP_SPACE.
        if (pushedBack_) {
            pushedBack_ = false;
            kind = token_->kind;
        } else {
            kind = scan();
        }
        if (!skippedInMode(kind, mode))
            return kind;
    }
}

CSSToken& CSSParser::freshToken()
{
    // A count of 1 means that the parser alone holds the token, so it can be reused. If a caller
    // has kept it, as parseSelector does with afterPseudo, a new one is made and the kept one
    // stays as it was.
    if (token_->getRefCount() == 1)
        token_->reset();
    else
        token_ = makeKw<CSSToken>();
    return *token_;
}

void CSSParser::consumeEscape()
{
    ++p_; // the backslash
    // Stepping over the NUL here would leave the buffer. A newline is left for the caller's loop
    // to judge.
    if (*p_ == 0 || KwChar::isCssNewline(*p_))
        return;
    if (isCssHexDigit(*p_)) {
        for (int32_t n = 0; n < CssLimits::MAX_ESCAPE_HEX_DIGITS && isCssHexDigit(*p_); ++n)
            ++p_;
        // One space after the digits belongs to the escape: in "\31 a" it keeps the a from being
        // read as a third digit.
        if (isCssSpaceUnit(*p_))
            ++p_;
        return;
    }
    ++p_;
}

bool CSSParser::consumeName()
{
    // The first code unit is a name-start one or a hyphen before one, which
    // the caller has checked.
    bool escaped = false;
    // The flag lets the opening unit through, since a hyphen is not a name start. With
    // numbersOnly_ a name stops at a digit or hyphen, so "n-1" gives the name n and leaves -1 for
    // a number.
    for (bool first = true; first || (numbersOnly_ ? isCssNameStart(*p_) : isCssNameChar(*p_)); first = false) {
        if (*p_ == u'\\') {
            consumeEscape();
            escaped = true;
        } else {
            ++p_;
        }
    }
    return escaped;
}

bool CSSParser::consumeString(CSSToken& t)
{
    const char16_t quote = *p_++;
    const char16_t* from = p_;
    bool escaped = false;
    // A newline does not end the string; the closing quote or the end of the text does.
    // consumeEscape passes over an escaped quote.
    while (*p_ && *p_ != quote) {
        if (*p_ == u'\\') {
            consumeEscape();
            escaped = true;
        } else {
            ++p_;
        }
    }
    const UnicodeString content = textFrom(from);
    t.value = escaped ? cssUnescape(content) : content;
    if (*p_ != quote)
        return false;
    ++p_;
    return true;
}

void CSSParser::consumeUri(CSSToken& t)
{
    // url( has been consumed.
    while (isCssSpaceUnit(*p_))
        ++p_;
    bool closed = true;
    if (*p_ == u'"' || *p_ == u'\'') {
        closed = consumeString(t);
    } else {
        const char16_t* from = p_;
        bool escaped = false;
        while (isCssUrlChar(*p_) || *p_ == u'\\') {
            if (*p_ == u'\\') {
                consumeEscape();
                escaped = true;
            } else {
                ++p_;
            }
        }
        const UnicodeString address = textFrom(from);
        t.value = escaped ? cssUnescape(address) : address;
    }
    while (isCssSpaceUnit(*p_))
        ++p_;
    if (closed && *p_ == u')') {
        ++p_;
        t.kind = CSS_URI;
        return;
    }
    // In "url(a b)" the address stops at the space and b is not the closing parenthesis. The token
    // becomes invalid with the value "url(a ", and the next scan starts at b.
    t.kind = CSS_INVALID;
    t.value = textFrom(tokenStart_);
}

bool CSSParser::consumeNumber(CSSToken& t)
{
    if (!startsNumber(p_))
        return false;
    const char16_t* end = p_;
    // CSS numbers have no exponent: 1e3 is the number 1 with the unit e3.
    t.number = KwUtil::parseNumber(p_, &end, false);
    p_ = end;
    t.kind = CSS_NUMBER;
    // With numbersOnly_ the unit stays unread: "2n" becomes the number 2 and the identifier n
    // instead of a dimension, which readNth relies on.
    if (!numbersOnly_) {
        if (*p_ == u'%') {
            ++p_;
            t.kind = CSS_PERCENTAGE;
            t.value = u"%";
        } else if ((*p_ == u'-' && isCssNameStart(p_[1])) || isCssNameStart(*p_)) {
            const char16_t* unit = p_;
            const bool escaped = consumeName();
            const UnicodeString text = textFrom(unit);
            t.value = escaped ? cssUnescape(text) : text;
            t.kind = CSS_DIMENSION;
        }
    }
    t.numberText = textFrom(tokenStart_);
    return true;
}

int32_t CSSParser::scan()
{
    tokenStart_ = p_;
    CSSToken& t = freshToken();
    const char16_t c = *p_;
    // p_ stays on the NUL, so a further call gives CSS_END again and callers need not push it
    // back.
    if (c == 0) {
        t.kind = CSS_END;
    } else if (c == u'/' && p_[1] == u'*') {
        p_ += 2;
        while (*p_ && !(p_[0] == u'*' && p_[1] == u'/'))
            ++p_;
        // A comment left open runs to the end of the text and is still a CSS_COMMENT.
        if (*p_)
            p_ += 2;
        t.kind = CSS_COMMENT;
    } else if (isCssSpaceUnit(c)) {
        while (isCssSpaceUnit(*p_))
            ++p_;
        t.kind = CSS_S;
    } else if ((c == u'U' || c == u'u') && p_[1] == u'+' && isRangeDigit(p_[2])) {
        // A range is tested before identifiers, which would otherwise take the U as a name.
        p_ += 2;
        for (int32_t n = 0; n < CssLimits::MAX_UNICODE_RANGE_DIGITS && isRangeDigit(*p_); ++n)
            ++p_;
        if (*p_ == u'-' && isRangeDigit(p_[1])) {
            ++p_;
            for (int32_t n = 0; n < CssLimits::MAX_UNICODE_RANGE_DIGITS && isRangeDigit(*p_); ++n)
                ++p_;
        }
        t.kind = CSS_UNICODE_RANGE;
        t.value = textFrom(tokenStart_);
    } else {
        // Identifier forms, with or without @.
        const bool at = c == u'@';
        if (at)
            ++p_;
        if ((*p_ == u'-' && isCssNameStart(p_[1])) || isCssNameStart(*p_)) {
            const char16_t* name = p_;
            const bool escaped = consumeName();
            const UnicodeString text = textFrom(name);
            t.value = escaped ? cssUnescape(text) : text;
            if (at) {
                t.kind = CSS_ATKEYWORD;
            } else if (*p_ == u'(') {
                ++p_;
                // The name is compared after unescaping and without case, so "URL(" and "\75rl("
                // count as well.
                if (t.value.caseCompare(u"url", -1, U_FOLD_CASE_DEFAULT) == 0) {
                    t.value.remove();
                    consumeUri(t);
                } else {
                    t.kind = CSS_FUNCTION;
                }
            } else {
                t.kind = CSS_IDENT;
            }
        } else {
            // Gives back an "@" that no name follows; it then becomes a token of its own.
            p_ = tokenStart_;
            if (!consumeNumber(t)) {
                const char16_t d = *p_;
                if (d == u'"' || d == u'\'') {
                    t.kind = consumeString(t) ? CSS_STRING : CSS_INVALID;
                } else if (d == u'#' && isCssNameChar(p_[1])) {
                    ++p_;
                    const char16_t* name = p_;
                    bool escaped = false;
                    // Unlike an identifier, a hash may begin with a digit, as #1a2b3c does.
                    // parseConditions applies the stricter form to ids.
                    while (isCssNameChar(*p_)) {
                        if (*p_ == u'\\') {
                            consumeEscape();
                            escaped = true;
                        } else {
                            ++p_;
                        }
                    }
                    const UnicodeString text = textFrom(name);
                    t.value = escaped ? cssUnescape(text) : text;
                    t.kind = CSS_HASH;
                } else if (p_[1] == u'=' && (d == u'~' || d == u'|' || d == u'^' || d == u'$' || d == u'*')) {
                    p_ += 2;
                    t.kind = d == u'~' ? CSS_INCLUDES
                        : d == u'|'    ? CSS_DASHMATCH
                        : d == u'^'    ? CSS_PREFIXMATCH
                        : d == u'$'    ? CSS_SUFFIXMATCH
                                       : CSS_SUBSTRINGMATCH;
                } else if (startsWithText(p_, u"<!--")) {
                    p_ += 4;
                    t.kind = CSS_CDO;
                } else if (startsWithText(p_, u"<![CDATA[")) {
                    p_ += 9;
                    t.kind = CSS_CDO;
                } else if (startsWithText(p_, u"-->") || startsWithText(p_, u"]]>")) {
                    p_ += 3;
                    t.kind = CSS_CDC;
                } else {
                    ++p_;
                    // The code unit itself serves as the kind, which is why the parser compares
                    // kinds with u',' or u'+'.
                    t.kind = d;
                }
            }
        }
    }
    setSource(t);
    return t.kind;
}

void CSSParser::setSource(CSSToken& t)
{
    if (p_ != tokenStart_)
        t.sourceText.setTo(tokenStart_, static_cast<int32_t>(p_ - tokenStart_));
    findLineColumn(offsetOf(tokenStart_), t.line, t.column);
}

void CSSParser::buildLineTable()
{
    lineTable_.clear();
    const int32_t n = text_.length();
    char16_t ending = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = begin_[i];
        if (ending == 0 && KwChar::isCssNewline(c))
            ending = c;
        // The first line ending found sets the kind that counts for the whole text: after a first
        // "\n", a lone "\r" starts no line.
        if (ending == 0 || c != ending)
            continue;
        if (c == u'\r' && i + 1 < n && begin_[i + 1] == u'\n')
            ++i;
        lineTable_.push_back(i + 1);
    }
    // This last entry lies beyond the highest offset, so the forward walk in findLineColumn stops
    // at it. "a\nb" gives the entries 2 and 4.
    lineTable_.push_back(n + 1);
}

void CSSParser::findLineColumn(int32_t offset, int32_t& line, int32_t& column) const
{
    // The line is 1 + the number of entries at or below the offset. Tokens
    // come in order, so the entry after the last answer is tried first;
    // a seek backwards searches.
    auto at = [&](size_t i) { return i < lineTable_.size() ? lineTable_[i] : INT32_MAX; };
    size_t k = lineHint_;
    if (k > 0 && at(k - 1) > offset) {
        k = static_cast<size_t>(std::upper_bound(lineTable_.begin(), lineTable_.end(), offset) - lineTable_.begin());
    } else {
        while (at(k) <= offset)
            ++k;
    }
    lineHint_ = k;
    line = static_cast<int32_t>(k) + 1;
    const int32_t lineStart = k == 0 ? 0 : lineTable_[k - 1];
    // For "a\nb" and offset 2, k is 1, the line is 2 and the column is 2 - 2 + 1 = 1. Columns
    // count UTF-16 units.
    column = offset - lineStart + 1;
}

} // namespace RynEngine
