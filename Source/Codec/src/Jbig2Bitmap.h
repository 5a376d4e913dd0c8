#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace jbig2 {

// How a region is composed onto the page (or a symbol onto a region).
enum class Combination : uint8_t { Or = 0, And = 1, Xor = 2, Xnor = 3, Replace = 4 };

// Operators 5 to 7 are unassigned and compose as OR.
inline Combination toCombination(unsigned bits)
{
    return bits <= 4 ? static_cast<Combination>(bits) : Combination::Or;
}

// A 1-bit image: rows top to bottom, the leftmost pixel of each byte in its
// most significant bit, 1 for black. Copies share the row buffer; a bitmap
// that is drawn on after being shared must not be shared on (dictionaries
// hand out finished bitmaps only).
class Bitmap {
public:
    Bitmap() = default;
    // A width × height bitmap of 0 (or 1) pixels. Sizes beyond the caps
    // throw kMalformed, a failed allocation kMemory.
    Bitmap(int32_t width, int32_t height, bool ones = false);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t stride() const { return stride_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    uint8_t* row(int32_t y) { return rows_->data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* row(int32_t y) const { return rows_->data() + static_cast<size_t>(y) * stride_; }
    const std::vector<uint8_t>& bytes() const { return *rows_; }

    // 0 outside the bitmap.
    int pixel(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return 0;
        return (row(y)[x >> 3] >> (7 - (x & 7))) & 1;
    }
    // Positions outside the bitmap are ignored.
    void setPixel(int32_t x, int32_t y, int bit)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        uint8_t& byte = row(y)[x >> 3];
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
        byte = bit ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
    }

    // A new bitmap of the w × h pixels at (x, y); outside pixels read 0.
    Bitmap extract(int32_t x, int32_t y, int32_t w, int32_t h) const;

    // Adds rows of 0 (or 1) pixels at the bottom up to height rows.
    void growRows(int32_t height, bool ones = false);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
    std::shared_ptr<std::vector<uint8_t>> rows_ = std::make_shared<std::vector<uint8_t>>();
};

// Composes source onto destination with its top-left pixel at (x, y),
// clipped to the destination; only the pixels covered change.
void combine(Bitmap& destination, const Bitmap& source, int32_t x, int32_t y, Combination op);

} // namespace jbig2
