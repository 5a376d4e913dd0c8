#include "Jbig2Generic.h"

#include "Jbig2Result.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace jbig2 {

namespace {

// Per template: the context of the typical-prediction bit, how far right of
// x the row above and the row two above are looked at (-1: not at all).
struct TemplateShape {
    uint16_t sltp;
    int lead1;
    int lead2;
};

constexpr TemplateShape kShapes[4] = {
    {0x9B25, 2, 1},
    {0x0795, 2, 2},
    {0x00E5, 1, 1},
    {0x0195, 1, -1},
};

// Shift register of a row's pixels ending at (x + lead): bit 0 is the
// newest. Primed so that at x = 0 it holds the pixels left of it (0).
uint32_t primeRegister(const Bitmap& bitmap, int32_t y, int lead)
{
    uint32_t reg = 0;
    for (int32_t x = -4; x < lead; ++x)
        reg = reg << 1 | static_cast<uint32_t>(bitmap.pixel(x, y));
    return reg;
}

// Pixel x of a row of the given width; 0 outside it or without a row.
inline uint32_t genericRowBit(const uint8_t* row, int32_t x, int32_t width)
{
    if (row == nullptr || x < 0 || x >= width)
        return 0;
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

// One row of a template whose first adaptive pixel (and for template 0
// every one) is where the template puts it by default, as most encoders
// write them: the row above is kept in a register reaching 3 pixels right
// of x and the row two above in one reaching 2 right, which then hold
// every template pixel. Bit k of above1 is pixel x + 3 − k of the row
// above, bit k of above2 pixel x + 2 − k of the row two above.
template<int Template>
void decodeNominalRow(Bitmap& bitmap, int32_t y, ArithDecoder& decoder, std::vector<Context>& contexts,
                      const uint8_t* skipRow, int32_t skipWidth)
{
    const int32_t width = bitmap.width();
    const uint8_t* rowAbove1 = y >= 1 ? bitmap.row(y - 1) : nullptr;
    const uint8_t* rowAbove2 = y >= 2 && Template != 3 ? bitmap.row(y - 2) : nullptr;
    uint32_t above1 = primeRegister(bitmap, y - 1, 3);
    uint32_t above2 = Template != 3 ? primeRegister(bitmap, y - 2, 2) : 0;
    uint32_t current = 0;
    uint8_t* row = bitmap.row(y);
    for (int32_t x = 0; x < width; ++x) {
        above1 = above1 << 1 | genericRowBit(rowAbove1, x + 3, width);
        if constexpr (Template != 3)
            above2 = above2 << 1 | genericRowBit(rowAbove2, x + 2, width);
        int bit = 0;
        if (genericRowBit(skipRow, x, skipWidth) == 0) {
            uint32_t context;
            if constexpr (Template == 0)
                context = (current & 0xF) | (above1 & 1) << 4 | ((above1 >> 1) & 0x1F) << 5
                    | ((above1 >> 6) & 1) << 10 | (above2 & 1) << 11 | ((above2 >> 1) & 0x7) << 12
                    | ((above2 >> 4) & 1) << 15;
            else if constexpr (Template == 1)
                context = (current & 0x7) | (above1 & 1) << 3 | ((above1 >> 1) & 0x1F) << 4 | (above2 & 0xF) << 9;
            else if constexpr (Template == 2)
                context = (current & 0x3) | ((above1 >> 1) & 1) << 2 | ((above1 >> 2) & 0xF) << 3
                    | ((above2 >> 1) & 0x7) << 7;
            else
                context = (current & 0xF) | ((above1 >> 1) & 1) << 4 | ((above1 >> 2) & 0x1F) << 5;
            bit = decoder.decodeBit(contexts[context]);
            if (bit)
                row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80u >> (x & 7)));
        }
        current = current << 1 | static_cast<uint32_t>(bit);
    }
}

} // namespace

size_t genericContextCount(int tmpl)
{
    return tmpl == 0 ? 1u << 16 : tmpl == 1 ? 1u << 13 : 1u << 10;
}

