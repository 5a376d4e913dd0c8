/*
 * Undoes the PNG or TIFF prediction applied to image rows before compression, replacing the
 * block's content with the restored rows. FtPredictor derives the row layout from the parameters,
 * checks every size against the limits, and has undoPng or undoTiff restore the rows in a separate
 * zero-filled buffer. Only a complete result is written back; a failure leaves the block empty.
 * Rows are restored top to bottom and left to right, since each value builds on neighbours that
 * are already restored.
 */
#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Matches the calloc used for the buffers; the default deleter would call delete on them.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

// Returns whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. Ties must
// go to a, then b, as PNG prescribes: for 10, 40, 20 the estimate is 30, b and c are both 10 away,
// and 40 is returned.
uint8_t paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    if (pb <= pc)
        return static_cast<uint8_t>(b);
    return static_cast<uint8_t>(c);
}

// Undoes the PNG filter of one row in place. `prev` is the previous output
// row (zeros for the first). False for an unknown filter type.
bool unfilterPngRow(int type, uint8_t* row, const uint8_t* prev, int64_t rowBytes, int64_t bpp)
{
    switch (type) {
    case 0:
        return true;
    case 1:
        // The first pixel has no left neighbour, which counts as zero, so its bytes stay as they
        // are.
        for (int64_t i = bpp; i < rowBytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (int64_t i = 0; i < rowBytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + prev[i]);
        return true;
    case 3:
        for (int64_t i = 0; i < rowBytes; ++i) {
            int left = i >= bpp ? row[i - bpp] : 0;
            // The sum is halved as an int, before any wrap: 200 and 100 average to 150, where
            // 8-bit arithmetic would give 22. Only the final addition wraps modulo 256.
            row[i] = static_cast<uint8_t>(row[i] + ((left + prev[i]) >> 1));
        }
        return true;
    case 4:
        for (int64_t i = 0; i < rowBytes; ++i) {
            int left = i >= bpp ? row[i - bpp] : 0;
            int upperLeft = i >= bpp ? prev[i - bpp] : 0;
            row[i] = static_cast<uint8_t>(row[i] + paeth(left, prev[i], upperLeft));
        }
        return true;
    default:
        return false;
    }
}

// Rows of filter byte plus data; a last row cut short reads as zeros.
bool undoPng(const uint8_t* in, int64_t length, uint8_t* out, int64_t rows, int64_t rowBytes,
             int64_t bpp, const uint8_t* zeros)
{
    for (int64_t r = 0; r < rows; ++r) {
        // The row count is rounded up from the length, so the filter byte is always present,
        // though data may be missing. With 4-byte rows and 12 bytes there are 3 rows; the last
        // starts at 10 and has 1 data byte.
        int64_t at = r * (rowBytes + 1);
        int type = in[at];
        uint8_t* row = out + r * rowBytes;
        int64_t have = std::min(rowBytes, length - at - 1);
        if (have > 0)
            std::memcpy(row, in + at + 1, static_cast<size_t>(have));
        // row - rowBytes is the restored row above, not the filtered input.
        if (!unfilterPngRow(type, row, r > 0 ? row - rowBytes : zeros, rowBytes, bpp))
            return false;
    }
    return true;
}

// Reads a sample packed from the high bits down. With 2 bits, index 5 starts at bit 10: byte 1,
// shift 4. A sample must not cross a byte boundary, which holds for 1, 2 and 4 bits.
int sampleAt(const uint8_t* row, int64_t index, int bits)
{
    int64_t bit = index * bits;
    int shift = 8 - bits - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1 << bits) - 1);
}

