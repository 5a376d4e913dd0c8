#pragma once

// Reads the fields of a fuzz input: single bytes and byte strings of a
// length given by the byte before them. A spent input gives zeros and empty
// strings.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace CodecFuzz {

class FieldReader {
public:
    FieldReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::string bytes(size_t count)
    {
        const size_t n = std::min(count, size_ - at_);
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

    std::string field() { return bytes(byte()); }

    std::string rest() { return bytes(size_ - at_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace CodecFuzz
