// Image placement: q, cm, Do and Q in the current content stream, and the
// image XObject written at the first placement of some data at some size.
// Later placements of equal data, on any page, name the same object.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfImageObject.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfImageLib.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using KwGraphicService_NS::GS_RasterImage;

constexpr PL_ERROR kImgErrConversion = 2001;
constexpr PL_ERROR kImgErrWhitePoint = 2006;
constexpr PL_ERROR kImgErrHandle = 2007;

// Decoded samples of one image, kept only while its XObject is written.
struct ImgDecoded {
    std::string samples;
    std::string alpha; // one byte per pixel; empty when opaque
    std::string palette; // R G B per entry
    int32_t paletteCount = 0;
    int32_t width = 0, height = 0;
    int32_t bits = 8;
    int32_t components = 1;
    const char* space = "DeviceGray";
    bool lab = false;
    float whitePoint[3] = {0, 0, 0};
    bool zeroIsWhite = false;
    std::string colorKey; // the /Mask array's values, empty for none
};

// Components of the colour spaces the raster service decodes to, with
// the written space's name.
void imgSpaceOf(int32_t space, ImgDecoded& out)
{
    using namespace KwGraphicService_NS;
    switch (space) {
    case GS_CS_BILEVEL:
    case GS_CS_GRAY:
    case GS_CS_GRAY_ALPHA:
        out.space = "DeviceGray";
        out.components = 1;
        break;
    case GS_CS_CMYK:
    case GS_CS_YCCK:
        out.space = "DeviceCMYK";
        out.components = 4;
        break;
    case GS_CS_LAB:
        out.space = "Lab";
        out.lab = true;
        out.components = 3;
        break;
    case GS_CS_INDEXED:
        out.space = "Indexed";
        out.components = 1;
        break;
    default:
        out.space = "DeviceRGB";
        out.components = 3;
        break;
    }
}

// A colour key of the data as /Mask ranges: a palette index or a grey
// value in the low byte, RGB as 0xRRGGBB, CMYK as 0xCCMMYYKK, each
// component limited to what the sample depth can hold.
void imgColorKey(const KwGraphicService_NS::GS_TransColor& key, ImgDecoded& out)
{
    const uint32_t top = out.bits >= 16 ? 65535u : (1u << out.bits) - 1;
    for (int c = 0; c < out.components; ++c) {
        const int shift = 8 * (out.components - 1 - c);
        const uint32_t low = std::min((key.low >> shift) & 0xFFu, top);
        const uint32_t high = std::min((key.high >> shift) & 0xFFu, top);
        out.colorKey += ' ' + std::to_string(low) + ' ' + std::to_string(high);
    }
}

// Decodes the selected frame. The samples are checked against the size
// the description gives, so that a short decode never writes a stream
// that does not hold the image; 8-bit pixels that carry more bytes than
// their colour components (an interleaved alpha) keep the first ones.
PL_ERROR imgDecode(C_Pdf& doc, C_Image& image, ImgDecoded& out)
{
    const UnicodeString name = UnicodeString::fromUTF8(image.fileName.c_str());
    GS_RasterImage& raster = *image.graphic->rasterImage;
    if (image.width < 1 || image.height < 1
        || static_cast<int64_t>(image.width) * image.height > kPdfImageMaxPixels)
        return doc.raiseFileAfterLine(kImgErrConversion, name, u"image size out of range");
    // 16-bit samples need PDF 1.5; soft masks need PDF 1.4.
    raster.setBPC16Opt(doc.document.version > 4);
    raster.setAlphaOpt(doc.document.version > 3);
    if (raster.gl_ConvertImage() != 0) {
        const std::string text = raster.errMessage();
        const UnicodeString detail = UnicodeString::fromUTF8(text.c_str());
        return doc.raiseFileAfterLine(
            kImgErrConversion, name, std::u16string_view(detail.getBuffer(), detail.length()));
    }
    out.width = raster.Columns();
    out.height = raster.Rows();
    out.bits = raster.getBitsPerComponent();
    out.zeroIsWhite = raster.ZeroIsWhite();
    imgSpaceOf(raster.getClSpace(), out);
    const uint8_t* data = raster.getImageData();
    const int64_t size = raster.getImageDataSize();
    if (out.width != image.width || out.height != image.height || !data || size < 0
        || (out.bits != 1 && out.bits != 2 && out.bits != 4 && out.bits != 8 && out.bits != 16))
        return doc.raiseFileAfterLine(kImgErrConversion, name);
    const int64_t rowBytes
        = (static_cast<int64_t>(out.width) * out.components * out.bits + 7) / 8;
    const int64_t need = rowBytes * out.height;
    const int64_t pixels = static_cast<int64_t>(out.width) * out.height;
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (size == need) {
        out.samples.assign(bytes, static_cast<size_t>(need));
    } else if (out.bits == 8 && pixels > 0 && size % pixels == 0
        && size / pixels > out.components) {
        const int64_t step = size / pixels;
        out.samples.resize(static_cast<size_t>(need));
        for (int64_t p = 0; p < pixels; ++p)
            out.samples.replace(static_cast<size_t>(p * out.components),
                static_cast<size_t>(out.components), bytes + p * step,
                static_cast<size_t>(out.components));
    } else {
        return doc.raiseFileAfterLine(kImgErrConversion, name, u"short image data");
    }
    if (out.lab) {
        const float* white = raster.getWhitePoint();
        if (!white)
            return doc.raiseFileAfterLine(kImgErrWhitePoint, name);
        std::copy(white, white + 3, out.whitePoint);
    }
    if (out.space == std::string_view("Indexed")) {
        const uint32_t count = raster.getPaletteEntryCount();
        const uint32_t mapSize = raster.getColorMapSize();
        if (count < 1 || count > 256 || !raster.getColorMap() || mapSize / count < 3)
            return doc.raiseFileAfterLine(kImgErrConversion, name, u"bad palette");
        const uint32_t entry = mapSize / count;
        for (uint32_t i = 0; i < count; ++i)
            out.palette.append(
                reinterpret_cast<const char*>(raster.getColorMap()) + i * entry, 3);
        out.paletteCount = static_cast<int32_t>(count);
    }
    // Transparent images of PDF 1.3 are written opaque: that version has
    // no soft masks.
    if (doc.document.version > 3 && raster.getAlphaData()
        && raster.getAlphaDataSize() == pixels)
        out.alpha.assign(
            reinterpret_cast<const char*>(raster.getAlphaData()), static_cast<size_t>(pixels));
    else if (raster.hasTransparency()
        && raster.getTransType() == KwGraphicService_NS::GS_TRANS_COLORKEY)
        imgColorKey(raster.getTransColor(), out);
    return PL_OK;
}

