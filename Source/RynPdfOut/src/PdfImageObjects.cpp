// Image objects: creation, opening through the raster image service, the
// frame check and the identity of the data.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfImageObject.h"
#include "PdfImages.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfImageLib.h>

#include <Codec/Pcrypt.h>
#include <KwCommon/KwMemStream.h>

#include <string>

namespace {

using KwGraphicService_NS::GS_Graphic;

constexpr PL_ERROR kImgErrNotLoaded = 2003;
constexpr PL_ERROR kImgErrUnsupported = 2004;
constexpr PL_ERROR kImgErrFrame = 2008;
// Opening reads the data at this resolution; sizes are pixels.
constexpr float kImgOpenDpi = 72;
// Comparison mode 1 digests data up to this size whole, larger data by
// samples.
constexpr int64_t kImgWholeDigestLimit = 2500;
constexpr int64_t kImgSampleBytes = 50;

UnicodeString imgFileName(const C_Image& image)
{
    return UnicodeString::fromUTF8(image.fileName.c_str());
}

} // namespace

void PdfImageDeleter::operator()(C_Image* image) const
{
    // Members are destroyed in reverse order of declaration, so mask and graphic go before
    // ownFile, on whose stream the graphic may have been opened.
    delete image;
}

namespace PdfImageSteps {

// Keeps a pointer to the stream, not a copy of its data: computeIdentity and prepareImageData read
// it again later, so the stream must outlive the image's use.
PL_ERROR openImage(C_Pdf& doc, std::istream& in, C_Image& image)
{
    image.stream = &in;
    image.prepared = false;
    image.graphic = std::make_unique<GS_Graphic>(in, kImgOpenDpi);
    GS_Graphic& graphic = *image.graphic;
    if (!graphic.Loaded())
        return doc.raiseFileLine(kImgErrNotLoaded, imgFileName(image), false);
    // A graphic can load and still hold no raster; that gives 2004, while data that do not load
    // give 2003.
    if (!graphic.isRaster() || !graphic.rasterImage
        || graphic.rasterImage->Gtype() == KwGraphicService_NS::GS_UNKNOWN_TYPE)
        return doc.raiseFile(kImgErrUnsupported, imgFileName(image));
    // A count of zero or less becomes 0, and prepareImage then refuses even frame 0 with 2008.
    const int frames = graphic.rasterImage->GetNumberOfDirectories();
    image.frameCount = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    image.graphicType = static_cast<int32_t>(graphic.rasterImage->Gtype());
    const bool checkedLevel = doc.conformance().pdfxMode != 0 || doc.conformance().pdfaMode == 1
        || doc.conformance().pdfaMode == 2;
    // Kinds set on the image itself win; the document's are taken, together with their key value,
    // when the image has none.
    if (checkedLevel && image.maskKinds == 0 && doc.options.maskKinds != 0) {
        image.maskKinds = doc.options.maskKinds;
        image.maskKeyValue = doc.options.maskKeyValue;
    }
    // prepOptions and imgVariant read this copy, so a later change of maskKinds has no effect
    // until the image is opened again. Outside the checked levels it is 0 and no stencil mask is
    // asked for.
    image.openedMaskKinds = checkedLevel ? image.maskKinds : 0;
    return PL_OK;
}

PL_ERROR prepareImage(C_Pdf& doc, C_Image& image, uint32_t frame)
{
    if (!image.graphic || !image.graphic->rasterImage)
        return doc.raiseFile(kImgErrUnsupported, imgFileName(image));
    KwGraphicService_NS::GS_RasterImage& raster = *image.graphic->rasterImage;
    // A frame the data lack is refused rather than answered with another
    // frame.
    if (image.frameCount == 0 || frame >= image.frameCount)
        return doc.raiseFile(kImgErrFrame, imgFileName(image));
    if (frame > 0 && !raster.SetDirectory(frame))
        return doc.raiseFile(kImgErrFrame, imgFileName(image));
    // placeImage reads serial 0 as not yet written, so the counter is raised before its value is
    // taken: from 0 the first image gets 1.
    image.serial = ++doc.xobjects().nextImageNumber;
    image.prepared = true;
    image.frame = frame;
    image.width = raster.Columns();
    image.height = raster.Rows();
    image.bits = raster.BitsPerComponent();
    image.zeroIsWhiteOpened = raster.ZeroIsWhite();
    switch (raster.gl_GetColorType()) {
    case KwGraphicService_NS::GS_CT_BILEVEL:
        image.category = 2;
        break;
    case KwGraphicService_NS::GS_CT_GRAY:
        image.category = 1;
        break;
    default:
        image.category = 0;
        break;
    }
    // The mask is prepared at the frame stored in it beforehand. Its key must exist before
    // placement, since imgVariant puts it into the image's variant.
    if (image.mask) {
        if (PL_ERROR e = prepareImage(doc, *image.mask, image.mask->frame))
            return e;
    }
    if (PL_ERROR e = computeIdentity(doc, image))
        return e;
    // The profile the file embeds becomes a document profile (equal bytes
    // share one); unreadable bytes end the preparation with 3352.
    image.embeddedProfile = 0;
    KwGraphicService_NS::tag_CPBlockTD block;
    if (raster.gl_GetColorProfileData(block) == 0 && block.length > 0 && block.data) {
        uint32_t handle = 0;
        const PL_ERROR e = doc.loadColorProfileData(
            std::string_view(reinterpret_cast<const char*>(block.data), size_t(block.length)),
            handle, imgFileName(image), true);
        // The block is released after the loader has read the bytes through the view and before
        // the error is tested, so a failed load releases it too.
        raster.gl_ReleaseColorProfileData(block);
        if (e)
            return e;
        image.embeddedProfile = static_cast<int32_t>(handle);
    } else {
        raster.gl_ReleaseColorProfileData(block);
    }
    return PL_OK;
}

PL_ERROR computeIdentity(C_Pdf& doc, C_Image& image)
{
    PdfImageIdentity key;
    key.graphicType = image.graphicType;
    key.frame = image.frame;
    key.width = image.width;
    key.height = image.height;
    std::istream& in = *image.stream;
    // The raster service may have left the stream at its end.
    in.clear();
    // Measures the data by seeking to the end and then returns to the former position; a position
    // of -1 means the stream cannot tell where it is, which is a read error.
    const std::streampos kept = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(kept);
    if (kept == std::streampos(-1) || end == std::streampos(-1))
        return doc.raise(PL_ERR_STREAM_READ);
    key.size = static_cast<int64_t>(end);
    if (!image.fileName.empty())
        key.digest = image.fileName + std::to_string(image.frame);
    // The comparison mode is held in the option called imageCompression. In mode 1, 2500 bytes are
    // digested whole and 2501 bytes by samples.
    const int32_t mode = doc.options.imageCompression;
    const bool whole = mode == 2 || (mode == 1 && key.size <= kImgWholeDigestLimit);
    if (whole || mode == 1) {
        KwCommonNS::KwMemStream copy;
        PL_ERROR e;
        if (whole) {
            e = doc.copyStreamRange(in, copy, 0, key.size, false);
        } else {
            // 50 bytes from offset 10, from 48 points spread over the data,
            // and from 60 bytes before the end.
            e = doc.copyStreamRange(in, copy, 10, kImgSampleBytes, false);
            // For 4900 bytes the points are 100, 200 and so on to 4800. With the first and the
            // last sample that makes 50 pieces, 2500 bytes for the digest however large the file
            // is.
            for (int64_t i = 1; i <= 48 && !e; ++i) {
                if (doc.copyStreamRange(in, copy, i * key.size / 49, kImgSampleBytes, false))
                    break;
            }
            in.clear();
            if (!e)
                e = doc.copyStreamRange(in, copy, -60, kImgSampleBytes, true);
        }
        if (e)
            return e;
        std::string bytes;
        copy.rdbuf()->appendToString(bytes);
        pcrypt::md5String(bytes, key.digest, 16);
    } else {
        // loadImage sets the number to the new handle, so a.png at frame 0 under handle 3 gives
        // a.png03, and a second load of that file differs.
        key.digest += std::to_string(image.imageNumber);
    }
    image.key = std::move(key);
    return PL_OK;
}

PL_ERROR openImageFile(C_Pdf& doc, const char* path, C_Image& image)
{
    const UnicodeString name = UnicodeString::fromUTF8(path ? path : "");
    std::unique_ptr<std::ifstream> file;
    // Opens into a local pointer, so when the file cannot be opened the image keeps its former
    // name, graphic and stream.
    if (PL_ERROR e = doc.openInputFile(name, file, true))
        return e;
    image.fileName = path ? path : "";
    // The old graphic was opened on the old stream, so it goes before ownFile is replaced.
    image.graphic.reset();
    image.ownFile = std::move(file);
    return openImage(doc, *image.ownFile, image);
}

} // namespace PdfImageSteps

