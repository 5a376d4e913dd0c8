/*
 * Converts between bytes and base-85 text, four bytes to five characters, with output gathered in
 * an FtBlockWriter. The decoder builds each group in a 64-bit value and passes it to putWord; the
 * encoder divides big-endian words by 85. Both end with flush, which delivers the pending bytes
 * and the writer's first failure.
 */
#include <Codec/FtFilter.h>

#include "FtBlockWriter.h"

namespace {

// Bytes leave from the top, so a short final group drops its low, padded bytes.
void putWord(FtBlockWriter& out, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.put(static_cast<uint8_t>(value >> (24 - 8 * i)));
}

} // namespace

int FtDecodeASCII85(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    FtBlockWriter out(destination, FtBlockWriter::DecodedSizeLimit);
    const int32_t length = source.buffer != nullptr ? source.length : 0;
    uint64_t value = 0;
    int digits = 0;
    bool ended = false;
    int result = FT_OK;
    for (int32_t i = 0; i < length && !out.failed(); ++i) {
        uint8_t c = source.buffer[i];
        if (c == '~') {
            ended = true;
            break;
        }
        // 'z' lies above 'u', so it must be caught before the range test skips it.
        if (c == 'z') {
            if (digits != 0) {
                result = FT_ERR_ASCII85;
                break;
            }
            putWord(out, 0, 4);
            continue;
        }
        if (c < '!' || c > 'u')
            continue;
        value = value * 85 + (c - '!');
        if (++digits == 5) {
            // Five digits can spell more than 32 bits ("s8W-\"" and up).
            if (value > UINT32_MAX) {
                result = FT_ERR_ASCII85;
                break;
            }
            putWord(out, static_cast<uint32_t>(value), 4);
            value = 0;
            digits = 0;
        }
    }
    if (result == FT_OK && ended && digits > 1) {
        int count = digits - 1;
        // Filling with the highest digit keeps the leading bytes intact: "5l" grows from 1775 to
        // 1090685999 (0x41028C2F), and its one byte is 0x41.
        for (; digits < 5; ++digits)
            value = value * 85 + 84;
        if (value > UINT32_MAX)
            result = FT_ERR_ASCII85;
        else
            putWord(out, static_cast<uint32_t>(value), count);
    }
    if (result == FT_OK && !ended)
        result = FT_ERR_ASCII85;
    int written = out.flush();
    // A writer failure stops the loop before '~' is seen, which sets the ASCII85 error too, so the
    // writer's code goes first.
    return written != FT_OK ? written : result;
}

int FtEncodeASCII85(FtCMemBlockTD& source, FtCMemBlockTD& destination, int32_t bufType)
{
    FtBlockWriter out(destination, FtBlockWriter::Unlimited);
    const int32_t length = source.buffer != nullptr ? source.length : 0;
    const uint8_t* in = source.buffer;
    int line = 0;
    int32_t i = 0;
    char digits[5];
    for (; i + 4 <= length; i += 4) {
        uint32_t value = uint32_t(in[i]) << 24 | uint32_t(in[i + 1]) << 16
            | uint32_t(in[i + 2]) << 8 | in[i + 3];
        if (value == 0) {
            out.put('z');
            line += 1;
        } else {
            for (int d = 4; d >= 0; --d) {
                digits[d] = static_cast<char>(value % 85 + '!');
                value /= 85;
            }
            out.put(reinterpret_cast<const uint8_t*>(digits), 5);
            line += 5;
        }
        // Tested between groups only, so a full line has 65 to 69 characters.
        if (line >= 65) {
            out.put('\n');
            line = 0;
        }
    }
    if (int rest = length - i; rest > 0) {
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b)
            value = value << 8 | (b < rest ? in[i + b] : 0);
        for (int d = 4; d >= 0; --d) {
            digits[d] = static_cast<char>(value % 85 + '!');
            value /= 85;
        }
        // A short group of zeros is spelled out, because 'z' would decode to four bytes.
        out.put(reinterpret_cast<const uint8_t*>(digits), rest + 1);
    }
    if (bufType == FT_BUF_COMPLETE) {
        out.put('~');
        out.put('>');
    }
    out.put('\n');
    return out.flush();
}
