#pragma once

#include "sfnt/FS_CffPrivate.h"
#include "sfnt/FS_CharStringToken.h"
#include "sfnt/FS_Type2Decoder.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace KwFontService_NS {

class FS_CffData;

// One FDSelect range: glyphs first to last use FD fd.
struct FS_FDSelectRange {
    uint16_t first = 0;
    uint16_t last = 0;
    uint8_t fd = 0;
};

// The FD of the range that holds glyph (ranges ascend), else fallback.
uint8_t fsFindFD(const std::vector<FS_FDSelectRange>& ranges, uint16_t glyph, uint8_t fallback);

// What a CIDFontType 0 resource holds for a glyph list: CID 0 is glyph 0,
// CID i the i-th listed glyph (a glyph listed twice gets two CIDs; an
// entry 0 or 0xFFFF gets the .notdef charstring). Each CID has its Type 1
// charstring, encoded and encrypted, in one block, and its FD; all FDs
// share one subroutine list (the four fixed subroutines, then the
// hint-replacement ones).
struct FS_CidFontData {
    std::string charStrings;
    std::vector<uint32_t> charStringStarts; // one per CID, then the block's end
    std::vector<uint8_t> fds; // one per CID
    FS_CsTokenLists subrs;
    // One per FD: the font's top-level Private DICT for a name-keyed font,
    // else one per FDArray entry in its order.
    std::vector<FS_CffPrivate> privates;

    size_t cidCount() const { return fds.size(); }
};

// Reads from the font file what the glyphs need (their charstrings, the
// global subroutines, the Private DICTs, the FDSelect and the local
// subroutines of the FDs in use), decodes each charstring and converts it
// to Type 1. cff is the face's table as read; the table lies at offset of
// in with length bytes. False when the table is damaged, a glyph id is not
// below the number of charstrings, a glyph's FD is not one of the FDArray
// (FDSelect gave none, or one past the FDs), or a glyph cannot be
// converted. Only the listed glyphs' charstrings are read and decoded.
bool fsCollectCIDFontData(std::istream& in, uint64_t offset, uint32_t length, const FS_CffData& cff,
    const std::vector<unsigned short>& glyphs, FS_CidFontData& out);

// Readers the gathering uses, open to their own tests.
// The subroutines of the INDEX at pos of the table.
bool fsReadCffSubrs(
    std::istream& in, uint64_t offset, uint32_t length, uint64_t pos, FS_CffSubrs& out);
// The FDSelect at pos (format 0 or 3) of a font with glyphCount glyphs.
bool fsReadFDSelect(std::istream& in, uint64_t offset, uint32_t length, uint64_t pos,
    uint32_t glyphCount, std::vector<FS_FDSelectRange>& out);

} // namespace KwFontService_NS
