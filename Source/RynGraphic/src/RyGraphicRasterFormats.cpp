/*
 * Tells the raster formats apart by their signatures and the first structures behind them, and
 * gives each class its extension and MIME type. Each checkFormat returns its own type or
 * RYGRAPHIC_NONE and stores nothing in the object. Fixed-size headers are compared directly,
 * mostly through hasBytes, while JPEG needs a look at its segments: a test for files without a
 * leading application segment runs first, then a general walk over the markers.
 */
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <RynGraphic/RyGraphicCheckBuff.h>

#include <cstring>

namespace RynGraphic {

namespace {

// Compares the data at pos with a C string. The length comes from strlen, so a pattern can't
// contain a zero byte. It buffers what it needs itself, and data that ends too early counts as no
// match.
bool hasBytes(RyGraphicCheckBuff& b, int64_t pos, const char* bytes)
{
    size_t n = std::strlen(bytes);
    if (!b.ensure(pos + static_cast<int64_t>(n)))
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (b.getByte(pos + static_cast<int64_t>(i)) != static_cast<uint8_t>(bytes[i]))
            return false;
    }
    return true;
}

// Files that begin with a quantisation table (FF D8 FF DB) rather than an
// application segment, and the few that begin with the frame header.
bool jpegTestA(RyGraphicCheckBuff& b)
{
    // Offsets 2 and 3 can be read without ensure() because checkFormat has already buffered 24
    // bytes.
    if (b.getByte(2) == 0xFF && b.getByte(3) == 0xC0)
        return true;
    if (b.getByte(3) != 0xDB || hasBytes(b, 6, "JFIF") || hasBytes(b, 6, "JFXX"))
        return false;
    // A segment's length counts its own two bytes but not the marker, so the next marker stands at
    // l + 4.
    int64_t l = b.getWordBE(4);
    if (l >= 20 && !b.ensure(l + 8))
        return false;
    if (b.getByte(l + 4) != 0xFF)
        return false;
    int marker = b.getByte(l + 5);
    if (marker == 0xC0)
        return true;
    if (marker != 0xC4)
        return false;
    // The Huffman table's marker is at l + 4 and its length at l + 6, so the following marker is
    // at l + 4 + 2 + length. With l = 67 and a length of 31, d is 104.
    int64_t d = l + b.getWordBE(l + 6) + 6;
    if (!b.ensure(d + 4))
        return false;
    if (b.getByte(d) != 0xFF)
        return false;
    if (b.getByte(d + 1) == 0xC0)
        return true;
    if (b.getByte(d + 1) != 0xDD)
        return false;
    return b.getByte(d + 2) == 0xFF && b.getByte(d + 3) == 0xC0;
}

// Walks the marker segments from offset 2 until one of them shows a JPEG
// frame or a known application header.
bool jpegTestB(RyGraphicCheckBuff& b)
{
    // Starts behind the two-byte start-of-image marker.
    int64_t pos = 2;
    while (b.ensure(pos + 4)) {
        if (b.getByte(pos) != 0xFF)
            return false;
        int marker = b.getByte(pos + 1);
        // The length includes its own two bytes, so the segment ends at pos + 2 + l. The whole
        // segment must be buffered before its content counts.
        int64_t l = b.getWordBE(pos + 2);
        if (!b.ensure(pos + 2 + l))
            return false;
        switch (marker) {
        case 0xC0:
            // The length field, precision, height and width already take 7 bytes, so a usable
            // frame header must be longer.
            if (l > 7)
                return true;
            break;
        case 0xE0:
            if (l >= 7 && (hasBytes(b, pos + 4, "JFIF") || hasBytes(b, pos + 4, "JFXX")))
                return true;
            break;
        case 0xE1:
            if (hasBytes(b, pos + 4, "Exif"))
                return true;
            break;
        case 0xEE:
            if (hasBytes(b, pos + 4, "Adob"))
                return true;
            break;
        default:
            break;
        }
        // Even a length of 0 moves on by 2 bytes, so the walk can't stand still.
        pos += 2 + l;
    }
    return false;
}

} // namespace

