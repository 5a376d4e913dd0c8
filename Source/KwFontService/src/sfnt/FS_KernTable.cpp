/*
 * Loads the pairs of one kerning subtable and answers lookups from the raw bytes. A read steps
 * over subtables of other formats and keeps the records of the first format 0 one; a lookup then
 * searches those records in place. The direction check is separate: value does not look at the
 * coverage.
 */
#include "sfnt/FS_KernTable.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"

#include <istream>

namespace KwFontService_NS {

bool FS_KernTable::read(std::istream& in, const FS_TableEntry* entry, FS_TableError& err)
{
    if (nPairs_ >= 0)
        return true;
    // Set before anything can fail: a missing table or a failed read also counts as looked for and
    // is not tried again.
    nPairs_ = 0;
    if (!entry)
        return true;
    std::vector<uint8_t> head;
    if (!fsReadAt(in, entry->offset, 4, head))
        return err.set(1921, "'kern' table read error");
    uint16_t nTables = readBE16(&head[2]);
    uint64_t start = uint64_t(entry->offset) + 4;
    for (int i = 0; i < nTables; ++i) {
        std::vector<uint8_t> sub;
        if (!fsReadAt(in, start, 6, sub))
            return err.set(1921, fsFormat("'kern' subtable %d read error", i));
        uint16_t length = readBE16(&sub[2]);
        coverage_ = readBE16(&sub[4]);
        if ((coverage_ >> 8) != 0) {
            start += length;
            continue;
        }
        std::vector<uint8_t> f0;
        if (!fsReadHere(in, 8, f0))
            return err.set(1921, fsFormat("'kern' format0 %d read error", i));
        nPairs_ = readBE16(f0.data());
        if (nPairs_ != 0) {
            // The length field has 16 bits and wraps, so both sides are compared modulo 65536.
            // 11000 pairs take 66000 bytes, which leaves 464; the length 66014 is stored as 478,
            // less 14 header bytes again 464.
            if (uint16_t(nPairs_ * 6) != uint16_t(length - 14)) {
                nPairs_ = 0;
                return err.set(1928, "'kern' invalid pairs size");
            }
            if (!fsReadHere(in, uint64_t(nPairs_) * 6, pairs_)) {
                nPairs_ = 0;
                pairs_.clear();
                return err.set(1921, fsFormat("'kern' pairs %d read error", i));
            }
        }
        break;
    }
    return true;
}

bool FS_KernTable::hasPairs(bool vertical) const
{
    return nPairs_ > 0 && (coverage_ & 3) == (vertical ? 0 : 1);
}

int16_t FS_KernTable::value(uint16_t left, uint16_t right) const
{
    // Equals a record's first four bytes read big-endian: left 5, right 7 is 0x00050007. The
    // search needs records ascending by this key.
    uint32_t key = (uint32_t(left) << 16) | right;
    size_t lo = 0, hi = pairs_.size() / 6;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        uint32_t k = readBE32(&pairs_[mid * 6]);
        if (k < key)
            lo = mid + 1;
        else if (k > key)
            hi = mid;
        else
            return static_cast<int16_t>(readBE16(&pairs_[mid * 6 + 4]));
    }
    return 0;
}

} // namespace KwFontService_NS
