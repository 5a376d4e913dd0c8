/*
 * Parses the bitmap header in the constructor and, on request, decodes the pixels into grafData
 * with the top row first. gl_DecodeImage hands decodeSource to runDecodeSteps; decodeSource sizes
 * the output, then calls decodeRle for run-length data or decodeRows for the rest. The fields set
 * by readHeader, such as rows, bitsPerPixel and bmpCompression, steer these steps, so it has to
 * succeed before decoding; headerFailed guards the public entry points. Indexed images keep their
 * indices and get a palette, while 16-, 24- and 32-bit pixels become three bytes each.
 */
#include "GSBmpImage.h"

#include "GSBuffers.h"
#include "GSStreamReader.h"

#include <Codec/CodecLimits.h>

#include <bit>
#include <cstring>
#include <vector>

namespace KwGraphicService_NS {

namespace {

// The 14-byte file header plus 40 bytes of info header. Colour masks are read here whatever the
// header length, because longer headers hold them as fields at the same place.
constexpr int kPaletteOffset = 54;

} // namespace

GS_BMPImage::GS_BMPImage(std::istream* stream, float dpi)
    : GS_ConvertibleImage(stream, dpi, GS_BMP_TYPE)
{
    // Both settings describe the file: blue first, rows padded to four bytes. The decoded rows
    // have red first and no padding.
    rgbOrder = GS_ORDER_BGR;
    scanLineByteAlign = GS_ALIGN_DWORD;
    if (errCode() == 0)
        readHeader();
    headerRead();
}

// Returns 0, or an error code at the first value it refuses. Fields are read in sequence from
// offset 10, so each discarded read steps over a field and has to stay. The checks stand before
// setContentSize so that it works from accepted values.
int GS_BMPImage::readHeader()
{
    GS_StreamReader& in = *streamReader;
    in.seek(10, 0);
    pixelDataOffset = int32_t(in.readUInt32LE());
    headerSize = int32_t(in.readUInt32LE());
    // This short form has 16-bit sizes and no compression or resolution fields, so its images are
    // bottom-up and uncompressed.
    if (headerSize == 12 || headerSize == 240) {
        columns = in.readUInt16LE();
        rows = in.readUInt16LE();
        if (rows == 0)
            return MakeErrCode(123);
        in.readUInt16LE();
        bitsPerPixel = in.readUInt16LE();
        bmpCompression = 0;
        // One colour for each value the depth can express: 8 bits give 1 << 8 = 256. The bound
        // keeps the shift inside a signed int, as the depth has not been checked yet.
        colorsUsed = bitsPerPixel < 31 ? 1 << bitsPerPixel : 0;
    } else {
        columns = int32_t(in.readUInt32LE());
        const int32_t height = int32_t(in.readUInt32LE());
        // A negative height marks rows stored top first: -480 means topDown with 480 rows.
        topDown = height < 0;
        // INT32_MIN has no positive counterpart, and negating it would overflow, so it becomes 0
        // rows.
        rows = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
        in.readUInt16LE();
        bitsPerPixel = in.readUInt16LE();
        bmpCompression = int32_t(in.readUInt32LE());
        in.readUInt32LE();
        const uint32_t xPerMetre = in.readUInt32LE();
        const uint32_t yPerMetre = in.readUInt32LE();
        // Pixels per metre to whole pixels per inch: 2835 * 254 / 10000 gives 72. The product can
        // exceed 32 bits, hence the wider type.
        const uint32_t xDpi = uint32_t(uint64_t(xPerMetre) * 254 / 10000);
        const uint32_t yDpi = uint32_t(uint64_t(yPerMetre) * 254 / 10000);
        colorsUsed = int32_t(in.readUInt32LE());
        if (colorsUsed == 0)
            colorsUsed = bitsPerPixel < 31 ? 1 << bitsPerPixel : 0;
        // Values below 40 per metre truncate to 0; unless both directions are usable, the
        // resolution stays as it was.
        if (xDpi != 0 && yDpi != 0) {
            hDpi = float(xDpi);
            wDpi = float(yDpi);
        }
    }
    // 0 is uncompressed, 1 RLE8, 2 RLE4 and 3 bit fields.
    if (bmpCompression < 0 || bmpCompression > 3)
        return MakeErrCode(103, "unknown compression type");
    // Depths the rows cannot be read at, run-length data of another depth
    // than its own and empty widths are refused before anything is sized.
    const int bpp = bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return MakeErrCode(103, "unsupported bit count");
    if ((bmpCompression == 1 && bpp != 8) || (bmpCompression == 2 && bpp != 4))
        return MakeErrCode(103, "run-length data of another bit count");
    if (bmpCompression == 3 && bpp != 16 && bpp != 32)
        return MakeErrCode(103, "bit fields of another bit count");
    if (columns <= 0 || !headerSizeFits() || !CodecLimits::imageHeaderFits(columns, rows, 24))
        return MakeErrCode(103, "unsupported image size");
    // Indices have at most 8 bits, so 256 entries are enough, and loadPalette's buffers stay
    // small. The default for 24 bits, 1 << 24, is cut down here too.
    if (colorsUsed < 0 || colorsUsed > 256)
        colorsUsed = 256;
    compressionType = bmpCompression == 1 ? GS_COMP_RLE8
        : bmpCompression == 2             ? GS_COMP_RLE4
                                          : GS_COMP_NONE;
    tiffCompressionType = compressionType;
    switch (bpp) {
    case 1: {
        // A palette of pure black and white makes the image gray, and zeroIsWhite tells which
        // index is white; other pairs stay indexed. The fourth byte of each entry is not compared.
        // Entries left at zero match neither pattern.
        uint8_t entries[8] = {};
        in.readAt(entries, 8, kPaletteOffset);
        const bool whiteBlack = entries[0] == 0xFF && entries[1] == 0xFF && entries[2] == 0xFF
            && entries[4] == 0 && entries[5] == 0 && entries[6] == 0;
        const bool blackWhite = entries[0] == 0 && entries[1] == 0 && entries[2] == 0
            && entries[4] == 0xFF && entries[5] == 0xFF && entries[6] == 0xFF;
        colorSpace = whiteBlack || blackWhite ? GS_CS_GRAY : GS_CS_INDEXED;
        zeroIsWhite = whiteBlack;
        bitsPerComponent = 1;
        break;
    }
    case 4:
        colorSpace = GS_CS_INDEXED;
        // decodeRle widens 4-bit runs to a byte a pixel, so RLE4 counts as 8-bit; uncompressed
        // 4-bit rows stay packed.
        bitsPerComponent = bmpCompression == 2 ? 8 : 4;
        break;
    case 8:
        colorSpace = GS_CS_INDEXED;
        bitsPerComponent = 8;
        break;
    case 16:
        colorSpace = GS_CS_RGB;
        // This is the depth in the file; decodeRows scales the samples up, and decodeSource
        // records 8 in grafData.
        bitsPerComponent = 5;
        break;
    default:
        colorSpace = GS_CS_RGB;
        bitsPerComponent = 8;
        break;
    }
    profileColorSpace = colorSpace;
    setContentSize();
    return 0;
}

// Entries are blue, green, red (and a reserved byte unless the header is
// the 12-byte one), stored as red, green, blue.
void GS_BMPImage::loadPalette()
{
    if (colorsUsed <= 0)
        return;
    const int step = headerSize == 12 ? 3 : 4;
    // Zero-filled, so bytes that a short read leaves untouched count as black.
    std::vector<uint8_t> raw(size_t(colorsUsed) * step);
    // The palette follows both headers: a 12-byte info header puts it at 26, a 40-byte one at 54.
    streamReader->seek(14 + int64_t(headerSize), 0);
    streamReader->read(raw.data(), 1, raw.size());
    std::vector<uint8_t> rgb(size_t(colorsUsed) * 3);
    for (int i = 0; i < colorsUsed; ++i) {
        rgb[3 * i] = raw[size_t(i) * step + 2];
        rgb[3 * i + 1] = raw[size_t(i) * step + 1];
        rgb[3 * i + 2] = raw[size_t(i) * step];
    }
    setColorMap(rgb.data(), uint32_t(colorsUsed));
}

int GS_BMPImage::gl_GetPassThroughData()
{
    // Clearing first keeps the samples of an earlier decode from being taken for file data.
    grafData.clear();
    return headerFailed() ? headerCode() : 101;
}

int GS_BMPImage::gl_DecodeImage(bool forOutput)
{
    if (headerFailed())
        return headerCode();
    return runDecodeSteps(forOutput, [this] { return decodeSource(); });
}

// Goes in a fixed order: palette, output buffer, masks, pixels. The buffer has to match what the
// chosen decoder writes. Bad masks come back as an error code, while the decoders report failure
// by throwing GS_Error.
int GS_BMPImage::decodeSource()
{
    if (colorSpace == GS_CS_INDEXED)
        loadPalette();
    int64_t size = 0;
    if (colorSpace == GS_CS_RGB) {
        size = int64_t(columns) * rows * 3;
        grafData.bitsPerComponent = 8;
    } else {
        // Each row is rounded up to whole bytes: 10 pixels of 4 bits take (40 + 7) / 8 = 5.
        size = int64_t(rows) * ((int64_t(bitsPerComponent) * columns + 7) / 8);
        grafData.bitsPerComponent = uint16_t(bitsPerComponent);
    }
    allocImageData(size);
    grafData.colorSpace = colorSpace;
    grafData.compressionType = GS_COMP_NONE;
    uint32_t mask[3] = {};
    int shift[3] = {};
    int width[3] = {};
    const bool masked = (bitsPerPixel == 16 || bitsPerPixel == 32) && bmpCompression == 3;
    if (masked) {
        if (const int r = readMasks(mask, shift, width); r != 0)
            return r;
    }
    // readHeader admits run-length data only at 8 or 4 bits, so masks and alpha do not concern it.
    if (bmpCompression == 1 || bmpCompression == 2) {
        decodeRle();
        return 0;
    }
    // decodeRows copies masked 32-bit samples without scaling, so each mask must have a run of
    // eight bits: 0x00FF0000 gives shift 16 and width 8.
    if (bitsPerPixel == 32 && masked && (width[0] != 8 || width[1] != 8 || width[2] != 8))
        return MakeErrCode(103);
    if (bitsPerPixel == 32) {
        // Masked pixels start opaque, to be overwritten only if an alpha mask is found; unmasked
        // ones take their fourth byte as alpha.
        uint8_t* alpha = allocAlphaData(int64_t(columns) * rows);
        if (masked)
            std::memset(alpha, 255, size_t(columns) * rows);
    }
    alphaMask_ = 0;
    // Info headers of 56 bytes and more carry an alpha mask after the
    // colour masks; 32-bit pixels take their alpha from it when it selects
    // 8 bits, and are opaque otherwise.
    if (masked && bitsPerPixel == 32 && headerSize >= 56) {
        uint8_t bytes[4] = {};
        // The fourth mask lies at 54 + 3 * 4 = 66, and a 56-byte header ends right behind it, at
        // 14 + 56 = 70.
        streamReader->readAt(bytes, 4, kPaletteOffset + 12);
        alphaMask_ = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16
            | uint32_t(bytes[3]) << 24;
        if (alphaMask_ != 0 && std::popcount(alphaMask_) != 8)
            alphaMask_ = 0;
    }
    decodeRows(mask, shift, width, masked);
    return 0;
}

// Splits each mask into a position and a width: 0x07E0 gives shift 5 and width 6. A zero mask has
// to be refused before the shift, since countr_zero would give 32 and shifting a 32-bit value that
// far is undefined.
int GS_BMPImage::readMasks(uint32_t mask[3], int shift[3], int width[3])
{
    streamReader->seek(kPaletteOffset, 0);
    for (int i = 0; i < 3; ++i) {
        mask[i] = streamReader->readUInt32LE();
        if (mask[i] == 0)
            return MakeErrCode(103, "no mask pattern");
        shift[i] = std::countr_zero(mask[i]);
        width[i] = std::countr_one(mask[i] >> shift[i]);
    }
    return 0;
}

// Rows from the top of the image down, each sought at its place in the
// file; samples stored red, green, blue.
void GS_BMPImage::decodeRows(const uint32_t mask[3], const int shift[3], const int width[3],
                             bool masked)
{
    GS_StreamReader& in = *streamReader;
    const int64_t rowBytes = (int64_t(bitsPerPixel) * columns + 7) / 8;
    // File rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16.
    const int64_t stride = (rowBytes + 3) / 4 * 4;
    const int64_t end = in.size();
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    // Gray and indexed rows are copied still packed, without the padding. This has to agree with
    // the size allocated in decodeSource.
    const int64_t outRow = colorSpace == GS_CS_RGB ? int64_t(columns) * 3 : rowBytes;
    float factor[3] = {};
    // Stretches the mask's range to 0..255: 5 bits give 255 / 31, about 8.226. The shift is done
    // in 64 bits because a mask can be 32 bits wide.
    for (int i = 0; i < 3; ++i)
        factor[i] = width[i] > 0 ? 255.0f / float((uint64_t(1) << std::min(width[i], 32)) - 1) : 0;
    for (int32_t y = 0; y < rows; ++y) {
        // In a bottom-up file of 3 rows, the top row is read at pixelDataOffset + 2 * stride.
        const int64_t at = topDown ? pixelDataOffset + int64_t(y) * stride
                                   : pixelDataOffset + int64_t(rows - 1 - y) * stride;
        uint8_t* out = grafData.imageData + y * outRow;
        if (bitsPerPixel <= 8) {
            if (at >= end)
                break;
            in.seek(at, 0);
            in.read(out, 1, size_t(std::min(rowBytes, end - at)));
            continue;
        }
        // Deeper pixels need the complete row. The padding is not counted, so a last row without
        // it is still accepted.
        if (at < 0 || at + rowBytes > end)
            throw GS_Error(3);
        in.seek(at, 0);
        in.read(row.data(), 1, row.size());
        const uint8_t* p = row.data();
        for (int32_t x = 0; x < columns; ++x, out += 3) {
            if (bitsPerPixel == 24) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                p += 3;
            } else if (bitsPerPixel == 32) {
                const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8
                    | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
                if (masked) {
                    for (int i = 0; i < 3; ++i)
                        out[i] = uint8_t((word & mask[i]) >> shift[i]);
                    if (alphaMask_ != 0)
                        grafData.alphaData[int64_t(y) * columns + x]
                            = uint8_t((word & alphaMask_) >> std::countr_zero(alphaMask_));
                } else {
                    out[0] = p[2];
                    out[1] = p[1];
                    out[2] = p[0];
                    grafData.alphaData[int64_t(y) * columns + x] = p[3];
                }
                p += 4;
            } else {
                const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8;
                if (masked) {
                    for (int i = 0; i < 3; ++i) {
                        const float v = float((word & mask[i]) >> shift[i]) * factor[i];
                        // A mask with gaps selects more than its width tells: 0x0F0F has width 4
                        // but values up to 3855, so the product is capped.
                        out[i] = uint8_t(std::min(v, 255.0f));
                    }
                } else {
                    // 5-5-5 scaled by 8.225806: 31 gives 254.
                    out[0] = uint8_t(double((word >> 10) & 31) * 8.225806);
                    out[1] = uint8_t(double((word >> 5) & 31) * 8.225806);
                    out[2] = uint8_t(double(word & 31) * 8.225806);
                }
                p += 2;
            }
        }
    }
}

