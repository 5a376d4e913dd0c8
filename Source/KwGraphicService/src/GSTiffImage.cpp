/*
 * Turns one directory of a TIFF stream into the image description and hands out its data undecoded
 * where that is possible. readHeader resets the description, then runs readDirectory, checkStrips
 * and decidePassThrough in that order, each only while no error is recorded. The later calls keep
 * no libtiff handle between them: they open a new one on the stream and select currentDirectory
 * again through openDirectory. They rely on what the header pass left behind, above all stripCount
 * and passThroughOk; data that cannot pass through goes to gl_DecodeImage.
 */
#include "GSTiffImage.h"

#include "GSStreamReader.h"
#include "GSTiffIO.h"

#include <Codec/CodecLimits.h>

#include <cstring>
#include <istream>
#include <memory>
#include <new>

namespace KwGraphicService_NS {

namespace {

// A directory index is kept in 16 bits; files that claim more directories
// are read up to this one.
constexpr uint32_t kMaxTiffDirectories = 0xFFFF;

// The compression switch in readDirectory leans on this list: its default branch takes whatever is
// accepted here and has no case there. A code added here needs a case there too.
bool tiffCompressionSupported(uint16_t c)
{
    switch (c) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_JPEG:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_SGILOG:
    case COMPRESSION_SGILOG24:
        return true;
    default:
        return false;
    }
}

// The photometric switch in readDirectory treats whatever has no case of its own as LogLuv, so a
// value added to this list needs a case there as well.
bool tiffPhotometricSupported(uint16_t p)
{
    switch (p) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_SEPARATED:
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_LOGLUV:
        return true;
    default:
        return false;
    }
}

// The accepted pairs also keep both factors above zero, which decodeYCbCr needs because it divides
// by them. A 1 x 2 block, for example, is refused.
bool subsamplingHandled(uint16_t h, uint16_t v)
{
    return (h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2) || (h == 4 && v == 1)
        || (h == 4 && v == 2) || (h == 4 && v == 4);
}

} // namespace

// baseDpi keeps the resolution the base class arrived at, since readHeader may replace hDpi with
// the file's own. A GS_Error thrown by readHeader leaves this constructor, whereas SetDirectory
// catches it and records its code.
GS_TIFFImage::GS_TIFFImage(std::istream* stream, float dpi)
    : GS_ReaderImage(stream, dpi, GS_TIFF_TYPE)
    , baseDpi(hDpi)
{
    if (errCode() == 0)
        readHeader(0);
    headerRead();
}

// Runs before each header pass, so that a tag missing from the new directory, or an early return
// in readDirectory, does not leave these fields with values of the directory read before.
// currentDirectory and directoryCount are not touched.
void GS_TIFFImage::resetDescription()
{
    error.setError(0, nullptr);
    grafData.clear();
    tiffMessage.clear();
    photometric = 0;
    samplesPerPixel = 1;
    tiffResolutionUnit = 2;
    tiffBitsPerSample = 1;
    planarConfig = 1;
    extraSampleCount = 0;
    extraSamples = 0;
    passThroughOk = true;
    tiled = false;
    componentCount = 0;
    minIsWhite = minIsBlack = false;
    zeroIsWhite = false;
    tiffCompression = COMPRESSION_NONE;
    stripCount = 0;
    hasTransparencySrc = false;
    transTypeSrc = GS_TRANS_NONE;
    hasWhitePoint = hasRangeValue = false;
    predictor = GS_PRED_NONE;
    ccittScheme = GS_CCITT_DEFAULT;
    compressionType = GS_COMP_NONE;
    // Back to the resolution from construction, not that of the previous directory; readDirectory
    // overrides it only when the file gives a usable one.
    hDpi = wDpi = baseDpi;
    subsampling[0] = subsampling[1] = 1;
    rows = columns = 0;
}

