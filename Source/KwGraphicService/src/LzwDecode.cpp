/*
 * Turns LZW-compressed GIF and PDF data into plain bytes for callers that pass raw pointers. The
 * decoding entry points check their arguments, wrap a file or memory block in a byte source, run
 * one LzwDecoder over it and return how far the source was read, or -1. GIF data goes through
 * decodeGif, which also fits the pixels to the image size and undoes interlacing; PDF data is
 * copied from the decoder's vector into a malloc'ed buffer. Exceptions stop at these entry points,
 * and buffers given out through the out pointer are released with freeMem.
 */
#include <KwGraphicService/LzwDecode.h>

#include "LzwDecoder.h"
#include "StepReadHelp.h"

#include <Codec/CodecLimits.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace KwGraphicService_NS {

namespace {

// Copies decoded GIF rows into the image: in order, or in the four passes
// of interlaced data.
void deinterlace(const uint8_t* decoded, uint8_t* image, int64_t width, int64_t height)
{
    // Each pair is a first row and a step. For a height of 10 the passes fill rows 0 and 8, then
    // 4, then 2 and 6, then 1, 3, 5, 7 and 9: every row once, so decoded must hold width x height
    // bytes.
    static constexpr int kPasses[4][2] = { { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } };
    for (const auto& pass : kPasses) {
        for (int64_t row = pass[0]; row < height; row += pass[1]) {
            std::memcpy(image + row * width, decoded, static_cast<size_t>(width));
            decoded += width;
        }
    }
}

// Decodes GIF data (minimum code size byte, then sub-blocks) into image,
// which holds width x height bytes. 0, or -1 for corrupt data or interlaced
// data shorter than the image.
int decodeGif(Gif_Step_read_help& source, uint8_t* image, int64_t width, int64_t height,
              bool interlaced)
{
    uint8_t minCodeSize;
    if (source.readRaw(&minCodeSize, 1) != 1)
        return -1;
    const int64_t size = width * height;
    // A size byte of 8 gives 9-bit first codes. A byte outside 1 to 11 gives a width the decoder
    // refuses in decode. The last argument has no effect in GIF bit order.
    LzwDecoder decoder(true, minCodeSize + 1, true);
    std::vector<uint8_t> decoded;
    // Data that decodes to more than the image is read to its end code, but
    // only the image's pixels are kept.
    if (decoder.decode(source, decoded, static_cast<size_t>(size)) == LzwDecoder::kError)
        return -1;
    const auto have = static_cast<int64_t>(decoded.size());
    if (!interlaced) {
        // Short data is accepted here: both callers zero the image first, so the missing pixels
        // stay 0.
        if (have > 0)
            std::memcpy(image, decoded.data(), static_cast<size_t>(have < size ? have : size));
        return 0;
    }
    // deinterlace reads a full image's worth of bytes, so short data has to be turned away before
    // it.
    if (have < size)
        return -1;
    deinterlace(decoded.data(), image, width, height);
    return 0;
}

bool validImageSize(int width, int height)
{
    // The product is formed in 64 bits: 65536 x 65536 would overflow an int before the comparison.
    return width > 0 && height > 0 && int64_t(width) * height <= CodecLimits::kMaxDecodedBytes;
}

} // namespace

int DecodeGifData(void* dst, const char* path, int offset, int width, int height, int interlaced)
{
    if (dst == nullptr || path == nullptr || offset < 0 || !validImageSize(width, height))
        return -1;
    try {
        auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
        if (!file->is_open() || !file->seekg(offset))
            return -1;
        std::memset(dst, 0, static_cast<size_t>(int64_t(width) * height));
        Gif_Step_read_help source(std::move(file));
        if (decodeGif(source, static_cast<uint8_t*>(dst), width, height, interlaced != 0) != 0)
            return -1;
        // The total counts the size byte, the sub-block length bytes and their contents. A
        // sub-block, at most 255 bytes, fits the decoder's chunk and is fetched whole, so the
        // result is the file position after the last sub-block read, not after the end code inside
        // it.
        return static_cast<int>(offset + source.getTotal());
    } catch (...) {
        return -1;
    }
}

int DecodeGifDataBuf(const void* src, int len, int width, int height, int interlaced, void** out,
                     int* outLen)
{
    if (src == nullptr || len <= 0 || out == nullptr || outLen == nullptr)
        return -1;
    if (!validImageSize(width, height)) {
        *outLen = 0;
        return -1;
    }
    const int64_t size = int64_t(width) * height;
    auto* image = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
    if (image == nullptr) {
        *outLen = 0;
        return -1;
    }
    *out = image;
    *outLen = static_cast<int>(size);
    // The image already belongs to the caller here: a failure below returns -1 but leaves the
    // buffer, zeroed or filled, in *out to be freed.
    try {
        Gif_Step_read_help source(std::make_unique<ByteArrayIStream>(src, size_t(len)));
        if (decodeGif(source, image, width, height, interlaced != 0) != 0)
            return -1;
        return static_cast<int>(source.getTotal());
    } catch (...) {
        return -1;
    }
}

int DecodePdfData2(const char* src, int len, void** out, int* outLen, int earlyChange)
{
    // Cleared before the other checks so that a refused call reports no bytes; *out is written
    // only when something was decoded.
    if (outLen != nullptr)
        *outLen = 0;
    if (src == nullptr || len <= 0 || out == nullptr || outLen == nullptr)
        return -1;
    try {
        Step_read_help source(std::make_unique<ByteArrayIStream>(src, size_t(len)));
        LzwDecoder decoder(false, 9, earlyChange != 0);
        std::vector<uint8_t> decoded;
        LzwDecoder::Status status = decoder.decode(source, decoded);
        // Bytes decoded before an error are handed over too, so a result of -1 can come with a
        // buffer that the caller must free.
        if (!decoded.empty()) {
            void* buffer = std::malloc(decoded.size());
            if (buffer == nullptr)
                return -1;
            std::memcpy(buffer, decoded.data(), decoded.size());
            *out = buffer;
            *outLen = static_cast<int>(decoded.size());
        }
        // Data that stops without an end code counts as success. The source is read in chunks of
        // up to 1024 bytes, so the count can include bytes that follow the end code.
        return status == LzwDecoder::kError ? -1 : static_cast<int>(source.getTotal());
    } catch (...) {
        return -1;
    }
}

void freeMem(char** p)
{
    // Clearing the caller's pointer makes a second call with it do nothing.
    if (p != nullptr && *p != nullptr) {
        std::free(*p);
        *p = nullptr;
    }
}

} // namespace KwGraphicService_NS
