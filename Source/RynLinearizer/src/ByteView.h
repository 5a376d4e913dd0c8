/*
 * Lets code that parses a std::istream read a block of memory. The buffer's get area points
 * straight at the caller's bytes, and the stream owns that buffer. Each seek becomes an absolute
 * offset and moves only the read pointer.
 */
#pragma once

// An input stream over bytes held elsewhere, seekable, without a copy. The
// bytes must outlive the stream.

#include <cstddef>
#include <istream>
#include <streambuf>

namespace RynLinearizer {

class ByteViewBuffer : public std::streambuf {
public:
    ByteViewBuffer(const void* data, size_t size)
    {
        char* p = const_cast<char*>(static_cast<const char*>(data));
        setg(p, p, p + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode mode) override
    {
        const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback()
                                                                                        : egptr() - eback();
        return seekpos(pos_type(base + off), mode);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        const off_type p = off_type(pos);
        // The end itself is a valid position: with 10 bytes, 10 passes, while 11 gives -1 and
        // leaves the read pointer where it was.
        if (p < 0 || p > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + p, egptr());
        return pos;
    }
};

class ByteViewStream : public std::istream {
public:
    ByteViewStream(const void* data, size_t size)
        : std::istream(nullptr)
        , buffer_(data, size)
    {
        // The base class is built before buffer_, so it starts with a null buffer. Setting the
        // real one here also clears the error state that the null buffer caused.
        rdbuf(&buffer_);
    }

private:
    ByteViewBuffer buffer_;
};

} // namespace RynLinearizer
