/*
 * Gives the image record value semantics: it owns four buffers (samples, colour map, alpha, mask),
 * copies them deeply and releases them with delete[]. A buffer placed in the record must therefore
 * come from new[] and belong to it alone.
 */
#include <KwGraphicService/GSGrafData.h>

#include <cstring>

namespace KwGraphicService_NS {

namespace {

uint8_t* copyBytes(const uint8_t* from, size_t size)
{
    if (!from || size == 0)
        return nullptr;
    auto* to = new uint8_t[size];
    std::memcpy(to, from, size);
    return to;
}

} // namespace

GS_GrafData::GS_GrafData(const GS_GrafData& other)
{
    copyFrom(other);
}

GS_GrafData& GS_GrafData::operator=(const GS_GrafData& other)
{
    // Without this test, assigning a record to itself would free the buffers that copyFrom is
    // about to read.
    if (this != &other) {
        clear();
        copyFrom(other);
    }
    return *this;
}

GS_GrafData::~GS_GrafData()
{
    clear();
}

void GS_GrafData::copyFrom(const GS_GrafData& other)
{
    // The sizes come first because the buffer copies below read them from this object. The old
    // pointers are overwritten without being freed, so an assignment has to call clear beforehand.
    imageDataSize = other.imageDataSize;
    paletteEntryCount = other.paletteEntryCount;
    colorMapSize = other.colorMapSize;
    alphaDataSize = other.alphaDataSize;
    bitsPerComponent = other.bitsPerComponent;
    colorSpace = other.colorSpace;
    compressionType = other.compressionType;
    maskDataSize = other.maskDataSize;
    imageData = imageDataSize > 0 ? copyBytes(other.imageData, size_t(imageDataSize)) : nullptr;
    colorMap = colorMapSize != 0 ? copyBytes(other.colorMap, colorMapSize) : nullptr;
    alphaData = alphaDataSize > 0 ? copyBytes(other.alphaData, size_t(alphaDataSize)) : nullptr;
    maskData = maskDataSize != 0 ? copyBytes(other.maskData, maskDataSize) : nullptr;
}

void GS_GrafData::clear()
{
    delete[] imageData;
    delete[] colorMap;
    delete[] alphaData;
    delete[] maskData;
    imageData = colorMap = alphaData = maskData = nullptr;
    imageDataSize = alphaDataSize = 0;
    paletteEntryCount = colorMapSize = maskDataSize = 0;
    bitsPerComponent = 0;
    colorSpace = GS_CS_BILEVEL;
    compressionType = GS_COMP_NONE;
}

} // namespace KwGraphicService_NS
