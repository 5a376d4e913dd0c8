// The PNG reader on the PNG test suite and on files ImageMagick writes:
// samples against ImageMagick's, the transparency each file declares, the
// pass-through data against the decoded samples, and PNG written back.

#include "GSBuffers.h"
#include "GSFormatImages.h"
#include "GSReaderCheck.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>
#include <KwGraphicService/GSPng.h>

#include <png.h>
#include <zlib.h>

#include <Codec/FtFilter.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

const std::filesystem::path kSuite = "/usr/share/doc/libsixel-examples/examples/images/pngsuite";

std::vector<std::filesystem::path> suiteFiles()
{
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(kSuite))
        return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kSuite)) {
        if (e.path().extension() == ".png")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string decodeFilter(const std::string& data, FilterPropTD& prop)
{
    FtCMemBlockTD in;
    FtCMemBlockTD out;
    FtMemInit(in, 0);
    FtMemInit(out, 0);
    FtMemWriteData(in, data.data(), int32_t(data.size()));
    std::string result;
    if (FtDecodeStream(in, out, prop) == FT_OK)
        result.assign(reinterpret_cast<const char*>(out.buffer), size_t(out.length));
    FtMemClear(in);
    FtMemClear(out);
    return result;
}

} // namespace

// Every valid file decodes to ImageMagick's samples (16-bit files within 1,
// cut to 8 bits); every corrupted one is refused with 125 or 105, at
// loading or at decoding.
TEST(GSPngReaderTest, SuiteDecodesLikeImageMagick)
{
    const auto files = suiteFiles();
    if (files.empty() || !haveTool("convert"))
        GTEST_SKIP() << "the PNG test suite or ImageMagick is not installed";
    ScratchDir dir;
    int valid = 0;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        GS_Graphic graphic(path.string().c_str(), 72);
        if (name[0] == 'x') {
            // A file whose signature is damaged is no PNG file at all.
            if (bytesOf(path.string()).compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
                EXPECT_EQ(graphic.errCode(), 107);
            else if (graphic.Loaded())
                EXPECT_EQ(graphic.rasterImage->gl_DecodeImage(false), 125);
            else
                EXPECT_TRUE(graphic.errCode() == 125 || graphic.errCode() == 105)
                    << graphic.errCode();
            continue;
        }
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        const auto ours = recordAsRgba(image);
        const auto theirs = magickSamples(path.string(), dir / "out.rgba");
        ASSERT_FALSE(theirs.empty());
        EXPECT_LE(largestDifference(ours, theirs), image.BitsPerComponent() == 16 ? 1 : 0);
        ++valid;
    }
    EXPECT_GT(valid, 100);
}

struct TransparencyCase {
    const char* file;
    GS_TransType type;
    uint32_t low;
    uint32_t high;
};