// Selects currentDirectory on a freshly opened handle, which otherwise stands at the first
// directory. Returns 0 or the recorded error code, so callers must stop on a nonzero result before
// they use the handle.
int GS_TIFFImage::openDirectory(GS_TiffHandle& handle)
{
    if (!handle) {
        tiffMessage = handle.message();
        return MakeErrCode(2, tiffMessage.empty() ? nullptr : tiffMessage.c_str());
    }
    if (!TIFFSetDirectory(handle.get(), tdir_t(currentDirectory))) {
        // Copied before closing, because an error during the close would replace the handle's last
        // message.
        tiffMessage = handle.message();
        handle.close();
        return MakeErrCode(126, tiffMessage.empty() ? "directory cannot be read"
                                                    : tiffMessage.c_str());
    }
    return 0;
}

// Switches the description to another directory. An index out of range returns false and leaves
// the present description as it was; a directory that fails to read becomes the current one all
// the same, with its error recorded.
bool GS_TIFFImage::SetDirectory(unsigned index)
{
    if (index >= directoryCount)
        return false;
    // The current directory is read again only if its header failed, so a repeated call with a
    // good one keeps the record and its decoded data.
    if (index == currentDirectory && !headerFailed())
        return true;
    try {
        readHeader(index);
    } catch (const GS_Error& e) {
        MakeErrCode(e.errCode(), e.addMessage());
    }
    headerRead();
    return !headerFailed();
}

// Reports failure in two ways: problems found in the file are recorded and returned as a code,
// while exceptions other than those for memory or size limits (code 1) leave as a GS_Error 111.
int GS_TIFFImage::readHeader(unsigned index)
{
    resetDescription();
    // The 16 bits suffice: the constructor passes 0, and SetDirectory accepts only indexes below
    // directoryCount, which is capped at 0xFFFF.
    currentDirectory = uint16_t(index);
    try {
        GS_TiffHandle handle = GS_TiffHandle::forInput(*inputStream);
        if (!handle) {
            tiffMessage = handle.message();
            return MakeErrCode(2, tiffMessage.empty() ? nullptr : tiffMessage.c_str());
        }
        const tdir_t count = TIFFNumberOfDirectories(handle.get());
        directoryCount = count > kMaxTiffDirectories ? kMaxTiffDirectories : uint32_t(count);
        if (index >= directoryCount || !TIFFSetDirectory(handle.get(), tdir_t(index))) {
            tiffMessage = handle.message();
            return MakeErrCode(126, tiffMessage.empty() ? "directory cannot be read"
                                                        : tiffMessage.c_str());
        }
        readDirectory(handle.get());
        // A failed readDirectory may have returned before the fields were complete, and
        // checkStrips divides by a number taken from rows, so neither step may run after an error.
        if (errCode() == 0)
            checkStrips(handle.get());
        if (errCode() == 0)
            decidePassThrough();
        bitsPerPixel = uint16_t(tiffBitsPerSample * samplesPerPixel);
        profileColorSpace = colorSpace;
        return errCode();
    } catch (const GS_Error& e) {
        if (e.errCode() == 1)
            return MakeErrCode(1);
        // The text of the inner error is kept while its code is replaced by 111.
        throw GS_Error(111, e.addMessage());
    } catch (const std::bad_alloc&) {
        return MakeErrCode(1);
    } catch (...) {
        throw GS_Error(111);
    }
}

