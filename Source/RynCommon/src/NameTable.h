#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace RynCommon {

using icu::UnicodeString;

// A fixed list of names numbered from 1 (0 is the empty name), with a map
// from text back to number. The map orders texts code unit by code unit.
class NameTable {
public:
    // Builds the text table from count literals (entry 0 is the empty
    // text).
    NameTable(const char16_t* const* texts, int32_t count);

    // Fills the map with every entry, in value order.
    void buildMap();
    // Empties the map; lookups by text give 0 afterwards.
    void clearMap();

    // The text of a value; the empty text for values outside the table.
    const UnicodeString& text(int32_t value) const;
    // The value of a text, 0 when the text is not listed (exact match).
    int32_t find(const UnicodeString& text) const;

private:
    std::vector<UnicodeString> texts_;
    std::unique_ptr<std::map<UnicodeString, int32_t>> map_;
};

// The tables of the library, built when it is loaded and destroyed when it
// is unloaded; null outside that time.
NameTable* mathMLNameTable();
NameTable* svgNameTable();

// What the library does when it is loaded and unloaded.
void loadLibrary();
void unloadLibrary();

} // namespace RynCommon
