#include "CodecTestUtil.h"

#include <Codec/FtFilter.h>
#include <Codec/JpegAdapter.h>
#include <Codec/KwMemStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <tuple>

using namespace CodecTest;

namespace {

struct Decoded {
    int result = -1;
    int colorSpace = 0;
    int quality = 0;
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes samples;
};

Decoded jpegDecode(const Bytes& data)
{
    std::istringstream in(std::string(data.begin(), data.end()));
    Decoded d;
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    d.result = jpegReadImage(&in, &d.colorSpace, &bytes, &length, &d.quality, &d.width, &d.height,
                             &d.components);
    if (bytes != nullptr)
        d.samples.assign(bytes, bytes + length);
    FtFreeBuffer(&bytes);
    return d;
}

// A picture of our own: smooth gradients with a sharp edge and some noise.
Pnm testPicture(int width, int height)
{
    Pnm p {width, height, 3, Bytes(static_cast<size_t>(width * height * 3))};
    Bytes noise = randomBytes(p.samples.size(), 11);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>((y * width + x) * 3);
            p.samples[i] = static_cast<uint8_t>(x * 255 / width);
            p.samples[i + 1] = static_cast<uint8_t>(y * 255 / height);
            p.samples[i + 2] = static_cast<uint8_t>(x > width / 2 ? 200 : (noise[i] & 63));
        }
    }
    return p;
}

Bytes ppmOf(const Pnm& p)
{
    std::string header = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    Bytes out(header.begin(), header.end());
    out.insert(out.end(), p.samples.begin(), p.samples.end());
    return out;
}

// Our writer's JPEG data of a picture.
Bytes jpegOf(const Pnm& picture, bool progressive)
{
    std::ostringstream out;
    if (jpegWriteToStream(picture.samples.data(), picture.width, picture.height, 3, JPEG_CS_RGB, 75,
                          &out, 0, 0, 0, false, progressive)
        != 0)
        return {};
    const std::string written = out.str();
    return Bytes(written.begin(), written.end());
}

void expectLikeDjpeg(const std::string& path)
{
    SCOPED_TRACE(path);
    Decoded ours = jpegDecode(readFile(path));
    ASSERT_EQ(ours.result, 0);
    Pnm theirs = parsePnm(runTool("djpeg -pnm '" + path + "'"));
    ASSERT_GT(theirs.width, 0);
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    EXPECT_EQ(ours.components, theirs.components);
    EXPECT_TRUE(ours.samples == theirs.samples);
}

} // namespace

// Real files, and files cjpeg writes from a picture of ours in gray, RGB,
// YCbCr at 4:4:4 and 4:2:0, and progressive, decode sample for sample as
// djpeg decodes them.
TEST(JpegTest, DecodesLikeDjpeg)
{
    if (!haveTool("djpeg") || !haveTool("cjpeg"))
        GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
    for (const char* path : {"/usr/share/doc/afl++-doc/afl/testcases/images/jpeg/not_kitty.jpg",
                             "/usr/share/gocode/src/golang.org/x/image/testdata/go-turns-two-280x360.jpeg"}) {
        if (std::filesystem::exists(path))
            expectLikeDjpeg(path);
    }
    TempDir dir("jpeg-test");
    writeFile(dir.file("in.ppm"), ppmOf(testPicture(67, 45)));
    struct Variant {
        const char* name;
        const char* options;
        int colorSpace;
    };
    const Variant variants[] = {
        {"gray", "-grayscale", JPEG_CS_GRAY},
        {"rgb", "-rgb", JPEG_CS_RGB},
        {"444", "-sample 1x1", JPEG_CS_RGB},
        {"420", "-sample 2x2", JPEG_CS_RGB},
        {"progressive", "-progressive -sample 2x1", JPEG_CS_RGB},
    };
    for (const Variant& v : variants) {
        const std::string file = dir.file(std::string(v.name) + ".jpg");
        ASSERT_EQ(std::system(("cjpeg " + std::string(v.options) + " -outfile '" + file + "' '"
                               + dir.file("in.ppm") + "'")
                                  .c_str()),
                  0);
        expectLikeDjpeg(file);
        EXPECT_EQ(jpegDecode(readFile(file)).colorSpace, v.colorSpace) << v.name;
    }
}

