// Pattern dictionaries and halftone regions: the cases the reference
// comparisons do not reach, and the faults that must end a run.

#include "Jbig2Decoder.h"
#include "Jbig2TestEncoder.h"
#include "Jbig2TestPages.h"

#include <gtest/gtest.h>

#include <string>

using namespace jbig2;
using Jbig2Test::Bytes;
using Jbig2Test::HalftoneSpec;
using Jbig2Test::StreamWriter;
using Jbig2Test::bitmapOf;
using Jbig2Test::pageOf;

namespace {

// A page holding one halftone region of 2 × 2 patterns on a grid of
// columns × rows cells, two pixels apart.
Bytes halftonePage(const std::vector<Bitmap>& patterns, const std::vector<uint32_t>& gray, uint32_t columns,
                   uint32_t rows, int32_t width, int32_t height, uint8_t op = 0, bool defaultPixel = false)
{
    HalftoneSpec grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.rx = 2 * 256;
    grid.op = op;
    grid.defaultPixel = defaultPixel;
    int bits = 0;
    while ((size_t(1) << bits) < patterns.size())
        ++bits;
    StreamWriter w;
    w.segment(1, 16, {}, Jbig2Test::encodePatternDictionary(patterns, 0));
    w.page(2, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    w.halftone(3, 1, width, height, 0, 0, Jbig2Test::encodeHalftone(grid, gray, bits, width, height, 2, 2));
    w.endOfPage(4);
    return w.bytes;
}

} // namespace

TEST(Jbig2HalftoneTest, OnePatternFillsEveryCell)
{
    // One pattern: no gray planes are coded at all.
    const Bitmap dot = bitmapOf({"#.", ".."});
    EXPECT_EQ(pageOf(halftonePage({dot}, std::vector<uint32_t>(6, 0), 3, 2, 6, 4)),
              (std::vector<std::string> {"#.#.#.", "......", "#.#.#.", "......"}));
    // With a black default and AND, black stays only where the patterns
    // have it; pixels no cell covers keep the default.
    EXPECT_EQ(pageOf(halftonePage({dot}, std::vector<uint32_t>(6, 0), 3, 2, 7, 5, 1, true)),
              (std::vector<std::string> {"#.#.#.#", "......#", "#.#.#.#", "......#", "#######"}));
}

TEST(Jbig2HalftoneTest, GrayValuesChooseThePatterns)
{
    const std::vector<Bitmap> patterns = {bitmapOf({"..", ".."}), bitmapOf({"#.", ".."}), bitmapOf({"#.", ".#"}),
                                          bitmapOf({"##", ".#"}), bitmapOf({"##", "##"})};
    EXPECT_EQ(pageOf(halftonePage(patterns, {4, 3, 2, 1, 0, 0, 1, 2, 3, 4}, 5, 2, 10, 4)),
              (std::vector<std::string> {"#####.#...", "##.#.#....", "..#.#.####", ".....#.###"}));
}

TEST(Jbig2HalftoneTest, GridVectorsAreSigned)
{
    // A grid turned so that each row of cells steps one pixel left: the
    // second cell lands left of the first.
    HalftoneSpec grid;
    grid.columns = 1;
    grid.rows = 3;
    grid.x0 = 5 * 256;
    grid.rx = 256;
    grid.ry = -256;
    StreamWriter w;
    w.segment(1, 16, {}, Jbig2Test::encodePatternDictionary({bitmapOf({"#"})}, 0));
    w.page(2, 8, 3);
    w.halftone(3, 1, 8, 3, 0, 0, Jbig2Test::encodeHalftone(grid, {0, 0, 0}, 0, 8, 3, 1, 1));
    EXPECT_EQ(pageOf(w.bytes), (std::vector<std::string> {".....#..", "....#...", "...#...."}));
}

TEST(Jbig2HalftoneTest, PatternsWiderThanASignedByte)
{
    // The first adaptive pixel of the dictionary lies a whole pattern to
    // the left, here 150 pixels (the reference decoder refuses such
    // dictionaries). Three patterns, in the order the gray values give.
    std::vector<Bitmap> patterns;
    for (uint32_t i = 0; i < 3; ++i)
        patterns.push_back(Jbig2Test::sampleBitmap(150, 3, 70 + i));
    // The grid steps down by 3 rows a cell.
    HalftoneSpec grid;
    grid.columns = 1;
    grid.rows = 3;
    grid.rx = 3 * 256;
    StreamWriter w;
    w.segment(1, 16, {}, Jbig2Test::encodePatternDictionary(patterns, 0));
    w.page(2, 150, 9);
    w.halftone(3, 1, 150, 9, 0, 0, Jbig2Test::encodeHalftone(grid, {2, 0, 1}, 2, 150, 9, 150, 3));
    Decoder decoder(w.bytes.data(), w.bytes.size());
    ASSERT_EQ(decoder.run(), kOk);
    const Bitmap& page = *decoder.firstPage();
    int wrong = 0;
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 150; ++x)
                wrong += page.pixel(x, cell * 3 + y) != patterns[(cell + 2) % 3].pixel(x, y) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

TEST(Jbig2HalftoneTest, FaultsEndTheRun)
{
    const std::vector<Bitmap> three = {bitmapOf({"..", ".."}), bitmapOf({"#.", ".."}), bitmapOf({"##", "##"})};
    const Bytes dictionary = Jbig2Test::encodePatternDictionary(three, 0);
    HalftoneSpec grid;
    grid.columns = 2;
    grid.rows = 1;
    grid.rx = 512;
    const Bytes region = Jbig2Test::encodeHalftone(grid, {1, 2}, 2, 4, 2, 2, 2);
    auto stream = [&](const std::vector<uint32_t>& referred, const Bytes& data, const Bytes& patterns) {
        StreamWriter w;
        w.segment(1, 16, {}, patterns);
        w.generic(2, bitmapOf({"#"}), 0, 0, GenericParams {}, 0, 36);
        w.page(3, 4, 2);
        w.header(4, 22, referred, static_cast<uint32_t>(17 + data.size()));
        w.regionInfo(4, 2, 0, 0, 0);
        w.bytes.insert(w.bytes.end(), data.begin(), data.end());
        return w.bytes;
    };
    auto run = [](const Bytes& data) {
        Decoder decoder(data.data(), data.size());
        return decoder.run();
    };
    ASSERT_EQ(run(stream({1}, region, dictionary)), kOk);

    Bytes wideGrid = region;
    wideGrid[1] = 0x10; // over 2^28 columns
    Bytes hugeGrid = region;
    hugeGrid[1] = 0xF6; // 4137787809 columns by 2711724449 rows
    hugeGrid[5] = 0xA1;
    Bytes noWidth = dictionary;
    noWidth[1] = 0;
    Bytes manyPatterns = dictionary;
    manyPatterns[3] = 0xFF; // GRAYMAX far beyond the cap
    struct Case {
        const char* what;
        Bytes data;
        Result result;
    };
    const Case cases[] = {
        {"a gray value with no pattern",
         stream({1}, Jbig2Test::encodeHalftone(grid, {3, 0}, 2, 4, 2, 2, 2), dictionary), kMalformed},
        {"no pattern dictionary referred to", stream({}, region, dictionary), kMalformed},
        {"a dictionary never seen", stream({9}, region, dictionary), kMalformed},
        {"two segments referred to", stream({1, 1}, region, dictionary), kTooManyReferred},
        {"a generic region in place of the dictionary", stream({2}, region, dictionary), kWrongReferredType},
        {"region data cut inside the grid", stream({1}, Bytes(region.begin(), region.begin() + 10), dictionary),
         kMalformed},
        {"a grid beyond the cell cap", stream({1}, wideGrid, dictionary), kMalformed},
        {"a grid whose cell count overflows 64 bits", stream({1}, hugeGrid, dictionary), kMalformed},
        {"patterns of no width", stream({1}, region, noWidth), kMalformed},
        {"patterns beyond the cap", stream({1}, region, manyPatterns), kMalformed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.data), c.result) << c.what;
}