// Stores the plain tag values first, then refuses what cannot be handled, then derives
// compression, colour space, transparency and resolution. A refusal records an error and returns
// at once, so the caller has to look at errCode() afterwards.
void GS_TIFFImage::readDirectory(TIFF* tif)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    tiffCompression = compression;
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Clamped because the signed field would turn large values negative: a width of 4294967295
    // becomes 2147483647 instead of -1.
    columns = width > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(width);
    rows = height > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(height);
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    // The type array belongs to libtiff and lives only as long as the handle. Without the tag
    // extraTypes stays null, so it may be read only when extraCount is above 0.
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes))
        extraCount = 0;
    extraSamples = int16_t(extraCount);
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    planarConfig = int16_t(planar);
    uint16_t bits = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    tiffBitsPerSample = int16_t(bits);
    uint16_t photo = 0;
    // This tag has no default value, so unlike the ones around it a missing one ends the reading.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photo)) {
        MakeErrCode(126, "no PhotometricInterpretation");
        return;
    }
    photometric = photo;
    uint16_t spp = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    samplesPerPixel = spp;
    componentCount = spp;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    tiffResolutionUnit = int16_t(unit);
    float xResolution = 0;
    float yResolution = 0;
    // Zero stands for a missing resolution; the check further down then keeps the base resolution.
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xResolution))
        xResolution = 0;
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yResolution))
        yResolution = 0;
    tiled = TIFFIsTiled(tif) != 0;

    if (tiled) {
        MakeErrCode(126, "tiled images are not supported");
        return;
    }
    if (!tiffCompressionSupported(compression)) {
        MakeErrCode(126, "unsupported compression");
        return;
    }
    if (!tiffPhotometricSupported(photo)) {
        MakeErrCode(126, "unsupported PhotometricInterpretation");
        return;
    }
    // Refused even for a single sample a pixel, where separate and contiguous planes would hold
    // the same data.
    if (planar == PLANARCONFIG_SEPARATE) {
        MakeErrCode(126, "separate planes are not supported");
        return;
    }

    switch (compression) {
    case COMPRESSION_NONE:
        compressionType = GS_COMP_NONE;
        break;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
        compressionType = GS_COMP_CCITT_HUFFMAN;
        break;
    case COMPRESSION_CCITTFAX3: {
        compressionType = GS_COMP_CCITT_G3;
        uint32_t options = 0;
        TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
        // The lowest bit is tested first and wins: options of 5 give GS_CCITT_G3_2D, options of 4
        // give GS_CCITT_G3_OPTIONS. A missing tag leaves 0 and so the default scheme.
        ccittScheme = (options & 1) ? GS_CCITT_G3_2D
            : (options & 6)         ? GS_CCITT_G3_OPTIONS
                                    : GS_CCITT_DEFAULT;
        break;
    }
    case COMPRESSION_CCITTFAX4: {
        compressionType = GS_COMP_CCITT_G4;
        uint32_t options = 0;
        TIFFGetField(tif, TIFFTAG_GROUP4OPTIONS, &options);
        ccittScheme = (options & 2) ? GS_CCITT_G4_UNCOMPRESSED : GS_CCITT_DEFAULT;
        break;
    }
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: {
        compressionType = compression == COMPRESSION_LZW ? GS_COMP_LZW : GS_COMP_FLATE;
        uint16_t pred = 1;
        // A missing tag counts as 1, no prediction. A value of 3 with LZW ends in the error
        // "unsupported predictor 3 with LZW compression".
        if (!TIFFGetField(tif, TIFFTAG_PREDICTOR, &pred))
            pred = 1;
        if (pred == 2)
            predictor = GS_PRED_TIFF;
        else if (pred != 1) {
            const std::string text = "unsupported predictor " + std::to_string(pred) + " with "
                + (compression == COMPRESSION_LZW ? "LZW" : "Flate") + " compression";
            MakeErrCode(106, text.c_str());
            return;
        }
        break;
    }
    case COMPRESSION_JPEG:
        compressionType = GS_COMP_JPEG;
        break;
    case COMPRESSION_PACKBITS:
        compressionType = GS_COMP_PACKBITS;
        break;
    case COMPRESSION_SGILOG:
        compressionType = GS_COMP_LOGLUV32;
        break;
    // Only COMPRESSION_SGILOG24 gets here, since tiffCompressionSupported has turned away the
    // codes without a case.
    default:
        compressionType = GS_COMP_LOGLUV24;
        break;
    }

    // Components the photometric interpretation implies.
    uint16_t colours = 1;
    switch (photo) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        colorSpace = GS_CS_GRAY;
        zeroIsWhite = photo == PHOTOMETRIC_MINISWHITE;
        // minIsWhite stays as the directory has it, while zeroIsWhite is the working flag that
        // later loads set again from it.
        minIsWhite = zeroIsWhite;
        minIsBlack = !zeroIsWhite;
        break;
    case PHOTOMETRIC_RGB:
        colorSpace = GS_CS_RGB;
        colours = 3;
        break;
    case PHOTOMETRIC_PALETTE:
        colorSpace = GS_CS_INDEXED;
        break;
    case PHOTOMETRIC_SEPARATED:
        colorSpace = GS_CS_CMYK;
        colours = 4;
        break;
    case PHOTOMETRIC_YCBCR:
        colorSpace = GS_CS_YCBCR;
        colours = 3;
        break;
    case PHOTOMETRIC_CIELAB: {
        colorSpace = GS_CS_LAB;
        colours = 3;
        float* white = nullptr;
        // Chromaticity used when the file names no white point. Dividing by y scales the result to
        // Y = 1: these two values give about 0.9643, 1 and 0.8251.
        float x = 0.3457f;
        float y = 0.3585f;
        // A y of zero or less is ignored because the conversion below divides by it.
        if (TIFFGetField(tif, TIFFTAG_WHITEPOINT, &white) && white && white[1] > 0) {
            x = white[0];
            y = white[1];
        }
        whitePoint[0] = x / y;
        whitePoint[1] = 1;
        whitePoint[2] = (1 - x - y) / y;
        rangeValue[0] = rangeValue[2] = -127;
        rangeValue[1] = rangeValue[3] = 127;
        hasWhitePoint = hasRangeValue = true;
        break;
    }
    // Only PHOTOMETRIC_LOGLUV is left at this point, as tiffPhotometricSupported refused the
    // others.
    default:
        colorSpace = GS_CS_LOGLUV;
        colours = 3;
        break;
    }
    bitsPerComponent = int16_t(bits);

    // The samples must hold the colour components (a palette index is
    // one) and at most the extra samples besides.
    if (spp < colours || spp - colours < extraCount || (photo == PHOTOMETRIC_PALETTE && bits > 8)
        || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)) {
        // Three RGB samples with one declared extra end here, since 3 - 3 is less than 1. A 16-bit
        // palette does too: readColorMap has room for 256 entries only.
        MakeErrCode(106, "unsupported sample layout");
        return;
    }
    // JPEG data is left out because decodeStrips has libtiff turn it into RGB; its subsampling
    // stays at 1 x 1 in the description. The other codecs yield the sample blocks that decodeYCbCr
    // unpacks, which must be three 8-bit samples a pixel.
    if (photo == PHOTOMETRIC_YCBCR && compression != COMPRESSION_JPEG) {
        uint16_t h = 1;
        uint16_t v = 1;
        TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &h, &v);
        if (!subsamplingHandled(h, v) || bits != 8 || spp != 3) {
            MakeErrCode(106, "unsupported YCbCr subsampling");
            return;
        }
        subsampling[0] = h;
        subsampling[1] = v;
    }
    // These two need whole-byte samples; flipLabSigns, for one, flips a bit in a particular byte
    // of each a* and b* sample.
    if ((colorSpace == GS_CS_CMYK || colorSpace == GS_CS_LAB) && bits != 8 && bits != 16) {
        MakeErrCode(106, "unsupported color space");
        return;
    }

    // Transparency: an alpha sample, or the sample count of a colour space
    // with one extra sample.
    if (extraCount > 0 && (extraTypes[0] != EXTRASAMPLE_UNSPECIFIED || (spp == 2 && bits == 8))) {
        // Alpha is handled at 8 bits only, which is also what splitAlpha insists on. Only the type
        // of the first extra sample has been looked at to get here.
        if (bits != 8
            || (colorSpace != GS_CS_GRAY && colorSpace != GS_CS_RGB && colorSpace != GS_CS_CMYK
                && colorSpace != GS_CS_LAB && colorSpace != GS_CS_INDEXED)) {
            MakeErrCode(106, "unsupported color space");
            return;
        }
        hasTransparencySrc = true;
        transTypeSrc = GS_TRANS_ALPHA;
        extraSampleCount = int16_t(extraCount);
    }
    // Finds alpha by sample count alone, for files that leave out the ExtraSamples tag or do not
    // specify the type: an 8-bit RGB image with 4 samples counts as having alpha even when
    // extraCount is 0.
    if (bits == 8
        && (((colorSpace == GS_CS_GRAY || colorSpace == GS_CS_INDEXED) && spp == 2)
            || (colorSpace == GS_CS_RGB && spp == 4) || (colorSpace == GS_CS_CMYK && spp == 5))) {
        hasTransparencySrc = true;
        transTypeSrc = GS_TRANS_ALPHA;
    }
    // Beyond the RGBA reader, the alpha sample is split off a pixel of the
    // colour components and one more sample; other layouts cannot be read.
    if (colorSpace != GS_CS_RGB && spp != colours + (hasTransparencySrc ? 1 : 0)) {
        // CMYK with alpha and 6 samples a pixel stops here, as 6 is not 4 + 1. RGB is exempt
        // because decodeRgba gets four bytes a pixel from libtiff whatever the sample count.
        MakeErrCode(106, "unsupported extra samples");
        return;
    }

    // Both values must be positive and below a million, or the base resolution stays; a NaN fails
    // these comparisons as well. A resolution per centimetre is converted, so 118.11 becomes about
    // 300 dpi.
    if (xResolution > 0 && yResolution > 0 && xResolution < 1e6f && yResolution < 1e6f) {
        hDpi = xResolution;
        wDpi = yResolution;
        if (unit == RESUNIT_CENTIMETER) {
            hDpi *= 2.54f;
            wDpi *= 2.54f;
        }
    }
    setContentSize();
    bitsPerPixel = uint16_t(bits * spp);
    // The product is taken in 64 bits for the check, because bitsPerPixel holds just 16: with 16
    // bits and 4096 samples it would be 0.
    if (!headerSizeFits() || !CodecLimits::imageHeaderFits(columns, rows, int64_t(bits) * spp))
        MakeErrCode(126, "unsupported image size");
}

