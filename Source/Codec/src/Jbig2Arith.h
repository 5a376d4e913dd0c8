#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The MQ arithmetic decoder and the integer and symbol ID procedures built
// on it.
namespace jbig2 {

// A context cell: bit 0 the more probable symbol, bits 1 to 15 the index of
// its probability state. Zero is the initial state of every context.
using Context = uint16_t;

// The probability states: the LPS probability estimate (scaled by 2^16 like
// the interval), the next state after an MPS and after an LPS, and whether
// an LPS swaps the sense of the MPS.
struct ArithState {
    uint32_t qe;
    uint8_t nmps;
    uint8_t nlps;
    uint8_t swap;
};

inline constexpr ArithState kArithStates[47] = {
    {0x56010000, 1, 1, 1},   {0x34010000, 2, 6, 0},   {0x18010000, 3, 9, 0},
    {0x0AC10000, 4, 12, 0},  {0x05210000, 5, 29, 0},  {0x02210000, 38, 33, 0},
    {0x56010000, 7, 6, 1},   {0x54010000, 8, 14, 0},  {0x48010000, 9, 14, 0},
    {0x38010000, 10, 14, 0}, {0x30010000, 11, 17, 0}, {0x24010000, 12, 18, 0},
    {0x1C010000, 13, 20, 0}, {0x16010000, 29, 21, 0}, {0x56010000, 15, 14, 1},
    {0x54010000, 16, 14, 0}, {0x51010000, 17, 15, 0}, {0x48010000, 18, 16, 0},
    {0x38010000, 19, 17, 0}, {0x34010000, 20, 18, 0}, {0x30010000, 21, 19, 0},
    {0x28010000, 22, 19, 0}, {0x24010000, 23, 20, 0}, {0x22010000, 24, 21, 0},
    {0x1C010000, 25, 22, 0}, {0x18010000, 26, 23, 0}, {0x16010000, 27, 24, 0},
    {0x14010000, 28, 25, 0}, {0x12010000, 29, 26, 0}, {0x11010000, 30, 27, 0},
    {0x0AC10000, 31, 28, 0}, {0x09C10000, 32, 29, 0}, {0x08A10000, 33, 30, 0},
    {0x05210000, 34, 31, 0}, {0x04410000, 35, 32, 0}, {0x02A10000, 36, 33, 0},
    {0x02210000, 37, 34, 0}, {0x01410000, 38, 35, 0}, {0x01110000, 39, 36, 0},
    {0x00850000, 40, 37, 0}, {0x00490000, 41, 38, 0}, {0x00250000, 42, 39, 0},
    {0x00150000, 43, 40, 0}, {0x00090000, 44, 41, 0}, {0x00050000, 45, 42, 0},
    {0x00010000, 45, 43, 0}, {0x56010000, 46, 46, 0},
};

// Decodes bits from borrowed coded bytes, which must outlive the decoder.
// Bytes past the end of the data read as 0xFF, which the decoder treats as
// a marker and answers with 1 bits, so any byte sequence decodes and
// nothing beyond the data is touched. Feeding such bits goes on only for a
// few bytes (CodecLimits::kMaxJbig2ArithBytesPastEnd), then decoding
// throws kMalformed: a region far larger than its data would otherwise
// decode for as long as its size asks, whatever the data hold.
class ArithDecoder {
public:
    // Runs the initialisation on the first two bytes.
    ArithDecoder(const uint8_t* data, size_t size);

    // Inline: the bitmap decoders call it once a pixel.
    int decodeBit(Context& cell)
    {
        const unsigned index = cell >> 1;
        const int mps = cell & 1;
        const ArithState& state = kArithStates[index < 47 ? index : 46];
        int bit;
        a_ -= state.qe;
        if (c_ < a_) {
            if (a_ & 0x80000000u)
                return mps;
            // MPS exchange
            if (a_ < state.qe) {
                bit = 1 - mps;
                cell = static_cast<Context>(state.nlps << 1 | (mps ^ state.swap));
            } else {
                bit = mps;
                cell = static_cast<Context>(state.nmps << 1 | mps);
            }
        } else {
            c_ -= a_;
            // LPS exchange
            if (a_ < state.qe) {
                bit = mps;
                cell = static_cast<Context>(state.nmps << 1 | mps);
            } else {
                bit = 1 - mps;
                cell = static_cast<Context>(state.nlps << 1 | (mps ^ state.swap));
            }
            a_ = state.qe;
        }
        do {
            if (ct_ == 0)
                byteIn();
            a_ <<= 1;
            c_ <<= 1;
            --ct_;
        } while (!(a_ & 0x80000000u));
        return bit;
    }

    // Bytes of the data taken so far, the one byte of look-ahead included;
    // never more than the data holds.
    size_t consumed() const { return pos_ + 1 < size_ ? pos_ + 1 : size_; }

private:
    uint8_t byteAt(size_t index) const { return index < size_ ? data_[index] : 0xFF; }
    void byteIn();

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0; // index of the current byte B
    uint32_t c_ = 0;
    uint32_t a_ = 0; // the interval, scaled by 2^16
    int ct_ = 0;
    int fed_ = 0; // bytes of 1 bits fed at a marker or past the end
};

// One integer decoding procedure with its 512 contexts.
class IntegerDecoder {
public:
    IntegerDecoder();

    // False for the out-of-band value (sign 1 with magnitude 0); value is
    // then left as it was.
    bool decode(ArithDecoder& decoder, int32_t& value);
    // A value where the syntax allows no out-of-band one, which throws
    // kMalformed.
    int32_t decodeValue(ArithDecoder& decoder);

private:
    uint32_t bits(ArithDecoder& decoder, int count, uint32_t& prev);

    std::vector<Context> contexts_;
};

// Symbol ID decoding with code length codeLength (0 to 31).
class IdDecoder {
public:
    explicit IdDecoder(int codeLength);

    uint32_t decode(ArithDecoder& decoder);

private:
    int codeLength_;
    std::vector<Context> contexts_;
};

} // namespace jbig2
