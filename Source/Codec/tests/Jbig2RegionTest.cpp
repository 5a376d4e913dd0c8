#include "CodecTestUtil.h"
#include "Jbig2Decoder.h"
#include "Jbig2Generic.h"
#include "Jbig2TestEncoder.h"

#include <Codec/FtFilter.h>
#include <Codec/Jbig2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace jbig2;
using Jbig2Test::Bytes;
using Jbig2Test::StreamWriter;
using Jbig2Test::sampleBitmap;

namespace {

bool sameBitmap(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

Bitmap decodedPage(const Bytes& data, Result expected = kOk)
{
    Decoder decoder(data.data(), data.size());
    EXPECT_EQ(decoder.run(), expected);
    return decoder.firstPage() != nullptr ? *decoder.firstPage() : Bitmap();
}

// The generic coding variants: each template with its default adaptive
// pixels, with typical prediction, and with the adaptive pixels moved
// (template 0's A2 to A4 included, one of them outside the bitmap's left
// edge for the first columns).
struct GenericCase {
    const char* what;
    int tmpl;
    bool tpgdon;
    std::vector<int8_t> at;
};

const GenericCase kGenericCases[] = {
    {"template 0", 0, false, {}},
    {"template 1", 1, false, {}},
    {"template 2", 2, false, {}},
    {"template 3", 3, false, {}},
    {"template 0, TPGDON", 0, true, {}},
    {"template 1, TPGDON", 1, true, {}},
    {"template 2, TPGDON", 2, true, {}},
    {"template 3, TPGDON", 3, true, {}},
    {"template 0, moved AT", 0, false, {-5, 0, 4, -2, -8, -1, 0, -3}},
    {"template 1, moved AT", 1, true, {-4, -1}},
    {"template 2, moved AT", 2, false, {5, -2}},
    {"template 3, moved AT", 3, true, {-6, 0}},
};

GenericParams paramsOf(const GenericCase& c, int32_t w, int32_t h)
{
    GenericParams p;
    p.tmpl = c.tmpl;
    p.typicalPrediction = c.tpgdon;
    p.width = w;
    p.height = h;
    for (size_t i = 0; i < c.at.size(); ++i)
        p.at[i] = c.at[i];
    return p;
}

// Group 4 coding through the codec's fax encoder (which takes white as 1).
Bytes group4(const Bitmap& image)
{
    CodecTest::Bytes raw;
    for (int y = 0; y < image.height(); ++y)
        for (int i = 0; i < image.stride(); ++i)
            raw.push_back(static_cast<uint8_t>(~image.row(y)[i]));
    CodecTest::Block in(raw);
    CodecTest::Block out;
    FilterPropWithCSTD prop;
    prop.filterType = FT_CCITTFAX;
    prop.para.k = -1;
    prop.para.columns = image.width();
    prop.para.rows = image.height();
    EXPECT_EQ(FtEncodeStream(in.block, out.block, prop, FT_BUF_COMPLETE), FT_OK);
    return out.bytes();
}

} // namespace

TEST(Jbig2RegionTest, GenericTemplatesRoundTrip)
{
    for (const GenericCase& c : kGenericCases) {
        for (int32_t width : {1, 7, 8, 61}) {
            const Bitmap image = sampleBitmap(width, 23, static_cast<uint32_t>(width + c.tmpl));
            const GenericParams params = paramsOf(c, width, 23);
            const Bytes coded = Jbig2Test::encodeGeneric(image, params);
            ArithDecoder decoder(coded.data(), coded.size());
            std::vector<Context> contexts(genericContextCount(c.tmpl), 0);
            EXPECT_TRUE(sameBitmap(decodeGeneric(params, decoder, contexts), image))
                << c.what << ", width " << width;
        }
    }
}

TEST(Jbig2RegionTest, TypicalPredictionOnTheFirstRowLeavesItWhite)
{
    // The first row's prediction bit set: the row is "a copy of the row
    // above", which does not exist, so it is white without decoding.
    Bitmap image(9, 3);
    for (int x = 0; x < 9; x += 2)
        image.setPixel(x, 1, 1);
    GenericParams params;
    params.tmpl = 2;
    params.typicalPrediction = true;
    params.width = 9;
    params.height = 3;
    const Bytes coded = Jbig2Test::encodeGeneric(image, params);
    ArithDecoder decoder(coded.data(), coded.size());
    std::vector<Context> contexts(genericContextCount(2), 0);
    EXPECT_TRUE(sameBitmap(decodeGeneric(params, decoder, contexts), image));
}

TEST(Jbig2RegionTest, SkippedPixelsAreWhiteAndUncoded)
{
    // Coding the image with skipped pixels forced to 0 (and not coded) and
    // decoding with the same skip map gives the masked image.
    const Bitmap image = sampleBitmap(20, 6, 3);
    Bitmap skip(20, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = y; x < 20; x += 3)
            skip.setPixel(x, y, 1);
    Bitmap masked = image.extract(0, 0, 20, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            if (skip.pixel(x, y))
                masked.setPixel(x, y, 0);
    GenericParams params;
    params.tmpl = 1;
    params.width = 20;
    params.height = 6;
    Jbig2Test::MqEncoder mq;
    std::vector<uint16_t> ecx(genericContextCount(1), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            if (!skip.pixel(x, y))
                mq.encode(ecx[Jbig2Test::genericContext(masked, 1, params.at, x, y)], masked.pixel(x, y));
    const Bytes coded = mq.finish();
    params.skip = &skip;
    ArithDecoder decoder(coded.data(), coded.size());
    std::vector<Context> contexts(genericContextCount(1), 0);
    EXPECT_TRUE(sameBitmap(decodeGeneric(params, decoder, contexts), masked));
}

TEST(Jbig2RegionTest, MmrRegionsThroughTheFaxEncoder)
{
    for (int32_t width : {1, 9, 64, 203}) {
        const Bitmap image = sampleBitmap(width, 17, static_cast<uint32_t>(width));
        const Bytes coded = group4(image);
        size_t consumed = 0;
        const Bitmap decoded = decodeMmr(width, 17, coded.data(), coded.size(), consumed);
        EXPECT_TRUE(sameBitmap(decoded, image)) << width;
        EXPECT_LE(consumed, coded.size());
    }
}

TEST(Jbig2RegionTest, MmrCodeCases)
{
    struct Case {
        const char* what;
        int32_t width;
        int32_t height;
        Bytes coded;
        bool ok;
        const char* lastRow;
    };
    const Case cases[] = {
        // With no reference line b1 is the width: one V0 is a white row.
        {"a white row is one V0", 10, 1, {0x80}, true, ".........."},
        // H, white run 2 (0111), black run 3 (10), then V0 to the end.
        {"horizontal runs", 8, 1, {0x2F, 0x40}, true, "..###..."},
        // Row 0 ".#.." by H (white 1, black 1) and V0; in row 1, b1 = 1 and
        // VL3 would put a1 left of the row: it is dropped, and three V0
        // codes repeat the row above.
        {"a vertical code outside the row is dropped", 4, 2, {0x23, 0xA8, 0x2E}, true, ".#.."},
        {"an extension code is refused", 8, 1, {0x02, 0x00}, false, ""},
        {"an end-of-block before the last row is refused", 8, 2, {0x80, 0x10, 0x01}, false, ""},
        {"data ending inside the rows is refused", 8, 40, {0x80}, false, ""},
    };
    for (const Case& c : cases) {
        size_t consumed = 0;
        if (!c.ok) {
            try {
                decodeMmr(c.width, c.height, c.coded.data(), c.coded.size(), consumed);
                ADD_FAILURE() << c.what;
            } catch (const Failure& f) {
                EXPECT_EQ(f.result, kMalformed) << c.what;
            }
            continue;
        }
        const Bitmap b = decodeMmr(c.width, c.height, c.coded.data(), c.coded.size(), consumed);
        std::string row;
        for (int x = 0; x < c.width; ++x)
            row += b.pixel(x, c.height - 1) ? '#' : '.';
        EXPECT_EQ(row, c.lastRow) << c.what;
    }
}

TEST(Jbig2RegionTest, RefinementTemplatesRoundTrip)
{
    const Bitmap reference = sampleBitmap(40, 19, 11);
    // The target differs from the reference in scattered pixels, so both
    // predicted and coded pixels occur.
    Bitmap target = reference.extract(0, 0, 40, 19);
    for (int i = 0; i < 40; ++i)
        target.setPixel((i * 7) % 40, (i * 5) % 19, i & 1);
    struct Case {
        const char* what;
        int tmpl;
        bool tpgron;
        int32_t dx;
        int32_t dy;
        std::vector<int8_t> at;
    };
    const Case cases[] = {
        {"template 0", 0, false, 0, 0, {}},
        {"template 1", 1, false, 0, 0, {}},
        {"template 0, TPGRON", 0, true, 0, 0, {}},
        {"template 1, TPGRON", 1, true, 0, 0, {}},
        {"template 0, moved AT, offset reference", 0, true, 2, -1, {1, -1, -2, 1}},
    };
    for (const Case& c : cases) {
        RefinementParams params;
        params.tmpl = c.tmpl;
        params.typicalPrediction = c.tpgron;
        params.width = target.width();
        params.height = target.height();
        params.reference = &reference;
        params.dx = c.dx;
        params.dy = c.dy;
        for (size_t i = 0; i < c.at.size(); ++i)
            params.at[i] = c.at[i];
        const Bytes coded = Jbig2Test::encodeRefinement(target, params);
        ArithDecoder decoder(coded.data(), coded.size());
        std::vector<Context> contexts(refinementContextCount(c.tmpl), 0);
        EXPECT_TRUE(sameBitmap(decodeRefinement(params, decoder, contexts), target)) << c.what;
    }
}

TEST(Jbig2RegionTest, PredictedRefinementRunsMatchTheirReference)
{
    // Solid black and white areas wider than a byte, at offsets that are
    // not byte-aligned, so that predicted runs of both colours start and
    // end inside bytes and at the reference's edges.
    Bitmap reference(53, 21);
    for (int y = 2; y < 17; ++y)
        for (int x = 3; x < 50; ++x)
            reference.setPixel(x, y, 1);
    for (int y = 6; y < 10; ++y)
        for (int x = 11; x < 29; ++x)
            reference.setPixel(x, y, 0);
    for (const int32_t dx : {0, 5, -3}) {
        Bitmap target = reference.extract(-dx, 1, 53, 21);
        for (int i = 0; i < 25; ++i)
            target.setPixel((i * 11) % 53, (i * 7) % 21, i & 1);
        for (const int tmpl : {0, 1}) {
            RefinementParams params;
            params.tmpl = tmpl;
            params.typicalPrediction = true;
            params.width = target.width();
            params.height = target.height();
            params.reference = &reference;
            params.dx = dx;
            params.dy = -1;
            const Bytes coded = Jbig2Test::encodeRefinement(target, params);
            ArithDecoder decoder(coded.data(), coded.size());
            std::vector<Context> contexts(refinementContextCount(tmpl), 0);
            EXPECT_TRUE(sameBitmap(decodeRefinement(params, decoder, contexts), target))
                << "template " << tmpl << ", dx " << dx;
        }
    }
}

TEST(Jbig2RegionTest, APredictedRefinementCostsItsReferenceNotItsPixels)
{
    // A white refinement of a white reference codes nothing but one
    // typical-prediction bit a row, so its data do not depend on its
    // width: coded one pixel wide, the same bytes decode 2^15 pixels wide,
    // 2^28 pixels from a few dozen bytes, every one of them predicted.
    const int32_t width = 1 << 15;
    const int32_t height = 1 << 13;
    for (const int tmpl : {0, 1}) {
        RefinementParams params;
        params.tmpl = tmpl;
        params.typicalPrediction = true;
        params.height = height;
        const Bitmap narrowReference(1, height);
        params.width = 1;
        params.reference = &narrowReference;
        const Bytes coded = Jbig2Test::encodeRefinement(Bitmap(1, height), params);
        EXPECT_LT(coded.size(), 200u);

        const Bitmap reference(width, height);
        params.width = width;
        params.reference = &reference;
        ArithDecoder decoder(coded.data(), coded.size());
        std::vector<Context> contexts(refinementContextCount(tmpl), 0);
        const auto start = std::chrono::steady_clock::now();
        const Bitmap region = decodeRefinement(params, decoder, contexts);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 3.0) << "template " << tmpl;
        ASSERT_EQ(region.width(), width);
        EXPECT_EQ(std::count(region.bytes().begin(), region.bytes().end(), 0), int64_t(region.bytes().size()));
    }
}

TEST(Jbig2RegionTest, RefinementOfARetainedRegion)
{
    const Bitmap first = sampleBitmap(30, 12, 5);
    Bitmap second = first.extract(0, 0, 30, 12);
    second.setPixel(3, 3, !second.pixel(3, 3));
    second.setPixel(20, 9, !second.pixel(20, 9));
    RefinementParams rp;
    rp.reference = &first;
    rp.typicalPrediction = true;
    GenericParams gp;

    // An intermediate region refined into an immediate one.
    StreamWriter w;
    w.page(0, 40, 20);
    w.generic(1, first, 0, 0, gp, 0, 36);
    w.refinement(2, {1}, second, 5, 4, rp);
    const Bitmap page = decodedPage(w.bytes);
    EXPECT_TRUE(sameBitmap(page.extract(5, 4, 30, 12), second));
    EXPECT_EQ(page.pixel(4, 4), 0);

}

TEST(Jbig2RegionTest, ImmediateGenericRegionOfUnknownLength)
{
    // The header leaves the length open: the coded data ends with the
    // 0xFF 0xAC marker and the row count, which sets the region's height.
    const Bitmap image = sampleBitmap(16, 5, 9);
    GenericParams params;
    params.tmpl = 3;
    const Bytes coded = Jbig2Test::encodeGeneric(image, params);
    StreamWriter w;
    w.page(0, 16, 8);
    w.header(1, 38, {}, 0xFFFFFFFF);
    w.regionInfo(16, -1, 0, 1, 0); // height 0xFFFFFFFF: given by the row count
    w.u8(3 << 1);
    w.u8(static_cast<uint8_t>(params.at[0]));
    w.u8(static_cast<uint8_t>(params.at[1]));
    // The encoder ends its code with the marker already.
    w.bytes.insert(w.bytes.end(), coded.begin(), coded.end());
    w.u32(5);
    // A region after it is read from where the first one ended.
    w.generic(2, sampleBitmap(16, 1, 2), 0, 7, params);
    const Bitmap page = decodedPage(w.bytes);
    EXPECT_TRUE(sameBitmap(page.extract(0, 1, 16, 5), image));
    EXPECT_TRUE(sameBitmap(page.extract(0, 7, 16, 1), sampleBitmap(16, 1, 2)));
}

TEST(Jbig2RegionTest, FilterJoinsGlobalsAndPage)
{
    // The page description in the globals, the region in the page data.
    StreamWriter globals;
    globals.page(0, 8, 2);
    StreamWriter pageData;
    GenericParams params;
    const Bitmap image = sampleBitmap(8, 2, 4);
    pageData.generic(1, image, 0, 0, params);
    FilterParaTD para;
    para.jbig2Globals = globals.bytes.data();
    para.jbig2GlobalsLength = static_cast<int32_t>(globals.bytes.size());
    CodecTest::Bytes out;
    ASSERT_EQ(CodecTest::decode(FT_JBIG2, pageData.bytes, out, para), FT_OK);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], image.row(0)[0]);
    EXPECT_EQ(out[1], image.row(1)[0]);
    // Without the globals there is no page: the filter fails.
    EXPECT_EQ(CodecTest::decode(FT_JBIG2, pageData.bytes, out), FT_ERR_JBIG2);
    EXPECT_TRUE(out.empty());
}

