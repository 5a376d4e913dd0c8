/*
 * Turns a byte stream into the text of a Base64 data URI, and turns such text or bare Base64 back
 * into bytes. Both directions gather bits in a small carry and work through a fixed-size buffer,
 * so the carry has to survive from one chunk to the next. The encoder returns an empty string on
 * failure. The decoder returns false, and bytes decoded before the failure may already be in the
 * output stream.
 */
#include <KwCommon/KwUtil.h>

#include <array>
#include <istream>
#include <ostream>

namespace KwCommonNS {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a Base64 character, -1 for any other.
int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

bool isBase64Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

} // namespace

UnicodeString KwUtil::encodeBase64(
    std::istream& in, int64_t length, const UnicodeString& mimeType, const UnicodeString& params)
{
    if (length < 0)
        return UnicodeString();
    std::string text = "data:";
    mimeType.toUTF8String(text);
    if (!params.isEmpty()) {
        text += ';';
        params.toUTF8String(text);
    }
    text += ";base64,";
    text.reserve(text.size() + static_cast<size_t>((length + 2) / 3 * 4));
    std::array<char, 3 * 4096> chunk;
    uint32_t carry = 0;
    int carried = 0;
    int64_t left = length;
    while (left > 0) {
        const std::streamsize want
            = static_cast<std::streamsize>(left < int64_t(chunk.size()) ? left : int64_t(chunk.size()));
        in.read(chunk.data(), want);
        const std::streamsize got = in.gcount();
        // The stream ended before length bytes came, so no partial URI is returned. A short but
        // non-empty read is accepted, and the loop asks for the rest.
        if (got <= 0)
            return UnicodeString();
        left -= got;
        for (std::streamsize i = 0; i < got; ++i) {
            carry = (carry << 8) | static_cast<unsigned char>(chunk[size_t(i)]);
            if (++carried == 3) {
                text += kBase64Alphabet[(carry >> 18) & 63];
                text += kBase64Alphabet[(carry >> 12) & 63];
                text += kBase64Alphabet[(carry >> 6) & 63];
                text += kBase64Alphabet[carry & 63];
                carry = 0;
                carried = 0;
            }
        }
    }
    // One byte is left over. Moving it to the top of the 24-bit group lets the same shifts apply:
    // the byte 0x4D gives the values 19 and 16, so the text ends in TQ==.
    if (carried == 1) {
        carry <<= 16;
        text += kBase64Alphabet[(carry >> 18) & 63];
        text += kBase64Alphabet[(carry >> 12) & 63];
        text += "==";
    } else if (carried == 2) {
        carry <<= 8;
        text += kBase64Alphabet[(carry >> 18) & 63];
        text += kBase64Alphabet[(carry >> 12) & 63];
        text += kBase64Alphabet[(carry >> 6) & 63];
        text += '=';
    }
    return UnicodeString::fromUTF8(text);
}

bool KwUtil::decodeBase64(const char16_t* text, int32_t count, std::ostream& out, int64_t limit)
{
    // Empty input decodes to nothing and succeeds; a negative count, or a null pointer with a
    // positive count, fails.
    if (!text || count <= 0)
        return count == 0;
    int32_t i = 0;
    while (i < count && isBase64Blank(text[i]))
        ++i;
    // A data URI header: "data:" in any case, up to its comma.
    if (count - i >= 5) {
        static const char16_t kData[] = u"data:";
        bool header = true;
        for (int k = 0; k < 5 && header; ++k)
            header = (text[i + k] | 0x20) == kData[k];
        if (header) {
            int32_t comma = i + 5;
            while (comma < count && text[comma] != u',')
                ++comma;
            if (comma == count)
                return false;
            i = comma + 1;
        }
    }
    std::array<char, 4096> chunk;
    size_t filled = 0;
    int64_t written = 0;
    auto flush = [&]() {
        out.write(chunk.data(), static_cast<std::streamsize>(filled));
        filled = 0;
        return static_cast<bool>(out);
    };
    auto put = [&](uint32_t byte) {
        // A negative limit means no limit. Exactly limit bytes pass, and the next one fails before
        // it is stored.
        if (limit >= 0 && written >= limit)
            return false;
        ++written;
        chunk[filled++] = static_cast<char>(byte);
        return filled < chunk.size() || flush();
    };
    uint32_t carry = 0;
    int carried = 0;
    int padding = 0;
    bool ended = false; // the padding closed the data
    // The bytes of a group of two or three characters.
    auto putPartial = [&]() {
        // Two characters carry 12 bits, which is one byte and 4 spare bits; three carry 18 bits,
        // which is two bytes and 2 spare bits. The spare bits are dropped.
        if (carried == 2)
            return put((carry >> 4) & 0xFF);
        if (carried == 3)
            return put((carry >> 10) & 0xFF) && put((carry >> 2) & 0xFF);
        return carried == 0;
    };
    for (; i < count; ++i) {
        const char16_t c = text[i];
        if (isBase64Blank(c))
            continue;
        // After the closing padding just blanks may follow. Here, as at the other failures in this
        // loop, flush() hands over the bytes decoded so far and the result is still false.
        if (ended)
            return flush() && false;
        if (c == u'=') {
            // Padding completes a group of two or three characters.
            if (carried < 2)
                return flush() && false;
            if (carried + ++padding == 4) {
                if (!putPartial())
                    return flush() && false;
                ended = true;
            }
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || padding > 0)
            return flush() && false;
        carry = (carry << 6) | uint32_t(v);
        if (++carried == 4) {
            if (!put(carry >> 16) || !put((carry >> 8) & 0xFF) || !put(carry & 0xFF))
                return flush() && false;
            carry = 0;
            carried = 0;
        }
    }
    // Data without padding is accepted, so a tail of two or three characters is written here.
    // After full padding putPartial() has already run and must not run again. A lone character
    // holds too few bits for a byte and fails.
    const bool ok = ended || putPartial();
    return flush() && ok;
}

} // namespace KwCommonNS
