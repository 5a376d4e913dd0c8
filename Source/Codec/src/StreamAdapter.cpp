/*
 * Gives C++ streams the shape of the C stdio calls, with byte counts, integer origins and int
 * status codes, and adds size queries and big-endian reads. The integer readers all go through
 * streamReadUInt8 and so through streamRead. A read that runs into the end marks the stream, and
 * the input seek and size calls clear that mark so that reading can go on.
 */
#include <Codec/StreamAdapter.h>

#include <cstring>
#include <istream>
#include <ostream>

namespace {

// The origins 0, 1 and 2 are those of SEEK_SET, SEEK_CUR and SEEK_END; for another value ok turns
// false and the result must not be used.
std::ios_base::seekdir toSeekDir(int origin, bool& ok)
{
    ok = true;
    switch (origin) {
    case 0:
        return std::ios_base::beg;
    case 1:
        return std::ios_base::cur;
    case 2:
        return std::ios_base::end;
    default:
        ok = false;
        return std::ios_base::beg;
    }
}

// Like fseek, a seek forgets that an earlier read ran into the end; a stream
// that went bad stays bad.
void clearEnd(std::ios& stream)
{
    stream.clear(stream.rdstate() & std::ios_base::badbit);
}

} // namespace

size_t streamRead(void* buffer, size_t size, size_t count, std::istream* stream)
{
    if (stream->eof())
        return 0;
    stream->read(static_cast<char*>(buffer), static_cast<std::streamsize>(size * count));
    // Counts bytes, not items as fread does: 3 bytes left of a request for 2 items of 4 return 3.
    return static_cast<size_t>(stream->gcount());
}

size_t streamWrite(const void* buffer, size_t size, size_t count, std::ostream* stream)
{
    stream->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(size * count));
    return size * count;
}

int streamSeek(std::istream* stream, int64_t offset, int origin)
{
    bool ok;
    std::ios_base::seekdir dir = toSeekDir(origin, ok);
    if (!ok)
        return 1;
    // A short read sets the fail bit as well, and seekg does nothing while that is set.
    clearEnd(*stream);
    stream->seekg(offset, dir);
    return 0;
}

int64_t streamTell(std::istream* stream)
{
    // Gives -1 while the fail bit is set, for instance after a short read and before the next
    // seek.
    return static_cast<int64_t>(stream->tellg());
}

int streamFlush(std::ostream* stream)
{
    stream->flush();
    return 0;
}

int streamIsBad(std::ios* stream)
{
    return stream->bad() ? 1 : 0;
}

int streamClose(std::ios* stream)
{
    // Takes ownership: the stream must come from new, and the pointer is dead afterwards.
    delete stream;
    return 0;
}

int streamSeekOut(std::ostream* stream, int64_t offset, int origin)
{
    bool ok;
    std::ios_base::seekdir dir = toSeekDir(origin, ok);
    if (!ok)
        return 1;
    clearEnd(*stream);
    stream->seekp(offset, dir);
    return 0;
}

int64_t streamTellOut(std::ostream* stream)
{
    return static_cast<int64_t>(stream->tellp());
}

// A stream that cannot tell its position cannot be measured either: -1,
// and the stream is left where it was.
int64_t streamOutSize(std::ostream* stream)
{
    std::streampos here = stream->tellp();
    if (here == std::streampos(-1))
        return -1;
    stream->seekp(0, std::ios_base::end);
    std::streampos end = stream->tellp();
    stream->seekp(here);
    return static_cast<int64_t>(end);
}

int64_t streamInSize(std::istream* stream)
{
    // Without this a stream read to its end would report no position and so no size. The end mark
    // stays cleared afterwards, and the position is put back.
    clearEnd(*stream);
    std::streampos here = stream->tellg();
    if (here == std::streampos(-1))
        return -1;
    stream->seekg(0, std::ios_base::end);
    std::streampos end = stream->tellg();
    clearEnd(*stream);
    stream->seekg(here);
    return static_cast<int64_t>(end);
}

int streamReadUInt8(std::istream* stream, uint8_t* out)
{
    return streamRead(out, 1, 1, stream) == 1 ? 0 : -1;
}

int streamReadUInt16BE(std::istream* stream, uint16_t* out)
{
    uint16_t v = 0;
    for (int i = 0; i < 2; ++i) {
        uint8_t b;
        if (streamReadUInt8(stream, &b) != 0)
            return -1;
        // The value is stored after each byte, so input that ends early leaves what came so far:
        // 0x12 alone gives 0x0012 and -1, while 0x12 0x34 gives 0x1234 and 0.
        v = static_cast<uint16_t>((v << 8) | b);
        *out = v;
    }
    return 0;
}

int streamReadUInt32BE(std::istream* stream, uint32_t* out)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b;
        if (streamReadUInt8(stream, &b) != 0)
            return -1;
        v = (v << 8) | b;
        *out = v;
    }
    return 0;
}

int streamReadUInt64BE(std::istream* stream, uint32_t out[2])
{
    // The high half comes first in the stream but lands in out[1]: the bytes 00 00 00 01 00 00 00
    // 02 give out[1] = 1 and out[0] = 2.
    if (streamReadUInt32BE(stream, &out[1]) != 0)
        return -1;
    return streamReadUInt32BE(stream, &out[0]);
}

int streamReadBytes(std::istream* stream, uint8_t* buffer, size_t length)
{
    // Zeroed first, so that after a short read the bytes that never came are 0 and those before
    // them are kept.
    std::memset(buffer, 0, length);
    for (size_t i = 0; i < length; ++i)
        if (streamReadUInt8(stream, &buffer[i]) != 0)
            return -1;
    return 0;
}