// ImageMagick writes CMYK as Adobe does, inverted; the samples come out as
// stored, so they are ImageMagick's CMYK values inverted.
TEST(JpegTest, DecodesAnAdobeCmykFile)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "imagemagick is not installed";
    TempDir dir("jpeg-cmyk");
    writeFile(dir.file("in.ppm"), ppmOf(testPicture(40, 30)));
    ASSERT_EQ(std::system(("convert '" + dir.file("in.ppm") + "' -colorspace CMYK '"
                           + dir.file("cmyk.jpg") + "'")
                              .c_str()),
              0);
    Decoded ours = jpegDecode(readFile(dir.file("cmyk.jpg")));
    ASSERT_EQ(ours.result, 0);
    EXPECT_EQ(ours.colorSpace, JPEG_CS_CMYK);
    Bytes theirs = runTool("convert '" + dir.file("cmyk.jpg") + "' -depth 8 cmyk:-");
    ASSERT_EQ(ours.samples.size(), theirs.size());
    int worst = 0;
    for (size_t i = 0; i < theirs.size(); ++i)
        worst = std::max(worst, std::abs((255 - ours.samples[i]) - theirs[i]));
    EXPECT_LE(worst, 1);
}

TEST(JpegTest, QualityEstimate)
{
    // The first luminance value and the quality it stands for.
    const int cases[][2] = {{16, 52}, {1, 98}, {255, 3}, {8, 77}};
    for (const auto& c : cases)
        EXPECT_EQ(jpegEstimateQuality(c[0]), c[1]) << c[0];

    if (!haveTool("cjpeg"))
        GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
    // Files of cjpeg -quality q: the estimate inverts the library's table
    // scaling up to its integer rounding: from 2 below q (quality 100 gives
    // tables of 1, read as 98) to 3 above it.
    TempDir dir("jpeg-quality");
    writeFile(dir.file("in.ppm"), ppmOf(testPicture(16, 16)));
    for (int q : {5, 20, 49, 50, 61, 75, 86, 95, 100}) {
        const std::string file = dir.file("q" + std::to_string(q) + ".jpg");
        ASSERT_EQ(std::system(("cjpeg 2>/dev/null -quality " + std::to_string(q) + " -outfile '" + file + "' '"
                               + dir.file("in.ppm") + "'")
                                  .c_str()),
                  0);
        Bytes data = readFile(file);
        std::istringstream header(std::string(data.begin(), data.end()));
        int quality = -1;
        ASSERT_EQ(jpegReadQuality(&header, &quality), 0);
        EXPECT_GE(quality, q - 2) << q;
        EXPECT_LE(quality, q + 3) << q;
        EXPECT_EQ(jpegDecode(data).quality, quality) << q;
    }
}

