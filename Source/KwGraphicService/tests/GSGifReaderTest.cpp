// The GIF reader on files ImageMagick writes and on the sample file of an
// installed package: indices and colours against ImageMagick's, the
// transparent colour, the pass-through data decoded by the PDF LZW decoder
// and by qpdf, and the headers that are refused.

#include "GSFormatImages.h"
#include "GSReaderCheck.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>
#include <KwGraphicService/LzwDecode.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

// The same file with its global colour table moved to the first image as
// a local one (the header and descriptor of ImageMagick's files have fixed
// places: the table follows the 13-byte header).
std::string withLocalTable(const std::string& gif)
{
    const int packed = uint8_t(gif[10]);
    if (!(packed & 0x80))
        return gif;
    const size_t tableBytes = size_t(3 * (2 << (packed & 7)));
    std::string table = gif.substr(13, tableBytes);
    std::string out = gif.substr(0, 13) + gif.substr(13 + tableBytes);
    out[10] = char(packed & 0x70);
    const size_t descriptor = out.find(',', 13);
    out[descriptor + 9] = char(uint8_t(out[descriptor + 9]) | 0x80 | (packed & 7));
    out.insert(descriptor + 10, table);
    return out;
}

struct MadeCase {
    const char* name;
    const char* make; // convert arguments before the output
    bool localTable;
    int bits;
    bool interlaced;
    bool transparent;
    int passThrough;
};

} // namespace

// Indices, colours and transparency against ImageMagick's reading, and
// whether the data may pass through.
TEST(GSGifReaderTest, MadeFilesDecodeLikeImageMagick)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const MadeCase cases[] = {
        { "256 grays", "-size 3x256 gradient:black-white", false, 8, false, false, 0 },
        { "interlaced", "-size 3x256 gradient:black-white -interlace GIF", false, 8, true, false,
          101 },
        { "16 colours", "-size 13x7 gradient:red-blue -swirl 90 -colors 16", false, 4, false,
          false, 101 },
        { "local table", "-size 13x7 gradient:red-blue -swirl 90 -colors 16", true, 4, false,
          false, 101 },
        { "two colours", "-size 13x7 xc:red -fill blue -draw 'rectangle 2,2 6,4'", false, 1,
          false, false, 101 },
        { "transparent index",
          "-size 13x7 xc:red -fill blue -draw 'rectangle 2,2 6,4' -fill lime -draw 'point 9,1' "
          "-transparent blue",
          false, 2, false, true, 101 },
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir / "made.gif";
        ASSERT_EQ(runTool("convert", std::string(c.make) + " '" + file + "'").exitCode, 0);
        if (c.localTable) {
            std::ofstream(dir / "local.gif", std::ios::binary) << withLocalTable(bytesOf(file));
            file = dir / "local.gif";
        }
        GS_Graphic graphic(file.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.ClSpace(), GS_CS_INDEXED);
        EXPECT_EQ(image.Ctype(), GS_COMP_LZW);
        EXPECT_EQ(image.BitsPerComponent(), c.bits);
        EXPECT_EQ(image.Interlace(), c.interlaced);
        EXPECT_EQ(image.hasTransparency(), c.transparent);
        const bool grays = std::string(c.make).find("black-white") != std::string::npos;
        EXPECT_EQ(image.gl_GetColorType(), c.bits == 1 ? GS_CT_BILEVEL
                                           : grays     ? GS_CT_GRAY
                                                       : GS_CT_INDEXED);
        EXPECT_EQ(image.gl_GetPassThroughData(), c.passThrough);
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(image.getBitsPerComponent(), 8);
        EXPECT_EQ(largestDifference(recordAsRgba(image), magickSamples(file, dir / "o.rgba")), 0);
    }
}

TEST(GSGifReaderTest, PackagedFileDecodesLikeImageMagick)
{
    const char* path = "/usr/share/doc/afl++-doc/afl/testcases/images/gif/not_kitty.gif";
    if (!std::filesystem::exists(path) || !haveTool("convert"))
        GTEST_SKIP() << "afl++-doc or ImageMagick is not installed";
    ScratchDir dir;
    GS_Graphic graphic(path, 72);
    ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
    GS_RasterImage& image = *graphic.rasterImage;
    ASSERT_EQ(image.gl_DecodeImage(false), 0);
    EXPECT_EQ(largestDifference(recordAsRgba(image), magickSamples(path, dir / "o.rgba")), 0);
}

