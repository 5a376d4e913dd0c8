#include "GSJpegImage.h"

#include "GSStreamReader.h"

#include <Codec/CodecLimits.h>
#include <Codec/FtMemBlock.h>
#include <Codec/JpegAdapter.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace KwGraphicService_NS {

namespace {

constexpr size_t kKeptSegmentBytes = 255;

// Dots per inch of a density by its unit: 1 dots per inch, 2 dots per
// centimetre, anything else leaves the fallback.
float densityToDpi(int unit, double density, float fallback)
{
    if (unit == 1)
        return float(density);
    if (unit == 2)
        return float(density * 2.54);
    return fallback;
}

} // namespace

GS_JPEGImage::GS_JPEGImage(std::istream* stream, float dpi)
    : GS_ConvertibleImage(stream, dpi, GS_JPEG_TYPE)
{
    if (errCode() == 0)
        readHeader();
    headerRead();
}

// Scans for SOI, then for the frame header, remembering the resolution of
// a JFIF or SPIFF segment on the way. Segments are skipped by their length,
// never loaded whole.
int GS_JPEGImage::readHeader()
{
    for (;;) {
        int64_t at = 0;
        const int c = nextMarker(at);
        if (c < 0)
            return MakeErrCode(7);
        if (c == 0xD8) {
            soiPos = int32_t(at);
            break;
        }
    }
    float xDpi = 0;
    float yDpi = 0;
    for (;;) {
        int64_t at = 0;
        const int c = nextMarker(at);
        if (c < 0)
            return MakeErrCode(7);
        if (c == 0)
            continue;
        if (c == 0xD9)
            return finishHeader(xDpi, yDpi);
        if (readSegment(c, xDpi, yDpi))
            return errCode() != 0 ? errCode() : finishHeader(xDpi, yDpi);
    }
}

// The byte after the next 0xFF and its fill bytes, -1 at the end of the
// data; at is where the last 0xFF stands.
int GS_JPEGImage::nextMarker(int64_t& at)
{
    GS_StreamReader& in = *streamReader;
    int c = 0;
    do {
        c = in.getByte(true);
        if (c < 0)
            return -1;
    } while (c != 0xFF);
    while ((c = in.getByte(true)) == 0xFF) {
    }
    if (c >= 0)
        at = in.tell() - 2;
    return c;
}

bool GS_JPEGImage::readSegment(int marker, float& xDpi, float& yDpi)
{
    GS_StreamReader& in = *streamReader;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
        return false;
    switch (marker) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xCA:
        in.readUInt16BE();
        bitsPerComponent = int16_t(in.getByte(false));
        rows = in.readUInt16BE();
        columns = in.readUInt16BE();
        componentCount = in.getByte(false);
        return true;
    case 0xC3:
    case 0xC5:
    case 0xC6:
    case 0xC7:
    case 0xC9:
    case 0xCB:
    case 0xCD:
    case 0xCE:
    case 0xCF:
        MakeErrCode(104, "unsupported SOF");
        return true;
    case 0xE0:
        readJfif(xDpi, yDpi);
        return false;
    case 0xE8:
        readSpiff(xDpi, yDpi);
        return false;
    default: {
        const int length = in.readUInt16BE();
        if (length > 2)
            in.seek(length - 2, 1);
        return false;
    }
    }
}

// Reads a segment's length and keeps the first bytes of its data in data
// (zeros beyond the segment); the rest is skipped. Answers the length.
int GS_JPEGImage::readSegmentStart(uint8_t (&data)[255])
{
    GS_StreamReader& in = *streamReader;
    const int length = in.readUInt16BE();
    const size_t dataLength = length > 2 ? size_t(length - 2) : 0;
    const size_t kept = std::min(dataLength, sizeof data);
    in.read(data, 1, kept);
    if (dataLength > kept)
        in.seek(int64_t(dataLength - kept), 1);
    return length;
}

// JFIF: the X density at data offset 8, its unit at offset 7; a non-zero
// density sets both directions.
void GS_JPEGImage::readJfif(float& xDpi, float& yDpi)
{
    uint8_t data[kKeptSegmentBytes] = {};
    const int length = readSegmentStart(data);
    if (length <= 13 || std::memcmp(data, "JFIF", 4) != 0)
        return;
    const int density = data[8] << 8 | data[9];
    if (density != 0) {
        xDpi = yDpi = densityToDpi(data[7], density, hDpi);
    }
}

// SPIFF as its standard lays the header out: the unit at data offset 21
// (1 inch, 2 centimetre), then the 32-bit vertical and horizontal
// resolutions at offsets 22 and 26.
void GS_JPEGImage::readSpiff(float& xDpi, float& yDpi)
{
    uint8_t data[kKeptSegmentBytes] = {};
    const int length = readSegmentStart(data);
    if (length < 32 || std::memcmp(data, "SPIFF", 6) != 0)
        return;
    const int unit = data[21];
    const uint32_t vertical = bigEndian32(data + 22);
    const uint32_t horizontal = bigEndian32(data + 26);
    if (horizontal != 0)
        xDpi = densityToDpi(unit, horizontal, hDpi);
    if (vertical != 0)
        yDpi = densityToDpi(unit, vertical, wDpi);
}

