/*
 * Reads a PNG header into the image's fields and later serves the compressed data, the colour
 * profile and the colour type from them. The constructor runs readHeader, which copies what it
 * needs out of libpng and leaves dataPos at the first image data. The later methods walk the IDAT
 * chunks from there without libpng, either joining them for pass-through or testing them piece by
 * piece. Both ways run the data through GS_PngInflateCheck, and both depend on imageDataLength
 * having checked the chunk lengths first.
 */
#include "GSPngImage.h"

#include "GSBuffers.h"
#include "GSPngDataCheck.h"
#include "GSPngLib.h"

#include <KwGraphicService/GSPng.h>
#include "GSSamples.h"
#include "GSStreamReader.h"

#include <Codec/CodecLimits.h>

#include <cstring>
#include <new>

namespace KwGraphicService_NS {

namespace {

GS_ColorSpace spaceOfColorType(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return GS_CS_GRAY;
    case PNG_COLOR_TYPE_RGB:
        return GS_CS_RGB;
    case PNG_COLOR_TYPE_PALETTE:
        return GS_CS_INDEXED;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return GS_CS_GRAY_ALPHA;
    default:
        return GS_CS_RGB_ALPHA;
    }
}

} // namespace

GS_PNGImage::GS_PNGImage(std::istream* stream, float dpi)
    : GS_ConvertibleImage(stream, dpi, GS_PNG_TYPE)
{
    if (errCode() != 0)
        return;
    try {
        readHeader();
    } catch (const std::bad_alloc&) {
        // Running out of memory while the profile or palette is copied becomes an error code, so
        // the constructor still completes and headerRead still runs.
        MakeErrCode(112);
    }
    headerRead();
}

GS_PNGImage::~GS_PNGImage() = default;

int GS_PNGImage::readHeader()
{
    // The handle and the tables libpng owns are gone when this method returns, which is why
    // profile, palette and palette alpha are copied into the image's own arrays.
    GS_PNG handle(false);
    if (!handle.isSuccess())
        return MakeErrCode(1);
    png_structp png = handle.getPng();
    png_infop info = handle.getInfo();
    streamReader->seek(0, 0);
    if (!pngReadInfo(png, info, streamReader->stream()))
        return MakeErrCode(125);
    // libpng stops after the length and type of the first IDAT chunk, so this is where its data
    // begin. The chunk walks subtract 8 to get back to the length field.
    dataPos = int32_t(streamReader->tell());

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    int interlaceType = 0;
    int compression = 0;
    int filter = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlaceType, &compression,
                 &filter);
    columns = int32_t(width);
    rows = int32_t(height);
    pngBitDepth = uint16_t(depth);
    pngColorType = uint16_t(colorType);
    bitsPerComponent = int16_t(depth);
    interlace = interlaceType != PNG_INTERLACE_NONE;
    predictor = GS_Predictor(10 + filter);
    if (compression == PNG_COMPRESSION_TYPE_BASE)
        compressionType = GS_COMP_FLATE;
    colorSpace = spaceOfColorType(colorType);
    profileColorSpace = colorSpace;
    // Counts colour samples only: gray with alpha is 1 and RGB with alpha is 3. Code that needs
    // the alpha channel adds it separately.
    components = colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 3 : 1;

    png_charp name = nullptr;
    int profileCompression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    // A profile above the size limit is left out without failing the image.
    if (png_get_iCCP(png, info, &name, &profileCompression, &profile, &profileLength)
        && profile && profileLength > 0 && profileLength <= CodecLimits::kMaxProfileBytes) {
        iccProfile.reset(new uint8_t[profileLength]);
        std::memcpy(iccProfile.get(), profile, profileLength);
        iccProfileLength = int32_t(profileLength);
    }

    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &entries, &count) || count <= 0)
            return MakeErrCode(125, "no palette");
        palette.reset(new uint8_t[size_t(count) * 3]);
        for (int i = 0; i < count; ++i) {
            palette[3 * i] = entries[i].red;
            palette[3 * i + 1] = entries[i].green;
            palette[3 * i + 2] = entries[i].blue;
        }
        paletteEntries = count;
    }
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) && background) {
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            maskIndex = background->index;
        else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            maskGrayscale = uint8_t(background->gray);
        else {
            maskColor[0] = uint8_t(background->red);
            maskColor[1] = uint8_t(background->green);
            maskColor[2] = uint8_t(background->blue);
        }
    }
    // Has to come before bitsPerPixel, which depends on hasTransparencySrc.
    readTransparency(handle);
    // Transparency from a tRNS chunk counts as a channel too: 8-bit RGB with a colour key gives 8
    // * (3 + 1) = 32.
    bitsPerPixel = uint16_t(depth * (components + (hasTransparencySrc ? 1 : 0)));
    if (!headerSizeFits())
        return MakeErrCode(125, "image too large");

    // Pixels per metre become dots per inch exactly (2835 is 72.009), so
    // that a resolution survives being written back.
    png_uint_32 xPerMetre = 0;
    png_uint_32 yPerMetre = 0;
    int unit = 0;
    // Without the metre unit, pHYs gives only a pixel aspect ratio, so the resolution already held
    // stays.
    if (png_get_pHYs(png, info, &xPerMetre, &yPerMetre, &unit) && unit == PNG_RESOLUTION_METER
        && xPerMetre != 0 && yPerMetre != 0) {
        hDpi = float(xPerMetre * 0.0254);
        wDpi = float(yPerMetre * 0.0254);
    }
    setContentSize();
    return 0;
}

