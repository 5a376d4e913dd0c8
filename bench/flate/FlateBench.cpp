// Flate throughput of the codec library against plain zlib on the same data:
// encoding at level 9 and decoding, in MB/s of uncompressed data, and the
// cost of the library's layer over zlib. Run by hand on a release build:
//   FlateBench [megabytes] [repetitions]

#include <Codec/FtFilter.h>

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Text-like data with some binary runs: compresses about 3:1, like the
// content streams and images that PDF files carry.
std::vector<uint8_t> makeData(size_t size)
{
    static const char* const kWords[] = { "the", "page", "stream", "object", "font", "0 0 1 rg",
                                          "BT", "ET", "Tf", "Tj", "re f", "q", "Q", "cm",
                                          "123.45", "678", "/F1", "12", "Td" };
    std::vector<uint8_t> data;
    data.reserve(size);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    while (data.size() < size) {
        if (next() % 64 == 0) {
            for (int i = 0; i < 64 && data.size() < size; ++i)
                data.push_back(static_cast<uint8_t>(next()));
        } else {
            const char* w = kWords[next() % (sizeof(kWords) / sizeof(kWords[0]))];
            for (; *w && data.size() < size; ++w)
                data.push_back(static_cast<uint8_t>(*w));
            if (data.size() < size)
                data.push_back(next() % 8 == 0 ? '\n' : ' ');
        }
    }
    return data;
}

// CPU time of this thread in seconds: unlike wall time it does not count
// the time the thread waits for a busy machine.
double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Best times of several runs of two contenders, in seconds; the runs
// alternate.
void best(int repetitions, const std::function<void()>& a, const std::function<void()>& b,
          double& bestA, double& bestB)
{
    bestA = bestB = 1e30;
    for (int i = 0; i < repetitions; ++i) {
        double start = cpuSeconds();
        a();
        double middle = cpuSeconds();
        b();
        double end = cpuSeconds();
        bestA = std::min(bestA, middle - start);
        bestB = std::min(bestB, end - middle);
    }
}

std::vector<uint8_t> zlibEncode(const std::vector<uint8_t>& in)
{
    z_stream zs {};
    deflateInit(&zs, 9);
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(in.size())));
    zs.next_in = const_cast<uint8_t*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Decodes into a freshly allocated buffer of the known size, as a caller
// that must hold the output would.
size_t zlibDecode(const std::vector<uint8_t>& in, size_t outSize)
{
    auto* out = static_cast<uint8_t*>(std::malloc(outSize));
    z_stream zs {};
    inflateInit(&zs);
    zs.next_in = const_cast<uint8_t*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(outSize);
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END)
        std::abort();
    size_t n = zs.total_out;
    inflateEnd(&zs);
    std::free(out);
    return n;
}

FtCMemBlockTD blockOf(const std::vector<uint8_t>& bytes)
{
    FtCMemBlockTD block;
    FtMemWriteData(block, bytes.data(), static_cast<int32_t>(bytes.size()));
    return block;
}

} // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<uint8_t> data = makeData(megabytes << 20);
    const double mb = double(data.size()) / (1 << 20);

    std::vector<uint8_t> compressed;
    FtCMemBlockTD source = blockOf(data);
    FtCMemBlockTD encoded;
    double zlibEnc, ftEnc, zlibDec, ftDec;
    best(
        std::max(3, repetitions / 3), [&] { compressed = zlibEncode(data); },
        [&] {
            if (FtEncodeFlate(source, encoded) != FT_OK)
                std::abort();
        },
        zlibEnc, ftEnc);
    if (size_t(encoded.length) != compressed.size()
        || std::memcmp(encoded.buffer, compressed.data(), compressed.size()) != 0)
        std::fprintf(stderr, "warning: encodings differ\n");
    best(
        repetitions,
        [&] {
            if (zlibDecode(compressed, data.size()) != data.size())
                std::abort();
        },
        [&] {
            FtCMemBlockTD decoded;
            FtMemRewind(encoded, FT_MODE_READ);
            if (FtDecodeFlate(encoded, decoded) != FT_OK || size_t(decoded.length) != data.size())
                std::abort();
            FtMemClear(decoded);
        },
        zlibDec, ftDec);
    FtMemClear(source);
    FtMemClear(encoded);

    std::printf("data: %.0f MB, compressed to %.1f%%, best CPU time of %d decodes and %d encodes\n",
                mb, 100.0 * double(compressed.size()) / double(data.size()), repetitions,
                std::max(3, repetitions / 3));
    std::printf("%-8s %12s %12s %10s\n", "", "zlib MB/s", "codec MB/s", "overhead");
    std::printf("%-8s %12.1f %12.1f %9.1f%%\n", "encode", mb / zlibEnc, mb / ftEnc,
                100.0 * (ftEnc / zlibEnc - 1));
    std::printf("%-8s %12.1f %12.1f %9.1f%%\n", "decode", mb / zlibDec, mb / ftDec,
                100.0 * (ftDec / zlibDec - 1));
    return 0;
}