PL_ERROR pl_InitImage(C_Pdf* doc, C_Image** image, bool canReprocess)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        auto made = std::make_unique<C_Image>();
        made->canReprocess = canReprocess;
        *image = made.release();
        return PL_OK;
    });
}

bool pl_CanReprocessImage(C_Image* image)
{
    return image && image->canReprocess;
}

PL_ERROR pl_OpenImage(C_Pdf* doc, const char* path, C_Image* image)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return PdfImageSteps::openImageFile(*doc, path, *image);
    });
}

PL_ERROR pl_OpenImage_Stream(C_Pdf* doc, std::istream& in, C_Image* image, const char* name)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (name)
            image->fileName = name;
        image->graphic.reset();
        image->ownFile.reset();
        return PdfImageSteps::openImage(*doc, in, *image);
    });
}

PL_ERROR pl_GetImageFrameNum(C_Pdf* doc, C_Image* image, unsigned& frames, unsigned& maskFrames)
{
    (void)doc;
    // The counts come from opening, so they can be asked before a frame is chosen. A null image or
    // a missing mask gives 0 rather than an error.
    frames = image ? image->frameCount : 0;
    maskFrames = image && image->mask ? image->mask->frameCount : 0;
    return PL_OK;
}

PL_ERROR pl_SetImageFrameNo(C_Pdf* doc, C_Image* image, unsigned frame, unsigned maskFrame)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // Stored first, because prepareImage prepares the mask at the frame it finds there.
        // Without a mask, maskFrame is ignored.
        if (image->mask)
            image->mask->frame = maskFrame;
        return PdfImageSteps::prepareImage(*doc, *image, frame);
    });
}

PL_ERROR pl_CloseImage(C_Pdf* doc, C_Image* image)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return PL_OK;
    });
}

void pl_FinishImage(C_Pdf* doc, C_Image** image)
{
    (void)doc;
    if (!image)
        return;
    // Deleting null does nothing, and the caller's pointer is cleared, so a second call has no
    // effect. XObjects already written stay recorded in the document.
    delete *image;
    *image = nullptr;
}
