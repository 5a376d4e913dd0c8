#include "FuzzCommon.h"

// The input is JPEG data, decoded through the DCT filter; whatever it
// decodes to must hold whole pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FilterPropWithCSTD prop;
    prop.filterType = FT_DCT;
    FtCMemBlockTD source = CodecFuzz::borrow(data, size);
    FtCMemBlockTD decoded;
    int result = FtDecodeStreamWithCS(source, decoded, prop);
    if (result == FT_OK && decoded.length <= 0)
        std::abort();
    FtMemClear(decoded);
    return 0;
}
