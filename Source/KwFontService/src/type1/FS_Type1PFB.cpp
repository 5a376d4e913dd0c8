#include "FS_Type1PFB.h"

#include "../KwFontServiceLimits.h"

#include <KwCommon/KwError.h>

#include <cstdio>
#include <istream>

namespace KwFontService_NS {

bool readT1FirstSegment(std::istream& in, std::string& text, FS_ERROR& code, std::string& detail)
{
    unsigned char header[6];
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != static_cast<std::streamsize>(sizeof header)) {
        code = FS_ERR_FONT_READ;
        return false;
    }
    char buffer[40];
    if (header[0] != 0x80) {
        std::snprintf(buffer, sizeof buffer, "Header bad signature: %02X", header[0]);
        code = FS_ERR_FONT_FILE;
        detail = buffer;
        return false;
    }
    if (header[1] != 1) {
        std::snprintf(buffer, sizeof buffer, "Header bad segmentType: %02X", header[1]);
        code = FS_ERR_FONT_FILE;
        detail = buffer;
        return false;
    }
    const uint32_t length = uint32_t(header[2]) | (uint32_t(header[3]) << 8)
        | (uint32_t(header[4]) << 16) | (uint32_t(header[5]) << 24);
    // Refuse a length past the end before allocating for it.
    const std::streampos here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    if (here < 0 || end < 0 || static_cast<uint64_t>(end - here) < length
        || length > FS_Limits::kMaxType1ProgramBytes) {
        code = FS_ERR_FONT_FILE;
        detail = "SegmentData read error";
        return false;
    }
    text.resize(length);
    in.read(text.data(), length);
    if (in.gcount() != static_cast<std::streamsize>(length)) {
        code = FS_ERR_FONT_FILE;
        detail = "SegmentData read error";
        return false;
    }
    return true;
}

FS_Type1PFB::FS_Type1PFB(const T1_ProgramOwner* owner, const KwUri& file, FS_FontFolder* folder)
    : FS_Type1Printer(owner, file, folder)
{
}

FS_FontFileType FS_Type1PFB::getFontFileType() const
{
    return FS_FILETYPE_PFB;
}

bool FS_Type1PFB::parseFont(KwError* error, std::istream* stream)
{
    if (!stream || !*stream || stream->peek() == std::char_traits<char>::eof()) {
        makeFontError(error, FS_ERR_FONT_READ, UnicodeString());
        return false;
    }
    std::string text;
    FS_ERROR code = FS_ERR_FONT_READ;
    std::string detail;
    if (!readT1FirstSegment(*stream, text, code, detail)) {
        makeFontError(error, code, UnicodeString(detail.c_str(), ""));
        return false;
    }
    return readClearText(error, text);
}

bool FS_Type1PFB::openFont(KwError* error, int, std::istream*)
{
    return buildGlyphTables(error, true);
}

} // namespace KwFontService_NS
