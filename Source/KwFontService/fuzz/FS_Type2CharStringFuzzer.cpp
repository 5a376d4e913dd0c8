// Fuzz entry point: a Type 2 charstring with subroutines from the input,
// decoded, converted to Type 1, encoded, and written as a one-glyph
// CIDFontType 0 resource.
//
// Input: local and global subroutine counts (two big-endian 16-bit
// numbers), default and nominal width (two signed 16-bit numbers), a
// record count (one byte), that many records (kind byte: 0 local, else
// global; 16-bit index; 16-bit length; the bytes), then the charstring.
// Subroutines no record gives are empty.
#include "sfnt/FS_CidFontData.h"
#include "sfnt/FS_CidFontType0.h"
#include "sfnt/FS_Type2Decoder.h"
#include "sfnt/FS_Type2ToType1.h"

#include <map>
#include <string>
#include <vector>

using namespace KwFontService_NS;

namespace {

struct Type2FuzzInput {
    const uint8_t* p;
    size_t left;

    bool take(size_t n) { return left >= n; }
    uint32_t u8()
    {
        uint32_t v = *p;
        ++p;
        --left;
        return v;
    }
    uint32_t u16()
    {
        uint32_t v = uint32_t(p[0]) << 8 | p[1];
        p += 2;
        left -= 2;
        return v;
    }
};

FS_CffSubrs type2FuzzSubrs(
    uint32_t count, const std::map<uint32_t, std::pair<const uint8_t*, size_t>>& given)
{
    FS_CffSubrs s;
    s.offsets.reserve(count + 1);
    for (uint32_t i = 0; i < count; ++i) {
        auto it = given.find(i);
        if (it != given.end())
            s.data.insert(s.data.end(), it->second.first, it->second.first + it->second.second);
        s.offsets.push_back(uint32_t(s.data.size()));
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Type2FuzzInput in { data, size };
    if (!in.take(9))
        return 0;
    uint32_t nLocal = in.u16(), nGlobal = in.u16();
    int32_t defaultWidth = int16_t(in.u16()), nominalWidth = int16_t(in.u16());
    uint32_t records = in.u8();
    std::map<uint32_t, std::pair<const uint8_t*, size_t>> local, global;
    for (uint32_t r = 0; r < records && in.take(5); ++r) {
        bool isLocal = in.u8() == 0;
        uint32_t index = in.u16(), length = in.u16();
        if (!in.take(length))
            return 0;
        (isLocal ? local : global)[index] = { in.p, length };
        in.p += length;
        in.left -= length;
    }
    FS_CffSubrs localSubrs = type2FuzzSubrs(nLocal, local);
    FS_CffSubrs globalSubrs = type2FuzzSubrs(nGlobal, global);

    std::vector<FS_CsToken> type2, type1;
    FS_Type2Counters counters;
    if (!fsDecodeType2CharString(
            std::span(in.p, in.left), globalSubrs, localSubrs, type2, counters))
        return 0;
    FS_CidFontData font;
    fsType1FixedSubrs(font.subrs);
    FS_CharStringConverter converter;
    converter.setWidths(defaultWidth, nominalWidth);
    if (!converter.convert(type2, type1, font.subrs))
        return 0;
    font.charStringStarts.push_back(0);
    fsEncodeType1CharString(type1, font.charStrings);
    font.charStringStarts.push_back(uint32_t(font.charStrings.size()));
    font.fds.push_back(0);
    font.privates.resize(1);
    std::string text;
    fsFormatCIDFontType0(font, {}, "Fuzz", { "Corvane", "Kw0000-Subset", 1 }, text);
    return 0;
}
