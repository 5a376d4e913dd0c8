/*
 * Recognises PDF tokens at the cursor of a ScanState, from single characters up to nested arrays,
 * dictionaries and strings. The match functions move the cursor past the token, or return false
 * and leave it where it was, so callers can chain them and try alternatives. Skip functions for
 * runs and bodies accept nothing at all and return true, while the skipTo functions return false
 * without moving when their target is absent. Arrays and dictionaries find their end with an
 * explicit stack in findClose; literal strings use recursion with a table of known results. Both
 * are limited by the same nesting cap.
 */
#include "PdfLexer.h"

#include "PageImportLimits.h"

#include <cstring>
#include <vector>

namespace RynPageImportNS {

namespace {

bool matchBytes(ScanState& s, const char* text)
{
    const size_t n = std::strlen(text);
    if (static_cast<size_t>(s.end - s.cur) < n || std::memcmp(s.cur, text, n) != 0)
        return false;
    s.cur += n;
    return true;
}

// The check for s.begin keeps the look back inside the range.
bool escaped(const ScanState& s, const uint8_t* p)
{
    return p > s.begin && p[-1] == '\\';
}

bool matchDigits(ScanState& s)
{
    const uint8_t* start = s.cur;
    while (s.cur < s.end && isDigit(*s.cur))
        ++s.cur;
    return s.cur > start;
}

// Past a literal string that opens at p, by the string syntax itself: a
// backslash escapes the byte after it, and balanced parentheses nest.
// Null when the string is not closed before end.
const uint8_t* pastLiteralString(const uint8_t* p, const uint8_t* end)
{
    // The scan starts on the opening parenthesis itself, which raises depth to 1, so reaching 0
    // marks its partner. In "(a\)b)c" the escaped one is stepped over and the result points at
    // "c".
    int depth = 0;
    for (; p < end; ++p) {
        if (*p == '\\') {
            ++p;
        } else if (*p == '(') {
            ++depth;
        } else if (*p == ')') {
            if (--depth == 0)
                return p + 1;
        }
    }
    return nullptr;
}

// Finds the bracket that closes the array or dictionary whose inside starts
// at s.cur: `close` is ']' or '>'. Strings, hexadecimal strings and comments
// are passed over whole. Null when the value is not closed, its brackets do
// not pair, or it nests deeper than the cap.
const uint8_t* findClose(const ScanState& s, uint8_t close)
{
    std::vector<uint8_t> open; // the brackets opened inside, '[' or '<'
    const uint8_t* p = s.cur;
    const uint8_t* end = s.end;
    while (p < end) {
        const uint8_t c = *p;
        // Tells "<<" and ">>" from the single brackets of a hexadecimal string.
        const bool twice = p + 1 < end && p[1] == c;
        if (c == '(') {
            // Brackets inside a string are text and must not reach the stack.
            p = pastLiteralString(p, end);
            if (!p)
                return nullptr;
        } else if (c == '%') {
            while (p < end && *p != '\r' && *p != '\n')
                ++p;
        } else if (c == '<' && twice) {
            // The added 1 stands for the outer value, which is not on the stack. With a cap of 3,
            // two brackets may be open inside and a third is refused.
            if (open.size() + 1 >= static_cast<size_t>(PageImportLimits::kMaxNestingDepth))
                return nullptr;
            open.push_back('<');
            p += 2;
        } else if (c == '<') {
            // Everything up to the next ">" is passed over without checking that it is
            // hexadecimal.
            ++p;
            while (p < end && *p != '>')
                ++p;
            if (p == end)
                return nullptr;
            ++p;
        } else if (c == '[') {
            if (open.size() + 1 >= static_cast<size_t>(PageImportLimits::kMaxNestingDepth))
                return nullptr;
            open.push_back('[');
            ++p;
        } else if ((c == '>' && twice) || c == ']') {
            const uint8_t kind = c == ']' ? '[' : '<';
            // With nothing open inside, this bracket must be the one sought. The result points at
            // it and not past it, since the caller consumes it. For the inside of "<</A [1 2]>>",
            // "[" is pushed, "]" removes it, and ">>" then meets an empty stack.
            if (open.empty())
                return (c == close) ? p : nullptr;
            // Brackets that cross, as in "[<<]>>", fail the whole value.
            if (open.back() != kind)
                return nullptr;
            open.pop_back();
            p += c == ']' ? 1 : 2;
        } else {
            ++p;
        }
    }
    return nullptr;
}

// Returns true even when no end was found. The cursor then stays at the start of the body, where
// the caller's test for the closing bracket fails.
bool skipNestedBody(ScanState& s, uint8_t close)
{
    if (const uint8_t* p = findClose(s, close))
        s.cur = p;
    return true;
}

// What matchLiteralString gave at each position of one scan: the end
// offset, kFailed, or kUnknown. Each position is worked out once, so that
// a text of many unclosed "(" costs time in proportion to its length
// squared, not to its nesting too.
constexpr int64_t kUnknown = -2;
// Offsets from s.begin are never negative, which leaves the negative values free as marks.
constexpr int64_t kFailed = -1;

bool matchLiteralStringAt(ScanState& s, int depth, std::vector<int64_t>& memo);

// The body loop shared by strings: N moves to the next bracket, V matches
// a nested value there.
bool skipStringBodyAt(ScanState& s, int depth, std::vector<int64_t>& memo)
{
    while (!s.atEnd()) {
        // Each turn takes one nested string and moves to the parenthesis after it. If any step
        // fails, the cursor returns to the mark, and the caller looks for the closing parenthesis
        // from there. In "(a(b)c)" the first turn passes "(b)" and stops at the last ")"; the
        // second finds no nested string there and ends.
        const uint8_t* mark = s.cur;
        if (!skipToNextParen(s) || !matchLiteralStringAt(s, depth + 1, memo) || s.atEnd()
            || !skipToNextParen(s)) {
            s.cur = mark;
            return true;
        }
    }
    return true;
}

bool matchLiteralStringAt(ScanState& s, int depth, std::vector<int64_t>& memo)
{
    // Tested before the table and not recorded in it, because the same position may be reached
    // again at a smaller depth and succeed.
    if (depth > PageImportLimits::kMaxNestingDepth)
        return false;
    const uint8_t* start = s.cur;
    const auto at = static_cast<size_t>(start - s.begin);
    if (at < memo.size() && memo[at] != kUnknown) {
        if (memo[at] == kFailed)
            return false;
        s.cur = s.begin + memo[at];
        return true;
    }
    bool ok = false;
    if (matchOpenParen(s) && !s.atEnd()) {
        skipStringBodyAt(s, depth, memo);
        ok = !s.atEnd() && skipToCloseParen(s);
    }
    if (!ok)
        s.cur = start;
    // Failures are stored too; they are what saves the repeated work on unclosed parentheses.
    if (at < memo.size())
        memo[at] = ok ? static_cast<int64_t>(s.cur - s.begin) : kFailed;
    return ok;
}

} // namespace

// Needs at least one white-space byte, where skipWhiteSpaces also accepts none.
bool matchWhiteSpaces(ScanState& s)
{
    if (s.atEnd() || !isWhiteSpace(*s.cur))
        return false;
    return skipWhiteSpaces(s);
}

bool skipWhiteSpaces(ScanState& s)
{
    while (s.cur < s.end && isWhiteSpace(*s.cur))
        ++s.cur;
    return true;
}

bool skipAlphaNumerics(ScanState& s)
{
    while (s.cur < s.end && isAlphaNumeric(*s.cur))
        ++s.cur;
    return true;
}

bool skipHexDigits(ScanState& s)
{
    while (s.cur < s.end && isHexDigit(*s.cur))
        ++s.cur;
    return true;
}

bool isDelimiter(const ScanState& s)
{
    return !s.atEnd() && isDelimiterByte(*s.cur);
}

bool matchRegularChar(ScanState& s)
{
    if (s.atEnd() || !isRegular(*s.cur))
        return false;
    ++s.cur;
    return true;
}

bool matchRegularChars(ScanState& s)
{
    if (!matchRegularChar(s))
        return false;
    while (matchRegularChar(s)) {
    }
    return true;
}

// A sign without digits is given back, so the cursor does not rest between the two.
bool matchInteger(ScanState& s)
{
    const uint8_t* start = s.cur;
    if (!s.atEnd() && (*s.cur == '+' || *s.cur == '-'))
        ++s.cur;
    if (!matchDigits(s)) {
        s.cur = start;
        return false;
    }
    return true;
}

bool matchNumber(ScanState& s)
{
    const uint8_t* start = s.cur;
    if (!s.atEnd() && (*s.cur == '+' || *s.cur == '-'))
        ++s.cur;
    const bool whole = matchDigits(s);
    if (!s.atEnd() && *s.cur == '.') {
        ++s.cur;
        // Digits are needed on at least one side of the point: "5." and "-.5" are numbers, "." and
        // "+." are not.
        if (matchDigits(s) || whole)
            return true;
    } else if (whole) {
        return true;
    }
    s.cur = start;
    return false;
}

bool matchReference(ScanState& s)
{
    const uint8_t* start = s.cur;
    // White space is required in both gaps. On "12 0 obj" both integers match, but the missing R
    // puts the cursor back before 12.
    if (matchInteger(s) && matchWhiteSpaces(s) && matchInteger(s) && matchWhiteSpaces(s)
        && !s.atEnd() && *s.cur == 'R') {
        ++s.cur;
        return true;
    }
    s.cur = start;
    return false;
}

bool matchDictOpen(ScanState& s)
{
    return matchBytes(s, "<<");
}

bool matchDictClose(ScanState& s)
{
    return matchBytes(s, ">>");
}

// Stops on the bracket so that the caller can see which kind it is, while skipToDictClose stops
// after it.
bool skipToNextDictBracket(ScanState& s)
{
    for (const uint8_t* p = s.cur; p + 1 < s.end; ++p) {
        if ((p[0] == '<' && p[1] == '<') || (p[0] == '>' && p[1] == '>')) {
            s.cur = p;
            return true;
        }
    }
    return false;
}

bool skipToDictClose(ScanState& s)
{
    for (const uint8_t* p = s.cur; p + 1 < s.end; ++p) {
        if (p[0] == '>' && p[1] == '>') {
            s.cur = p + 2;
            return true;
        }
    }
    return false;
}

bool skipDictBody(ScanState& s)
{
    return skipNestedBody(s, '>');
}

bool matchDictionary(ScanState& s)
{
    const uint8_t* start = s.cur;
    if (!matchDictOpen(s) || s.atEnd()) {
        s.cur = start;
        return false;
    }
    skipDictBody(s);
    // This test also catches a body whose end was not found, since skipDictBody does not report
    // it.
    if (!matchDictClose(s)) {
        s.cur = start;
        return false;
    }
    return true;
}

bool skipToNextArrayBracket(ScanState& s)
{
    for (const uint8_t* p = s.cur; p < s.end; ++p) {
        if (*p == '[' || *p == ']') {
            s.cur = p;
            return true;
        }
    }
    return false;
}

bool skipToArrayClose(ScanState& s)
{
    for (const uint8_t* p = s.cur; p < s.end; ++p) {
        if (*p == ']') {
            s.cur = p + 1;
            return true;
        }
    }
    return false;
}

bool skipArrayBody(ScanState& s)
{
    return skipNestedBody(s, ']');
}

bool matchArray(ScanState& s)
{
    const uint8_t* start = s.cur;
    // A "[" as the last byte cannot be closed, so it is refused at once.
    if (s.atEnd() || *s.cur != '[' || s.cur + 1 >= s.end)
        return false;
    ++s.cur;
    skipArrayBody(s);
    if (s.atEnd() || *s.cur != ']') {
        s.cur = start;
        return false;
    }
    ++s.cur;
    return true;
}

bool matchOpenParen(ScanState& s)
{
    if (s.atEnd() || *s.cur != '(' || escaped(s, s.cur))
        return false;
    ++s.cur;
    return true;
}

bool matchCloseParen(ScanState& s)
{
    if (s.atEnd() || *s.cur != ')' || escaped(s, s.cur))
        return false;
    ++s.cur;
    return true;
}

// Leaves the cursor on the parenthesis, whereas skipToCloseParen goes past the one it finds.
bool skipToNextParen(ScanState& s)
{
    for (const uint8_t* p = s.cur; p < s.end; ++p) {
        if ((*p == '(' || *p == ')') && !escaped(s, p)) {
            s.cur = p;
            return true;
        }
    }
    return false;
}

bool skipToCloseParen(ScanState& s)
{
    for (const uint8_t* p = s.cur; p < s.end; ++p) {
        if (*p == ')' && !escaped(s, p)) {
            s.cur = p + 1;
            return true;
        }
    }
    return false;
}

bool skipStringBody(ScanState& s)
{
    std::vector<int64_t> memo(static_cast<size_t>(s.end - s.begin), kUnknown);
    return skipStringBodyAt(s, 0, memo);
}

bool matchLiteralString(ScanState& s)
{
    // The table covers the whole range and not just the rest of it, because entries are indexed
    // from s.begin.
    std::vector<int64_t> memo(static_cast<size_t>(s.end - s.begin), kUnknown);
    return matchLiteralStringAt(s, 0, memo);
}

bool LiteralStringMatcher::match(ScanState& s)
{
    // The table is renewed only when the range changes size, so one matcher must stay with one
    // text: another range of equal length would get the answers of the first.
    if (memo_.size() != static_cast<size_t>(s.end - s.begin))
        memo_.assign(static_cast<size_t>(s.end - s.begin), kUnknown);
    return matchLiteralStringAt(s, 0, memo_);
}

bool matchHexString(ScanState& s)
{
    const uint8_t* start = s.cur;
    if (s.atEnd() || *s.cur != '<')
        return false;
    ++s.cur;
    // Only digits may stand between the brackets, so "<4a4>" and "<>" match but "<4a 4>" does not.
    // The second "<" of a dictionary opening fails here too, which keeps "<<" from being taken for
    // a string.
    skipHexDigits(s);
    if (s.atEnd() || *s.cur != '>') {
        s.cur = start;
        return false;
    }
    ++s.cur;
    return true;
}

} // namespace RynPageImportNS
