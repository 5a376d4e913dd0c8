#pragma once

// PNG files through libpng: the header chunks in the constructor, the
// compressed data handed out as Flate data with its PNG predictor, or the
// rows decoded one at a time into the record with their transparency; and
// PNG written back out (a copy of the file when nothing changes it).

#include "GSConvertibleImage.h"

#include <memory>

namespace KwGraphicService_NS {

class GS_PNG;

class GS_PNGImage : public GS_ConvertibleImage {
public:
    GS_PNGImage(std::istream* stream, float dpi);
    ~GS_PNGImage() override;

    int gl_GetPassThroughData() override;
    // Inflates the IDAT data to their end (GSPngDataCheck.h).
    int gl_CheckImageData() override;
    using GS_RasterImage::gl_ImageConvert;
    int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param) override;
    int gl_GetColorProfileData(tag_CPBlockTD& block) override;
    GS_ColorType gl_GetColorType() override;
    int gl_ConvertToPNG(std::iostream& out) override;
    int gl_ConvertToJPEG(std::iostream& out, int quality) override;
    int gl_ConvertToBMP(std::iostream& out) override;
    int gl_ConvertToTIFF(std::iostream& out, int param) override;
    int gl_DecodeImage(bool forOutput) override;

private:
    int readHeader();
    void readTransparency(GS_PNG& handle);
    int decodeSource();
    void readRows(GS_PNG& handle, int passes, bool hasAlphaChannel);
    void buildKeyAlpha();
    // 16-bit samples in the machine's order become their high bytes.
    void narrowTo8Bits();
    int64_t imageDataLength();
    void collectImageData();
    int64_t filteredSize() const;
    int writePng(std::iostream& out);
    int writeJpeg(std::iostream& out, int quality);
    int writeBmp(std::iostream& out, bool keepAlpha);
    int copySource(std::iostream& out);

    uint16_t pngBitDepth = 0;
    uint16_t pngColorType = 0;
    int32_t components = 0;
    int32_t paletteEntries = 0;
    std::unique_ptr<uint8_t[]> palette;
    int32_t dataPos = 0;
    std::unique_ptr<uint8_t[]> paletteAlpha;
    std::unique_ptr<uint8_t[]> iccProfile;
    int32_t iccProfileLength = 0;
    // The tRNS colour of an RGB image at the file's depth.
    uint16_t rgbKey[3] = { 0, 0, 0 };
};

} // namespace KwGraphicService_NS