// Strips must cover the rows: at least one, each with an offset and a byte
// count inside the file.
void GS_TIFFImage::checkStrips(TIFF* tif)
{
    stripCount = TIFFNumberOfStrips(tif);
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A missing tag reads as the largest 32-bit value, which means that one strip holds the whole
    // image; the clamp brings it down to rows. rows must be above zero here, or the division below
    // has a zero divisor.
    if (rowsPerStrip == 0 || rowsPerStrip > uint32_t(rows))
        rowsPerStrip = uint32_t(rows);
    // Rounds up: 100 rows at 32 a strip need (100 + 31) / 32 = 4 strips, the last one with 4 rows.
    const uint64_t needed = (uint64_t(rows) + rowsPerStrip - 1) / rowsPerStrip;
    if (stripCount == 0 || stripCount < needed) {
        MakeErrCode(126, "strips do not cover the image");
        return;
    }
    // A negative size counts as an empty file, so a strip with any bytes is then refused.
    const uint64_t fileSize = uint64_t(std::max<int64_t>(streamReader->size(), 0));
    for (uint32_t s = 0; s < needed; ++s) {
        const uint64_t offset = TIFFGetStrileOffset(tif, s);
        const uint64_t length = TIFFGetStrileByteCount(tif, s);
        // Compared by subtraction because offset + length could wrap around in 64 bits; testing
        // the offset first keeps the difference from wrapping too. In a file of 1000 bytes, offset
        // 900 with length 200 fails, as only 100 bytes are left.
        if (offset > fileSize || length > fileSize - offset) {
            MakeErrCode(126, "strip beyond the end of the file");
            return;
        }
    }
    // Strips past the last row hold nothing of the image.
    stripCount = uint32_t(needed);
}