// RLE8 and RLE4 into one byte a pixel, bottom row first; pixels beyond the
// image are dropped, and the rows are stored top row first.
void GS_BMPImage::decodeRle()
{
    GS_StreamReader& in = *streamReader;
    const int64_t area = int64_t(rows) * columns;
    // The final copy writes one byte for each pixel, so the record must hold them all.
    if (area > int64_t(grafData.imageDataSize))
        throw GS_Error(1);
    std::vector<uint8_t> work(size_t(area), 0);
    const bool rle4 = bmpCompression == 2;
    int64_t column = 0;
    int64_t row = 0;
    // The column advances for dropped pixels too, so a run past the right edge does not wrap into
    // the next row.
    auto put = [&](uint8_t value) {
        if (row < rows && column < columns)
            work[size_t(row * columns + column)] = value;
        ++column;
    };
    in.seek(pixelDataOffset, 0);
    while (row < rows) {
        // A negative value means the data has ended; pixels not reached keep index 0.
        const int count = in.getByte(true);
        if (count < 0)
            break;
        const int value = in.getByte(false);
        // A non-zero count is a run. In RLE4 its two halves alternate, high one first: count 3
        // with value 0x12 gives 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(rle4 ? uint8_t(i % 2 == 0 ? value >> 4 : value & 15) : uint8_t(value));
            continue;
        }
        // After a zero count the second byte is a code: 0 ends the row, 1 ends the image, 2 moves
        // the position, and 3 or more is a number of literal pixels.
        if (value == 0) {
            ++row;
            column = 0;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            const int dx = in.getByte(true);
            const int dy = in.getByte(true);
            if (dx < 0 || dy < 0)
                break;
            column += dx;
            row += dy;
        } else {
            int bytes = 0;
            if (rle4) {
                for (int i = 0; i < value; i += 2) {
                    const int b = in.getByte(true);
                    if (b < 0)
                        break;
                    ++bytes;
                    put(uint8_t(b >> 4));
                    if (i + 1 < value)
                        put(uint8_t(b & 15));
                }
            } else {
                for (int i = 0; i < value; ++i) {
                    const int b = in.getByte(true);
                    if (b < 0)
                        break;
                    ++bytes;
                    put(uint8_t(b));
                }
            }
            // Literal runs are padded to an even number of bytes: 5 RLE4 pixels take 3 bytes and a
            // filler, which must be skipped to stay in step with the codes.
            if (bytes % 2 == 1)
                in.getByte(true);
        }
    }
    // The record holds whole bytes per pixel (RLE8 at 8 bits, RLE4
    // widened to 8 bits).
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(grafData.imageData + int64_t(y) * columns,
                    work.data() + int64_t(rows - 1 - y) * columns, size_t(columns));
}

GS_ColorType GS_BMPImage::gl_GetColorType()
{
    if (headerFailed())
        return GS_CT_UNKNOWN;
    if (colorSpace == GS_CS_GRAY)
        return bitsPerComponent == 1 ? GS_CT_BILEVEL : GS_CT_GRAY;
    if (colorSpace == GS_CS_RGB)
        return GS_CT_COLOR;
    // Two colours count as bilevel, whatever they are.
    if (bitsPerComponent == 1)
        return GS_CT_BILEVEL;
    try {
        // loadPalette writes to grafData, so the record is put back once the colours have been
        // judged.
        GS_GrafData saved = grafData;
        loadPalette();
        const bool gray
            = IsGrayScale(grafData.colorMap, int(grafData.paletteEntryCount), 3);
        grafData = saved;
        return gray ? GS_CT_GRAY : GS_CT_INDEXED;
    } catch (...) {
        return GS_CT_UNKNOWN;
    }
}

} // namespace KwGraphicService_NS
