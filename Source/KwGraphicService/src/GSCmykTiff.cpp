/*
 * Writes an image held in memory as a TIFF file through libtiff. The order is open, then
 * writeImage once, which also closes the file; open sets the tags and the strip layout that
 * writeImage relies on. CSTiffCompress owns a CSCTiffWriter and opens it for CMYK, and the pixels
 * then go through writer().
 */
#include "GSCmykTiff.h"

#include <ostream>

namespace KwGraphicService_NS {

// Finishes a file still open; a failure at this point goes unreported, so call close() to learn of
// it.
CSCTiffWriter::~CSCTiffWriter()
{
    close();
}

bool CSCTiffWriter::open(std::ostream& stream, int32_t width, int32_t height,
                         uint16_t bitsPerSample, uint16_t samplesPerPixel, int kind,
                         float xResolution, float yResolution, int jpegQuality,
                         uint16_t compression)
{
    close();
    width_ = width;
    height_ = height;
    compression_ = compression;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    // RGB and CMYK fix the sample count whatever the caller passed; the other kinds keep the
    // caller's.
    if (kind == 0) {
        photometric = PHOTOMETRIC_RGB;
        samplesPerPixel = 3;
    } else if (kind == 1) {
        photometric = PHOTOMETRIC_SEPARATED;
        samplesPerPixel = 4;
    } else if (kind == 2) {
        photometric = PHOTOMETRIC_CIELAB;
    }
    if (width <= 0 || height <= 0)
        return false;
    // The mode asks libtiff for writing in little-endian byte order.
    GS_TiffHandle handle = GS_TiffHandle::forOutput(stream, "wl");
    if (!handle)
        return false;
    TIFF* tif = handle.get();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    // libtiff refuses a compression scheme it was built without, so this result is checked.
    if (!TIFFSetField(tif, TIFFTAG_COMPRESSION, compression))
        return false;
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, jpegQuality > 0 && jpegQuality <= 100 ? jpegQuality : 75);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    } else {
        // With one row a strip, writeImage can use the row number as the strip number.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    }
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, xResolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, yResolution);
    // libtiff derives this size from the width, depth and sample tags, so it has to be asked after
    // they are set.
    scanline_ = int64_t(TIFFScanlineSize(tif));
    if (scanline_ <= 0)
        return false;
    // Stored only on success, so after a failed open writeImage returns false.
    handle_.emplace(std::move(handle));
    return true;
}

bool CSCTiffWriter::writeImage(const uint8_t* pixels)
{
    if (!handle_ || !pixels)
        return false;
    TIFF* tif = handle_->get();
    // libtiff takes the bytes as its own buffer type, though it only reads
    // them here.
    auto* data = const_cast<uint8_t*>(pixels);
    bool ok = true;
    if (compression_ == COMPRESSION_JPEG) {
        ok = TIFFWriteEncodedStrip(tif, 0, data, tmsize_t(scanline_ * height_)) >= 0;
    } else {
        for (int32_t row = 0; row < height_ && ok; ++row)
            ok = TIFFWriteEncodedStrip(tif, uint32_t(row), data + row * scanline_,
                                       tmsize_t(scanline_))
                >= 0;
    }
    // close() stands first so that it runs even when a strip has failed.
    return close() && ok;
}

bool CSCTiffWriter::close()
{
    if (!handle_)
        return true;
    const bool ok = handle_->close();
    handle_.reset();
    return ok;
}

CSTiffCompress::~CSTiffCompress() = default;

// Kind 1 makes the writer use four samples, whatever samplesPerPixel says.
bool CSTiffCompress::open(std::ostream& stream, int32_t width, int32_t height,
                          uint16_t bitsPerSample, uint16_t samplesPerPixel, float xResolution,
                          float yResolution, int jpegQuality, uint16_t compression)
{
    return writer_->open(stream, width, height, bitsPerSample, samplesPerPixel, 1, xResolution,
                         yResolution, jpegQuality, compression);
}

} // namespace KwGraphicService_NS
