/*
 * Extracts glyph pairs for vertical writing from a 'mort' table and looks them up by binary
 * search. The read walks the chains, tests the first subtable of each, and stops at the first
 * vertical non-contextual one. Its pairs go into one flat array that the lookup searches.
 */
#include "sfnt/FS_MortPairs.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"

namespace KwFontService_NS {

bool FS_MortPairs::read(std::istream& in, const FS_TableEntry& entry, FS_TableError& err)
{
    std::vector<uint8_t> table;
    if (!fsReadAt(in, entry.offset, entry.length, table))
        return err.set(1921, "'mort' table read error");
    // Set only after the bytes are in, so a failed read leaves -1 and the face's next load tries
    // again.
    count_ = 0;
    FS_DataReader r(table);
    r.seek(4);
    uint32_t nChains = r.u32();
    size_t chain = 8;
    for (uint32_t i = 0; i < nChains && r.ok(); ++i) {
        r.seek(chain + 4);
        uint32_t chainLength = r.u32();
        uint16_t nFeatureEntries = r.u16();
        // The first subtable follows the 12-byte chain header and the 12-byte feature entries.
        // With the chain at 8 and two features it starts at 44, and its pairs at 64.
        size_t sub = chain + 12 + size_t(nFeatureEntries) * 12;
        r.seek(sub + 2);
        uint16_t coverage = r.u16();
        if (!r.ok())
            break;
        if ((coverage & 0x8000) && (coverage & 7) == 4) {
            r.seek(sub + 8);
            // Only lookup format 6, a sorted list of single glyphs, can be searched as pairs;
            // another format ends the read without pairs.
            if (r.u16() != 6)
                break;
            r.seek(sub + 12);
            uint16_t nUnits = r.u16();
            r.seek(sub + 20);
            std::vector<uint16_t> pairs;
            pairs.reserve(size_t(nUnits) * 2);
            for (uint32_t k = 0; k < nUnits && r.ok(); ++k) {
                uint16_t glyph = r.u16();
                uint16_t substitute = r.u16();
                if (r.ok()) {
                    pairs.push_back(glyph);
                    pairs.push_back(substitute);
                }
            }
            // A table cut short keeps the entries that are there.
            pairs_ = std::move(pairs);
            count_ = static_cast<int32_t>(pairs_.size() / 2);
            break;
        }
        // A chain length of zero would visit the same chain again.
        if (chainLength == 0)
            break;
        chain += chainLength;
    }
    return true;
}

uint16_t FS_MortPairs::verticalGlyph(uint16_t glyph) const
{
    // Counts pairs, not array elements: glyphs stand at even positions, their substitutes one
    // further.
    size_t lo = 0, hi = pairs_.size() / 2;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        uint16_t g = pairs_[2 * mid];
        if (g < glyph)
            lo = mid + 1;
        else if (g > glyph)
            hi = mid;
        else
            return pairs_[2 * mid + 1];
    }
    return 0xFFFF;
}

} // namespace KwFontService_NS