// Alpha channels are alpha; a tRNS chunk is a colour key for gray and RGB,
// and for a palette either nothing (all opaque), a colour key (one run of
// fully transparent entries among opaque ones) or alpha.
void GS_PNGImage::readTransparency(GS_PNG& handle)
{
    // The alpha channel settles the matter, and a tRNS chunk is not looked for.
    if (pngColorType & PNG_COLOR_MASK_ALPHA) {
        hasTransparencySrc = true;
        transTypeSrc = GS_TRANS_ALPHA;
        return;
    }
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p key = nullptr;
    if (!png_get_tRNS(handle.getPng(), handle.getInfo(), &alpha, &count, &key))
        return;
    if (pngColorType == PNG_COLOR_TYPE_GRAY && key) {
        hasTransparencySrc = true;
        transTypeSrc = GS_TRANS_COLORKEY;
        transColor.low = transColor.high = key->gray;
    } else if (pngColorType == PNG_COLOR_TYPE_RGB && key) {
        hasTransparencySrc = true;
        transTypeSrc = GS_TRANS_COLORKEY;
        rgbKey[0] = key->red;
        rgbKey[1] = key->green;
        rgbKey[2] = key->blue;
        // Packs the low bytes as red, green, blue: 255, 128, 0 becomes 0xFF8000. rgbKey keeps the
        // full 16-bit values, and buildKeyAlpha compares pixels with those.
        transColor.low = transColor.high
            = uint32_t(key->red & 0xFF) << 16 | uint32_t(key->green & 0xFF) << 8 | (key->blue & 0xFF);
    } else if (pngColorType == PNG_COLOR_TYPE_PALETTE && alpha && count > 0) {
        // paletteAlpha has 256 entries, and the copy below must not run past them.
        count = std::min(count, 256);
        int first = 0;
        int last = 0;
        const int run = findTransparentRun(alpha, count, first, last);
        if (run == -1)
            return;
        hasTransparencySrc = true;
        if (run == 1 && last >= first) {
            transTypeSrc = GS_TRANS_COLORKEY;
            // Both ends belong to the key: first 1 and last 2 make indices 1 and 2 transparent.
            transColor.low = uint32_t(first);
            transColor.high = uint32_t(last);
            return;
        }
        transTypeSrc = GS_TRANS_ALPHA;
        paletteAlpha.reset(new uint8_t[256]);
        // A tRNS chunk may be shorter than the palette, and the entries it leaves out are opaque.
        // With three alpha values, indices 3 to 255 stay at 255.
        std::memset(paletteAlpha.get(), 255, 256);
        std::memcpy(paletteAlpha.get(), alpha, size_t(count));
    }
}

int GS_PNGImage::gl_GetPassThroughData()
{
    return passThrough(GS_NOPASS_PNG, [this] {
        const bool keyOrAlpha = hasTransparencySrc
            && (transTypeSrc == GS_TRANS_COLORKEY || transTypeSrc == GS_TRANS_ALPHA);
        // The compressed bytes are handed on unchanged, so an image whose samples would have to be
        // altered is turned down with 101: 16-bit samples to be narrowed, interlaced rows to be
        // put in order, or alpha to be split from colour.
        if ((keyOrAlpha && maskOpt) || (pngBitDepth == 16 && !bpc16Opt) || interlace
            || (pngColorType & PNG_COLOR_MASK_ALPHA)
            || (pngBitDepth == 1 && transTypeSrc == GS_TRANS_COLORKEY && !maskOpt)
            || (alphaOpt && pngColorType == PNG_COLOR_TYPE_PALETTE && hasTransparencySrc)
            || compressionType != GS_COMP_FLATE || tableConvertsColorSpace())
            return 101;
        collectImageData();
        grafData.bitsPerComponent = pngBitDepth;
        grafData.colorSpace = colorSpace;
        grafData.compressionType = GS_COMP_FLATE;
        if (pngColorType == PNG_COLOR_TYPE_PALETTE)
            setColorMap(palette.get(), uint32_t(paletteEntries));
        return 0;
    });
}

