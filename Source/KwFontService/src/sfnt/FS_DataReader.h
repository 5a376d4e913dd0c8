#pragma once

#include "FS_BigEndian.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KwFontService_NS {

// Reads big-endian fields from a byte buffer that it does not own. Every
// read is bounds-checked; the first read that would pass the end sets a
// sticky error, after which every read answers 0 and the position stays.
// Callers check ok() once per record rather than after every field.
class FS_DataReader {
public:
    FS_DataReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit FS_DataReader(const std::vector<uint8_t>& bytes)
        : data_(bytes.data()), size_(bytes.size())
    {
    }

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    // True when n more bytes can be read from the current position.
    bool has(size_t n) const { return ok_ && n <= size_ - pos_; }

    // Moves to an absolute position; a position past the end fails.
    void seek(size_t pos);
    void skip(size_t n);

    uint8_t u8();
    uint16_t u16();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u24();
    uint32_t u32();
    int32_t s32() { return static_cast<int32_t>(u32()); }
    // The next n bytes, or null (and the sticky error) when fewer remain.
    const uint8_t* bytes(size_t n);

private:
    const uint8_t* take(size_t n);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// A 32-bit tag from four characters: fsTag("OS/2").
constexpr uint32_t fsTag(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16)
        | (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

} // namespace KwFontService_NS
