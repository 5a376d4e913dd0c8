#pragma once

// What the engine does for a MathML formula beyond loading it as any
// graphic: the font its text is drawn in is kept on the area, and the
// elements the formula lays out by a stand-in layout are told to the run.
#include <unicode/unistr.h>

namespace RynGraphic {
class RYNParameters;
class RyGraphicImage;
}

namespace RynEngine {

class Area;
class FObject;

namespace MathMLGraphics {

// After a formula was loaded for the area in formatting mode: the area
// receives the font size, style, weight and family of the formula's text
// (style and weight only when they differ from normal and 400), and each
// element name laid out by a stand-in is told once per run. Any other
// graphic is left alone.
void noteLoaded(Area* area, const RynGraphic::RyGraphicImage* graphic, const FObject* setup,
    const icu::UnicodeString& source, const RynGraphic::RYNParameters& params);

} // namespace MathMLGraphics

} // namespace RynEngine
