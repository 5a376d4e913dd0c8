#pragma once

// GIF 87a and 89a files: the header and the first image, decoded into one
// palette index a pixel with the transparent colour of a graphic control
// extension as alpha, or handed out undecoded as PDF LZW data (the codes
// re-packed from GIF's bit order into PDF's).

#include "GSReaderImage.h"

#include <memory>
#include <vector>

namespace KwGraphicService_NS {

class GS_GIFFImage : public GS_ReaderImage {
public:
    GS_GIFFImage(std::istream* stream, float dpi);

    int gl_GetPassThroughData() override;
    int gl_DecodeImage(bool forOutput) override;
    GS_ColorType gl_GetColorType() override;

private:
    int readHeader();
    void readColorTable(std::unique_ptr<uint8_t[]>& table, int32_t& count, int packed);
    int skipExtension();
    void loadPalette();
    int decodeSource();
    void buildKeyAlpha();
    void packIndices();
    void repackCodes();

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