// The head every image XObject starts with.
PL_ERROR imgWriteHead(C_Pdf& doc, int32_t width, int32_t height, int32_t bits)
{
    return doc.writePrintf("<</Type /XObject\n/Subtype /Image\n/Width %i\n/Height %i\n"
                           "/BitsPerComponent %i\n",
        width, height, bits);
}

PL_ERROR imgWriteStreamObject(C_Pdf& doc, int32_t number, const std::string& data)
{
    PdfWriterState save;
    doc.beginObject(0, number, save);
    const std::vector<int32_t> filters = {kPdfFilterFlate};
    PL_ERROR e = doc.writeToken("<<", 'c');
    if (!e)
        e = doc.writeStream(data, &filters);
    const PL_ERROR ended = doc.endObject(save);
    return e ? e : ended;
}

// Writes the image XObject under its reserved number, then the objects it
// refers to (palette, soft mask).
PL_ERROR imgWriteXObject(C_Pdf& doc, const ImgDecoded& image, int32_t number)
{
    const std::vector<int32_t> filters = {kPdfFilterFlate};
    const int32_t paletteNumber = image.paletteCount ? doc.newObjectNumber() : 0;
    const int32_t maskNumber = image.alpha.empty() ? 0 : doc.newObjectNumber();
    PdfWriterState save;
    doc.beginObject(0, number, save);
    PL_ERROR e = imgWriteHead(doc, image.width, image.height, image.bits);
    if (!e && image.zeroIsWhite && !image.lab && !image.paletteCount) {
        static constexpr const char* kDecode[]
            = {"", "/Decode [1 0]\n", "", "/Decode [1 0 1 0 1 0]\n", "/Decode [1 0 1 0 1 0 1 0]\n"};
        e = doc.writePrintf("%s", kDecode[image.components]);
    }
    if (!e) {
        if (image.paletteCount) {
            e = doc.writePrintf("/ColorSpace [/Indexed /DeviceRGB %i ", image.paletteCount - 1);
            if (!e && !(e = doc.writeObjectRef(paletteNumber, 0)))
                e = doc.writePrintf("]\n");
        } else if (image.lab) {
            e = doc.writePrintf("/ColorSpace [/Lab <</WhitePoint [");
            for (float v : image.whitePoint)
                e = e ? e : doc.writeReal(v);
            e = e ? e : doc.writePrintf("]>>]\n");
        } else {
            e = doc.writePrintf("/ColorSpace /%s\n", image.space);
        }
    }
    if (!e && maskNumber && !(e = doc.writeName("SMask")))
        e = doc.writeObjectRef(maskNumber, 0);
    if (!e && !image.colorKey.empty())
        e = doc.writePrintf("/Mask [%s ]\n", image.colorKey.c_str());
    if (!e)
        e = doc.writeStream(image.samples, &filters);
    const PL_ERROR ended = doc.endObject(save);
    if (e || (e = ended))
        return e;
    if (paletteNumber && (e = imgWriteStreamObject(doc, paletteNumber, image.palette)))
        return e;
    if (maskNumber) {
        doc.beginObject(0, maskNumber, save);
        e = imgWriteHead(doc, image.width, image.height, 8);
        if (!e)
            e = doc.writePrintf("/ColorSpace /DeviceGray\n");
        if (!e)
            e = doc.writeStream(image.alpha, &filters);
        const PL_ERROR maskEnded = doc.endObject(save);
        return e ? e : maskEnded;
    }
    return PL_OK;
}

