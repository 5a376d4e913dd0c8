#pragma once

#include "SVGCImpl.h"

#include <KwCommon/KwColor.h>

#include <memory>

namespace RynSvgOutNS {

// Full SVG: clip paths keep paths, text and the basic shapes.
class SVGFullImpl : public SVGCImpl {
public:
    explicit SVGFullImpl(SVGConfig* config);
    ~SVGFullImpl() override;
    // Inside a clip definition only paths, text, basic shapes and clip
    // paths pass, and a clip path inside a clip path is dropped.
    void placeElement(KwCommonNS::KwElement* element, bool appendToTree, bool makeCurrent) override;
};

// SVG Basic: coordinates within ±32768 and clip paths of rectangles.
class SVGBasicImpl : public SVGCImpl {
public:
    explicit SVGBasicImpl(SVGConfig* config);
    ~SVGBasicImpl() override;
    // Draws with a copy of the values clamped to ±32768; the caller's array
    // is left as it is.
    void drawPoly(float* values, int32_t count, bool polyline, PAINTMODE mode) override;
    // Inside a clip definition only rectangles and clip paths pass.
    void placeElement(KwCommonNS::KwElement* element, bool appendToTree, bool makeCurrent) override;
};

// SVG Tiny: no views, clips, masks or patterns; a gradient becomes the mean
// colour of its outer stops, and text with a position per character is
// drawn character by character.
class SVGTinyImpl : public SVGBasicImpl {
public:
    explicit SVGTinyImpl(SVGConfig* config);
    ~SVGTinyImpl() override;

    void addView(const UnicodeString& id, float x, float y, float width, float height) override;
    void doClip() override;
    void drawText(const UnicodeString& text, const std::vector<KwLength>& xs, const std::vector<KwLength>& ys,
                  const std::vector<float>& rotations, PAINTMODE mode, RynFont::RyStringWithGlyphInfo* glyphInfo,
                  bool glyphFlag, bool keepWritingMode) override;
    void drawText(const UnicodeString& text, KwLength x, KwLength y, PAINTMODE mode,
                  RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode) override;
    void drawImage(RynGraphic::RyGraphicImage* image, const KwLength& width, const KwLength& height,
                   const KwLength& x, const KwLength& y) override;
    UnicodeString startMask(KwLength x, KwLength y, KwLength width, KwLength height, UNITSTYPE maskUnits,
                            UNITSTYPE contentUnits) override;
    void endMask() override;
    // An id when no gradient is open; writing stops until the gradient ends.
    UnicodeString startLinearGradient(KwLength x1, KwLength y1, KwLength x2, KwLength y2, SVGMatrix matrix,
                                      UNITSTYPE units, GRADSPERADMOD spread) override;
    UnicodeString startRadialGradient(KwLength cx, KwLength cy, KwLength r, KwLength fx, KwLength fy,
                                      SVGMatrix matrix, UNITSTYPE units, GRADSPERADMOD spread) override;
    // Records the mean colour of the lowest and highest stops as the fill
    // that stands for the gradient.
    void endGradiant() override;
    void setStopColor(const KwCommonNS::KwColor& color, float offset, float opacity) override;
    UnicodeString startPattern(const KwCommonNS::KwRectT<KwLength>& rect,
                               const KwCommonNS::KwRectT<KwLength>& viewBox, SVGMatrix matrix, UNITSTYPE units,
                               UNITSTYPE contentUnits) override;
    void endPattern() override;

protected:
    // The text drawing of the base, which the Tiny forms end in.
    virtual void drawTextRun(const UnicodeString& text, const std::vector<KwLength>& xs,
                             const std::vector<KwLength>& ys, PAINTMODE mode,
                             RynFont::RyStringWithGlyphInfo* glyphInfo, bool glyphFlag, bool keepWritingMode);

private:
    UnicodeString startGradient();
    bool inDefinition() const;

    UnicodeString gradientId_;
    KwCommonNS::KwColor lowColor_;
    KwCommonNS::KwColor highColor_;
    bool firstStop_ = true;
    float lowOffset_ = 0;
    float highOffset_ = 0;
};

// The Plazmic mobile profile: SVG Tiny's drawing with the attributes of
// full SVG, a root without namespace and base profile, and the clean-up of
// full SVG.
class SVGPlazmicImpl : public SVGTinyImpl {
public:
    explicit SVGPlazmicImpl(SVGConfig* config);
    ~SVGPlazmicImpl() override;
    // The handset form of a document: a 240 by 160 root scaled to fit, saved
    // with the Plazmic document type. No caller uses it.
    void writeDocument(KwCommonNS::KwDocument* document, const UnicodeString& creator, std::ostream* out,
                       const UnicodeString& encoding) override;
};

// The implementation of the options' SVG type: Basic, Tiny, Plazmic, and
// full SVG for every other value.
std::unique_ptr<SVGCImpl> createImplInstance(SVGConfig* config);

} // namespace RynSvgOutNS
