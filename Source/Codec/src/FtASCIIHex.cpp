/*
 * Converts between bytes and hexadecimal text. The decoder pairs digits through hexValue and
 * writes through an FtBlockWriter, accepting input that stops without '>'; the encoder builds the
 * whole text in a temporary buffer and appends it in one write, without an end marker.
 */
#include <Codec/FtFilter.h>

#include "FtBlockWriter.h"

#include <cstdlib>

namespace {

int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// PDF white space; vertical tab is not among it.
bool isWhite(uint8_t c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

} // namespace

int FtDecodeASCIIHex(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    FtBlockWriter out(destination, FtBlockWriter::DecodedSizeLimit);
    const int32_t length = source.buffer != nullptr ? source.length : 0;
    // Holds the first digit of a pair, or -1 when none is waiting, since 0 is a valid digit.
    int high = -1;
    int result = FT_OK;
    for (int32_t i = 0; i < length; ++i) {
        uint8_t c = source.buffer[i];
        if (isWhite(c))
            continue;
        if (c == '>')
            break;
        int v = hexValue(c);
        if (v < 0) {
            result = FT_ERR_ASCIIHEX;
            break;
        }
        if (high < 0) {
            high = v;
        } else {
            out.put(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    // An odd last digit counts as if followed by 0: "7" gives 0x70.
    if (result == FT_OK && high >= 0)
        out.put(static_cast<uint8_t>(high << 4));
    int written = out.flush();
    // A bad digit outranks a write failure; the bytes decoded before it have still been flushed.
    return result != FT_OK ? result : written;
}

int FtEncodeASCIIHex(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const int32_t length = source.buffer != nullptr ? source.length : 0;
    if (length <= 0)
        return FT_OK;
    // The doubled length must fit the int32_t that is passed to the write.
    if (length > INT32_MAX / 2)
        return FT_ERR_MEMORY;
    auto* text = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) * 2));
    if (text == nullptr)
        return FT_ERR_MEMORY;
    for (int32_t i = 0; i < length; ++i) {
        text[2 * i] = static_cast<uint8_t>(kDigits[source.buffer[i] >> 4]);
        text[2 * i + 1] = static_cast<uint8_t>(kDigits[source.buffer[i] & 15]);
    }
    int result = FtMemWriteData(destination, text, length * 2);
    std::free(text);
    return result;
}
