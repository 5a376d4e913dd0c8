// The header fields of the raster formats that layout needs: pixel size,
// resolution, bits per pixel, compression, interlacing and transparency.
// Every field is read at an absolute offset of the (decompressed) data
// through the check buffer, after making sure it is buffered; a short or
// damaged header leaves the fields it could not read at their defaults.

#include <RynGraphic/RyGraphicRasterFormats.h>

#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicLimits.h>

#include "RyGraphicJp2Header.h"

namespace RynGraphic {

using KwCommonNS::KwColor;

namespace {

// Pixels per metre to dots per inch.
float perMetreToDpi(double perMetre) { return static_cast<float>(perMetre * 25.4 / 1000); }

// Takes the length explicitly so that text may contain zero bytes, as "Exif\0\0" does.
bool bytesAre(RyGraphicCheckBuff& b, int64_t pos, const char* text, int n)
{
    if (!b.ensure(pos + n))
        return false;
    for (int i = 0; i < n; ++i) {
        if (b.getByte(pos + i) != static_cast<uint8_t>(text[i]))
            return false;
    }
    return true;
}

// The TIFF resolution fields of one directory, as read.
struct TiffResolution {
    // A denominator of 0 means that no usable value was read, and callers test it before they call
    // toDpi.
    uint32_t xNum = 0, xDen = 0, yNum = 0, yDen = 0;
    // 2 means inches, which TIFF prescribes when the unit entry is absent.
    uint32_t unit = 2;
    // Only the Exif reader uses these flags, to leave its loop early.
    bool xSeen = false, ySeen = false, unitSeen = false;

    // Integer division of numerator by denominator, then the unit.
    static float toDpi(uint32_t num, uint32_t den, uint32_t unit)
    {
        // Drops the fraction: 720000 / 10000 gives 72 and 1439 / 20 gives 71. den must not be 0.
        const uint32_t q = num / den;
        if (unit == 2)
            return static_cast<float>(q);
        // Unit 3 is per centimetre, so 118 becomes 118 * 25.4 / 10 = 299.72 dpi. Units other than
        // 2 and 3 have no physical size and give 0.
        if (unit == 3)
            return static_cast<float>(q * 25.4 / 10);
        return 0;
    }
};

// Reads a RATIONAL at base + offset when buffered and both parts non-zero.
void readRational(RyGraphicCheckBuff& b, int64_t at, bool be, uint32_t& num, uint32_t& den)
{
    if (!b.ensure(at + 8))
        return;
    const uint32_t n = b.getDWord(at, be);
    const uint32_t d = b.getDWord(at + 4, be);
    // With either part zero, num and den keep their old values, so a later check for a non-zero
    // denominator still tells whether the resolution is known.
    if (n && d) {
        num = n;
        den = d;
    }
}

} // namespace

RyGraphicBMP::RyGraphicBMP() { setMimeType(tellMimeType()); }
RyGraphicBMP::~RyGraphicBMP() = default;
RyGraphicPNG::RyGraphicPNG() { setMimeType(tellMimeType()); }
RyGraphicPNG::~RyGraphicPNG() = default;
RyGraphicGIF::RyGraphicGIF() { setMimeType(tellMimeType()); }
RyGraphicGIF::~RyGraphicGIF() = default;
RyGraphicTIFF::RyGraphicTIFF() { setMimeType(tellMimeType()); }
RyGraphicTIFF::~RyGraphicTIFF() = default;
RyGraphicJPEG::RyGraphicJPEG() { setMimeType(tellMimeType()); }
RyGraphicJPEG::~RyGraphicJPEG() = default;
RyGraphicJP2::RyGraphicJP2() { setMimeType(tellMimeType()); }
RyGraphicJP2::~RyGraphicJP2() = default;
RyGraphicJPX::RyGraphicJPX() { setMimeType(tellMimeType()); }
RyGraphicJPX::~RyGraphicJPX() = default;

void RyGraphicBMP::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    compression_ = RYCOMPRESS_NONE; // whatever the header says
    // Enough for the size and the bit count, so a header cut off before the resolution still
    // yields those.
    if (!b.ensure(30))
        return;
    pixelWidth_ = static_cast<int32_t>(b.getDWordLE(18));
    pixelHeight_ = static_cast<int32_t>(b.getDWordLE(22)); // negative: rows top-down
    bitsPerPixel_ = static_cast<int32_t>(b.getWordLE(28));
    if (!b.ensure(46))
        return;
    const uint32_t x = b.getDWordLE(38);
    const uint32_t y = b.getDWordLE(42);
    // Set as a pair or not at all. 2835 pixels per metre come out as about 72 dpi.
    if (x && y) {
        resolutionX_ = perMetreToDpi(x);
        resolutionY_ = perMetreToDpi(y);
    }
}

