#pragma once

#include <KwCommon/KwMemStream.h>

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace KwFontService_NS {

class FS_CffData;

// Appends the length bytes at offset of the file to out; false when fewer
// came.
bool fsCopyCffRange(std::istream& in, uint64_t offset, uint64_t length,
    KwCommonNS::KwMemStream& out);

// Writes a CID-keyed CFF font that holds glyph 0 and the glyphs of the
// listed CIDs (a value the charset does not know counts as a glyph id),
// keeping their CIDs, the font's strings, global subroutines and Font
// DICTs, each kept Font DICT's Private DICT and local subroutines. The
// charstrings and subroutines are copied as bytes, never decoded.
// cff is the font's table as read (FS_CffData); the table lies at offset
// of in with length bytes. False, with nothing appended, for a table that
// is damaged.
bool fsWriteCffCidSubset(std::istream& in, uint64_t offset, uint32_t length,
    const FS_CffData& cff, const std::vector<unsigned short>& glyphs,
    KwCommonNS::KwMemStream& out);

} // namespace KwFontService_NS
