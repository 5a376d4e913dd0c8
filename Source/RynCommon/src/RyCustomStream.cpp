#include <RynCommon/RyCustomStream.h>

#include <algorithm>
#include <cstring>

namespace RynCommon {

RyCustomStreamBuf::RyCustomStreamBuf(RyCustomStreamController* controller)
    : controller_(controller)
    , buffer_(std::make_unique<char[]>(BUFFER_SIZE))
{
    char* b = buffer_.get();
    setg(b, b, b);
    // The put area ends one byte short of the buffer, so the character that
    // overflows a full area still fits and goes out with it.
    setp(b, b + BUFFER_SIZE - 1);
}

RyCustomStreamBuf::~RyCustomStreamBuf()
{
    flushBuffer();
}

RyCustomStreamBuf::int_type RyCustomStreamBuf::underflow()
{
    if (!buffer_)
        return traits_type::eof();
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());

    char* b = buffer_.get();
    int kept = static_cast<int>(std::min<std::ptrdiff_t>(gptr() - eback(), PUTBACK_SIZE));
    std::memmove(b, gptr() - kept, kept);
    int count = controller_ ? controller_->read(b + kept, DATA_SIZE) : -1;
    // A read of nothing is taken as the end of the data, as a negative
    // count is; a count beyond the size asked for is a faulty controller.
    if (count <= 0 || count > DATA_SIZE)
        return traits_type::eof();
    setg(b, b + kept, b + kept + count);
    return traits_type::to_int_type(*gptr());
}

bool RyCustomStreamBuf::writePending()
{
    int pending = static_cast<int>(pptr() - pbase());
    int count = controller_ ? controller_->write(pbase(), pending) : -1;
    if (count != pending)
        return false;
    written_ += pending;
    setp(buffer_.get(), buffer_.get() + BUFFER_SIZE - 1);
    return true;
}

RyCustomStreamBuf::int_type RyCustomStreamBuf::overflow(int_type c)
{
    if (!buffer_)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        // After a short write the whole buffer may still be pending; the
        // character is then refused rather than stored past the buffer.
        if (pptr() >= buffer_.get() + BUFFER_SIZE) {
            if (!writePending())
                return traits_type::eof();
        }
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    if (pptr() == pbase())
        return traits_type::not_eof(c);
    if (!writePending()) {
        // The character stays pending; the put area is widened to hold it,
        // so that its end never lies before the put position (the standard
        // bulk output copies epptr() - pptr() bytes).
        if (pptr() > epptr()) {
            int pending = static_cast<int>(pptr() - pbase());
            setp(buffer_.get(), buffer_.get() + BUFFER_SIZE);
            pbump(pending);
        }
        return traits_type::eof();
    }
    return traits_type::not_eof(c);
}

RyCustomStreamBuf::pos_type RyCustomStreamBuf::seekoff(
    off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    // Output only ever goes forward and its end is where the next byte
    // goes, so the one seek that can be done is to the output position
    // itself. Any other seek, and any seek of the input, which is not
    // counted, fails: a caller that measures a size or seeks back must
    // learn that the stream did not move.
    const off_type here = written_ + (pptr() - pbase());
    if (!(which & std::ios_base::out) || (which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type target = dir == std::ios_base::beg ? off : here + off;
    if (target != here)
        return pos_type(off_type(-1));
    return pos_type(here);
}

int RyCustomStreamBuf::flushBuffer()
{
    int pending = static_cast<int>(pptr() - pbase());
    if (pending == 0 || !buffer_)
        return 0;
    return writePending() ? pending : -1;
}

RyCustomStream::RyCustomStream(RyCustomStreamController* controller)
    : std::iostream(nullptr)
    , buf_(controller)
{
    rdbuf(&buf_);
}

} // namespace RynCommon
