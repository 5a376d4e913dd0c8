#include "FuzzCommon.h"

#include <KwGraphicService/LzwDecode.h>

// The first byte chooses the kind of data: bit 0 GIF (else PDF), bit 1
// EarlyChange or interlacing; for GIF the next two bytes give the image
// width and height. The rest is the LZW data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    FilterPropTD prop;
    prop.filterType = FT_LZW;
    prop.para.lzwKind = data[0] & 1;
    prop.para.earlyChange = (data[0] >> 1) & 1;
    prop.para.gifInterlaced = (data[0] >> 1) & 1;
    prop.para.columns = data[1] + 1;
    prop.para.rows = data[2] + 1;
    CodecFuzz::decodeOnly(prop, data + 3, size - 3);
    if (size <= 4096)
        CodecFuzz::checkRoundTrip(FT_LZW, data, size);
    return 0;
}