const char* RyGraphicBMP::tellExt() { return ".bmp"; }
const char* RyGraphicBMP::tellMimeType() { return "image/bmp"; }
RyGraphicType RyGraphicBMP::checkFormat(RyGraphicCheckBuff& b)
{
    // 54 bytes are the 14-byte file header plus the 40-byte information header.
    return b.ensure(54) && hasBytes(b, 0, "BM") ? RYGRAPHIC_BMP : RYGRAPHIC_NONE;
}

const char* RyGraphicPNG::tellExt() { return ".png"; }
const char* RyGraphicPNG::tellMimeType() { return "image/png"; }
RyGraphicType RyGraphicPNG::checkFormat(RyGraphicCheckBuff& b)
{
    // The 16 bytes hold the signature (0 to 7), the first chunk's length (8 to 11) and its type
    // (12 to 15), which must be IHDR.
    if (!b.ensure(16) || !hasBytes(b, 0, "\x89PNG\r\n\x1A\n") || !hasBytes(b, 12, "IHDR"))
        return RYGRAPHIC_NONE;
    // 20 is the signature (8), length (4), type (4) and checksum (4) around the chunk data. The
    // usual 13-byte IHDR therefore needs 33 bytes.
    int64_t length = b.getDWordBE(8);
    return length > 12 && b.ensure(length + 20) ? RYGRAPHIC_PNG : RYGRAPHIC_NONE;
}

const char* RyGraphicGIF::tellExt() { return ".gif"; }
const char* RyGraphicGIF::tellMimeType() { return "image/gif"; }
RyGraphicType RyGraphicGIF::checkFormat(RyGraphicCheckBuff& b)
{
    return b.ensure(13) && (hasBytes(b, 0, "GIF87a") || hasBytes(b, 0, "GIF89a")) ? RYGRAPHIC_GIF
                                                                                  : RYGRAPHIC_NONE;
}

const char* RyGraphicTIFF::tellExt() { return ".tiff"; }
const char* RyGraphicTIFF::tellMimeType() { return "image/tiff"; }
RyGraphicType RyGraphicTIFF::checkFormat(RyGraphicCheckBuff& b)
{
    if (!b.ensure(8))
        return RYGRAPHIC_NONE;
    // The zero byte of the version word follows the byte order: offset 3 for little-endian "II",
    // offset 2 for big-endian "MM".
    bool intel = hasBytes(b, 0, "II") && b.getByte(3) == 0;
    bool motorola = hasBytes(b, 0, "MM") && b.getByte(2) == 0;
    return intel || motorola ? RYGRAPHIC_TIFF : RYGRAPHIC_NONE;
}

const char* RyGraphicJPEG::tellExt() { return ".jpg"; }
const char* RyGraphicJPEG::tellMimeType() { return "image/jpeg"; }
RyGraphicType RyGraphicJPEG::checkFormat(RyGraphicCheckBuff& b)
{
    // Both tests below rely on these 24 buffered bytes and on the start marker having been checked
    // here.
    if (!b.ensure(24) || b.getByte(0) != 0xFF || b.getByte(1) != 0xD8)
        return RYGRAPHIC_NONE;
    return jpegTestA(b) || jpegTestB(b) ? RYGRAPHIC_JPEG : RYGRAPHIC_NONE;
}

const char* RyGraphicJP2::tellExt() { return ".jp2"; }
const char* RyGraphicJP2::tellMimeType() { return "image/jp2"; }
RyGraphicType RyGraphicJP2::checkFormat(RyGraphicCheckBuff& b)
{
    // The fixed signature box: its length of 12, its type "jP" with two spaces, and four content
    // bytes.
    return b.ensure(12) && b.getDWordBE(0) == 12 && b.getDWordBE(4) == 0x6A502020u
            && b.getDWordBE(8) == 0x0D0A870Au
        ? RYGRAPHIC_JP2
        : RYGRAPHIC_NONE;
}

const char* RyGraphicJPX::tellExt() { return ".jpx"; }
const char* RyGraphicJPX::tellMimeType() { return "image/jpx"; }
// A JPX graphic is never recognised by its content: one that carries the
// JP2 signature is taken as JP2.
RyGraphicType RyGraphicJPX::checkFormat(RyGraphicCheckBuff&) { return RYGRAPHIC_NONE; }

} // namespace RynGraphic
