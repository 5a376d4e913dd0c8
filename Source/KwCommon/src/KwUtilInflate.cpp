/*
 * Unpacks raw deflate data from memory into a stream through a 16 KiB buffer, and returns true
 * just when the compressed stream reaches its end within the limit and the writes succeed.
 */
#include <KwCommon/KwUtil.h>

#include <zlib.h>

#include <array>
#include <climits>
#include <ostream>

namespace KwCommonNS {

bool KwUtil::inflate2(const uint8_t* data, size_t size, std::ostream& out, uint64_t limit)
{
    z_stream z {};
    // Negative window bits: raw deflate data without a wrapper.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    std::array<char, 16384> buf;
    uint64_t total = 0;
    bool ok = false;
    size_t offered = 0;
    for (;;) {
        if (z.avail_in == 0 && offered < size) {
            // avail_in is a uInt, so input larger than UINT_MAX is offered in pieces.
            const size_t n = size - offered < size_t(UINT_MAX) ? size - offered : size_t(UINT_MAX);
            z.next_in = const_cast<Bytef*>(data + offered);
            z.avail_in = static_cast<uInt>(n);
            offered += n;
        }
        z.next_out = reinterpret_cast<Bytef*>(buf.data());
        z.avail_out = static_cast<uInt>(buf.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        const size_t produced = buf.size() - z.avail_out;
        total += produced;
        // Checked before the write, so no more than limit bytes reach out; output of earlier
        // passes stays there on failure.
        if (total > limit)
            break;
        out.write(buf.data(), static_cast<std::streamsize>(produced));
        if (!out)
            break;
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        // Z_BUF_ERROR with nothing produced can simply mean that the current piece is used up, so
        // the loop goes on if more input remains.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && produced == 0 && z.avail_in == 0 && offered < size))
            break; // corrupt, or the data ended before the stream did
    }
    inflateEnd(&z);
    return ok;
}

} // namespace KwCommonNS
