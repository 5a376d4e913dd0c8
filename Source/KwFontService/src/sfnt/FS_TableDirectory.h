#pragma once

#include "sfnt/FS_StreamRead.h"

#include <cstdint>
#include <iosfwd>
#include <utility>
#include <vector>

namespace KwFontService_NS {

// Offset (from the start of the file) and length of one table. The
// record's checksum is not kept here.
struct FS_TableEntry {
    uint32_t offset = 0;
    uint32_t length = 0;
};

// The offset table and table directory of one sfnt face.
class FS_TableDirectory {
public:
    // Reads the 12-byte offset table and the table records at the stream's
    // current position. With absoluteBase set (faces inside a Mac dfont)
    // the start position is added to every table offset and written back
    // into the raw records. A tag that occurs twice keeps its first entry.
    bool read(std::istream& in, bool absoluteBase, FS_TableError& err);

    const FS_TableEntry* find(uint32_t tag) const;
    bool has(uint32_t tag) const { return find(tag) != nullptr; }
    uint32_t sfntVersion() const;

    // The offset table and records exactly as stored (offsets made absolute
    // for dfont faces); the subset writers start from these.
    const std::vector<uint8_t>& offsetTable() const { return offsetTable_; }
    const std::vector<uint8_t>& records() const { return records_; }

private:
    // Sorted by tag, one entry per tag: one block per face, not a node per
    // table (the catalog keeps the directory of every face it lists).
    using TaggedEntry = std::pair<uint32_t, FS_TableEntry>;
    std::vector<TaggedEntry> entries_;
    std::vector<uint8_t> offsetTable_;
    std::vector<uint8_t> records_;
};

} // namespace KwFontService_NS
