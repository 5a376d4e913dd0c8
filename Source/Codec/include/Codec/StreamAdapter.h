#pragma once

// File-like functions over standard streams: the hooks through which the
// image libraries and the filters reach streams.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

// Reads size x count bytes; 0 when the stream is at its end already.
// Returns the number of bytes read.
size_t streamRead(void* buffer, size_t size, size_t count, std::istream* stream);
// Writes size x count bytes; always answers size x count (check
// streamIsBad to learn of a failure).
size_t streamWrite(const void* buffer, size_t size, size_t count, std::ostream* stream);
// Moves the read position; origin 0 begin, 1 current, 2 end. Returns 0, or
// 1 for any other origin.
int streamSeek(std::istream* stream, int64_t offset, int origin);
// The read position, or -1 when the stream cannot tell it. Positions are
// 64-bit throughout, so streams beyond 2 GB are measured correctly.
int64_t streamTell(std::istream* stream);
int streamFlush(std::ostream* stream);
int streamIsBad(std::ios* stream);
// Deletes the stream object when not null; returns 0.
int streamClose(std::ios* stream);

// The same for the write position, and the sizes seen from either side
// (the end offset, not the bytes remaining). The positions are restored.
int streamSeekOut(std::ostream* stream, int64_t offset, int origin);
int64_t streamTellOut(std::ostream* stream);
int64_t streamOutSize(std::ostream* stream);
int64_t streamInSize(std::istream* stream);

// Big-endian readers: 0, or -1 when a byte is missing (the output is then
// incomplete).
int streamReadUInt8(std::istream* stream, uint8_t* out);
int streamReadUInt16BE(std::istream* stream, uint16_t* out);
int streamReadUInt32BE(std::istream* stream, uint32_t* out);
// The high 32 bits go to out[1], the low 32 bits to out[0].
int streamReadUInt64BE(std::istream* stream, uint32_t out[2]);
// Zero-fills the buffer, then reads length bytes into it.
int streamReadBytes(std::istream* stream, uint8_t* buffer, size_t length);
