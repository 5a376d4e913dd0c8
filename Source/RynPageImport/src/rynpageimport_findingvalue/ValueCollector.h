#pragma once

#include "MatchList.h"
#include "ValueFunctions.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Key tables and the value collector: a caller names the keys it wants with
// the type of value it expects; the collector walks source objects from a
// starting point and records, for each wanted key of an object's
// dictionary, the key's value resolved through references to that type.

namespace RynPageImportNS {

class CSourFile;

// Keys are compared with their leading and trailing spaces trimmed, byte by
// byte as signed values; a prefix is the smaller.
struct trimmedLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class CKeyValueTable {
public:
    // Registers key with its wanted type; the first type stays. True when
    // the key was new.
    bool addKey(const std::string& key, EValueType type);
    bool hasKey(const std::string& key) const;
    // Throws BaseException for a key not registered.
    EValueType getKeyType(const std::string& key) const;
    void addValue(const std::string& key, const std::string& value);
    size_t getValueCount(const std::string& key) const;
    // The first value recorded for key, or "".
    std::string getValue(const std::string& key) const;

private:
    std::map<std::string, EValueType, trimmedLess> keyTypes;
    std::multimap<std::string, std::string, trimmedLess> foundValues;
};

// The text of object (num, gen) as an object copy writes it, references as
// they stand in the source. False when it cannot be located or copied.
bool loadObjectText(CSourFile& source, int32_t num, int32_t gen, std::string& text);

// The keys of the dictionary that begins the range and of the dictionaries
// nested in its values, in text order: names in value position and inside
// strings are no keys. With nested false only the first dictionary's own
// keys.
std::vector<Match> listDictionaryKeys(const char* start, const char* end, bool nested = true);

// Follows references to a value of one type.
class CValueFinder {
public:
    CValueFinder(EValueType type, CSourFile& source) : type(type), source(source) {}
    // The value of the wanted type, references followed; a reference met
    // again on the way (a cycle) ends the chain with "".
    std::string findValue(const std::string& text);
    std::string findValue(const char* start, const char* end);
    // The text of the object the first reference in text points to (its
    // stream data left out unless a stream is wanted); text itself when it
    // holds no reference. Throws BaseException when the object cannot be
    // loaded.
    std::string resolveReference(const std::string& text);

    EValueType type;
    CSourFile& source;

private:
    std::set<std::pair<int32_t, int32_t>> followed;
};

// Walks objects and records the wanted keys' values into a table.
class CValueCollector {
public:
    // Starts at the source's catalog, loaded at once (BaseException when
    // it cannot be).
    CValueCollector(CKeyValueTable& keys, CSourFile& source);
    // Starts at object (num, gen), loaded by the first step.
    CValueCollector(CKeyValueTable& keys, CSourFile& source, int32_t num, int32_t gen);
    // Starts at a text of its own (a dictionary written inside another).
    CValueCollector(CKeyValueTable& keys, CSourFile& source, std::string text);

    void loadNext();
    void scanNext();
    // Loads and scans until nothing is left. Each object is loaded once,
    // so a cycle of follow keys ends.
    void run();

private:
    std::vector<std::pair<int32_t, int32_t>> pendingObjects;
    std::vector<std::string> pendingTexts;
    std::set<std::pair<int32_t, int32_t>> loaded;
    CSourFile& source;
    CKeyValueTable& keys;
};

} // namespace RynPageImportNS