// A region far larger than its data is refused once decoding runs past the
// end of the data, instead of being decoded to its last pixel from bits
// that no data give (2^30 pixels from a few bytes cost 37 s): generic
// regions of each template and a refinement region, with the data of a
// small region that decodes whole.
TEST(Jbig2RegionTest, ARegionFarLargerThanItsDataIsRefusedAtOnce)
{
    const int32_t side = 1 << 15; // 2^30 pixels, the most one bitmap may hold
    const Bytes data = {0x4A, 0x9C, 0x11, 0xE3, 0x07, 0x5D, 0xB2, 0x68, 0x0F, 0x3C};
    auto generic = [&](int tmpl, bool typicalPrediction) {
        StreamWriter w;
        w.page(0, static_cast<uint32_t>(side), static_cast<uint32_t>(side));
        const int atBytes = tmpl == 0 ? 8 : 2;
        w.header(1, 38, {}, static_cast<uint32_t>(18 + atBytes + data.size()));
        w.regionInfo(side, side, 0, 0, 0);
        w.u8(static_cast<uint32_t>(tmpl << 1 | (typicalPrediction ? 8 : 0)));
        static constexpr int8_t kAt[8] = {3, -1, -3, -1, 2, -2, -2, -2};
        for (int i = 0; i < atBytes; ++i)
            w.u8(static_cast<uint8_t>(kAt[i]));
        w.bytes.insert(w.bytes.end(), data.begin(), data.end());
        return w.bytes;
    };
    StreamWriter refinement;
    refinement.page(0, static_cast<uint32_t>(side), static_cast<uint32_t>(side));
    refinement.header(1, 42, {}, static_cast<uint32_t>(18 + 4 + data.size()));
    // A quarter of the page: the page, the region and the reference it
    // takes from the page stay within the stream's pixel budget.
    refinement.regionInfo(side, side / 4, 0, 0, 4);
    refinement.u8(0);
    for (const int8_t at : {-1, -1, -1, -1})
        refinement.u8(static_cast<uint8_t>(at));
    refinement.bytes.insert(refinement.bytes.end(), data.begin(), data.end());
    const struct {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"template 0", generic(0, false)},
        {"template 1", generic(1, false)},
        {"template 3, TPGDON", generic(3, true)},
        {"refinement of the page", refinement.bytes},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        Decoder decoder(c.stream.data(), c.stream.size());
        EXPECT_EQ(decoder.run(), kMalformed) << c.what;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The bitmap of 128 MB is set up and cleared; decoding stops within
        // a few thousand rows.
        EXPECT_LT(seconds, 10.0) << c.what;
    }
}
