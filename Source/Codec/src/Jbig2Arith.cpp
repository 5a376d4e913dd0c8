#include "Jbig2Arith.h"

#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

namespace jbig2 {

namespace {

// The probability states: the LPS probability estimate (scaled by 2^16 like
// the interval), the next state after an MPS and after an LPS, and whether
// an LPS swaps the sense of the MPS.
struct State {
    uint32_t qe;
    uint8_t nmps;
    uint8_t nlps;
    uint8_t swap;
};

constexpr State kStates[47] = {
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

} // namespace

ArithDecoder::ArithDecoder(const uint8_t* data, size_t size)
    : data_(data)
    , size_(data != nullptr ? size : 0)
{
    c_ = static_cast<uint32_t>(byteAt(0) ^ 0xFF) << 16;
    byteIn();
    c_ <<= 7;
    ct_ -= 7;
    a_ = 0x80000000u;
}

void ArithDecoder::byteIn()
{
    const uint8_t b = byteAt(pos_);
    if (b == 0xFF) {
        const uint8_t next = byteAt(pos_ + 1);
        if (next > 0x8F) {
            // A marker (or the end of the data): feed 1 bits without moving.
            ct_ = 8;
        } else {
            ++pos_;
            c_ += 0xFE00u - (static_cast<uint32_t>(next) << 9);
            ct_ = 7;
        }
    } else {
        ++pos_;
        c_ += 0xFF00u - (static_cast<uint32_t>(byteAt(pos_)) << 8);
        ct_ = 8;
    }
}

int ArithDecoder::decodeBit(Context& cell)
{
    const unsigned index = cell >> 1;
    const int mps = cell & 1;
    const State& state = kStates[index < 47 ? index : 46];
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

IntegerDecoder::IntegerDecoder()
    : contexts_(512, 0)
{
}

uint32_t IntegerDecoder::bits(ArithDecoder& decoder, int count, uint32_t& prev)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t bit = static_cast<uint32_t>(decoder.decodeBit(contexts_[prev]));
        value = value << 1 | bit;
        // Once PREV has reached 256 it keeps bit 8 and its low eight bits.
        prev = prev < 256 ? (prev << 1 | bit) : (((prev << 1 | bit) & 511) | 256);
    }
    return value;
}

bool IntegerDecoder::decode(ArithDecoder& decoder, int32_t& value)
{
    uint32_t prev = 1;
    const uint32_t sign = bits(decoder, 1, prev);
    // Prefix of up to five bits choosing how many value bits follow.
    static constexpr struct {
        int bits;
        int64_t offset;
    } kRanges[] = {{2, 0}, {4, 4}, {6, 20}, {8, 84}, {12, 340}, {32, 4436}};
    int range = 0;
    while (range < 5 && bits(decoder, 1, prev) == 1)
        ++range;
    const int64_t magnitude = kRanges[range].offset + bits(decoder, kRanges[range].bits, prev);
    if (sign == 1 && magnitude == 0)
        return false;
    // Values beyond 32 bits are not meaningful anywhere in the syntax.
    if (magnitude > INT32_MAX)
        fail(kMalformed);
    value = static_cast<int32_t>(sign ? -magnitude : magnitude);
    return true;
}

int32_t IntegerDecoder::decodeValue(ArithDecoder& decoder)
{
    int32_t value = 0;
    if (!decode(decoder, value))
        fail(kMalformed);
    return value;
}

IdDecoder::IdDecoder(int codeLength)
    : codeLength_(codeLength)
{
    // Longer codes would name more symbols than any dictionary may hold.
    if (codeLength < 0 || (int64_t(1) << codeLength) > 2 * CodecLimits::kMaxJbig2Symbols)
        fail(kMalformed);
    contexts_.assign(size_t(1) << codeLength, 0);
}

uint32_t IdDecoder::decode(ArithDecoder& decoder)
{
    uint32_t prev = 1;
    for (int i = 0; i < codeLength_; ++i)
        prev = prev << 1 | static_cast<uint32_t>(decoder.decodeBit(contexts_[prev]));
    return prev - (uint32_t(1) << codeLength_);
}

} // namespace jbig2
