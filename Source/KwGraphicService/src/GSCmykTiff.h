#pragma once

// CMYK (or RGB, gray, CIE L*a*b*) TIFF files of 8-bit samples written row
// by row: each row its own strip, or one strip of all rows for JPEG
// compression. The stream stays the caller's.

#include "GSTiffIO.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>

namespace KwGraphicService_NS {

class CSCTiffWriter {
public:
    virtual ~CSCTiffWriter();
    // kind 0: RGB (3 samples), 1: CMYK (4 samples), 2: CIE L*a*b*, any
    // other gray. Closes what was open first; false when libtiff cannot
    // write to the stream.
    bool open(std::ostream& stream, int32_t width, int32_t height, uint16_t bitsPerSample,
              uint16_t samplesPerPixel, int kind, float xResolution, float yResolution,
              int jpegQuality, uint16_t compression);
    // Writes height rows of the scanline size from pixels, then closes the
    // file; false when a strip or the directory cannot be written.
    bool writeImage(const uint8_t* pixels);
    bool close();

private:
    std::optional<GS_TiffHandle> handle_;
    uint16_t compression_ = 1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t scanline_ = 0;
};

class CSTiffCompress {
public:
    virtual ~CSTiffCompress();
    // A CMYK file: the writer opened with kind 1.
    bool open(std::ostream& stream, int32_t width, int32_t height, uint16_t bitsPerSample,
              uint16_t samplesPerPixel, float xResolution, float yResolution, int jpegQuality,
              uint16_t compression);
    CSCTiffWriter& writer() { return *writer_; }

private:
    std::unique_ptr<CSCTiffWriter> writer_ = std::make_unique<CSCTiffWriter>();
};

} // namespace KwGraphicService_NS
