#pragma once

// The codec library's own memory stream: a standard input-and-output stream
// over a queue of fixed-size blocks, optionally filled on demand from a
// source stream. Distinct from the common library's KwCommonNS::KwMemStream.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>

class KwMemStreamBuf : public std::streambuf {
public:
    // An empty buffer of blocks of blockSize bytes (at least 2). When source
    // is given, new blocks are read from it as reading or seeking reaches
    // beyond what was read; with ownsSource the buffer deletes it once it is
    // exhausted and at destruction.
    KwMemStreamBuf(std::istream* source, uint32_t blockSize, bool ownsSource);
    ~KwMemStreamBuf() override;

    KwMemStreamBuf(const KwMemStreamBuf&) = delete;
    KwMemStreamBuf& operator=(const KwMemStreamBuf&) = delete;

    uint32_t getBlockSize() const { return blockSize_; }

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    int64_t size() const;
    char* blockStart(size_t index) const { return blocks_[index].get(); }
    // Bytes readable in a block: the block size, or the fill of the last.
    uint32_t limitOf(size_t index) const;
    void appendBlock(bool readSource);
    void dropSource();
    void updateFill();
    void placeGet(size_t index, uint32_t offset);
    void placePut(size_t index, uint32_t offset);

    std::deque<std::unique_ptr<char[]>> blocks_;
    size_t getBlock_ = 0;    // block under the get area
    size_t putBlock_ = 0;    // block under the put area
    uint32_t lastFill_ = 0;  // valid bytes in the last block
    uint32_t blockSize_;
    std::istream* source_;
    bool ownsSource_;
};

class KwMemStream : public std::iostream {
public:
    KwMemStream(std::istream* source, uint32_t blockSize, bool ownsSource);

    KwMemStreamBuf* rdbuf() { return &buf_; }

private:
    KwMemStreamBuf buf_;
};

// A memory stream without source whose block size follows from the size
// hint (8192 for 0); null when memory is missing.
std::unique_ptr<KwMemStream> createMemStream(size_t sizeHint);
