// The raster image object: defaults, accessors, palette look-ups, errors and
// the stream reader that every format reader uses.

#include "GSFormatImages.h"
#include "GSSamples.h"
#include "GSStreamReader.h"

#include <CSConvert/CSCMYConvert.h>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace KwGraphicService_NS;

namespace {

// A raster image of no format's reader, named a TIFF image, with its
// protected parts opened for the test.
class ProbeImage : public GS_RasterImage {
public:
    ProbeImage(std::istream* in, float dpi)
        : GS_RasterImage(in, dpi)
    {
        // Set in the body because the member belongs to the base class; Defaults expects this type
        // back from Gtype().
        graphicType = GS_TIFF_TYPE;
    }
    // These overrides only make the class usable. They touch no data, so the tests below fill the
    // image's fields by hand.
    int gl_GetPassThroughData() override { return 101; }
    int gl_ConvertToJPEG(std::iostream&, int) override { return 0; }
    int gl_ConvertToJPEG2K(std::iostream&, int) override { return 0; }
    int gl_ConvertToTIFF(std::iostream&, int) override { return 0; }
    int gl_ConvertToPNG(std::iostream&) override { return 0; }
    int gl_ConvertToBMP(std::iostream&) override { return 0; }
    int gl_DecodeImage(bool) override { return 0; }
    bool gl_IsColorSpacePassable() override { return false; }
    using GS_RasterImage::getPixelCompont;
    using GS_RasterImage::grafData;
    using GS_RasterImage::IsGrayScale;
    using GS_RasterImage::proofImageData;
    using GS_RasterImage::rows;
    using GS_RasterImage::columns;
    using GS_RasterImage::bitsPerPixel;
    using GS_RasterImage::headerSizeFits;
    using GS_RasterImage::csConvTable;
    using GS_RasterImage::error;
    using GS_RasterImage::transTypeOverride;
};

TEST(GSRasterImageTest, Defaults)
{
    std::istringstream in("x");
    // A resolution of zero or less is replaced by 72.
    for (float dpi : { 0.0f, -5.0f }) {
        ProbeImage image(&in, dpi);
        EXPECT_EQ(image.Hdpi(), 72);
        EXPECT_EQ(image.Wdpi(), 72);
    }
    ProbeImage image(&in, 150);
    EXPECT_EQ(image.Hdpi(), 150);
    EXPECT_EQ(image.Wdpi(), 150);
    EXPECT_EQ(image.Gtype(), GS_TIFF_TYPE);
    EXPECT_EQ(image.Rows(), 0);
    EXPECT_EQ(image.Columns(), 0);
    EXPECT_EQ(image.ContentWidth(), 0);
    EXPECT_EQ(image.Ctype(), GS_COMP_LZW);
    EXPECT_EQ(image.ClSpace(), GS_CS_BILEVEL);
    EXPECT_FALSE(image.IsIndexed());
    EXPECT_EQ(image.Predictor(), GS_PRED_NONE);
    EXPECT_EQ(image.SLByteAlign(), GS_ALIGN_BYTE);
    EXPECT_EQ(image.RgbOrder(), GS_ORDER_RGB);
    EXPECT_EQ(image.CCITTEScheme(), GS_CCITT_DEFAULT);
    EXPECT_FALSE(image.Interlace());
    EXPECT_FALSE(image.ZeroIsWhite());
    EXPECT_EQ(image.MaskColor()[0], 0);
    EXPECT_EQ(image.getWhitePoint(), nullptr);
    EXPECT_EQ(image.getBlackPoint(), nullptr);
    EXPECT_EQ(image.getRangeValue(), nullptr);
    EXPECT_FALSE(image.hasTransparency());
    EXPECT_EQ(image.getTransType(), GS_TRANS_NONE);
    EXPECT_EQ(image.getTransColor().low, 0u);
    EXPECT_EQ(image.gl_GetQuality(), 0);
    EXPECT_EQ(image.gl_GetColorType(), GS_CT_UNKNOWN);
    // Even directory 0 is refused, although the count of directories is 1.
    EXPECT_FALSE(image.SetDirectory(0));
    EXPECT_FALSE(image.SetDirectory(3));
    EXPECT_EQ(image.GetNumberOfDirectories(), 1);
    // The converter is there from construction, so callers need not create one before they ask for
    // it.
    ASSERT_NE(image.getCMYConvert(), nullptr);
    EXPECT_FALSE(image.getCMYConvert()->colorManaged());

    // The expected pairs in table order. Most map to themselves; 9 and 4 go to 3, and 2 goes to 1.
    const std::pair<int, int> table[10] = { { 1, 1 }, { 3, 3 }, { 5, 5 }, { 7, 7 }, { 6, 6 },
                                            { 8, 8 }, { 9, 3 }, { 11, 11 }, { 4, 3 }, { 2, 1 } };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(image.csConvTable[i].source, table[i].first) << i;
        EXPECT_EQ(image.csConvTable[i].destination, table[i].second) << i;
    }
}

