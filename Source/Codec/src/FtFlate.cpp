#include "FtFlate.h"

#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>
#include <Codec/KwMemStream.h>

#include <zlib.h>

#include <cstdlib>
#include <memory>

namespace {

// zlib copies the output of every inflate call into its 32 KB window; a
// transfer buffer above the window size keeps that copy to the last 32 KB of
// each buffer-full (with 5 KB buffers it alone cost about 8% over a single
// inflate call).
constexpr uInt kTransferSize = 64 * 1024;

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using TransferBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

// Not cleared: zlib writes every byte of it before it is read.
TransferBuffer allocTransfer()
{
    return TransferBuffer(static_cast<uint8_t*>(std::malloc(kTransferSize)));
}

bool writeOut(KwMemStream& stream, const uint8_t* bytes, size_t count)
{
    stream.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    return !stream.bad();
}

// Copies the collected output into the destination in one append.
int appendCollected(KwMemStream& stream, FtCMemBlockTD& destination)
{
    stream.seekg(0);
    return FtMemWriteStream(destination, stream);
}

} // namespace

int FtDecodeFlate(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    return FtDecodeFlateWithLimit(source, destination, CodecLimits::kMaxDecodedBytes);
}

int FtDecodeFlateWithLimit(
    FtCMemBlockTD& source, FtCMemBlockTD& destination, int64_t maxDecodedBytes)
{
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return FT_ERR_FLATE;
    int result = FT_OK;
    TransferBuffer buffer = allocTransfer();
    std::unique_ptr<KwMemStream> stream = buffer ? createMemStream(0) : nullptr;
    if (!stream) {
        inflateEnd(&zs);
        return FT_ERR_MEMORY;
    }

    int32_t available = source.length - source.position;
    if (available > 0 && source.buffer != nullptr && source.position >= 0) {
        zs.next_in = source.buffer + source.position;
        zs.avail_in = static_cast<uInt>(available);
        source.position = source.length;
        zs.next_out = buffer.get();
        zs.avail_out = kTransferSize;
        int64_t total = 0;
        for (;;) {
            int rc = inflate(&zs, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                break;
            // Input that ends before the stream's end keeps what was decoded.
            if (rc == Z_BUF_ERROR && zs.avail_in == 0)
                break;
            if (rc != Z_OK) {
                result = FT_ERR_FLATE;
                break;
            }
            if (zs.avail_out == 0) {
                total += kTransferSize;
                if (total > maxDecodedBytes) {
                    result = FT_ERR_MEMORY;
                    break;
                }
                if (!writeOut(*stream, buffer.get(), kTransferSize)) {
                    result = FT_ERR_MEMORY;
                    break;
                }
                zs.next_out = buffer.get();
                zs.avail_out = kTransferSize;
                // zlib may still hold output for input it has consumed, so a
                // full buffer goes round again even when no input is left.
                continue;
            }
            if (zs.avail_in == 0)
                break;
        }
        const uInt pending = kTransferSize - zs.avail_out;
        if (result == FT_OK && total + pending > maxDecodedBytes)
            result = FT_ERR_MEMORY;
        if (result == FT_OK && !writeOut(*stream, buffer.get(), pending))
            result = FT_ERR_MEMORY;
    }
    if (result == FT_OK)
        result = appendCollected(*stream, destination);
    inflateEnd(&zs);
    return result;
}

int FtEncodeFlate(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    z_stream zs {};
    if (deflateInit(&zs, 9) != Z_OK)
        return FT_ERR_FLATE;
    // Releases the old buffer rather than dropping it, which would leak.
    FtMemClear(destination);
    TransferBuffer buffer = allocTransfer();
    std::unique_ptr<KwMemStream> stream = buffer ? createMemStream(0) : nullptr;
    if (!stream) {
        deflateEnd(&zs);
        return FT_ERR_MEMORY;
    }

    int result = FT_OK;
    if (source.length > 0 && source.buffer != nullptr) {
        zs.next_in = source.buffer;
        zs.avail_in = static_cast<uInt>(source.length);
    }
    zs.next_out = buffer.get();
    zs.avail_out = kTransferSize;
    int flush = Z_NO_FLUSH;
    for (;;) {
        if (flush == Z_NO_FLUSH && zs.avail_in == 0)
            flush = Z_FINISH;
        int rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR) {
            result = FT_ERR_FLATE;
            break;
        }
        if (zs.avail_out == 0) {
            if (!writeOut(*stream, buffer.get(), kTransferSize)) {
                result = FT_ERR_MEMORY;
                break;
            }
            zs.next_out = buffer.get();
            zs.avail_out = kTransferSize;
        }
        if (rc == Z_STREAM_END)
            break;
    }
    if (result == FT_OK && !writeOut(*stream, buffer.get(), kTransferSize - zs.avail_out))
        result = FT_ERR_MEMORY;
    if (result == FT_OK)
        result = appendCollected(*stream, destination);
    if (deflateEnd(&zs) != Z_OK && result == FT_OK)
        result = FT_ERR_FLATE;
    return result;
}
