/*
 * Inflates PNG image data into a scratch buffer that is overwritten each time, keeping just a
 * count of the bytes produced. The count to expect comes from pngFilteredSize; feed takes the
 * pieces in stream order, and finish compares once the last one is in.
 */
#include "GSPngDataCheck.h"

#include <KwGraphicService/GSError.h>

#include <zlib.h>

namespace KwGraphicService_NS {

namespace {

// The Adam7 passes: first column and row, column and row step.
constexpr int kPasses[7][4] = {
    { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 },
};

int64_t rowsBytes(int64_t columns, int64_t rows, int bitsPerPixel)
{
    // An empty Adam7 pass has no rows, so no filter bytes either.
    if (columns <= 0 || rows <= 0)
        return 0;
    return rows * (1 + (columns * bitsPerPixel + 7) / 8);
}

} // namespace

int64_t pngFilteredSize(int64_t columns, int64_t rows, int bitsPerPixel, bool interlaced)
{
    if (!interlaced)
        return rowsBytes(columns, rows, bitsPerPixel);
    int64_t total = 0;
    // Divisions round up: for the pass starting at column 4, a width of 5 gives (5 - 4 + 7) / 8 =
    // 1 column and a width of 4 gives none.
    for (const auto& p : kPasses)
        total += rowsBytes((columns - p[0] + p[2] - 1) / p[2], (rows - p[1] + p[3] - 1) / p[3], bitsPerPixel);
    return total;
}

GS_PngInflateCheck::GS_PngInflateCheck(int64_t expected)
    : zs_(std::make_unique<z_stream_s>())
    , expected_(expected)
{
    if (inflateInit(zs_.get()) != Z_OK) {
        zs_.reset();
        throw GS_Error(1);
    }
}

GS_PngInflateCheck::~GS_PngInflateCheck()
{
    if (zs_)
        inflateEnd(zs_.get());
}

void GS_PngInflateCheck::feed(const uint8_t* data, size_t size)
{
    // Rows beyond the image are tolerated as readers skip them, but only a
    // little of them: a stream that keeps inflating far past the image is
    // refused before it costs unbounded work.
    const int64_t most = expected_ + expected_ / 8 + 65536;
    uint8_t scratch[16384];
    while (!ended_ && size > 0) {
        // avail_in is a uInt, so a larger size_t is cut into pieces.
        const uInt piece = size > 1u << 30 ? 1u << 30 : uInt(size);
        zs_->next_in = const_cast<Bytef*>(data);
        zs_->avail_in = piece;
        do {
            zs_->next_out = scratch;
            zs_->avail_out = sizeof scratch;
            const int rc = inflate(zs_.get(), Z_NO_FLUSH);
            produced_ += int64_t(sizeof scratch - zs_->avail_out);
            if (rc == Z_STREAM_END)
                ended_ = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw GS_Error(125, "the image data are not a valid zlib stream");
            // For 800000 expected bytes the limit is 800000 + 100000 + 65536 = 965536.
            if (produced_ > most)
                throw GS_Error(125, "the image data inflate to more than the image");
            // With output space left, this code means only that more input is needed, which the
            // next feed may bring.
            if (rc == Z_BUF_ERROR && zs_->avail_out != 0)
                break;
        } while (!ended_ && (zs_->avail_in > 0 || zs_->avail_out == 0));
        const size_t used = piece - zs_->avail_in;
        data += used;
        size -= used;
        if (used == 0)
            break;
    }
}

void GS_PngInflateCheck::finish() const
{
    if (!ended_ || produced_ < expected_)
        throw GS_Error(125, "the image data end before the image does");
}

} // namespace KwGraphicService_NS