// The bytes of the IDAT chunks from the first on, each chunk's length
// checked against the stream and the total against the limits.
int64_t GS_PNGImage::imageDataLength()
{
    // Reads just the 8-byte chunk heads. Image data chunks follow one another, so the first chunk
    // of another type ends the walk.
    GS_StreamReader& in = *streamReader;
    const int64_t end = in.size();
    int64_t total = 0;
    int64_t at = int64_t(dataPos) - 8;
    for (;;) {
        uint8_t head[8];
        if (at < 0 || at + 8 > end || in.readAt(head, 8, at) != 8)
            throw GS_Error(125, "image data cut short");
        if (std::memcmp(head + 4, "IDAT", 4) != 0)
            break;
        const uint32_t length = bigEndian32(head);
        // PNG limits a chunk length to 31 bits. The sum is done in 64 bits, so a large length
        // cannot wrap round and pass the test against the end.
        if (length > 0x7FFFFFFFu || at + 8 + int64_t(length) > end)
            throw GS_Error(125, "image data cut short");
        total += length;
        if (total > CodecLimits::kMaxDecodedBytes)
            throw GS_Error(1, "image data beyond the size limit");
        // Steps over length, type and checksum, 4 bytes each, besides the data: a chunk of 100
        // bytes moves the position by 112.
        at += 12 + int64_t(length);
        // A file that stops right after its image data is accepted here; the total decides.
        if (at + 8 > end)
            break;
    }
    if (total == 0)
        throw GS_Error(125, "no image data");
    return total;
}

// The IDAT chunks joined, read once into a buffer of their total size.
void GS_PNGImage::collectImageData()
{
    GS_StreamReader& in = *streamReader;
    const int64_t total = imageDataLength();
    uint8_t* out = allocImageData(total);
    int64_t at = int64_t(dataPos) - 8;
    int64_t written = 0;
    // Repeats the walk of imageDataLength without its tests, since the same heads have just been
    // checked. The lengths add up to total, so the writes stay within the buffer.
    while (written < total) {
        uint8_t head[8];
        in.readAt(head, 8, at);
        const uint32_t length = bigEndian32(head);
        in.seek(at + 8, 0);
        in.read(out + written, 1, length);
        written += length;
        at += 12 + int64_t(length);
    }
    // Passed-through data are written as they are: damage is found here,
    // not by the reader of the file they go into.
    GS_PngInflateCheck check(filteredSize());
    check.feed(out, size_t(total));
    check.finish();
}

int64_t GS_PNGImage::filteredSize() const
{
    // Counts the samples stored in the file, so a tRNS chunk adds nothing: 8-bit RGB with a colour
    // key is 24 bits here, though bitsPerPixel says 32.
    const int channels = components + ((pngColorType & PNG_COLOR_MASK_ALPHA) ? 1 : 0);
    return pngFilteredSize(columns, rows, pngBitDepth * channels, interlace);
}

int GS_PNGImage::gl_CheckImageData()
{
    return guarded([this] {
        if (compressionType != GS_COMP_FLATE)
            return 0;
        GS_StreamReader& in = *streamReader;
        const int64_t total = imageDataLength();
        GS_PngInflateCheck check(filteredSize());
        // A fixed buffer lets a large image be tested without holding its compressed data in
        // memory. A chunk of 100000 bytes is fed as 65536 and then 34464.
        std::unique_ptr<uint8_t[]> piece(new uint8_t[65536]);
        int64_t at = int64_t(dataPos) - 8;
        int64_t read = 0;
        while (read < total) {
            uint8_t head[8];
            in.readAt(head, 8, at);
            int64_t left = bigEndian32(head);
            int64_t from = at + 8;
            while (left > 0) {
                const int64_t n = left < 65536 ? left : 65536;
                if (in.readAt(piece.get(), size_t(n), from) != size_t(n))
                    throw GS_Error(125, "image data cut short");
                check.feed(piece.get(), size_t(n));
                from += n;
                left -= n;
            }
            // left has been counted down to 0, so the length is taken from the chunk head again.
            read += bigEndian32(head);
            at += 12 + int64_t(bigEndian32(head));
        }
        check.finish();
        return 0;
    });
}

int GS_PNGImage::gl_GetColorProfileData(tag_CPBlockTD& block)
{
    // Emptied first, so a return of 0 with no data covers a missing or invalid profile and a
    // failed allocation alike.
    block.length = 0;
    block.data = nullptr;
    if (headerFailed())
        return headerCode();
    if (!iccProfile || iccProfileLength <= 0 || !IsValidProfile(iccProfile.get()))
        return 0;
    // A separate array made with new[], which the caller has to release; the image keeps its own
    // copy.
    block.data = new (std::nothrow) uint8_t[size_t(iccProfileLength)];
    if (!block.data)
        return 0;
    std::memcpy(block.data, iccProfile.get(), size_t(iccProfileLength));
    block.length = iccProfileLength;
    return 0;
}

GS_ColorType GS_PNGImage::gl_GetColorType()
{
    if (headerFailed())
        return GS_CT_UNKNOWN;
    // Tested before the colour space, so a 1-bit palette image is bilevel whatever its two colours
    // are.
    if (pngBitDepth == 1)
        return GS_CT_BILEVEL;
    // A palette whose entries are gray makes the image gray. readHeader has already failed an
    // indexed image without a palette, so there is one to look at.
    if (colorSpace == GS_CS_INDEXED)
        return IsGrayScale(palette.get(), paletteEntries, 3) ? GS_CT_GRAY : GS_CT_INDEXED;
    if (colorSpace == GS_CS_GRAY || colorSpace == GS_CS_GRAY_ALPHA)
        return GS_CT_GRAY;
    return GS_CT_COLOR;
}

} // namespace KwGraphicService_NS
