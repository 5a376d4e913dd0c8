#include "CodecTestUtil.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace CodecTest;

namespace {

// A bilevel image packed as the coder takes it: rows of (width + 7) / 8
// bytes, a 1 bit white, spare bits 0.
struct Bilevel {
    int32_t width = 0;
    int32_t height = 0;
    Bytes bits;

    int32_t rowBytes() const { return (width + 7) / 8; }
};

struct Coded {
    int result = -100;
    Bytes bytes;
};

Coded ccittDecode(const Bytes& data, int32_t columns, int32_t rows, int32_t k, bool aligned = false,
                  uint32_t options = 0)
{
    FilterParaTD para;
    para.ccittOptions = options;
    para.columns = columns;
    para.rows = rows;
    para.k = k;
    para.encodedByteAlign = aligned ? 1 : 0;
    Coded out;
    out.result = decode(FT_CCITTFAX, data, out.bytes, para);
    return out;
}

Coded ccittEncode(const Bilevel& image, int32_t k, bool aligned = false)
{
    Block in(image.bits);
    Block out;
    FilterPropWithCSTD prop;
    prop.filterType = FT_CCITTFAX;
    prop.para.columns = image.width;
    prop.para.rows = image.height;
    prop.para.k = k;
    prop.para.encodedByteAlign = aligned ? 1 : 0;
    Coded coded;
    coded.result = FtEncodeStream(in.block, out.block, prop, FT_BUF_COMPLETE);
    coded.bytes = out.bytes();
    return coded;
}

// A binary PBM file (1 is black there).
Bilevel readPbm(const std::string& path)
{
    Bytes file = readFile(path);
    Bilevel image;
    int consumed = 0;
    std::string text(file.begin(), file.begin() + std::min<size_t>(file.size(), 64));
    if (std::sscanf(text.c_str(), "P4 %d %d%n", &image.width, &image.height, &consumed) != 2)
        return image;
    size_t offset = static_cast<size_t>(consumed) + 1; // one white-space byte
    size_t size = static_cast<size_t>(image.rowBytes()) * static_cast<size_t>(image.height);
    if (file.size() < offset + size)
        return {};
    image.bits.assign(file.begin() + static_cast<long>(offset),
                      file.begin() + static_cast<long>(offset + size));
    for (uint8_t& b : image.bits)
        b = static_cast<uint8_t>(~b);
    // Spare bits at the end of each row are 0 in the coder's rows.
    if (image.width % 8 != 0) {
        uint8_t mask = static_cast<uint8_t>(0xFF << (8 - image.width % 8));
        for (int32_t y = 0; y < image.height; ++y)
            image.bits[static_cast<size_t>(y * image.rowBytes() + image.rowBytes() - 1)] &= mask;
    }
    return image;
}

Bytes inverted(Bytes bits, int32_t width)
{
    const int32_t rowBytes = (width + 7) / 8;
    for (size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<uint8_t>(~bits[i]);
        if (width % 8 != 0 && static_cast<int32_t>(i % static_cast<size_t>(rowBytes)) == rowBytes - 1)
            bits[i] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
    }
    return bits;
}

// A TIFF file of one strip read with libtiff: the coded strip, the coding
// parameters and the rows libtiff decodes (a 1 bit white).
struct TiffStrip {
    bool ok = false;
    Bilevel decoded;
    Bytes raw;
    int compression = 0;
    uint32_t t4Options = 0;
    // Coded white runs are 0 bits in libtiff's data: with min-is-black,
    // the coded image is the visual one inverted.
    bool codedInverted = false;
};

TiffStrip readTiff(const std::string& path)
{
    TiffStrip strip;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr)
        return strip;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t compression = 0;
    uint16_t photometric = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (compression == COMPRESSION_CCITTFAX3)
        TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &strip.t4Options);
    strip.compression = compression;
    strip.decoded.width = static_cast<int32_t>(width);
    strip.decoded.height = static_cast<int32_t>(height);
    if (TIFFNumberOfStrips(tif) == 1) {
        uint64_t* counts = nullptr;
        TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts);
        strip.raw.resize(counts[0]);
        tmsize_t rawSize = TIFFReadRawStrip(tif, 0, strip.raw.data(), static_cast<tmsize_t>(counts[0]));
        strip.decoded.bits.resize(static_cast<size_t>(strip.decoded.rowBytes()) * height);
        tmsize_t size = TIFFReadEncodedStrip(tif, 0, strip.decoded.bits.data(),
                                             static_cast<tmsize_t>(strip.decoded.bits.size()));
        strip.ok = rawSize == static_cast<tmsize_t>(counts[0])
            && size == static_cast<tmsize_t>(strip.decoded.bits.size());
        strip.codedInverted = photometric == PHOTOMETRIC_MINISBLACK;
        if (photometric == PHOTOMETRIC_MINISWHITE)
            strip.decoded.bits = inverted(strip.decoded.bits, strip.decoded.width);
    }
    TIFFClose(tif);
    return strip;
}