// Decides whether the stored strips can be handed out as they are. Needs the stripCount that
// checkStrips has already cut down to the strips in use, since a second strip rules out Flate. In
// the end only uncompressed, PackBits and, for gray or palette images, single-strip Flate data can
// pass.
void GS_TIFFImage::decidePassThrough()
{
    passThroughOk = extraSamples == 0 && planarConfig == PLANARCONFIG_CONTIG;
    const int bits = tiffBitsPerSample;
    const bool depthPasses = bits == 1 || bits == 2 || bits == 4 || bits == 8 || (bits == 16 && bpc16Opt);
    if (passThroughOk) {
        const GS_CompressionType c = compressionType;
        // 16-bit samples pass only uncompressed, because loadPassThrough can correct their byte
        // order only in that form. Lab data must be uncompressed with 8 bits for a like reason:
        // its a* and b* signs are flipped directly in the stored bytes.
        if (!depthPasses)
            passThroughOk = false;
        else if (colorSpace == GS_CS_INDEXED || colorSpace == GS_CS_BILEVEL)
            passThroughOk = c == GS_COMP_NONE || c == GS_COMP_FLATE || c == GS_COMP_PACKBITS;
        else if (colorSpace == GS_CS_GRAY)
            passThroughOk = c == GS_COMP_NONE
                || ((c == GS_COMP_FLATE || c == GS_COMP_PACKBITS) && bits != 16);
        else if ((colorSpace == GS_CS_RGB && samplesPerPixel == 3) || colorSpace == GS_CS_CMYK)
            passThroughOk = c == GS_COMP_NONE || (c == GS_COMP_PACKBITS && bits != 16);
        else if (colorSpace == GS_CS_LAB)
            passThroughOk = tiffCompression == COMPRESSION_NONE && bits == 8;
        else
            passThroughOk = false;
    }
    // Deflate and LZW code each strip as a stream of its own, which
    // cannot be joined into one.
    if (stripCount > 1 && (compressionType == GS_COMP_FLATE || compressionType == GS_COMP_LZW))
        passThroughOk = false;
    // loadPassThrough, gl_CheckImageData and gl_GetColorType ask this again themselves, so they do
    // not depend on the answer given while the header was read.
    if (tableConvertsColorSpace())
        passThroughOk = false;
}

