#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The byte classes of PDF syntax and the matching rules of its tokens, over
// a range of bytes held in memory. Bytes are not decoded; NUL is an ordinary
// byte and counts as white space.

namespace RynPageImportNS {

// White space here: NUL, TAB, LF, FF, CR and space (VT is not, unlike in
// the token reader of the object classes).
constexpr bool isWhiteSpace(uint8_t c)
{
    return c == 0x00 || c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

constexpr bool isDelimiterByte(uint8_t c)
{
    return c == '%' || c == '(' || c == ')' || c == '/' || c == '<' || c == '>' || c == '['
        || c == ']' || c == '{' || c == '}';
}

// Neither white space nor a delimiter; bytes 0x80 to 0xFF included.
constexpr bool isRegular(uint8_t c)
{
    return !isWhiteSpace(c) && !isDelimiterByte(c);
}

constexpr bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isHexDigit(uint8_t c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr bool isAlphaNumeric(uint8_t c)
{
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The state a rule works on: a range [begin, end) of bytes and the current
// position. The bytes belong to the caller and must outlive the state.
// A rule either succeeds and leaves cur after what it matched, or fails and
// leaves cur where it was; no rule reads at or beyond end.
struct ScanState {
    const uint8_t* begin = nullptr;
    const uint8_t* cur = nullptr;
    const uint8_t* end = nullptr;

    ScanState() = default;
    ScanState(const char* first, const char* last)
        : begin(reinterpret_cast<const uint8_t*>(first)),
          cur(reinterpret_cast<const uint8_t*>(first)),
          end(reinterpret_cast<const uint8_t*>(last))
    {
    }
    bool atEnd() const { return cur >= end; }
    size_t offset() const { return static_cast<size_t>(cur - begin); }
};

// Rules. The skip rules always succeed.
bool matchWhiteSpaces(ScanState& s);
bool skipWhiteSpaces(ScanState& s);
bool skipAlphaNumerics(ScanState& s);
bool skipHexDigits(ScanState& s);
// Test only: the byte at cur is a delimiter.
bool isDelimiter(const ScanState& s);
bool matchRegularChar(ScanState& s);
bool matchRegularChars(ScanState& s);
// An optional sign, then one or more digits.
bool matchInteger(ScanState& s);
// A number: an optional sign, then digits with an optional "." and more
// digits, or "." and one or more digits (".5", "-.5", "5." and "5.25").
bool matchNumber(ScanState& s);
// Integer, white space, integer, white space, "R".
bool matchReference(ScanState& s);

bool matchDictOpen(ScanState& s);
bool matchDictClose(ScanState& s);
// Moves cur to the next "<<" or ">>" without consuming it.
bool skipToNextDictBracket(ScanState& s);
// Scans to the first ">>" and consumes it.
bool skipToDictClose(ScanState& s);
// The inside of a dictionary up to (not including) the ">>" that closes it.
// Literal strings, hexadecimal strings and comments are passed over whole,
// so brackets inside them do not count. Always succeeds; when the
// dictionary is not closed cur stays where it was.
bool skipDictBody(ScanState& s);
bool matchDictionary(ScanState& s);

bool skipToNextArrayBracket(ScanState& s);
bool skipToArrayClose(ScanState& s);
// The inside of an array, as skipDictBody.
bool skipArrayBody(ScanState& s);
bool matchArray(ScanState& s);

// A parenthesis is escaped when it is not the first byte of the range and
// the byte before it is a backslash.
bool matchOpenParen(ScanState& s);
bool matchCloseParen(ScanState& s);
bool skipToNextParen(ScanState& s);
bool skipToCloseParen(ScanState& s);
// The inside of a literal string, balanced parentheses included.
bool skipStringBody(ScanState& s);
bool matchLiteralString(ScanState& s);
// matchLiteralString for many positions of one range, remembering what each
// position gave.
class LiteralStringMatcher {
public:
    bool match(ScanState& s);

private:
    std::vector<int64_t> memo_;
};
// "<", hexadecimal digits, ">" (no white space inside; "<>" is empty).
bool matchHexString(ScanState& s);

} // namespace RynPageImportNS
