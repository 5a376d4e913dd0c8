#pragma once

#include "sfnt/FS_CffDict.h"

#include <KwFontService/FS_FontTypes.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace KwFontService_NS {

class FS_CffData;
struct FS_CidFontData;

// Offset widths of a CIDFontType 0 resource: the FD number and the
// charstring offset of each CIDMap entry, and each SubrMap offset.
struct FS_CidFontLayout {
    int fdBytes = 0;
    int gdBytes = 0;
    int sdBytes = 0;
};

// Appends to text the PostScript CIDFontType 0 resource of the gathered
// data (fsCollectCIDFontData): its dictionaries, the FDArray with each FD's
// Private DICT, then the CIDMap, charstrings, SubrMap and subroutines as
// hexadecimal data. topDict gives FontBBox and FontMatrix (defaults
// 0 0 0 0 and 0.001 0 0 0.001 0 0 when absent). Answers the offset widths
// it chose.
FS_CidFontLayout fsFormatCIDFontType0(const FS_CidFontData& data,
    const std::map<int, std::vector<FS_CffOperand>>& topDict, const std::string& fontName,
    const FS_CIDSystemInfo& info, std::string& text);

// Makes the resource of the listed glyphs of the CFF table at offset of in
// (length bytes), as fsCollectCIDFontData gathers them. The font name is
// "Kw" with four hexadecimal digits of a number from the C library's
// generator (std::rand), "-", and postScriptName, spaces replaced by
// underscores; the CIDSystemInfo is (Corvane, the name's prefix + Subset,
// 1). False, with text, fontName and info untouched, when the gathering
// fails.
bool fsWriteCIDFontType0(std::istream& in, uint64_t offset, uint32_t length, const FS_CffData& cff,
    const std::string& postScriptName, const std::vector<unsigned short>& glyphs, std::string& text,
    std::string& fontName, FS_CIDSystemInfo& info);

} // namespace KwFontService_NS
