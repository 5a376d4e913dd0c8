/*
 * Searches a byte range for PDF tokens and records the start and end of each one found. Each
 * finder passes a small pattern function to scan, which tries it at one position after another;
 * findFirstString has a loop of its own because its matcher keeps state between positions.
 * Patterns move the cursor of a shared ScanState, and its final place becomes the end of the
 * match. Results are added to those of earlier calls until clear is called.
 */
#include "MatchList.h"

#include "PdfLexer.h"

#include <cstring>

namespace RynPageImportNS {

namespace {

// The cursor moves only when the whole text fits, so a caller can try another word at the same
// place after a failure. No word boundary is asked for.
bool literal(ScanState& s, const char* text)
{
    const size_t n = std::strlen(text);
    if (static_cast<size_t>(s.end - s.cur) < n || std::memcmp(s.cur, text, n) != 0)
        return false;
    s.cur += n;
    return true;
}

void scan(std::vector<Match>& out, const char* start, const char* end, bool every,
          bool (*pattern)(ScanState&))
{
    // A null or empty range records nothing.
    if (!start || end <= start)
        return;
    ScanState s(start, end);
    const uint8_t* pos = s.begin;
    while (pos < s.end) {
        // The cursor is set anew for each try, so a pattern may leave it anywhere when it fails.
        // s.begin stays at the start of the range, which lets patterns look at the byte before
        // pos.
        s.cur = pos;
        if (pattern(s)) {
            out.push_back({reinterpret_cast<const char*>(pos), reinterpret_cast<const char*>(s.cur)});
            if (!every)
                return;
            // Matches do not overlap: in "/A/B" the second search starts at the second slash. An
            // empty match still moves on by one byte, so the loop ends.
            pos = s.cur > pos ? s.cur : pos + 1;
        } else {
            ++pos;
        }
    }
}

bool streamWord(ScanState& s)
{
    return literal(s, "stream");
}

bool ascii85Name(ScanState& s)
{
    return literal(s, "/ASCII85Decode");
}

// For "stream", CR, LF and then data, the match covers eight bytes and ends at the first data
// byte.
bool streamKeyword(ScanState& s)
{
    if (!literal(s, "stream"))
        return false;
    if (s.atEnd())
        return false;
    return skipWhiteSpaces(s);
}

bool streamStart(ScanState& s)
{
    return matchDictClose(s) && skipWhiteSpaces(s) && literal(s, "stream");
}

bool boolean(ScanState& s)
{
    return literal(s, "true") || literal(s, "false");
}

bool nullWord(ScanState& s)
{
    return literal(s, "null");
}

// At least one regular character must follow the slash, so a slash alone is no name here.
bool name(ScanState& s)
{
    const uint8_t* start = s.cur;
    if (s.atEnd() || *s.cur != '/')
        return false;
    ++s.cur;
    if (!matchRegularChars(s)) {
        s.cur = start;
        return false;
    }
    return true;
}

// Unlike name, this takes a slash with no alphanumerics after it, provided that some byte follows,
// and stops at the first other character: "/A-B" gives "/A".
bool simpleName(ScanState& s)
{
    if (s.atEnd() || *s.cur != '/' || s.cur + 1 >= s.end)
        return false;
    ++s.cur;
    return skipAlphaNumerics(s);
}

} // namespace

void MatchList::findStreamWord(const char* start, const char* end)
{
    scan(matches_, start, end, false, streamWord);
}

void MatchList::findAscii85Name(const char* start, const char* end)
{
    scan(matches_, start, end, false, ascii85Name);
}

void MatchList::findStreamKeyword(const char* start, const char* end)
{
    scan(matches_, start, end, false, streamKeyword);
}

void MatchList::findStreamStart(const char* start, const char* end)
{
    scan(matches_, start, end, false, streamStart);
}

void MatchList::findFirstBoolean(const char* start, const char* end)
{
    scan(matches_, start, end, false, boolean);
}

void MatchList::findFirstNull(const char* start, const char* end)
{
    scan(matches_, start, end, false, nullWord);
}

void MatchList::findFirstNumber(const char* start, const char* end)
{
    scan(matches_, start, end, false, matchNumber);
}

// In "5 12 0 R" the try at 5 fails because 0 stands where R is needed, and the match found is "12
// 0 R".
void MatchList::findFirstReference(const char* start, const char* end)
{
    scan(matches_, start, end, false, matchReference);
}

void MatchList::findAllReferences(const char* start, const char* end)
{
    scan(matches_, start, end, true, matchReference);
}

void MatchList::findFirstName(const char* start, const char* end)
{
    scan(matches_, start, end, false, name);
}

void MatchList::findAllNames(const char* start, const char* end)
{
    scan(matches_, start, end, true, name);
}

void MatchList::findAllSimpleNames(const char* start, const char* end)
{
    scan(matches_, start, end, true, simpleName);
}

// The leftmost array that closes wins, which is normally the outer one. In "[1 [2]" the outer one
// is never closed, so "[2]" is recorded.
void MatchList::findFirstArray(const char* start, const char* end)
{
    scan(matches_, start, end, false, matchArray);
}

void MatchList::findFirstDictionary(const char* start, const char* end)
{
    scan(matches_, start, end, false, matchDictionary);
}

void MatchList::findFirstString(const char* start, const char* end)
{
    if (!start || end <= start)
        return;
    // One matcher serves the whole loop, so what it learned at one position is reused at the next.
    // When it fails it leaves the cursor in place for the hexadecimal try.
    LiteralStringMatcher literal;
    ScanState s(start, end);
    for (const uint8_t* pos = s.begin; pos < s.end; ++pos) {
        s.cur = pos;
        if (literal.match(s) || matchHexString(s)) {
            matches_.push_back({reinterpret_cast<const char*>(pos), reinterpret_cast<const char*>(s.cur)});
            return;
        }
    }
}

} // namespace RynPageImportNS
