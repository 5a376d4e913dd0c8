/*
 * Loads the advance and left side bearing pairs of 'hmtx', finds the most frequent advance in the
 * same pass, and answers advances by glyph index.
 */
#include "sfnt/FS_HorizontalMetrics.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"

#include <unordered_map>

namespace KwFontService_NS {

bool FS_HorizontalMetrics::read(
    std::istream& in, const FS_TableEntry* entry, int numberOfHMetrics, FS_TableError& err)
{
    // Tested before the entry, so a face without metrics succeeds even when the table is absent.
    if (numberOfHMetrics <= 0)
        return true;
    if (!entry)
        return err.set(1928, "'hmtx' table not found");
    std::vector<uint8_t> bytes;
    if (!fsReadAt(in, entry->offset, uint64_t(numberOfHMetrics) * 4, bytes))
        return err.set(1921, "'hmtx' table metric read error");
    metrics_.resize(size_t(numberOfHMetrics));
    std::unordered_map<uint16_t, int32_t> counts;
    int32_t best = 0;
    mostCommonAdvance_ = 0;
    for (size_t i = 0; i < metrics_.size(); ++i) {
        metrics_[i].advanceWidth = readBE16(&bytes[4 * i]);
        metrics_[i].leftSideBearing = static_cast<int16_t>(readBE16(&bytes[4 * i + 2]));
        int32_t n = ++counts[metrics_[i].advanceWidth];
        // Strictly greater, so on a tie the advance that reached the count first stays: 500, 600,
        // 600, 500 gives 600.
        if (n > best) {
            best = n;
            mostCommonAdvance_ = metrics_[i].advanceWidth;
        }
    }
    return true;
}

uint16_t FS_HorizontalMetrics::advance(uint32_t glyph) const
{
    if (metrics_.empty())
        return 0;
    // Glyphs past the last record share its advance: with 3 records, glyph 10 reads record 2.
    if (glyph >= metrics_.size())
        glyph = static_cast<uint32_t>(metrics_.size() - 1);
    return metrics_[glyph].advanceWidth;
}

} // namespace KwFontService_NS
