#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CodecNS::FilterPropTD prop;
    prop.filterType = CodecNS::FT_ASCII85;
    CodecFuzz::decodeOnly(prop, data, size);
    if (size <= 4096)
        CodecFuzz::checkRoundTrip(CodecNS::FT_ASCII85, data, size);
    return 0;
}