void RyGraphicGIF::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    compression_ = RYCOMPRESS_LZW;
    if (!b.ensure(13))
        return;
    pixelWidth_ = static_cast<int32_t>(b.getWordLE(6));
    pixelHeight_ = static_cast<int32_t>(b.getWordLE(8));
    // Offset 4 is the last digit of the version, "87a" or "89a".
    if (b.getByte(4) != '9')
        return; // GIF87a has no transparency
    // The 6-byte signature and the 7-byte screen descriptor.
    int64_t p = 13;
    const int flags = b.getByte(10);
    // The top bit announces a global colour table with 2 to the power (n + 1) entries of 3 bytes,
    // where n is the low three bits. For n = 7 that is 3 << 8 = 768 bytes.
    if (flags & 0x80)
        p += 3 << ((flags & 7) + 1);
    // One application extension with a single data block may come first.
    if (b.ensure(p + 19) && b.getByte(p) == 0x21 && b.getByte(p + 1) == 0xFF) {
        // Skips the two introducer bytes, the size byte and the block it counts. With the usual
        // size of 11 this is 14 bytes, which lands on the data block's size byte.
        p += b.getByte(p + 2) + 3;
        if (!b.ensure(p + 1))
            return;
        // Skips the size byte, the data and the zero terminator: 5 bytes for a 3-byte block.
        p += b.getByte(p) + 2;
    }
    // Only a graphic control extension at exactly this place is used. Bit 0 of its flags says
    // whether the index at p + 6 is valid; without it transparentIndex_ is left alone.
    if (b.ensure(p + 8) && b.getByte(p) == 0x21 && b.getByte(p + 1) == 0xF9 && (b.getByte(p + 3) & 1))
        transparentIndex_ = b.getByte(p + 6);
}

void RyGraphicPNG::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    // Signature (8), chunk length and type (8) and the 13 bytes of IHDR data.
    if (!b.ensure(29))
        return;
    pixelWidth_ = static_cast<int32_t>(b.getDWordBE(16));
    pixelHeight_ = static_cast<int32_t>(b.getDWordBE(20));
    // PNG's bit depth describes one sample or palette index, so an 8-bit RGB image stores 8 here,
    // not 24.
    bitsPerPixel_ = b.getByte(24);
    const int colourType = b.getByte(25);
    // Colour types 4 (grey) and 6 (RGB) carry an alpha channel.
    hasAlpha_ = colourType == 4 || colourType == 6;
    compression_ = RYCOMPRESS_DEFLATE;
    const int interlace = b.getByte(28);
    if (interlace == 0)
        interlace_ = RYINTERLACE_NONE;
    else if (interlace == 1)
        interlace_ = RYINTERLACE_ADAM7;

    // Bits for the chunks met so far. The walk may stop before the image data once all three are
    // there.
    enum { PHYS = 1, TRNS = 2, PLTE = 4 };
    int seen = 0;
    // Both entries count as opaque until a tRNS chunk says otherwise. The defaults add up to 510,
    // so they can't pass the stencil test after the loop.
    int alpha0 = 255, alpha1 = 255;
    uint32_t colour0 = 0, colour1 = 0;
    // The first chunk after IHDR: 13 + 20 = 33 for the usual header.
    int64_t pos = int64_t(b.getDWordBE(8)) + 20;
    while (b.ensure(pos + 12)) {
        const int64_t length = b.getDWordBE(pos);
        const uint32_t type = b.getDWordBE(pos + 4);
        // Buffers the chunk's data and checksum too. A chunk that is cut off is still noted in
        // seen, but its data is not read.
        const bool whole = b.ensure(pos + 12 + length);
        // PNG requires pHYs, PLTE and tRNS to stand before the image data, so nothing more is
        // expected after this.
        if (type == 0x49444154u) // IDAT
            break;
        if (type == 0x70485973u) { // pHYs
            // The unit byte must be 1 (metre). With 0 the two numbers give only a pixel aspect
            // ratio and the resolution is left alone.
            if (whole && b.getByte(pos + 16) == 1) {
                resolutionX_ = perMetreToDpi(b.getDWordBE(pos + 8));
                resolutionY_ = perMetreToDpi(b.getDWordBE(pos + 12));
            }
            seen |= PHYS;
            if ((seen & (TRNS | PLTE)) == (TRNS | PLTE))
                break;
        } else if (type == 0x74524E53u) { // tRNS
            hasTransparency_ = true;
            seen |= TRNS;
            // Two alpha values for a palette of two colours. A grey image's tRNS is also two bytes
            // long, but the stencil test asks for a palette as well.
            if (whole && length == 2) {
                alpha0 = b.getByte(pos + 8);
                alpha1 = b.getByte(pos + 9);
            }
            if (seen == (PHYS | TRNS | PLTE))
                break;
        } else if (type == 0x504C5445u) { // PLTE
            seen |= PLTE;
            if (whole && length == 6) {
                colour0 = (uint32_t(b.getByte(pos + 8)) << 16) | (b.getByte(pos + 9) << 8) | b.getByte(pos + 10);
                colour1 = (uint32_t(b.getByte(pos + 11)) << 16) | (b.getByte(pos + 12) << 8) | b.getByte(pos + 13);
            }
            if (seen == (PHYS | TRNS | PLTE))
                break;
        }
        // 12 is the length, type and checksum around the data. An oversized length makes the next
        // ensure() fail and so ends the loop.
        pos += 12 + length;
    }
    // Adding up to 255 with one value 0 leaves exactly one clear and one fully opaque colour,
    // which is a one-colour mask. With alphas 0 and 255 the stencil takes the second palette
    // colour.
    if ((seen & (TRNS | PLTE)) == (TRNS | PLTE) && alpha0 + alpha1 == 255 && (alpha0 == 0 || alpha1 == 0)) {
        stencilMask_ = true;
        const uint32_t opaque = alpha0 == 0 ? colour1 : colour0;
        stencilColor_ = KwColor(KwColor::getR(opaque), KwColor::getG(opaque), KwColor::getB(opaque));
    }
}

