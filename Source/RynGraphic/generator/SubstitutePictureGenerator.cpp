// Writes the two built-in substitute pictures (a broken graphic and a
// missing preview) as raw deflate data of 32 x 32 four-bit BMP files into a
// C++ include file. Usage: SubstitutePictureGenerator <output.inc>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr int kBlack = 0;
constexpr int kGrey = 7;
constexpr int kWhite = 15;

using Picture = std::array<std::array<int, kSize>, kSize>; // [row from top][column]

Picture framedSquare()
{
    Picture p;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c)
            p[r][c] = (r == 0 || c == 0 || r == kSize - 1 || c == kSize - 1) ? kGrey : kWhite;
    }
    return p;
}

// A black band two pixels thick, outlined in grey, descending in four
// stair steps of six pixels from the right edge (rows 7 and 8) to the
// bottom edge (columns 7 and 8).
Picture brokenPicture()
{
    Picture p = framedSquare();
    std::array<std::array<bool, kSize>, kSize> band {};
    auto mark = [&band](int r0, int r1, int c0, int c1) {
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c)
                band[r][c] = true;
        }
    };
    const int lefts[] = { 25, 19, 13, 7 }; // where each run to the left ends
    const int bottoms[] = { 8, 14, 20, 26 }; // the lower row of each run
    int right = kSize - 1;
    for (int i = 0; i < 4; ++i) {
        mark(bottoms[i] - 1, bottoms[i], lefts[i], right); // to the left
        const int down = i < 3 ? bottoms[i + 1] : kSize - 1;
        mark(bottoms[i] - 1, down, lefts[i], lefts[i] + 1); // down
        right = lefts[i] + 1;
    }
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            if (band[r][c]) {
                p[r][c] = kBlack;
                continue;
            }
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if (rr >= 0 && rr < kSize && cc >= 0 && cc < kSize && band[rr][cc])
                        p[r][c] = kGrey;
                }
            }
        }
    }
    return p;
}

// A grey cross in the middle, rows and columns 10 to 21.
Picture noPreviewPicture()
{
    Picture p = framedSquare();
    for (int r = 10; r <= 21; ++r) {
        for (int c = 10; c <= 21; ++c) {
            const int d1 = (r - 10) - (c - 10);
            const int d2 = (r - 10) + (c - 10) - 11;
            if (std::abs(d1) <= 1 || std::abs(d2) <= 1)
                p[r][c] = kGrey;
        }
    }
    return p;
}

void le16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

void le32(std::vector<uint8_t>& v, uint32_t x)
{
    le16(v, x & 0xFFFF);
    le16(v, x >> 16);
}

std::vector<uint8_t> bmpFile(const Picture& p)
{
    std::vector<uint8_t> f;
    f.push_back('B');
    f.push_back('M');
    le32(f, 630);
    le16(f, 0);
    le16(f, 0);
    le32(f, 118);
    le32(f, 40);
    le32(f, kSize);
    le32(f, kSize);
    le16(f, 1);
    le16(f, 4);
    le32(f, 0);
    le32(f, 512);
    le32(f, 3780);
    le32(f, 3780);
    le32(f, 0);
    le32(f, 0);
    // The 16 standard colours, blue-green-red-reserved.
    const uint8_t rgb[16][3] = { { 0, 0, 0 }, { 128, 0, 0 }, { 0, 128, 0 }, { 128, 128, 0 }, { 0, 0, 128 },
        { 128, 0, 128 }, { 0, 128, 128 }, { 128, 128, 128 }, { 192, 192, 192 }, { 255, 0, 0 }, { 0, 255, 0 },
        { 255, 255, 0 }, { 0, 0, 255 }, { 255, 0, 255 }, { 0, 255, 255 }, { 255, 255, 255 } };
    for (const auto& c : rgb) {
        f.push_back(c[2]);
        f.push_back(c[1]);
        f.push_back(c[0]);
        f.push_back(0);
    }
    for (int r = kSize - 1; r >= 0; --r) { // bottom-up
        for (int c = 0; c < kSize; c += 2)
            f.push_back(uint8_t((p[r][c] << 4) | p[r][c + 1]));
    }
    return f;
}

std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& in)
{
    z_stream z {};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        std::exit(1);
    std::vector<uint8_t> out(2048);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::exit(1);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void writeArray(std::FILE* f, const char* name, const std::vector<uint8_t>& bytes)
{
    std::fprintf(f, "inline constexpr unsigned char %s[] = {", name);
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(f, "%s0x%02X,", i % 16 ? " " : "\n    ", bytes[i]);
    std::fprintf(f, "\n};\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.inc\n", argv[0]);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 1;
    std::fprintf(f, "// Generated by SubstitutePictureGenerator; raw deflate data of 630-byte BMP files.\n");
    writeArray(f, "kBrokenPictureDeflate", rawDeflate(bmpFile(brokenPicture())));
    writeArray(f, "kNoPreviewPictureDeflate", rawDeflate(bmpFile(noPreviewPicture())));
    return std::fclose(f) == 0 ? 0 : 1;
}