// Wraps coded data in a one-strip TIFF file and decodes it with libtiff.
Bytes decodeWithLibtiff(const Bytes& coded, const Bilevel& like, uint16_t compression)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("ccitt-test-" + std::to_string(::getpid()) + ".tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(like.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(like.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(like.height));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFWriteRawStrip(tif, 0, const_cast<uint8_t*>(coded.data()), static_cast<tmsize_t>(coded.size()));
    TIFFClose(tif);
    TiffStrip strip = readTiff(path.string());
    std::filesystem::remove(path);
    return strip.ok ? strip.decoded.bits : Bytes();
}

const std::string kGopherDir = "/usr/share/gocode/src/golang.org/x/image/ccitt/testdata/";

} // namespace

// The raw streams of the Go image library's facsimile tests (a 153 x 55
// picture, Group 3 one-dimensional with EOLs and Group 4, plain, byte
// aligned, inverted and with their end codes cut off) all decode to what
// libtiff makes of the plain Group 4 stream, with a known and with an
// unknown row count.
TEST(CcittTest, DecodesTheGoImageLibraryStreams)
{
    const Bytes g4 = readFile(kGopherDir + "bw-gopher.ccitt_group4");
    if (g4.empty())
        GTEST_SKIP() << "golang-golang-x-image-dev is not installed";
    Bilevel like {153, 55, {}};
    const Bytes expected = decodeWithLibtiff(g4, like, COMPRESSION_CCITTFAX4);
    ASSERT_EQ(expected.size(), 20u * 55u);

    for (const char* name : {"bw-gopher", "bw-gopher-aligned", "bw-gopher-inverted",
                             "bw-gopher-inverted-aligned", "bw-gopher-truncated0",
                             "bw-gopher-truncated1"}) {
        for (int k : {0, -1}) {
            const std::string file = kGopherDir + name + (k == 0 ? ".ccitt_group3" : ".ccitt_group4");
            SCOPED_TRACE(file);
            const Bytes data = readFile(file);
            ASSERT_FALSE(data.empty());
            const bool aligned = std::string(name).find("aligned") != std::string::npos;
            const bool invert = std::string(name).find("inverted") != std::string::npos;
            // The Group 3 streams begin every row with an EOL.
            const uint32_t options = k == 0 ? 4 : 0;
            Coded got = ccittDecode(data, 153, 55, k, aligned, options);
            EXPECT_EQ(got.result, FT_OK);
            EXPECT_EQ(invert ? inverted(got.bytes, 153) : got.bytes, expected);
            if (std::string(name).find("truncated") == std::string::npos) {
                got = ccittDecode(data, 153, 0, k, aligned, options);
                EXPECT_EQ(got.result, FT_OK);
                EXPECT_EQ(invert ? inverted(got.bytes, 153) : got.bytes, expected);
            }
        }
    }
}

// A page written by ImageMagick (raw Group 4 and Group 3 streams) and by
// tiffcp (Group 4, Group 3 one- and two-dimensional strips) decodes to the
// page's bits, and to what libtiff decodes from the same strips.
TEST(CcittTest, DecodesStreamsOfOtherCoders)
{
    const Bilevel page = readPbm(testData("ccitt/page.pbm"));
    ASSERT_EQ(page.width, 300);
    ASSERT_EQ(page.height, 120);

    Coded got = ccittDecode(readFile(testData("ccitt/page.g4")), 300, 120, -1);
    EXPECT_EQ(got.result, FT_OK);
    EXPECT_EQ(got.bytes, page.bits) << "ImageMagick group4";
    got = ccittDecode(readFile(testData("ccitt/page.g3")), 300, 120, 0);
    EXPECT_EQ(got.result, FT_OK);
    EXPECT_EQ(got.bytes, page.bits) << "ImageMagick g3";

    for (const char* name : {"page-g4.tif", "page-g3-1d.tif", "page-g3-2d.tif"}) {
        SCOPED_TRACE(name);
        const TiffStrip strip = readTiff(testData(std::string("ccitt/") + name));
        ASSERT_TRUE(strip.ok);
        EXPECT_EQ(strip.decoded.bits, page.bits);
        int32_t k = strip.compression == COMPRESSION_CCITTFAX4 ? -1
            : (strip.t4Options & GROUP3OPT_2DENCODING) != 0 ? 1
                                                            : 0;
        got = ccittDecode(strip.raw, 300, 120, k, (strip.t4Options & GROUP3OPT_FILLBITS) != 0);
        EXPECT_EQ(got.result, FT_OK);
        EXPECT_EQ(strip.codedInverted ? inverted(got.bytes, 300) : got.bytes, page.bits);
    }
}