KwColor RyGraphicPNG::getStencilColor() const
{
    return stencilMask_ ? stencilColor_ : KwColor::getTransparent();
}

void RyGraphicTIFF::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    if (!b.ensure(8))
        return;
    // Each multi-byte value below is read in this byte order.
    const bool be = b.getByte(0) == 'M';
    const int64_t ifd = b.getDWord(4, be);
    if (!b.ensure(ifd + 2))
        return;
    const uint32_t count = b.getWord(ifd, be);
    TiffResolution res;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the two-byte count. With the directory at 8, entry 2 starts
        // at 34.
        const int64_t e = ifd + 2 + 12 * int64_t(i);
        if (!b.ensure(e + 12))
            break;
        const uint32_t tag = b.getWord(e, be);
        const uint32_t type = b.getWord(e + 2, be);
        switch (tag) {
        case 256:
        case 257: {
            int32_t v = 0;
            // A SHORT lies in the first two bytes of the four-byte value field. Reading all four
            // in a big-endian file would give 640 as 640 * 65536. Other types leave the size
            // untouched.
            if (type == 3)
                v = static_cast<int32_t>(b.getWord(e + 8, be));
            else if (type == 4)
                v = static_cast<int32_t>(b.getDWord(e + 8, be));
            else
                break;
            (tag == 256 ? pixelWidth_ : pixelHeight_) = v;
            break;
        }
        case 259: {
            const uint32_t v = b.getWord(e + 8, be);
            // The codes 1 to 6 are cast straight to RyGraphicCompression, so renumbering that enum
            // would change what is reported here. Unknown codes keep the old value.
            if (v >= 1 && v <= 6)
                compression_ = static_cast<RyGraphicCompression>(v);
            else if (v == 32773)
                compression_ = RYCOMPRESS_PACKBITS;
            break;
        }
        case 282:
            // A RATIONAL takes 8 bytes and doesn't fit in the entry, so the value field holds its
            // offset, counted from the start of the file.
            readRational(b, b.getDWord(e + 8, be), be, res.xNum, res.xDen);
            break;
        case 283:
            readRational(b, b.getDWord(e + 8, be), be, res.yNum, res.yDen);
            break;
        case 296:
            res.unit = b.getWord(e + 8, be);
            break;
        case 338:
            if (b.getWord(e + 8, be) == 999)
                throwError(RYGRAPHIC_FILE_BROKEN, u"ExtraSamples is 999");
            break;
        default:
            break;
        }
    }
    // Converted only after the loop, because the unit entry (296) normally comes after the
    // resolutions (282 and 283).
    if (res.xDen)
        resolutionX_ = TiffResolution::toDpi(res.xNum, res.xDen, res.unit);
    if (res.yDen)
        resolutionY_ = TiffResolution::toDpi(res.yNum, res.yDen, res.unit);
}