Bitmap decodeGeneric(const GenericParams& params, ArithDecoder& decoder,
                     std::vector<Context>& contexts)
{
    if (params.tmpl < 0 || params.tmpl > 3 || contexts.size() < genericContextCount(params.tmpl))
        fail(kMalformed);
    Bitmap bitmap(params.width, params.height);
    const TemplateShape& shape = kShapes[params.tmpl];
    const int16_t* at = params.at;
    const int32_t width = params.width;
    // Adaptive pixels where the template puts them by default are taken
    // from the row registers.
    static constexpr int16_t kNominalAt[4][8] = {
        {3, -1, -3, -1, 2, -2, -2, -2}, {3, -1}, {2, -1}, {2, -1}};
    const bool nominal = std::equal(at, at + (params.tmpl == 0 ? 8 : 2), kNominalAt[params.tmpl]);
    int ltp = 0;
    for (int32_t y = 0; y < params.height; ++y) {
        if (params.typicalPrediction) {
            ltp ^= decoder.decodeBit(contexts[shape.sltp]);
            if (ltp) {
                // The row repeats the one above (row 0 stays 0; a region
                // of width 0 has no bytes to copy).
                if (y > 0 && bitmap.stride() > 0)
                    std::memcpy(bitmap.row(y), bitmap.row(y - 1), static_cast<size_t>(bitmap.stride()));
                continue;
            }
        }
        const uint8_t* skipRow = params.skip != nullptr && y < params.skip->height() ? params.skip->row(y) : nullptr;
        const int32_t skipWidth = params.skip != nullptr ? params.skip->width() : 0;
        if (nominal) {
            switch (params.tmpl) {
            case 0: decodeNominalRow<0>(bitmap, y, decoder, contexts, skipRow, skipWidth); break;
            case 1: decodeNominalRow<1>(bitmap, y, decoder, contexts, skipRow, skipWidth); break;
            case 2: decodeNominalRow<2>(bitmap, y, decoder, contexts, skipRow, skipWidth); break;
            default: decodeNominalRow<3>(bitmap, y, decoder, contexts, skipRow, skipWidth); break;
            }
            continue;
        }
        uint32_t line1 = primeRegister(bitmap, y - 1, shape.lead1);
        uint32_t line2 = shape.lead2 >= 0 ? primeRegister(bitmap, y - 2, shape.lead2) : 0;
        uint32_t current = 0;
        uint8_t* row = bitmap.row(y);
        // The rows the template and the adaptive pixels read, null where
        // they lie outside the bitmap, so that a pixel costs no row lookup.
        const uint8_t* above1 = y >= 1 ? bitmap.row(y - 1) : nullptr;
        const uint8_t* above2 = y >= 2 ? bitmap.row(y - 2) : nullptr;
        const uint8_t* atRows[4] = {};
        for (int k = 0; k < (params.tmpl == 0 ? 4 : 1); ++k) {
            const int32_t atY = y + at[2 * k + 1];
            if (atY >= 0 && atY < params.height)
                atRows[k] = bitmap.row(atY);
        }
        for (int32_t x = 0; x < width; ++x) {
            line1 = line1 << 1 | genericRowBit(above1, x + shape.lead1, width);
            if (shape.lead2 >= 0)
                line2 = line2 << 1 | genericRowBit(above2, x + shape.lead2, width);
            int bit = 0;
            if (genericRowBit(skipRow, x, skipWidth) == 0) {
                uint32_t context;
                const uint32_t a1 = genericRowBit(atRows[0], x + at[0], width);
                switch (params.tmpl) {
                case 0:
                    context = (current & 0xF) | a1 << 4 | (line1 & 0x1F) << 5
                        | genericRowBit(atRows[1], x + at[2], width) << 10
                        | genericRowBit(atRows[2], x + at[4], width) << 11 | (line2 & 0x7) << 12
                        | genericRowBit(atRows[3], x + at[6], width) << 15;
                    break;
                case 1:
                    context = (current & 0x7) | a1 << 3 | (line1 & 0x1F) << 4 | (line2 & 0xF) << 9;
                    break;
                case 2:
                    context = (current & 0x3) | a1 << 2 | (line1 & 0xF) << 3 | (line2 & 0x7) << 7;
                    break;
                default:
                    context = (current & 0xF) | a1 << 4 | (line1 & 0x1F) << 5;
                    break;
                }
                bit = decoder.decodeBit(contexts[context]);
                if (bit)
                    row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80u >> (x & 7)));
            }
            current = current << 1 | static_cast<uint32_t>(bit);
        }
    }
    return bitmap;
}

