/*
 * Reads bytes and 16- or 32-bit numbers from a stream that the class borrows and does not free.
 * attach comes first and rewinds it; every later call shares the stream's single position and
 * state. The multi-byte readers are built on getByte and so throw at the end of the data, while
 * read fills up with zeros.
 */
#include "GSStreamReader.h"

#include <KwGraphicService/GSError.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace KwGraphicService_NS {

std::istream* GS_StreamReader::attach(std::istream* stream)
{
    stream_ = stream;
    if (stream_) {
        stream_->clear();
        stream_->seekg(0, std::ios::beg);
    }
    return stream_;
}

// tellg answers -1 while the stream is in a failed state, for instance after getByte met the end;
// a seek clears that state.
int64_t GS_StreamReader::tell()
{
    const int64_t position = stream_ ? static_cast<int64_t>(stream_->tellg()) : -1;
    if (position < 0)
        throw GS_Error(5);
    return position;
}

int GS_StreamReader::seek(int64_t offset, int origin)
{
    if (!stream_)
        return 0;
    // seekg does nothing while the fail bit is set, so the state left by an earlier read is
    // cleared first.
    stream_->clear();
    const auto way = origin == 1 ? std::ios::cur : origin == 2 ? std::ios::end : std::ios::beg;
    if (!stream_->seekg(offset, way))
        stream_->clear();
    return 0;
}

int64_t GS_StreamReader::size()
{
    const int64_t here = tell();
    seek(0, 2);
    const int64_t end = tell();
    seek(here, 0);
    return end;
}

size_t GS_StreamReader::read(void* buffer, size_t size, size_t count)
{
    const size_t total = size * count;
    size_t got = 0;
    if (stream_ && total > 0) {
        stream_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(total));
        got = static_cast<size_t>(std::max<std::streamsize>(stream_->gcount(), 0));
        if (got < total)
            stream_->clear();
    }
    // With 4 bytes left and 10 asked for, the last 6 become zeros and the answer is still 10, so
    // it does not reveal a short read.
    if (got < total)
        std::memset(static_cast<char*>(buffer) + got, 0, total - got);
    return total;
}

size_t GS_StreamReader::readAt(void* buffer, size_t count, int64_t offset)
{
    const int64_t here = tell();
    seek(offset, 0);
    read(buffer, 1, count);
    seek(here, 0);
    return count;
}

int GS_StreamReader::getByte(bool noThrow)
{
    const int c = stream_ ? stream_->get() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
        if (!noThrow)
            throw GS_Error(3);
        return -1;
    }
    return c & 0xFF;
}

uint16_t GS_StreamReader::readUInt16BE()
{
    // The first byte is read in a statement of its own because the operands of | may be evaluated
    // in either order.
    const unsigned hi = unsigned(getByte(false));
    return static_cast<uint16_t>(hi << 8 | unsigned(getByte(false)));
}

uint32_t GS_StreamReader::readUInt32BE()
{
    const uint32_t hi = readUInt16BE();
    return hi << 16 | readUInt16BE();
}

uint16_t GS_StreamReader::readUInt16LE()
{
    const unsigned lo = unsigned(getByte(false));
    return static_cast<uint16_t>(lo | unsigned(getByte(false)) << 8);
}

uint32_t GS_StreamReader::readUInt32LE()
{
    const uint32_t lo = readUInt16LE();
    return lo | uint32_t(readUInt16LE()) << 16;
}

// The old buffer must come from new[] and is gone even when null is returned, so the caller must
// drop its pointer.
uint8_t* growBuffer(uint8_t* buffer, size_t oldLength, size_t newLength)
{
    auto* grown = new (std::nothrow) uint8_t[newLength]();
    if (grown && buffer)
        std::memcpy(grown, buffer, std::min(oldLength, newLength));
    delete[] buffer;
    return grown;
}

} // namespace KwGraphicService_NS
