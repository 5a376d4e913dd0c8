// Image data compression and downsampling: the method chosen for each
// image from the document's options and the image's kind, the encoders
// run through the codec library, and the filter entries that describe
// the result.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfImageData.h"

#include <Codec/FtFilter.h>

#include <cmath>
#include <memory>

namespace {

// Colour and grey methods.
enum PdfImgMethod : int32_t {
    // The two automatic values are settled for each image: imgColourMethod turns them into one
    // fixed method when the source was JPEG or JPEG 2000, and what is still automatic after that
    // is decided by comparing sizes in imgCompressAuto.
    kImgAutoJpeg = 0,
    kImgJpeg = 1,
    kImgFlate = 2,
    kImgJpeg2000 = 3,
    kImgAutoJpeg2000 = 4,
    kImgLzw = 5,
    kImgStored = 6,
};
// Monochrome methods.
enum PdfImgMonoMethod : int32_t {
    // Compared with options.compress.value in compressImageData; a value outside the first four
    // leaves the samples uncoded.
    kImgMonoG4 = 0,
    kImgMonoG3 = 1,
    kImgMonoRunLength = 2,
    kImgMonoFlate = 3,
    kImgMonoStored = 4,
};
// The service's format codes of JPEG and JPEG 2000 sources.
constexpr int32_t kImgSourceJpeg = 1;
constexpr int32_t kImgSourceJpeg2000 = 5;
constexpr int32_t kImgSourceLzw = 2; // the service's LZW compression code
// Images smaller than this never go to JPEG 2000.
constexpr int32_t kImgJpxMinWidth = 128, kImgJpxMinHeight = 64;

// A codec block that frees its buffer.
struct ImgBlock {
    FtCMemBlockTD block;
    ImgBlock() = default;
    // Two copies would hold the same buffer and free it twice.
    ImgBlock(const ImgBlock&) = delete;
    ImgBlock& operator=(const ImgBlock&) = delete;
    ~ImgBlock() { FtMemClear(block); }
    std::string_view view() const
    {
        // Valid only while this block lives, so imgEncode copies the bytes out before it returns.
        return {reinterpret_cast<const char*>(block.buffer), static_cast<size_t>(block.length)};
    }
};

// A read-only block over the caller's bytes; never cleared.
FtCMemBlockTD imgSourceBlock(const std::string& bytes)
{
    // Must not be put in an ImgBlock, whose destructor would free memory that the string owns. The
    // string has to outlive the block and stay unchanged while an encoder reads it.
    FtCMemBlockTD source;
    source.buffer = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
    source.length = static_cast<int32_t>(bytes.size());
    source.capacity = source.length;
    return source;
}

int32_t imgColorCode(int32_t kind)
{
    switch (kind) {
    case kPdfImageGray:
        return FT_CS_GRAY;
    case kPdfImageCMYK:
        return FT_CS_CMYK;
    case kPdfImageLab:
        return FT_CS_LAB;
    // Palette images would land here too, but imgColourMethod sends them to Flate, which takes no
    // colour code.
    default:
        return FT_CS_RGB;
    }
}

// Runs one encoder; the result replaces out. 3317 when memory runs out,
// 3321 for any other failure.
PL_ERROR imgEncode(C_Pdf& doc, const PdfImageData& data, int32_t filter, int32_t quality,
    std::string& out)
{
    FtCMemBlockTD source = imgSourceBlock(data.samples);
    ImgBlock coded;
    int result = FT_OK;
    FilterPropWithCSTD prop;
    prop.para.columns = data.width;
    prop.para.rows = data.height;
    prop.para.quality = quality;
    prop.para.colors = data.components;
    prop.para.bitsPerComponent = data.bits;
    prop.colorCode = imgColorCode(data.kind);
    switch (filter) {
    case kPdfFilterFlate:
        result = FtEncodeFlate(source, coded.block);
        break;
    case kPdfFilterLZW:
        result = FtEncodeLZW(source, coded.block);
        break;
    case kPdfFilterRunLength:
        result = FtEncodeRunLength(source, coded.block);
        break;
    case kPdfFilterDCT:
        result = FtEncodeDCT(source, coded.block, prop);
        break;
    case kPdfFilterJPX:
        result = FtEncodeJPX(source, coded.block, prop);
        break;
    case kPdfFilterCCITT:
    case kPdfFilterCCITT2:
        // The coder works on one-bit columns, so a row counts its bits: 100 pixels of 4 bits are
        // 400 columns. writeImageFilters names the same product as /Columns and the same K, and
        // the two places must agree or the data cannot be decoded.
        prop.para.columns = data.width * data.bits;
        prop.para.k = filter == kPdfFilterCCITT2 ? -1 : 0;
        result = FtEncodeCCITT(source, coded.block, prop.para);
        break;
    case kPdfFilterASCII85:
        result = FtEncodeASCII85(source, coded.block, FT_BUF_COMPLETE);
        break;
    default:
        return doc.raise(PL_ERR_FLATE);
    }
    if (result == FT_ERR_MEMORY)
        return doc.raise(PL_ERR_OUT_OF_MEMORY);
    if (result != FT_OK)
        return doc.raise(PL_ERR_FLATE);
    // Reached only on success; after a failure out still holds what it held before.
    out.assign(coded.view());
    return PL_OK;
}

// The colour or grey method for this image alone; the document's option
// stays as it is.
int32_t imgColourMethod(const PdfImageData& data, int32_t method)
{
    const bool coded = data.kind == kPdfImageGray || data.kind == kPdfImageRGB
        || data.kind == kPdfImageCMYK || data.kind == kPdfImageLab;
    // Palette indexes and samples of other depths get Flate whatever the option says, even when it
    // asks for stored data.
    if (data.bits != 8 || !coded)
        return kImgFlate;
    // A source that was already JPEG or JPEG 2000 keeps its kind of coding without a size
    // comparison.
    if (method == kImgAutoJpeg || method == kImgAutoJpeg2000) {
        if (data.graphicType == kImgSourceJpeg)
            method = kImgJpeg;
        else if (data.graphicType == kImgSourceJpeg2000)
            method = kImgJpeg2000;
    }
    // Comes after the automatic choice, so a JPEG 2000 source can end here as well: 127 x 500
    // pixels is too narrow and goes to JPEG.
    if (method == kImgJpeg2000
        && (data.kind == kPdfImageCMYK || data.width < kImgJpxMinWidth
            || data.height < kImgJpxMinHeight))
        method = kImgJpeg;
    // LZW is kept only for sources that were LZW themselves. The automatic method put in its place
    // is still subject to the colour key test below, so a keyed image ends with Flate.
    if (method == kImgLzw && data.sourceCompression != kImgSourceLzw)
        method = kImgAutoJpeg;
    // A colour key names exact sample values, which lossy coding moves:
    // keyed images are never coded with JPEG or JPEG 2000.
    if (!data.colorKey.empty()
        && (method == kImgAutoJpeg || method == kImgJpeg || method == kImgJpeg2000
            || method == kImgAutoJpeg2000))
        method = kImgFlate;
    return method;
}

// The automatic choice: the smallest of the data as they are, Flate and
// the lossy coding.
PL_ERROR imgCompressAuto(C_Pdf& doc, PdfImageData& data, int32_t lossy, int32_t quality)
{
    // Both codings are made from the same untouched samples, and data changes only after both
    // succeeded. With 1000 raw bytes, 400 from Flate and 600 from the lossy coder, Flate is taken;
    // with 1000, 700 and 300 the lossy result is.
    std::string flate, other;
    PL_ERROR e;
    if ((e = imgEncode(doc, data, kPdfFilterFlate, quality, flate))
        || (e = imgEncode(doc, data, lossy, quality, other)))
        return e;
    const size_t raw = data.samples.size();
    if (raw < flate.size() && raw < other.size())
        return PL_OK; // stays uncoded
    if (flate.size() < other.size() && flate.size() < raw) {
        data.samples = std::move(flate);
        data.filters.push_back(kPdfFilterFlate);
    } else {
        data.samples = std::move(other);
        data.filters.push_back(lossy);
    }
    return PL_OK;
}

// Encodes into a string of its own, then replaces the samples and appends the filter together, so
// the list always tells how to undo the bytes. Repeated calls stack: Flate, then ASCII85.
PL_ERROR imgApply(C_Pdf& doc, PdfImageData& data, int32_t filter, int32_t quality)
{
    std::string coded;
    if (PL_ERROR e = imgEncode(doc, data, filter, quality, coded))
        return e;
    data.samples = std::move(coded);
    data.filters.push_back(filter);
    return PL_OK;
}

} // namespace

