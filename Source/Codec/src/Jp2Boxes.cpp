/*
 * Reads the kind, the brand and a few header boxes of JPEG 2000 data straight from the stream,
 * without decoding the image. Boxes are found by scanning for their four type bytes instead of
 * walking the box tree; jp2FindBox leaves the stream at the start of the box, and readBoxHeader
 * then steps over its header to the payload. The readers rewind the stream themselves and leave it
 * wherever they stop, while detectJpeg2000Kind on its own puts the position back.
 */
#include <Codec/Jpeg2000Adapter.h>

#include <Codec/FtFilter.h>
#include <Codec/FtMemBlock.h>
#include <Codec/StreamAdapter.h>

#include <cstring>
#include <istream>

namespace {

constexpr uint8_t kJp2Signature[6] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50};

// The first character is the highest byte, matching a type read as a big-endian number. The casts
// to uint8_t keep characters above 127 from spreading sign bits into the other bytes. The name
// must have four characters, so short types are padded with a space.
bool typeIs(uint32_t type, const char* name)
{
    return type == (uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16
                    | uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3])));
}

// Reads a box header at the position: the payload length (0 for a box
// that runs to the end of the data) and the type. False when a read fails.
bool readBoxHeader(std::istream* stream, uint64_t* payload, uint32_t* type)
{
    uint32_t length = 0;
    if (streamReadUInt32BE(stream, &length) != 0 || streamReadUInt32BE(stream, type) != 0)
        return false;
    // A length of 1 announces a 64-bit length after the type, which makes the header 16 bytes long
    // instead of 8. Both lengths include the header, so a plain length of 20 means a payload of
    // 12.
    if (length == 1) {
        uint32_t extended[2] = {};
        if (streamReadUInt64BE(stream, extended) != 0)
            return false;
        uint64_t full = uint64_t(extended[1]) << 32 | extended[0];
        // Smaller values would wrap round in the unsigned subtraction below.
        if (full < 16)
            return false;
        *payload = full - 16;
    } else if (length == 0) {
        *payload = 0;
    } else {
        if (length < 8)
            return false;
        *payload = length - 8;
    }
    return true;
}

// Finds the first colour specification box (before any code stream) and
// reads its header and method byte. False when there is none or a read
// fails; *found tells the two apart.
bool openColourSpecification(std::istream* stream, uint64_t* payload, uint8_t* method, bool* found)
{
    *found = jp2FindBox(stream, "colr", true) == 1;
    // The type is read just to move past it, since the search has already matched it.
    uint32_t type = 0;
    return *found && readBoxHeader(stream, payload, &type) && streamReadUInt8(stream, method) == 0;
}

} // namespace

int detectJpeg2000Kind(std::istream* stream, int* kind)
{
    const int64_t position = streamTell(stream);
    uint8_t head[6] = {};
    streamSeek(stream, 0, 0);
    const int read = streamReadBytes(stream, head, sizeof head);
    // Restores the caller's position, or the start if the position could not be told.
    streamSeek(stream, position < 0 ? 0 : position, 0);
    int found = -1;
    // The signature needs all six bytes, while the code stream test looks at two and does not
    // depend on the full read. The buffer starts zeroed, so bytes that were not filled match
    // neither.
    if (read == 0 && std::memcmp(head, kJp2Signature, sizeof head) == 0)
        found = JPEG2000_JP2;
    else if (head[0] == 0xFF && head[1] == 0x4F)
        found = JPEG2000_CODESTREAM;
    if (found < 0)
        return 1;
    if (kind != nullptr)
        *kind = found;
    return 0;
}

