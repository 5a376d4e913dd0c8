#pragma once

// The constant tables of the predefined CMaps. The generator
// (generator/cmap_tables.py) writes them at build time from Adobe's
// published CMap files; only the lookup includes this header.

#include <RynPdfData/PdfCmap.h>

#include <cstdint>

namespace RynPdfDataNS {

// Codes low to high (inclusive) map to the CIDs from cid on, in order. A
// code is the unsigned integer of its one to four bytes, most significant
// first (a UTF-16 surrogate pair is high unit * 65536 + low unit).
struct CidRange {
    uint32_t low;
    uint32_t high;
    uint32_t cid;
};

// One predefined CMap of one version group. Its ranges are sorted by low,
// disjoint and never empty; they hold only the CMap's own mappings, what it
// takes from its parent stays with the parent (a vertical CMap holds its
// vertical forms).
struct CmapEntry {
    int32_t version; // version group: 1, 2, 4, 8 or 16
    char name[32];
    int32_t record; // the entry's own position, its handle
    int32_t parent; // handle of the CMap it uses as base; 0 for none
    const CidRange* ranges;
    uint32_t count;
};

inline constexpr int32_t kCmapCount = 133;

extern const CmapEntry kCmapEntries[kCmapCount];
// The record handed to callers, by handle.
extern const PR_CmapTD kCmapRecords[kCmapCount];

} // namespace RynPdfDataNS
