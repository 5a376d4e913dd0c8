/*
 * Reads JPEG 2000 files through the codec adapter: the header at construction, the samples, the
 * colour profile or the undecoded file on request. Direct adapter calls are wrapped in a position
 * keeper, because the adapter moves the stream and may leave it in a failed state. Decoding
 * settles samples to 8 bits, or keeps 16 when bpc16Opt asks for it, before the record is used. The
 * converters decode first, turn colour spaces that the target does not take into RGB, and then
 * write.
 */
#include "GSJpeg2kImage.h"

#include "GSBuffers.h"
#include "GSPngLib.h"
#include "GSStreamReader.h"

#include <Codec/CodecLimits.h>
#include <Codec/Jpeg2000Adapter.h>
#include <Codec/JpegAdapter.h>

#include <algorithm>

#include <cstring>

namespace KwGraphicService_NS {

namespace {

// The metres of an inch as the file's resolution box is read.
constexpr double kJp2InchesPerMetre = 39.37;

// Restores the stream position when the adapter is done with the stream,
// whatever it left behind.
class Jp2PositionKeeper {
public:
    explicit Jp2PositionKeeper(GS_StreamReader& reader)
        : reader_(reader)
    {
        reader_.seek(0, 1);
        here_ = reader_.tell();
    }
    ~Jp2PositionKeeper()
    {
        // The state flags go first, since a seek on a stream marked as failed would do nothing.
        reader_.stream()->clear();
        reader_.seek(here_, 0);
    }
    // A copy would move the stream back a second time, at a moment nobody expects.
    Jp2PositionKeeper(const Jp2PositionKeeper&) = delete;
    Jp2PositionKeeper& operator=(const Jp2PositionKeeper&) = delete;

private:
    GS_StreamReader& reader_;
    int64_t here_ = 0;
};

// Codes not listed, unknown ones included, are treated as RGB.
GS_ColorSpace jp2ColorSpaceOf(int colorCode)
{
    switch (colorCode) {
    case 1:
        return GS_CS_GRAY;
    case 5:
        return GS_CS_CMYK;
    case 6:
        return GS_CS_YCBCR;
    case 7:
        return GS_CS_LAB;
    case 10:
        return GS_CS_XYZ;
    case 11:
        return GS_CS_YCCK;
    default:
        return GS_CS_RGB;
    }
}

// Samples a pixel of the record in a colour space.
int jp2SamplesOf(GS_ColorSpace space, int32_t components)
{
    // The sample count follows from the colour space, not from the file's component count: an RGB
    // file that also declares a fourth component still counts 3 here. The file's count serves only
    // spaces without a case.
    switch (space) {
    case GS_CS_GRAY:
        return 1;
    case GS_CS_CMYK:
    case GS_CS_YCCK:
        return 4;
    case GS_CS_RGB:
    case GS_CS_YCBCR:
    case GS_CS_LAB:
    case GS_CS_XYZ:
        return 3;
    default:
        return components;
    }
}

} // namespace

GS_JPEG2KImage::GS_JPEG2KImage(std::istream* stream, float dpi)
    : GS_ConvertibleImage(stream, dpi, GS_JPEG2K_TYPE)
{
    // Exceptions are turned into stored codes here, so a broken header still gives a constructed
    // object; headerRead runs in either case.
    if (errCode() == 0) {
        try {
            readHeader(dpi);
        } catch (const GS_Error& e) {
            MakeErrCode(e.errCode(), e.addMessage());
        } catch (...) {
            MakeErrCode(302);
        }
    }
    headerRead();
}

// Fills the header fields from the adapter's report. The checks for an empty image stand before
// the division by the component count, which would otherwise meet a zero.
int GS_JPEG2KImage::readHeader(float dpi)
{
    std::istream* stream = streamReader->stream();
    Jpeg2000Info info;
    double perMetreX = 0;
    double perMetreY = 0;
    {
        Jp2PositionKeeper keep(*streamReader);
        if (jpxReadInfo(stream, &info) != 0)
            return MakeErrCode(302);
        // The adapter reports a default for a file without resolution; the
        // box itself tells whether there is one.
        if (info.kind == JPEG2000_JP2
            && jp2ReadCaptureResolution(stream, &perMetreX, &perMetreY) != 0)
            perMetreX = perMetreY = 0;
    }
    if (info.width < 1 || info.height < 1 || info.components < 1)
        return MakeErrCode(302, "empty image");
    componentCount = info.components;
    bitsPerComponent = info.bitsPerComponent;
    bitsPerPixel = uint16_t(info.bitsPerPixel);
    // Bits of one component: 24 bits in 3 components give 8, 12 bits in 3 give 4.
    // settleSampleDepth scales by this value.
    precision_ = info.bitsPerPixel / info.components;
    columns = info.width;
    rows = info.height;
    colorSpace = jp2ColorSpaceOf(info.colorCode);
    if (!headerSizeFits())
        return MakeErrCode(302, "image too large");
    // Both directions must be known, or the resolution fields stay as they were. 11811 dots per
    // metre give 11811 / 39.37 = 300 dpi.
    if (perMetreX > 0 && perMetreY > 0) {
        hDpi = float(perMetreX / kJp2InchesPerMetre);
        wDpi = float(perMetreY / kJp2InchesPerMetre);
    }
    compressionType = GS_COMP_JPEG2K;
    profileColorSpace = colorSpace;
    setContentSize();
    return 0;
}

int GS_JPEG2KImage::brandLevel()
{
    Jp2PositionKeeper keep(*streamReader);
    return jp2BrandLevel(streamReader->stream());
}

int GS_JPEG2KImage::gl_GetPassThroughData()
{
    return passThrough(GS_NOPASS_JPEG2K, [this] {
        // A table that converts the colour space needs decoded samples, which undecoded data
        // cannot offer; 101 refuses the pass-through.
        if (tableConvertsColorSpace())
            return 101;
        const int level = brandLevel();
        if (level != JP2_BRAND_JPXB && level != JP2_BRAND_JP2 && level != JP2_BRAND_CODESTREAM)
            return 101;
        try {
            // Loaded from offset 0, so the boxes around the codestream are handed out with it.
            loadSourceBytes(0);
        } catch (const GS_Error& e) {
            // A buffer for the whole file could not be had.
            return MakeErrCode(e.errCode() == 1 ? 8 : e.errCode(), e.addMessage());
        }
        grafData.bitsPerComponent = uint16_t(bitsPerComponent);
        grafData.colorSpace = colorSpace;
        grafData.compressionType = GS_COMP_JPEG2K;
        return 0;
    });
}

// Tests the same three brand levels as gl_GetPassThroughData but not the colour conversion table,
// so true here does not rule out a 101 there. Exceptions count as false.
bool GS_JPEG2KImage::gl_IsColorSpacePassable()
{
    if (headerFailed())
        return false;
    try {
        const int level = brandLevel();
        return level == JP2_BRAND_JPXB || level == JP2_BRAND_JP2 || level == JP2_BRAND_CODESTREAM;
    } catch (...) {
        return false;
    }
}

int GS_JPEG2KImage::gl_DecodeImage(bool forOutput)
{
    if (headerFailed())
        return headerCode();
    const int result = runDecodeSteps(forOutput, [this] { return decodeSource(); });
    if (result != 0 || !forOutput || grafData.bitsPerComponent != 16)
        return result;
    // Output takes 16-bit samples high byte first.
    uint8_t* data = grafData.imageData;
    // A sample 0x1234 arrives as 34 12 and leaves as 12 34. Done only for output:
    // settleSampleDepth and the other steps before this point see the low byte first.
    for (int64_t i = 0; i + 1 < grafData.imageDataSize; i += 2)
        std::swap(data[i], data[i + 1]);
    return 0;
}

// Decodes the whole image into the record. Colour space and sample count come from the code
// reported by this decode, not from the header's, so the record describes the samples really
// delivered.
int GS_JPEG2KImage::decodeSource()
{
    uint8_t* raw = nullptr;
    int32_t length = 0;
    int code = 0;
    int result = 0;
    {
        // The inner scope puts the stream back as soon as the adapter returns, before the result
        // is looked at.
        Jp2PositionKeeper keep(*streamReader);
        result = jpxReadFromStream(streamReader->stream(), &raw, &length, &code);
    }
    // Owns the adapter's buffer from here on, so the error returns below release it too.
    FtBuffer samples(raw);
    if (result != 0 || !samples || length <= 0)
        return MakeErrCode(302, "cannot decode");
    const GS_ColorSpace space = jp2ColorSpaceOf(code);
    const int components = jp2SamplesOf(space, componentCount);
    // Widened to 64 bits before multiplying, since columns * rows may not fit in 32. For 100 x 100
    // RGB, 30000 or 60000 bytes pass the check below, and 10000 bytes are refused.
    const int64_t pixels = int64_t(columns) * rows;
    // The adapter gives one byte a sample, or two (low byte first) for
    // three components of 16 bits; any other layout (three components of
    // 4 bits come as the first component alone) is not taken as samples.
    if (int64_t(length) != pixels * components && int64_t(length) != pixels * components * 2)
        return MakeErrCode(302, "unexpected sample layout");
    std::memcpy(allocImageData(length), samples.get(), size_t(length));
    // Released early, so that the adapter's copy is gone before settleSampleDepth may allocate
    // another buffer.
    samples.reset();
    grafData.colorSpace = space;
    grafData.compressionType = GS_COMP_NONE;
    // Comes after the copy because it reads the record's data size and may replace the buffer.
    settleSampleDepth(pixels, components);
    return 0;
}

// Brings the samples to one byte each, or leaves two when bpc16Opt is set, and makes the depth in
// the record agree. The data size alone tells the two layouts apart: exactly twice the sample
// count means two bytes a sample.
void GS_JPEG2KImage::settleSampleDepth(int64_t pixels, int components)
{
    const bool wide = int64_t(grafData.imageDataSize) == pixels * components * 2;
    if (!wide) {
        // One byte a sample: samples of fewer bits keep their values, which
        // are scaled to the full byte; deeper ones arrive cut to 8 bits.
        if (precision_ > 0 && precision_ < 8) {
            // For 4 bits the top value is 15, so 7 becomes 7 * 255 / 15 = 119 and 15 becomes 255.
            // Values above the top are cut to it first, or the result would not fit a byte.
            const int top = (1 << precision_) - 1;
            uint8_t* data = grafData.imageData;
            for (int64_t i = 0; i < grafData.imageDataSize; ++i)
                data[i] = uint8_t(std::min<int>(data[i], top) * 255 / top);
        }
        // The samples have only 8 bits left, so the image's own depth must not claim more.
        if (bitsPerComponent > 8)
            bitsPerComponent = 8;
        grafData.bitsPerComponent = 8;
        return;
    }
    if (bpc16Opt) {
        grafData.bitsPerComponent = 16;
        return;
    }
    // The high byte of every sample.
    const int64_t count = grafData.imageDataSize / 2;
    auto narrow = newSampleBuffer(count);
    if (!narrow)
        throw GS_Error(1);
    const uint8_t* wideData = grafData.imageData;
    // With the low byte first, the high one is at the odd offset: 34 12 gives 12.
    for (int64_t i = 0; i < count; ++i)
        narrow[size_t(i)] = wideData[2 * i + 1];
    // Swapped only once the new buffer is full, so a failed allocation above leaves the record as
    // it was.
    delete[] grafData.imageData;
    grafData.imageData = narrow.release();
    grafData.imageDataSize = int32_t(count);
    grafData.bitsPerComponent = 8;
    bitsPerComponent = 8;
}

// Hands out a copy of the embedded profile. The block is emptied before the first test, so after a
// bad header or a failed read the caller finds a null pointer and length 0, not old values.
int GS_JPEG2KImage::gl_GetColorProfileData(tag_CPBlockTD& block)
{
    block.length = 0;
    block.data = nullptr;
    if (headerFailed())
        return headerCode();
    try {
        uint8_t* raw = nullptr;
        int32_t length = 0;
        int result = 0;
        {
            Jp2PositionKeeper keep(*streamReader);
            result = jp2ReadIccProfile(streamReader->stream(), &raw, &length);
        }
        // The adapter's buffer ends with this scope; copyProfile has to run before that.
        FtBuffer profile(raw);
        if (result != 0)
            return MakeErrCode(301);
        copyProfile(block, profile.get(), length);
        return 0;
    } catch (const GS_Error& e) {
        return MakeErrCode(e.errCode(), e.addMessage());
    } catch (...) {
        return MakeErrCode(115);
    }
}

GS_ColorType GS_JPEG2KImage::gl_GetColorType()
{
    if (headerFailed())
        return GS_CT_UNKNOWN;
    // One bit counts as bilevel whatever the colour space is, so this test must precede the one
    // for gray.
    if (bitsPerComponent == 1)
        return GS_CT_BILEVEL;
    return colorSpace == GS_CS_GRAY ? GS_CT_GRAY : GS_CT_COLOR;
}

// A type from another source format falls to the default and returns 0, the same value as success,
// with nothing written.
int GS_JPEG2KImage::gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param)
{
    switch (type) {
    case JPEG2K_TO_BMP:
        return gl_ConvertToBMP(out);
    case JPEG2K_TO_JPEG:
        return gl_ConvertToJPEG(out, param);
    case JPEG2K_TO_PNG:
        return gl_ConvertToPNG(out);
    case JPEG2K_TO_TIFF:
        return gl_ConvertToTIFF(out, param);
    default:
        return 0;
    }
}

