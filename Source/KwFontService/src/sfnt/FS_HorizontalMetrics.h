#pragma once

#include "sfnt/FS_StreamRead.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace KwFontService_NS {

struct FS_TableEntry;

// The long horizontal metrics of 'hmtx' (advance width and left side
// bearing per glyph, numberOfHMetrics of them); the trailing left side
// bearings are not read.
class FS_HorizontalMetrics {
public:
    struct Metric {
        uint16_t advanceWidth = 0;
        int16_t leftSideBearing = 0;
    };

    bool read(std::istream& in, const FS_TableEntry* entry, int numberOfHMetrics,
        FS_TableError& err);

    bool empty() const { return metrics_.empty(); }
    size_t size() const { return metrics_.size(); }
    // The advance of a glyph; glyphs beyond the long metrics take the last
    // one's advance. 0 when no metrics were read.
    uint16_t advance(uint32_t glyph) const;
    // The advance width that occurs most often; among equally frequent ones
    // the first to reach that count.
    int32_t mostCommonAdvance() const { return mostCommonAdvance_; }

private:
    std::vector<Metric> metrics_;
    int32_t mostCommonAdvance_ = 0;
};

} // namespace KwFontService_NS
