/*
 * Decodes the input as ASCIIHex data, then checks that up to 4096 bytes survive encoding and
 * decoding.
 */
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CodecNS::FilterPropTD prop;
    prop.filterType = CodecNS::FT_ASCIIHEX;
    CodecFuzz::decodeOnly(prop, data, size);
    if (size <= 4096)
        CodecFuzz::checkRoundTrip(CodecNS::FT_ASCIIHEX, data, size);
    return 0;
}
