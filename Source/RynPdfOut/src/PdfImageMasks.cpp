// Mask images, images with a separate mask image, colour keys given by the
// caller and grey images painted in a Separation colour space.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfImageObject.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfImageLib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

namespace {

// Raised by maskColorize for an image that is not open or is a mask, for samples neither bilevel
// nor grey, and for a space that is not a Separation.
constexpr PL_ERROR kMaskErrColorize = 3350;

// A new mask image for the separate mask of image.
C_Image& maskChildOf(C_Image& image, const char* maskName)
{
    // Replaces, and so destroys, a mask the image already had; references to the old one become
    // invalid. The image owns the new mask, which takes over its number as it stands now.
    image.mask = std::make_unique<C_Image>();
    image.mask->isMask = true;
    image.mask->imageNumber = image.imageNumber;
    if (maskName)
        image.mask->fileName = maskName;
    return *image.mask;
}

PL_ERROR maskColorize(C_Pdf& doc, C_Image& image, int colorSpace)
{
    using namespace KwGraphicService_NS;
    // The colour space of the samples is read from the open graphic, so the image has to be opened
    // before it can be colourized.
    if (!image.graphic || !image.graphic->rasterImage || image.isMask)
        return doc.raise(kMaskErrColorize);
    const int32_t space = image.graphic->rasterImage->ClSpace();
    // Both kinds have a single component per pixel, as a Separation space does.
    if (space != GS_CS_BILEVEL && space != GS_CS_GRAY)
        return doc.raise(kMaskErrColorize);
    PdfColorSpaceEntry* entry = nullptr;
    if (PL_ERROR e = doc.getColorSpace(colorSpace, entry))
        return e;
    if (entry->kind != PL_CS_Separation)
        return doc.raise(kMaskErrColorize);
    // Done after all checks, so a refused call neither marks the space as used nor changes the
    // image.
    doc.markColorSpaceUsed(colorSpace);
    image.colorizeSpace = colorSpace;
    return PL_OK;
}

void maskSetKey(C_Image& image, unsigned low, unsigned high)
{
    // The flag is stored beside the values because 0 to 0 is a possible key and could not be told
    // from none.
    image.callerKey = true;
    image.keyLow = low;
    image.keyHigh = high;
}

} // namespace

PL_ERROR pl_InitImageMask(C_Pdf* doc, C_Image** image, PL_MaskValueE value)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        auto made = std::make_unique<C_Image>();
        made->isMask = true;
        // Values outside 0 to 3 are taken as 0 and not reported.
        made->maskValue = value >= 0 && value <= 3 ? value : 0;
        *image = made.release();
        // Ownership has passed to the caller through the raw pointer.
        return PL_OK;
    });
}

PL_ERROR pl_OpenImageWithMask(C_Pdf* doc, const char* path, const char* maskPath, C_Image* image)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // The mask is opened before the image. When it fails, the image itself is not opened, but
        // it already holds the new mask object and has lost any earlier one.
        C_Image& mask = maskChildOf(*image, nullptr);
        PL_ERROR e;
        if ((e = PdfImageSteps::openImageFile(*doc, maskPath, mask)))
            return e;
        return PdfImageSteps::openImageFile(*doc, path, *image);
    });
}

PL_ERROR pl_OpenImageWithMask_Stream(C_Pdf* doc, std::istream& image, std::istream& mask,
    C_Image* target, const char* name, const char* maskName)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!target)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        PL_ERROR e;
        if ((e = PdfImageSteps::openImage(*doc, mask, maskChildOf(*target, maskName))))
            return e;
        if (name)
            target->fileName = name;
        // The graphic goes first: it may still read from the file that ownFile holds. Both belong
        // to an earlier opening and have no part in the stream opened next.
        target->graphic.reset();
        target->ownFile.reset();
        return PdfImageSteps::openImage(*doc, image, *target);
    });
}

PL_ERROR pl_SetImageColorKey(C_Pdf* doc, C_Image* image, unsigned low, unsigned high)
{
    (void)doc;
    // A null image is passed over and still gives PL_OK. The key is only recorded, so the image
    // need not be open yet.
    if (image)
        maskSetKey(*image, low, high);
    return PL_OK;
}

PL_ERROR pl_ColorizeImage(C_Pdf* doc, C_Image* image, int colorSpace)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return maskColorize(*doc, *image, colorSpace);
    });
}

PL_ERROR pl_LoadImageMask_Stream(C_Pdf* doc, std::istream& in, unsigned& handle, const char* name)
{
    return PdfImageSteps::loadImage(doc, handle, [&](C_Image& image) {
        // Set before opening, so that openImage already meets the image as a mask.
        image.isMask = true;
        if (name)
            image.fileName = name;
        return PdfImageSteps::openImage(*doc, in, image);
    });
}

PL_ERROR pl_LoadImageWithMask_Stream(C_Pdf* doc, std::istream& image, std::istream& mask,
    unsigned& handle, const char* name, const char* maskName)
{
    return PdfImageSteps::loadImage(doc, handle, [&](C_Image& target) {
        PL_ERROR e;
        // As in pl_OpenImageWithMask_Stream, the mask comes first and its error ends the loading
        // before the image's stream is opened.
        if ((e = PdfImageSteps::openImage(*doc, mask, maskChildOf(target, maskName))))
            return e;
        if (name)
            target.fileName = name;
        return PdfImageSteps::openImage(*doc, image, target);
    });
}

