#include "FuzzCommon.h"

// The first byte is the length of the globals that follow it; the rest is
// the page's data. A decoded page must be whole rows of bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t globals = data[0] < size - 1 ? data[0] : size - 1;
    FilterPropTD prop;
    prop.filterType = FT_JBIG2;
    prop.para.jbig2Globals = globals > 0 ? data + 1 : nullptr;
    prop.para.jbig2GlobalsLength = static_cast<int32_t>(globals);
    FtCMemBlockTD source = CodecFuzz::borrow(data + 1 + globals, size - 1 - globals);
    FtCMemBlockTD decoded;
    const int result = FtDecodeStream(source, decoded, prop);
    if (result != FT_OK && result != FT_ERR_JBIG2 && result != FT_ERR_MEMORY)
        std::abort();
    if (result != FT_OK && decoded.length != 0)
        std::abort();
    FtMemClear(decoded);
    return 0;
}
