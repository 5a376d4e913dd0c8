// Windows bitmap files of raster graphics for the renderers, made by the
// raster image service from the graphic's data (read under its local
// stream lock), and the colour keys made from them.

#include <RynGraphic/RyGraphicRasterFormats.h>

#include "RyGraphicBitmapConvert.h"

#include <KwCommon/KwLock.h>

#include <KwGraphicService/GSGraphic.h>

namespace RynGraphic {

using KwCommonNS::KwColor;
using KwCommonNS::KwLock;
using KwCommonNS::KwMutex;

bool convertToBitmapFile(std::istream& in, int conversion, std::iostream& out)
{
    try {
        KwGraphicService_NS::GS_Graphic graphic(in, 72.0f);
        if (!graphic.Loaded() || !graphic.isRaster() || !graphic.rasterImage)
            return false;
        out.clear();
        const std::streamoff before = out.tellp();
        const int rc = graphic.rasterImage->gl_ImageConvert(
            out, static_cast<KwGraphicService_NS::IMAGE_CONVERT_TYPE>(conversion), 80);
        // A conversion the service does not offer for the format writes
        // nothing: that is no bitmap, whatever its code says.
        return rc == 0 && out && out.tellp() > before;
    } catch (...) {
        return false;
    }
}

namespace {

// Runs f with the graphic's local stream under its lock, then releases the
// stream; false when there is none.
template <class F> bool withLocalStream(RyGraphicImage& g, F f)
{
    KwLock* lock = g.getLocalStreamLock();
    if (!lock)
        return false;
    KwMutex hold(*lock);
    std::istream* in = g.getLocalStream();
    if (!in)
        return false;
    bool ok = false;
    try {
        ok = f(*in);
    } catch (...) {
        ok = false;
    }
    g.releaseLocalStream();
    return ok;
}

} // namespace

bool RyGraphicBMP::getBitmapStream(std::iostream& out)
{
    return withLocalStream(*this, [&out](std::istream& in) {
        out << in.rdbuf();
        return static_cast<bool>(out);
    });
}

bool RyGraphicBMP::changeTransparent(std::iostream& out, const KwColor& colour)
{
    return withLocalStream(*this, [&](std::istream& in) { return changeTransparent(in, out, colour, 0); });
}

bool RyGraphicPNG::getBitmapStream(std::iostream& out)
{
    return withLocalStream(*this, [&out](std::istream& in) { return convertToBitmapFile(in, 23, out); });
}

bool RyGraphicPNG::getBitmap32Stream(std::iostream& out)
{
    return withLocalStream(*this, [&out](std::istream& in) { return convertToBitmapFile(in, 26, out); });
}

bool RyGraphicGIF::getBitmap32Stream(std::iostream& out)
{
    return withLocalStream(*this, [&out](std::istream& in) { return convertToBitmapFile(in, 10, out); });
}

bool RyGraphicTIFF::getBitmapStream(std::iostream& out)
{
    return withLocalStream(*this, [&out](std::istream& in) { return convertToBitmapFile(in, 16, out); });
}

bool RyGraphicJPEG::getBitmapStream(std::iostream& out)
{
    return withLocalStream(*this, [&out](std::istream& in) { return convertToBitmapFile(in, 28, out); });
}

bool RyGraphicJPEG::changeTransparent(std::iostream& out, const KwColor& colour)
{
    return changeTransparentWithin(out, colour, 20);
}

bool RyGraphicJP2::getBitmapStream(std::iostream& out)
{
    return withLocalStream(*this, [&out](std::istream& in) { return convertToBitmapFile(in, 19, out); });
}

} // namespace RynGraphic
