#pragma once

// Checked binary reads from an image's input stream. A strict read that
// meets the end of the data throws GS_Error 3; a position the stream cannot
// tell throws 5. Plain reads and seeks that fail only clear the stream's
// state, so that reading can go on.

#include <cstddef>
#include <cstdint>
#include <istream>

namespace KwGraphicService_NS {

class GS_StreamReader {
public:
    // Stores the stream, clears its state and rewinds it; returns it.
    std::istream* attach(std::istream* stream);
    void detach() { stream_ = nullptr; }
    std::istream* stream() const { return stream_; }

    bool isEof() const { return stream_ && stream_->eof(); }
    int64_t tell();
    // origin 1: from the current position, 2: from the end, else from the
    // start. Always 0.
    int seek(int64_t offset, int origin);
    int64_t size();
    // Reads size x count bytes and answers size x count; bytes the stream
    // could not supply are zeros.
    size_t read(void* buffer, size_t size, size_t count);
    // Reads count bytes at offset and comes back to where it was.
    size_t readAt(void* buffer, size_t count, int64_t offset);
    // The next byte, -1 at the end (or code 3 thrown unless noThrow).
    int getByte(bool noThrow);
    uint16_t readUInt16BE();
    uint32_t readUInt32BE();
    uint16_t readUInt16LE();
    uint32_t readUInt32LE();

private:
    std::istream* stream_ = nullptr;
};

// A zero-filled buffer of newLength bytes holding the first oldLength bytes
// of the old one, which is freed in any case; null when it cannot be had.
uint8_t* growBuffer(uint8_t* buffer, size_t oldLength, size_t newLength);

} // namespace KwGraphicService_NS
