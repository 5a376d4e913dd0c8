#pragma once

#include "sfnt/FS_StreamRead.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace KwFontService_NS {

struct FS_TableEntry;

// Vertical substitutes from the first vertical non-contextual glyph
// substitution of an Apple 'mort' table: (glyph, vertical glyph) pairs in
// file order, which is ascending by glyph.
class FS_MortPairs {
public:
    bool read(std::istream& in, const FS_TableEntry& entry, FS_TableError& err);

    // -1 until the table was looked for.
    int32_t count() const { return count_; }
    void markLookedFor()
    {
        if (count_ < 0)
            count_ = 0;
    }
    // The vertical form of a glyph, 0xFFFF when it has none.
    uint16_t verticalGlyph(uint16_t glyph) const;

private:
    int32_t count_ = -1;
    std::vector<uint16_t> pairs_; // glyph, substitute, glyph, substitute ...
};

} // namespace KwFontService_NS