int GS_TIFFImage::gl_GetPassThroughData()
{
    return passThrough(GS_NOPASS_TIFF, [this] { return loadPassThrough(); });
}

// Tests whether the image data can be read without keeping it. Data that must be decoded goes
// through gl_DecodeImage and the record is cleared after it; data that could pass through is
// decoded strip by strip into a scratch buffer, and the record's samples stay untouched.
int GS_TIFFImage::gl_CheckImageData()
{
    if (headerFailed())
        return headerCode();
    if (!passThroughOk || tableConvertsColorSpace()) {
        // The decoder's own tolerance holds; the samples are not kept.
        const int result = gl_DecodeImage(false);
        grafData.clear();
        return result;
    }
    return guarded([this] {
        GS_TiffHandle handle = GS_TiffHandle::forInput(*inputStream);
        if (const int r = openDirectory(handle); r != 0)
            return r;
        TIFF* tif = handle.get();
        const tmsize_t size = TIFFStripSize(tif);
        if (size <= 0 || int64_t(size) > CodecLimits::kMaxDecodedBytes)
            throw GS_Error(126, "unexpected strip size");
        // One buffer of full strip size serves all strips; the last strip may be shorter, and the
        // size passed to libtiff is only an upper limit.
        std::unique_ptr<uint8_t[]> strip(new uint8_t[size_t(size)]);
        // The last strip must decode here as well, whereas decodeStrips and decodeYCbCr let a
        // failure in the last one pass.
        for (uint32_t s = 0; s < stripCount; ++s)
            if (TIFFReadEncodedStrip(tif, s, strip.get(), size) < 0)
                throw GS_Error(126, handle.message().empty() ? "cannot read a strip" : handle.message().c_str());
        return 0;
    });
}