TEST(GSRasterImageTest, AccessorsAndErrors)
{
    std::istringstream in("x");
    ProbeImage image(&in, 72);
    image.setLZWDisable(true);
    EXPECT_TRUE(image.isLZWDisable());
    EXPECT_EQ(image.setCSpaceConvert(GS_CSCONV_OUTPUT_ONLY), GS_CSCONV_OUTPUT_ONLY);

    // A mask made on request counts as the image's transparency.
    image.transTypeOverride = GS_TRANS_MASK;
    // The override alone is enough: this image has no alpha data.
    EXPECT_TRUE(image.hasTransparency());
    EXPECT_EQ(image.getTransType(), GS_TRANS_MASK);

    EXPECT_EQ(image.MakeErrCode(0, nullptr), 0);
    EXPECT_EQ(image.errCode(), 0);
    EXPECT_EQ(image.errMessage(), "");
    // Without a message the answer is null, not an empty string, while errMessage() is empty.
    EXPECT_EQ(image.addMessage(), nullptr);
    EXPECT_EQ(image.MakeErrCode(123, "short header"), 123);
    // The wording in front follows the error code, not the image's type, which is TIFF here. The
    // text passed in is added in brackets, and addMessage() gives it back alone.
    EXPECT_EQ(image.errMessage(), "Invalid BMP image (short header)");
    EXPECT_STREQ(image.addMessage(), "short header");

    tag_CPBlockTD block;
    // A stale length, to show that an image without a profile resets it to 0 and reports no error.
    block.length = 9;
    EXPECT_EQ(image.gl_GetColorProfileData(block), 0);
    EXPECT_EQ(block.length, 0);
    EXPECT_EQ(image.gl_ReleaseColorProfileData(block), 0);
    // The array is handed over to the release call, so the test does not delete it.
    block.data = new uint8_t[4];
    block.length = 4;
    EXPECT_EQ(image.gl_ReleaseColorProfileData(block), 0);
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(block.length, 0);
}