PL_ERROR pl_SetImageColorKeyByHandle(C_Pdf* doc, unsigned handle, unsigned low, unsigned high)
{
    // Differs from pl_SetImageColorKey in that a failed lookup of the handle is returned to the
    // caller.
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfImageEntry* entry;
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        maskSetKey(*entry->image, low, high);
        return PL_OK;
    });
}

PL_ERROR pl_ColorizeImageByHandle(C_Pdf* doc, unsigned handle, int colorSpace)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfImageEntry* entry;
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        return maskColorize(*doc, *entry->image, colorSpace);
    });
}

PL_ERROR pl_GetImageFrameNumByHandle(
    C_Pdf* doc, unsigned handle, unsigned& frames, unsigned& maskFrames)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        // Cleared before the lookup, so that a bad handle leaves zeros and not the caller's old
        // values.
        frames = maskFrames = 0;
        PdfImageEntry* entry;
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        // The work is left to the function that takes an image pointer; the entry keeps ownership
        // of the image.
        return pl_GetImageFrameNum(doc, entry->image.get(), frames, maskFrames);
    });
}

PL_ERROR pl_SetImageFrameNoByHandle(C_Pdf* doc, unsigned handle, unsigned frame, unsigned maskFrame)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfImageEntry* entry;
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        return pl_SetImageFrameNo(doc, entry->image.get(), frame, maskFrame);
    });
}

void pl_SetImageColorProfileOpt(C_Pdf* doc, int action, unsigned profile, int invalidAction)
{
    // There is no result to return, so a null document is silently ignored.
    if (doc)
        doc->options.setImageColorProfile(action, static_cast<int32_t>(profile), invalidAction);
}

unsigned pl_GetImageColorProfile(C_Pdf* doc, C_Image* image)
{
    (void)doc;
    // 0 stands for no profile: a null image, one not prepared yet, or one whose embeddedProfile is
    // not positive.
    return image && image->prepared && image->embeddedProfile > 0
        ? static_cast<unsigned>(image->embeddedProfile)
        : 0u;
}

PL_ERROR pl_GetImageColorProfile_Stream(C_Pdf* doc, C_Image* image, std::ostream& out)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        const unsigned handle = pl_GetImageColorProfile(doc, image);
        PdfColorProfileRec* entry = nullptr;
        // Having no profile is not an error: nothing is written and the result is PL_OK. A failed
        // write does not change the result either; it shows only in the stream's state, which
        // pl_GetImageColorProfileF examines.
        if (handle == 0 || doc->getColorProfile(handle, entry, false))
            return PL_OK;
        out.write(entry->data.data(), static_cast<std::streamsize>(entry->data.size()));
        return PL_OK;
    });
}

PL_ERROR pl_GetImageColorProfileF(C_Pdf* doc, C_Image* image, const char* path)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        const UnicodeString name = UnicodeString::fromUTF8(path ? path : "");
        std::unique_ptr<std::ofstream> file;
        // The file is opened before the profile is looked up, so an image without one leaves an
        // empty file and PL_OK.
        if (PL_ERROR e = doc->openFileStream(name, file, false))
            return e;
        pl_GetImageColorProfile_Stream(doc, image, *file);
        // Closing writes out what is still buffered, so a full disk may show only now; the state
        // is therefore tested after it.
        file->close();
        // A profile only partly written is worse than none: the file goes
        // (a device or pipe named as the path stays).
        if (file->fail()) {
            // With an error code the filesystem calls report failure without throwing, so a file
            // that cannot be removed does not hide the write error raised below.
            std::error_code ignored;
            const auto written = std::filesystem::u8path(path ? path : "");
            if (std::filesystem::is_regular_file(written, ignored))
                std::filesystem::remove(written, ignored);
            return doc->raiseFile(PL_ERR_FILE_WRITE, name);
        }
        return PL_OK;
    });
}

PL_ERROR pl_GetImageColorProfileByHandle(C_Pdf* doc, unsigned handle, unsigned& profile)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        // Stays 0 when the handle is not found.
        profile = 0;
        PdfImageEntry* entry;
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        profile = pl_GetImageColorProfile(doc, entry->image.get());
        return PL_OK;
    });
}

PL_ERROR pl_GetImageColorProfileFByHandle_Stream(C_Pdf* doc, unsigned handle, std::ostream& out)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfImageEntry* entry;
        // On a bad handle nothing reaches the stream.
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        return pl_GetImageColorProfile_Stream(doc, entry->image.get(), out);
    });
}

PL_ERROR pl_SetImageMaskOpt(C_Pdf* doc, C_Image* image, PL_TransType4Mask kinds, unsigned char key)
{
    // With an image the settings go to that image alone and the document is not touched. When both
    // pointers are null nothing is stored, and the result is still PL_OK.
    if (image) {
        image->maskKinds = static_cast<int32_t>(kinds);
        image->maskKeyValue = key;
    } else if (doc) {
        // Without an image: the kinds of every image opened later that
        // asks for none itself (images loaded by handle).
        doc->options.maskKinds = static_cast<int32_t>(kinds);
        doc->options.maskKeyValue = key;
    }
    return PL_OK;
}
