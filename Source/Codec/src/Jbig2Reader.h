#pragma once

#include "Jbig2Result.h"

#include <cstddef>
#include <cstdint>

namespace jbig2 {

// A bounds-checked big-endian reader over borrowed bytes (which must
// outlive it). Every read past the end throws kMalformed, so segment syntax
// that runs past its data never reads beyond it.
class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(data != nullptr ? size : 0)
    {
    }

    uint8_t readByte()
    {
        need(1);
        return data_[pos_++];
    }
    int8_t readSignedByte() { return static_cast<int8_t>(readByte()); }
    uint16_t readUInt16()
    {
        need(2);
        uint16_t v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t readUInt32()
    {
        need(4);
        const uint8_t* p = data_ + pos_;
        pos_ += 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    int32_t readInt32() { return static_cast<int32_t>(readUInt32()); }
    void skip(size_t count)
    {
        need(count);
        pos_ += count;
    }

    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    const uint8_t* current() const { return data_ + pos_; }

private:
    void need(size_t count) const
    {
        if (count > size_ - pos_)
            fail(kMalformed);
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace jbig2
