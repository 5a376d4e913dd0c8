/*
 * Allocates, grows, copies out of and composes 1-bit images. Both places that size a row buffer
 * check the dimensions first and turn an allocation failure into kMemory. Extraction is
 * composition onto a fresh blank bitmap, so clipping is done in one routine.
 */
#include "Jbig2Bitmap.h"

#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

#include <algorithm>
#include <new>

namespace jbig2 {

namespace {

void checkSize(int64_t width, int64_t height)
{
    // The sides arrive widened to 64 bits, so their product cannot overflow before it is compared.
    if (width < 0 || height < 0 || width > CodecLimits::kMaxJbig2Side
        || height > CodecLimits::kMaxJbig2Side || width * height > CodecLimits::kMaxJbig2Pixels)
        fail(kMalformed);
}

} // namespace

Bitmap::Bitmap(int32_t width, int32_t height, bool ones)
{
    checkSize(width, height);
    width_ = width;
    height_ = height;
    // Bytes per row, rounded up: width 8 gives 1, width 9 gives 2.
    stride_ = width > 0 ? ((width - 1) >> 3) + 1 : 0;
    try {
        rows_->assign(static_cast<size_t>(stride_) * static_cast<size_t>(height), ones ? 0xFF : 0x00);
    } catch (const std::bad_alloc&) {
        fail(kMemory);
    }
}

Bitmap Bitmap::extract(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    Bitmap out(w, h);
    // Negated offsets bring source pixel (x, y) to (0, 0); positions outside the source keep the 0
    // that out starts with.
    combine(out, *this, -x, -y, Combination::Replace);
    return out;
}

void Bitmap::growRows(int32_t height, bool ones)
{
    if (height <= height_)
        return;
    checkSize(width_, height);
    // The buffer may be shared: grow a copy.
    auto grown = std::make_shared<std::vector<uint8_t>>();
    try {
        grown->reserve(static_cast<size_t>(stride_) * static_cast<size_t>(height));
        grown->assign(rows_->begin(), rows_->end());
        grown->resize(static_cast<size_t>(stride_) * static_cast<size_t>(height), ones ? 0xFF : 0x00);
    } catch (const std::bad_alloc&) {
        fail(kMemory);
    }
    // The members change only once the copy is complete, so a failed allocation leaves the bitmap
    // as it was.
    rows_ = std::move(grown);
    height_ = height;
}

void combine(Bitmap& destination, const Bitmap& source, int32_t x, int32_t y, Combination op)
{
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + source.width(), destination.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + source.height(), destination.height());
    if (left >= right || top >= bottom)
        return;
    // With x = -3 and a source 8 wide on a wide destination, left is 0, right 5 and shift 3:
    // source columns 3 to 7 land on columns 0 to 4.
    const int32_t shift = static_cast<int32_t>(left - x); // first source column
    for (int64_t dy = top; dy < bottom; ++dy) {
        const uint8_t* from = source.row(static_cast<int32_t>(dy - y));
        uint8_t* to = destination.row(static_cast<int32_t>(dy));
        for (int64_t dx = left; dx < right; ++dx) {
            const int32_t sx = static_cast<int32_t>(dx - left) + shift;
            const int s = (from[sx >> 3] >> (7 - (sx & 7))) & 1;
            const uint8_t mask = static_cast<uint8_t>(0x80u >> (dx & 7));
            uint8_t& byte = to[dx >> 3];
            const int d = (byte & mask) != 0;
            int r;
            switch (op) {
            case Combination::Or: r = d | s; break;
            case Combination::And: r = d & s; break;
            case Combination::Xor: r = d ^ s; break;
            case Combination::Xnor: r = !(d ^ s); break;
            default: r = s; break;
            }
            byte = r ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
        }
    }
}

} // namespace jbig2