// Joins the raw strips into one block in the record and then corrects bit order, byte order and
// Lab signs in place. Returns 101 when the data has to be decoded instead.
int GS_TIFFImage::loadPassThrough()
{
    if (!passThroughOk || tableConvertsColorSpace())
        return 101;
    GS_TiffHandle handle = GS_TiffHandle::forInput(*inputStream);
    if (const int r = openDirectory(handle); r != 0)
        return r;
    TIFF* tif = handle.get();
    // An earlier load may have left the working flag changed, so it starts again from the
    // directory's value.
    zeroIsWhite = minIsWhite;
    if (colorSpace == GS_CS_INDEXED)
        readColorMap(tif);
    int64_t total = 0;
    for (uint32_t s = 0; s < stripCount; ++s) {
        total += int64_t(TIFFGetStrileByteCount(tif, s));
        // Tested after each addition and before anything is allocated, so the sum cannot grow far
        // past the limit.
        if (total > CodecLimits::kMaxDecodedBytes)
            throw GS_Error(1, "image data beyond the size limit");
    }
    uint8_t* out = allocImageData(total);
    int64_t at = 0;
    for (uint32_t s = 0; s < stripCount; ++s) {
        const int64_t length = int64_t(TIFFGetStrileByteCount(tif, s));
        // A strip that cannot be read becomes zeros of the same length, which keeps the strips
        // after it in their places.
        if (length > 0 && TIFFReadRawStrip(tif, s, out + at, tmsize_t(length)) < 0)
            std::memset(out + at, 0, size_t(length));
        at += length;
    }
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    // Raw reads deliver the bits as stored, so data with the lowest bit first is mirrored within
    // each byte here: 0x01 becomes 0x80.
    if (fillOrder == FILLORDER_LSB2MSB)
        TIFFReverseBits(out, tmsize_t(total));
    // Uncompressed 16-bit samples of a little-endian file are put most
    // significant byte first, as the data's readers expect.
    if (tiffBitsPerSample == 16 && compressionType == GS_COMP_NONE && !TIFFIsBigEndian(tif))
        TIFFSwabArrayOfShort(reinterpret_cast<uint16_t*>(out), tmsize_t(total / 2));
    grafData.bitsPerComponent = uint16_t(tiffBitsPerSample);
    grafData.colorSpace = colorSpace;
    grafData.compressionType = compressionType;
    // One byte a sample is right here because decidePassThrough lets Lab data through at 8 bits
    // only.
    if (colorSpace == GS_CS_LAB)
        flipLabSigns(out, total, 1);
    return 0;
}

// Scales the 16-bit palette to 8 bits and stores it through setColorMap. A missing map is thrown
// as an error, so callers need a handler around it. The three arrays are libtiff's own and must be
// used while the handle is open.
void GS_TIFFImage::readColorMap(TIFF* tif)
{
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        throw GS_Error(106, "no ColorMap");
    // At most 1 << 8 = 256 entries, which is what map holds; readDirectory has refused palettes of
    // more than 8 bits.
    const uint32_t entries = 1u << tiffBitsPerSample;
    uint8_t map[256 * 3];
    for (uint32_t i = 0; i < entries; ++i) {
        // Maps 65535 to 255 and 32768 to 127, rounding down.
        map[3 * i] = uint8_t(red[i] * 255u / 65535u);
        map[3 * i + 1] = uint8_t(green[i] * 255u / 65535u);
        map[3 * i + 2] = uint8_t(blue[i] * 255u / 65535u);
    }
    setColorMap(map, entries);
}

