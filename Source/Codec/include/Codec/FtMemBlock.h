#pragma once

#include <cstdint>
#include <iosfwd>

// A growable byte buffer with a read/write position. The buffer comes from
// the C heap (zero-filled) and belongs to the block; it is released only by
// FtMemClear. Callers may point a block at bytes they own by setting the four
// fields directly; such a block must not be cleared.
struct FtCMemBlockTD {
    int32_t capacity = 0; // bytes allocated; 0 when there is no buffer
    int32_t position = 0; // index of the next byte to read or write
    int32_t length = 0;   // count of valid bytes
    uint8_t* buffer = nullptr;
};

// How FtMemRewind rewinds: FT_MODE_WRITE discards the contents.
enum Ft_WriteMode : int32_t {
    FT_MODE_READ = 0,
    FT_MODE_WRITE = 1,
};

// Sets the block up empty; with size > 0 allocates a zero-filled buffer of
// that capacity. Result 0, or 2 when the buffer cannot be allocated.
int FtMemInit(FtCMemBlockTD& block, int32_t size);
// Writes count bytes at the position; the length becomes the new position
// (a write in the middle cuts off what followed). Result 0, or 2 when the
// buffer cannot grow (the block must then be cleared).
int FtMemWriteData(FtCMemBlockTD& block, const void* bytes, int32_t count);
// Copies up to count bytes from the position; returns the number copied.
int32_t FtMemRead(FtCMemBlockTD& block, void* destination, int32_t count);
// Position 0; with FT_MODE_WRITE also length 0.
void FtMemRewind(FtCMemBlockTD& block, int32_t mode);
void FtMemExchange(FtCMemBlockTD& a, FtCMemBlockTD& b);
// Frees the buffer and zeroes all fields.
void FtMemClear(FtCMemBlockTD& block);
// Appends everything from the stream's read position to its end at the
// block's position. Result 0, or 2 when the buffer cannot grow.
int FtMemWriteStream(FtCMemBlockTD& block, std::istream& stream);

// A zero-filled buffer from the C heap: result 0, or 2 with a null pointer.
int FtAllocBuffer(uint8_t** out, int32_t size);
// Frees *buffer when set and nulls it.
void FtFreeBuffer(uint8_t** buffer);