// Our coder's output of the same pages, in a TIFF file, decodes with
// libtiff to the source bits (Group 4, and byte-aligned one-dimensional
// coding, which is TIFF's Modified Huffman), and every variant decodes back
// with our decoder.
TEST(CcittTest, EncodedPagesDecodeWithLibtiff)
{
    std::vector<Bilevel> pages = {readPbm(testData("ccitt/page.pbm"))};
    Bilevel noise {77, 40, randomBytes(10 * 40, 7)};
    for (int32_t y = 0; y < noise.height; ++y)
        noise.bits[static_cast<size_t>(y * 10 + 9)] &= 0xF8; // 77 = 9 x 8 + 5
    pages.push_back(noise);
    const Bytes gopher = readFile(kGopherDir + "bw-gopher.ccitt_group4");
    if (!gopher.empty())
        pages.push_back({153, 55, ccittDecode(gopher, 153, 55, -1).bytes});

    for (const Bilevel& page : pages) {
        SCOPED_TRACE(page.width);
        Coded g4 = ccittEncode(page, -1);
        ASSERT_EQ(g4.result, FT_OK);
        EXPECT_EQ(decodeWithLibtiff(g4.bytes, page, COMPRESSION_CCITTFAX4), page.bits);
        Coded mh = ccittEncode(page, 0, true);
        ASSERT_EQ(mh.result, FT_OK);
        EXPECT_EQ(decodeWithLibtiff(mh.bytes, page, COMPRESSION_CCITTRLE), page.bits);
        for (int32_t k : {0, -1, 4}) {
            for (bool aligned : {false, true}) {
                Coded coded = ccittEncode(page, k, aligned);
                ASSERT_EQ(coded.result, FT_OK);
                Coded back = ccittDecode(coded.bytes, page.width, page.height, k == 0 ? 0 : -1, aligned);
                EXPECT_EQ(back.result, FT_OK) << k << aligned;
                EXPECT_EQ(back.bytes, page.bits) << k << aligned;
            }
        }
    }
}

// Packs a string of 0 and 1 characters (others ignored), padded with 0 bits.
Bytes packBits(const std::string& text)
{
    Bytes out;
    int count = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            continue;
        if (count % 8 == 0)
            out.push_back(0);
        if (c == '1')
            out.back() |= static_cast<uint8_t>(0x80 >> (count % 8));
        ++count;
    }
    return out;
}

