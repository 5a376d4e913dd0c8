#pragma once

#include <string>
#include <string_view>
#include <utility>

// The value functions: the type and the text of the first value of a byte
// range. Every text returned is a new string that the caller owns.

namespace RynPageImportNS {

// The type of a PDF value.
enum EValueType : int {
    VT_NONE = 0, // no value found
    VT_BOOLEAN = 1,
    VT_NUMBER = 2,
    VT_STRING = 3, // literal or hexadecimal
    VT_NAME = 4,
    VT_ARRAY = 5,
    VT_DICTIONARY = 6,
    VT_NULL = 7,
    VT_STREAM = 8,
    VT_REFERENCE = 9,
};

// The range of the first dictionary in [start, end), or (start, start).
std::pair<const char*, const char*> getDictionaryRange(const char* start, const char* end);

// The text of the first match of one finder, as it stands in the source
// (brackets, escapes and the white space inside a reference kept), or "".
std::string getFirstBoolean(const char* start, const char* end);
std::string getFirstNumber(const char* start, const char* end);
std::string getFirstString(const char* start, const char* end);
std::string getFirstName(const char* start, const char* end);
std::string getFirstArray(const char* start, const char* end);
std::string getFirstDictionary(const char* start, const char* end);
std::string getFirstNull(const char* start, const char* end);
std::string getFirstReference(const char* start, const char* end);

// The type of the value that begins first in the range; on equal starts the
// later of boolean, number, string, name, array, dictionary, stream, null,
// reference wins (so "12 0 R" is a reference).
EValueType classifyValue(const char* start, const char* end);
// classifyValue over a whole text, stream data left out.
EValueType classifyText(std::string_view text);

// The text of the first value of the type in the range; VT_STREAM gives the
// decoded stream data of the range's bytes (getStreamData).
std::string getValueText(const char* start, const char* end, EValueType type);
std::string getFirstValue(const char* start, const char* end);
std::string getValueOfType(std::string_view text, EValueType type);

// The text from its first byte that is not "(" to its last that is not ")".
// A hexadecimal string comes back unchanged.
std::string stripParentheses(std::string_view text);

} // namespace RynPageImportNS
