// Transparency re-encoding of Windows bitmap files as PNG: a colour key
// (pixels or palette entries of one colour become transparent) and the
// silhouette of an image with alpha filled with one colour.

#include <RynGraphic/RyGraphicRasterFormats.h>

#include <RynGraphic/RyGraphicLimits.h>

#include <Codec/StreamAdapter.h>

#include <KwCommon/KwMemStream.h>

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdlib>
#include <istream>
#include <vector>

namespace RynGraphic {

using KwCommonNS::KwColor;

namespace {

// The two headers of a Windows bitmap file, read field by field.
struct BmpHeaders {
    std::streamoff start = 0; // where the file begins in the stream
    uint16_t type = 0;
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    // Zero stands for a full table, which colourKey() takes as 1 << bitsPerPixel entries.
    uint32_t coloursUsed = 0;
};

// Takes at most four bytes, lowest first: 36 00 00 00 gives 0x36, or 54. Bytes that a short read
// doesn't deliver stay 0, so the value itself shows no failure and the caller has to look at the
// stream state.
uint32_t readLE(std::istream& in, int bytes)
{
    uint8_t b[4] = {};
    in.read(reinterpret_cast<char*>(b), bytes);
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

// Reads 54 bytes in file order, 14 of the file header and 40 of the information header. Fields of
// no interest are still read, since each later field depends on the position. A short read leaves
// the stream failed, so the one in.good() at the end covers all the fields.
bool readBmpHeaders(std::istream& in, BmpHeaders& h)
{
    // Later seeks add this position to the offsets in the file, so the bitmap need not begin at
    // the start of the stream.
    h.start = in.tellg();
    if (h.start < 0)
        return false;
    h.type = static_cast<uint16_t>(readLE(in, 2));
    readLE(in, 4); // file size
    readLE(in, 4); // reserved
    h.pixelOffset = readLE(in, 4);
    h.headerSize = readLE(in, 4);
    h.width = static_cast<int32_t>(readLE(in, 4));
    h.height = static_cast<int32_t>(readLE(in, 4));
    readLE(in, 2); // colour layers
    h.bitsPerPixel = static_cast<uint16_t>(readLE(in, 2));
    h.compression = readLE(in, 4);
    readLE(in, 4); // image size
    readLE(in, 4); // pixels per metre
    readLE(in, 4);
    h.coloursUsed = readLE(in, 4);
    readLE(in, 4); // important colours
    // Rows stored top-down (negative height) and empty or oversized images
    // are not taken on.
    return in.good() && h.width > 0 && h.height > 0
        && int64_t(h.width) * h.height <= RyGraphicLimits::MAX_REENCODE_PIXELS;
}

// Bits are rounded up to whole bytes and then to a multiple of four: 5 pixels of 24 bits are 15
// bytes and take 16, 10 pixels of 1 bit are 2 bytes and take 4. The 64-bit product keeps wide rows
// from overflowing.
int64_t bmpRowSize(int32_t width, int bits) { return ((int64_t(width) * bits + 7) / 8 + 3) / 4 * 4; }

// Whether the stream holds at least n more bytes from where the pixels
// start, so that a header promising more than the file has sets nothing
// aside for it.
bool holdsBytes(std::istream& in, std::streamoff from, int64_t n)
{
    const std::streamoff at = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    // A seek on a failed stream does nothing, so the state is cleared before the old position is
    // restored.
    in.clear();
    in.seekg(at);
    return at >= 0 && end >= 0 && end - from >= n;
}

// The rows point into a pixel buffer of the caller's, which must stay alive and keep its size
// until the PNG is written. palette and alphas share one index: entry i has colour palette[i] and
// opacity alphas[i].
struct PngPlan {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_PALETTE;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas; // tRNS entries of the palette
    bool physical = false; // a pHYs chunk of 3779 pixels per metre
    std::vector<png_bytep> rows; // top-down
};

// A failed write doesn't return to libpng: png_error() calls pngFail(), which jumps back to the
// setjmp() in writePngPlan().
void pngWriteToStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<std::ostream*>(png_get_io_ptr(png));
    streamWrite(data, 1, length, stream);
    if (streamIsBad(stream))
        png_error(png, "cannot write");
}

void pngFlushStream(png_structp png) { streamFlush(static_cast<std::ostream*>(png_get_io_ptr(png))); }

// libpng requires that its error handler not return, so this one jumps; the message is dropped.
[[noreturn]] void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void pngQuiet(png_structp, png_const_charp) { }

// Writes the PNG into out; false when libpng refuses it. Everything libpng
// may jump over is made before its recovery point.
bool writePngPlan(const PngPlan& plan, std::ostream& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Set after setjmp() and read after a possible jump; without volatile its value would be
    // indeterminate then.
    volatile bool ok = false;
    // The first pass gets 0 and writes the file. An error inside libpng comes back here with 1,
    // skips the block and goes on to the clean-up with ok still false.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, pngWriteToStream, pngFlushStream);
        png_set_IHDR(png, info, png_uint_32(plan.width), png_uint_32(plan.height), plan.bitDepth,
            plan.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!plan.palette.empty())
            png_set_PLTE(png, info, plan.palette.data(), int(plan.palette.size()));
        if (!plan.alphas.empty())
            png_set_tRNS(png, info, plan.alphas.data(), int(plan.alphas.size()), nullptr);
        if (plan.physical)
            png_set_pHYs(png, info, 3779, 3779, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        // libpng takes plan.height row pointers from here, so rows must hold exactly one for each
        // row. The cast only meets the signature of the call.
        png_write_image(png, const_cast<png_bytepp>(plan.rows.data()));
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

// Writes the PNG into a copy first, so that out receives nothing unless
// the whole file could be made.
bool emitPng(const PngPlan& plan, std::iostream& out)
{
    KwCommonNS::KwMemStream made(nullptr, 8192);
    if (!writePngPlan(plan, made))
        return false;
    made.clear();
    made.seekg(0);
    out << made.rdbuf();
    return static_cast<bool>(out);
}

// Tolerance applies to each channel by itself: with key 255, 0, 0 and tolerance 10, the colour
// 245, 10, 0 matches and 244, 0, 0 does not. Tolerance 0 asks for the exact colour.
struct KeyColour {
    int r, g, b, tolerance;
    bool matches(int red, int green, int blue) const
    {
        return std::abs(red - r) <= tolerance && std::abs(green - g) <= tolerance
            && std::abs(blue - b) <= tolerance;
    }
};

// Run-length decoding into rows of rowSize bytes (file order, bottom row
// first). Runs, literals and deltas that would leave the buffer, and data
// that ends without the end-of-bitmap code, answer false.
class RleDecoder {
public:
    // buf must already hold rowSize * height zeroed bytes, because pixels the data skips are not
    // written. The row limit counts the padding too: 5 pixels of 4 bits have 4-byte rows, so up to
    // 8 pixels are accepted.
    RleDecoder(std::istream& in, std::vector<uint8_t>& buf, int64_t rowSize, int32_t height, bool fourBit)
        : in_(in)
        , buf_(buf)
        , rowSize_(rowSize)
        , height_(height)
        , fourBit_(fourBit)
        , rowPixels_(fourBit ? rowSize * 2 : rowSize)
    {
    }

    bool run()
    {
        for (;;) {
            const int count = in_.get();
            const int value = in_.get();
            // get() at the end of the data fails the stream, so one test covers both bytes of the
            // pair.
            if (!in_)
                return false;
            if (count > 0) {
                if (!fits(count))
                    return false;
                // A 4-bit run alternates the two halves of its byte, high half first: count 5 with
                // value 0x3A gives 3, A, 3, A, 3.
                for (int i = 0; i < count; ++i)
                    put(fourBit_ ? ((i & 1) ? value & 0x0F : value >> 4) : value);
                continue;
            }
            switch (value) {
            case 0: // end of row
                x_ = 0;
                // After the last row y_ equals height_. The end-of-bitmap code is still accepted
                // there, while fits() refuses further pixels.
                ++y_;
                break;
            case 1: // end of bitmap
                return true;
            case 2: { // delta
                const int dx = in_.get();
                const int dy = in_.get();
                if (!in_)
                    return false;
                x_ += dx;
                y_ += dy;
                // Standing just past the last pixel or row is allowed, as nothing is written yet;
                // the next run or literal goes through fits().
                if (x_ > rowPixels_ || y_ > height_)
                    return false;
                break;
            }
            default: { // literal pixels
                if (!fits(value))
                    return false;
                // Two 4-bit pixels share a byte, so 5 pixels take 3 bytes, followed by 1 of
                // padding. value is at most 255, so lit is large enough in both depths.
                const int bytes = fourBit_ ? (value + 1) / 2 : value;
                std::array<uint8_t, 256> lit;
                in_.read(reinterpret_cast<char*>(lit.data()), bytes);
                if (!in_)
                    return false;
                for (int i = 0; i < value; ++i)
                    put(fourBit_ ? ((i & 1) ? lit[size_t(i / 2)] & 0x0F : lit[size_t(i / 2)] >> 4) : lit[size_t(i)]);
                if (bytes & 1)
                    in_.get(); // padding to a 16-bit boundary
                break;
            }
            }
        }
    }

private:
    bool fits(int pixels) const { return y_ < height_ && x_ + pixels <= rowPixels_; }
    // Has no bounds check of its own: run() must have asked fits() for the whole run first. In
    // 4-bit rows an even x_ is the high half of the byte, and the other half is kept.
    void put(int v)
    {
        uint8_t* row = buf_.data() + y_ * rowSize_;
        if (fourBit_) {
            uint8_t& b = row[x_ / 2];
            b = (x_ & 1) ? uint8_t((b & 0xF0) | (v & 0x0F)) : uint8_t((b & 0x0F) | (v << 4));
        } else {
            row[x_] = uint8_t(v);
        }
        ++x_;
    }

    std::istream& in_;
    std::vector<uint8_t>& buf_;
    int64_t rowSize_;
    int64_t height_;
    bool fourBit_;
    int64_t rowPixels_;
    int64_t x_ = 0;
    int64_t y_ = 0;
};

// Answers false without writing to out when the bitmap is of an unsupported kind, is cut short or
// has no matching colour. Up to 8 bits the matching is done on palette entries, so an entry counts
// even if no pixel uses it; at 24 bits each pixel is compared.
bool colourKey(std::istream& in, std::iostream& out, const KwColor& colour, int tolerance)
{
    BmpHeaders h;
    if (!readBmpHeaders(in, h))
        return false;
    const int bits = h.bitsPerPixel;
    const uint32_t c = h.compression;
    const bool supported = (bits == 1 && c == 0) || (bits == 4 && (c == 0 || c == 2))
        || (bits == 8 && (c == 0 || c == 1)) || (bits == 24 && c == 0);
    if (!supported)
        return false;
    const uint32_t rgb = colour.getRGB();
    const KeyColour key { KwColor::getR(rgb), KwColor::getG(rgb), KwColor::getB(rgb), tolerance };
    bool matched = false;

    PngPlan plan;
    plan.width = h.width;
    plan.height = h.height;
    if (bits <= 8) {
        // With no count given, 4 bits mean 16 entries and 8 bits mean 256. A larger count than the
        // depth can address is refused.
        const uint32_t entries = h.coloursUsed ? h.coloursUsed : (1u << bits);
        if (entries > (1u << bits))
            return false;
        // The palette follows the information header, whatever its size.
        in.seekg(h.start + 14 + std::streamoff(h.headerSize));
        for (uint32_t i = 0; i < entries; ++i) {
            uint8_t bgrx[4];
            in.read(reinterpret_cast<char*>(bgrx), 4);
            if (!in)
                return false;
            // Entries are stored as blue, green, red and an unused byte, so the order is turned
            // round for PNG.
            plan.palette.push_back(png_color { bgrx[2], bgrx[1], bgrx[0] });
            const bool hit = key.matches(bgrx[2], bgrx[1], bgrx[0]);
            plan.alphas.push_back(hit ? 0 : 255);
            matched = matched || hit;
        }
        plan.colourType = PNG_COLOR_TYPE_PALETTE;
        // The depth stays as it is because both formats put the leftmost pixel in the highest
        // bits, so rows go to libpng without repacking.
        plan.bitDepth = bits;
    } else {
        plan.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        plan.bitDepth = 8;
        plan.physical = true;
    }
    in.seekg(h.start + std::streamoff(h.pixelOffset));
    if (!in)
        return false;

    const int64_t rowSize = bmpRowSize(h.width, bits);
    const std::streamoff pixelStart = h.start + std::streamoff(h.pixelOffset);
    // Run-length data has no size known beforehand, so only uncompressed pixels can be measured
    // against the stream; the decoder finds out by itself when its data ends early.
    if (c == 0 && !holdsBytes(in, pixelStart, rowSize * h.height))
        return false;
    std::vector<uint8_t> pixels;
    if (bits <= 8) {
        pixels.assign(size_t(rowSize * h.height), 0);
        if (c == 1 || c == 2) {
            if (!RleDecoder(in, pixels, rowSize, h.height, c == 2).run())
                return false;
        } else {
            in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
            if (!in)
                return false;
        }
        // The bitmap stores its bottom row first, so the pointers are collected from the last row
        // back. The padding at the row ends may stay, as libpng reads only the bytes the width
        // needs.
        for (int32_t r = h.height - 1; r >= 0; --r)
            plan.rows.push_back(pixels.data() + r * rowSize);
    } else {
        const int64_t outRow = int64_t(h.width) * 4;
        pixels.assign(size_t(outRow * h.height), 0);
        std::vector<uint8_t> row(static_cast<size_t>(rowSize));
        for (int32_t r = 0; r < h.height; ++r) {
            in.read(reinterpret_cast<char*>(row.data()), std::streamsize(rowSize));
            if (!in)
                return false;
            // File row r is PNG row height - 1 - r.
            uint8_t* o = pixels.data() + (h.height - 1 - r) * outRow;
            for (int32_t x = 0; x < h.width; ++x) {
                const uint8_t* p = row.data() + x * 3;
                const bool hit = key.matches(p[2], p[1], p[0]);
                o[0] = p[2];
                o[1] = p[1];
                o[2] = p[0];
                o[3] = hit ? 0 : 255;
                o += 4;
                matched = matched || hit;
            }
        }
        for (int32_t r = 0; r < h.height; ++r)
            plan.rows.push_back(pixels.data() + r * outRow);
    }
    if (!matched || !in.good())
        return false;
    return emitPng(plan, out);
}

// Keeps only the alpha of each pixel. Every alpha value in use becomes a palette entry of the one
// fill colour with that alpha, so the PNG holds indexes instead of full pixels.
bool shadow(std::istream& in, std::iostream& out, const KwColor& colour)
{
    BmpHeaders h;
    if (!readBmpHeaders(in, h) || h.compression != 0 || h.bitsPerPixel != 32)
        return false;
    in.seekg(h.start + std::streamoff(h.pixelOffset));
    const int64_t rowBytes = int64_t(h.width) * 4;
    if (!in || !holdsBytes(in, h.start + std::streamoff(h.pixelOffset), rowBytes * h.height))
        return false;
    std::vector<uint8_t> data(size_t(rowBytes * h.height));
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    if (!in)
        return false;
    std::array<int, 256> indexOf;
    indexOf.fill(-1);
    // First pass marks the alpha values in use with 0; the loop below replaces the marks with
    // palette indexes in rising order. Alphas 0, 128 and 255 get 0, 1 and 2, the rest keep -1.
    for (size_t i = 3; i < data.size(); i += 4)
        indexOf[data[i]] = 0;
    PngPlan plan;
    plan.width = h.width;
    plan.height = h.height;
    plan.colourType = PNG_COLOR_TYPE_PALETTE;
    const uint32_t rgb = colour.getRGB();
    const png_color fill { png_byte(KwColor::getR(rgb)), png_byte(KwColor::getG(rgb)), png_byte(KwColor::getB(rgb)) };
    for (int a = 0; a < 256; ++a) {
        if (indexOf[size_t(a)] < 0)
            continue;
        indexOf[size_t(a)] = int(plan.alphas.size());
        plan.alphas.push_back(png_byte(a));
        plan.palette.push_back(fill);
    }
    // One or two alpha values fit in 1 bit per pixel, so a row of 10 pixels takes 2 bytes; with
    // more values each pixel takes a byte.
    plan.bitDepth = plan.alphas.size() < 3 ? 1 : 8;
    const int64_t outRow = plan.bitDepth == 1 ? (int64_t(h.width) + 7) / 8 : h.width;
    // Must start as zeros, since 1-bit pixels are ORed in.
    std::vector<uint8_t> packed(size_t(outRow * h.height), 0);
    for (int32_t r = 0; r < h.height; ++r) {
        const uint8_t* src = data.data() + (h.height - 1 - r) * rowBytes;
        uint8_t* o = packed.data() + r * outRow;
        for (int32_t x = 0; x < h.width; ++x) {
            const int index = indexOf[src[x * 4 + 3]];
            // The leftmost pixel goes to the highest bit: x = 10 sets bit 5 of byte 1.
            if (plan.bitDepth == 1)
                o[x / 8] = uint8_t(o[x / 8] | (index << (7 - x % 8)));
            else
                o[x] = uint8_t(index);
        }
        plan.rows.push_back(o);
    }
    return emitPng(plan, out);
}

} // namespace

// Exceptions, such as a failed allocation, end here as false, so callers have a single failure
// answer.
bool RyGraphicBMP::changeTransparent(std::istream& in, std::iostream& out, const KwColor& colour, int tolerance)
{
    try {
        return colourKey(in, out, colour, tolerance);
    } catch (...) {
        return false;
    }
}

bool RyGraphicBMP::shadowTransparent(std::istream& in, std::iostream& out, const KwColor& colour)
{
    try {
        return shadow(in, out, colour);
    } catch (...) {
        return false;
    }
}

} // namespace RynGraphic
