#pragma once

// GIF 87a and 89a files: the header and the first image, decoded into one
// palette index a pixel with the transparent colour of a graphic control
// extension as alpha, or handed out undecoded as PDF LZW data (the codes
// re-packed from GIF's bit order into PDF's).

#include "GSConvertibleImage.h"

#include <memory>
#include <vector>

namespace KwGraphicService_NS {

class GS_GIFFImage : public GS_ConvertibleImage {
public:
    GS_GIFFImage(std::istream* stream, float dpi);

    int gl_GetPassThroughData() override;
    int gl_DecodeImage(bool forOutput) override;
    GS_ColorType gl_GetColorType() override;

    using GS_RasterImage::gl_ImageConvert;
    int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param) override;
    int gl_ConvertToJPEG(std::iostream& out, int quality) override;
    int gl_ConvertToJPEG2K(std::iostream& out, int param) override;
    int gl_ConvertToPNG(std::iostream& out) override;
    int gl_ConvertToBMP(std::iostream& out) override;
    int gl_ConvertToTIFF(std::iostream& out, int param) override;

private:
    int readHeader();
    void readColorTable(std::unique_ptr<uint8_t[]>& table, int32_t& count, int packed);
    int skipExtension();
    void loadPalette();
    int decodeSource();
    void buildKeyAlpha();
    void packIndices();
    void repackCodes();
    // The converters (GSGifConvert.cpp).
    int writeJpeg(std::iostream& out, int quality);
    int writeJp2(std::iostream& out, int quality);
    int writePng(std::iostream& out);
    int writeBmp(std::iostream& out, bool keepAlpha);
    int writeTiff(std::iostream& out, int param);
    int widenAndExpand();

    int32_t imageCount = 0;
    int32_t globalColorCount = 0;
    std::unique_ptr<uint8_t[]> globalColorTable;
    int32_t localColorCount = 0;
    std::unique_ptr<uint8_t[]> localColorTable;
    bool useGlobalTable = true;
    int32_t imageDataPos = -1;
    int minimumCodeSize = 0;
};

} // namespace KwGraphicService_NS
