#pragma once

// The downsampling engine: reads pixels of the source description, writes
// pixels of the destination, by area averaging, point sampling or cubic
// B-spline filtering. Palette images average colours and write the nearest
// palette index.

#include <KwGraphicService/GSTypes.h>

#include <cstdint>

namespace KwGraphicService_NS {

// A colour inside the engine; a count of 0 marks an empty value.
struct GsmpColor {
    float c[4] = { 0, 0, 0, 0 };
    uint16_t count = 0;
    uint16_t bits = 0;
};

class GSMP_ColorImage {
public:
    GSMP_ColorImage() = default;
    GSMP_ColorImage(const GSMP_ColorImage&) = delete;
    GSMP_ColorImage& operator=(const GSMP_ColorImage&) = delete;
    virtual ~GSMP_ColorImage() = default;

    // Validates both descriptions and samples: 0, or 1 after freeing and
    // clearing the destination when the descriptions do not fit.
    int sample(const GSMP_SRC_IMGDATA& source, GSMP_DST_IMGDATA& destination,
               GSMP_SAMPLINGTYPE type);

    virtual GsmpColor getPixel(int32_t x, int32_t y);
    virtual void setPixel(int32_t x, int32_t y, const GsmpColor& color);

protected:
    // The raw value (index or packed sample) of source pixel (x, y) as up
    // to four components.
    GsmpColor readRaw(int32_t x, int32_t y) const;

    GSMP_SRC_IMGDATA src_;
    GSMP_DST_IMGDATA dst_;

private:
    bool validate(const GSMP_SRC_IMGDATA& source, GSMP_DST_IMGDATA& destination);
    void averageArea();
    void samplePoints();
    void filterBSpline();
};

class GSMP_PaletteImage : public GSMP_ColorImage {
public:
    GsmpColor getPixel(int32_t x, int32_t y) override;
    void setPixel(int32_t x, int32_t y, const GsmpColor& color) override;

private:
    bool cached_ = false;
    float cachedColor_[4] = { 0, 0, 0, 0 };
    uint16_t cachedCount_ = 0;
    uint8_t cachedIndex_ = 0;
};

} // namespace KwGraphicService_NS
