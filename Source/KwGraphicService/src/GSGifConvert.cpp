// The GIF image written out as JPEG, PNG, JPEG 2000, BMP (with or without
// its transparency as alpha) or TIFF.

#include "GSGifImage.h"

#include "GSPngLib.h"

#include <Codec/JpegAdapter.h>

namespace KwGraphicService_NS {

// A type outside the GIF conversions returns 0, the same value as success, and leaves the stream
// untouched. The meaning of param depends on the target: JPEG takes it as quality, PNG and BMP
// drop it.
int GS_GIFFImage::gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param)
{
    switch (type) {
    case GIF_TO_JPEG:
        return gl_ConvertToJPEG(out, param);
    case GIF_TO_PNG:
        return gl_ConvertToPNG(out);
    case GIF_TO_JPEG2K:
        return gl_ConvertToJPEG2K(out, param);
    case GIF_TO_BMP_ALPHA:
        // Alpha in a BMP can be asked for only through this case, since gl_ConvertToBMP passes
        // false.
        return converting([&] { return writeBmp(out, true); });
    case GIF_TO_TIFF:
        return gl_ConvertToTIFF(out, param);
    case GIF_TO_BMP:
        return gl_ConvertToBMP(out);
    default:
        return 0;
    }
}

int GS_GIFFImage::gl_ConvertToJPEG(std::iostream& out, int quality)
{
    return converting([&] { return writeJpeg(out, quality); });
}

int GS_GIFFImage::gl_ConvertToJPEG2K(std::iostream& out, int param)
{
    return converting([&] { return writeJp2(out, param); });
}

int GS_GIFFImage::gl_ConvertToPNG(std::iostream& out)
{
    return converting([&] { return writePng(out); });
}

int GS_GIFFImage::gl_ConvertToBMP(std::iostream& out)
{
    return converting([&] { return writeBmp(out, false); });
}

int GS_GIFFImage::gl_ConvertToTIFF(std::iostream& out, int param)
{
    return converting([&] { return writeTiff(out, param); });
}

// Shared preparation of every target but PNG, which can store palette indices itself. The first
// step that fails ends it, and its code goes back to the writer, which returns before anything
// reaches the stream.
int GS_GIFFImage::widenAndExpand()
{
    if (const int r = decodeForConvert(); r != 0)
        return r;
    if (const int r = widenGray(); r != 0)
        return r;
    return expandPalette();
}

int GS_GIFFImage::writeJpeg(std::iostream& out, int quality)
{
    if (const int r = widenAndExpand(); r != 0)
        return r;
    // The component count is read only after the preparation, which may change it; one component
    // is written as gray, any other count as RGB.
    const int components = recordComponents();
    return writeJpegTarget(out, components, components == 1 ? JPEG_CS_GRAY : JPEG_CS_RGB, quality,
                           jpegDensity(false));
}

int GS_GIFFImage::writeJp2(std::iostream& out, int quality)
{
    if (const int r = widenAndExpand(); r != 0)
        return r;
    const int components = recordComponents();
    return writeJp2Target(out, components, components == 1 ? 1 : 3, quality, dotsPerMetreX(),
                          dotsPerMetreY());
}

// The palette and one index a byte; the transparent index as a tRNS
// table that ends with it. A conversion table that has made the record
// RGB gives an RGB file.
int GS_GIFFImage::writePng(std::iostream& out)
{
    if (const int r = decodeForConvert(); r != 0)
        return r;
    PngForm form;
    if (grafData.colorSpace == GS_CS_RGB) {
        form.colorType = PNG_COLOR_TYPE_RGB;
        form.memLevel9 = true;
    } else if (grafData.colorSpace == GS_CS_INDEXED) {
        form.colorType = PNG_COLOR_TYPE_PALETTE;
        form.bitDepth = grafData.bitsPerComponent;
        // The table needs one alpha byte for each index up to the transparent one. Index 3 gives
        // 255, 255, 255, 0; PNG takes palette entries beyond the table's end as opaque, so it can
        // stop there. An index of 256 or more has no palette entry and writes no table.
        if (transTypeSrc == GS_TRANS_COLORKEY && transColor.low < 256) {
            form.transparency.assign(size_t(transColor.low) + 1, 255);
            form.transparency.back() = 0;
        }
    } else {
        // A record that is neither RGB nor indexed by now has no PNG form here and ends with error
        // 113.
        return MakeErrCode(113);
    }
    return writePngTarget(out, form, dotsPerMetreX(), dotsPerMetreY());
}

int GS_GIFFImage::writeBmp(std::iostream& out, bool keepAlpha)
{
    if (const int r = widenAndExpand(); r != 0)
        return r;
    // Without keepAlpha the alpha plane stays in the record but is not handed to the writer.
    return writeBmpTarget(out, keepAlpha ? grafData.alphaData : nullptr, keepAlpha,
                          recordComponents(), dotsPerMetreX(), dotsPerMetreY());
}

int GS_GIFFImage::writeTiff(std::iostream& out, int param)
{
    if (const int r = widenAndExpand(); r != 0)
        return r;
    return writeTiffTarget(out, param);
}

} // namespace KwGraphicService_NS
