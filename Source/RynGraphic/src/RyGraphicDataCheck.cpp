#include "RyGraphicDataCheck.h"

#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicImage.h>

#include <KwCommon/KwLock.h>

#include <KwGraphicService/GSGraphic.h>

#include <string>

namespace RynGraphic {

namespace {

// What the raster image service finds wrong with the data; empty when it
// finds nothing (or cannot look). A TIFF directory that the service does
// not read at all (tiles, no strips) is not looked into: its header is
// the loader's, and only the data of what the service reads are checked.
std::string serviceFinding(RyGraphicImage& graphic, bool onlyReadable)
{
    KwCommonNS::KwLock* lock = graphic.getLocalStreamLock();
    if (!lock)
        return std::string();
    KwCommonNS::KwMutex hold(*lock);
    std::istream* in = graphic.getLocalStream();
    if (!in)
        return std::string();
    std::string finding;
    try {
        in->clear();
        in->seekg(0);
        KwGraphicService_NS::GS_Graphic opened(*in, 72.0f);
        const bool opens = opened.Loaded() && opened.rasterImage;
        const bool unread = !opens || opened.rasterImage->errCode() != 0;
        if (!(onlyReadable && unread)) {
            if (!opens)
                finding = opened.errMessage();
            else if (opened.rasterImage->gl_CheckImageData() != 0)
                finding = opened.rasterImage->errMessage();
            if (finding.empty() && (!opened.Loaded() || opened.rasterImage->errCode() != 0))
                finding = "the image data cannot be read";
        }
    } catch (...) {
        finding = "the image data cannot be read";
    }
    in->clear();
    graphic.releaseLocalStream();
    return finding;
}

} // namespace

void checkRasterData(RyGraphicImage& graphic)
{
    if (!graphic.isRaster())
        return;
    // A negative height is a bitmap stored top-down.
    if (graphic.getPixelX() <= 0 || graphic.getPixelY() == 0)
        graphic.throwError(RYGRAPHIC_FILE_BROKEN, u"no image size can be read");
    // PNG data and TIFF strips pass into the output as they are, and
    // TIFF strips that do not are decoded by the output writer: the
    // service reads them through here, once per graphic.
    if (graphic.getGraphicType() != RYGRAPHIC_PNG && graphic.getGraphicType() != RYGRAPHIC_TIFF)
        return;
    const std::string finding = serviceFinding(graphic, graphic.getGraphicType() == RYGRAPHIC_TIFF);
    if (!finding.empty())
        graphic.throwError(RYGRAPHIC_FILE_BROKEN, UnicodeString::fromUTF8(finding));
}

} // namespace RynGraphic