// The transparency kinds of the suite's tRNS files: colour keys of gray and
// RGB images, palettes whose alpha is all or nothing, and alpha.
TEST(GSPngReaderTest, SuiteTransparencyKinds)
{
    if (!std::filesystem::exists(kSuite))
        GTEST_SKIP() << "the PNG test suite is not installed";
    const TransparencyCase cases[] = {
        { "tbbn0g04.png", GS_TRANS_COLORKEY, 15, 15 },
        { "tbwn0g16.png", GS_TRANS_COLORKEY, 0xFFFF, 0xFFFF },
        { "tbrn2c08.png", GS_TRANS_COLORKEY, 0xFFFFFF, 0xFFFFFF },
        { "tbbn3p08.png", GS_TRANS_COLORKEY, 0, 0 },
        { "tp0n3p08.png", GS_TRANS_NONE, 0, 0 },
        { "tm3n3p02.png", GS_TRANS_ALPHA, 0, 0 },
        { "basn6a08.png", GS_TRANS_ALPHA, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::path path;
        for (const auto& e : std::filesystem::recursive_directory_iterator(kSuite)) {
            if (e.path().filename() == c.file)
                path = e.path();
        }
        if (path.empty())
            continue;
        GS_Graphic graphic(path.string().c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        const GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.getTransType(), c.type);
        EXPECT_EQ(image.hasTransparency(), c.type != GS_TRANS_NONE);
        if (c.type == GS_TRANS_COLORKEY) {
            EXPECT_EQ(image.getTransColor().low, c.low);
            EXPECT_EQ(image.getTransColor().high, c.high);
        }
    }
}

struct MadeCase {
    const char* name;
    const char* make; // convert arguments, the output's format prefix last
    GS_ColorSpace space;
    int bits;
    bool interlaced;
    bool passes; // whether the data passes through unchanged
};

// Files ImageMagick writes: their description, their samples, and their
// pass-through data, which inflates and un-filters to the decoded samples.
TEST(GSPngReaderTest, MadeFilesDescribeDecodeAndPassThrough)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const MadeCase cases[] = {
        { "rgb", "-size 29x13 gradient:red-blue -swirl 60 PNG24:", GS_CS_RGB, 8, false, true },
        { "gray", "-size 29x13 gradient:white-black -colorspace Gray PNG8:", GS_CS_INDEXED, 8,
          false, true },
        { "gray 16", "-size 29x13 gradient:white-black -colorspace Gray -depth 16 PNG:",
          GS_CS_GRAY, 16, false, false },
        { "interlaced", "-size 29x13 gradient:red-blue -interlace PNG PNG24:", GS_CS_RGB, 8,
          true, false },
        { "alpha", "-size 29x13 gradient:red-none PNG32:", GS_CS_RGB_ALPHA, 8, false, false },
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / "made.png";
        ASSERT_EQ(runTool("convert", std::string(c.make) + "'" + file + "'").exitCode, 0);
        GS_Graphic graphic(file.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.Columns(), 29);
        EXPECT_EQ(image.Rows(), 13);
        EXPECT_EQ(image.ClSpace(), c.space);
        EXPECT_EQ(image.Interlace(), c.interlaced);
        EXPECT_EQ(image.BitsPerComponent(), c.bits);
        EXPECT_EQ(image.Ctype(), GS_COMP_FLATE);
        EXPECT_EQ(image.Predictor(), GS_PRED_PNG_NONE);

        const int passed = image.gl_GetPassThroughData();
        EXPECT_EQ(passed, c.passes ? 0 : 101);
        std::string inflated;
        if (passed == 0) {
            EXPECT_EQ(image.getCtype(), GS_COMP_FLATE);
            inflated.assign(reinterpret_cast<const char*>(image.getImageData()),
                            size_t(image.getImageDataSize()));
        }
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(largestDifference(recordAsRgba(image), magickSamples(file, dir / "o.rgba")),
                  c.bits == 16 ? 1 : 0);
        if (passed == 0) {
            // The stream, through the Flate filter with the PNG predictor
            // of the image's row layout, gives the decoded samples.
            FilterPropTD prop;
            prop.filterType = FT_FLATE;
            prop.para.predictor = 15;
            prop.para.colors = image.getClSpace() == GS_CS_RGB ? 3 : 1;
            prop.para.bitsPerComponent = image.getBitsPerComponent();
            prop.para.columns = image.Columns();
            EXPECT_EQ(decodeFilter(inflated, prop),
                      std::string(reinterpret_cast<const char*>(image.getImageData()),
                                  size_t(image.getImageDataSize())));
        }
    }
}

// Written back without settings the file is the same bytes; with a
// resolution it is written anew, with that resolution, and reads the same.
TEST(GSPngReaderTest, WritesPngBack)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    const std::string file = dir / "in.png";
    ASSERT_EQ(runTool("convert", "-size 17x9 gradient:red-none -units PixelsPerCentimeter "
                                 "-density 28.35 PNG32:'" + file + "'")
                  .exitCode,
              0);
    GS_Graphic graphic(file.c_str(), 96);
    ASSERT_TRUE(graphic.Loaded());
    GS_RasterImage& image = *graphic.rasterImage;
    // 2835 pixels per metre is 72.009 dots per inch, not 72.509.
    EXPECT_NEAR(image.Hdpi(), 72.009, 0.001);
    std::stringstream copy;
    ASSERT_EQ(image.gl_ImageConvert(copy, PNG_TO_PNG, 0), 0);
    EXPECT_EQ(copy.str(), bytesOf(file));

    image.gl_setResolution(150, 150, GS_RES_INCH);
    const std::string out = dir / "out.png";
    ASSERT_EQ(image.gl_ImageConvert(out.c_str(), PNG_TO_PNG, 0), 0);
    // 150 dots per inch are 5906 pixels per metre, in both directions.
    const std::string written = bytesOf(out);
    const size_t phys = written.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    EXPECT_EQ(written.substr(phys + 4, 9), std::string("\0\0\x17\x12\0\0\x17\x12\x01", 9));
    // An independent checker accepts the file and reads the same resolution.
    if (haveTool("pngcheck")) {
        const auto check = runTool("pngcheck", "-v '" + out + "'");
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_NE(check.output.find("5906x5906 pixels/meter"), std::string::npos) << check.output;
    }
    EXPECT_EQ(magickSamples(out, dir / "a.rgba"), magickSamples(file, dir / "b.rgba"));
}

