#pragma once

// TIFF files through libtiff: the header of the selected directory (a file
// may hold several pages), the strips passed through unchanged where a PDF
// writer can take them, or decoded strip by strip into the record (palette,
// alpha as an extra sample, CIE L*a*b*, YCbCr subsampling), the embedded
// ICC profile, and the image written out as JPEG, JPEG 2000, PNG, BMP or
// TIFF. No libtiff handle stays open between operations.

#include "GSReaderImage.h"

#include <cstdint>
#include <string>

// libtiff's handle.
typedef struct tiff TIFF;

namespace KwGraphicService_NS {

class GS_TiffHandle;

class GS_TIFFImage : public GS_ReaderImage {
public:
    GS_TIFFImage(std::istream* stream, float dpi);

    bool SetDirectory(unsigned index) override;
    int GetNumberOfDirectories() override { return int(directoryCount); }

    int gl_GetPassThroughData() override;
    // Strips that would pass through must each decode; otherwise the image
    // is decoded as the writer would decode it.
    int gl_CheckImageData() override;
    int gl_DecodeImage(bool forOutput) override;
    int gl_GetColorProfileData(tag_CPBlockTD& block) override;
    GS_ColorType gl_GetColorType() override;
    using GS_RasterImage::gl_ImageConvert;
    int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param) override;
    int gl_ConvertToJPEG(std::iostream& out, int quality) override;
    int gl_ConvertToJPEG2K(std::iostream& out, int param) override;
    int gl_ConvertToTIFF(std::iostream& out, int param) override;
    int gl_ConvertToPNG(std::iostream& out) override;
    int gl_ConvertToBMP(std::iostream& out) override;
    int gl_ConvertToBMPWithAlpha(std::iostream& out);

private:
    // Selects the current directory on a handle just opened on the input
    // stream; on failure the code (2 or 126) is recorded and returned.
    int openDirectory(GS_TiffHandle& handle);
    int readHeader(unsigned index);
    void resetDescription();
    void readDirectory(TIFF* tif);
    void checkStrips(TIFF* tif);
    void decidePassThrough();
    int loadPassThrough();
    int decodeSource();
    void readColorMap(TIFF* tif);
    void decodeRgba(TIFF* tif);
    void decodeStrips(TIFF* tif);
    void decodeYCbCr(TIFF* tif, uint16_t h, uint16_t v);
    void reduceTo8Bits();
    void splitAlpha();
    void flipLabSigns(uint8_t* data, int64_t size, int bytesPerSample) const;
    void swapWideSamples();

    int convertSamplesTo(GS_ColorSpace target, bool widenGray);
    int writeJpeg(std::iostream& out, int quality);
    int writeJpeg2K(std::iostream& out, int quality);
    int writePng(std::iostream& out);
    int writeBmp(std::iostream& out, bool keepAlpha);
    int writeTiff(std::iostream& out, int param);
    int dotsPerMetre(bool x) const;

    uint32_t directoryCount = 0;
    uint16_t currentDirectory = 0;
    uint16_t photometric = 0;
    uint16_t samplesPerPixel = 1;
    int16_t tiffResolutionUnit = 2;
    int16_t tiffBitsPerSample = 1;
    int16_t planarConfig = 1;
    int16_t extraSampleCount = 0;
    bool passThroughOk = true;
    bool tiled = false;
    uint32_t componentCount = 0;
    bool minIsWhite = false;
    bool minIsBlack = false;
    uint16_t tiffCompression = 1;
    int16_t extraSamples = 0;
    uint32_t stripCount = 0;
    std::string tiffMessage;
    // Set once the split of the alpha sample was done by the RGBA reader.
    bool alphaSplit = false;
    // The resolution the image was made with, for directories without one.
    float baseDpi = 72;
    // Horizontal and vertical YCbCr subsampling.
    uint16_t subsampling[2] = { 1, 1 };
};

} // namespace KwGraphicService_NS
