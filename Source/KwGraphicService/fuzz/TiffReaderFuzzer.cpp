// Arbitrary bytes through the TIFF reader: directories (every one the file
// lists, up to a few), header, pass-through, decoding, profile and colour
// type, and the conversions to TIFF, PNG and BMP.

#include "ReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwGraphicService_NS;
    std::istringstream in;
    std::unique_ptr<GS_Graphic> graphic;
    GS_RasterImage* image = ReaderFuzz::open(data, size, std::string("II*\0", 4), in, graphic);
    if (!image)
        return 0;
    const int directories = std::min(image->GetNumberOfDirectories(), 3);
    for (int d = 0; d < directories; ++d) {
        if (!image->SetDirectory(unsigned(d)))
            continue;
        ReaderFuzz::readAll(*image);
        std::stringstream out;
        image->gl_ImageConvert(out, TIFF_TO_TIFF, 0);
        image->gl_ImageConvert(out, TIFF_TO_PNG, 0);
        image->gl_ImageConvert(out, TIFF_TO_BMP_ALPHA, 0);
    }
    return 0;
}
