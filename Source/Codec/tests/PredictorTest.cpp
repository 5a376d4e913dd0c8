/*
 * Runs FtPredictor over a table of small inputs and compares its return code and the bytes left in
 * the block. The block is both input and output, so each case builds its own. Cases that return -1
 * also expect the block to end up empty. A separate test covers a block that never held data.
 */
#include "CodecTestUtil.h"

#include <gtest/gtest.h>

using namespace CodecTest;

namespace {

struct PredictorCase {
    const char* what;
    // Zero rows means that the count follows from the input length. A positive count only caps the
    // output: 1 drops the second row, while 9 adds nothing to a single row.
    int predictor, columns, colors, bits, rows;
    Bytes input;
    int result;
    Bytes expected;
};

// Sums wrap at the sample size. In the 4-bit TIFF case the samples 1, 1, 15, 2 add up to 1, 2, 17
// and 19, stored as 1, 2, 1, 3. PNG Average rounds down: row 2 gives 3 + (0 + 10) / 2 = 8, then 1
// + (8 + 20) / 2 = 15. In a short last row the missing byte counts as 0, so Up copies the 3 above
// it.
const PredictorCase kCases[] = {
    // PNG rows, two bytes per pixel for Sub, Average and Paeth.
    { "PNG None", 10, 2, 1, 8, 0, { 0, 5, 6 }, 0, { 5, 6 } },
    { "PNG Sub", 11, 3, 2, 8, 0, { 1, 1, 2, 3, 4, 250, 10 }, 0, { 1, 2, 4, 6, 254, 16 } },
    { "PNG Up", 12, 2, 1, 8, 0, { 2, 1, 2, 2, 3, 255 }, 0, { 1, 2, 4, 1 } },
    { "PNG Average", 13, 2, 1, 8, 0, { 0, 10, 20, 3, 3, 1 }, 0, { 10, 20, 8, 15 } },
    // Paeth picks above for both bytes of row 2: (left 0, above 10, upper
    // left 0) and (left 14, above 20, upper left 10).
    { "PNG Paeth", 14, 2, 1, 8, 0, { 0, 10, 20, 4, 4, 1 }, 0, { 10, 20, 14, 21 } },
    { "Rows from the length, last row short", 12, 3, 1, 8, 0,
      { 0, 1, 2, 3, 2, 1, 1 }, 0, { 1, 2, 3, 2, 3, 3 } },
    { "Rows given smaller than the data", 10, 2, 1, 8, 1, { 0, 1, 2, 0, 3, 4 }, 0, { 1, 2 } },
    { "Rows given larger than the data", 10, 2, 1, 8, 9, { 0, 1, 2 }, 0, { 1, 2 } },
    { "PNG filter byte 5", 15, 2, 1, 8, 0, { 5, 1, 2 }, -1, {} },
    { "TIFF 8 bits, 2 colours", 2, 3, 2, 8, 0, { 1, 2, 1, 1, 255, 1 }, 0, { 1, 2, 2, 3, 1, 4 } },
    { "TIFF 16 bits carries into the high byte", 2, 2, 1, 16, 0,
      { 0x01, 0xFF, 0x00, 0x02 }, 0, { 0x01, 0xFF, 0x02, 0x01 } },
    { "TIFF 4 bits", 2, 4, 1, 4, 0, { 0x11, 0xF2 }, 0, { 0x12, 0x13 } },
    { "TIFF 1 bit, two rows", 2, 8, 1, 1, 0, { 0x80, 0x01 }, 0, { 0xFF, 0x01 } },
    { "TIFF 4 bits with 3 colours", 2, 2, 3, 4, 0, { 1, 2, 3 }, -1, {} },
    { "TIFF 3 bits", 2, 2, 1, 3, 0, { 1 }, -1, {} },
    { "Columns 0", 12, 0, 1, 8, 0, { 0, 1 }, -1, {} },
    { "Negative rows", 12, 1, 1, 8, -2, { 0, 1 }, -1, {} },
    { "Predictor 1 leaves the data", 1, 0, 0, 0, 0, { 9, 8 }, 0, { 9, 8 } },
    { "Predictor 0 leaves the data", 0, 1, 1, 8, 0, { 9, 8 }, 0, { 9, 8 } },
    { "Huge columns fail cleanly", 12, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0, { 0, 1 }, -1, {} },
};

} // namespace

TEST(PredictorTest, UndoesPredictors)
{
    for (const PredictorCase& c : kCases) {
        Block block(c.input);
        FilterParaTD para;
        para.predictor = c.predictor;
        para.columns = c.columns;
        para.colors = c.colors;
        para.bitsPerComponent = c.bits;
        para.rows = c.rows;
        EXPECT_EQ(FtPredictor(block.block, para), c.result) << c.what;
        EXPECT_EQ(block.bytes(), c.expected) << c.what;
    }
}

TEST(PredictorTest, EmptyBlockIsLeftAlone)
{
    Block block;
    FilterParaTD para;
    // The other parameters keep their defaults.
    para.predictor = 12;
    EXPECT_EQ(FtPredictor(block.block, para), 0);
}
