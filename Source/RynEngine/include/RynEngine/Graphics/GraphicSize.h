#pragma once

// Loading a graphic for an area and sizing it: where the graphic comes
// from (the src of a graphic area, a background image, base64 data, the
// data kept in a saved area tree), the loader's parameters, the broken-
// graphic substitute, and the content width, height and scale factors that
// content-width, content-height, scaling and the allowed scales give.
#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Properties/ImageResolution.h>
#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

namespace RynGraphic {
class RyGraphicImage;
} // namespace RynGraphic

namespace RynEngine {

using namespace KwCommonNS;
class Area;

// What sizing reads of the object that set the area up. Values are the
// computed ones; ranges are the area's own (block-progression serving as
// width when the writing mode is vertical).
struct GraphicSizingRules {
    KwValue contentWidth;
    KwValue contentHeight;
    bool uniform = true;
    KwValue allowedWidthScale;
    KwValue allowedHeightScale;
    RyLengthRange widthRange { KwLength::getAuto() };
    RyLengthRange heightRange { KwLength::getAuto() };
};

// The size of one graphic, filled by loadGraphic. Lengths are auto until
// known.
class RYNENGINE_API GraphicSize {
public:
    KwLength width = KwLength::getAuto();
    KwLength height = KwLength::getAuto();
    KwLength intrinsicWidth = KwLength::getAuto();
    KwLength intrinsicHeight = KwLength::getAuto();
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // Loads and sizes the graphic the property names for the area (src of
    // a graphic area, background-image). The caller takes the reference
    // of the result; null for no graphic. Load errors are reported through
    // the object that set the area up; a graphic area then gets the broken-
    // graphic substitute, any other caller nothing.
    KwPtr<RynGraphic::RyGraphicImage> loadGraphic(Area* area, FPName property);

    // Sizing before the graphic is loaded: a content width or height given
    // as a length fixes that side; the scale-to-fit keywords take the
    // area's current extent (auto: follow the graphic).
    void beginSizing(const GraphicSizingRules& rules, KwLength areaWidth, KwLength areaHeight);
    // Sizing once the intrinsic size is known: open sides from the graphic
    // (percentages of it), range limits, scale factors, allowed scales and
    // uniform scaling.
    void finishSizing(const GraphicSizingRules& rules);

    bool isWidthFromGraphic() const { return widthFromGraphic_; }
    bool isHeightFromGraphic() const { return heightFromGraphic_; }

private:
    bool widthFromGraphic_ = true;
    bool heightFromGraphic_ = true;
};

// True when the area holds a graphic that is not the loader's broken-
// graphic substitute.
RYNENGINE_API bool hasValidImage(const Area* area);

// Lengths of graphics at or below this (0.001 mm) count as zero.
inline constexpr float kGraphicAlmostZero = RyLengthRange::ALMOST_ZERO;

// scale-to-fit, scale-down-to-fit or scale-up-to-fit.
RYNENGINE_API bool isScaleToFitKeyword(const KwValue& value);
// The largest allowed scale not above the scale: "any" keeps the scale; a
// list without a fitting entry gives the scale when it lists any, else 1.
RYNENGINE_API float chooseAllowedScale(float scale, const KwValue& allowed);

} // namespace RynEngine