namespace {

// The resolution of an Exif block's first directory (the TIFF header
// stands 10 bytes after the APP1 marker at a): 2 when both axes were set.
int checkExifTIFF(RyGraphicCheckBuff& b, int64_t a, float& xDpi, float& yDpi)
{
    // Marker (2), segment length (2) and "Exif" with two zero bytes (6).
    const int64_t h = a + 10;
    if (!b.ensure(h + 8))
        return 0;
    bool be;
    if (b.getByte(h) == 'I' && b.getByte(h + 1) == 'I' && b.getByte(h + 3) == 0)
        be = false;
    else if (b.getByte(h) == 'M' && b.getByte(h + 1) == 'M' && b.getByte(h + 2) == 0)
        be = true;
    else
        return 0;
    // Offsets inside the block count from its own TIFF header, so h is added here and to both
    // resolution offsets below.
    const int64_t ifd = h + b.getDWord(h + 4, be);
    if (!b.ensure(ifd + 2))
        return 0;
    const uint32_t count = b.getWord(ifd, be);
    TiffResolution res;
    // Stops as soon as both resolutions and the unit have been seen, whether or not their values
    // were usable.
    for (uint32_t i = 0; i < count && !(res.xSeen && res.ySeen && res.unitSeen); ++i) {
        const int64_t e = ifd + 2 + 12 * int64_t(i);
        if (!b.ensure(e + 12))
            break;
        const uint32_t tag = b.getWord(e, be);
        if (tag == 282) {
            readRational(b, h + b.getDWord(e + 8, be), be, res.xNum, res.xDen);
            res.xSeen = true;
        } else if (tag == 283) {
            readRational(b, h + b.getDWord(e + 8, be), be, res.yNum, res.yDen);
            res.ySeen = true;
        } else if (tag == 296) {
            res.unit = b.getWord(e + 8, be);
            res.unitSeen = true;
        }
    }
    bool x = false, y = false;
    if (res.xDen) {
        xDpi = TiffResolution::toDpi(res.xNum, res.xDen, res.unit);
        x = true;
    }
    if (res.yDen) {
        yDpi = TiffResolution::toDpi(res.yNum, res.yDen, res.unit);
        y = true;
    }
    // The 2 is the RESOLUTION bit of RyGraphicJPEG::setInfo, which ORs the result into its flags;
    // the two must stay equal. When only one axis was readable its output is already written, but
    // 0 lets the caller go on searching.
    return x && y ? 2 : 0;
}

} // namespace

void RyGraphicJPEG::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    // The loop ends when both bits are set, so the picture data is normally never reached.
    // RESOLUTION must keep the value that checkExifTIFF returns.
    enum { FRAME = 1, RESOLUTION = 2 };
    int found = 0;
    int64_t pos = 2;
    compression_ = RYCOMPRESS_JPEG;
    while (found != (FRAME | RESOLUTION) && b.ensure(pos + 4)) {
        const int64_t next = pos + 2 + b.getWordBE(pos + 2);
        if (!b.ensure(next))
            break;
        const int marker = b.getByte(pos + 1);
        // Baseline, extended and progressive frames. Only the first one counts, and the height is
        // stored before the width.
        if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && !(found & FRAME)) {
            pixelHeight_ = static_cast<int32_t>(b.getWordBE(pos + 5));
            pixelWidth_ = static_cast<int32_t>(b.getWordBE(pos + 7));
            bitsPerPixel_ = b.getByte(pos + 9);
            found |= FRAME;
        } else if (marker == 0xE0 && !(found & RESOLUTION) && !bytesAre(b, pos + 4, "JFXX", 4)) {
            const int units = b.getByte(pos + 11);
            const float x = static_cast<float>(b.getWordBE(pos + 12));
            const float y = static_cast<float>(b.getWordBE(pos + 14));
            // Unit 1 is per inch and 2 per centimetre: 118 * 2.54 = 299.72. With any other unit
            // the resolution stays as it was, yet it counts as found and a later Exif block is
            // ignored.
            if (units == 1) {
                resolutionX_ = x;
                resolutionY_ = y;
            } else if (units == 2) {
                resolutionX_ = x * 2.54f;
                resolutionY_ = y * 2.54f;
            }
            found |= RESOLUTION;
        } else if (marker == 0xE1 && !(found & RESOLUTION) && bytesAre(b, pos + 4, "Exif\0\0", 6)) {
            // Gets the marker's position, not the data's. Whichever of the JFIF and Exif segments
            // first yields a resolution wins.
            found |= checkExifTIFF(b, pos, resolutionX_, resolutionY_);
        }
        if (!b.ensure(next + 7))
            break;
        pos = next;
    }
}

