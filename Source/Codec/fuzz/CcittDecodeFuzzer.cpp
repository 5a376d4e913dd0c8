#include "FuzzCommon.h"

// The first byte chooses the coding: bits 0-1 K (0, -1, 2 or -1), bit 2
// byte-aligned rows, bit 3 rows preceded by EOLs; the next two bytes the
// width (1 to 4096) and the third the rows (0: as many as the data holds).
// The rest is the coded data. A decoded image must survive Group 4
// encoding and decoding unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    FilterPropTD prop;
    prop.filterType = FT_CCITTFAX;
    static constexpr int32_t kinds[4] = {0, -1, 2, -1};
    prop.para.k = kinds[data[0] & 3];
    prop.para.encodedByteAlign = (data[0] >> 2) & 1;
    prop.para.ccittOptions = (data[0] & 8) != 0 ? 4u : 0u;
    prop.para.columns = ((data[1] << 8 | data[2]) & 0xFFF) + 1;
    prop.para.rows = data[3];

    FtCMemBlockTD source = CodecFuzz::borrow(data + 4, size - 4);
    FtCMemBlockTD decoded;
    int result = FtDecodeStream(source, decoded, prop);
    const int32_t rowBytes = (prop.para.columns + 7) / 8;
    if (decoded.length % rowBytes != 0)
        std::abort();
    if (result == FT_OK && decoded.length > 0) {
        FilterPropWithCSTD encode;
        encode.filterType = FT_CCITTFAX;
        encode.para = prop.para;
        encode.para.k = -1;
        encode.para.rows = decoded.length / rowBytes;
        FtCMemBlockTD coded;
        FtCMemBlockTD again;
        if (FtEncodeStream(decoded, coded, encode, FT_BUF_COMPLETE) != FT_OK)
            std::abort();
        FilterPropTD back;
        back.filterType = FT_CCITTFAX;
        back.para = encode.para;
        if (FtDecodeStream(coded, again, back) != FT_OK || again.length != decoded.length
            || std::memcmp(again.buffer, decoded.buffer, static_cast<size_t>(decoded.length)) != 0)
            std::abort();
        FtMemClear(coded);
        FtMemClear(again);
    }
    FtMemClear(decoded);
    return 0;
}