size_t refinementContextCount(int tmpl)
{
    return tmpl == 0 ? 1u << 13 : 1u << 10;
}

namespace {

// The end of the run of pixels of one value that covers a position of a
// reference row: the first position at or right of it whose pixel differs,
// or the limit. Pixels outside the reference read 0. The last run found is
// kept, so that a row is scanned once from left to right whatever the
// number of positions asked about, a byte at a time inside uniform bytes.
class ReferenceRun {
public:
    ReferenceRun(const Bitmap& ref, int32_t y, int32_t limit)
        : ref_(ref)
        , inside_(y >= 0 && y < ref.height())
        , row_(inside_ ? ref.row(y) : nullptr)
        , limit_(limit)
    {
    }

    int32_t endOf(int32_t x, int value)
    {
        if (x >= end_ || x < start_) {
            value_ = pixelAt(x);
            start_ = x;
            end_ = scan(x, value_);
        }
        return value_ == value ? end_ : x;
    }

private:
    int pixelAt(int32_t x) const
    {
        return inside_ && x >= 0 && x < ref_.width() ? (row_[x >> 3] >> (7 - (x & 7))) & 1 : 0;
    }

    int32_t scan(int32_t x, int value) const
    {
        const int32_t width = ref_.width();
        if (!inside_ || x >= width)
            return value ? x : limit_;
        if (x < 0) {
            if (value)
                return x;
            x = 0;
        }
        const uint8_t fill = value ? 0xFF : 0x00;
        const uint64_t fillWord = value ? ~uint64_t(0) : 0;
        while (x < limit_ && x < width) {
            if ((x & 7) == 0 && x + 64 <= width) {
                uint64_t word;
                std::memcpy(&word, row_ + (x >> 3), sizeof word);
                if (word == fillWord) {
                    x += 64;
                    continue;
                }
            }
            if ((x & 7) == 0 && x + 8 <= width && row_[x >> 3] == fill) {
                x += 8;
                continue;
            }
            if (((row_[x >> 3] >> (7 - (x & 7))) & 1) != value)
                return x;
            ++x;
        }
        if (x >= limit_)
            return limit_;
        return value ? x : limit_;
    }

    const Bitmap& ref_;
    bool inside_;
    const uint8_t* row_;
    int32_t limit_;
    int32_t start_ = 0;
    int32_t end_ = 0;
    int value_ = 0;
};

// Sets the pixels [x, x + count) of row y to 1.
void fillOnes(Bitmap& bitmap, int32_t y, int32_t x, int32_t count)
{
    uint8_t* row = bitmap.row(y);
    for (; count > 0 && (x & 7) != 0; ++x, --count)
        row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80u >> (x & 7)));
    for (; count >= 8; x += 8, count -= 8)
        row[x >> 3] = 0xFF;
    for (; count > 0; ++x, --count)
        row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80u >> (x & 7)));
}

} // namespace

