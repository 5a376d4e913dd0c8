/*
 * Finds the first value in a range of PDF text, tells its type and returns its text. The searching
 * is left to the finders of MatchList; the functions here choose a finder and copy its first match
 * into a string. classifyValue runs one finder per type and compares where the matches begin, and
 * getValueText maps a type back to its finder. References are returned as text, not followed.
 */
#include "ValueFunctions.h"

#include "MatchList.h"
#include "StreamData.h"

namespace RynPageImportNS {

namespace {

using Finder = void (MatchList::*)(const char*, const char*);

// The match is copied into a string, so the result does not depend on the list or the caller's
// buffer. No match gives "".
std::string firstText(Finder finder, const char* start, const char* end)
{
    MatchList list;
    (list.*finder)(start, end);
    return list.empty() ? std::string() : std::string(list.front().text());
}

} // namespace

// The pointers lead into the caller's buffer and are valid only as long as it is. Equal pointers
// mean that no dictionary was found, which callers test for.
std::pair<const char*, const char*> getDictionaryRange(const char* start, const char* end)
{
    MatchList list;
    list.findFirstDictionary(start, end);
    if (list.empty())
        return {start, start};
    return {list.front().start, list.front().end};
}

std::string getFirstBoolean(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstBoolean, start, end);
}

std::string getFirstNumber(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstNumber, start, end);
}

std::string getFirstString(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstString, start, end);
}

std::string getFirstName(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstName, start, end);
}

std::string getFirstArray(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstArray, start, end);
}

std::string getFirstDictionary(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstDictionary, start, end);
}

std::string getFirstNull(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstNull, start, end);
}

std::string getFirstReference(const char* start, const char* end)
{
    return firstText(&MatchList::findFirstReference, start, end);
}

EValueType classifyValue(const char* start, const char* end)
{
    struct Kind {
        Finder finder;
        EValueType type;
    };
    // The order is the tie-break: for "12 0 R" the number and the reference both start at 0, and
    // the reference wins because it comes later. Moving an entry changes such results.
    static constexpr Kind kinds[] = {
        {&MatchList::findFirstBoolean, VT_BOOLEAN},
        {&MatchList::findFirstNumber, VT_NUMBER},
        {&MatchList::findFirstString, VT_STRING},
        {&MatchList::findFirstName, VT_NAME},
        {&MatchList::findFirstArray, VT_ARRAY},
        {&MatchList::findFirstDictionary, VT_DICTIONARY},
        {&MatchList::findStreamStart, VT_STREAM},
        {&MatchList::findFirstNull, VT_NULL},
        {&MatchList::findFirstReference, VT_REFERENCE},
    };
    EValueType best = VT_NONE;
    const char* bestStart = nullptr;
    for (const Kind& kind : kinds) {
        MatchList list;
        (list.*kind.finder)(start, end);
        if (list.empty())
            continue;
        // For "<< /A 1 >>" the number at 6 is best first, then the name at 3, then the dictionary
        // at 0. bestStart is read only once a type has been found.
        if (best == VT_NONE || list.front().start <= bestStart) {
            best = kind.type;
            bestStart = list.front().start;
        }
    }
    return best;
}

EValueType classifyText(std::string_view text)
{
    const char* start = text.data();
    const char* end = start + text.size();
    MatchList list;
    list.findStreamStart(start, end);
    // Ending the range two bytes into the match keeps the stream's contents away from the finders,
    // which could otherwise find values in binary data.
    if (!list.empty())
        end = list.front().start + 2;
    return classifyValue(start, end);
}

std::string getValueText(const char* start, const char* end, EValueType type)
{
    switch (type) {
    case VT_BOOLEAN:
        return getFirstBoolean(start, end);
    case VT_NUMBER:
        return getFirstNumber(start, end);
    case VT_STRING:
        return getFirstString(start, end);
    case VT_NAME:
        return getFirstName(start, end);
    case VT_ARRAY:
        return getFirstArray(start, end);
    case VT_DICTIONARY:
        return getFirstDictionary(start, end);
    case VT_NULL:
        return getFirstNull(start, end);
    case VT_REFERENCE:
        return getFirstReference(start, end);
    case VT_STREAM:
        // Unlike the other cases this is no plain cut: the filters run, so it can throw when
        // decoding fails.
        return getStreamData(std::string(start, end));
    default:
        return std::string();
    }
}

std::string getFirstValue(const char* start, const char* end)
{
    // The range is searched twice, first for the type and then for the text; with no value the
    // type is VT_NONE and the result "".
    return getValueText(start, end, classifyValue(start, end));
}

std::string getValueOfType(std::string_view text, EValueType type)
{
    return getValueText(text.data(), text.data() + text.size(), type);
}

std::string stripParentheses(std::string_view text)
{
    const size_t first = text.find_first_not_of('(');
    const size_t last = text.find_last_not_of(')');
    // "()" gives first 1 and last 0, and "((" has no first at all; both come back as "".
    if (first == std::string_view::npos || last == std::string_view::npos || last < first)
        return std::string();
    return std::string(text.substr(first, last - first + 1));
}

} // namespace RynPageImportNS
