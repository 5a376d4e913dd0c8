#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace KwCommonNS {
class KwGzipIStream;
}

namespace RynGraphic {

class RyGraphicFileInfo;

// Read-ahead buffer over a graphic's data for one format check or one header
// reading. Data is read in 1024-byte blocks only as far as a caller asks
// (fill, ensure) and never beyond RyGraphicLimits::MAX_CHECK_BYTES, so no
// check reads a whole file. After checkGzip, gzip-compressed data is read
// decompressed and every offset is one into the decompressed data.
//
// The readers do not read ahead: callers ensure the bytes first. A byte that
// is not buffered reads as 0.
class RYNGRAPHIC_API RyGraphicCheckBuff {
public:
    static constexpr int32_t BLOCK_SIZE = 1024;

    // Takes the file information's local stream; the file information must
    // outlive the buffer.
    explicit RyGraphicCheckBuff(RyGraphicFileInfo& info);
    ~RyGraphicCheckBuff();
    RyGraphicCheckBuff(const RyGraphicCheckBuff&) = delete;
    RyGraphicCheckBuff& operator=(const RyGraphicCheckBuff&) = delete;

    // Buffers blocks until n bytes are buffered or the data ends; answers
    // whether n bytes are buffered. Throws KwError when compressed data is
    // corrupt or inflates beyond the common library's gzip limit.
    bool fill(int64_t n);
    bool ensure(int64_t n) { return n <= count_ || fill(n); }
    // At most once: data that begins 1F 8B is read through gzip from now on.
    void checkGzip();
    // Back to the start of the data (decompressed for gzip); drops the
    // blocks and answers the current stream.
    std::istream* rewind();
    // Drops the blocks and releases the local stream; at most once.
    void close();

    // How far fill may buffer: MAX_CHECK_BYTES for format checks; a header
    // reader sets its own, larger bound.
    void setReadLimit(int64_t limit) { readLimit_ = limit; }
    int64_t getCount() const { return count_; }
    bool isGzip() const { return gzip_; }
    int64_t getDataStart() const { return dataStart_; }
    void setDataStart(int64_t start) { dataStart_ = start; }

    int getByte(int64_t pos) const;
    uint32_t getWordLE(int64_t pos) const;
    uint32_t getWordBE(int64_t pos) const;
    uint32_t getDWordLE(int64_t pos) const;
    uint32_t getDWordBE(int64_t pos) const;
    uint32_t getWord(int64_t pos, bool bigEndian) const
    {
        return bigEndian ? getWordBE(pos) : getWordLE(pos);
    }
    uint32_t getDWord(int64_t pos, bool bigEndian) const
    {
        return bigEndian ? getDWordBE(pos) : getDWordLE(pos);
    }
    // Copies up to len buffered bytes from pos; answers the count copied.
    int64_t copyBytes(int64_t pos, int64_t len, uint8_t* out) const;
    // The first position p >= start (below limit when limit >= 0) where the
    // len bytes of pattern are, buffering as it goes; -1 when none.
    int64_t find(int64_t start, int64_t len, const uint8_t* pattern, int64_t limit = -1);
    // The bytes from start up to the first place where the len bytes of
    // pattern are, the pattern left out, buffering as it goes; without the
    // pattern, the bytes up to the end of the data (or of the read limit).
    // A len of 0 or less gives the bytes buffered so far and reads
    // nothing. Zero bytes are kept. A start at or beyond the end gives the
    // empty text.
    std::string getTextUntil(int64_t start, int32_t len, const uint8_t* pattern);

    // Direct access to the current stream, past the blocks.
    void seek(int64_t offset, std::ios_base::seekdir origin);
    int64_t read(uint8_t* out, int64_t len);

private:
    using Block = std::array<uint8_t, BLOCK_SIZE>;
    void dropBlocks();
    void throwIfGzipFailed() const;

    bool closed_ = false;
    bool gzip_ = false;
    RyGraphicFileInfo& info_;
    std::istream* stream_ = nullptr;
    std::unique_ptr<KwCommonNS::KwGzipIStream> gzipStream_;
    std::vector<std::unique_ptr<Block>> blocks_;
    int64_t count_ = 0;
    bool atEnd_ = false;
    bool gzipChecked_ = false;
    int64_t dataStart_ = 0;
    int64_t readLimit_;
};

// A four-byte field stored most significant byte first (the table
// directory of a font file), laid over the bytes where they are: the value
// is the same whatever the byte order of the machine.
struct BigEndianUInt32 {
    uint8_t bytes[4];

    uint32_t getValue() const
    {
        return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16
            | static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
    }
};
static_assert(sizeof(BigEndianUInt32) == 4, "laid over four bytes of a file");

} // namespace RynGraphic