Bitmap decodeRefinement(const RefinementParams& params, ArithDecoder& decoder,
                        std::vector<Context>& contexts)
{
    if (params.tmpl < 0 || params.tmpl > 1 || params.reference == nullptr
        || contexts.size() < refinementContextCount(params.tmpl))
        fail(kMalformed);
    Bitmap bitmap(params.width, params.height);
    const Bitmap& ref = *params.reference;
    const int8_t* at = params.at;
    const uint16_t sltp = params.tmpl == 0 ? 0x0010 : 0x0008;
    int ltp = 0;
    for (int32_t y = 0; y < params.height; ++y) {
        if (params.typicalPrediction)
            ltp ^= decoder.decodeBit(contexts[sltp]);
        const int32_t ry = y - params.dy;
        // The reference columns the row's neighbourhoods reach.
        const int32_t limit = static_cast<int32_t>(std::min<int64_t>(
            int64_t(params.width) - params.dx + 1, std::numeric_limits<int32_t>::max()));
        ReferenceRun above(ref, ry - 1, limit);
        ReferenceRun middle(ref, ry, limit);
        ReferenceRun below(ref, ry + 1, limit);
        for (int32_t x = 0; x < params.width; ++x) {
            const int32_t rx = x - params.dx;
            if (ltp) {
                // Inside a uniform 3 × 3 neighbourhood of the reference the
                // pixel is predicted, not coded. Predicted pixels come in
                // runs, set at once: a region far larger than its data
                // costs the bytes of its reference, not nine reads a pixel.
                const int centre = ref.pixel(rx, ry);
                const int32_t end = std::min({ middle.endOf(rx - 1, centre), above.endOf(rx - 1, centre),
                    below.endOf(rx - 1, centre) });
                // Pixels rx to end - 2 have their whole neighbourhood in it.
                if (end - 2 >= rx) {
                    const int32_t count = static_cast<int32_t>(
                        std::min<int64_t>(int64_t(end) - 1 - rx, int64_t(params.width) - x));
                    if (centre)
                        fillOnes(bitmap, y, x, count);
                    x += count - 1;
                    continue;
                }
            }
            uint32_t context;
            if (params.tmpl == 0) {
                context = static_cast<uint32_t>(bitmap.pixel(x - 1, y))
                    | static_cast<uint32_t>(bitmap.pixel(x + 1, y - 1)) << 1
                    | static_cast<uint32_t>(bitmap.pixel(x, y - 1)) << 2
                    | static_cast<uint32_t>(bitmap.pixel(x + at[0], y + at[1])) << 3
                    | static_cast<uint32_t>(ref.pixel(rx + 1, ry + 1)) << 4
                    | static_cast<uint32_t>(ref.pixel(rx, ry + 1)) << 5
                    | static_cast<uint32_t>(ref.pixel(rx - 1, ry + 1)) << 6
                    | static_cast<uint32_t>(ref.pixel(rx + 1, ry)) << 7
                    | static_cast<uint32_t>(ref.pixel(rx, ry)) << 8
                    | static_cast<uint32_t>(ref.pixel(rx - 1, ry)) << 9
                    | static_cast<uint32_t>(ref.pixel(rx + 1, ry - 1)) << 10
                    | static_cast<uint32_t>(ref.pixel(rx, ry - 1)) << 11
                    | static_cast<uint32_t>(ref.pixel(rx + at[2], ry + at[3])) << 12;
            } else {
                context = static_cast<uint32_t>(bitmap.pixel(x - 1, y))
                    | static_cast<uint32_t>(bitmap.pixel(x + 1, y - 1)) << 1
                    | static_cast<uint32_t>(bitmap.pixel(x, y - 1)) << 2
                    | static_cast<uint32_t>(bitmap.pixel(x - 1, y - 1)) << 3
                    | static_cast<uint32_t>(ref.pixel(rx + 1, ry + 1)) << 4
                    | static_cast<uint32_t>(ref.pixel(rx, ry + 1)) << 5
                    | static_cast<uint32_t>(ref.pixel(rx + 1, ry)) << 6
                    | static_cast<uint32_t>(ref.pixel(rx, ry)) << 7
                    | static_cast<uint32_t>(ref.pixel(rx - 1, ry)) << 8
                    | static_cast<uint32_t>(ref.pixel(rx, ry - 1)) << 9;
            }
            if (decoder.decodeBit(contexts[context]))
                bitmap.setPixel(x, y, 1);
        }
    }
    return bitmap;
}

} // namespace jbig2
