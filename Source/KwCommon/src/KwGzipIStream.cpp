/*
 * Decompresses gzip data from another stream while it is being read. An empty get area calls
 * underflow(), which refills the compressed input, inflates up to 16384 bytes and exposes them as
 * the new get area. Errors and the normal end both look like end of file to the reader, so
 * failure() has to be checked afterwards to tell them apart.
 */
#include <KwCommon/KwGzipIStream.h>

#include "KwCommonLimits.h"

#include <zlib.h>

#include <array>

namespace KwCommonNS {

// Inflates the source in chunks into a fixed output area; nothing is
// allocated per read.
class KwGzipIStream::Buf : public std::streambuf {
public:
    explicit Buf(std::istream& source)
        : source_(source)
    {
        // 16 + window bits: gzip header and trailer, no zlib wrapper.
        if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK)
            failure_ = "cannot start gzip decompression";
        else
            started_ = true;
    }
    ~Buf() override
    {
        if (started_)
            inflateEnd(&z_);
    }

    const std::string& failure() const { return failure_; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (!started_ || done_ || !failure_.empty())
            return traits_type::eof();
        z_.next_out = reinterpret_cast<Bytef*>(out_.data());
        z_.avail_out = static_cast<uInt>(out_.size());
        // Runs until at least one byte comes out, since inflate may consume header bytes or a
        // whole chunk without producing output.
        while (z_.avail_out == out_.size()) {
            if (z_.avail_in == 0 && !refill())
                break;
            int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                done_ = true;
                break;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                failure_ = "corrupt gzip data";
                break;
            }
        }
        size_t produced = out_.size() - z_.avail_out;
        // Bytes inflated before the source ran out are delivered first; the next call then
        // produces nothing and records the failure.
        if (produced == 0 && !done_ && failure_.empty())
            failure_ = "gzip data cut short";
        total_ += produced;
        // The limit is checked before the chunk is exposed, so the chunk that crosses it is never
        // handed to the reader.
        if (total_ > KwGzipLimits::MAX_OUTPUT) {
            failure_ = "gzip data decompresses to more than "
                + std::to_string(KwGzipLimits::MAX_OUTPUT) + " bytes";
            return traits_type::eof();
        }
        setg(out_.data(), out_.data(), out_.data() + produced);
        return produced ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }

private:
    // Reads the next compressed chunk; false at the end of the source.
    bool refill()
    {
        source_.read(in_.data(), static_cast<std::streamsize>(in_.size()));
        std::streamsize n = source_.gcount();
        if (n <= 0)
            return false;
        z_.next_in = reinterpret_cast<Bytef*>(in_.data());
        z_.avail_in = static_cast<uInt>(n);
        return true;
    }

    std::istream& source_;
    z_stream z_ {};
    bool started_ = false;
    bool done_ = false;
    uint64_t total_ = 0;
    std::string failure_;
    std::array<char, 16384> in_ {};
    std::array<char, 16384> out_ {};
};

KwGzipIStream::KwGzipIStream(std::istream& source)
    : std::istream(nullptr)
    , buf_(std::make_unique<Buf>(source))
{
    // The base starts without a buffer because buf_ is built after it; rdbuf() also clears the bad
    // state this left.
    rdbuf(buf_.get());
}

KwGzipIStream::~KwGzipIStream() = default;

const std::string& KwGzipIStream::failure() const { return buf_->failure(); }

} // namespace KwCommonNS
