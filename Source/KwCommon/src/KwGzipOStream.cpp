/*
 * Compresses everything written to it into a gzip member on another stream. Bytes gather in a
 * 16384-byte put area; overflow() deflates them when it is full, and finish() deflates the rest
 * and writes the trailer. The target must outlive this stream, because the destructor also
 * finishes it.
 */
#include <KwCommon/KwGzipOStream.h>

#include <zlib.h>

#include <array>

namespace KwCommonNS {

// Collects the written bytes in a fixed input area and deflates it into a
// fixed output area whenever it is full; nothing is allocated per write.
class KwGzipOStream::Buf : public std::streambuf {
public:
    explicit Buf(std::ostream& target)
        : target_(target)
    {
        // 16 + window bits: a gzip header and trailer instead of zlib's.
        started_ = deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                       Z_DEFAULT_STRATEGY)
            == Z_OK;
        failed_ = !started_;
        setp(in_.data(), in_.data() + in_.size());
    }
    ~Buf() override
    {
        if (started_)
            deflateEnd(&z_);
    }

    // Only the first call does the work; later calls just repeat the result.
    bool finish()
    {
        if (!finished_) {
            finished_ = true;
            compress(Z_FINISH);
            target_.flush();
            if (!target_)
                failed_ = true;
            // Without a put area the next write lands in overflow(), which refuses it because
            // finished_ is set.
            setp(nullptr, nullptr);
        }
        return !failed_;
    }

protected:
    int_type overflow(int_type c) override
    {
        // compress() must come first: it empties the put area, which makes room for c.
        if (finished_ || !compress(Z_NO_FLUSH))
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    // Flushing only reports an earlier failure; pending bytes stay in the put area until it fills
    // or finish() runs.
    int sync() override { return failed_ ? -1 : 0; }

private:
    // Deflates the pending input; with Z_FINISH also the end of the member.
    bool compress(int flush)
    {
        if (failed_)
            return false;
        z_.next_in = reinterpret_cast<Bytef*>(pbase());
        z_.avail_in = static_cast<uInt>(pptr() - pbase());
        int rc;
        // Output space left over means deflate has taken all the input; when finishing, the loop
        // also waits for Z_STREAM_END, as the trailer may need another round.
        do {
            z_.next_out = reinterpret_cast<Bytef*>(out_.data());
            z_.avail_out = static_cast<uInt>(out_.size());
            rc = deflate(&z_, flush);
            if (rc == Z_STREAM_ERROR) {
                failed_ = true;
                return false;
            }
            target_.write(out_.data(), static_cast<std::streamsize>(out_.size() - z_.avail_out));
            if (!target_) {
                failed_ = true;
                return false;
            }
        } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        setp(in_.data(), in_.data() + in_.size());
        return true;
    }

    std::ostream& target_;
    z_stream z_ {};
    bool started_ = false;
    bool finished_ = false;
    bool failed_ = false;
    std::array<char, 16384> in_ {};
    std::array<char, 16384> out_ {};
};

KwGzipOStream::KwGzipOStream(std::ostream& target)
    : std::ostream(nullptr)
    , buf_(std::make_unique<Buf>(target))
{
    rdbuf(buf_.get());
}

// The result is lost here, so a caller that must know about write errors calls finish() itself
// first.
KwGzipOStream::~KwGzipOStream() { buf_->finish(); }

bool KwGzipOStream::finish()
{
    bool ok = buf_->finish();
    if (!ok)
        setstate(std::ios::badbit);
    return ok;
}

} // namespace KwCommonNS
