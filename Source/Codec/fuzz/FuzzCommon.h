#pragma once

// Helpers shared by the fuzz entry points.

#include <Codec/FtFilter.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace CodecFuzz {

// A block pointed at the fuzzer's bytes; it must not be cleared.
inline FtCMemBlockTD borrow(const uint8_t* data, size_t size)
{
    FtCMemBlockTD block;
    block.buffer = const_cast<uint8_t*>(data);
    block.capacity = static_cast<int32_t>(size);
    block.length = static_cast<int32_t>(size);
    return block;
}

// Encodes the data with the filter, decodes it again and aborts when the
// bytes differ.
inline void checkRoundTrip(int32_t filterType, const uint8_t* data, size_t size)
{
    FtCMemBlockTD source = borrow(data, size);
    FtCMemBlockTD encoded;
    FtCMemBlockTD decoded;
    FilterPropWithCSTD prop;
    prop.filterType = filterType;
    if (FtEncodeStream(source, encoded, prop, FT_BUF_COMPLETE) != FT_OK)
        std::abort();
    FilterPropTD plain;
    plain.filterType = filterType;
    if (FtDecodeStream(encoded, decoded, plain) != FT_OK)
        std::abort();
    if (size_t(decoded.length) != size || (size > 0 && std::memcmp(decoded.buffer, data, size) != 0))
        std::abort();
    FtMemClear(encoded);
    FtMemClear(decoded);
}

// Decodes the data with the filter; the result does not matter, only that
// nothing crashes, hangs or leaks.
inline void decodeOnly(const FilterPropTD& propIn, const uint8_t* data, size_t size)
{
    FtCMemBlockTD source = borrow(data, size);
    FtCMemBlockTD decoded;
    FilterPropTD prop = propIn;
    FtDecodeStream(source, decoded, prop);
    FtMemClear(decoded);
}

} // namespace CodecFuzz

namespace CodecFuzz {

// The entry point of a byte filter: decode the input as it comes, and check
// that a small input survives encoding and decoding unchanged.
inline int fuzzFilter(int32_t filterType, const uint8_t* data, size_t size)
{
    FilterPropTD prop;
    prop.filterType = filterType;
    decodeOnly(prop, data, size);
    if (size <= 4096)
        checkRoundTrip(filterType, data, size);
    return 0;
}

} // namespace CodecFuzz
