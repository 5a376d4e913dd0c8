#include <Codec/FtMemBlock.h>

#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>
#include <Codec/StreamAdapter.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <istream>

namespace {

// Makes room for count bytes at the position, which the caller then writes.
// A fresh block gets exactly what the write needs, rounded up to 32 with
// spare; a full one grows by `step` per KB of data (5120 for data writes,
// 1024 for stream appends), but never to more than double its capacity: a
// write that needs more gets what it needs, rounded up to 32 with spare.
int reserve(FtCMemBlockTD& block, int64_t count, int64_t step)
{
    if (block.position < 0 || block.position > block.capacity)
        return FT_ERR_MEMORY;
    const int64_t need = int64_t(block.position) + count; // the capacity must exceed it
    if (block.capacity == 0 && block.buffer == nullptr) {
        int64_t size = (count / 32 + 1) * 32;
        if (size > CodecLimits::kMaxMemBlockCapacity)
            return FT_ERR_MEMORY;
        // Zero-filled, except for the bytes the caller writes at once.
        auto* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
        if (p == nullptr)
            return FT_ERR_MEMORY;
        std::memset(p + count, 0, static_cast<size_t>(size - count));
        block.buffer = p;
        block.capacity = static_cast<int32_t>(size);
        return FT_OK;
    }
    if (need < block.capacity)
        return FT_OK;
    if (need >= CodecLimits::kMaxMemBlockCapacity)
        return FT_ERR_MEMORY;
    int64_t size = std::min((need / 1024 + 1) * step,
        std::max(2 * int64_t(block.capacity), (need / 32 + 1) * 32));
    size = std::min(size, CodecLimits::kMaxMemBlockCapacity);
    auto* p = static_cast<uint8_t*>(std::realloc(block.buffer, static_cast<size_t>(size)));
    if (p == nullptr)
        return FT_ERR_MEMORY;
    block.buffer = p;
    block.capacity = static_cast<int32_t>(size);
    return FT_OK;
}

} // namespace

int FtMemInit(FtCMemBlockTD& block, int32_t size)
{
    block.position = 0;
    block.length = 0;
    if (size > 0) {
        block.buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
        if (block.buffer == nullptr) {
            block.capacity = 0;
            return FT_ERR_MEMORY;
        }
        block.capacity = size;
    } else {
        block.buffer = nullptr;
        block.capacity = 0;
    }
    return FT_OK;
}

int FtMemWriteData(FtCMemBlockTD& block, const void* bytes, int32_t count)
{
    if (count <= 0)
        return FT_OK;
    if (int r = reserve(block, count, 5120); r != FT_OK)
        return r;
    std::memcpy(block.buffer + block.position, bytes, static_cast<size_t>(count));
    block.position += count;
    block.length = block.position;
    return FT_OK;
}

int32_t FtMemRead(FtCMemBlockTD& block, void* destination, int32_t count)
{
    int32_t n = block.length - block.position;
    if (count < n)
        n = count;
    if (n <= 0 || block.buffer == nullptr || block.position < 0)
        return 0;
    std::memcpy(destination, block.buffer + block.position, static_cast<size_t>(n));
    block.position += n;
    return n;
}

void FtMemRewind(FtCMemBlockTD& block, int32_t mode)
{
    block.position = 0;
    if (mode == FT_MODE_WRITE)
        block.length = 0;
}

void FtMemExchange(FtCMemBlockTD& a, FtCMemBlockTD& b)
{
    FtCMemBlockTD t = a;
    a = b;
    b = t;
}

void FtMemClear(FtCMemBlockTD& block)
{
    std::free(block.buffer);
    block = FtCMemBlockTD();
}

int FtMemWriteStream(FtCMemBlockTD& block, std::istream& stream)
{
    int64_t size = streamInSize(&stream);
    int64_t here = streamTell(&stream);
    if (size < 0 || here < 0)
        return FT_ERR_MEMORY;
    int64_t count = size - here;
    if (count <= 0)
        return FT_OK;
    if (block.position + count > CodecLimits::kMaxMemBlockCapacity)
        return FT_ERR_MEMORY;
    if (int r = reserve(block, count, 1024); r != FT_OK)
        return r;
    size_t got = streamRead(block.buffer + block.position, 1, static_cast<size_t>(count), &stream);
    block.position += static_cast<int32_t>(got);
    block.length = block.position;
    return FT_OK;
}

int FtAllocBuffer(uint8_t** out, int32_t size)
{
    *out = size >= 0 ? static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + (size == 0), 1))
                     : nullptr;
    return *out == nullptr ? FT_ERR_MEMORY : FT_OK;
}

void FtFreeBuffer(uint8_t** buffer)
{
    if (*buffer != nullptr) {
        std::free(*buffer);
        *buffer = nullptr;
    }
}
