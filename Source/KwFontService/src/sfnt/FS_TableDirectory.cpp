/*
 * Loads the header and table records of one sfnt face and answers look-ups by tag. read keeps the
 * raw bytes for the writers and builds from them the sorted list that find searches by halving.
 * The list is cleared first and filled only after both reads have succeeded, so a failed read
 * leaves no entry to be found.
 */
#include "sfnt/FS_TableDirectory.h"

#include "sfnt/FS_DataReader.h"

#include <algorithm>
#include <istream>

namespace KwFontService_NS {

bool FS_TableDirectory::read(std::istream& in, bool absoluteBase, FS_TableError& err)
{
    entries_.clear();
    // Taken before the header read moves the stream; a position of -1 from tellg counts as 0.
    std::streamoff start = in.good() ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (start < 0)
        start = 0;
    if (!fsReadHere(in, 12, offsetTable_))
        return err.set(1921, "Offset table read error");
    uint16_t numTables = readBE16(&offsetTable_[4]);
    if (numTables == 0)
        return err.set(1928, fsFormat("OffsetTable.numTables = %d", 0));
    if (!fsReadHere(in, uint64_t(numTables) * 16, records_))
        return err.set(1921, "Table directory read error");
    entries_.reserve(numTables);
    for (size_t i = 0; i < numTables; ++i) {
        uint8_t* rec = &records_[i * 16];
        uint32_t offset = readBE32(rec + 8);
        // With a start of 256, a stored offset of 100 becomes 356 in both the entry and the raw
        // record.
        if (absoluteBase) {
            offset += static_cast<uint32_t>(start);
            writeBE32(rec + 8, offset);
        }
        entries_.push_back({ readBE32(rec), FS_TableEntry { offset, readBE32(rec + 12) } });
    }
    // Sorted by tag for the look-ups; the stable sort keeps a repeated tag's
    // first record in front, and the later ones go.
    const auto byTag = [](const TaggedEntry& a, const TaggedEntry& b) { return a.first < b.first; };
    std::stable_sort(entries_.begin(), entries_.end(), byTag);
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                       [](const TaggedEntry& a, const TaggedEntry& b) { return a.first == b.first; }),
        entries_.end());
    entries_.shrink_to_fit();
    return true;
}

// The returned pointer goes into entries_, so the next read invalidates it.
const FS_TableEntry* FS_TableDirectory::find(uint32_t tag) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), tag,
        [](const TaggedEntry& e, uint32_t t) { return e.first < t; });
    return it == entries_.end() || it->first != tag ? nullptr : &it->second;
}

uint32_t FS_TableDirectory::sfntVersion() const
{
    return offsetTable_.size() >= 4 ? readBE32(offsetTable_.data()) : 0;
}

} // namespace KwFontService_NS
