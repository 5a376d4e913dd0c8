#pragma once

// Windows and OS/2 bitmap files: the 12-byte and the longer info headers,
// palettes, rows of 1 to 32 bits a pixel, bit-field masks and RLE8/RLE4.
// Their data never passes through: every consumer gets decoded samples.

#include "GSConvertibleImage.h"

namespace KwGraphicService_NS {

class GS_BMPImage : public GS_ConvertibleImage {
public:
    GS_BMPImage(std::istream* stream, float dpi);

    int gl_GetPassThroughData() override;
    int gl_DecodeImage(bool forOutput) override;
    GS_ColorType gl_GetColorType() override;

    using GS_RasterImage::gl_ImageConvert;
    int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param) override;
    int gl_ConvertToJPEG(std::iostream& out, int quality) override;
    int gl_ConvertToJPEG2K(std::iostream& out, int param) override;
    int gl_ConvertToPNG(std::iostream& out) override;
    int gl_ConvertToTIFF(std::iostream& out, int param) override;

private:
    int readHeader();
    void loadPalette();
    int decodeSource();
    int readMasks(uint32_t mask[3], int shift[3], int width[3]);
    void decodeRows(const uint32_t mask[3], const int shift[3], const int width[3], bool masked);
    void decodeRle();
    // The converters (GSBmpConvert.cpp).
    int writeJpeg(std::iostream& out, int quality);
    int writeJp2(std::iostream& out, int quality);
    int writePng(std::iostream& out);
    int writeRotated(std::iostream& out, int angle);
    int writeTiff(std::iostream& out, int param);
    int widenAndExpand();

    int32_t colorsUsed = 0;
    int32_t headerSize = 0;
    int32_t bmpCompression = 0;
    int32_t pixelDataOffset = 0;
    bool topDown = false;
    // The alpha bits of 32-bit masked pixels, 0 when they have none.
    uint32_t alphaMask_ = 0;
};

} // namespace KwGraphicService_NS
