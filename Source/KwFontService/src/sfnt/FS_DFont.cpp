#include "sfnt/FS_DFont.h"

#include "FS_BigEndian.h"
#include "KwFontServiceLimits.h"

#include <istream>
#include <vector>

namespace KwFontService_NS {

namespace {

// Reads exactly n bytes at the stream's position; false at the end of the
// stream or for a short read.
bool dfontReadExactly(std::istream& in, uint8_t* out, std::streamsize n)
{
    if (in.eof())
        return false;
    in.read(reinterpret_cast<char*>(out), n);
    return in.gcount() == n;
}

void dfontSeek(std::istream& in, uint64_t offset)
{
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
}

} // namespace

FS_DFont::FS_DFont(const KwUri& file, FS_FontFolder* folder)
    : FS_TrueTypeCollection(file, folder)
{
}

FS_FontFileType FS_DFont::getFontFileType() const
{
    return FS_FILETYPE_DFONT;
}

FS_FontFileType FS_DFont::getFaceFileType(int) const
{
    return FS_FILETYPE_DFONT;
}

bool FS_DFont::parseFont(KwError* error, std::istream* stream)
{
    if (!stream)
        return false;
    std::istream& in = *stream;
    auto fail = [&](FS_ERROR code) {
        if (error)
            makeFontError(error, code, UnicodeString());
        return false;
    };

    // Resource header: data area and map offsets.
    uint8_t header[16];
    if (!dfontReadExactly(in, header, sizeof header))
        return fail(FS_ERR_FONT_READ);
    const uint64_t dataArea = readBE32(header);
    const uint64_t map = readBE32(header + 4);

    uint8_t mapHeader[30];
    dfontSeek(in, map);
    if (!dfontReadExactly(in, mapHeader, sizeof mapHeader))
        return fail(FS_ERR_FONT_READ);
    const uint64_t typeList = map + readBE16(mapHeader + 24);
    const unsigned typeCount = unsigned(readBE16(mapHeader + 28)) + 1;

    // The 'sfnt' entry of the type list (other types such as 'FOND' may
    // come first).
    dfontSeek(in, typeList + 2);
    uint8_t entry[8];
    bool found = false;
    for (unsigned i = 0; i < typeCount && !found; ++i) {
        if (!dfontReadExactly(in, entry, sizeof entry))
            return fail(FS_ERR_FONT_READ);
        found = entry[0] == 's' && entry[1] == 'f' && entry[2] == 'n' && entry[3] == 't';
    }
    if (!found)
        return fail(FS_ERR_FONT_FILE);
    const uint32_t count = uint32_t(readBE16(entry + 4)) + 1;
    if (count > FS_Limits::kMaxDfontFaces)
        return fail(FS_ERR_FONT_FILE);

    // The references in file order; resource ids do not order the faces.
    // Each resource is a 4-byte length and then the font.
    dfontSeek(in, typeList + readBE16(entry + 6));
    std::vector<uint64_t> offsets;
    offsets.reserve(count);
    for (uint32_t j = 0; j < count; ++j) {
        uint8_t ref[12];
        if (!dfontReadExactly(in, ref, sizeof ref))
            return fail(FS_ERR_FONT_READ);
        const uint32_t data = (uint32_t(ref[5]) << 16) | (uint32_t(ref[6]) << 8) | ref[7];
        offsets.push_back(dataArea + data + 4);
    }
    return readFacesAt(offsets, error, in);
}

bool FS_DFont::hasVariationSelector(int)
{
    return false;
}

unsigned short FS_DFont::variationSequence(int, int, int)
{
    return 0xFFFF;
}

} // namespace KwFontService_NS
