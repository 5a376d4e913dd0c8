// Image placement: q, cm, Do and Q in the current content stream, and the
// image XObject written at the first placement of some data at some size.
// Later placements of equal data, on any page, name the same object.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfImageData.h"
#include "PdfImageObject.h"
#include "PdfImages.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfImageLib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr PL_ERROR kImgErrHandle = 2007;

// What besides the data's identity makes two written images differ: the
// colour space a grey image is painted in, a caller's colour key, a mask
// image's mask value, and the identity of a separate mask image.
std::string imgVariant(const C_Image& image)
{
    // A plain image gives 0, and one with a caller key of 10 to 20 gives 0 k10-20. The letters
    // keep the parts apart, so a colour key cannot read like a mask value.
    std::string variant = std::to_string(image.colorizeSpace);
    if (image.callerKey)
        variant += " k" + std::to_string(image.keyLow) + '-' + std::to_string(image.keyHigh);
    if (image.isMask)
        variant += " m" + std::to_string(image.maskValue);
    if (image.openedMaskKinds)
        variant += " t" + std::to_string(image.openedMaskKinds) + '-' + std::to_string(image.maskKeyValue);
    if (image.mask) {
        // The mask's key is filled by prepareImage, so the variant has to be built after the image
        // is prepared.
        const PdfImageIdentity& m = image.mask->key;
        variant += " s" + std::to_string(m.graphicType) + ':' + std::to_string(m.size) + ':'
            + std::to_string(image.mask->frame) + ':' + std::to_string(image.mask->maskValue) + ':'
            + m.digest;
    }
    return variant;
}

// An equal image already written at this width, or null.
const PdfWrittenImage* imgFindWritten(
    const C_Pdf& doc, const C_Image& image, const std::string& variant, int32_t width)
{
    // The pointer leads into the document's list, which grows when an image is written, so callers
    // copy the numbers out at once.
    for (const PdfWrittenImage& written : doc.xobjects().imageObjects) {
        if (written.key == image.key && written.width == width && written.variant == variant)
            return &written;
    }
    return nullptr;
}

// Mask images are stencils: 1-bit samples painted where the mask value
// says. The conversion may have inverted the samples (data whose zero is
// white arrive with zero black).
PL_ERROR imgMakeStencil(C_Pdf& doc, const C_Image& mask, PdfImageData& data)
{
    // A colour key or alpha is dropped, but samples other than one component of 1 bit are refused
    // with 2004.
    if (data.bits != 1 || data.components != 1 || !data.colorKey.empty() || !data.alpha.empty()) {
        data.colorKey.clear();
        data.alpha.clear();
        if (data.bits != 1 || data.components != 1)
            return doc.raiseFile(2004, UnicodeString::fromUTF8(mask.fileName.c_str()));
    }
    data.stencil = true;
    data.category = kPdfImageMono;
    data.kind = kPdfImageGray;
    data.paletteCount = 0;
    data.palette.clear();
    int32_t value = mask.maskValue;
    // Values 0 and 1 mean samples as the file stores them. For a file whose zero is white, decoded
    // to zero black, value 0 becomes 1 and /Decode [1 0] paints the same pixels. Values 2 and 3
    // name colours and are settled below from the data's present zeroIsWhite, so they are not
    // swapped.
    const bool inverted = mask.zeroIsWhiteOpened && !data.zeroIsWhite && !data.passedThrough;
    if (inverted && value < 2)
        value = 1 - value;
    // A stencil paints its 0 samples; /Decode [1 0] paints its 1 samples.
    switch (value) {
    case 1:
        data.stencilDecode = true;
        break;
    case 2: // black: 0 unless zero is white
        data.stencilDecode = data.zeroIsWhite;
        break;
    case 3: // white
        data.stencilDecode = !data.zeroIsWhite;
        break;
    default:
        break;
    }
    return PL_OK;
}

} // namespace