TEST(GSRasterImageTest, PaletteComponents)
{
    std::istringstream in("x");
    ProbeImage image(&in, 72);
    // Not indexed: 0.
    EXPECT_EQ(image.getPixelCompont(0, 0, true), 0);

    // Filled by hand as a reader would leave it. The arrays come from new[] and are left to the
    // image.
    GS_GrafData& d = image.grafData;
    d.colorSpace = GS_CS_INDEXED;
    d.paletteEntryCount = 4;
    d.colorMapSize = 12;
    d.colorMap = new uint8_t[12] { 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42 };
    d.bitsPerComponent = 2;
    d.imageDataSize = 1;
    // Two bits a pixel, the leftmost pixel in the highest bits, so this byte holds pixels 0 to 3
    // with the indices 0, 1, 2, 3.
    d.imageData = new uint8_t[1] { 0b00'01'10'11 };

    // byEntry decides what position means: a palette entry, or a pixel whose index is looked up
    // first. The byte read is 3 * entry + component: entry 2, component 1 is byte 7, which is 31.
    // Entry 3, component 3 would be byte 12, just past the map, so 255 answers.
    struct Case {
        int position, component;
        bool byEntry;
        int expected;
    };
    const Case cases[] = {
        { 2, 1, true, 31 },  // entry 2, green
        { 3, 2, true, 42 },
        { 4, 0, true, 255 }, // beyond the map
        { 0, 0, false, 10 }, // pixels 0..3 of the byte name entries 0..3
        { 1, 0, false, 20 },
        { 2, 2, false, 32 },
        { 3, 1, false, 41 },
        { 3, 3, false, 255 }, // component past the last entry
        { 4, 0, false, 255 }, // a pixel past the data
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.getPixelCompont(c.position, c.component, c.byEntry), c.expected)
            << c.position << "," << c.component << "," << c.byEntry;

    d.bitsPerComponent = 16; // above 8 bits the first byte of the map answers
    EXPECT_EQ(image.getPixelCompont(1, 2, false), 10);
}

TEST(GSRasterImageTest, GrayTablesAndWholeRows)
{
    // The arguments are the table, the count of entries and the bytes from one entry to the next.
    // The fourth byte differs from the other three and must not count.
    const uint8_t gray[] = { 5, 5, 5, 0, 9, 9, 9, 0 };
    const uint8_t colour[] = { 5, 5, 5, 0, 9, 8, 9, 0 };
    EXPECT_TRUE(ProbeImage::IsGrayScale(gray, 2, 4));
    EXPECT_FALSE(ProbeImage::IsGrayScale(colour, 2, 4));
    // With a count of 1 the coloured second entry is not looked at.
    EXPECT_TRUE(ProbeImage::IsGrayScale(colour, 1, 4));
    // No entries means gray, and the null table is not read.
    EXPECT_TRUE(ProbeImage::IsGrayScale(nullptr, 0, 3));

    std::istringstream in("x");
    ProbeImage image(&in, 72);
    image.columns = 10;
    image.rows = 5;
    image.grafData.bitsPerComponent = 1; // 2 bytes a row
    // Five rows of 2 bytes need 10, so 7 bytes hold only three whole rows and the odd byte is
    // dropped.
    image.grafData.imageDataSize = 7;
    image.proofImageData();
    EXPECT_EQ(image.rows, 3);
    // More data than needed does not raise the count again: rows are only ever cut.
    image.grafData.imageDataSize = 100;
    image.proofImageData();
    EXPECT_EQ(image.rows, 3);
}

TEST(GSRasterImageTest, HeaderSizesWithinTheImageLimits)
{
    std::istringstream in("x");
    ProbeImage image(&in, 72);
    // Besides sizes and depths that are not positive, the total counts: 30000 x 30000 at 8 bits is
    // 900 million bytes and is refused, while 4000 x 3000 at 24 bits is 36 million and fits. A
    // single row of 1 << 21 pixels is refused for its width.
    struct Case {
        int32_t columns, rows;
        uint16_t bitsPerPixel;
        bool fits;
    };
    const Case cases[] = {
        { 1, 1, 1, true },       { 4000, 3000, 24, true },  { 0, 10, 8, false },
        { 10, -1, 8, false },    { 10, 10, 0, false },      { 1 << 21, 1, 8, false },
        { 30000, 30000, 8, false }, { 16000, 16000, 48, false },
    };
    for (const auto& c : cases) {
        image.columns = c.columns;
        image.rows = c.rows;
        image.bitsPerPixel = c.bitsPerPixel;
        EXPECT_EQ(image.headerSizeFits(), c.fits) << c.columns << "x" << c.rows;
    }
}

TEST(GSStreamReaderTest, ReadsValuesAndReportsTheEndOfTheData)
{
    std::istringstream in(std::string("\x12\x34\x56\x78\x9A", 5));
    GS_StreamReader reader;
    EXPECT_EQ(reader.attach(&in), &in);
    EXPECT_EQ(reader.size(), 5);
    // Each read moves on by its own size: 12 34 read high byte first, then 56 78 read low byte
    // first, which gives 0x7856 and position 4.
    EXPECT_EQ(reader.readUInt16BE(), 0x1234);
    EXPECT_EQ(reader.readUInt16LE(), 0x7856);
    EXPECT_EQ(reader.tell(), 4);
    // One byte left: a four-byte value meets the end.
    try {
        reader.readUInt32BE();
        FAIL() << "no error at the end of the data";
    } catch (const GS_Error& e) {
        EXPECT_EQ(e.errCode(), 3);
    }
    // The failed read has used up the last byte, so this is the end: true asks for -1 there, false
    // for an exception.
    EXPECT_EQ(reader.getByte(true), -1);
    EXPECT_THROW(reader.getByte(false), GS_Error);

    // The second argument is the origin as in fseek: 0 start, 1 current position, 2 end. Seeking
    // has to work even after the end was met.
    reader.seek(0, 0);
    EXPECT_EQ(reader.readUInt32LE(), 0x78563412u);
    reader.seek(-1, 2);
    EXPECT_EQ(reader.getByte(false), 0x9A);
    // The read before ended at position 5, so three back is offset 2.
    reader.seek(-3, 1);
    EXPECT_EQ(reader.getByte(false), 0x56);

    // A short read answers the bytes asked for and gives zeros for the rest.
    uint8_t buffer[4] = { 1, 1, 1, 1 };
    reader.seek(3, 0);
    // Only 78 and 9A are left, yet the answer is 4, so a caller can't notice a short read by the
    // count. The buffer starts as ones to show that the zeros are written.
    EXPECT_EQ(reader.read(buffer, 2, 2), 4u);
    EXPECT_EQ(buffer[0], 0x78);
    EXPECT_EQ(buffer[1], 0x9A);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], 0);

    reader.seek(1, 0);
    // Two bytes from offset 3, whatever the current position, which stays at 1.
    EXPECT_EQ(reader.readAt(buffer, 2, 3), 2u);
    EXPECT_EQ(buffer[0], 0x78);
    EXPECT_EQ(reader.tell(), 1);

    reader.detach();
    EXPECT_EQ(reader.stream(), nullptr);
    try {
        // With no stream there is no position: code 5, as against 3 for the end of the data.
        reader.tell();
        FAIL() << "no error without a position";
    } catch (const GS_Error& e) {
        EXPECT_EQ(e.errCode(), 5);
    }
}

