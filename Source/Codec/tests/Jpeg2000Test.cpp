/*
 * Checks the JPEG 2000 reader, writer and filter against hand-built boxes, pictures made here and,
 * where installed, the opj_compress, opj_decompress and exiftool programs. The box helpers
 * assemble small JP2 files byte by byte, so the header readers can be tested on exact values and
 * on damaged input. jpxEncode and jpxDecode wrap the buffer interface: they copy the result into
 * Bytes and free the library's buffer, and the tests compare these copies. Tests that depend on
 * the OpenJPEG tools skip themselves when these are absent, while the remaining ones need no
 * outside program.
 */
#include "CodecTestUtil.h"

#include <Codec/FtFilter.h>
#include <Codec/Jpeg2000Adapter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace CodecTest;

namespace {

// The stream holds its own copy of the bytes, so a temporary may be passed, as several tests do
// with the result of concat.
std::istringstream streamOf(const Bytes& bytes)
{
    return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

// Joins the parts in the order given. Braced lists nest in a call, so {{2, 0, 0}, icc} puts three
// literal bytes in front of a profile.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A box of the type around the payload.
Bytes box(const char* type, const Bytes& payload)
{
    // The length field counts its own 4 bytes and the 4 of the type as well as the payload, and is
    // stored big-endian. A 40-byte profile with 3 bytes before it gives 43 + 8 = 51, written 00 00
    // 00 33.
    const size_t length = payload.size() + 8;
    Bytes out = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Bytes of a literal, 0 bytes included.
template <size_t N>
Bytes raw(const char (&text)[N])
{
    // N includes the zero that ends the literal, so N - 1 drops that one and keeps the zeros
    // written in the text.
    return Bytes(text, text + N - 1);
}

// The signature box that opens a JP2 file, complete with its own length of 12. BoxReaders relies
// on that size when it computes an offset into a file.
const Bytes kSignature = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};

// What one decode gave. The result starts at -1, and samples stays empty when the decoder hands
// back no buffer.
struct Decoded {
    int result = -1;
    int colorCode = 0;
    Bytes samples;
};

// Decodes from a stream and copies the samples out before the buffer is released, so callers own
// plain Bytes and have nothing to free.
Decoded jpxDecode(const Bytes& data)
{
    std::istringstream in = streamOf(data);
    Decoded d;
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    d.result = jpxReadFromStream(&in, &bytes, &length, &d.colorCode);
    if (bytes != nullptr)
        d.samples.assign(bytes, bytes + length);
    FtFreeBuffer(&bytes);
    return d;
}

// Encodes 8-bit interleaved pixels, hence components * 8 bits per pixel. A failure comes back as
// an empty result, which is what the tests for refused input look for. valueA and valueB are the
// horizontal and vertical resolution that WritesJp2Files reads back; codeStream chooses a bare
// code stream instead of a JP2 file.
Bytes jpxEncode(int width, int height, int components, int colorCode, const Bytes& pixels,
                bool codeStream, int quality, int valueA = 0, int valueB = 0)
{
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    if (jpxWriteToBuffer(width, height, components * 8, 8, colorCode, pixels.data(), &bytes, &length,
                         codeStream, quality, valueA, valueB)
        != 0)
        return {};
    Bytes out(bytes, bytes + length);
    FtFreeBuffer(&bytes);
    return out;
}

// Our own picture, of 1 or 3 components.
Bytes picture(int width, int height, int components)
{
    // The size follows from interleaved samples without row padding, the same layout the tests
    // compare after decoding.
    Bytes p(static_cast<size_t>(width * height * components));
    Bytes noise = randomBytes(p.size(), 9);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                size_t i = static_cast<size_t>((y * width + x) * components + c);
                // The first component rises from left to right, the second from top to bottom, and
                // the third is noise. Smooth ramps expose swapped axes or components, while noise
                // is hard to compress. At width 24 the last column is 23 * 255 / 24 = 244, so a
                // ramp stops short of 255.
                p[i] = static_cast<uint8_t>(c == 0 ? x * 255 / width : c == 1 ? y * 255 / height : noise[i]);
            }
    return p;
}

// Runs a shell command with its output discarded and reports whether it exited with status 0. The
// caller has to quote paths itself, since the text goes to the shell as it is.
bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// Both detectors are called on the same stream, so the second must cope with wherever the first
// left the position. The expected kind of -1 for foreign data is the value set before the call: a
// failed detection must leave it alone.
TEST(Jpeg2000Test, KindsAndBrandLevels)
{
    struct Case {
        const char* what;
        Bytes data;
        int kindResult;
        int kind;
        int level;
    };
    // The payload is a main brand, a 4-byte version and a list of 4-byte compatible brands. The
    // cases vary that list: jp2 with jpx expects level 2, jpxb in the list 1, no known brand 5,
    // and a list broken off inside a brand 0.
    const Bytes ftypJp2Jpx = box("ftyp", concat({bytesOf("jp2 "), {0, 0, 0, 0}, bytesOf("jp2 jpx ")}));
    const Case cases[] = {
        {"a JP2 file listing jp2 and jpx", concat({kSignature, ftypJp2Jpx}), 0, JPEG2000_JP2, 2},
        {"a JPX file with jpxb", concat({kSignature, box("ftyp", raw("jpx \0\0\0\0jpx jpxb"))}), 0,
         JPEG2000_JP2, 1},
        {"a JP2 file of no known brand", concat({kSignature, box("ftyp", raw("abcd\0\0\0\0"))}), 0,
         JPEG2000_JP2, 5},
        {"a file type payload that is no multiple of 4",
         concat({kSignature, box("ftyp", raw("jp2 \0\0\0\0jp"))}), 0, JPEG2000_JP2, 0},
        {"another box after the signature", concat({kSignature, box("jp2h", bytesOf("jp2 "))}), 0,
         JPEG2000_JP2, 0},
        {"a code stream", {0xFF, 0x4F, 0xFF, 0x51}, 0, JPEG2000_CODESTREAM, 4},
        {"a PNG file", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 1, -1, 0},
        {"nothing", {}, 1, -1, 0},
    };
    for (const Case& c : cases) {
        std::istringstream in = streamOf(c.data);
        int kind = -1;
        EXPECT_EQ(detectJpeg2000Kind(&in, &kind), c.kindResult) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(jp2BrandLevel(&in), c.level) << c.what;
    }
}

// The boxes read directly: image header, resolution, colour specification.
TEST(Jpeg2000Test, BoxReaders)
{
    // One stream serves several readers in turn, so each of them has to find its box no matter
    // what was read before.
    const Bytes ftyp = box("ftyp", raw("jp2 \0\0\0\0jp2 "));
    // Height 20 and width 30 come first, then 3 components in two bytes. The depth byte holds bits
    // minus one, so 7 is read back as 8.
    const Bytes ihdr = box("ihdr", {0, 0, 0, 20, 0, 0, 0, 30, 0, 3, 7, 7, 0, 0});
    // Each resolution is a numerator and a denominator of 16 bits, vertical first, followed by two
    // exponents of ten: 0x0B13 / 1 x 10^0 = 2835.
    const Bytes resc = box("res ", box("resc", {0x0B, 0x13, 0, 1, 0x0B, 0x13, 0, 1, 0, 0}));
    // The exponents are signed bytes, so 0xFF means -1.
    const Bytes resd = box("res ", box("resd", {0, 3, 0, 2, 0, 7, 0, 2, 2, 0xFF}));
    const Bytes icc = randomBytes(40, 4);
    // Method 2 announces an embedded ICC profile after the 3 leading bytes; method 1 in the next
    // box is followed by a 4-byte colour space number instead, here 12 for CMYK.
    const Bytes colrIcc = box("colr", concat({{2, 0, 0}, icc}));
    const Bytes colrCmyk = box("colr", {1, 0, 0, 0, 0, 0, 12});
    const Bytes file = concat({kSignature, ftyp, box("jp2h", concat({ihdr, resc, colrIcc}))});

    std::istringstream in = streamOf(file);
    int components = 0;
    EXPECT_EQ(jp2ReadImageHeader(&in, &components), 8);
    EXPECT_EQ(components, 3);
    double h = -1;
    double v = -1;
    EXPECT_EQ(jp2ReadCaptureResolution(&in, &h, &v), 0);
    EXPECT_DOUBLE_EQ(h, 2835);
    EXPECT_DOUBLE_EQ(v, 2835);
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    // A fatal check, because the next line builds a range from bytes and length and needs them to
    // be valid.
    ASSERT_EQ(jp2ReadIccProfile(&in, &bytes, &length), 0);
    EXPECT_TRUE(Bytes(bytes, bytes + length) == icc);
    FtFreeBuffer(&bytes);
    // The colour box carries a profile and no enumerated colour space, so no colour code is
    // reported.
    EXPECT_EQ(jp2ReadColorCode(&in), 0);

    // Display resolution with exponents 2 and -1: 3 / 2 x 100 vertically,
    // 7 / 2 / 10 horizontally; an enumerated CMYK colour space.
    std::istringstream second = streamOf(concat({kSignature, ftyp, box("jp2h", concat({ihdr, resd, colrCmyk}))}));
    EXPECT_EQ(jp2ReadCaptureResolution(&second, &h, &v), 0);
    EXPECT_DOUBLE_EQ(v, 150);
    EXPECT_DOUBLE_EQ(h, 0.35);
    // A file without a profile is no error: the result is 0 and the null pointer alone says that
    // there is none. A failed read further down gives -1 instead.
    EXPECT_EQ(jp2ReadIccProfile(&second, &bytes, &length), 0);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(jp2ReadColorCode(&second), FT_CS_CMYK);

    // Without boxes: nothing found; a cut-off box: a failed read.
    std::istringstream bare = streamOf(concat({kSignature, ftyp}));
    EXPECT_EQ(jp2ReadCaptureResolution(&bare, &h, &v), 0);
    // h still held 0.35 from the file before, so this shows that the reader resets it when no
    // resolution box exists.
    EXPECT_EQ(h, 0);
    EXPECT_EQ(jp2ReadImageHeader(&bare, &components), 255);
    Bytes cut = concat({kSignature, ftyp, box("jp2h", concat({ihdr, colrIcc}))});
    // The colour box comes last and takes 51 bytes. Cutting 30 leaves 21: the 8-byte header, the 3
    // leading bytes and only 10 of the profile's 40.
    cut.resize(cut.size() - 30);
    std::istringstream cutIn = streamOf(cut);
    EXPECT_EQ(jp2ReadIccProfile(&cutIn, &bytes, &length), -1);
    EXPECT_EQ(bytes, nullptr);
    // A profile longer than the data that holds it is refused.
    Bytes lying = concat({kSignature, ftyp, box("colr", concat({{2, 0, 0}, icc}))});
    // Byte 2 of the colour box's length, behind the 12-byte signature and the file type box. The
    // length 0x33 becomes 0x7F33, or 32563 bytes, far more than the stream holds.
    lying[12 + ftyp.size() + 2] = 0x7F;
    std::istringstream lyingIn = streamOf(lying);
    EXPECT_EQ(jp2ReadIccProfile(&lyingIn, &bytes, &length), -1);
}

// Qualities 14 and 15 and then 24 and 25 sit on both sides of a step, which pins down the exact
// limit; the other entries sample the remaining steps. Quality 101 lies outside the range and must
// give no data.
TEST(Jpeg2000Test, RateTable)
{
    const std::pair<int, double> cases[] = {
        {0, 0.001}, {14, 0.001}, {15, 0.0025}, {24, 0.0025}, {25, 0.0033}, {35, 0.005},
        {45, 0.01}, {50, 0.01}, {55, 0.025}, {65, 0.033}, {75, 0.05}, {85, 0.1}, {99, 0.1},
        {100, 1.0},
    };
    for (const auto& [quality, rate] : cases)
        EXPECT_DOUBLE_EQ(jpxRateForQuality(quality), rate) << quality;
    EXPECT_TRUE(jpxEncode(8, 8, 1, FT_CS_GRAY, Bytes(64, 1), true, 101).empty());
    // Lower quality, fewer bytes.
    const Bytes p = picture(64, 64, 3);
    EXPECT_LT(jpxEncode(64, 64, 3, FT_CS_RGB, p, true, 20).size(),
              jpxEncode(64, 64, 3, FT_CS_RGB, p, true, 90).size());
}

TEST(Jpeg2000Test, ColourConversions)
{
    struct Case {
        const char* what;
        int colorCode;
        int colors;
        Bytes samples;
        int resultCode;
        Bytes expected;
    };
    // In the first case Cb is 127 above the neutral 128, which lifts blue to 235 and would push
    // green below 0, while a neutral Cr leaves red at 0. In the CMYK case each colour is 255 minus
    // its ink, so 0, 255, 128 gives 255, 0, 127, and full black turns the second pixel to 0. CMYK
    // is converted or passed through depending on colors.
    const Case cases[] = {
        {"YCbCr: green below 0 is held at 0", FT_CS_YCBCR, 3, {0, 255, 128}, FT_CS_RGB, {0, 0, 235}},
        {"YCbCr gray", FT_CS_YCBCR, 3, {100, 128, 128}, FT_CS_RGB, {100, 100, 100}},
        {"CMYK with Colors 4 passes", FT_CS_CMYK, 4, {1, 2, 3, 4}, FT_CS_CMYK, {1, 2, 3, 4}},
        {"CMYK to RGB", FT_CS_CMYK, 3, {0, 255, 128, 0, 0, 0, 0, 255}, FT_CS_RGB,
         {255, 0, 127, 0, 0, 0}},
        {"YCCK to RGB", FT_CS_YCCK, 3, {100, 128, 128, 0, 100, 128, 128, 255}, FT_CS_RGB,
         {100, 100, 100, 0, 0, 0}},
        {"gray passes", FT_CS_GRAY, 1, {7, 8}, FT_CS_GRAY, {7, 8}},
    };
    for (const Case& c : cases) {
        Block out;
        FilterPropWithCSTD prop;
        // The record is both input and output: the conversion replaces its colour code with that
        // of the samples it wrote, which is checked below.
        prop.colorCode = c.colorCode;
        prop.para.colors = c.colors;
        ASSERT_EQ(FtConvertToRGB(out.block, c.samples.data(), static_cast<int32_t>(c.samples.size()), prop),
                  FT_OK)
            << c.what;
        EXPECT_EQ(out.bytes(), c.expected) << c.what;
        EXPECT_EQ(prop.colorCode, c.resultCode) << c.what;
    }
}

// Real files (a JP2 file, a code stream and a JPX file of glymur, the JP2
// file of afl++) and files opj_compress writes from a picture of ours
// (gray, RGB, lossy, 16 bits) decode as opj_decompress decodes them.
TEST(Jpeg2000Test, DecodesLikeOpjDecompress)
{
    if (!haveTool("opj_decompress") || !haveTool("opj_compress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    TempDir dir("jpx-test");
    std::vector<std::string> files;
    for (const char* path : {"/usr/lib/python3/dist-packages/glymur/data/nemo.jp2",
                             "/usr/lib/python3/dist-packages/glymur/data/goodstuff.j2k",
                             "/usr/lib/python3/dist-packages/glymur/data/heliov.jpx",
                             "/usr/share/doc/afl++-doc/afl/testcases/images/jp2/not_kitty.jp2"}) {
        // Sample files that are not installed are left out without failing; the files made below
        // are tested in any case.
        if (std::filesystem::exists(path))
            files.push_back(path);
    }
    const Bytes rgb = picture(61, 37, 3);
    writeFile(dir.file("rgb.ppm"), concat({bytesOf("P6\n61 37\n255\n"), rgb}));
    const Bytes gray = picture(61, 37, 1);
    writeFile(dir.file("gray.pgm"), concat({bytesOf("P5\n61 37\n255\n"), gray}));
    Bytes deep;
    // The high byte comes from the picture and the low byte counts up, so the two differ for
    // nearly all samples and a swapped or dropped byte shows.
    for (size_t i = 0; i < rgb.size(); ++i) {
        deep.push_back(rgb[i]);
        deep.push_back(static_cast<uint8_t>(i));
    }
    writeFile(dir.file("rgb16.ppm"), concat({bytesOf("P6\n61 37\n65535\n"), deep}));
    // The first 61 * 37 two-byte samples of the colour data, taken as gray. It need not look like
    // a picture, since only the two decoders are compared.
    writeFile(dir.file("gray16.pgm"), concat({bytesOf("P5\n61 37\n65535\n"),
                                              Bytes(deep.begin(), deep.begin() + 61 * 37 * 2)}));
    // The second text is a file name, in some entries followed by options for opj_compress.
    const std::pair<const char*, const char*> made[] = {
        {"rgb.ppm", "rgb.jp2"}, {"rgb.ppm", "rgb-lossy.j2k -r 30"}, {"gray.pgm", "gray.jp2"},
        {"gray.pgm", "gray-lossy.jp2 -r 20"}, {"rgb16.ppm", "rgb16.jp2"}, {"gray16.pgm", "gray16.j2k"},
    };
    for (const auto& [in, out] : made) {
        // The output text is left unquoted on purpose of the options in it: the shell must split
        // "rgb-lossy.j2k -r 30" into a name and its arguments.
        ASSERT_TRUE(run("opj_compress -i '" + dir.file(in) + "' -o " + dir.file(out))) << out;
        // Keeps the part before the first space, so "rgb-lossy.j2k -r 30" is listed as
        // rgb-lossy.j2k. Without a space, find returns npos and the whole name stays.
        files.push_back(dir.file(std::string(out).substr(0, std::string(out).find(' '))));
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Decoded ours = jpxDecode(readFile(file));
        // Each round overwrites out.pnm. A failing tool has to end the test here, or the picture
        // of the previous file would be compared.
        ASSERT_TRUE(run("opj_decompress -i '" + file + "' -o " + dir.file("out.pnm")));
        Pnm theirs = parsePnm(readFile(dir.file("out.pnm")));
        ASSERT_EQ(ours.result, 0);
        const bool sixteen = file.find("16") != std::string::npos;
        Bytes expected = theirs.samples;
        if (sixteen) {
            // PNM holds 16-bit samples big-endian; three components come
            // out at 16 bits in the machine's order, one at 8 bits.
            expected.clear();
            for (size_t i = 0; i + 1 < theirs.samples.size(); i += 2) {
                if (theirs.components == 3) {
                    uint16_t v = static_cast<uint16_t>(theirs.samples[i] << 8 | theirs.samples[i + 1]);
                    uint8_t raw[2];
                    std::memcpy(raw, &v, 2);
                    expected.insert(expected.end(), raw, raw + 2);
                } else {
                    // The first byte of a big-endian pair is the high one, so 0x12 0x34 is
                    // expected as 0x12: cut down to 8 bits, not rounded.
                    expected.push_back(theirs.samples[i]);
                }
            }
        }
        EXPECT_EQ(ours.colorCode, theirs.components == 1 ? FT_CS_GRAY : FT_CS_RGB);
        EXPECT_TRUE(ours.samples == expected) << ours.samples.size() << " " << expected.size();
    }
}

// Chroma at half resolution both ways, coded losslessly, comes back with
// each chroma sample repeated over its 2 x 2 pixels.
TEST(Jpeg2000Test, ResamplesSubsampledComponents)
{
    if (!haveTool("opj_compress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    TempDir dir("jpx-sub");
    const int w = 20;
    const int h = 10;
    Bytes y = picture(w, h, 1);
    // One byte for each 2 x 2 block of pixels: 10 x 5 = 50 per chroma plane.
    Bytes cb = randomBytes(static_cast<size_t>(w / 2 * h / 2), 1);
    Bytes cr = randomBytes(static_cast<size_t>(w / 2 * h / 2), 2);
    // The raw file is planar: 200 bytes of luma, then 50 and 50 of chroma. The decoder's output is
    // interleaved.
    writeFile(dir.file("in.raw"), concat({y, cb, cr}));
    // A raw file has no header, so -F supplies it: 20 x 10, three components of 8 unsigned bits,
    // the second and third with a step of 2 in both directions.
    ASSERT_TRUE(run("opj_compress -i " + dir.file("in.raw") + " -o " + dir.file("sub.j2k")
                    + " -F 20,10,3,8,u@1x1:2x2:2x2 -n 2"));
    Decoded ours = jpxDecode(readFile(dir.file("sub.j2k")));
    ASSERT_EQ(ours.result, 0);
    ASSERT_EQ(ours.samples.size(), size_t(w * h * 3));
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const size_t at = size_t((row * w + x) * 3);
            // Index of the chroma sample that covers the pixel. For x = 5 in row 3 it is 1 * 10 +
            // 2 = 12, while the pixel itself starts at (60 + 5) * 3 = 195 in the output. The
            // chroma bytes are expected unchanged, so decoding must not convert the colours.
            const size_t half = size_t(row / 2 * (w / 2) + x / 2);
            ASSERT_EQ(ours.samples[at], y[size_t(row * w + x)]) << x << "," << row;
            ASSERT_EQ(ours.samples[at + 1], cb[half]) << x << "," << row;
            ASSERT_EQ(ours.samples[at + 2], cr[half]) << x << "," << row;
        }
}

// Our JP2 files: lossless at quality 100 as opj_decompress reads them,
// with the colour specification and display resolution that exiftool
// reports; CMYK and YCCK get their enumerated colour spaces.
TEST(Jpeg2000Test, WritesJp2Files)
{
    if (!haveTool("opj_decompress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    TempDir dir("jpx-write");
    const Bytes rgb = picture(45, 31, 3);
    // The two resolutions differ so that exchanged axes would be noticed; the box stores the
    // vertical one first.
    const Bytes file = jpxEncode(45, 31, 3, FT_CS_RGB, rgb, false, 100, 11811, 5906);
    ASSERT_FALSE(file.empty());
    writeFile(dir.file("ours.jp2"), file);
    ASSERT_TRUE(run("opj_decompress -i " + dir.file("ours.jp2") + " -o " + dir.file("ours.ppm")));
    EXPECT_TRUE(parsePnm(readFile(dir.file("ours.ppm"))).samples == rgb);
    std::istringstream in = streamOf(file);
    EXPECT_EQ(jp2BrandLevel(&in), 2);
    double h = 0;
    double v = 0;
    EXPECT_EQ(jp2ReadCaptureResolution(&in, &h, &v), 0);
    EXPECT_DOUBLE_EQ(h, 11811);
    EXPECT_DOUBLE_EQ(v, 5906);
    EXPECT_EQ(jp2ReadColorCode(&in), FT_CS_RGB);
    // Resolutions beyond 16 bits take an exponent.
    std::istringstream wide = streamOf(jpxEncode(45, 31, 3, FT_CS_RGB, rgb, false, 100, 123456, 100));
    EXPECT_EQ(jp2ReadCaptureResolution(&wide, &h, &v), 0);
    // 123456 does not fit a 16-bit numerator, so it is stored as 12346 with exponent 1, rounded
    // from 12345.6, and reads back as 123460. The vertical 100 fits and stays exact.
    EXPECT_DOUBLE_EQ(h, 12346 * 10.0);
    EXPECT_DOUBLE_EQ(v, 100);

    // These checks are an extra and do not skip the test when exiftool is missing. The search
    // texts include the spaces with which it pads its name column.
    if (haveTool("exiftool")) {
        const std::string info = textOf(runTool("exiftool -s -ColorSpace -DisplayXResolution "
                                                "-DisplayYResolution -DisplayResolutionUnit "
                                                + dir.file("ours.jp2")));
        EXPECT_NE(info.find("sRGB"), std::string::npos) << info;
        EXPECT_NE(info.find("DisplayXResolution              : 11811"), std::string::npos) << info;
        EXPECT_NE(info.find("DisplayYResolution              : 5906"), std::string::npos) << info;
    }

    // Random samples must come back bit for bit, which would hardly survive a conversion to
    // another colour space and back.
    const Bytes four = randomBytes(16 * 8 * 4, 3);
    // The name labels a failure and is also the text searched for in exiftool's report.
    for (const auto& [code, name] : {std::pair {FT_CS_CMYK, "CMYK"}, std::pair {FT_CS_YCCK, "YCCK"}}) {
        const Bytes coded = jpxEncode(16, 8, 4, code, four, false, 100);
        ASSERT_FALSE(coded.empty()) << name;
        std::istringstream colr = streamOf(coded);
        EXPECT_EQ(jp2ReadColorCode(&colr), code) << name;
        Decoded back = jpxDecode(coded);
        EXPECT_EQ(back.result, 0) << name;
        EXPECT_EQ(back.colorCode, code) << name;
        EXPECT_TRUE(back.samples == four) << name;
        if (haveTool("exiftool")) {
            writeFile(dir.file("four.jp2"), coded);
            EXPECT_NE(textOf(runTool("exiftool -s -ColorSpace " + dir.file("four.jp2"))).find(name),
                      std::string::npos)
                << name;
        }
    }
    // What cannot be coded is refused, not written blank.
    EXPECT_TRUE(jpxEncode(4, 4, 2, FT_CS_GRAY, Bytes(32, 0), false, 50).empty());
}

// The filter: a round trip with the record's colour, and failures.
TEST(Jpeg2000Test, JpxFilter)
{
    const Bytes rgb = picture(24, 16, 3);
    Block in(rgb);
    Block coded;
    FilterPropWithCSTD prop;
    prop.filterType = FT_JPX;
    prop.para.columns = 24;
    prop.para.rows = 16;
    prop.para.colors = 3;
    prop.para.quality = 100;
    // No colour space is named for the encoder; decoding must still report RGB for the three
    // components.
    prop.colorCode = FT_CS_NONE;
    ASSERT_EQ(FtEncodeStream(in.block, coded.block, prop, FT_BUF_COMPLETE), FT_OK);
    Block decoded;
    // Only the filter type is set for decoding: size and colour have to come from the coded data
    // itself.
    FilterPropWithCSTD back;
    back.filterType = FT_JPX;
    ASSERT_EQ(FtDecodeStreamWithCS(coded.block, decoded.block, back), FT_OK);
    EXPECT_EQ(back.colorCode, FT_CS_RGB);
    EXPECT_TRUE(decoded.bytes() == rgb);

    // Data that is no JPEG 2000, or is cut off, gives 7.
    Bytes cut = coded.bytes();
    cut.resize(cut.size() / 3);
    for (const Bytes& bad : {Bytes(), bytesOf("not an image"), cut}) {
        Block badIn(bad);
        Block badOut;
        FilterPropWithCSTD badProp;
        badProp.filterType = FT_JPX;
        EXPECT_EQ(FtDecodeStreamWithCS(badIn.block, badOut.block, badProp), FT_ERR_JPX);
        // A failed decode must not leave partial samples in the output block.
        EXPECT_TRUE(badOut.bytes().empty());
    }
    // A source shorter than the image is refused.
    Block shortIn(Bytes(10, 0));
    Block nothing;
    EXPECT_EQ(FtEncodeStream(shortIn.block, nothing.block, prop, FT_BUF_COMPLETE), FT_ERR_JPX);

    // A code stream whose size marker claims 65536 x 65536 pixels is
    // refused before the coder allocates its samples.
    Bytes stream = jpxEncode(24, 16, 3, FT_CS_RGB, rgb, true, 50);
    // The writes below reach up to byte 15. The marker checks that follow make sure that the size
    // segment starts at byte 2, on which the offsets 8 and 12 depend.
    ASSERT_GT(stream.size(), 16u);
    ASSERT_EQ(stream[2], 0xFF);
    ASSERT_EQ(stream[3], 0x51);
    // SIZ: marker, length, capabilities, then Xsiz and Ysiz.
    const uint8_t huge[] = {0x00, 0x01, 0x00, 0x00};
    std::memcpy(&stream[8], huge, 4);
    std::memcpy(&stream[12], huge, 4);
    EXPECT_EQ(jpxDecode(stream).result, -1);
}
