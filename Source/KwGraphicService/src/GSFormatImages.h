#pragma once

// The raster images of the six formats: the readers of PNG, JPEG, GIF,
// BMP and TIFF, and the formats whose readers are pending. Until a reader
// is built, its image records the format's code with the detail "reader
// not built" when it is made, and every operation answers that code: such
// an image is never reported as loaded.

#include <KwGraphicService/GSRasterImage.h>

#include "GSBmpImage.h"
#include "GSGifImage.h"
#include "GSJpegImage.h"
#include "GSPngImage.h"
#include "GSTiffImage.h"

namespace KwGraphicService_NS {

class GS_PendingReaderImage : public GS_RasterImage {
public:
    int gl_GetPassThroughData() override { return notBuilt(); }
    int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param) override
    {
        return notBuilt();
    }
    using GS_RasterImage::gl_ImageConvert;
    int gl_ConvertToJPEG(std::iostream& out, int quality) override { return notBuilt(); }
    int gl_ConvertToJPEG2K(std::iostream& out, int param) override { return notBuilt(); }
    int gl_ConvertToTIFF(std::iostream& out, int param) override { return notBuilt(); }
    int gl_ConvertToPNG(std::iostream& out) override { return notBuilt(); }
    int gl_ConvertToBMP(std::iostream& out) override { return notBuilt(); }
    int gl_DecodeImage(bool forOutput) override { return notBuilt(); }
    // Nothing of an image that cannot be read passes through.
    bool gl_IsColorSpacePassable() override { return false; }

protected:
    GS_PendingReaderImage(std::istream* stream, float dpi, GS_GraphicType type, int code);

private:
    int notBuilt();
    int code_;
};

class GS_JPEG2KImage : public GS_PendingReaderImage {
public:
    GS_JPEG2KImage(std::istream* stream, float dpi);
};

} // namespace KwGraphicService_NS
