#pragma once

#include <RynCommon/RyExport.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <streambuf>

namespace RynCommon {

// A byte source and sink supplied by the caller of the programming
// interface or a binding instead of a file.
class RYNCOMMON_API RyCustomStreamController {
public:
    RyCustomStreamController() = default;
    RyCustomStreamController(const RyCustomStreamController&) = default;
    RyCustomStreamController& operator=(const RyCustomStreamController&) = default;
    virtual ~RyCustomStreamController() = default;

    // The controller has a byte source.
    virtual bool hasInput() = 0;
    // The controller has a byte sink; an output stream is opened on it only
    // then.
    virtual bool hasOutput() = 0;
    // Reads at most size bytes into buffer; returns the count read, or a
    // negative value at the end of the data or on failure.
    virtual int read(char* buffer, int size) = 0;
    // Writes size bytes; returns the count written.
    virtual int write(const char* buffer, int size) = 0;
};

// A stream buffer over one controller. Input and output share one buffer of
// 8192 data bytes and 10 bytes of put-back, so a stream buffer serves
// either reading or writing, never both. Flushing hands nothing to the
// controller: output reaches it when the buffer is full and when the
// stream buffer is destroyed. Telling the output position works; seeking
// anywhere else fails.
class RYNCOMMON_API RyCustomStreamBuf : public std::streambuf {
public:
    static constexpr int DATA_SIZE = 8192;
    static constexpr int PUTBACK_SIZE = 10;
    static constexpr int BUFFER_SIZE = DATA_SIZE + PUTBACK_SIZE;

    // The controller is not owned and must outlive the stream buffer.
    explicit RyCustomStreamBuf(RyCustomStreamController* controller);
    // Hands the pending output to the controller once (a short write is
    // ignored).
    ~RyCustomStreamBuf() override;
    RyCustomStreamBuf(const RyCustomStreamBuf&) = delete;
    RyCustomStreamBuf& operator=(const RyCustomStreamBuf&) = delete;

    bool is_open() const { return buffer_ != nullptr; }

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    // Telling the output position (the bytes handed to the controller plus
    // the bytes pending), or seeking the output to where it is, answers
    // that position; every other seek moves nothing and answers -1.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
        std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;

private:
    // Hands the pending output to the controller: 0 when nothing is
    // pending, -1 when the controller wrote fewer bytes, else the count.
    int flushBuffer();
    // Writes the pending bytes; false on a short write (nothing changes).
    bool writePending();

    RyCustomStreamController* controller_;
    std::unique_ptr<char[]> buffer_;
    int64_t written_ = 0;
};

// A standard input and output stream over a caller's controller.
class RYNCOMMON_API RyCustomStream : public std::iostream {
public:
    explicit RyCustomStream(RyCustomStreamController* controller);
    // The stream buffer, a member, is destroyed (writing out what is
    // pending) before the stream's bases.
    ~RyCustomStream() override = default;

    bool is_open() const { return buf_.is_open(); }

private:
    RyCustomStreamBuf buf_;
};

} // namespace RynCommon
