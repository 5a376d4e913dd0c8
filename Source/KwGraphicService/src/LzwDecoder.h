#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KwGraphicService_NS {

class Step_read_help;

// The LZW decoding engine for both bit orders: LSB-first codes as in GIF,
// MSB-first codes as in PDF.
class LzwDecoder {
public:
    enum Status {
        kEndCode,   // the end code was read
        kExhausted, // the source delivered no more bytes
        kError,     // corrupt data, a bad code width or too much output
    };

    // initialCodeWidth: minimum code size + 1 for GIF (2 to 12), 9 for PDF.
    // earlyChange: grow the code width one code early (PDF EarlyChange 1).
    LzwDecoder(bool gifBitOrder, int initialCodeWidth, bool earlyChange);

    // Decodes from the source, appending to out, until the end code, an
    // error, or the end of the source. Output beyond the decoded-size limit
    // is an error. With wanted above 0 (a GIF image's pixels) out takes no
    // more than wanted bytes: the codes after those are still read up to
    // the end code, so the bytes consumed stay the same, but their strings
    // are neither built nor kept.
    Status decode(Step_read_help& source, std::vector<uint8_t>& out, size_t wanted = 0);

private:
    void restart();
    bool readCode(Step_read_help& source, int& code);
    // Appends the string of code, followed by `extra` when extra >= 0, and
    // gives its first byte. False when the output would pass the limit.
    bool emitString(int code, int extra, std::vector<uint8_t>& out, uint8_t& first);
    void addEntry(int previous, uint8_t firstByte);

    struct Entry {
        uint16_t prefix;
        uint8_t suffix;
        uint8_t first; // the first byte of the entry's string
    };

    const bool gifBitOrder_;
    const int initialCodeWidth_;
    const int clearCode_;
    const int endCode_;
    const int firstFreeCode_;
    const bool earlyChange_;

    Entry table_[4096] {};
    uint8_t stack_[4096] {};
    uint8_t chunk_[1024] {};
    size_t chunkPos_ = 0;
    size_t chunkLen_ = 0;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    int width_ = 0;
    int nextCode_ = 0;
    int widthLimit_ = 0;
    size_t wanted_ = 0;
};

} // namespace KwGraphicService_NS
