// Any text through every finder and value function of the value finder:
// nothing may read outside the text, crash or hang.

#include "rynpageimport_findingvalue/MatchList.h"
#include "rynpageimport_findingvalue/StreamData.h"
#include "rynpageimport_findingvalue/ValueFunctions.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

using namespace RynPageImportNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's bytes, so that a read past its end is
    // seen by the address checks.
    std::vector<char> bytes(data, data + size);
    const char* start = bytes.data();
    const char* end = start + size;

    using Finder = void (MatchList::*)(const char*, const char*);
    static constexpr Finder finders[] = {
        &MatchList::findStreamWord,     &MatchList::findAscii85Name,
        &MatchList::findStreamKeyword,  &MatchList::findStreamStart,
        &MatchList::findFirstBoolean,   &MatchList::findFirstNull,
        &MatchList::findFirstNumber,    &MatchList::findFirstReference,
        &MatchList::findAllReferences,  &MatchList::findFirstName,
        &MatchList::findAllNames,       &MatchList::findAllSimpleNames,
        &MatchList::findFirstArray,     &MatchList::findFirstDictionary,
        &MatchList::findFirstString,
    };
    for (const Finder finder : finders) {
        MatchList list;
        (list.*finder)(start, end);
        for (const Match& m : list.matches())
            if (m.start < start || m.end > end || m.end < m.start)
                std::abort();
    }
    const EValueType type = classifyValue(start, end);
    if (type < VT_NONE || type > VT_REFERENCE)
        std::abort();
    const std::string text(start, size);
    classifyText(text);
    stripParentheses(text);
    getDictionaryRange(start, end);
    try {
        getFirstValue(start, end);
        for (int t = VT_NONE; t <= VT_REFERENCE; ++t)
            getValueOfType(text, static_cast<EValueType>(t));
    } catch (const std::exception&) {
        // A stream whose filter fails raises its message; that is an answer.
    }
    return 0;
}
