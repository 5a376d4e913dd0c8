#pragma once

#include "Css/CSSToken.h"

#include <RynCommon/RyUri.h>

#include <vector>

namespace KwCommonNS {
class KwElement;
}

namespace RynEngine {

using RynCommon::RyUri;

class CSSStyleSheet;
class Condition;
class Formatter;
class Selector;
class SelectorList;

// Reads one style-sheet text: the scanner that cuts the text into tokens on
// demand, and the source positions of the tokens (lines and columns in
// UTF-16 units, from 1). The grammar entries that build the object model
// from the tokens belong to the parser proper.
//
// The text ends at its first NUL, wherever it stands. Scanning takes any
// text in time linear in its length and never fails: a code unit that
// starts no token form becomes a one-character token, an unterminated
// string or url( an INVALID token, an unterminated comment ends at the end.
class CSSParser : public KwRCObject {
    KW_DECLARE_TYPE(CSSParser, KwRCObject, 0xBC7E701Du)
public:
    // Read modes of nextToken: which tokens are skipped.
    enum ReadMode : int32_t {
        READ_ALL = 0,
        SKIP_COMMENTS = 1, // comments
        SKIP_SPACE = 2, // comments and white space
        SKIP_MARKUP = 3, // comments, white space, <!-- --> <![CDATA[ ]]>
    };

    // A bogus text reads as the empty text. The formatter (may be null)
    // receives the parser's messages; the styleSheet, element and start
    // position are set by the creator as it needs them.
    CSSParser(const UnicodeString& text, Formatter* formatter, const UnicodeString& baseUri);

    // Scans the next token in the mode and answers its kind; the token is
    // getToken(). A pushed-back token is answered again (through the same
    // filter of the mode).
    int32_t nextToken(int32_t mode);
    CSSToken* getToken() const { return token_.get(); }
    void pushBack() { pushedBack_ = true; }
    bool isPushedBack() const { return pushedBack_; }

    // The offset of the scan in code units: of the current token's start
    // while it is pushed back, else of the scan position.
    int32_t getOffset() const;
    // Moves the scan to the offset (one below 0 or beyond the text goes to
    // its end) and drops a pushed-back token.
    void seek(int32_t offset);
    int32_t getLength() const { return text_.length(); }
    const UnicodeString& getText() const { return text_; }

    // Number-only scanning for the arguments of the nth- pseudo-classes:
    // numbers take no unit, and a name goes on over name-start code units
    // only, so 2n+1 reads as 2, n, +1.
    void setNumbersOnly(bool on) { numbersOnly_ = on; }
    bool isNumbersOnly() const { return numbersOnly_; }

    // 1-based line and column of an offset.
    void findLineColumn(int32_t offset, int32_t& line, int32_t& column) const;

    int32_t getStartLine() const { return startLine_; }
    int32_t getStartColumn() const { return startColumn_; }
    void setStartPosition(int32_t line, int32_t column)
    {
        startLine_ = line;
        startColumn_ = column;
    }
    CSSStyleSheet* getStyleSheet() const { return styleSheet_; }
    void setStyleSheet(CSSStyleSheet* sheet) { styleSheet_ = sheet; }
    Formatter* getFormatter() const { return formatter_; }
    KwElement* getElement() const { return element_; }
    void setElement(KwElement* element) { element_ = element; }
    const RyUri& getBaseUri() const { return baseUri_; }

    // An engine message of the code on the token (may be null) through the
    // formatter, placed at the token inside the sheet; nothing without a
    // formatter or with code 0.
    void report(int32_t code, const CSSToken* token, const UnicodeString& text1 = UnicodeString(),
        const UnicodeString& text2 = UnicodeString());

    // The selector grammar. parseSelectorList fills the list given (a new
    // one owned by the parser's style sheet when null) and leaves it empty
    // when any selector is invalid; the others answer null on an error,
    // which they have reported.
    KwPtr<SelectorList> parseSelectorList(SelectorList* list);
    KwPtr<Selector> parseSelector();
    KwPtr<Selector> parseCompoundSelector(UnicodeString& pseudoElement);
    KwPtr<Condition> parseConditions(UnicodeString& pseudoElement);
    bool readQualifiedName(UnicodeString& prefix, UnicodeString& localName);

protected:
    ~CSSParser() override;

private:
    // One token in mode READ_ALL.
    int32_t scan();
    // A token record of the parser's own: the current one when nobody else
    // holds it, else a new one.
    CSSToken& freshToken();
    // Consumes an escape at the backslash at p_.
    void consumeEscape();
    // Consumes name characters and escapes from p_; true when an escape was
    // among them.
    bool consumeName();
    // A quoted string from the quote at p_; true when it was closed.
    bool consumeString(CSSToken& t);
    void consumeUri(CSSToken& t);
    bool consumeNumber(CSSToken& t);
    void buildLineTable();
    void setSource(CSSToken& t);
    // One condition after ":" (the token read), null on an error or a
    // pseudo-element name.
    KwPtr<Condition> parsePseudoCondition(UnicodeString& pseudoElement, bool& failed);
    KwPtr<Condition> parseAttributeCondition();
    KwPtr<Condition> parseFunctionCondition(bool& failed);
    // The value of an+b into step and offset; false after a message.
    bool readNth(int32_t& step, int32_t& offset);
    void skipOneSpace();
    // The token of the kind is an IDENT of at least one character.
    bool isNameToken(int32_t kind) const;
    // Pushes the token back unless it is the end of the text.
    void pushBackUnlessEnd(int32_t kind);
    int32_t offsetOf(const char16_t* p) const { return static_cast<int32_t>(p - begin_); }
    UnicodeString textFrom(const char16_t* from) const
    {
        return UnicodeString(from, static_cast<int32_t>(p_ - from));
    }

    int32_t startLine_ = -1;
    int32_t startColumn_ = -1;
    KwPtr<CSSToken> token_;
    UnicodeString text_;
    const char16_t* p_ = nullptr; // the scan position
    const char16_t* begin_ = nullptr;
    const char16_t* tokenStart_ = nullptr;
    bool pushedBack_ = false;
    CSSStyleSheet* styleSheet_ = nullptr;
    Formatter* formatter_ = nullptr;
    RyUri baseUri_;
    // Offsets of the starts of lines 2, 3, ... and a last entry of the
    // length + 1.
    std::vector<int32_t> lineTable_;
    // The line of the last position asked for: tokens come in order, so
    // the next is found from here in constant time.
    mutable size_t lineHint_ = 0;
    KwElement* element_ = nullptr;
    bool numbersOnly_ = false;
    // Functional pseudo-classes open around the selector reader.
    int32_t selectorNesting_ = 0;
};

} // namespace RynEngine