int GS_JPEG2KImage::gl_ConvertToJPEG(std::iostream& out, int quality)
{
    return converting([&] { return writeJpeg(out, quality); });
}

int GS_JPEG2KImage::gl_ConvertToPNG(std::iostream& out)
{
    return converting([&] { return writePng(out); });
}

int GS_JPEG2KImage::gl_ConvertToBMP(std::iostream& out)
{
    return converting([&] { return writeBmp(out); });
}

int GS_JPEG2KImage::gl_ConvertToTIFF(std::iostream& out, int param)
{
    return converting([&] { return writeTiff(out, param); });
}

// Common start of the four writers; each names the colour spaces its target cannot take as they
// are. The first failing step's code is returned.
int GS_JPEG2KImage::decodeToRgb(std::initializer_list<GS_ColorSpace> spaces)
{
    if (const int r = decodeForConvert(); r != 0)
        return r;
    return convertToRgb(spaces);
}

int GS_JPEG2KImage::writeJpeg(std::iostream& out, int quality)
{
    // Only Lab and XYZ are listed, because JPEG can carry the gray, YCbCr, CMYK and YCCK samples
    // itself.
    if (const int r = decodeToRgb({ GS_CS_LAB, GS_CS_XYZ }); r != 0)
        return r;
    if (const int r = widenGray(); r != 0)
        return r;
    if (const int r = expandPalette(); r != 0)
        return r;
    // Asked for after the conversions, since they may change the record's colour space.
    const int colorCode = jpegColorCode();
    // JPEG files carry CMYK inverted, as the JPEG reader expects them.
    if (colorCode == JPEG_CS_CMYK || colorCode == JPEG_CS_YCCK)
        InvertImageData();
    return writeJpegTarget(out, recordComponents(), colorCode, quality, jpegDensity(true));
}

