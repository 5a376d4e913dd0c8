// Image data for an XObject: the source's coded data passed through when
// the writer can keep them, else the samples decoded (and downsampled) by
// the raster image service; their colour description and transparency.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfImageData.h"
#include "PdfImageObject.h"

#include <RynPdfOut/PdfColorSpaceLib.h>

#include <CSConvert/CSCMYConvert.h>
#include <CSConvert/IccProfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

namespace {

using KwGraphicService_NS::GS_RasterImage;

constexpr PL_ERROR kPrepErrConversion = 2001;
constexpr PL_ERROR kPrepErrPassThrough = 2002;
constexpr PL_ERROR kPrepErrNotLoaded = 2003;
constexpr PL_ERROR kPrepErrWhitePoint = 2006;
constexpr PL_ERROR kPrepErrFrame = 2008;
constexpr PL_ERROR kPrepErrInvalidProfile = 3358;
constexpr float kPrepOpenDpi = 72;
constexpr int kPrepConvert = 101; // the service asks for decoding
// The raster service's source code that converts every source space.
constexpr int kPrepConvertAllSources = 111;

UnicodeString prepName(const C_Image& image)
{
    return UnicodeString::fromUTF8(image.fileName.c_str());
}

// Components and colour kind of the colour spaces the service gives.
void prepSpaceOf(int32_t space, PdfImageData& out)
{
    using namespace KwGraphicService_NS;
    switch (space) {
    case GS_CS_BILEVEL:
    case GS_CS_GRAY:
    case GS_CS_GRAY_ALPHA:
        out.kind = kPdfImageGray;
        out.components = 1;
        break;
    case GS_CS_CMYK:
    case GS_CS_YCCK:
        out.kind = kPdfImageCMYK;
        out.components = 4;
        break;
    case GS_CS_LAB:
        out.kind = kPdfImageLab;
        out.components = 3;
        break;
    case GS_CS_INDEXED:
        out.kind = kPdfImagePalette;
        out.components = 1;
        break;
    default:
        out.kind = kPdfImageRGB;
        out.components = 3;
        break;
    }
}

// The filter of data the service passed through; 0 for uncoded data, -1
// for a coding no filter reads (those data are decoded instead).
int32_t prepFilterOf(int32_t compression)
{
    using namespace KwGraphicService_NS;
    switch (compression) {
    case GS_COMP_NONE:
        return 0;
    case GS_COMP_FLATE:
        return kPdfFilterFlate;
    case GS_COMP_LZW:
        return kPdfFilterLZW;
    case GS_COMP_PACKBITS:
        return kPdfFilterRunLength;
    case GS_COMP_JPEG:
        return kPdfFilterDCT;
    case GS_COMP_JPEG2K:
        return kPdfFilterJPX;
    default:
        return -1;
    }
}

// A colour key as /Mask ranges: a palette index or a grey value in the low
// byte, RGB as 0xRRGGBB, CMYK as 0xCCMMYYKK, each component limited to
// what the sample depth holds.
void prepColorKey(uint32_t lowKey, uint32_t highKey, PdfImageData& out)
{
    const uint32_t top = out.bits >= 16 ? 65535u : (1u << out.bits) - 1;
    out.colorKey.clear();
    for (int c = 0; c < out.components; ++c) {
        const int shift = 8 * (out.components - 1 - c);
        const uint32_t low = std::min((lowKey >> shift) & 0xFFu, top);
        const uint32_t high = std::min((highKey >> shift) & 0xFFu, top);
        out.colorKey += ' ' + std::to_string(low) + ' ' + std::to_string(high);
    }
}

// Alpha of the source size brought to the written size by taking the
// nearest source pixel, so that a downsampled image keeps its
// transparency.
std::string prepResampleAlpha(
    const uint8_t* alpha, int32_t fromW, int32_t fromH, int32_t toW, int32_t toH)
{
    std::string out(static_cast<size_t>(toW) * static_cast<size_t>(toH), '\0');
    for (int32_t y = 0; y < toH; ++y) {
        const int64_t sy = int64_t(y) * fromH / toH;
        for (int32_t x = 0; x < toW; ++x) {
            const int64_t sx = int64_t(x) * fromW / toW;
            out[static_cast<size_t>(int64_t(y) * toW + x)]
                = static_cast<char>(alpha[sy * fromW + sx]);
        }
    }
    return out;
}

// The decoded samples of the service, checked against the size the
// description gives so that a short decode never writes a stream that
// does not hold the image; 8-bit pixels that carry more bytes than their
// colour components (an interleaved alpha) keep the first ones.
PL_ERROR prepTakeSamples(
    C_Pdf& doc, const C_Image& image, GS_RasterImage& raster, PdfImageData& out)
{
    const uint8_t* data = raster.getImageData();
    const int64_t size = raster.getImageDataSize();
    if (!data || size < 0
        || (out.bits != 1 && out.bits != 2 && out.bits != 4 && out.bits != 8 && out.bits != 16))
        return doc.raiseFileAfterLine(kPrepErrConversion, prepName(image));
    const int64_t rowBytes = (static_cast<int64_t>(out.width) * out.components * out.bits + 7) / 8;
    const int64_t need = rowBytes * out.height;
    const int64_t pixels = static_cast<int64_t>(out.width) * out.height;
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (size == need) {
        out.samples.assign(bytes, static_cast<size_t>(need));
    } else if (out.bits == 8 && pixels > 0 && size % pixels == 0 && size / pixels > out.components) {
        const int64_t step = size / pixels;
        out.samples.resize(static_cast<size_t>(need));
        for (int64_t p = 0; p < pixels; ++p)
            out.samples.replace(static_cast<size_t>(p * out.components),
                static_cast<size_t>(out.components), bytes + p * step,
                static_cast<size_t>(out.components));
    } else {
        return doc.raiseFileAfterLine(kPrepErrConversion, prepName(image), u"short image data");
    }
    // The service's 16-bit samples are in the machine's byte order; PDF
    // reads the most significant byte first.
    if (out.bits == 16 && std::endian::native == std::endian::little) {
        for (size_t i = 0; i + 1 < out.samples.size(); i += 2)
            std::swap(out.samples[i], out.samples[i + 1]);
    }
    return PL_OK;
}

// A 1-bit image with a colour key becomes one byte per pixel, rows without
// their unused trailing bits. Palette indices stay 0 and 1; grey samples
// become 0 and 255 (with their key), since 1 at 8 bits would be black.
void prepExpandKeyedBits(PdfImageData& out)
{
    const bool palette = out.kind == kPdfImagePalette;
    const char on = palette ? 1 : static_cast<char>(255);
    const size_t width = static_cast<size_t>(out.width);
    const size_t rowBytes = (width + 7) / 8;
    std::string bytes(width * static_cast<size_t>(out.height), '\0');
    for (size_t y = 0; y < static_cast<size_t>(out.height); ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(out.samples.data()) + y * rowBytes;
        char* to = bytes.data() + y * width;
        for (size_t x = 0; x < width; ++x)
            to[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? on : 0;
    }
    out.samples = std::move(bytes);
    out.bits = 8;
    if (out.category == kPdfImageMono)
        out.category = kPdfImageGrey;
    if (!palette) {
        unsigned low = 0, high = 0;
        if (std::sscanf(out.colorKey.c_str(), " %u %u", &low, &high) == 2)
            out.colorKey = ' ' + std::to_string(std::min(low, 1u) * 255) + ' '
                + std::to_string(std::min(high, 1u) * 255);
    }
}

// Sets the service's options for writing this image.
void prepOptions(const C_Pdf& doc, const C_Image& image, const PdfImageSize& size,
    GS_RasterImage& raster)
{
    using namespace KwGraphicService_NS;
    const int32_t version = doc.document.version;
    // 16-bit samples need PDF 1.5, soft masks PDF 1.4, JPEG 2000 data
    // PDF 1.5.
    raster.setBPC16Opt(version > 4);
    raster.setAlphaOpt(version > 3);
    uint32_t noPass = doc.options.versionFlags;
    if (version <= 4)
        noPass |= 0x10;
    if (version < 4)
        noPass |= 0x20;
    raster.setNoPassThroughOpt(static_cast<int>(noPass & 0x3F));
    if (size.downsample)
        raster.gl_setDownsample(
            size.width, size.height, static_cast<GSMP_SAMPLINGTYPE>(size.sampling));
    // YCbCr and YCCK data stay so only inside the JPEG and JPEG 2000 data
    // that pass through; decoded samples are RGB and CMYK.
    const bool jpeg = image.graphicType == GS_JPEG_TYPE && !(noPass & GS_NOPASS_JPEG);
    const bool jpx = image.graphicType == GS_JPEG2K_TYPE && !(noPass & GS_NOPASS_JPEG2K);
    if (size.downsample || !(jpeg || jpx)) {
        raster.setCSConvOpt(GS_CS_YCBCR, GS_CS_RGB);
        raster.setCSConvOpt(GS_CS_YCCK, GS_CS_CMYK);
    }
    raster.setCSConvOpt(GS_CS_LOGLUV, GS_CS_RGB);
    // PDF/X and PDF/A with conversion: every source becomes the device
    // space of the output intents when the image's own is not allowed.
    // Palette images keep their indexes here; their palette is expanded
    // after decoding.
    if (const int32_t target = doc.imageConversionTarget(raster.ClSpace());
        target != 0 && raster.ClSpace() != GS_CS_INDEXED)
        raster.setCSConvOpt(GS_SrcCSType(kPrepConvertAllSources), GS_DstCSType(target));
    // PDF/X and PDF/A: transparency of the kinds asked becomes a stencil
    // mask (the service makes it when the samples are decoded).
    if (image.openedMaskKinds) {
        raster.gl_setMaskOpt(static_cast<GS_TransType4Mask>(image.openedMaskKinds));
        raster.gl_createMask(image.maskKeyValue);
    }
}

// The data passed through: the source's coded bytes and description.
bool prepPassed(GS_RasterImage& raster, PdfImageData& out)
{
    const int32_t filter = prepFilterOf(raster.getCtype());
    if (filter < 0 || !raster.getImageData() || raster.getImageDataSize() <= 0)
        return false;
    out.bits = raster.getBitsPerComponent();
    prepSpaceOf(raster.getClSpace(), out);
    out.samples.assign(reinterpret_cast<const char*>(raster.getImageData()),
        static_cast<size_t>(raster.getImageDataSize()));
    if (filter)
        out.filters.push_back(filter);
    out.passedThrough = filter != 0;
    out.sourceCompression = raster.getCtype();
    out.predictor = raster.Predictor();
    out.zeroIsWhite = raster.ZeroIsWhite();
    return true;
}

// PDF/X and PDF/A: a palette image whose palette the level does not allow
// becomes direct samples of the target space (3 RGB, 5 CMYK); a colour key
// over its indexes becomes a stencil mask of the same pixels.
void prepExpandPalette(C_Pdf& doc, PdfImageData& out, int32_t target)
{
    const int32_t bits = out.bits;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return;
    const size_t rowBytes = (static_cast<size_t>(out.width) * static_cast<size_t>(bits) + 7) / 8;
    if (out.samples.size() < rowBytes * static_cast<size_t>(out.height))
        return;
    const int components = target == 5 ? 4 : 3;
    // The palette once in the target space.
    const size_t entries = static_cast<size_t>(out.paletteCount);
    std::string colours(entries * static_cast<size_t>(components), '\0');
    for (size_t i = 0; i < entries; ++i) {
        const auto* rgb = reinterpret_cast<const uint8_t*>(out.palette.data() + 3 * i);
        auto* slot = reinterpret_cast<uint8_t*>(colours.data() + i * static_cast<size_t>(components));
        if (components == 4)
            doc.getCMYConvert().rgbToCmyk(rgb, slot);
        else
            std::copy(rgb, rgb + 3, slot);
    }
    unsigned keyLow = 1, keyHigh = 0;
    const bool keyed = !out.colorKey.empty()
        && std::sscanf(out.colorKey.c_str(), " %u %u", &keyLow, &keyHigh) == 2;
    const size_t maskRow = (static_cast<size_t>(out.width) + 7) / 8;
    std::string stencil(keyed ? maskRow * static_cast<size_t>(out.height) : 0, '\0');
    std::string samples;
    samples.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height)
        * static_cast<size_t>(components));
    const unsigned mask = (1u << bits) - 1;
    for (int32_t y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(out.samples.data()) + static_cast<size_t>(y) * rowBytes;
        for (int32_t x = 0; x < out.width; ++x) {
            const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
            const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
            const size_t entry = std::min<size_t>(index, entries ? entries - 1 : 0);
            samples.append(colours, entry * static_cast<size_t>(components), static_cast<size_t>(components));
            if (keyed && index >= keyLow && index <= keyHigh)
                stencil[static_cast<size_t>(y) * maskRow + static_cast<size_t>(x) / 8]
                    |= static_cast<char>(0x80 >> (x % 8));
        }
    }
    out.samples = std::move(samples);
    out.kind = components == 4 ? kPdfImageCMYK : kPdfImageRGB;
    out.components = components;
    out.bits = 8;
    out.palette.clear();
    out.paletteCount = 0;
    if (keyed) {
        out.colorKey.clear();
        out.stencilMask = std::move(stencil);
    }
}

} // namespace