// A palette's alpha table is a colour key when it is one run of fully
// transparent entries among opaque ones, else alpha; the alpha of each
// pixel follows its index.
TEST(GSPngReaderTest, PaletteAlphaTables)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    struct Case {
        const char* trns;
        GS_TransType type;
        uint32_t low;
        uint32_t high;
    };
    const Case cases[] = {
        { "FFFF0000FF", GS_TRANS_COLORKEY, 2, 3 },
        { "FF80FF", GS_TRANS_ALPHA, 0, 0 },
        { "FFFFFFFFFF", GS_TRANS_NONE, 0, 0 },
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trns);
        const std::string file = dir / "p.png";
        // Five pixels of indices 0 to 4 over a five-entry palette.
        const std::string script = "import zlib,struct,sys\n"
                                   "def ch(t,d): return struct.pack('>I',len(d))+t+d+"
                                   "struct.pack('>I',zlib.crc32(t+d))\n"
                                   "s=b'\\x89PNG\\r\\n\\x1a\\n'+ch(b'IHDR',struct.pack('>IIBBBBB',5,1,8,3,0,0,0))"
                                   "+ch(b'PLTE',bytes(range(15)))+ch(b'tRNS',bytes.fromhex(sys.argv[1]))"
                                   "+ch(b'IDAT',zlib.compress(bytes([0,0,1,2,3,4])))+ch(b'IEND',b'')\n"
                                   "open(sys.argv[2],'wb').write(s)\n";
        std::ofstream(dir / "make.py") << script;
        ASSERT_EQ(runTool("python3", "'" + (dir / "make.py") + "' " + c.trns + " '" + file + "'")
                      .exitCode,
                  0);
        GS_Graphic graphic(file.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.getTransType(), c.type);
        if (c.type == GS_TRANS_COLORKEY) {
            EXPECT_EQ(image.getTransColor().low, c.low);
            EXPECT_EQ(image.getTransColor().high, c.high);
        }
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        if (c.type == GS_TRANS_NONE) {
            EXPECT_EQ(image.getAlphaData(), nullptr);
            continue;
        }
        ASSERT_EQ(image.getAlphaDataSize(), 5);
        const std::vector<uint8_t> alpha(image.getAlphaData(), image.getAlphaData() + 5);
        const std::vector<uint8_t> expected = c.type == GS_TRANS_ALPHA
            ? std::vector<uint8_t> { 255, 0x80, 255, 255, 255 }
            : std::vector<uint8_t> { 255, 255, 0, 0, 255 };
        EXPECT_EQ(alpha, expected);
    }
}

// The exported writer: header chunks set through libpng, rows one at a
// time; ImageMagick reads the rows back.
TEST(GSPngReaderTest, RowWriterWritesAFile)
{
    std::stringstream out;
    GS_PNG writer(true);
    ASSERT_TRUE(writer.isSuccess());
    ASSERT_TRUE(writer.init(out));
    png_set_IHDR(writer.getPng(), writer.getInfo(), 3, 2, 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    writer.setCompressionLevel(9);
    ASSERT_TRUE(writer.writeBegin());
    const uint8_t rows[2][3] = { { 0, 100, 200 }, { 255, 50, 25 } };
    ASSERT_TRUE(writer.writeRow(rows[0]));
    ASSERT_TRUE(writer.writeRow(rows[1]));
    ASSERT_TRUE(writer.writeEnd());

    GS_Graphic graphic(out, 72);
    ASSERT_TRUE(graphic.Loaded());
    ASSERT_EQ(graphic.rasterImage->gl_DecodeImage(false), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(graphic.rasterImage->getImageData()), 6),
              std::string("\x00\x64\xC8\xFF\x32\x19", 6));
    // A row before the header is a libpng error, answered as false.
    std::stringstream early;
    GS_PNG second(true);
    ASSERT_TRUE(second.init(early));
    EXPECT_FALSE(second.writeRow(rows[0]));
}

