// The filter facade against the codec library called directly: each
// function gives the bytes (and results) of the call it forwards to.

#include <KwGraphicService/GSPcompress.h>

#include <Codec/FtFilter.h>
#include <Codec/FtMemBlock.h>

#include <gtest/gtest.h>

#include <string>

using KwGraphicService_NS::GS_Pcompress;

namespace {

// A block owning a copy of bytes, cleared when the test ends.
struct PcompressBlock {
    FtCMemBlockTD block;
    // The default empty string makes an output block: nothing is written to it, so bytes() stays
    // empty until a codec call fills it.
    explicit PcompressBlock(const std::string& bytes = "")
    {
        FtMemInit(block, 0);
        if (!bytes.empty())
            FtMemWriteData(block, bytes.data(), int32_t(bytes.size()));
        // Read mode puts the position at 0 and keeps the length. Write mode would set the length
        // to 0 and lose the bytes just written.
        FtMemRewind(block, FT_MODE_READ);
    }
    ~PcompressBlock() { FtMemClear(block); }
    // The destructor clears the buffer, so a copied struct would have two owners clearing the same
    // memory.
    PcompressBlock(const PcompressBlock&) = delete;
    PcompressBlock& operator=(const PcompressBlock&) = delete;
    // Reads from the start of the buffer for the block's length, whatever its position, so it can
    // be called before or after a codec call. A null buffer gives an empty string.
    std::string bytes() const
    {
        return block.buffer ? std::string(reinterpret_cast<const char*>(block.buffer),
                                          size_t(block.length))
                            : std::string();
    }
};

// Rows of 8-bit RGB with a pattern every filter changes.
std::string pcompressSamples()
{
    std::string s;
    // 1440 bytes: 12 rows of 40 pixels with 3 samples. The integer division makes steps of 7 or 8,
    // and the mask wraps them: i = 34 gives 251, i = 35 gives 259, stored as 3.
    for (int i = 0; i < 3 * 40 * 12; ++i)
        s += char((i * 37 / 5) & 0xFF);
    return s;
}

// The record of the samples above for a filter.
FilterPropTD pcompressProp(int32_t type)
{
    FilterPropTD prop;
    prop.filterType = type;
    // These sizes must match pcompressSamples: 40 x 12 x 3 is its 1440 bytes. Change both
    // together.
    prop.para.columns = 40;
    prop.para.rows = 12;
    prop.para.colors = 3;
    prop.para.quality = 80;
    return prop;
}

} // namespace

TEST(GSPcompressTest, EncodersGiveTheCodecsBytes)
{
    const std::string samples = pcompressSamples();
    for (const int32_t type : { FT_FLATE, FT_LZW, FT_ASCIIHEX, FT_ASCII85, FT_RUNLENGTH, FT_DCT,
                                FT_JPX }) {
        SCOPED_TRACE(type);
        FilterPropTD prop = pcompressProp(type);
        PcompressBlock in(samples);
        PcompressBlock viaFacade;
        PcompressBlock direct;
        // Copied before the facade call, so whatever that call does to prop cannot reach the
        // direct one.
        FilterPropTD copy = prop;
        const int facadeResult
            = GS_Pcompress::DeflateStream(in.block, viaFacade.block, prop, FT_BUF_COMPLETE);
        PcompressBlock in2(samples);
        EXPECT_EQ(facadeResult, FtEncodeStreamCS(in2.block, direct.block, copy, FT_BUF_COMPLETE));
        // Equal results would also come from two calls failing alike, so success and non-empty
        // output are asked for separately.
        EXPECT_EQ(facadeResult, 0);
        EXPECT_FALSE(viaFacade.bytes().empty());
        EXPECT_EQ(viaFacade.bytes(), direct.bytes());

        FilterPropWithCSTD withCS;
        withCS.filterType = type;
        withCS.para = prop.para;
        withCS.colorCode = FT_CS_RGB;
        FilterPropWithCSTD withCSCopy = withCS;
        PcompressBlock in3(samples);
        PcompressBlock in4(samples);
        PcompressBlock viaFacadeCS;
        PcompressBlock directCS;
        EXPECT_EQ(GS_Pcompress::DeflateStreamWithCS(in3.block, viaFacadeCS.block, withCS,
                                                    FT_BUF_COMPLETE),
                  FtEncodeStream(in4.block, directCS.block, withCSCopy, FT_BUF_COMPLETE));
        EXPECT_EQ(viaFacadeCS.bytes(), directCS.bytes());
    }
}

