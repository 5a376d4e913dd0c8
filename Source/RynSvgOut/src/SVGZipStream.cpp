/*
 * Gzip-compresses what is written to a stream on its way to another stream. Bytes gather in the
 * input area, compressInput hands them to zlib, and writeOutput passes on each full output area.
 * finish drains zlib and writes the trailer; the destructor runs it as well, but only a direct
 * call tells the caller whether the save succeeded. A failure is kept in failed_ and stops further
 * compression.
 */
#include "SVGZipStream.h"

#include <zlib.h>

namespace RynSvgOutNS {

// Owns the zlib state. open is true only between a successful deflateInit2_ and deflateEnd, so the
// state is released once at most.
struct SVGZipStreamBuf::Deflater {
    z_stream z{};
    bool open = false;

    ~Deflater()
    {
        if (open)
            deflateEnd(&z);
    }
};

namespace {

// A 15-bit window with the gzip header and trailer.
constexpr int kGzipWindowBits = 31;
constexpr int kMemoryLevel = 9;

} // namespace

SVGZipStreamBuf::SVGZipStreamBuf(std::ostream& target)
    : target_(target), deflater_(std::make_unique<Deflater>())
{
    setp(input_.data(), input_.data() + input_.size());
    deflater_->open = deflateInit2_(&deflater_->z, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                                    Z_DEFAULT_STRATEGY, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) == Z_OK;
    failed_ = !deflater_->open;
    deflater_->z.next_out = reinterpret_cast<Bytef*>(output_.data());
    deflater_->z.avail_out = static_cast<uInt>(output_.size());
}

SVGZipStreamBuf::~SVGZipStreamBuf()
{
    finish();
}

bool SVGZipStreamBuf::writeOutput(std::size_t bytes)
{
    if (bytes != 0 && !target_.write(output_.data(), static_cast<std::streamsize>(bytes)))
        failed_ = true;
    deflater_->z.next_out = reinterpret_cast<Bytef*>(output_.data());
    deflater_->z.avail_out = static_cast<uInt>(output_.size());
    return !failed_;
}

bool SVGZipStreamBuf::compressInput()
{
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    // setp moves only the pointers, so the bytes stay in input_ for zlib; their number has to be
    // taken before this. The empty area also gives overflow room for its character.
    setp(input_.data(), input_.data() + input_.size());
    if (failed_)
        return false;
    z_stream& z = deflater_->z;
    z.next_in = reinterpret_cast<Bytef*>(input_.data());
    z.avail_in = static_cast<uInt>(n);
    while (z.avail_in != 0) {
        const int rc = deflate(&z, Z_NO_FLUSH);
        // With input and output room both present zlib can make progress, so Z_BUF_ERROR counts as
        // a failure here, unlike in finish.
        if (rc == Z_STREAM_ERROR || rc == Z_BUF_ERROR) {
            failed_ = true;
            return false;
        }
        // A partly filled output area is kept for the next call; only full ones of 15360 bytes are
        // written.
        if (z.avail_out == 0 && !writeOutput(output_.size()))
            return false;
    }
    return true;
}

SVGZipStreamBuf::int_type SVGZipStreamBuf::overflow(int_type c)
{
    if (finished_ || !compressInput())
        return traits_type::eof();
    // An eof argument only asks for the input area to be emptied; there is no character to store.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// Hands the buffered bytes to zlib, which may hold them back. A flush therefore does not bring the
// target up to date; finish does.
int SVGZipStreamBuf::sync()
{
    if (finished_)
        return failed_ ? -1 : 0;
    return compressInput() ? 0 : -1;
}

bool SVGZipStreamBuf::finish()
{
    if (finished_)
        return !failed_;
    // Set before the work, so that a second call, such as the destructor's, only answers the
    // earlier result.
    finished_ = true;
    if (compressInput()) {
        z_stream& z = deflater_->z;
        // Z_FINISH is repeated with a fresh output area until zlib reports the end. With 20000
        // compressed bytes left and an empty area, the first round writes 15360 and the second the
        // last 4640.
        for (;;) {
            const int rc = deflate(&z, Z_FINISH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                failed_ = true;
                break;
            }
            if (rc == Z_STREAM_END) {
                writeOutput(output_.size() - z.avail_out);
                break;
            }
            // Z_OK or Z_BUF_ERROR with a full area: write it and go on.
            if (z.avail_out != 0 || !writeOutput(output_.size())) {
                failed_ = true;
                break;
            }
        }
    }
    if (deflater_->open) {
        deflateEnd(&deflater_->z);
        deflater_->open = false;
    }
    // Without an input area the next character goes to overflow, which refuses it.
    setp(nullptr, nullptr);
    if (!target_.flush())
        failed_ = true;
    return !failed_;
}

SVGZipStream::SVGZipStream(std::ostream& target)
    : std::ostream(nullptr), buf_(target)
{
    // The base class is constructed before buf_, so it starts with a null buffer and the bad bit
    // set. Installing the buffer clears that bit, which is why a failed compressor is reported
    // only afterwards.
    rdbuf(&buf_);
    if (buf_.failed())
        setstate(std::ios::badbit);
}

SVGZipStream::~SVGZipStream() = default;

bool SVGZipStream::finish()
{
    flush();
    // bad() adds any write that the stream had already seen fail.
    const bool ok = buf_.finish() && !bad();
    if (!ok)
        setstate(std::ios::badbit);
    return ok;
}

} // namespace RynSvgOutNS