namespace PdfImageSteps {

PL_ERROR imageEntry(C_Pdf& doc, unsigned handle, PdfImageEntry*& entry)
{
    const auto found = doc.xobjects().images.find(handle);
    if (found == doc.xobjects().images.end() || !found->second.image) {
        entry = nullptr;
        return doc.raise(kImgErrHandle);
    }
    // The pointer given back leads into the document's table and ends with pl_RemoveImageByHandle.
    // An entry without an image counts as missing.
    entry = &found->second;
    return PL_OK;
}

PL_ERROR loadImage(C_Pdf* doc, unsigned& handle, const std::function<PL_ERROR(C_Image&)>& open)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        handle = 0;
        auto image = std::make_unique<C_Image>();
        // In comparison mode 0 the number keeps each loaded image apart.
        const uint32_t next = doc->xobjects().lastImageHandle + 1;
        image->imageNumber = static_cast<int32_t>(next);
        PL_ERROR e;
        if ((e = open(*image)) || (e = prepareImage(*doc, *image, 0)))
            return e;
        const std::string variant = imgVariant(*image);
        if (doc->options.imageCompression != 0) {
            // When an equal entry answers, the image just opened is freed on return and the older
            // one serves both loads.
            for (const auto& [known, entry] : doc->xobjects().images) {
                if (entry.key == image->key && entry.variant == variant) {
                    handle = known;
                    return PL_OK;
                }
            }
        }
        PdfImageEntry entry;
        entry.key = image->key;
        entry.variant = variant;
        entry.image.reset(image.release());
        doc->xobjects().images.emplace(next, std::move(entry));
        // The counter moves when the entry is stored, so a failed load or a duplicate uses up no
        // number: with 4 as the last handle, a duplicate returns its older handle and the next new
        // image gets 5.
        doc->xobjects().lastImageHandle = next;
        handle = next;
        return PL_OK;
    });
}

PL_ERROR writeMaskImage(C_Pdf& doc, C_Image& mask, int32_t& number)
{
    if (!mask.prepared) {
        if (PL_ERROR e = prepareImage(doc, mask, mask.frame))
            return e;
    }
    const std::string variant = imgVariant(mask);
    // An equal mask already written replaces the number the caller passed in.
    if (const PdfWrittenImage* written = imgFindWritten(doc, mask, variant, mask.width)) {
        number = written->objectNumber;
        return PL_OK;
    }
    PdfImageData data;
    const PdfImageSize size {mask.width, mask.height, false, 0};
    PL_ERROR e;
    if ((e = prepareImageData(doc, mask, size, data)) || (e = imgMakeStencil(doc, mask, data)))
        return e;
    // A number is taken once the data are ready, so a failed conversion leaves no unused one; a
    // nonzero number from the caller is kept.
    if (number == 0)
        number = doc.newObjectNumber();
    if ((e = writeImageXObject(doc, data, number)))
        return e;
    doc.xobjects().imageObjects.push_back({mask.key, number, 0, mask.serial, mask.width, variant});
    return PL_OK;
}

PL_ERROR placeImage(C_Pdf& doc, C_Image& image, const CmTD& matrix)
{
    if (!image.graphic || !image.graphic->rasterImage)
        return doc.raise(PL_ERR_EMPTY_POINTER);
    if (!image.prepared) {
        if (PL_ERROR e = prepareImage(doc, image, image.frame))
            return e;
    }
    // The size shown is the length of the placement's two sides, which a
    // turned placement keeps.
    const float shownWidth = std::hypot(matrix.a, matrix.b);
    // A quarter turn shown 100 by 50 has the matrix 0 100 -50 0: the sides are hypot(0, 100) = 100
    // and hypot(-50, 0) = 50.
    const float shownHeight = std::hypot(matrix.c, matrix.d);
    const PdfImageSize size = image.isMask
        ? PdfImageSize {image.width, image.height, false, 0}
        : decideDownsampling(doc, image.width, image.height, image.bits, image.category,
              shownWidth, shownHeight);
    const std::string variant = imgVariant(image);
    PdfObjRef ref;
    int32_t serial = 0;
    // The search uses the width to be written, not the image's own, so a reduced copy is not taken
    // for a full one.
    if (const PdfWrittenImage* written = imgFindWritten(doc, image, variant, size.width)) {
        ref = {written->objectNumber, written->generation};
        serial = written->serial;
    }
    // New data are prepared before anything is written, so that a failure
    // leaves no reference to an object that never comes.
    PdfImageData data;
    const bool mustWrite = serial == 0;
    if (mustWrite) {
        PL_ERROR e = prepareImageData(doc, image, size, data);
        if (!e && image.isMask)
            e = imgMakeStencil(doc, image, data);
        if (!e && image.mask) {
            // The separate mask image replaces any transparency of the data.
            data.alpha.clear();
            data.colorKey.clear();
            // Writes the mask's XObject now unless an equal one exists, so that its number is
            // known before the image's own object is written.
            e = writeMaskImage(doc, *image.mask, data.maskRef);
        }
        if (e)
            return e;
        // Set before the profile is chosen, because chooseImageProfile leaves an image with a
        // colour space handle alone.
        data.colorSpaceHandle = image.colorizeSpace;
        if ((e = chooseImageProfile(doc, image, data)))
            return e;
        ref = {doc.newObjectNumber(), 0};
        serial = image.serial;
    }
    image.canReprocess = false;
    // Without a current content stream the operators are left out, but new data are still written
    // and recorded for later placements.
    if (PdfContentContext* context = doc.currentContext()) {
        auto& used = context->resources.images;
        const PdfImageKey resourceKey{serial, 0, std::string(), 0, 0};
        auto at = used.find(resourceKey);
        // The size is read before the entry goes in, so a context's first image is I1 and its
        // second I2; placing one again reuses its name.
        if (at == used.end())
            at = used.emplace(resourceKey, PdfXObjectUse{static_cast<int32_t>(used.size()) + 1, ref})
                     .first;
        if (image.category != kPdfImageColour || image.isMask)
            context->resources.procSets |= kPdfProcImageB;
        else if (mustWrite && data.kind == kPdfImagePalette)
            context->resources.procSets |= kPdfProcImageI;
        else
            context->resources.procSets |= kPdfProcImageC;
        if (image.colorizeSpace > 0)
            doc.markColorSpaceUsed(image.colorizeSpace);
        const std::string name = "I" + std::to_string(at->second.number);
        PL_ERROR e;
        if ((e = doc.saveGraphicsState()) || (e = doc.writeConcatMatrix(matrix))
            || (e = doc.writeDoXObject(name)) || (e = doc.restoreGraphicsState()))
            return e;
    }
    if (!mustWrite)
        return PL_OK;
    // The content stream may already name this number; PDF lets a reference come before its
    // object, so the order is allowed.
    if (PL_ERROR e = writeImageXObject(doc, data, ref.number))
        return e;
    doc.xobjects().imageObjects.push_back({image.key, ref.number, ref.generation, serial, size.width, variant});
    return PL_OK;
}

} // namespace PdfImageSteps

