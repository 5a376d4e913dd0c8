#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace KwCommonNS {

using icu::UnicodeString;

// A stream buffer over a growable list of equal memory blocks. Reading and
// writing have positions of their own, as in a string stream; both start at
// 0. Writing at the end grows the data, writing inside overwrites it.
//
// A buffer may have a source stream: its bytes are read on demand (when a
// read, a seek or a write reaches beyond what the buffer holds) and appended
// to the data, so the buffer is a seekable copy of the source. Bytes that
// are written go after (or over) the bytes the source has given so far; the
// source is never written to.
//
// With keepMemory false the blocks before the one being read are given back
// once the reading has passed them; seeking or writing back into them then
// fails.
class KWCOMMON_API KwMemStreamBuf : public std::streambuf {
public:
    static constexpr int32_t DEFAULT_BLOCK_SIZE = 8192;

    // A block size below 1 stands for DEFAULT_BLOCK_SIZE. The source, when
    // given, must outlive the buffer unless ownsSource is true; then the
    // buffer deletes it.
    explicit KwMemStreamBuf(std::istream* source = nullptr, int32_t blockSize = DEFAULT_BLOCK_SIZE,
        bool ownsSource = false, bool keepMemory = true);
    ~KwMemStreamBuf() override;
    KwMemStreamBuf(const KwMemStreamBuf&) = delete;
    KwMemStreamBuf& operator=(const KwMemStreamBuf&) = delete;

    // Makes source the stream read on demand from now on; its bytes go after
    // the data held so far. A previous source is dropped (deleted when it
    // was owned). Null drops the source.
    void setSource(std::istream* source, bool ownsSource);
    void setKeepMemory(bool keep);

    // The size of the data, after reading the source to its end.
    int64_t length();
    // Empties the buffer: drops every block and the source; both positions
    // go back to 0.
    void remove();
    // Copies up to count bytes from in to the write position; answers how
    // many were copied (fewer when in ends first).
    int64_t copyStream(std::istream& in, int64_t count);
    // Appends every byte held (the source read to its end) to out; the
    // positions do not change.
    void appendToString(std::string& out);
    // The OpenType table checksum of the whole data: the sum modulo 2^32 of
    // its big-endian 32-bit words, the last one padded with zero bytes.
    uint32_t calcOTFTableChecksum();

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    std::streamsize showmanyc() override;
    pos_type seekoff(
        off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    int64_t getPos() const;
    int64_t putPos() const;
    int64_t firstKept() const { return firstBlock_ * blockSize_; }
    // Takes into account what was written through the put area.
    void syncEnd();
    // Reads the source until the data reaches target bytes or it ends.
    void load(int64_t target);
    char* block(int64_t index);
    void setGetWindow(int64_t pos);
    void releaseBefore(int64_t index);
    void dropSource();
    // Calls f(bytes, count) for every stretch of the data held, in order.
    template <class F> void forEachStretch(F f);

    std::deque<std::unique_ptr<char[]>> blocks_;
    int64_t firstBlock_ = 0; // index of blocks_.front() in the data
    int64_t blockSize_;
    int64_t size_ = 0; // bytes of data held, from position 0
    int64_t getBlock_ = 0; // block of the get area, when there is one
    int64_t putBlock_ = 0; // block of the put area, when there is one
    int64_t getPos_ = 0; // read position while there is no get area
    int64_t putPos_ = 0; // write position while there is no put area
    std::istream* source_ = nullptr;
    bool ownsSource_ = false;
    bool sourceDone_ = false;
    bool keepMemory_;
};

// An input and output stream over a KwMemStreamBuf (see there).
class KWCOMMON_API KwMemStream : public std::iostream {
public:
    explicit KwMemStream(std::istream* source = nullptr,
        int32_t blockSize = KwMemStreamBuf::DEFAULT_BLOCK_SIZE, bool ownsSource = false,
        bool keepMemory = true);
    ~KwMemStream() override;

    KwMemStreamBuf* rdbuf() { return &buf_; }

    // Appends the bytes (or the text as UTF-8) at the end of the data and
    // leaves the write position there.
    void writeStr(std::string_view bytes);
    void writeStr(const UnicodeString& text);
    int64_t length() { return buf_.length(); }
    // Empties the stream and clears its state flags.
    void remove();
    void setKeepMemory(bool keep) { buf_.setKeepMemory(keep); }

private:
    KwMemStreamBuf buf_;
};

} // namespace KwCommonNS
