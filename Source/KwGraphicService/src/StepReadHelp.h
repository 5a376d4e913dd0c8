#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>

namespace KwGraphicService_NS {

// A read-only stream over bytes owned by the caller, which must outlive it.
class ByteArrayIStream : public std::istream {
public:
    ByteArrayIStream(const void* data, size_t length);

private:
    class Buf : public std::streambuf {
    public:
        Buf(const void* data, size_t length);
    };
    Buf buf_;
};

// The byte source of the LZW decoders: reads from a stream that it owns and
// counts the bytes it delivers.
class Step_read_help {
public:
    explicit Step_read_help(std::unique_ptr<std::istream> stream);
    virtual ~Step_read_help();

    // Up to max bytes into buffer; 0 at the end or when reading fails.
    virtual size_t read(uint8_t* buffer, size_t max);
    // Bytes taken from the stream so far.
    int64_t getTotal() const { return total_; }
    // Up to max bytes straight from the stream, counted like read().
    size_t readRaw(uint8_t* buffer, size_t max);

private:
    std::unique_ptr<std::istream> stream_;
    int64_t total_ = 0;
};

// Delivers the contents of GIF data sub-blocks: never reads past the current
// sub-block in one call; a zero length byte ends the data.
class Gif_Step_read_help : public Step_read_help {
public:
    using Step_read_help::Step_read_help;

    size_t read(uint8_t* buffer, size_t max) override;

private:
    size_t left_ = 0; // bytes left in the current sub-block
    bool ended_ = false;
};

} // namespace KwGraphicService_NS
