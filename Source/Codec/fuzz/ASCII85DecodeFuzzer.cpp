/*
 * Runs each input through the shared byte filter check as ASCII85.
 */
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return CodecFuzz::fuzzFilter(FT_ASCII85, data, size);
}
