/*
 * Gives format checks random access to the start of a graphic's data, whether plain or
 * gzip-compressed. Blocks are read from the stream in order and kept, so a check first ensures a
 * byte count and then reads by position. Once gzip data is detected, positions count in the
 * unpacked bytes. seek and read bypass the blocks and move the same stream that fill appends from,
 * so buffered access after them needs a rewind first.
 */
#include <RynGraphic/RyGraphicCheckBuff.h>

#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLimits.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwGzipIStream.h>

#include <algorithm>
#include <cstring>

namespace RynGraphic {

using KwCommonNS::KwError;
using KwCommonNS::KwGzipIStream;

RyGraphicCheckBuff::RyGraphicCheckBuff(RyGraphicFileInfo& info)
    : info_(info)
    , stream_(info.getLocalStream())
    , readLimit_(RyGraphicLimits::MAX_CHECK_BYTES)
{
}

RyGraphicCheckBuff::~RyGraphicCheckBuff() { close(); }

void RyGraphicCheckBuff::dropBlocks()
{
    blocks_.clear();
    count_ = 0;
    atEnd_ = false;
}

// Without this, damaged gzip data would look like a file that just ends early.
void RyGraphicCheckBuff::throwIfGzipFailed() const
{
    if (gzipStream_ && !gzipStream_->failure().empty())
        throw KwError(KwCommonNS::KWERR_IO, UnicodeString::fromUTF8(gzipStream_->failure()));
}

// Buffers whole blocks until n bytes are there. False means that n is over the limit or past the
// end of the data, but what was read stays buffered and count_ tells how much that is.
bool RyGraphicCheckBuff::fill(int64_t n)
{
    if (!stream_ || closed_)
        return false;
    if (n > readLimit_)
        return false;
    while (count_ < n && !atEnd_) {
        auto block = std::make_unique<Block>();
        stream_->read(reinterpret_cast<char*>(block->data()), BLOCK_SIZE);
        int64_t got = stream_->gcount();
        blocks_.push_back(std::move(block));
        count_ += got;
        // Only the last block can be short, which keeps the block arithmetic in getByte valid.
        if (got < BLOCK_SIZE)
            atEnd_ = true;
    }
    // A short read sets the end and fail bits, which would make later seeks and reads fail.
    stream_->clear();
    throwIfGzipFailed();
    return count_ >= n;
}

void RyGraphicCheckBuff::checkGzip()
{
    if (gzipChecked_)
        return;
    // Set before the test, so data that is too short or not gzip is not tested again.
    gzipChecked_ = true;
    if (!ensure(2) || getByte(0) != 0x1F || getByte(1) != 0x8B)
        return;
    // The buffered bytes are the compressed ones; they are dropped and the raw stream goes back to
    // its gzip header before the unpacking stream takes over.
    dropBlocks();
    stream_->clear();
    stream_->seekg(0);
    gzipStream_ = std::make_unique<KwGzipIStream>(*stream_);
    stream_ = gzipStream_.get();
    gzip_ = true;
}

// Returns the stream at its first byte with an empty buffer, or null when closed or without a
// stream. For gzip data the former stream is destroyed and a new one made, so a pointer from an
// earlier call must not be used again.
std::istream* RyGraphicCheckBuff::rewind()
{
    if (closed_)
        return nullptr;
    if (gzip_) {
        gzipStream_.reset();
        std::istream* local = info_.getLocalStream();
        stream_ = nullptr;
        if (local) {
            gzipStream_ = std::make_unique<KwGzipIStream>(*local);
            stream_ = gzipStream_.get();
        }
    } else if (stream_) {
        stream_->clear();
        stream_->seekg(0);
    }
    dropBlocks();
    return stream_;
}

void RyGraphicCheckBuff::close()
{
    if (closed_)
        return;
    closed_ = true;
    dropBlocks();
    // The unpacking stream reads from the local stream, so it goes before info_ may delete that
    // one.
    gzipStream_.reset();
    stream_ = nullptr;
    info_.releaseLocalStream();
}

// Reads only what is buffered and gives 0 elsewhere, which looks the same as a real zero byte;
// callers ensure the range first.
int RyGraphicCheckBuff::getByte(int64_t pos) const
{
    if (pos < 0 || pos >= count_)
        return 0;
    return (*blocks_[static_cast<size_t>(pos / BLOCK_SIZE)])[static_cast<size_t>(pos % BLOCK_SIZE)];
}

// Bytes 34 12 (hex) give 0x1234 here and 0x3412 in getWordBE; a byte beyond the buffer counts as
// 0.
uint32_t RyGraphicCheckBuff::getWordLE(int64_t pos) const
{
    return static_cast<uint32_t>(getByte(pos)) | static_cast<uint32_t>(getByte(pos + 1)) << 8;
}

uint32_t RyGraphicCheckBuff::getWordBE(int64_t pos) const
{
    return static_cast<uint32_t>(getByte(pos)) << 8 | static_cast<uint32_t>(getByte(pos + 1));
}

uint32_t RyGraphicCheckBuff::getDWordLE(int64_t pos) const
{
    return getWordLE(pos) | getWordLE(pos + 2) << 16;
}

uint32_t RyGraphicCheckBuff::getDWordBE(int64_t pos) const
{
    return getWordBE(pos) << 16 | getWordBE(pos + 2);
}

// Copies what is buffered of the range, block by block, and returns the number of bytes copied,
// which is less than len when the buffer ends first.
int64_t RyGraphicCheckBuff::copyBytes(int64_t pos, int64_t len, uint8_t* out) const
{
    if (pos < 0 || len <= 0 || pos >= count_)
        return 0;
    int64_t end = std::min(count_, pos + len);
    int64_t done = 0;
    while (pos < end) {
        int64_t inBlock = pos % BLOCK_SIZE;
        int64_t n = std::min<int64_t>(BLOCK_SIZE - inBlock, end - pos);
        std::memcpy(out + done, blocks_[static_cast<size_t>(pos / BLOCK_SIZE)]->data() + inBlock,
            static_cast<size_t>(n));
        pos += n;
        done += n;
    }
    return done;
}

// Returns the first match at or after start, or -1. A match must begin before limit, though it may
// reach past it; a negative limit searches as far as ensure can buffer.
int64_t RyGraphicCheckBuff::find(int64_t start, int64_t len, const uint8_t* pattern, int64_t limit)
{
    if (len <= 0 || start < 0)
        return -1;
    for (int64_t p = start; (limit < 0 || p < limit) && ensure(p + len); ++p) {
        int64_t i = 0;
        while (i < len && getByte(p + i) == pattern[i])
            ++i;
        if (i == len)
            return p;
    }
    return -1;
}

// The text excludes the pattern. With len 0 or less there is no search and the text runs to the
// end of what is buffered already.
std::string RyGraphicCheckBuff::getTextUntil(int64_t start, int32_t len, const uint8_t* pattern)
{
    int64_t end = count_;
    if (len > 0) {
        // Not found: find has buffered all it may, so the text runs to the
        // byte count as it now is.
        const int64_t found = find(start, len, pattern);
        end = found >= 0 ? found : count_;
    }
    if (start < 0 || start >= end)
        return std::string();
    std::string text(static_cast<size_t>(end - start), '\0');
    copyBytes(start, end - start, reinterpret_cast<uint8_t*>(text.data()));
    return text;
}

void RyGraphicCheckBuff::seek(int64_t offset, std::ios_base::seekdir origin)
{
    if (!stream_)
        return;
    stream_->clear();
    stream_->seekg(offset, origin);
}

int64_t RyGraphicCheckBuff::read(uint8_t* out, int64_t len)
{
    if (!stream_ || len <= 0 || stream_->eof())
        return 0;
    stream_->read(reinterpret_cast<char*>(out), len);
    return stream_->gcount();
}

} // namespace RynGraphic