void setSample(uint8_t* row, int64_t index, int bits, int value)
{
    int64_t bit = index * bits;
    int shift = 8 - bits - static_cast<int>(bit % 8);
    int mask = ((1 << bits) - 1) << shift;
    row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

// Horizontal differencing; `out` already holds the input rows.
bool undoTiff(uint8_t* out, int64_t rows, int64_t rowBytes, int64_t columns, int bpc, int colors)
{
    for (int64_t r = 0; r < rows; ++r) {
        uint8_t* row = out + r * rowBytes;
        if (bpc == 8) {
            // Starting at colors skips the first pixel, and the distance of colors adds each
            // component to its own kind.
            for (int64_t i = colors; i < rowBytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + row[i - colors]);
        } else if (bpc == 16) {
            int64_t samples = rowBytes / 2;
            for (int64_t s = colors; s < samples; ++s) {
                // Samples are big-endian and added whole, so the carry reaches the high byte:
                // 0x01F0 + 0x0020 gives 0x0210. A carry out of 16 bits is dropped.
                unsigned v = ((row[2 * s] << 8) | row[2 * s + 1])
                    + ((row[2 * (s - colors)] << 8) | row[2 * (s - colors) + 1]);
                row[2 * s] = static_cast<uint8_t>(v >> 8);
                row[2 * s + 1] = static_cast<uint8_t>(v);
            }
        } else if ((bpc == 1 || bpc == 2 || bpc == 4) && colors == 1) {
            int mod = 1 << bpc;
            // Bounded by columns rather than rowBytes, so padding bits at the row's end stay
            // untouched. With 4 bits, 12 + 7 wraps to 3.
            for (int64_t s = 1; s < columns; ++s)
                setSample(row, s, bpc, (sampleAt(row, s, bpc) + sampleAt(row, s - 1, bpc)) % mod);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int FtPredictor(FtCMemBlockTD& block, FilterParaTD& para)
{
    if (block.length <= 0)
        return FT_OK;
    // The values 10 to 15 are handled alike, because each PNG row names its own filter.
    bool png = para.predictor >= 10 && para.predictor <= 15;
    if (!png && para.predictor != 2)
        return FT_OK;

    const int64_t length = block.length;
    // Setting the length to zero keeps callers from taking still-predicted bytes for image data.
    auto fail = [&block] {
        FtMemRewind(block, FT_MODE_WRITE);
        return FT_ERR_PREDICTOR;
    };
    if (para.columns <= 0 || para.colors <= 0 || para.bitsPerComponent <= 0
        || block.buffer == nullptr)
        return fail();
    const int64_t columns = para.columns;
    const int64_t bitsPerPixel = int64_t(para.bitsPerComponent) * para.colors;
    // Ensures that columns * bitsPerPixel + 7 below cannot overflow.
    if (bitsPerPixel > (INT64_MAX - 7) / columns)
        return fail();
    // Rows are padded to whole bytes: 5 columns of 1 bit take 1 byte, 5 columns of 12 bits take 8.
    const int64_t rowBytes = (columns * bitsPerPixel + 7) / 8;
    if (rowBytes > CodecLimits::kMaxDecodedBytes)
        return fail();
    // PNG filters work on bytes, so pixels under 8 bits use the byte before as left neighbour, and
    // 12-bit pixels look 2 bytes back.
    const int64_t bytesPerPixel = std::max<int64_t>(1, (bitsPerPixel + 7) / 8);

    // Rows the data holds, the last perhaps incomplete. A larger Rows value
    // adds no rows: data that is not there is not invented.
    int64_t rows = png ? (length + rowBytes) / (rowBytes + 1) : (length + rowBytes - 1) / rowBytes;
    if (para.rows < 0)
        return fail();
    if (para.rows != 0)
        rows = std::min<int64_t>(rows, para.rows);
    if (rows * rowBytes > CodecLimits::kMaxDecodedBytes)
        return fail();

    const size_t outSize = static_cast<size_t>(rows * rowBytes);
    std::unique_ptr<uint8_t, FreeDeleter> out(
        static_cast<uint8_t*>(std::calloc(outSize + (outSize == 0), 1)));
    if (!out)
        return fail();

    bool ok;
    if (png) {
        std::unique_ptr<uint8_t, FreeDeleter> zeros(
            static_cast<uint8_t*>(std::calloc(static_cast<size_t>(rowBytes), 1)));
        if (!zeros)
            return fail();
        ok = undoPng(block.buffer, length, out.get(), rows, rowBytes, bytesPerPixel, zeros.get());
    } else {
        // Data may run past the last wanted row or stop inside it; the minimum covers both, and
        // missing bytes stay zero from calloc.
        std::memcpy(out.get(), block.buffer, static_cast<size_t>(std::min<int64_t>(length, rows * rowBytes)));
        ok = undoTiff(out.get(), rows, rowBytes, columns, para.bitsPerComponent, para.colors);
    }
    if (!ok)
        return fail();
    FtMemRewind(block, FT_MODE_WRITE);
    if (FtMemWriteData(block, out.get(), static_cast<int32_t>(outSize)) != FT_OK)
        return fail();
    return FT_OK;
}
