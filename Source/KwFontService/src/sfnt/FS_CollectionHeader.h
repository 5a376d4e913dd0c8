#pragma once

#include "sfnt/FS_StreamRead.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace KwFontService_NS {

// The header of a TrueType collection: 'ttcf', version, numFonts and the
// offsets of the fonts' offset tables from the start of the file.
class FS_CollectionHeader {
public:
    // Reads the header at the stream's start.
    bool read(std::istream& in, FS_TableError& err);
    const std::vector<uint32_t>& offsets() const { return offsets_; }

private:
    std::vector<uint32_t> offsets_;
};

} // namespace KwFontService_NS
