/*
 * Supplies the LZW decoders with bytes from a stream and counts what is taken. readRaw alone
 * touches the stream; the plain read forwards to it, while the GIF read uses it for sub-block
 * length bytes and contents alike, so the total includes both.
 */
#include "StepReadHelp.h"

namespace KwGraphicService_NS {

ByteArrayIStream::Buf::Buf(const void* data, size_t length)
{
    // setg takes non-const pointers; the buffer sets up a get area only and does not write through
    // them.
    char* p = const_cast<char*>(static_cast<const char*>(data));
    setg(p, p, p + length);
}

ByteArrayIStream::ByteArrayIStream(const void* data, size_t length)
    : std::istream(nullptr)
    , buf_(data, length)
{
    // The base is built before buf_ exists, so it starts with a null buffer, which sets badbit;
    // init attaches the real buffer and clears the state.
    init(&buf_);
}

Step_read_help::Step_read_help(std::unique_ptr<std::istream> stream)
    : stream_(std::move(stream))
{
}

Step_read_help::~Step_read_help() = default;

size_t Step_read_help::readRaw(uint8_t* buffer, size_t max)
{
    if (!stream_ || !stream_->good() || max == 0)
        return 0;
    stream_->read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(max));
    // A read cut short by the end still delivers its bytes; the stream is then no longer good, so
    // the next call returns 0.
    auto got = static_cast<size_t>(stream_->gcount());
    total_ += static_cast<int64_t>(got);
    return got;
}

size_t Step_read_help::read(uint8_t* buffer, size_t max)
{
    return readRaw(buffer, max);
}

size_t Gif_Step_read_help::read(uint8_t* buffer, size_t max)
{
    if (ended_)
        return 0;
    if (left_ == 0) {
        uint8_t length;
        if (readRaw(&length, 1) != 1 || length == 0) {
            ended_ = true;
            return 0;
        }
        left_ = length;
    }
    size_t got = readRaw(buffer, max < left_ ? max : left_);
    // The stream ran out inside a sub-block: treated as the end, like a zero length byte.
    if (got == 0)
        ended_ = true;
    left_ -= got;
    return got;
}

} // namespace KwGraphicService_NS
