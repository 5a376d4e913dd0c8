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
// keeping their CIDs and the font's strings. Of the Font DICTs it keeps
// those the glyphs select (FDSelect renumbered), with their Private DICTs;
// of the global and local subroutines those the glyphs call, renumbered
// (fsSubsetCffSubrs). The charstrings are copied as bytes but for the
// numbers of their calls.
// cff is the font's table as read (FS_CffData); the table lies at offset
// of in with length bytes. False, with nothing appended, for a table that
// is damaged.
bool fsWriteCffCidSubset(std::istream& in, uint64_t offset, uint32_t length,
    const FS_CffData& cff, const std::vector<unsigned short>& glyphs,
    KwCommonNS::KwMemStream& out);

// Writes a name-keyed CFF font in which every glyph keeps its id and name
// but only glyph 0 and the listed glyphs (ids past the font's glyphs are
// ignored) keep their outlines, with the glyphs that an accented glyph
// among them is composed of (the four-operand endchar); the others draw
// nothing. The global and local subroutines are those the kept glyphs
// call, as above. cff is the font's table as read. False, with nothing
// appended, for a table that is damaged.
bool fsWriteCffNameSubset(std::istream& in, uint64_t offset, uint32_t length,
    const FS_CffData& cff, const std::vector<unsigned short>& glyphs, KwCommonNS::KwMemStream& out);

} // namespace KwFontService_NS
