/*
 * Feeds the decompressing stream with gzip data made in memory and checks both the bytes it
 * delivers and the reason it gives for stopping. A reader sees the same end of stream for
 * complete, truncated, corrupt and oversized data, so failure() has to be asked afterwards; an
 * empty text means a proper end.
 */
#include <KwCommon/KwGzipIStream.h>

#include "KwCommonLimits.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <sstream>
#include <string>

using namespace KwCommonNS;

namespace {

// gzip data of `size` copies of `fill`, compressed in pieces so that the
// plain data never has to exist at once.
std::string gzipOf(uint64_t size, char fill)
{
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
    z_stream z {};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string in(1 << 20, fill);
    std::string out;
    char buf[1 << 16];
    uint64_t left = size;
    do {
        size_t n = left < in.size() ? static_cast<size_t>(left) : in.size();
        left -= n;
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(n);
        int flush = left ? Z_NO_FLUSH : Z_FINISH;
        // A completely filled buffer may mean that more output is waiting, so deflate runs again
        // until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
    } while (left);
    deflateEnd(&z);
    return out;
}

std::string readAll(KwGzipIStream& in)
{
    std::string all;
    char buf[4096];
    // The last read usually comes up short and fails, yet its bytes count, hence the look at
    // gcount.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        all.append(buf, static_cast<size_t>(in.gcount()));
    return all;
}

} // namespace

TEST(KwGzipIStreamTest, DecompressesAndTellsFailuresFromTheEnd)
{
    std::istringstream good(gzipOf(100000, 'a'));
    KwGzipIStream in(good);
    EXPECT_EQ(readAll(in), std::string(100000, 'a'));
    EXPECT_EQ(in.failure(), "");

    std::string cut = gzipOf(100000, 'b');
    std::istringstream shortSource(cut.substr(0, cut.size() / 2));
    KwGzipIStream shortIn(shortSource);
    readAll(shortIn);
    EXPECT_EQ(shortIn.failure(), "gzip data cut short");

    // The length is given because the header holds a zero byte, which would end the string early.
    std::istringstream garbage(std::string("\x1F\x8B\x08\x00garbage and more garbage", 28));
    KwGzipIStream garbageIn(garbage);
    EXPECT_EQ(readAll(garbageIn), "");
    EXPECT_EQ(garbageIn.failure(), "corrupt gzip data");
}

TEST(KwGzipIStreamTest, StopsADecompressionBomb)
{
    // One MiB more than the limit allows.
    std::istringstream bomb(gzipOf(KwGzipLimits::MAX_OUTPUT + (1 << 20), '\0'));
    KwGzipIStream in(bomb);
    uint64_t total = 0;
    char buf[1 << 16];
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        total += static_cast<uint64_t>(in.gcount());
    EXPECT_LE(total, KwGzipLimits::MAX_OUTPUT);
    EXPECT_EQ(in.failure(), "gzip data decompresses to more than 268435456 bytes");
}