int jp2BrandLevel(std::istream* stream)
{
    int kind = 0;
    if (detectJpeg2000Kind(stream, &kind) != 0)
        return JP2_BRAND_NONE;
    if (kind == JPEG2000_CODESTREAM)
        return JP2_BRAND_CODESTREAM;
    // Skips the 12-byte signature box; the file type box has to follow it directly.
    streamSeek(stream, 12, 0);
    uint64_t payload = 0;
    uint32_t type = 0;
    if (!readBoxHeader(stream, &payload, &type) || !typeIs(type, "ftyp") || payload % 4 != 0)
        return JP2_BRAND_NONE;
    // Each four-byte word of the payload is tested alike. A match can only lower level, so the
    // lowest matching constant wins whatever the order of the words. An empty payload stays at
    // JP2_BRAND_UNKNOWN.
    int level = JP2_BRAND_UNKNOWN;
    for (uint64_t i = 0; i < payload / 4; ++i) {
        uint32_t word = 0;
        if (streamReadUInt32BE(stream, &word) != 0)
            return JP2_BRAND_NONE;
        if (typeIs(word, "jpxb") && level > JP2_BRAND_JPXB)
            level = JP2_BRAND_JPXB;
        else if (typeIs(word, "jp2 ") && level > JP2_BRAND_JP2)
            level = JP2_BRAND_JP2;
        else if (typeIs(word, "jpx ") && level > JP2_BRAND_JPX)
            level = JP2_BRAND_JPX;
    }
    return level;
}

// Tests the type at every byte offset, so boxes nested inside others are found without parsing
// their parents. Returns 1 with the stream at the box's length field, or 0.
int jp2FindBox(std::istream* stream, const char* type, bool stopAtCodeStream)
{
    streamSeek(stream, 0, 0);
    uint8_t signature[12] = {};
    if (streamReadBytes(stream, signature, sizeof signature) != 0
        || std::memcmp(signature, kJp2Signature, sizeof kJp2Signature) != 0)
        return 0;
    // A window of the last four bytes read, and the offset of its first.
    uint32_t window = 0;
    int64_t filled = 0;
    int64_t offset = 12;
    // Reading through the buffer leaves the stream's state flags alone, so the end is recorded by
    // hand after the loop.
    std::streambuf* buffer = stream->rdbuf();
    const uint32_t wanted = uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16
        | uint32_t(uint8_t(type[2])) << 8 | uint32_t(uint8_t(type[3]));
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        window = window << 8 | uint32_t(c);
        if (++filled < 4)
            continue;
        if (window == wanted) {
            // Steps back over the type and the length before it. If the type ends with the 40th
            // byte after the signature, the box starts at 12 + 40 - 8 = 44.
            const int64_t boxStart = offset + filled - 4 - 4;
            if (boxStart < 0)
                return 0;
            streamSeek(stream, boxStart, 0);
            return 1;
        }
        // The same two bytes by which detectJpeg2000Kind knows a bare code stream. Beyond them,
        // compressed data could match a type by chance.
        if (stopAtCodeStream && (window & 0xFFFF) == 0xFF4F)
            break;
    }
    stream->clear(stream->rdstate() | std::ios_base::eofbit);
    return 0;
}

int jp2ReadImageHeader(std::istream* stream, int* components)
{
    if (jp2FindBox(stream, "ihdr") != 1)
        return 255;
    uint64_t payload = 0;
    uint32_t type = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t count = 0;
    uint8_t depth = 0;
    if (!readBoxHeader(stream, &payload, &type) || streamReadUInt32BE(stream, &height) != 0
        || streamReadUInt32BE(stream, &width) != 0 || streamReadUInt16BE(stream, &count) != 0
        || streamReadUInt8(stream, &depth) != 0)
        return 255;
    if (components != nullptr)
        *components = count;
    // The depth is stored less one, so 7 returns 8. The value 255 reports a failure.
    return depth + 1;
}

