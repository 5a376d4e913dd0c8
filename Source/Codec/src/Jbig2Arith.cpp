#include "Jbig2Arith.h"

#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

namespace jbig2 {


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
            if (++fed_ > CodecLimits::kMaxJbig2ArithBytesPastEnd)
                fail(kMalformed);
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