// a* and b* of CIE L*a*b* samples are signed; the record keeps them with
// an offset of 128 (of 32768 at 16 bits, whose high byte sits second).
void GS_TIFFImage::flipLabSigns(uint8_t* data, int64_t size, int bytesPerSample) const
{
    const int pixelBytes = 3 * bytesPerSample;
    // Index of the high byte within a sample: 0 for one byte, 1 for two, so a 16-bit pixel of 6
    // bytes is changed at bytes 3 and 5. L* is left alone.
    const int high = bytesPerSample - 1;
    for (int64_t at = 0; at + pixelBytes <= size; at += pixelBytes) {
        // Flipping the top bit adds the offset: -1 is stored as 0xFF and becomes 0x7F, which is
        // 127, and 0 becomes 128. An incomplete pixel at the end is not touched.
        data[at + bytesPerSample + high] ^= 0x80;
        data[at + 2 * bytesPerSample + high] ^= 0x80;
    }
}

// Copies the embedded ICC profile into a new array that is left to the caller through block. A
// file with no profile, or with one that is refused, is not an error: the result is 0 and the
// block stays empty.
int GS_TIFFImage::gl_GetColorProfileData(tag_CPBlockTD& block)
{
    block.length = 0;
    block.data = nullptr;
    if (headerFailed())
        return headerCode();
    GS_TiffHandle handle = GS_TiffHandle::forInput(*inputStream);
    if (const int r = openDirectory(handle); r != 0)
        return r;
    uint32_t length = 0;
    void* profile = nullptr;
    if (!TIFFGetField(handle.get(), TIFFTAG_ICCPROFILE, &length, &profile) || !profile
        || length == 0 || length > CodecLimits::kMaxProfileBytes
        || !IsValidProfile(static_cast<const uint8_t*>(profile)))
        return 0;
    // The copy is needed because libtiff's profile memory goes away with the handle at the end of
    // this method. A failed allocation is reported as code 1 instead of thrown.
    block.data = new (std::nothrow) uint8_t[length];
    if (!block.data)
        return MakeErrCode(1);
    std::memcpy(block.data, profile, length);
    block.length = int32_t(length);
    return 0;
}

// A palette of more than one bit is read when its data could pass through;
// an image whose data must be decoded first answers unknown.
GS_ColorType GS_TIFFImage::gl_GetColorType()
{
    if (headerFailed())
        return GS_CT_UNKNOWN;
    // Comes before the colour space tests, so a 1-bit palette image also counts as bilevel and its
    // colours are not read.
    if (tiffBitsPerSample == 1)
        return GS_CT_BILEVEL;
    if (colorSpace == GS_CS_GRAY)
        return GS_CT_GRAY;
    if (colorSpace != GS_CS_INDEXED)
        return GS_CT_COLOR;
    if (!passThroughOk || tableConvertsColorSpace())
        return GS_CT_UNKNOWN;
    // readColorMap writes the palette into the record, so the record is saved here and put back
    // below, also when reading fails.
    const GS_GrafData kept = grafData;
    GS_ColorType answer = GS_CT_UNKNOWN;
    try {
        GS_TiffHandle handle = GS_TiffHandle::forInput(*inputStream);
        if (openDirectory(handle) == 0) {
            readColorMap(handle.get());
            // A palette made up of grays only makes the image gray rather than indexed.
            answer = IsGrayScale(grafData.colorMap, int(grafData.paletteEntryCount), 3)
                ? GS_CT_GRAY
                : GS_CT_INDEXED;
        }
    } catch (...) {
        // A missing or unreadable palette is answered with unknown; the exception does not reach
        // the caller.
        answer = GS_CT_UNKNOWN;
    }
    grafData = kept;
    return answer;
}

} // namespace KwGraphicService_NS
