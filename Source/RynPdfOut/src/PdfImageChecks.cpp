// Image checks and size queries: whether data would be accepted as an
// image or a mask image, and the pixel size of a frame, answered by the
// raster image service on a graphic made for the question and dropped after
// it.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfImageLib.h>

#include <KwGraphicService/GSGraphic.h>

#include <fstream>
#include <istream>
#include <memory>

namespace {

using KwGraphicService_NS::GS_Graphic;
using KwGraphicService_NS::GS_RasterImage;

constexpr PL_ERROR kImageNotLoaded = 2003;
constexpr PL_ERROR kImageUnsupported = 2004;
constexpr PL_ERROR kImageBadFrame = 2008;
// Images are opened at this resolution; sizes are asked in pixels.
constexpr float kImageCheckDpi = 72;

// Opens the data and selects the frame. The graphic keeps reading from in.
// 0, 2003 (not loaded), 2004 (not a raster image) or 2008 (no such frame).
PL_ERROR openImageFrame(std::istream& in, uint32_t frame, std::unique_ptr<GS_Graphic>& graphic)
{
    graphic = std::make_unique<GS_Graphic>(in, kImageCheckDpi);
    if (!graphic->Loaded())
        return kImageNotLoaded;
    GS_RasterImage* image = graphic->rasterImage;
    if (!graphic->isRaster() || !image)
        return kImageUnsupported;
    // A frame the data lack is refused rather than answered with another
    // frame's properties.
    const int frames = image->GetNumberOfDirectories();
    if (frames < 1 || frame >= static_cast<uint32_t>(frames))
        return kImageBadFrame;
    if (frame > 0 && !image->SetDirectory(frame))
        return kImageBadFrame;
    return PL_OK;
}

// Reads a file into a check: 3301 without a message when it cannot be
// opened.
template <class Check> PL_ERROR checkFile(C_Pdf* doc, const char* path, Check&& check)
{
    std::unique_ptr<std::ifstream> file;
    if (!path || doc->openInputFile(UnicodeString::fromUTF8(path), file, false))
        return PL_ERR_FILE_OPEN;
    return check(*file);
}

} // namespace

PL_ERROR C_Pdf::checkImage(std::istream& in, uint32_t frame)
{
    std::unique_ptr<GS_Graphic> graphic;
    if (PL_ERROR e = openImageFrame(in, frame, graphic))
        return e;
    const GS_RasterImage& image = *graphic->rasterImage;
    const bool alpha
        = image.hasTransparency() && image.getTransType() == KwGraphicService_NS::GS_TRANS_ALPHA;
    if (image.Gtype() == KwGraphicService_NS::GS_UNKNOWN_TYPE)
        return kImageUnsupported;
    // The PDF/X and PDF/A checks, without a message.
    PdfImageFacts facts;
    facts.colorCode = image.ClSpace();
    facts.compression = image.Ctype();
    facts.softMask = alpha && document.version > 3;
    if (PL_ERROR e = checkImageConformance(facts, false))
        return e;
    // PDF 1.3 has no soft masks: an alpha channel needs the transparent
    // image processing that a mode other than 0 asks for.
    if (alpha && document.version == 3 && options.transImageMode == 0)
        return kImageUnsupported;
    return PL_OK;
}

PL_ERROR C_Pdf::checkImageMask(std::istream& in, uint32_t frame)
{
    std::unique_ptr<GS_Graphic> graphic;
    if (PL_ERROR e = openImageFrame(in, frame, graphic))
        return e;
    const GS_RasterImage& image = *graphic->rasterImage;
    const int32_t space = image.ClSpace();
    const bool maskable = space == KwGraphicService_NS::GS_CS_BILEVEL
        || space == KwGraphicService_NS::GS_CS_GRAY || space == KwGraphicService_NS::GS_CS_INDEXED;
    if (image.Gtype() == KwGraphicService_NS::GS_UNKNOWN_TYPE || image.BitsPerComponent() != 1
        || !maskable)
        return kImageUnsupported;
    if (PL_ERROR e = checkImageMaskConformance(image.BitsPerComponent(), UnicodeString(), false))
        return e;
    return PL_OK;
}

PL_ERROR C_Pdf::getImageSize(
    std::istream& in, uint32_t frame, float& width, float& height, const UnicodeString& name)
{
    width = 0;
    height = 0;
    std::unique_ptr<GS_Graphic> graphic;
    const PL_ERROR e = openImageFrame(in, frame, graphic);
    if (e == kImageNotLoaded)
        return raiseFileLine(kImageNotLoaded, name, false);
    if (e)
        return raiseFile(e, name);
    width = static_cast<float>(graphic->rasterImage->Columns());
    height = static_cast<float>(graphic->rasterImage->Rows());
    return PL_OK;
}

// The exported functions. The checks keep the document's last message.

PL_ERROR pl_CheckImage(C_Pdf* doc, const char* path, unsigned frame)
{
    return PdfGuarded(doc, [&] {
        return checkFile(doc, path, [&](std::istream& in) { return doc->checkImage(in, frame); });
    });
}

PL_ERROR pl_CheckImage_Stream(C_Pdf* doc, std::istream& in, unsigned frame)
{
    return PdfGuarded(doc, [&] { return doc->checkImage(in, frame); });
}

PL_ERROR pl_CheckImageMask(C_Pdf* doc, const char* path, unsigned frame)
{
    return PdfGuarded(doc, [&] {
        return checkFile(
            doc, path, [&](std::istream& in) { return doc->checkImageMask(in, frame); });
    });
}

PL_ERROR pl_CheckImageMask_Stream(C_Pdf* doc, std::istream& in, unsigned frame)
{
    return PdfGuarded(doc, [&] { return doc->checkImageMask(in, frame); });
}

PL_ERROR pl_GetImageWH(C_Pdf* doc, const char* path, float& width, float& height, unsigned frame)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        const UnicodeString name = UnicodeString::fromUTF8(path ? path : "");
        std::unique_ptr<std::ifstream> file;
        if (PL_ERROR e = doc->openInputFile(name, file, true))
            return e;
        return doc->getImageSize(*file, frame, width, height, name);
    });
}

PL_ERROR pl_GetImageWH_Stream(
    C_Pdf* doc, std::istream& in, float& width, float& height, unsigned frame, const char* name)
{
    return PdfGuarded(doc, [&] {
        return doc->getImageSize(
            in, frame, width, height, UnicodeString::fromUTF8(name ? name : ""));
    });
}
