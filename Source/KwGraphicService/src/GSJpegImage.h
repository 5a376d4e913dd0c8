#pragma once

// JPEG files: the reader scans the marker segments for the frame header and
// the JFIF or SPIFF resolution, and leaves colour spaces, decoding, the
// embedded ICC profile and the quality estimate to the codec library's JPEG
// adapter. Its data passes through as DCT-coded data from the SOI marker on.

#include "GSConvertibleImage.h"

namespace KwGraphicService_NS {

class GS_JPEGImage : public GS_ConvertibleImage {
public:
    GS_JPEGImage(std::istream* stream, float dpi);

    int gl_GetPassThroughData() override;
    int gl_DecodeImage(bool forOutput) override;
    int gl_GetColorProfileData(tag_CPBlockTD& block) override;
    int gl_GetQuality() override;
    GS_ColorType gl_GetColorType() override;

    using GS_RasterImage::gl_ImageConvert;
    int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param) override;
    int gl_ConvertToJPEG(std::iostream& out, int quality) override;
    int gl_ConvertToBMP(std::iostream& out) override;
    int gl_ConvertToTIFF(std::iostream& out, int param) override;

private:
    int readHeader();
    int nextMarker(int64_t& at);
    // Handles one marker; true when the header scan is complete.
    bool readSegment(int marker, float& xDpi, float& yDpi);
    int readSegmentStart(uint8_t (&data)[255]);
    void readJfif(float& xDpi, float& yDpi);
    void readSpiff(float& xDpi, float& yDpi);
    int finishHeader(float xDpi, float yDpi);
    int decodeSource();
    // The converters (GSJpegConvert.cpp).
    int writeJpeg(std::iostream& out, int quality);
    int writeBmp(std::iostream& out);
    int writeTiff(std::iostream& out, int param);
    // Decoded at 8 bits, CMYK, YCbCr and YCCK as RGB, gray widened and a
    // palette expanded.
    int decodeToRgb();

    int32_t soiPos = 0;
    int32_t componentCount = 0;
};

} // namespace KwGraphicService_NS