TEST(GSPcompressTest, DecodersGiveTheCodecsBytes)
{
    const std::string samples = pcompressSamples();
    for (const int32_t type : { FT_FLATE, FT_LZW, FT_ASCIIHEX, FT_ASCII85, FT_RUNLENGTH, FT_DCT,
                                FT_JPX }) {
        SCOPED_TRACE(type);
        FilterPropTD prop = pcompressProp(type);
        PcompressBlock raw(samples);
        PcompressBlock coded;
        // Encoded by the codec itself, so this test does not depend on the facade's encoders.
        // Without coded bytes the decoding below means nothing, hence the assertion.
        ASSERT_EQ(FtEncodeStreamCS(raw.block, coded.block, prop, FT_BUF_COMPLETE), 0);
        const std::string encoded = coded.bytes();

        // The record form and the filter-type form (all parameters 0).
        FilterPropTD plain;
        // Unlike prop, this record names no columns, rows or colours, so decoding gets nothing
        // from the encoder's settings but the filter.
        plain.filterType = type;
        for (int form = 0; form < 2; ++form) {
            // Both decoders get a new block over the same bytes, since reading one block twice
            // would start where the first call stopped.
            PcompressBlock in(encoded);
            PcompressBlock in2(encoded);
            PcompressBlock viaFacade;
            PcompressBlock direct;
            FilterPropTD copy = plain;
            const int result = form == 0
                ? GS_Pcompress::InflateStream(in.block, viaFacade.block, copy)
                : GS_Pcompress::InflateStream(in.block, viaFacade.block, FILTER_TYPE(type));
            FilterPropTD again = plain;
            EXPECT_EQ(result, FtDecodeStream(in2.block, direct.block, again));
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(viaFacade.bytes().empty());
            EXPECT_EQ(viaFacade.bytes(), direct.bytes());
        }
        FilterPropWithCSTD withCS;
        withCS.filterType = type;
        withCS.colorCode = FT_CS_RGB;
        FilterPropWithCSTD withCSCopy = withCS;
        PcompressBlock in(encoded);
        PcompressBlock in2(encoded);
        PcompressBlock viaFacade;
        PcompressBlock direct;
        EXPECT_EQ(GS_Pcompress::InflateStreamWithCS(in.block, viaFacade.block, withCS),
                  FtDecodeStreamWithCS(in2.block, direct.block, withCSCopy));
        EXPECT_EQ(viaFacade.bytes(), direct.bytes());
        // Both records start as FT_CS_RGB, so this compares what the two calls leave in them.
        EXPECT_EQ(withCS.colorCode, withCSCopy.colorCode);
    }
    // A Flate stream with no predictor decodes to the samples.
    PcompressBlock raw(samples);
    PcompressBlock coded;
    ASSERT_EQ(FtEncodeFlate(raw.block, coded.block), 0);
    // This block was just written and is now read directly, without the copy through a string that
    // rewinds the blocks above.
    FtMemRewind(coded.block, FT_MODE_READ);
    PcompressBlock decoded;
    EXPECT_EQ(GS_Pcompress::InflateStream(coded.block, decoded.block, FT_FLATE), 0);
    // The loop compares facade with codec; this compares with known data, which works because
    // Flate is lossless.
    EXPECT_EQ(decoded.bytes(), samples);
}

TEST(GSPcompressTest, PredictorAndMemoryBlocks)
{
    // PNG Up rows: each row's filter byte 2 then differences.
    std::string rows;
    for (int y = 0; y < 5; ++y) {
        rows += char(2);
        // Up adds the decoded byte above. At x = 4 the differences 4, 5, 6, 7, 8 decode to 4, 9,
        // 15, 22, 30.
        for (int x = 0; x < 9; ++x)
            rows += char(x + y);
    }
    FilterParaTD para;
    para.predictor = 12;
    // 3 columns of 3 colours at 8 bits make the 9 data bytes of a row; the filter byte is not
    // counted.
    para.columns = 3;
    para.colors = 3;
    para.bitsPerComponent = 8;
    PcompressBlock viaFacade(rows);
    PcompressBlock direct(rows);
    FilterParaTD copy = para;
    // The predictor works in place, so the two calls need separate blocks with the same rows.
    EXPECT_EQ(GS_Pcompress::PdfPredictor(viaFacade.block, para), FtPredictor(direct.block, copy));
    EXPECT_EQ(viaFacade.bytes(), direct.bytes());
    // 5 rows of 10 bytes go in, and 5 rows of 9 come out once the filter bytes are dropped.
    EXPECT_EQ(viaFacade.bytes().size(), 45u);

    FtCMemBlockTD a;
    // A stale length shows that MemInit resets the field and does not rely on what was there.
    a.length = 99;
    GS_Pcompress::MemInit(a);
    EXPECT_EQ(a.buffer, nullptr);
    EXPECT_EQ(a.length, 0);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(GS_Pcompress::MemWriteData(a, reinterpret_cast<const uint8_t*>("0123456789"), 10),
              0);
    EXPECT_EQ(a.length, 10);
    EXPECT_EQ(a.capacity, 32);
    FtCMemBlockTD b;
    GS_Pcompress::MemInit(b);
    // The swap hands the buffer to b and leaves a with b's empty state, so b must now be cleared
    // to release it.
    GS_Pcompress::MemExchange(a, b);
    EXPECT_EQ(a.length, 0);
    // Asserted because the next line reads 10 bytes from the buffer.
    ASSERT_EQ(b.length, 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.buffer), 10), "0123456789");
    GS_Pcompress::MemRewind(b, FT_MODE_READ);
    EXPECT_EQ(b.position, 0);
    EXPECT_EQ(b.length, 10);
    GS_Pcompress::MemRewind(b, FT_MODE_WRITE);
    EXPECT_EQ(b.length, 0);
    GS_Pcompress::MemClear(b);
    GS_Pcompress::MemClear(a);
    EXPECT_EQ(b.buffer, nullptr);
    EXPECT_EQ(b.capacity, 0);
}
