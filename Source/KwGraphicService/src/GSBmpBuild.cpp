/*
 * Builds whole BMP files in a byte vector from decoded samples. The three builders share one path:
 * they clear the output, reject input they cannot take with 0, work out row and table sizes, and
 * have startFile size the buffer and write the headers. Only then do they fill the colour table,
 * if there is one, and the pixels. Rows go in bottom first and colours blue first, the reverse of
 * the samples' order. The buffer starts as zeros, and the code leans on this for row padding,
 * unused header fields, black table entries and the bit packing of rotated rows.
 */
#include "GSBmpBuild.h"

#include <Codec/CodecLimits.h>

#include <algorithm>
#include <cstddef>
#include <new>

namespace KwGraphicService_NS {

namespace {

// The 14-byte file header and the 40-byte info header; a colour table, where there is one, starts
// right after them.
constexpr int kHeaderBytes = 54;

// BMP numbers are little-endian, so the low byte goes first whatever the host's byte order.
void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// Sizes the file (header, table and pixel data), writes both headers and
// answers where the table starts; false when the size is beyond the limits
// or memory runs out.
bool startFile(std::vector<uint8_t>& out, int32_t width, int32_t height, int bits,
               int64_t dataOffset, int64_t dataBytes, int32_t xPerMetre, int32_t yPerMetre)
{
    // The callers' sizeFits check sees only dimensions and bytes a pixel; headers, table and row
    // padding come on top, so the full total is held against the limit before anything is
    // allocated.
    const int64_t total = dataOffset + dataBytes;
    if (total > CodecLimits::kMaxDecodedBytes)
        return false;
    try {
        // The zero fill matters: compression 0 means uncompressed, and fields not written below
        // keep this value.
        out.assign(size_t(total), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* h = out.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, uint32_t(total));
    put32(h + 10, uint32_t(dataOffset));
    put32(h + 14, 40);
    put32(h + 18, uint32_t(width));
    // A positive height tells readers that the bottom row is stored first, which is why the
    // builders run through the rows backwards.
    put32(h + 22, uint32_t(height));
    put16(h + 26, 1);
    put16(h + 28, uint32_t(bits));
    put32(h + 34, uint32_t(dataBytes));
    put32(h + 38, uint32_t(xPerMetre));
    put32(h + 42, uint32_t(yPerMetre));
    return true;
}

bool sizeFits(int32_t width, int32_t height, int64_t bytesPerPixel)
{
    return CodecLimits::imageFits(width, height, bytesPerPixel);
}

} // namespace

// The length of alpha is not passed, so when given it must hold width x height bytes. One-bit
// images are copied without looking at it.
int buildBmpFile(const uint8_t* samples, int64_t sampleBytes, const uint8_t* alpha, int bits,
                 int32_t width, int32_t height, int32_t xPerMetre, int32_t yPerMetre,
                 int components, std::vector<uint8_t>& out)
{
    out.clear();
    if (!samples || width <= 0 || height <= 0
        || (components != 1 && components != 3 && components != 4)
        || !sizeFits(width, height, components))
        return 0;
    const bool oneBit = components == 1 && bits == 1;
    // Source rows are packed without padding: 10 one-bit pixels take 2 bytes, 5 RGB pixels take
    // 15.
    const int64_t sourceRow = oneBit ? (int64_t(width) + 7) / 8 : int64_t(width) * components;
    if (sampleBytes < sourceRow * height)
        return 0;
    // BMP rows end on a 4-byte boundary, so 15 source bytes become 16.
    const int64_t rowBytes = (sourceRow + 3) / 4 * 4;
    // 62 is 54 plus two 4-byte table entries, 1078 is 54 plus 256 of them; 3 and 4 components have
    // no table.
    const int64_t offset = components != 1 ? kHeaderBytes : oneBit ? 62 : 1078;
    const int fileBits = oneBit ? 1 : components * 8;
    if (!startFile(out, width, height, fileBits, offset, rowBytes * height, xPerMetre,
                   yPerMetre))
        return -2;
    uint8_t* table = out.data() + kHeaderBytes;
    if (oneBit) {
        // Entry 1 becomes white, while entry 0 stays black from the zero fill.
        table[4] = table[5] = table[6] = 255;
    } else if (components == 1) {
        for (int i = 0; i < 256; ++i)
            table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = uint8_t(i);
    }
    uint8_t* data = out.data() + offset;
    for (int32_t k = 0; k < height; ++k) {
        // File row 0 takes the last image row: with height 3, k = 0 reads y = 2.
        const int32_t y = height - 1 - k;
        const uint8_t* source = samples + y * sourceRow;
        uint8_t* row = data + k * rowBytes;
        if (oneBit) {
            std::copy(source, source + sourceRow, row);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = source + int64_t(x) * components;
            const double a = alpha ? alpha[int64_t(y) * width + x] / 255.0 : 1.0;
            for (int c = 0; c < components; ++c) {
                // Reads the components backwards, turning red, green, blue into blue, green, red.
                const uint8_t v = pixel[components - 1 - c];
                // Blends onto white and cuts off the fraction: a sample of 100 with alpha 128
                // gives 50.2 + 127, stored as 177. Alpha 0 gives 255.
                row[int64_t(x) * components + c]
                    = alpha ? uint8_t(v * a + (1 - a) * 255) : v;
            }
        }
    }
    return int(out.size());
}

int buildBmpWithAlpha(const uint8_t* samples, const uint8_t* alpha, int32_t width,
                      int32_t height, int32_t xPerMetre, int32_t yPerMetre, int components,
                      std::vector<uint8_t>& out)
{
    out.clear();
    // The limit is checked with 4 bytes a pixel because the output has that many, whatever the
    // source's component count. The samples' length is not passed, so they must cover width x
    // height x components bytes.
    if (!samples || width <= 0 || height <= 0 || (components != 1 && components != 3)
        || !sizeFits(width, height, 4))
        return 0;
    // Four bytes a pixel always end on a 4-byte boundary, so no padding is needed.
    const int64_t rowBytes = int64_t(width) * 4;
    if (!startFile(out, width, height, 32, kHeaderBytes, rowBytes * height, xPerMetre,
                   yPerMetre))
        return -2;
    uint8_t* data = out.data() + kHeaderBytes;
    for (int32_t k = 0; k < height; ++k) {
        const int32_t y = height - 1 - k;
        uint8_t* row = data + k * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t i = int64_t(y) * width + x;
            const uint8_t* p = samples + i * components;
            // A gray sample is repeated in blue, green and red; without alpha the pixel is opaque.
            row[4 * x] = components == 1 ? p[0] : p[2];
            row[4 * x + 1] = components == 1 ? p[0] : p[1];
            row[4 * x + 2] = p[0];
            row[4 * x + 3] = alpha ? alpha[i] : 255;
        }
    }
    return int(out.size());
}

namespace {

// The source pixel that output pixel (column i of output row k) shows.
void sourceOf(int angle, int32_t width, int32_t height, int64_t k, int64_t i, int64_t& x,
              int64_t& y)
{
    // k counts file rows from the bottom of the picture, so 90 turns clockwise. For a source 3
    // wide and 2 high, k = 0 and i = 0 read x = 2, y = 1: the bottom right pixel lands at the
    // bottom left. The default case leaves the picture unturned.
    switch (angle) {
    case 90:
        x = width - 1 - k;
        y = height - 1 - i;
        break;
    case 180:
        x = width - 1 - i;
        y = k;
        break;
    case 270:
        x = k;
        y = i;
        break;
    default:
        x = i;
        y = height - 1 - k;
        break;
    }
}

} // namespace

int buildRotatedBmp(const uint8_t* pixels, int64_t pixelBytes, const uint8_t* palette,
                    int paletteBytes, int32_t width, int32_t height, int32_t xPerMetre,
                    int32_t yPerMetre, int bitsPerPixel, const uint8_t* alpha, int angle,
                    std::vector<uint8_t>& out)
{
    out.clear();
    const bool indexed = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    const bool rgb = bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    // Palette pixels are taken only with one of the three turns; an angle of 0 passes for colour
    // samples alone.
    if (!pixels || width <= 0 || height <= 0 || (!indexed && !rgb)
        || (indexed && angle != 90 && angle != 180 && angle != 270)
        || !sizeFits(width, height, 4))
        return 0;
    const bool turned = angle == 90 || angle == 270;
    const int32_t outWidth = turned ? height : width;
    const int32_t outHeight = turned ? width : height;
    // Colour samples are three bytes a pixel here even for depths 16 and 32; alpha comes in its
    // own buffer.
    const int64_t sourceRow = indexed ? (int64_t(width) * bitsPerPixel + 7) / 8 : int64_t(width) * 3;
    if (pixelBytes < sourceRow * height)
        return 0;
    // Limits the entries to what the depth can index, so a 4-bit image uses 16 at most even if its
    // palette is longer.
    const int entries = indexed ? std::min(paletteBytes / 3, 1 << bitsPerPixel) : 0;
    const int fileBits = bitsPerPixel == 32 ? 32 : indexed ? bitsPerPixel : 24;
    // An 8-bit file gets all 256 entries however short its palette is; those not filled stay
    // black.
    const int64_t tableEntries = bitsPerPixel == 8 ? 256 : entries;
    const int64_t offset = kHeaderBytes + tableEntries * 4;
    // Rounds up to whole 32-bit units using the turned width: 5 pixels of 24 bits are 120 bits,
    // hence 16 bytes.
    const int64_t rowBytes = bitsPerPixel == 32
        ? int64_t(outWidth) * 4
        : (int64_t(outWidth) * (indexed ? bitsPerPixel : 24) + 31) / 32 * 4;
    if (!startFile(out, outWidth, outHeight, fileBits, offset, rowBytes * outHeight, xPerMetre,
                   yPerMetre))
        return -2;
    uint8_t* table = out.data() + kHeaderBytes;
    for (int i = 0; i < entries && palette; ++i) {
        table[4 * i] = palette[3 * i + 2];
        table[4 * i + 1] = palette[3 * i + 1];
        table[4 * i + 2] = palette[3 * i];
    }
    uint8_t* data = out.data() + offset;
    for (int64_t k = 0; k < outHeight; ++k) {
        uint8_t* row = data + k * rowBytes;
        for (int64_t i = 0; i < outWidth; ++i) {
            int64_t x = 0;
            int64_t y = 0;
            sourceOf(angle, width, height, k, i, x, y);
            const uint8_t* source = pixels + y * sourceRow;
            if (indexed) {
                const int64_t bit = x * bitsPerPixel;
                const unsigned mask = (1u << bitsPerPixel) - 1;
                // The leftmost pixel sits in the highest bits. With 4 bits, x = 2 starts at bit 8
                // and is shifted down by 4, while x = 3 starts at bit 12 and needs no shift.
                const unsigned index = source[bit / 8] >> (8 - bitsPerPixel - bit % 8) & mask;
                const int64_t outBit = i * bitsPerPixel;
                // Several pixels share a byte, so each is merged in with OR; this works only
                // because the row starts as zeros.
                row[outBit / 8] |= uint8_t(index << (8 - bitsPerPixel - outBit % 8));
                continue;
            }
            const uint8_t* p = source + x * 3;
            uint8_t* q = row + i * (bitsPerPixel == 32 ? 4 : 3);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            // Alpha is looked up at the source position, so it turns together with its pixel.
            if (bitsPerPixel == 32)
                q[3] = alpha ? alpha[y * width + x] : 255;
        }
    }
    return int(out.size());
}

} // namespace KwGraphicService_NS
