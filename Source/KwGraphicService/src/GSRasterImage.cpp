/*
 * Supplies what raster images of different formats share: the link to the source stream, default
 * colour conversions, error codes, palette lookup and checks of the size against the data. The
 * constructor attaches the caller's stream and the destructor detaches it. Converting to a path
 * opens the file and goes on to the stream overload, which a format class overrides. The lookups
 * and checks work on grafData, columns and rows, so these must be filled in first.
 */
#include <KwGraphicService/GSRasterImage.h>

#include "GSStreamReader.h"

#include <CSConvert/CSCMYConvert.h>
#include <Codec/CodecLimits.h>

#include <fstream>
#include <new>

namespace KwGraphicService_NS {

GS_GraphicData::~GS_GraphicData() = default;

GS_VectorImage::~GS_VectorImage() = default;

namespace {

// Sources keep their colour space until a caller asks for another; LogLuv
// and the spaces with alpha become RGB or gray.
constexpr GS_CSConvEntry kDefaultConversions[10] = {
    { GS_CS_GRAY, GS_CS_GRAY },
    { GS_CS_RGB, GS_CS_RGB },
    { GS_CS_CMYK, GS_CS_CMYK },
    { GS_CS_LAB, GS_CS_LAB },
    { GS_CS_YCBCR, GS_CS_YCBCR },
    { GS_CS_INDEXED, GS_CS_INDEXED },
    { GS_CS_LOGLUV, GS_CS_RGB },
    { GS_CS_YCCK, GS_CS_YCCK },
    { GS_CS_RGB_ALPHA, GS_CS_RGB },
    { GS_CS_GRAY_ALPHA, GS_CS_GRAY },
};

} // namespace

// A resolution that is not positive is replaced by 72 in both directions.
GS_RasterImage::GS_RasterImage(std::istream* stream, float dpi)
    : streamReader(std::make_unique<GS_StreamReader>())
    , inputStream(stream)
    , hDpi(dpi > 0 ? dpi : 72)
    , wDpi(dpi > 0 ? dpi : 72)
{
    for (int i = 0; i < 10; ++i)
        csConvTable[i] = kDefaultConversions[i];
    cmyConvert = std::make_unique<CSConvertNS::CSCMYConvert>(CSConvertNS::kCmyNoColorManagement);
    // A stream that cannot be attached does not stop construction; the failure is only recorded as
    // error 2.
    if (!streamReader->attach(stream))
        MakeErrCode(2);
}

GS_RasterImage::~GS_RasterImage()
{
    // The stream is let go but not deleted, as it was handed in by the caller.
    streamReader->detach();
}

int GS_RasterImage::gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param)
{
    return 0;
}

int GS_RasterImage::gl_ImageConvert(const char* path, IMAGE_CONVERT_TYPE type, int param)
{
    std::fstream file;
    // A null path leaves the file closed and so ends in the same error as a failed open. An
    // existing file is emptied here, before the conversion has succeeded.
    if (path)
        file.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return MakeErrCode(2, "cannot open the output file");
    const int result = gl_ImageConvert(static_cast<std::iostream&>(file), type, param);
    file.close();
    return result;
}

int GS_RasterImage::gl_GetColorProfileData(tag_CPBlockTD& block)
{
    // Length 0 stands for no profile, and gl_ReleaseColorProfileData then leaves data alone.
    block.length = 0;
    return 0;
}

int GS_RasterImage::gl_ReleaseColorProfileData(tag_CPBlockTD& block)
{
    // The array form of delete matches the new[] in copyProfile, and clearing the length makes a
    // second call do nothing.
    if (block.length > 0) {
        delete[] block.data;
        block.data = nullptr;
        block.length = 0;
    }
    return 0;
}

int GS_RasterImage::MakeErrCode(int code, const char* detail)
{
    error.setError(code, detail);
    return code;
}

uint16_t GS_RasterImage::getPixelCompont(int position, int component, bool byEntry) const
{
    // Arguments that cannot name a palette colour give 0, while a pixel or entry beyond the stored
    // data gives 255.
    if (grafData.colorSpace != GS_CS_INDEXED || grafData.paletteEntryCount == 0 || position < 0
        || component < 0)
        return 0;
    const int64_t entryBytes = grafData.colorMapSize / grafData.paletteEntryCount;
    const int bits = grafData.bitsPerComponent;
    int64_t offset;
    if (byEntry) {
        offset = component + entryBytes * position;
    } else if (bits > 8) {
        offset = 0;
    } else {
        int64_t index = 0;
        if (bits == 8 || bits == 1 || bits == 2 || bits == 4) {
            // A pixel beyond the data names no entry.
            const int64_t byte = int64_t(position) * bits / 8;
            if (!grafData.imageData || byte >= grafData.imageDataSize)
                return 255;
            const int perByte = 8 / bits;
            // The leftmost pixel sits in the highest bits. At 2 bits, position 5 is in byte 5 * 2
            // / 8 = 1; the shift is (3 - 1) * 2 = 4, so bits 5 and 4 hold the index.
            const int shift = (perByte - 1 - position % perByte) * bits;
            index = (grafData.imageData[byte] >> shift) & ((1 << bits) - 1);
        }
        offset = component + entryBytes * index;
    }
    if (!grafData.colorMap || offset >= int64_t(grafData.colorMapSize))
        return 255;
    return grafData.colorMap[offset];
}

// Each entry needs three readable bytes, with step bytes from one entry to the next; an empty
// table counts as gray.
bool GS_RasterImage::IsGrayScale(const uint8_t* table, int count, int step)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = table + int64_t(i) * step;
        if (e[0] != e[1] || e[1] != e[2])
            return false;
    }
    return true;
}

void GS_RasterImage::proofImageData()
{
    const int64_t rowBytes = (int64_t(grafData.bitsPerComponent) * columns + 7) / 8;
    if (rowBytes <= 0)
        return;
    // Only complete rows count, and rows is lowered but never raised: with 100 bytes a row, 950
    // bytes leave 9 rows.
    const int64_t whole = grafData.imageDataSize / rowBytes;
    if (whole < rows)
        rows = static_cast<int32_t>(whole);
}

bool GS_RasterImage::headerSizeFits() const
{
    return CodecLimits::imageHeaderFits(columns, rows, bitsPerPixel);
}

} // namespace KwGraphicService_NS
