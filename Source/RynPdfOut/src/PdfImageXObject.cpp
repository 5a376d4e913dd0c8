// Image XObject dictionaries: the image with its colour space, decode
// array and masks, its palette and soft mask, and stencil masks.

#include "C_Pdf.h"
#include "PdfCaptureSuspension.h"
#include "PdfErrors.h"
#include "PdfImageData.h"

#include <string>

namespace {

// The head every image XObject starts with.
PL_ERROR xobjHead(C_Pdf& doc, int32_t width, int32_t height)
{
    return doc.writePrintf(
        "<</Type /XObject\n/Subtype /Image\n/Width %i\n/Height %i\n", width, height);
}

// The compressed data with their filters, then the stream.
PL_ERROR xobjStream(C_Pdf& doc, PdfImageData& data)
{
    PL_ERROR e;
    if ((e = PdfImageSteps::compressImageData(doc, data))
        || (e = PdfImageSteps::writeImageFilters(doc, data, true)))
        return e;
    return doc.writeStream(data.samples, nullptr);
}

// A palette stream: Flate when the document compresses streams.
PL_ERROR xobjPalette(C_Pdf& doc, int32_t number, const std::string& palette)
{
    PdfWriterState save;
    doc.beginObject(0, number, save);
    const std::vector<int32_t> filters = doc.documentFilters();
    PL_ERROR e = doc.writeToken("<<", 'c');
    if (!e)
        e = doc.writeStream(palette, &filters);
    const PL_ERROR ended = doc.endObject(save);
    return e ? e : ended;
}

PL_ERROR xobjColorSpace(C_Pdf& doc, const PdfImageData& data, int32_t paletteNumber)
{
    if (data.passedThrough && !data.filters.empty() && data.filters.front() == kPdfFilterJPX)
        return PL_OK; // the JPEG 2000 data carry their colour space
    PL_ERROR e = PL_OK;
    if (data.kind == kPdfImagePalette) {
        e = doc.writePrintf("/ColorSpace [/Indexed /DeviceRGB %i ", data.paletteCount - 1);
        if (!e && !(e = doc.writeObjectRef(paletteNumber, 0)))
            e = doc.writePrintf("]\n");
        return e;
    }
    if (data.kind == kPdfImageLab) {
        e = doc.writePrintf("/ColorSpace [/Lab <</WhitePoint [");
        for (float v : data.whitePoint)
            e = e ? e : doc.writeReal(v);
        return e ? e : doc.writePrintf("]>>]\n");
    }
    if (data.kind == kPdfImageGray && data.colorSpaceHandle > 0) {
        PdfColorSpaceEntry* entry = nullptr;
        if ((e = doc.getColorSpace(data.colorSpaceHandle, entry)) || (e = doc.writeName("ColorSpace"))
            || (e = doc.writeColorSpaceRef(*entry)))
            return e;
        return doc.writeLineFeed();
    }
    if (data.iccSpace > 0) {
        PdfColorSpaceEntry* entry = nullptr;
        if ((e = doc.getColorSpace(data.iccSpace, entry)) || (e = doc.writeName("ColorSpace"))
            || (e = doc.writeColorSpaceRef(*entry)))
            return e;
        return doc.writeLineFeed();
    }
    static constexpr const char* kDevice[] = {"DeviceGray", "DeviceRGB", "DeviceCMYK"};
    return doc.writePrintf("/ColorSpace /%s\n", kDevice[data.kind <= kPdfImageCMYK ? data.kind : 1]);
}

// A mask of the image as an object of its own: its entries, then its
// data compressed by the mask's own rules.
PL_ERROR xobjMaskObject(C_Pdf& doc, int32_t number, PdfImageData& mask, const char* entries)
{
    PdfWriterState save;
    doc.beginObject(0, number, save);
    PL_ERROR e = xobjHead(doc, mask.width, mask.height);
    if (!e)
        e = doc.writePrintf("%s", entries);
    if (!e)
        e = xobjStream(doc, mask);
    const PL_ERROR ended = doc.endObject(save);
    return e ? e : ended;
}

PL_ERROR xobjSoftMask(C_Pdf& doc, const PdfImageData& image, int32_t number)
{
    PdfImageData mask;
    mask.samples = image.alpha;
    mask.width = image.width;
    mask.height = image.height;
    mask.category = kPdfImageGrey;
    // The mask is coded without loss whatever the image's method: its
    // values are opacities.
    mask.lossless = true;
    return xobjMaskObject(doc, number, mask, "/ColorSpace /DeviceGray\n/BitsPerComponent 8\n");
}

// The stencil mask the service made from the image's transparency: its 1
// bits mask the image out.
PL_ERROR xobjStencilMask(C_Pdf& doc, const PdfImageData& image, int32_t number)
{
    PdfImageData mask;
    mask.samples = image.stencilMask;
    mask.width = image.width;
    mask.height = image.height;
    mask.bits = 1;
    mask.category = kPdfImageMono;
    return xobjMaskObject(doc, number, mask, "/ImageMask true\n/BitsPerComponent 1\n");
}

} // namespace

