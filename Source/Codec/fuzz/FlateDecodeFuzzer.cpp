/*
 * Decodes the input as Flate data, then has inputs up to 4096 bytes encoded and decoded back.
 */
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CodecNS::FilterPropTD prop;
    prop.filterType = CodecNS::FT_FLATE;
    CodecFuzz::decodeOnly(prop, data, size);
    if (size <= 4096)
        CodecFuzz::checkRoundTrip(CodecNS::FT_FLATE, data, size);
    return 0;
}
