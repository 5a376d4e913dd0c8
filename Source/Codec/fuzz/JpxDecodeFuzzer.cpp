/*
 * Runs the box readers one after another over a single stream, then decodes the same bytes through
 * the JPX filter from a borrowed block. Results are ignored, so only a crash, hang or leak shows.
 */
#include "FuzzCommon.h"

#include <Codec/Jpeg2000Adapter.h>

#include <sstream>
#include <string>

// The input is JPEG 2000 data: the box readers read it, then the JPX
// filter decodes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    jp2BrandLevel(&in);
    int components = 0;
    jp2ReadImageHeader(&in, &components);
    double horizontal = 0;
    double vertical = 0;
    jp2ReadCaptureResolution(&in, &horizontal, &vertical);
    uint8_t* profile = nullptr;
    int32_t length = 0;
    jp2ReadIccProfile(&in, &profile, &length);
    // The profile is a heap buffer owned by the caller, or null when none was found.
    FtFreeBuffer(&profile);
    jp2ReadColorCode(&in);
    Jpeg2000Info info;
    jpxReadInfo(&in, &info);

    FilterPropWithCSTD prop;
    prop.filterType = FT_JPX;
    FtCMemBlockTD source = CodecFuzz::borrow(data, size);
    FtCMemBlockTD decoded;
    FtDecodeStreamWithCS(source, decoded, prop);
    FtMemClear(decoded);
    return 0;
}