// Hand-made streams: the codes of small cases, and what damaged or cut-off
// data gives.
TEST(CcittTest, SmallCasesAndDamagedData)
{
    const std::string eol = "000000000001";
    const std::string fill129(129, '0');
    struct Case {
        const char* what;
        std::string bits;
        int32_t columns;
        int32_t rows;
        int32_t k;
        int32_t align;
        int result;
        Bytes expected;
    };
    const Case cases[] = {
        {"8 white pixels: white code 8", "10011", 8, 1, 0, 0, FT_OK, {0xFF}},
        {"a row starting black: white 0, black 4, white 4", "00110101 011 1011", 8, 1, 0, 0,
         FT_OK, {0x0F}},
        {"rows preceded by EOLs decode the same", eol + "10011" + eol + "10011", 8, 2, 0, 0,
         FT_OK, {0xFF, 0xFF}},
        {"byte-aligned rows", "10011000 10011", 8, 2, 0, 1, FT_OK, {0xFF, 0xFF}},
        {"a white run of 3000: make-up 2560, make-up 384, terminating 56",
         "000000011111 00110111 01011001", 3000, 1, 0, 0, FT_OK, Bytes(375, 0xFF)},
        {"Group 4 all white: one V0 per row", "111" + eol + eol, 16, 3, -1, 0, FT_OK,
         Bytes(6, 0xFF)},
        {"Group 4 with unknown rows stops at the end-of-block", "111" + eol + eol, 16, 0, -1, 0,
         FT_OK, Bytes(6, 0xFF)},
        {"any negative K is Group 4", "111" + eol + eol, 16, 3, -5, 0, FT_OK, Bytes(6, 0xFF)},
        // Tag bit 1 (a one-dimensional row: black 0 ... white 4 black 4),
        // then tag bit 0 and V0 V0 V0: the same row again.
        {"mixed coding with K > 0", eol + "1 1011 011" + eol + "0 1 1 1", 8, 2, 2, 0, FT_OK,
         {0xF0, 0xF0}},
        {"an extension code is passed over", "0000001 111 111", 16, 3, -1, 0, FT_OK,
         Bytes(6, 0xFF)},
        {"more than 128 fill bits end the row, white",
         "0111" + fill129 + "00110101 000101", 8, 2, 0, 0, FT_OK, {0xFF, 0x00}},
        {"data ending at a row boundary", "10011", 8, 3, 0, 0, FT_ERR_CCITT_TRUNCATED, {0xFF}},
        {"data ending inside a row: white to its end", "0111 0000", 8, 2, 0, 0,
         FT_ERR_CCITT_TRUNCATED, {0xFF}},
        {"a Group 4 row cut after a vertical mode to black", "010", 16, 2, -1, 0,
         FT_ERR_CCITT_TRUNCATED, {0xFF, 0xFF}},
        {"empty data", "", 8, 2, -1, 0, FT_ERR_CCITT_TRUNCATED, {}},
        {"columns 0", "10011", 0, 1, 0, 0, FT_ERR_CCITT_MEMORY, {}},
        {"an image beyond the limits", "10011", 1 << 20, 1 << 20, 0, 0, FT_ERR_CCITT_MEMORY, {}},
    };
    for (const Case& c : cases) {
        Coded got = ccittDecode(packBits(c.bits), c.columns, c.rows, c.k, c.align != 0);
        EXPECT_EQ(got.result, c.result) << c.what;
        EXPECT_EQ(got.bytes, c.expected) << c.what;
    }

    // The encoder writes the same codes.
    EXPECT_EQ(ccittEncode({8, 1, {0xFF}}, 0).bytes, packBits("10011"));
    EXPECT_EQ(ccittEncode({8, 1, {0x0F}}, 0).bytes, packBits("00110101 011 1011"));
    EXPECT_EQ(ccittEncode({8, 2, {0xFF, 0xFF}}, 0, true).bytes, packBits("10011000 10011"));
    EXPECT_EQ(ccittEncode({3000, 1, Bytes(375, 0xFF)}, 0).bytes,
              packBits("000000011111 00110111 01011001"));
    EXPECT_EQ(ccittEncode({16, 3, Bytes(6, 0xFF)}, -1).bytes, packBits("111" + eol + eol));
    // Byte-aligned Group 4 ends with the end-of-block bytes 00 10 01.
    EXPECT_EQ(ccittEncode({16, 1, Bytes(2, 0xFF)}, -1, true).bytes, Bytes({0x80, 0x00, 0x10, 0x01}));
    // A source shorter than its rows is refused.
    Coded shortSource = ccittEncode({8, 2, {0xFF}}, 0);
    EXPECT_EQ(shortSource.result, FT_ERR_CCITT_TRUNCATED);
    EXPECT_TRUE(shortSource.bytes.empty());
}

// Every prefix of a real Group 4 page decodes without fault: the rows read
// before the cut are the page's, and the result tells that data is missing.
TEST(CcittTest, TruncatedPagesKeepTheirFirstRows)
{
    const Bilevel page = readPbm(testData("ccitt/page.pbm"));
    const Bytes g4 = readFile(testData("ccitt/page.g4"));
    ASSERT_FALSE(g4.empty());
    for (size_t cut = 0; cut < g4.size(); cut += 7) {
        Coded got = ccittDecode(Bytes(g4.begin(), g4.begin() + static_cast<long>(cut)), 300, 120, -1);
        if (got.result == FT_OK) {
            // Only the end-of-block code was cut off.
            EXPECT_EQ(got.bytes, page.bits) << cut;
            continue;
        }
        ASSERT_EQ(got.result, FT_ERR_CCITT_TRUNCATED) << cut;
        ASSERT_LT(got.bytes.size(), page.bits.size()) << cut;
        ASSERT_EQ(got.bytes.size() % 38, 0u) << cut;
        // All rows but the last, cut one are exact.
        size_t whole = got.bytes.empty() ? 0 : got.bytes.size() - 38;
        EXPECT_TRUE(std::equal(got.bytes.begin(), got.bytes.begin() + static_cast<long>(whole),
                               page.bits.begin()))
            << cut;
    }
}
