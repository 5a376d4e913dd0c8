#include "FuzzCommon.h"

// The first four bytes give the predictor (2, or a PNG predictor), Columns,
// Colors and BitsPerComponent; the rest is the predicted data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    FilterParaTD para;
    para.predictor = (data[0] & 1) ? 2 : 10 + data[0] % 6;
    para.columns = data[1] + 1;
    para.colors = (data[2] & 7) + 1;
    static constexpr int kBits[] = { 1, 2, 4, 8, 16, 3, 8, 8 };
    para.bitsPerComponent = kBits[data[3] & 7];
    para.rows = (data[3] >> 3) & 3;
    FtCMemBlockTD block;
    if (FtMemWriteData(block, data + 4, static_cast<int32_t>(size - 4)) != FT_OK)
        return 0;
    FtPredictor(block, para);
    FtMemClear(block);
    return 0;
}
