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

// Decodes bits from borrowed coded bytes, which must outlive the decoder.
// Bytes past the end of the data read as 0xFF, which the decoder treats as
// a marker and answers with 1 bits, so any byte sequence decodes and
// nothing beyond the data is touched.
class ArithDecoder {
public:
    // Runs the initialisation on the first two bytes.
    ArithDecoder(const uint8_t* data, size_t size);

    int decodeBit(Context& cell);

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