PL_ERROR pl_PutImageCM(
    C_Pdf* doc, C_Image* image, float a, float b, float c, float d, float e, float f)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!image)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        doc->flipY(f);
        CmTD matrix;
        matrix.a = a, matrix.b = b, matrix.c = c, matrix.d = d, matrix.e = e, matrix.f = f;
        return PdfImageSteps::placeImage(*doc, *image, matrix);
    });
}

PL_ERROR pl_PutImage(C_Pdf* doc, C_Image* image, float x, float y, float w, float h)
{
    // PDF paints an image on the unit square, so width and height become the scale: x 10, y 20, w
    // 200, h 100 gives 200 0 0 100 10 20, before the y offset is converted.
    return pl_PutImageCM(doc, image, w, 0, 0, h, x, y);
}

PL_ERROR pl_LoadImage_Stream(C_Pdf* doc, std::istream& in, unsigned& handle, const char* name)
{
    // prepareImageData reads the stream again when the image is first written, so the caller's
    // stream must live as long as the handle is placed.
    return PdfImageSteps::loadImage(doc, handle, [&](C_Image& image) {
        if (name)
            image.fileName = name;
        return PdfImageSteps::openImage(*doc, in, image);
    });
}

PL_ERROR pl_PutImageByHandle(
    C_Pdf* doc, unsigned handle, float a, float b, float c, float d, float e, float f)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfImageEntry* entry;
        if (PL_ERROR failed = PdfImageSteps::imageEntry(*doc, handle, entry))
            return failed;
        CmTD matrix;
        matrix.a = a, matrix.b = b, matrix.c = c, matrix.d = d, matrix.e = e, matrix.f = f;
        return PdfImageSteps::placeImage(*doc, *entry->image, matrix);
    });
}

PL_ERROR pl_PutImageByHandle(C_Pdf* doc, unsigned handle, float x, float y, float w, float h)
{
    return pl_PutImageByHandle(doc, handle, w, 0, 0, h, x, y);
}

PL_ERROR pl_GetImageWHByHandle(C_Pdf* doc, unsigned handle, float& width, float& height)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        // Set first, so an unknown handle leaves both at 0. The size is that of frame 0 in pixels,
        // as loadImage prepared it.
        width = 0;
        height = 0;
        PdfImageEntry* entry;
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        width = static_cast<float>(entry->image->width);
        height = static_cast<float>(entry->image->height);
        return PL_OK;
    });
}

PL_ERROR pl_RemoveImageByHandle(C_Pdf* doc, unsigned handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfImageEntry* entry;
        if (PL_ERROR e = PdfImageSteps::imageEntry(*doc, handle, entry))
            return e;
        // Frees the image but not its record in imageObjects, so data loaded later with an equal
        // key can still name the written XObject. The counter is not lowered, so the handle is not
        // given out again.
        doc->xobjects().images.erase(handle);
        return PL_OK;
    });
}
