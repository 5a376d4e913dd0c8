// Arbitrary bytes through the JPEG reader: header, pass-through, decoding and
// colour type.

#include "ReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwGraphicService_NS;
    std::istringstream in;
    std::unique_ptr<GS_Graphic> graphic;
    GS_RasterImage* image = ReaderFuzz::open(data, size,
                                             std::string("\xFF\xD8\xFF", 3),
                                             in, graphic);
    if (!image)
        return 0;
    ReaderFuzz::readAll(*image);
    return 0;
}