int GS_JPEGImage::finishHeader(float xDpi, float yDpi)
{
    // The frame is checked first, so that a precision or component count
    // the adapter cannot read either is named as such.
    if (rows < 1 || columns < 1)
        return MakeErrCode(104, "rows or columns is 0");
    char detail[80];
    if (bitsPerComponent != 8) {
        std::snprintf(detail, sizeof detail, "unsupported bits per component %d",
                      int(bitsPerComponent));
        return MakeErrCode(104, detail);
    }
    if (componentCount != 1 && componentCount != 3 && componentCount != 4) {
        std::snprintf(detail, sizeof detail, "unsupported components %d", componentCount);
        return MakeErrCode(104, detail);
    }
    int codedSpace = 0;
    int outSpace = 0;
    const int64_t here = position();
    streamReader->seek(soiPos, 0);
    const int result = jpegReadColorSpaces(streamReader->stream(), &codedSpace, &outSpace);
    streamReader->seek(here, 0);
    if (result != 0 || codedSpace == JPEG_CS_UNKNOWN)
        return MakeErrCode(104, "cannot read header");
    if (componentCount == 1) {
        colorSpace = GS_CS_GRAY;
    } else if (componentCount == 3) {
        if (codedSpace == JPEG_CS_RGB)
            colorSpace = GS_CS_RGB;
        else if (codedSpace == JPEG_CS_YCBCR)
            colorSpace = GS_CS_YCBCR;
    } else {
        zeroIsWhite = true;
        if (codedSpace == JPEG_CS_CMYK)
            colorSpace = GS_CS_CMYK;
        else if (codedSpace == JPEG_CS_YCCK)
            colorSpace = GS_CS_YCCK;
    }
    bitsPerPixel = uint16_t(8 * componentCount);
    if (!headerSizeFits())
        return MakeErrCode(104, "image too large");
    if (xDpi != 0 && yDpi != 0) {
        hDpi = xDpi;
        wDpi = yDpi;
    }
    compressionType = GS_COMP_JPEG;
    profileColorSpace = colorSpace;
    setContentSize();
    return 0;
}

int GS_JPEGImage::gl_GetPassThroughData()
{
    return passThrough(GS_NOPASS_JPEG, [this] {
        if (tableConvertsColorSpace())
            return 101;
        loadSourceBytes(soiPos);
        grafData.bitsPerComponent = uint16_t(bitsPerComponent);
        grafData.colorSpace = colorSpace;
        grafData.compressionType = GS_COMP_JPEG;
        return 0;
    });
}

int GS_JPEGImage::gl_DecodeImage(bool forOutput)
{
    if (headerFailed())
        return headerCode();
    return runDecodeSteps(forOutput, [this] { return decodeSource(); });
}

// The adapter decodes in libjpeg's default output space (YCbCr gives RGB,
// YCCK gives CMYK); the record takes that space. Its samples must cover
// exactly the frame the header announced.
int GS_JPEGImage::decodeSource()
{
    std::istream* stream = streamReader->stream();
    const int64_t here = position();
    int space = 0;
    int quality = 0;
    int width = 0;
    int height = 0;
    int components = 0;
    uint8_t* raw = nullptr;
    int32_t length = 0;
    streamReader->seek(soiPos, 0);
    const int result
        = jpegReadImage(stream, &space, &raw, &length, &quality, &width, &height, &components);
    FtBuffer samples(raw);
    streamReader->seek(here, 0);
    if (result != 0 || !samples || width != columns || height != rows
        || int64_t(length) != int64_t(width) * height * components)
        return MakeErrCode(104, "cannot convert to RGB");
    int coded = 0;
    int out = 0;
    streamReader->seek(soiPos, 0);
    const int spaces = jpegReadColorSpaces(stream, &coded, &out);
    streamReader->seek(here, 0);
    // The adapter's buffer comes from the C heap and the record frees with
    // delete[], so the samples are copied once into a buffer of its own.
    std::memcpy(allocImageData(length), samples.get(), size_t(length));
    samples.reset();
    if (spaces != 0)
        return 0;
    static constexpr GS_ColorSpace kByOutput[] = { GS_CS_BILEVEL, GS_CS_GRAY, GS_CS_RGB,
                                                   GS_CS_YCBCR, GS_CS_CMYK, GS_CS_YCCK };
    if (out <= 0 || out > 5)
        return 0;
    grafData.colorSpace = kByOutput[out];
    grafData.bitsPerComponent = uint16_t(bitsPerComponent);
    grafData.compressionType = GS_COMP_NONE;
    return 0;
}

int GS_JPEGImage::gl_GetColorProfileData(tag_CPBlockTD& block)
{
    block.length = 0;
    block.data = nullptr;
    if (headerFailed())
        return headerCode();
    try {
        std::istream* stream = streamReader->stream();
        const int64_t here = position();
        uint8_t* raw = nullptr;
        int32_t length = 0;
        streamReader->seek(soiPos, 0);
        const int result = jpegReadIccProfile(stream, &raw, &length);
        FtBuffer profile(raw);
        streamReader->seek(here, 0);
        if (result != 0)
            return -1;
        copyProfile(block, profile.get(), length);
        return 0;
    } catch (const GS_Error& e) {
        return MakeErrCode(e.errCode(), e.addMessage());
    } catch (...) {
        return MakeErrCode(115);
    }
}

int GS_JPEGImage::gl_GetQuality()
{
    if (headerFailed())
        return 0;
    try {
        const int64_t here = position();
        int quality = 0;
        streamReader->seek(soiPos, 0);
        const int result = jpegReadQuality(streamReader->stream(), &quality);
        streamReader->seek(here, 0);
        return result == 0 ? quality : 0;
    } catch (...) {
        return 0;
    }
}

GS_ColorType GS_JPEGImage::gl_GetColorType()
{
    if (headerFailed())
        return GS_CT_UNKNOWN;
    if (bitsPerComponent == 1)
        return GS_CT_BILEVEL;
    return colorSpace == GS_CS_GRAY ? GS_CT_GRAY : GS_CT_COLOR;
}

} // namespace KwGraphicService_NS
