/*
 * Reads byte ranges from a font stream in bounded steps, tests whether a range exists, and formats
 * short messages. fsReadAt positions the stream and leaves the reading to fsReadHere; fsCanReadAt
 * falls back on fsReadAt when the size is unknown.
 */
#include "sfnt/FS_StreamRead.h"

#include "KwFontServiceLimits.h"

#include <algorithm>
#include <cstdio>
#include <istream>

namespace KwFontService_NS {

bool fsReadHere(std::istream& in, uint64_t n, std::vector<uint8_t>& out)
{
    out.clear();
    if (!in.good() || n > FS_Limits::kMaxTableBytes)
        return n == 0 && in.good();
    // Growing by one chunk at a time means a false length in a damaged file costs at most one
    // chunk beyond the data present.
    while (out.size() < n) {
        size_t chunk = static_cast<size_t>(
            std::min<uint64_t>(n - out.size(), FS_Limits::kReadChunkBytes));
        size_t at = out.size();
        out.resize(at + chunk);
        in.read(reinterpret_cast<char*>(out.data() + at), static_cast<std::streamsize>(chunk));
        size_t got = static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0));
        if (got < chunk) {
            out.resize(at + got);
            return false;
        }
    }
    return true;
}

bool fsReadAt(std::istream& in, uint64_t offset, uint64_t n, std::vector<uint8_t>& out)
{
    out.clear();
    in.clear();
    // Stream offsets are signed, so a larger value would turn negative in the cast.
    if (offset > uint64_t(INT64_MAX))
        return false;
    in.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    if (!in.good())
        return false;
    return fsReadHere(in, n, out);
}

bool fsCanReadAt(std::istream& in, uint64_t offset, uint64_t n)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.good() ? static_cast<std::streamoff>(in.tellg()) : -1;
    in.clear();
    if (size < 0) {
        std::vector<uint8_t> dropped;
        return fsReadAt(in, offset, n, dropped);
    }
    const auto bytes = static_cast<uint64_t>(size);
    // Testing offset first keeps bytes - offset from wrapping. In a 1000-byte file, offset 900
    // allows n up to 100.
    return n <= FS_Limits::kMaxTableBytes && offset <= bytes && n <= bytes - offset;
}

std::string fsFormat(const char* pattern, int value)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

std::string fsFormatHex(const char* pattern, uint32_t value)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, static_cast<unsigned>(value));
    return buf;
}

} // namespace KwFontService_NS
