#pragma once

#include "sfnt/FS_StreamRead.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace KwFontService_NS {

struct FS_TableEntry;

// Pair kerning from the first format 0 subtable of a 'kern' table. The
// pair records stay as stored: left glyph, right glyph, signed value.
class FS_KernTable {
public:
    // Reads the table once; later calls answer true at once. A null entry
    // (no 'kern' table) leaves no pairs.
    bool read(std::istream& in, const FS_TableEntry* entry, FS_TableError& err);

    bool lookedFor() const { return nPairs_ >= 0; }
    int32_t pairCount() const { return nPairs_ < 0 ? 0 : nPairs_; }
    uint16_t coverage() const { return coverage_; }

    // Kerning exists for the direction: pairs were read and the coverage
    // has the horizontal bit (set for horizontal, clear for vertical) and
    // not the minimum-values bit.
    bool hasPairs(bool vertical) const;
    // The raw value of a pair in font units, 0 when the pair is not listed.
    int16_t value(uint16_t left, uint16_t right) const;

private:
    int32_t nPairs_ = -1;
    uint16_t coverage_ = 0;
    std::vector<uint8_t> pairs_;
};

} // namespace KwFontService_NS
