/*
 * Builds raster images that record an error instead of decoding: the constructor sets the graphic
 * type, then stores the format's own code with a fixed detail.
 */
#include "GSFormatImages.h"

namespace KwGraphicService_NS {

namespace {

constexpr const char* kNotBuilt = "reader not built";

} // namespace

GS_PendingReaderImage::GS_PendingReaderImage(std::istream* stream, float dpi,
                                             GS_GraphicType type, int code)
    : GS_RasterImage(stream, dpi)
    , code_(code)
{
    graphicType = type;
    // A code the base constructor has already recorded is kept.
    if (errCode() == 0)
        notBuilt();
}

int GS_PendingReaderImage::notBuilt()
{
    return MakeErrCode(code_, kNotBuilt);
}

GS_JPEG2KImage::GS_JPEG2KImage(std::istream* stream, float dpi)
    : GS_PendingReaderImage(stream, dpi, GS_JPEG2K_TYPE, 302)
{
}

} // namespace KwGraphicService_NS