int jp2ReadCaptureResolution(std::istream* stream, double* horizontal, double* vertical)
{
    *horizontal = 0;
    *vertical = 0;
    if (jp2FindBox(stream, "res ", true) != 1)
        return 0;
    uint64_t payload = 0;
    uint32_t type = 0;
    // The first header is that of the resolution box itself, the second that of its first child,
    // which overwrites both values. Later children are not looked at.
    if (!readBoxHeader(stream, &payload, &type) || !readBoxHeader(stream, &payload, &type))
        return -1;
    if (!typeIs(type, "resc") && !typeIs(type, "resd"))
        return 0;
    uint16_t vn = 0;
    uint16_t vd = 0;
    uint16_t hn = 0;
    uint16_t hd = 0;
    uint8_t ve = 0;
    uint8_t he = 0;
    if (streamReadUInt16BE(stream, &vn) != 0 || streamReadUInt16BE(stream, &vd) != 0
        || streamReadUInt16BE(stream, &hn) != 0 || streamReadUInt16BE(stream, &hd) != 0
        || streamReadUInt8(stream, &ve) != 0 || streamReadUInt8(stream, &he) != 0)
        return -1;
    // The exponent is signed, so at most one of the loops runs: 3000 / 10 with exponent 2 gives
    // 30000, with -2 it gives 3.
    auto scaled = [](uint16_t n, uint16_t d, int8_t e) {
        double value = double(n) / d;
        for (int i = 0; i < e; ++i)
            value *= 10;
        for (int i = 0; i > e; --i)
            value /= 10;
        return value;
    };
    // A zero denominator leaves the result at 0, the same as having no resolution.
    if (hd != 0)
        *horizontal = scaled(hn, hd, static_cast<int8_t>(he));
    if (vd != 0)
        *vertical = scaled(vn, vd, static_cast<int8_t>(ve));
    return 0;
}

int jp2ReadIccProfile(std::istream* stream, uint8_t** bytes, int32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    if (jp2BrandLevel(stream) == JP2_BRAND_NONE)
        return -1;
    uint64_t payload = 0;
    uint8_t method = 0;
    bool found = false;
    // No colour box is not an error and returns 0 with no bytes; a box that cannot be read returns
    // -1.
    if (!openColourSpecification(stream, &payload, &method, &found))
        return found ? -1 : 0;
    if (method != 2)
        return 0;
    uint8_t precedence = 0;
    uint8_t approximation = 0;
    // The payload counts the method, precedence and approximation bytes, so one of 563 holds a
    // profile of 560. A box that runs to the end of the data has payload 0 and fails here.
    if (payload < 3 || payload - 3 > uint64_t(INT32_MAX) || streamReadUInt8(stream, &precedence) != 0
        || streamReadUInt8(stream, &approximation) != 0)
        return -1;
    const int32_t size = static_cast<int32_t>(payload - 3);
    // The profile cannot be longer than the data that holds it.
    const int64_t remaining = streamInSize(stream) - streamTell(stream);
    if (size <= 0 || size > remaining || FtAllocBuffer(bytes, size) != 0)
        return -1;
    // On a short read the buffer is released here; on success it passes to the caller, and the
    // length is set last.
    if (streamReadBytes(stream, *bytes, static_cast<size_t>(size)) != 0) {
        FtFreeBuffer(bytes);
        return -1;
    }
    *length = size;
    return 0;
}

int jp2ReadColorCode(std::istream* stream)
{
    uint64_t payload = 0;
    uint8_t method = 0;
    bool found = false;
    uint8_t skip[2] = {};
    uint32_t enumerated = 0;
    // Method 1 means an enumerated colour space, stored after the precedence and approximation
    // bytes. Failures and unlisted values both return 0, so the caller cannot tell them apart.
    if (!openColourSpecification(stream, &payload, &method, &found) || method != 1
        || streamReadBytes(stream, skip, 2) != 0
        || streamReadUInt32BE(stream, &enumerated) != 0)
        return 0;
    switch (enumerated) {
    case 12:
        return FT_CS_CMYK;
    case 13:
        return FT_CS_YCCK;
    case 14:
        return FT_CS_LAB;
    case 16:
        return FT_CS_RGB;
    case 17:
        return FT_CS_GRAY;
    case 18:
        return FT_CS_YCBCR;
    default:
        return 0;
    }
}
