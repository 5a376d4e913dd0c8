#pragma once

// The decoded raster of an image (or its compressed source data when that
// is passed through) with its description. The record owns its four arrays
// and copies them deeply.

#include <KwGraphicService/GSExport.h>
#include <KwGraphicService/GSTypes.h>

#include <cstdint>

namespace KwGraphicService_NS {

class KWGRAPHICSERVICE_API GS_GrafData {
public:
    GS_GrafData() = default;
    GS_GrafData(const GS_GrafData& other);
    GS_GrafData& operator=(const GS_GrafData& other);
    ~GS_GrafData();

    // Frees the arrays and sets every field to 0 or null.
    void clear();

    int32_t imageDataSize = 0;
    uint8_t* imageData = nullptr;
    uint32_t paletteEntryCount = 0;
    // Bytes of colorMap; an entry takes colorMapSize / paletteEntryCount
    // bytes (3 for R G B entries).
    uint32_t colorMapSize = 0;
    uint8_t* colorMap = nullptr;
    int32_t alphaDataSize = 0;
    // One byte per pixel, 0 transparent, 255 opaque.
    uint8_t* alphaData = nullptr;
    uint16_t bitsPerComponent = 0;
    GS_ColorSpace colorSpace = GS_CS_BILEVEL;
    GS_CompressionType compressionType = GS_COMP_NONE;
    // The packed 1-bit stencil mask.
    uint8_t* maskData = nullptr;
    uint32_t maskDataSize = 0;

private:
    void copyFrom(const GS_GrafData& other);
};

} // namespace KwGraphicService_NS