namespace PdfImageSteps {

PdfImageSize decideDownsampling(const C_Pdf& doc, int32_t width, int32_t height, int32_t bits,
    int32_t category, float widthPoints, float heightPoints)
{
    // The answer of every early return: the image's own size, not downsampled.
    PdfImageSize size {width, height, false, 0};
    const auto& compress = doc.options.compress;
    const int32_t* record = category == kPdfImageMono ? compress.sampling
        : category == kPdfImageGrey                   ? compress.classes[1].sampling
                                                      : compress.classes[0].sampling;
    // A record holds the method, the resolution above which an image is reduced, and the
    // resolution it is reduced to.
    const int32_t method = record[0];
    // The product is taken in 64 bits so that large images do not overflow it. 16 x 16 pixels,
    // exactly 256, still qualify.
    if (method < 1 || method > 3 || bits == 1 || int64_t(width) * height < 256)
        return size;
    // A size shown as nothing (or not a number) gives no resolution to
    // compare; such an image is written as it is.
    if (!(widthPoints > 0.01f) || !(heightPoints > 0.01f) || !std::isfinite(widthPoints)
        || !std::isfinite(heightPoints))
        return size;
    // 72 points make an inch: 600 pixels over 144 points are 300 per inch. Only the horizontal
    // value is truncated, so 601 pixels over 144 points count as 300 across but 300.5 down. The
    // finer direction decides.
    const double horizontal = std::trunc(width / (widthPoints / 72.0));
    const double vertical = height / (heightPoints / 72.0);
    const double resolution = std::max(horizontal, vertical);
    if (!(resolution > record[1]))
        return size;
    const double target = record[2];
    const double newWidth = std::trunc(widthPoints / 72.0 * target);
    const double newHeight = std::trunc(heightPoints / 72.0 * target + 0.5);
    // Refuses any enlargement, even in one direction. The tests run on doubles, so the casts below
    // only see values within the original size.
    if (!(newWidth >= 0) || !(newHeight >= 1) || newWidth > width || newHeight > height)
        return size;
    // The width goes down to a multiple of 8, and to 8 at the least: 144 points at a target of 150
    // give 300, written as 296.
    int32_t w = static_cast<int32_t>(newWidth) / 8 * 8;
    if (w == 0)
        w = 8;
    const int32_t h = static_cast<int32_t>(newHeight);
    // The minimum of 8 can exceed a very narrow image, and rounding can lead back to the original
    // size; neither is worth resampling.
    if (w > width || (w == width && h == height))
        return size;
    // Maps the option's method to the service's sampling type; methods 2 and 3 change places.
    // Index 0 is never used, since method is 1 to 3 here.
    static constexpr int32_t kSampling[] = {0, 1, 3, 2};
    return {w, h, true, kSampling[method]};
}

PL_ERROR compressImageData(C_Pdf& doc, PdfImageData& data)
{
    const bool ascii = doc.options.asciiFilter;
    // A filter already present means the samples are coded; only ASCII85 may go on top.
    if (!data.filters.empty()) {
        if (ascii)
            return imgApply(doc, data, kPdfFilterASCII85, 0);
        return PL_OK;
    }
    PL_ERROR e = PL_OK;
    bool addAscii = ascii;
    // Tested before the category, so that the options cannot choose a lossy method for such data.
    if (data.lossless) {
        e = imgApply(doc, data, kPdfFilterFlate, 0);
    } else if (data.category == kPdfImageMono) {
        switch (doc.options.compress.value) {
        case kImgMonoG4:
            e = imgApply(doc, data, kPdfFilterCCITT2, 0);
            break;
        case kImgMonoG3:
            e = imgApply(doc, data, kPdfFilterCCITT, 0);
            break;
        case kImgMonoRunLength:
            e = imgApply(doc, data, kPdfFilterRunLength, 0);
            break;
        case kImgMonoFlate:
            e = imgApply(doc, data, kPdfFilterFlate, 0);
            break;
        default:
            addAscii = false;
            break;
        }
    } else {
        const auto& group = doc.options.compress.classes[data.category == kPdfImageGrey ? 1 : 0];
        const int32_t method = imgColourMethod(data, group.method);
        const int32_t quality = group.quality;
        switch (method) {
        case kImgJpeg:
            e = imgApply(doc, data, kPdfFilterDCT, quality);
            break;
        case kImgJpeg2000:
            e = imgApply(doc, data, kPdfFilterJPX, quality);
            break;
        case kImgLzw:
            e = imgApply(doc, data, kPdfFilterLZW, 0);
            addAscii = false;
            break;
        case kImgStored:
            break;
        case kImgAutoJpeg:
        case kImgAutoJpeg2000: {
            // imgColourMethod applies its size limits to plain JPEG 2000 only, so the automatic
            // method is checked here and compares with JPEG for small images.
            const bool jpx = method == kImgAutoJpeg2000 && data.width >= kImgJpxMinWidth
                && data.height >= kImgJpxMinHeight;
            e = imgCompressAuto(doc, data, jpx ? kPdfFilterJPX : kPdfFilterDCT, quality);
            // When the raw data won, no filter was added, and they stay without ASCII85 too.
            addAscii = addAscii && !data.filters.empty();
            break;
        }
        default:
            e = imgApply(doc, data, kPdfFilterFlate, 0);
            break;
        }
    }
    // Must be the last coding, as its text form has to be the outermost layer of the stream.
    if (!e && addAscii)
        e = imgApply(doc, data, kPdfFilterASCII85, 0);
    return e;
}

PL_ERROR writeImageFilters(C_Pdf& doc, const PdfImageData& data, bool parameters)
{
    const std::vector<int32_t>& filters = data.filters;
    if (filters.empty())
        return PL_OK;
    // Parameters belong to the first filter applied, which is named last.
    std::string first;
    // The list is in the order applied, while PDF names filters in the order of decoding.
    const int32_t coding = filters.front();
    if (!parameters) {
    } else if (coding == kPdfFilterCCITT || coding == kPdfFilterCCITT2) {
        // A Group 4 image of 100 x 50 one-bit pixels gets K -1, Columns 100 and Rows 50.
        first = "<</K " + std::to_string(coding == kPdfFilterCCITT2 ? -1 : 0) + " /Columns "
            + std::to_string(data.width * data.bits) + " /Rows " + std::to_string(data.height)
            + ">>";
    } else if (coding == kPdfFilterLZW) {
        // Readers assume 1 when the entry is absent, which would shift the code widths.
        first = "<</EarlyChange 0>>";
    } else if (coding == kPdfFilterFlate && data.passedThrough && data.predictor > 1) {
        // Only source data passed through can carry a predictor. Bits of 8 and one colour are
        // PDF's defaults and are left out; Columns defaults to 1 and is always written.
        first = "<</Predictor " + std::to_string(data.predictor) + " /Columns "
            + std::to_string(data.width);
        if (data.bits != 8)
            first += " /BitsPerComponent " + std::to_string(data.bits);
        if (data.components > 1)
            first += " /Colors " + std::to_string(data.components);
        first += ">>";
    }
    PL_ERROR e = PL_OK;
    if (!first.empty()) {
        std::string entry = "/DecodeParms ";
        if (filters.size() > 1) {
            entry += '[';
            // The array needs one item per filter: Flate with a predictor under ASCII85 gives a
            // null, then the dictionary.
            for (size_t i = 1; i < filters.size(); ++i)
                entry += "null ";
            entry += first + "]";
        } else {
            entry += first;
        }
        e = doc.writePrintf("%s\n", entry.c_str());
    }
    return e ? e : doc.writeFilterEntry(filters);
}

} // namespace PdfImageSteps
