// Arbitrary bytes through the JPEG 2000 reader: the first byte chooses a
// JP2 signature box or a code stream's first marker, then header,
// pass-through, passability, profile, decoding (8 and 16 bits) and colour
// type.

#include "ReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwGraphicService_NS;
    if (size < 1)
        return 0;
    const bool codeStream = data[0] & 1;
    const bool keep16 = data[0] & 2;
    const std::string magic = codeStream
        ? std::string("\xFF\x4F\xFF\x51", 4)
        : std::string("\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12);
    std::istringstream in;
    std::unique_ptr<GS_Graphic> graphic;
    GS_RasterImage* image = ReaderFuzz::open(data + 1, size - 1, magic, in, graphic);
    if (!image)
        return 0;
    (void)image->gl_IsColorSpacePassable();
    image->setBPC16Opt(keep16);
    ReaderFuzz::readAll(*image);
    return 0;
}
