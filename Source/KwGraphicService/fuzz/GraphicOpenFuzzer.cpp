// Opens arbitrary bytes as an image and, on whatever loads, calls every
// operation that reads or decodes it, each on a fresh start as a caller
// would. The readers' failures must come back as codes, never as crashes.

#include <KwGraphicService/GSGraphic.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace KwGraphicService_NS;

namespace {

void readEverything(GS_RasterImage& image)
{
    (void)image.Gtype();
    (void)image.Rows();
    (void)image.Columns();
    (void)image.ClSpace();
    (void)image.gl_GetColorType();
    (void)image.gl_GetQuality();
    (void)image.gl_IsColorSpacePassable();
    tag_CPBlockTD profile;
    image.gl_GetColorProfileData(profile);
    image.gl_ReleaseColorProfileData(profile);
    const int directories = image.GetNumberOfDirectories();
    for (int d = 0; d < directories && d < 4; ++d) {
        if (d > 0 && !image.SetDirectory(unsigned(d)))
            break;
        if (image.gl_GetPassThroughData() == 0)
            (void)image.getImageDataSize();
        if (image.gl_DecodeImage(false) == 0)
            (void)image.getImageData();
        (void)image.gl_ConvertImage();
    }
    std::stringstream out;
    image.gl_ConvertToBMP(out);
    image.gl_ConvertToPNG(out);
    (void)image.errMessage();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    GS_Graphic graphic(in, 72);
    (void)graphic.errMessage();
    if (graphic.Loaded() && graphic.rasterImage)
        readEverything(*graphic.rasterImage);
    else if (graphic.rasterImage)
        (void)graphic.rasterImage->errMessage();
    return 0;
}
