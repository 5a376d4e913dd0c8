#pragma once

// The cross-reference map of the source: where each object of the file is
// stored, at a byte position or inside an object stream.

#include <cstdint>
#include <map>

namespace RynLinearizer {

// An object reference as a key of the map. kind takes no part in the order.
struct XrefKey {
    uint32_t objNum = 0;
    uint32_t genNum = 0;
    uint32_t kind = 0;
};

struct XrefKeyLess {
    bool operator()(const XrefKey& a, const XrefKey& b) const
    {
        return a.objNum != b.objNum ? a.objNum < b.objNum : a.genNum < b.genNum;
    }
};

// Entry types.
inline constexpr uint8_t kXrefFree = 0;
inline constexpr uint8_t kXrefInUse = 1;
inline constexpr uint8_t kXrefInObjectStream = 2;

struct XrefEntry {
    // Types 0 and 1: the byte position in the file, the header offset
    // included; type 2: the number of the containing object stream.
    int32_t first = 0;
    // 0 for table entries; for stream entries the generation of a type 1
    // entry, the index within the object stream of a type 2 entry.
    int32_t second = 0;
    // 0, the entry type, the keyword character of a table entry ('n' or
    // 'f', else 0), 0.
    uint8_t marker[4] = {};

    uint8_t type() const { return marker[1]; }
};

// An entry is never replaced once inserted: the newest section is read
// first and its entries win.
using XrefMap = std::map<XrefKey, XrefEntry, XrefKeyLess>;

} // namespace RynLinearizer
