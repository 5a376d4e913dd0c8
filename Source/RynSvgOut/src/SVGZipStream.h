#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <streambuf>

namespace RynSvgOutNS {

// A stream buffer that gzip-compresses what is written into it and writes
// the compressed bytes to a target stream (the caller's, never closed) in
// blocks of kAreaSize bytes. The gzip data is complete when the buffer is
// destroyed or finish() has run.
//
// A compressor failure or a target that stops taking bytes is remembered:
// the buffer takes no more bytes, so the stream over it goes bad and the
// writer reports the save as failed instead of leaving a cut file behind.
class SVGZipStreamBuf : public std::streambuf {
public:
    static constexpr int kAreaSize = 15360;

    explicit SVGZipStreamBuf(std::ostream& target);
    ~SVGZipStreamBuf() override;
    SVGZipStreamBuf(const SVGZipStreamBuf&) = delete;
    SVGZipStreamBuf& operator=(const SVGZipStreamBuf&) = delete;

    // Compresses what is left, writes the gzip trailer and flushes the
    // target; true when the whole gzip data reached it. Runs once.
    bool finish();
    bool failed() const { return failed_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    struct Deflater;

    // Compresses the bytes of the input area and empties it.
    bool compressInput();
    bool writeOutput(std::size_t bytes);

    std::array<char, kAreaSize> input_{};
    std::array<char, kAreaSize> output_{};
    std::ostream& target_;
    std::unique_ptr<Deflater> deflater_;
    bool failed_ = false;
    bool finished_ = false;
};

// An output stream over an SVGZipStreamBuf, for one save.
class SVGZipStream : public std::ostream {
public:
    explicit SVGZipStream(std::ostream& target);
    ~SVGZipStream() override;

    // Completes the gzip data; false when any of it did not reach the
    // target.
    bool finish();

private:
    SVGZipStreamBuf buf_;
};

} // namespace RynSvgOutNS