namespace {

Bytes iccProfileOf(const Bytes& jpeg, int* result = nullptr)
{
    std::istringstream in(std::string(jpeg.begin(), jpeg.end()));
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    int r = jpegReadIccProfile(&in, &bytes, &length);
    if (result != nullptr)
        *result = r;
    Bytes got = bytes != nullptr ? Bytes(bytes, bytes + length) : Bytes();
    FtFreeBuffer(&bytes);
    return got;
}

// The JPEG data with APP2 ICC chunks (sequence, count, bytes) inserted
// after its start-of-image marker.
Bytes withIccChunks(const Bytes& jpeg, const std::vector<std::tuple<int, int, Bytes>>& chunks)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (const auto& [sequence, count, bytes] : chunks) {
        const size_t length = 2 + 14 + bytes.size();
        const uint8_t head[] = {0xFF, 0xE2, uint8_t(length >> 8), uint8_t(length & 0xFF)};
        out.insert(out.end(), head, head + 4);
        const char tag[] = "ICC_PROFILE";
        out.insert(out.end(), tag, tag + 12);
        out.push_back(static_cast<uint8_t>(sequence));
        out.push_back(static_cast<uint8_t>(count));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace

// A profile embedded by convert -profile comes back byte for byte; chunks
// are joined by their sequence numbers, and an incomplete set gives none.
TEST(JpegTest, ReadsTheEmbeddedIccProfile)
{
    const Pnm picture = testPicture(20, 20);
    const Bytes plain = jpegOf(picture, false);
    ASSERT_FALSE(plain.empty());
    int result = -1;
    EXPECT_TRUE(iccProfileOf(plain, &result).empty());
    EXPECT_EQ(result, 0);

    const Bytes a = randomBytes(60000, 1);
    const Bytes b = randomBytes(60000, 2);
    const Bytes c = randomBytes(123, 3);
    Bytes abc = a;
    abc.insert(abc.end(), b.begin(), b.end());
    abc.insert(abc.end(), c.begin(), c.end());
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, Bytes>> chunks;
        Bytes expected;
    };
    const Case cases[] = {
        {"one chunk", {{1, 1, c}}, c},
        {"three chunks in order", {{1, 3, a}, {2, 3, b}, {3, 3, c}}, abc},
        {"three chunks out of order", {{3, 3, c}, {1, 3, a}, {2, 3, b}}, abc},
        {"a chunk missing", {{1, 3, a}, {3, 3, c}}, {}},
        {"counts that disagree", {{1, 2, a}, {2, 3, b}}, {}},
        {"a chunk twice", {{1, 2, a}, {1, 2, a}}, {}},
        {"sequence 0", {{0, 1, a}}, {}},
    };
    for (const Case& k : cases) {
        Bytes got = iccProfileOf(withIccChunks(plain, k.chunks), &result);
        EXPECT_EQ(result, 0) << k.what;
        EXPECT_TRUE(got == k.expected) << k.what << ": " << got.size();
    }

    const std::string profile = "/usr/share/color/icc/sRGB.icc";
    if (!haveTool("convert") || !std::filesystem::exists(profile))
        GTEST_SKIP() << "imagemagick or icc-profiles-free is not installed";
    TempDir dir("jpeg-icc");
    writeFile(dir.file("in.ppm"), ppmOf(picture));
    ASSERT_EQ(std::system(("convert '" + dir.file("in.ppm") + "' -profile '" + profile + "' '"
                           + dir.file("icc.jpg") + "'")
                              .c_str()),
              0);
    EXPECT_TRUE(iccProfileOf(readFile(dir.file("icc.jpg"))) == readFile(profile));
}

// The filter: round trips, what the record receives, and failures.
TEST(JpegTest, DctFilter)
{
    const Pnm picture = testPicture(33, 21);
    Block in(picture.samples);
    Block coded;
    FilterPropWithCSTD prop;
    prop.filterType = FT_DCT;
    prop.para.columns = 33;
    prop.para.rows = 21;
    prop.para.colors = 3;
    prop.para.quality = 90;
    prop.colorCode = FT_CS_RGB;
    ASSERT_EQ(FtEncodeStream(in.block, coded.block, prop, FT_BUF_COMPLETE), FT_OK);

    // RGB input is coded as YCbCr and decodes to RGB with its quality.
    const Bytes codedBytes = coded.bytes();
    std::istringstream spaces(std::string(codedBytes.begin(), codedBytes.end()));
    int jpegSpace = 0;
    int outSpace = 0;
    ASSERT_EQ(jpegReadColorSpaces(&spaces, &jpegSpace, &outSpace), 0);
    EXPECT_EQ(jpegSpace, JPEG_CS_YCBCR);
    EXPECT_EQ(outSpace, JPEG_CS_RGB);
    Block decoded;
    FilterPropWithCSTD back;
    back.filterType = FT_DCT;
    back.colorCode = FT_CS_NONE;
    ASSERT_EQ(FtDecodeStreamWithCS(coded.block, decoded.block, back), FT_OK);
    EXPECT_EQ(back.colorCode, FT_CS_RGB);
    // Quality 90 makes a first table value of 3, which reads as 92.
    EXPECT_EQ(back.para.quality, 92);
    Bytes samples = decoded.bytes();
    ASSERT_EQ(samples.size(), picture.samples.size());
    // Lossy, and the noise in one channel suffers most: on average close.
    long total = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        total += std::abs(samples[i] - picture.samples[i]);
    EXPECT_LT(total / static_cast<long>(samples.size()), 8);

    // Gray samples with the colour flag: the library has no such conversion.
    Block gray(Bytes(33 * 21, 128));
    Block none;
    FilterPropWithCSTD grayProp = prop;
    grayProp.para.colors = 1;
    grayProp.colorCode = FT_CS_GRAY;
    grayProp.para.dctColorFlag = 1;
    EXPECT_EQ(FtEncodeStream(gray.block, none.block, grayProp, FT_BUF_COMPLETE), FT_ERR_DCT);
    grayProp.para.dctColorFlag = 0;
    EXPECT_EQ(FtEncodeStream(gray.block, none.block, grayProp, FT_BUF_COMPLETE), FT_OK);
    // A source shorter than the image is refused, not read past.
    Block shortSource(Bytes(10, 0));
    Block nothing;
    EXPECT_EQ(FtEncodeStream(shortSource.block, nothing.block, prop, FT_BUF_COMPLETE), FT_ERR_DCT);
    EXPECT_TRUE(nothing.bytes().empty());

    // An empty stream, and data that is no JPEG, fail and say so.
    for (const Bytes& bad : {Bytes(), bytesOf("not a jpeg at all")}) {
        Block badIn(bad);
        Block badOut;
        FilterPropWithCSTD badProp;
        badProp.filterType = FT_DCT;
        EXPECT_EQ(FtDecodeStreamWithCS(badIn.block, badOut.block, badProp), FT_ERR_DCT);
        EXPECT_TRUE(badOut.bytes().empty());
        EXPECT_EQ(badProp.colorCode, FT_CS_RGB);
        EXPECT_EQ(badProp.para.quality, 50);
    }
    std::istringstream empty;
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    EXPECT_EQ(jpegReadFromStream(&empty, nullptr, &bytes, &length, nullptr), 1);
    EXPECT_EQ(bytes, nullptr);
}

// Data cut short decodes (the rest of the image is what the library makes
// of an early end); a frame larger than the limits is refused before any
// sample memory is taken.
TEST(JpegTest, TruncatedAndOversizedData)
{
    const Bytes whole = jpegOf(testPicture(64, 64), true);
    ASSERT_FALSE(whole.empty());
    for (size_t cut : {whole.size() / 2, whole.size() - 2}) {
        Decoded d = jpegDecode(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        EXPECT_EQ(d.result, 0) << cut;
        EXPECT_EQ(d.samples.size(), 64u * 64u * 3u) << cut;
    }
    // The frame header of the file with its height set to 60000 and its
    // width to 60000: 3.6 billion pixels.
    Bytes big(whole.begin(), whole.end());
    for (size_t i = 0; i + 8 < big.size(); ++i) {
        if (big[i] == 0xFF && (big[i + 1] == 0xC0 || big[i + 1] == 0xC2)) {
            big[i + 5] = 0xEA;
            big[i + 6] = 0x60;
            big[i + 7] = 0xEA;
            big[i + 8] = 0x60;
            break;
        }
    }
    EXPECT_EQ(jpegDecode(big).result, 1);
}
