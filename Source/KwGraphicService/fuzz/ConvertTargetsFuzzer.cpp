// Arbitrary bytes opened as an image (the first byte chooses the format's
// signature: BMP, GIF, JPEG, JPEG 2000 or none) and written to every
// target of the conversion table, with a quality and an output resolution
// from the next bytes.

#include "ReaderFuzz.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwGraphicService_NS;
    if (size < 3)
        return 0;
    static const std::string kMagic[] = {
        "BM",
        "GIF89a",
        std::string("\xFF\xD8\xFF", 3),
        std::string("\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12),
        std::string("\xFF\x4F\xFF\x51", 4),
        "",
    };
    const std::string& magic = kMagic[data[0] % 6];
    const int quality = data[1] % 110;
    const int unit = data[2] % 5;
    std::istringstream in;
    std::unique_ptr<GS_Graphic> graphic;
    GS_RasterImage* image = ReaderFuzz::open(data + 3, size - 3, magic, in, graphic);
    if (!image)
        return 0;
    image->gl_setResolution(quality * 7, quality * 3 - 20, GS_ResolutionUnit(unit));
    for (int type = 0; type <= 30; ++type) {
        std::stringstream out;
        image->gl_ImageConvert(out, IMAGE_CONVERT_TYPE(type), quality);
        (void)image->errMessage();
    }
    return 0;
}