namespace PdfImageSteps {

PL_ERROR prepareImageData(
    C_Pdf& doc, C_Image& image, const PdfImageSize& size, PdfImageData& out)
{
    using namespace KwGraphicService_NS;
    const UnicodeString name = prepName(image);
    if (image.width < 1 || image.height < 1
        || static_cast<int64_t>(image.width) * image.height > kPdfImageMaxPixels)
        return doc.raiseFileAfterLine(kPrepErrConversion, name, u"image size out of range");
    // A graphic of its own: downsampling and the options change the
    // service's image, which the image object keeps for later placements.
    std::istream& in = *image.stream;
    in.clear();
    in.seekg(0);
    GS_Graphic graphic(in, kPrepOpenDpi);
    if (!graphic.Loaded() || !graphic.rasterImage)
        return doc.raiseFileLine(kPrepErrNotLoaded, name, false);
    GS_RasterImage& raster = *graphic.rasterImage;
    if (image.frame > 0 && !raster.SetDirectory(image.frame))
        return doc.raiseFile(kPrepErrFrame, name);
    if (raster.Columns() != image.width || raster.Rows() != image.height)
        return doc.raiseFileAfterLine(kPrepErrConversion, name);
    prepOptions(doc, image, size, raster);
    out.graphicType = image.graphicType;
    out.category = image.category;
    out.width = size.width;
    out.height = size.height;

    const int pass = raster.gl_GetPassThroughData();
    if (pass != 0 && pass != kPrepConvert)
        return doc.raiseFileAfterLine(kPrepErrPassThrough, name);
    if (pass != 0 || !prepPassed(raster, out)) {
        out.filters.clear();
        out.passedThrough = false;
        if (raster.gl_ConvertImage() != 0) {
            const std::string text = raster.errMessage();
            const UnicodeString detail = UnicodeString::fromUTF8(text.c_str());
            return doc.raiseFileAfterLine(
                kPrepErrConversion, name, std::u16string_view(detail.getBuffer(), detail.length()));
        }
        if (raster.Columns() != size.width || raster.Rows() != size.height)
            return doc.raiseFileAfterLine(kPrepErrConversion, name);
        out.bits = raster.getBitsPerComponent();
        out.zeroIsWhite = raster.ZeroIsWhite();
        out.sourceCompression = raster.Ctype();
        prepSpaceOf(raster.getClSpace(), out);
        if (PL_ERROR e = prepTakeSamples(doc, image, raster, out))
            return e;
    }
    if (out.category == kPdfImageMono && (out.bits != 1 || out.components != 1))
        out.category = kPdfImageGrey;
    if (out.kind == kPdfImageLab) {
        const float* white = raster.getWhitePoint();
        if (!white)
            return doc.raiseFileAfterLine(kPrepErrWhitePoint, name);
        std::copy(white, white + 3, out.whitePoint);
    }
    if (out.kind == kPdfImagePalette) {
        const uint32_t count = raster.getPaletteEntryCount();
        const uint32_t mapSize = raster.getColorMapSize();
        if (count < 1 || count > 256 || !raster.getColorMap() || mapSize / count < 3)
            return doc.raiseFileAfterLine(kPrepErrConversion, name, u"bad palette");
        const uint32_t entry = mapSize / count;
        for (uint32_t i = 0; i < count; ++i)
            out.palette.append(reinterpret_cast<const char*>(raster.getColorMap()) + i * entry, 3);
        out.paletteCount = static_cast<int32_t>(count);
    }
    // Transparency: the caller's colour key first, then the data's own
    // colour key (exact values, kept as /Mask ranges), then an alpha
    // channel as a soft mask (PDF 1.4 on; PDF 1.3 writes the image opaque).
    const int64_t sourcePixels = int64_t(image.width) * image.height;
    const int64_t stencilBytes = int64_t((out.width + 7) / 8) * out.height;
    if (image.callerKey) {
        prepColorKey(image.keyLow, image.keyHigh, out);
    } else if (doc.document.version > 3 && image.openedMaskKinds && !out.passedThrough
        && raster.gl_getMaskData() && raster.gl_getMaskDataSize() == stencilBytes) {
        out.stencilMask.assign(reinterpret_cast<const char*>(raster.gl_getMaskData()),
            static_cast<size_t>(stencilBytes));
    } else if (raster.hasTransparency() && raster.getTransType() == GS_TRANS_COLORKEY) {
        const GS_TransColor key = raster.getTransColor();
        prepColorKey(key.low, key.high, out);
    } else if (doc.document.version > 3 && raster.getAlphaData()
        && raster.getAlphaDataSize() == int64_t(out.width) * out.height) {
        out.alpha.assign(reinterpret_cast<const char*>(raster.getAlphaData()),
            static_cast<size_t>(raster.getAlphaDataSize()));
    } else if (doc.document.version > 3 && raster.getAlphaData()
        && raster.getAlphaDataSize() == sourcePixels) {
        out.alpha = prepResampleAlpha(
            raster.getAlphaData(), image.width, image.height, out.width, out.height);
    }
    int32_t writtenSpace = raster.getClSpace();
    if (out.kind == kPdfImagePalette && !out.passedThrough && out.filters.empty() && out.paletteCount > 0
        && static_cast<int32_t>(out.palette.size()) >= 3 * out.paletteCount && out.stencilMask.empty()) {
        if (const int32_t target = doc.imageConversionTarget(GS_CS_INDEXED)) {
            prepExpandPalette(doc, out, target);
            writtenSpace = target;
        }
    }
    // The PDF/X and PDF/A checks of what is written.
    PdfImageFacts facts;
    facts.colorCode = writtenSpace;
    facts.compression = out.passedThrough ? out.sourceCompression : 0;
    facts.softMask = !out.alpha.empty();
    facts.fileName = name;
    if (PL_ERROR e = doc.checkImageConformance(facts, true))
        return e;
    // Uncoded data kept as the source had them are widened only when they
    // hold every row.
    const size_t packedBytes = static_cast<size_t>((out.width + 7) / 8) * static_cast<size_t>(out.height);
    if (!out.colorKey.empty() && out.bits == 1 && out.components == 1 && !out.passedThrough
        && out.filters.empty() && out.samples.size() >= packedBytes && !doc.options.noBitConv)
        prepExpandKeyedBits(out);
    return PL_OK;
}

PL_ERROR chooseImageProfile(C_Pdf& doc, const C_Image& image, PdfImageData& data)
{
    using CSConvertNS::iccSignature;
    data.iccSpace = 0;
    if (data.kind > kPdfImageCMYK || data.colorSpaceHandle > 0 || data.stencil)
        return PL_OK;
    const uint32_t wanted = data.kind == kPdfImageGray ? iccSignature("GRAY")
        : data.kind == kPdfImageRGB                    ? iccSignature("RGB ")
                                                       : iccSignature("CMYK");
    const auto& options = doc.options;
    uint32_t handle = 0;
    if (options.imageOptionA == 0) {
        PdfColorProfileRec* entry = nullptr;
        if (image.embeddedProfile <= 0
            || doc.getColorProfile(static_cast<uint32_t>(image.embeddedProfile), entry, false)
            || doc.checkColorProfile(*entry, false, true)
            || entry->profile->colorSpace() != wanted)
            return PL_OK;
        handle = static_cast<uint32_t>(image.embeddedProfile);
    } else if (options.imageOptionA == 1 || options.imageOptionA == 3) {
        const bool report = options.imageOptionFlag;
        PdfColorProfileRec* entry = nullptr;
        const uint32_t given = static_cast<uint32_t>(options.imageOptionB);
        if (!doc.isColorProfileHandle(given))
            return report ? doc.raise(PL_ERR_EMPTY_PROFILE) : PL_OK;
        PL_ERROR e;
        if ((e = doc.getColorProfile(given, entry, true)) || (e = doc.checkColorProfile(*entry, true, false)))
            return e;
        if (entry->profile->colorSpace() != wanted)
            return report ? doc.raise(kPrepErrInvalidProfile) : PL_OK;
        handle = given;
    } else {
        return PL_OK;
    }
    PL_ColorSpaceTD space {};
    space.kind = PL_CS_ICCBased;
    space.iccProfile = handle;
    int32_t spaceHandle = 0;
    if (PL_ERROR e = doc.loadColorSpace(space, spaceHandle))
        return e;
    doc.markColorSpaceUsed(spaceHandle);
    data.iccSpace = spaceHandle;
    return PL_OK;
}

} // namespace PdfImageSteps
