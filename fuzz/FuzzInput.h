/*
 * Exposes the fuzzer's bytes as a stream buffer's get area, so they must outlive the reading.
 * Relative seeks become absolute ones, and a single bounds check serves both.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

// A seekable input stream over the fuzzer's bytes, without a copy.
class FuzzInput : public std::streambuf {
public:
    FuzzInput(const uint8_t* data, size_t size)
    {
        char* p = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(p, p, p + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        off_type base = dir == std::ios_base::beg ? 0
            : dir == std::ios_base::cur          ? gptr() - eback()
                                                 : egptr() - eback();
        return seekpos(pos_type(base + off), std::ios_base::in);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        off_type p = off_type(pos);
        // With 10 bytes, positions 0 to 10 are accepted, 10 being the end; 11 fails and leaves the
        // position unchanged.
        if (p < 0 || p > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + p, egptr());
        return pos;
    }
};
