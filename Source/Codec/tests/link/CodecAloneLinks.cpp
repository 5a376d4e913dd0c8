// Links the codec library and nothing else (every object of it), then runs
// an LZW round trip through its filters, which reaches the decoders that
// the library brings along.

#include <Codec/FtFilter.h>

#include <cstdio>
#include <cstring>

int main()
{
    static const char kText[] = "LZW through the codec library alone, LZW through the codec library";
    const auto length = static_cast<int32_t>(std::strlen(kText));

    FtCMemBlockTD plain;
    FtCMemBlockTD encoded;
    FtCMemBlockTD decoded;
    FilterPropWithCSTD encode;
    encode.filterType = FT_LZW;
    FilterPropTD decode;
    decode.filterType = FT_LZW;
    bool ok = FtMemWriteData(plain, kText, length) == FT_OK;
    FtMemRewind(plain, FT_MODE_READ);
    ok = ok && FtEncodeStream(plain, encoded, encode, FT_BUF_COMPLETE) == FT_OK;
    FtMemRewind(encoded, FT_MODE_READ);
    ok = ok && FtDecodeStream(encoded, decoded, decode) == FT_OK;
    ok = ok && decoded.length == length && std::memcmp(decoded.buffer, kText, size_t(length)) == 0;
    FtMemClear(plain);
    FtMemClear(encoded);
    FtMemClear(decoded);
    std::printf("%s\n", ok ? "LZW round trip through the codec library" : "LZW round trip failed");
    return ok ? 0 : 1;
}
