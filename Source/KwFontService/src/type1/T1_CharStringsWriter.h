#pragma once

#include "T1_CharString.h"
#include "Type1CMap.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace KwFontService_NS {

// One entry of a CharStrings dictionary, as read from a decrypted private
// part. The name views the private part, which outlives the entries.
struct CharStringEntry {
    std::string_view name; // without the leading "/"
    size_t start = 0; // offset of the entry's "/"
    size_t length = 0; // bytes up to and including the entry's line end
    int32_t keep = 0; // 1: the entry stays; set for ".notdef" when read
    // While reading: the StandardEncoding codes of the seac base and accent
    // (0 without seac); after reading: their entry indices (0 when none).
    int32_t seacBase = 0;
    int32_t seacAccent = 0;
};

// Glyph name -> index of its first entry.
using T1_NameIndex = std::map<std::string_view, int32_t>;

// Marks the entries that a list of character codes needs; implemented by
// the font program, which knows its encodings.
class T1_GlyphMarker {
public:
    // Sets keep for the glyph of each code and for its seac components;
    // answers the number of entries kept in all.
    virtual int32_t markUsedGlyphs(std::vector<CharStringEntry>& entries,
        const T1_NameIndex& nameIndex, const uint8_t* codes, int32_t count,
        const T1_EncodingMap* encoding) const = 0;

protected:
    ~T1_GlyphMarker() = default;
};

// Reads up to declared entries "/name n RD <n bytes> ND" from the cursor;
// stops early at a position that does not start with "/" or at an entry
// whose data would run past the end. seac components are resolved to
// entry indices at the end.
void readCharStrings(T1_ByteCursor& input, int32_t declared, std::vector<CharStringEntry>& entries,
                     T1_NameIndex& nameIndex);

// Writes the decrypted private part input to output with its CharStrings
// dictionary cut down to the entries the codes need (marker decides) and
// the count rewritten; everything around the entries is copied unchanged.
// Without codes every entry read stays, and marker may be null. False,
// with nothing written, when there is no "/CharStrings", its count is not
// a number above 0 followed by a space, or "dict dup begin" does not
// follow.
bool writeCharStrings(const T1_GlyphMarker* marker, std::string_view input, std::string& output,
                      const uint8_t* codes, int32_t count, const T1_EncodingMap* encoding);

} // namespace KwFontService_NS
