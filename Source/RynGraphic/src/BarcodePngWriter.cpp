/*
 * Encodes a 1-bit image as PNG, holding the pixels in memory until they are compressed in one
 * call. The signature and header go out as soon as the size is accepted; the caller then fills the
 * rows, filter bytes included, before the image is written. Finishing releases the buffer, so
 * pointers into it end there.
 */
#include "BarcodePngWriter.h"

#include "Barcode.h"

#include <RynGraphic/RyGraphicLimits.h>

#include <zlib.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace RynGraphicBarcode {

namespace {

void putPngUint32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

} // namespace

void BarcodePngWriter::chunk(const char* type, const uint8_t* data, size_t length)
{
    uint8_t head[8];
    putPngUint32(head, uint32_t(length));
    std::memcpy(head + 4, type, 4);
    // The CRC covers the type and the data but not the length field.
    uLong crc = crc32(0L, head + 4, 4);
    if (length > 0)
        crc = crc32(crc, data, uInt(length));
    uint8_t tail[4];
    putPngUint32(tail, uint32_t(crc));
    out_->write(reinterpret_cast<const char*>(head), 8);
    if (length > 0)
        out_->write(reinterpret_cast<const char*>(data), std::streamsize(length));
    out_->write(reinterpret_cast<const char*>(tail), 4);
}

void BarcodePngWriter::begin(std::ostream& out, int64_t width, int64_t height, uint8_t colourType)
{
    using RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES;
    // The single limits come first, so that the product in the last test cannot overflow. Nothing
    // has been written yet when this throws.
    if (width <= 0 || height <= 0 || width > MAX_BARCODE_BITMAP_BYTES * 8 || height > MAX_BARCODE_BITMAP_BYTES
        || ((width + 7) / 8 + 1) * height > MAX_BARCODE_BITMAP_BYTES)
        throw BarcodeError(2, "barcode too large");
    out_ = &out;
    rowBytes_ = (width + 7) / 8 + 1;
    height_ = height;
    buffer_.reset(new uint8_t[size_t(rowBytes_ * height_)]);
    std::memset(buffer_.get(), 0xFF, size_t(rowBytes_ * height_));
    static const uint8_t kSignature[8] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
    out.write(reinterpret_cast<const char*>(kSignature), 8);
    uint8_t header[13];
    putPngUint32(header, uint32_t(width));
    putPngUint32(header + 4, uint32_t(height));
    header[8] = 1; // bit depth
    header[9] = colourType;
    header[10] = header[11] = header[12] = 0; // compression, filter, interlace
    chunk("IHDR", header, sizeof header);
    if (colourType == 3) {
        static const uint8_t kPalette[6] = { 0, 0, 0, 0xFF, 0xFF, 0xFF };
        chunk("PLTE", kPalette, sizeof kPalette);
    }
}

void BarcodePngWriter::setResolution(float dpi)
{
    if (!(dpi > 0))
        return;
    // 300 dpi becomes 300 / 0.0254, stored as 11811 per metre.
    const double perMetre = double(dpi) / (25.4 / 1000);
    // Clamped because converting a larger double to uint32_t is undefined.
    const uint32_t value = perMetre >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(perMetre);
    uint8_t data[9];
    putPngUint32(data, value);
    putPngUint32(data + 4, value);
    data[8] = 1; // metre
    chunk("pHYs", data, sizeof data);
}

void BarcodePngWriter::writeImage()
{
    const uLong size = uLong(rowBytes_ * height_);
    // compressBound gives the worst-case size, so the output always fits.
    std::vector<uint8_t> packed(compressBound(size));
    uLongf packedSize = uLongf(packed.size());
    if (compress2(packed.data(), &packedSize, buffer_.get(), size, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw BarcodeError(2, "barcode too large");
    chunk("IDAT", packed.data(), packedSize);
}

void BarcodePngWriter::finish()
{
    buffer_.reset();
    chunk("IEND", nullptr, 0);
}

void BarcodePngWriter::blackRun(uint8_t* row, int64_t x, int64_t n)
{
    // Bit 0 to 7 of the row are its filter byte.
    for (int64_t bit = x + 8; bit < x + 8 + n; ++bit)
        row[bit >> 3] = uint8_t(row[bit >> 3] & ~(0x80u >> (bit & 7)));
}

} // namespace RynGraphicBarcode