// A few bytes of image data cannot fill 8000 x 8000 pixels: decoding
// refuses them before the rows' memory is set aside.
TEST(GSPngReaderTest, DataFarTooShortForTheImage)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    ScratchDir dir;
    const std::string file = dir / "big.png";
    std::ofstream(dir / "make.py")
        << "import zlib,struct,sys\n"
           "def ch(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
           "s=b'\\x89PNG\\r\\n\\x1a\\n'+ch(b'IHDR',struct.pack('>IIBBBBB',8000,8000,8,0,0,0,0))"
           "+ch(b'IDAT',zlib.compress(bytes(100)))+ch(b'IEND',b'')\n"
           "open(sys.argv[1],'wb').write(s)\n";
    ASSERT_EQ(runTool("python3", "'" + (dir / "make.py") + "' '" + file + "'").exitCode, 0);
    GS_Graphic graphic(file.c_str(), 72);
    ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
    EXPECT_EQ(graphic.rasterImage->gl_DecodeImage(false), 125);
    EXPECT_EQ(graphic.rasterImage->errMessage(),
              "Invalid PNG image (image data too short for the image)");
}

namespace {

std::string pngChunk(const char* type, const std::string& data)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((data.size() >> shift) & 0xFF);
    const std::string body = std::string(type, 4) + data;
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((crc >> shift) & 0xFF);
    return out;
}

std::string zlibOf(const std::string& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    out.resize(size);
    return out;
}

// A 4 x 4 RGB file (8 bits, not interlaced) with the IDAT data given.
std::string rgbPng(const std::string& idat, bool withEnd = true)
{
    const std::string ihdr("\0\0\0\4\0\0\0\4\x08\x02\0\0\0", 13);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat)
        + (withEnd ? pngChunk("IEND", std::string()) : std::string());
}

} // namespace

// Damaged IDAT data are found by reading them through, and data passed
// through into another file are checked the same way first; whole data
// pass both.
TEST(GSPngReaderTest, DamagedImageDataAreFoundBeforeTheyPassThrough)
{
    // Four rows of filter byte 0 and 12 sample bytes.
    std::string rows(4 * 13, '\x11');
    for (size_t y = 0; y < 4; ++y)
        rows[y * 13] = 0;
    const std::string good = zlibOf(rows);
    std::string badChecksum = good;
    badChecksum.back() ^= 1;
    const struct {
        const char* name;
        std::string file;
        int code; // of the check and of the pass-through
        const char* message;
    } cases[] = {
        { "whole data", rgbPng(good), 0, "" },
        { "bytes after the stream's end are ignored", rgbPng(good + "junk"), 0, "" },
        { "not a zlib stream", rgbPng(std::string(20, '\x5A')), 125,
          "Invalid PNG image (the image data are not a valid zlib stream)" },
        { "a stream of fewer rows than the image", rgbPng(zlibOf(rows.substr(0, 26))), 125,
          "Invalid PNG image (the image data end before the image does)" },
        { "a bad checksum", rgbPng(badChecksum), 125,
          "Invalid PNG image (the image data are not a valid zlib stream)" },
        { "the file ends inside the stream", rgbPng(good).substr(0, 33 + 8 + 4), 125,
          "Invalid PNG image (image data cut short)" },
        { "a stream cut before its end", rgbPng(good.substr(0, good.size() - 6), false), 125,
          "Invalid PNG image (the image data end before the image does)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool passing : { false, true }) {
            std::istringstream in(c.file);
            GS_Graphic graphic(in, 72);
            ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
            GS_RasterImage& image = *graphic.rasterImage;
            EXPECT_EQ(passing ? image.gl_GetPassThroughData() : image.gl_CheckImageData(), c.code) << passing;
            if (c.code != 0) {
                EXPECT_EQ(image.errMessage(), c.message) << passing;
            }
        }
    }
}

// Every valid file of the suite (each depth, colour type and interlacing)
// passes the check; damaged ones are refused at loading or by it, or by
// decoding where the damage lies in the rows.
TEST(GSPngReaderTest, SuiteFilesPassTheImageDataCheck)
{
    const auto files = suiteFiles();
    if (files.empty())
        GTEST_SKIP() << "the PNG test suite is not installed";
    int checked = 0;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        GS_Graphic graphic(path.string().c_str(), 72);
        if (name[0] == 'x')
            continue;
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        EXPECT_EQ(graphic.rasterImage->gl_CheckImageData(), 0) << graphic.rasterImage->errMessage();
        ++checked;
    }
    EXPECT_GT(checked, 100);
}