void RyGraphicJP2::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    std::istream* in = b.rewind();
    if (in) {
        Jp2HeaderInfo info;
        // The header reader moves the stream, so its position is kept here and restored whether
        // the reader succeeds or fails.
        const std::istream::pos_type at = in->tellg();
        if (readJp2HeaderInfo(*in, info)) {
            bitsPerPixel_ = info.bitsPerPixel;
            pixelHeight_ = info.height;
            pixelWidth_ = info.width;
            if (info.xPerMetre > 0 && info.yPerMetre > 0) {
                resolutionX_ = perMetreToDpi(info.xPerMetre);
                resolutionY_ = perMetreToDpi(info.yPerMetre);
            }
            // clear() has to come first, because seekg() does nothing on a stream whose fail bit
            // is set.
            in->clear();
            in->seekg(at);
            return;
        }
        in->clear();
        in->seekg(at);
    }
    // The reader failed: walk the boxes for the image header. A length of
    // 0 (to the end of the file) or below 8 ends the walk.
    auto walk = [&b](int64_t from, int64_t end, uint32_t wanted, int64_t& found) {
        int64_t pos = from;
        // Looks at sibling boxes only and never descends. On success found is the start of the box
        // header, not of its content.
        while (pos < end && b.ensure(pos + 8)) {
            int64_t length = b.getDWordBE(pos);
            // A length of 1 means that the real 64-bit length follows the type; its low 32 bits
            // are taken.
            if (length == 1) {
                if (!b.ensure(pos + 16))
                    return false;
                length = b.getDWordBE(pos + 12);
            }
            if (length < 8)
                return false;
            if (b.getDWordBE(pos + 4) == wanted) {
                found = pos;
                return true;
            }
            // A box length includes its own header. As it is at least 8 here, pos always advances.
            pos += length;
        }
        return false;
    };
    int64_t header = 0;
    int64_t image = 0;
    // The first 12 bytes are the signature box. The outer search has no end of its own and stops
    // when the data runs out.
    if (!walk(12, INT64_MAX, 0x6A703268u /* jp2h */, header))
        return;
    const int64_t headerEnd = header + b.getDWordBE(header);
    // The image header is a child of jp2h, so the second walk starts behind the parent's 8-byte
    // header and stays within its length.
    if (!walk(header + 8, headerEnd, 0x69686472u /* ihdr */, image) || !b.ensure(image + 16))
        return;
    pixelHeight_ = static_cast<int32_t>(b.getDWordBE(image + 8));
    pixelWidth_ = static_cast<int32_t>(b.getDWordBE(image + 12));
    // This walk reads no resolution box, so 96 dpi is assumed.
    resolutionX_ = 96;
    resolutionY_ = 96;
}

void RyGraphicJPX::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    // Treats the data as a bare codestream: two bytes of start marker, then segments that begin
    // with 0xFF.
    int64_t pos = 2;
    while (b.ensure(pos + 4) && b.getByte(pos) == 0xFF) {
        const int marker = 0xFF00 | b.getByte(pos + 1);
        if (marker == 0xFF51) {
            // The size fields follow the marker, the segment length and a two-byte capability
            // field, so the width is at pos + 6 and the height at pos + 10.
            if (b.ensure(pos + 14)) {
                pixelWidth_ = static_cast<int32_t>(b.getDWordBE(pos + 6));
                pixelHeight_ = static_cast<int32_t>(b.getDWordBE(pos + 10));
                resolutionX_ = 96;
                resolutionY_ = 96;
            }
            return;
        }
        // A higher marker number ends the search, leaving size and resolution unset.
        if (marker > 0xFF51)
            return;
        pos += 2 + b.getWordBE(pos + 2);
    }
}

} // namespace RynGraphic