namespace PdfImageSteps {

PL_ERROR writeImageXObject(C_Pdf& doc, PdfImageData& data, int32_t number)
{
    const PdfCaptureSuspension suspended(doc);
    const int32_t paletteNumber = data.paletteCount ? doc.newObjectNumber() : 0;
    const int32_t maskNumber = data.alpha.empty() ? 0 : doc.newObjectNumber();
    const int32_t stencilNumber = data.stencilMask.empty() ? 0 : doc.newObjectNumber();
    PdfWriterState save;
    doc.beginObject(0, number, save);
    PL_ERROR e = xobjHead(doc, data.width, data.height);
    if (!e && data.stencil) {
        e = doc.writePrintf("/ImageMask true\n");
        if (!e && data.stencilDecode)
            e = doc.writePrintf("/Decode [1 0]\n");
    } else if (!e && data.kind == kPdfImageGray && data.colorSpaceHandle > 0) {
        // A grey image painted in a Separation: its black is full tint.
        if (!data.zeroIsWhite)
            e = doc.writePrintf("/Decode [1 0]\n");
    } else if (!e && data.zeroIsWhite && data.kind <= kPdfImageCMYK) {
        static constexpr const char* kDecode[]
            = {"/Decode [1 0]\n", "/Decode [1 0 1 0 1 0]\n", "/Decode [1 0 1 0 1 0 1 0]\n"};
        e = doc.writePrintf("%s", kDecode[data.kind]);
    }
    if (!e)
        e = doc.writePrintf("/BitsPerComponent %i\n", data.bits);
    if (!e && !data.stencil)
        e = xobjColorSpace(doc, data, paletteNumber);
    if (!e && maskNumber && !(e = doc.writeName("SMask")))
        e = doc.writeObjectRef(maskNumber, 0);
    if (!e && data.maskRef && !(e = doc.writeName("Mask")))
        e = doc.writeObjectRef(data.maskRef, 0);
    if (!e && stencilNumber && !(e = doc.writeName("Mask")))
        e = doc.writeObjectRef(stencilNumber, 0);
    if (!e && !data.colorKey.empty())
        e = doc.writePrintf("/Mask [%s ]\n", data.colorKey.c_str());
    if (!e)
        e = xobjStream(doc, data);
    const PL_ERROR ended = doc.endObject(save);
    if (e || (e = ended))
        return e;
    if (paletteNumber && (e = xobjPalette(doc, paletteNumber, data.palette)))
        return e;
    if (maskNumber)
        return xobjSoftMask(doc, data, maskNumber);
    if (stencilNumber)
        return xobjStencilMask(doc, data, stencilNumber);
    return PL_OK;
}

} // namespace PdfImageSteps