// The re-packed codes are PDF LZW data without early change: the decoders
// of this library and of qpdf give the decoded indices back.
TEST(GSGifReaderTest, PassThroughIsPdfLzw)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    const std::string file = dir / "g.gif";
    ASSERT_EQ(runTool("convert", "-size 40x256 gradient:black-white -swirl 200 '" + file + "'")
                  .exitCode,
              0);
    GS_Graphic graphic(file.c_str(), 72);
    ASSERT_TRUE(graphic.Loaded());
    GS_RasterImage& image = *graphic.rasterImage;
    ASSERT_EQ(image.gl_GetPassThroughData(), 0);
    EXPECT_EQ(image.getCtype(), GS_COMP_LZW);
    EXPECT_EQ(image.getPaletteEntryCount(), 256u);
    const std::string lzw = record(image);
    ASSERT_EQ(image.gl_DecodeImage(false), 0);
    const std::string indices = record(image);

    void* out = nullptr;
    int outLength = 0;
    const int used = DecodePdfData2(lzw.data(), int(lzw.size()), &out, &outLength, 0);
    EXPECT_GT(used, 0);
    ASSERT_EQ(outLength, int(indices.size()));
    EXPECT_EQ(std::string(static_cast<const char*>(out), size_t(outLength)), indices);
    char* bytes = static_cast<char*>(out);
    freeMem(&bytes);

    if (!haveTool("qpdf"))
        return;
    // A PDF of one image stream whose filter is LZWDecode without early
    // change; qpdf writes the stream's decoded data.
    std::ostringstream pdf;
    std::vector<size_t> offsets;
    pdf << "%PDF-1.4\n";
    offsets.push_back(size_t(pdf.tellp()));
    pdf << "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
    offsets.push_back(size_t(pdf.tellp()));
    pdf << "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n";
    offsets.push_back(size_t(pdf.tellp()));
    pdf << "3 0 obj << /Type /XObject /Subtype /Image /Width 40 /Height 256 /BitsPerComponent 8"
           " /ColorSpace /DeviceGray /Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>"
           " /Length " << lzw.size() << " >>\nstream\n" << lzw << "\nendstream\nendobj\n";
    const size_t xref = size_t(pdf.tellp());
    pdf << "xref\n0 4\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf << line;
    }
    pdf << "trailer << /Size 4 /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    std::ofstream(dir / "one.pdf", std::ios::binary) << pdf.str();
    const ToolRun qpdf = runTool("qpdf", "--show-object=3 --filtered-stream-data '"
                                             + (dir / "one.pdf") + "'");
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.output;
    EXPECT_EQ(qpdf.output, indices);
}

struct HeaderCase {
    const char* name;
    std::string bytes;
    int code;
    std::string message;
};

TEST(GSGifReaderTest, RefusedHeaders)
{
    const std::string screen("\x0A\x00\x0A\x00\x00\x00\x00", 7);
    const std::string descriptor("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
    const HeaderCase cases[] = {
        { "trailer before any image", "GIF89a" + screen + ";", 122,
          "Invalid GIF image (no image)" },
        { "extension cut short", "GIF89a" + screen + "!\xF9\x04\x01", 7, "Unexpected EOF" },
        { "code size 12", "GIF89a" + screen + descriptor + "\x0C\x00;", 102,
          "Unsupported GIF format (unsupported code size)" },
        { "empty image", "GIF89a" + screen + std::string("\x2C\0\0\0\0\0\0\x02\0\0\x08\0;", 13),
          122, "Invalid GIF image (no image)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.bytes);
        GS_Graphic graphic(in, 72);
        EXPECT_FALSE(graphic.Loaded());
        EXPECT_EQ(graphic.errCode(), c.code);
        EXPECT_EQ(graphic.errMessage(), c.message);
    }
    // A version other than 87a and 89a is refused by the reader itself.
    std::istringstream other("GIF88a" + screen + ";");
    GS_GIFFImage image(&other, 72);
    EXPECT_EQ(image.errCode(), 102);
    EXPECT_EQ(image.errMessage(), "Unsupported GIF format (87a or 89a marker not found)");
}

// Interlaced image data that ends early is an LZW error, not an image
// reported as decoded; so is data far too short for the image it names.
TEST(GSGifReaderTest, DataCutShortIsAnError)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    const std::string file = dir / "g.gif";
    ASSERT_EQ(runTool("convert", "-size 40x256 gradient:black-white -swirl 200 -interlace GIF '"
                                     + file + "'")
                  .exitCode,
              0);
    const std::string whole = bytesOf(file);
    std::istringstream in(whole.substr(0, whole.size() * 3 / 4));
    GS_Graphic graphic(in, 72);
    ASSERT_TRUE(graphic.Loaded());
    EXPECT_EQ(graphic.rasterImage->gl_DecodeImage(false), 109);
    EXPECT_EQ(graphic.rasterImage->getImageData(), nullptr);

    // A few bytes of data cannot fill 65527 x 2299 pixels: refused before
    // the image's memory is set aside.
    const std::string screen("\x0A\x00\x0A\x00\x00\x00\x00", 7);
    std::istringstream huge("GIF89a" + screen
                            + std::string("\x2C\0\0\0\0\xF7\xFF\xFB\x08\0\x02\x07\x84"
                                          "\xC8\x81\x01\0\0;",
                                          19));
    GS_Graphic tiny(huge, 72);
    ASSERT_TRUE(tiny.Loaded()) << tiny.errMessage();
    EXPECT_EQ(tiny.rasterImage->gl_DecodeImage(false), 109);
}
