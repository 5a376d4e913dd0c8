#pragma once

// The reader of image-resolution values, which graphic loading and the
// size of a background image share. It is implemented with graphic sizing
// (Graphics/GraphicSizing.cpp), beside the resolution cap it applies.
#include <RynEngine/RynEngineExport.h>

#include <unicode/unistr.h>

namespace RynGraphic {
class RyGraphicRaster;
} // namespace RynGraphic

namespace RynEngine {

using icu::UnicodeString;

// Reads an image-resolution value ("normal", "300dpi", "from-image 150dpi",
// "300dpi from-image"): x and y receive the resolution (0 for none); true
// when the image's own resolution is asked for, which then replaces the
// value when a raster that states one is given.
RYNENGINE_API bool parseImageResolution(
    const RynGraphic::RyGraphicRaster* raster, const UnicodeString& value, float& x, float& y);

} // namespace RynEngine