TEST(GSStreamReaderTest, GrowBufferKeepsTheOldBytesAndZeroFills)
{
    auto* old = new uint8_t[3] { 7, 8, 9 };
    // growBuffer takes the old array over, so only the grown one is deleted below.
    uint8_t* grown = growBuffer(old, 3, 6);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(grown, grown + 6), (std::vector<uint8_t> { 7, 8, 9, 0, 0, 0 }));
    uint8_t* fresh = growBuffer(nullptr, 0, 2);
    EXPECT_EQ(fresh[1], 0);
    delete[] grown;
    delete[] fresh;
}

} // namespace

namespace {

TEST(GSSamplesTest, PackedSamples)
{
    // Samples count from the highest bit of the first byte on: at 2 bits the second byte reads 01,
    // 11, 10, 00, so sample 5 is 3.
    const uint8_t row[2] = { 0b1011'0010, 0b0111'1000 };
    struct Case {
        int n, bits;
        unsigned value;
    };
    // The last row holds widths that are not supported, 16 and 3, which answer 0.
    const Case cases[] = {
        { 0, 1, 1 }, { 1, 1, 0 }, { 7, 1, 0 }, { 9, 1, 1 },
        { 0, 2, 2 }, { 3, 2, 2 }, { 5, 2, 3 },
        { 0, 4, 0xB }, { 1, 4, 0x2 }, { 3, 4, 0x8 },
        { 1, 8, 0x78 },
        { 0, 16, 0 }, { 0, 3, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(getPackedSample(row, c.n, c.bits), c.value) << c.n << "@" << c.bits;
}

TEST(GSSamplesTest, TransparentRuns)
{
    // The result is -1 when nothing is transparent, 1 when one run of zeros says it all, and 0
    // when one run can't. For 255, 0, 255, 0 the second zero breaks the single run, and first and
    // last keep the run before it.
    struct Case {
        std::vector<uint8_t> alpha;
        int result, first, last;
    };
    const Case cases[] = {
        { { 255, 255 }, -1, -9, -9 },
        { {}, -1, -9, -9 },
        { { 255, 0, 0, 255 }, 1, 1, 2 },
        { { 0, 0 }, 1, 0, 1 },
        { { 255, 0, 255, 0 }, 0, 1, 1 },
        { { 255, 128, 255 }, 0, 1, 0 }, // partial alpha: no run of zeros
        { { 0, 128 }, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // Reset for each case, so that -9 in the table proves that the function left both alone.
        int first = -9, last = -9;
        EXPECT_EQ(findTransparentRun(c.alpha.data(), int(c.alpha.size()), first, last), c.result);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

} // namespace