// The entry of a handle, or 2007.
PL_ERROR imgEntryOf(C_Pdf& doc, unsigned handle, PdfImageEntry*& entry)
{
    const auto found = doc.images.find(handle);
    if (found == doc.images.end() || !found->second.image) {
        entry = nullptr;
        return doc.raise(kImgErrHandle);
    }
    entry = &found->second;
    return PL_OK;
}

} // namespace

namespace PdfImageSteps {

PL_ERROR placeImage(C_Pdf& doc, C_Image& image, const CmTD& matrix)
{
    if (!image.graphic || !image.graphic->rasterImage)
        return doc.raise(PL_ERR_EMPTY_POINTER);
    if (!image.prepared) {
        if (PL_ERROR e = prepareImage(doc, image, 0))
            return e;
    }
    PdfObjRef ref;
    int32_t serial = 0;
    for (const PdfWrittenImage& written : doc.imageObjects) {
        if (written.key == image.key && written.width == image.width) {
            ref = {written.objectNumber, written.generation};
            serial = written.serial;
            break;
        }
    }
    // New data are decoded before anything is written, so that a failure
    // leaves no reference to an object that never comes.
    ImgDecoded decoded;
    const bool mustWrite = serial == 0;
    if (mustWrite) {
        if (PL_ERROR e = imgDecode(doc, image, decoded))
            return e;
        ref = {doc.newObjectNumber(), 0};
        serial = image.serial;
    }
    image.canReprocess = false;
    if (PdfContentContext* context = doc.currentContext()) {
        auto& used = context->resources.images;
        const PdfImageKey resourceKey{serial, 0, std::string(), 0, 0};
        auto at = used.find(resourceKey);
        if (at == used.end())
            at = used.emplace(resourceKey, PdfXObjectUse{static_cast<int32_t>(used.size()) + 1, ref})
                     .first;
        if (decoded.space == std::string_view("DeviceGray") || decoded.lab)
            context->resources.procSets |= kPdfProcImageB;
        else if (decoded.paletteCount)
            context->resources.procSets |= kPdfProcImageI;
        else if (mustWrite)
            context->resources.procSets |= kPdfProcImageC;
        const std::string name = "I" + std::to_string(at->second.number);
        PL_ERROR e;
        if ((e = doc.saveGraphicsState()) || (e = doc.writeConcatMatrix(matrix))
            || (e = doc.writeDoXObject(name)) || (e = doc.restoreGraphicsState()))
            return e;
    }
    if (!mustWrite)
        return PL_OK;
    if (PL_ERROR e = imgWriteXObject(doc, decoded, ref.number))
        return e;
    doc.imageObjects.push_back({image.key, ref.number, ref.generation, serial, image.width});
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
    return pl_PutImageCM(doc, image, w, 0, 0, h, x, y);
}

PL_ERROR pl_LoadImage_Stream(C_Pdf* doc, std::istream& in, unsigned& handle, const char* name)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        handle = 0;
        std::unique_ptr<C_Image, PdfImageDeleter> image(new C_Image);
        if (name)
            image->fileName = name;
        // In comparison mode 0 the number keeps each loaded image apart.
        const uint32_t next = doc->lastImageHandle + 1;
        image->imageNumber = static_cast<int32_t>(next);
        PL_ERROR e;
        if ((e = PdfImageSteps::openImage(*doc, in, *image))
            || (e = PdfImageSteps::prepareImage(*doc, *image, 0)))
            return e;
        if (doc->options.imageCompression != 0) {
            for (const auto& [known, entry] : doc->images) {
                if (entry.key == image->key) {
                    handle = known;
                    return PL_OK;
                }
            }
        }
        PdfImageEntry entry;
        entry.key = image->key;
        entry.image = std::move(image);
        doc->images.emplace(next, std::move(entry));
        doc->lastImageHandle = next;
        handle = next;
        return PL_OK;
    });
}

PL_ERROR pl_PutImageByHandle(
    C_Pdf* doc, unsigned handle, float a, float b, float c, float d, float e, float f)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfImageEntry* entry;
        if (PL_ERROR failed = imgEntryOf(*doc, handle, entry))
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
        width = 0;
        height = 0;
        PdfImageEntry* entry;
        if (PL_ERROR e = imgEntryOf(*doc, handle, entry))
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
        if (PL_ERROR e = imgEntryOf(*doc, handle, entry))
            return e;
        doc->images.erase(handle);
        return PL_OK;
    });
}
