// Arbitrary bytes through the PNG reader: header, pass-through, decoding and
// colour type, and the conversions.

#include "ReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwGraphicService_NS;
    std::istringstream in;
    std::unique_ptr<GS_Graphic> graphic;
    GS_RasterImage* image = ReaderFuzz::open(data, size,
                                             std::string("\x89PNG\r\n\x1A\n", 8),
                                             in, graphic);
    if (!image)
        return 0;
    ReaderFuzz::readAll(*image);
    // The conversions: a copy, PNG written anew, JPEG and BMP with alpha.
    std::stringstream out;
    image->gl_ImageConvert(out, PNG_TO_PNG, 0);
    image->gl_setResolution(150, 150, GS_RES_INCH);
    image->gl_ImageConvert(out, PNG_TO_PNG, 0);
    image->gl_ImageConvert(out, PNG_TO_JPEG, 75);
    image->gl_ImageConvert(out, PNG_TO_BMP_ALPHA, 0);
    return 0;
}