int GS_JPEG2KImage::writePng(std::iostream& out)
{
    // PNG stores gray and RGB but none of the spaces listed here; what is still neither afterwards
    // ends with error 113 below.
    if (const int r = decodeToRgb({ GS_CS_CMYK, GS_CS_YCCK, GS_CS_YCBCR, GS_CS_LAB, GS_CS_XYZ });
        r != 0)
        return r;
    PngForm form;
    switch (grafData.colorSpace) {
    case GS_CS_GRAY:
        form.colorType = PNG_COLOR_TYPE_GRAY;
        // Gray passes on the record's depth; the RGB case leaves the form's default.
        form.bitDepth = grafData.bitsPerComponent;
        form.memLevel9 = true;
        break;
    case GS_CS_RGB:
        form.colorType = PNG_COLOR_TYPE_RGB;
        form.memLevel9 = true;
        break;
    default:
        return MakeErrCode(113);
    }
    return writePngTarget(out, form, dotsPerMetreX(), dotsPerMetreY());
}

int GS_JPEG2KImage::writeBmp(std::iostream& out)
{
    if (const int r = decodeToRgb({ GS_CS_CMYK, GS_CS_YCBCR, GS_CS_LAB, GS_CS_YCCK, GS_CS_XYZ });
        r != 0)
        return r;
    // Read after the conversion: what is not RGB by now is written as a single component. No alpha
    // is handed over.
    const int components = grafData.colorSpace == GS_CS_RGB ? 3 : 1;
    return writeBmpTarget(out, nullptr, false, components, dotsPerMetreX(), dotsPerMetreY());
}

int GS_JPEG2KImage::writeTiff(std::iostream& out, int param)
{
    if (const int r = decodeToRgb({ GS_CS_CMYK, GS_CS_YCBCR, GS_CS_LAB, GS_CS_YCCK, GS_CS_XYZ });
        r != 0)
        return r;
    return writeTiffTarget(out, param);
}

} // namespace KwGraphicService_NS
