#pragma once

// Draws a laid-out MathML formula through a render device: each element's
// background, its text runs in their fonts, sizes and scales, its shapes
// (filled polygons, stroked lines and figures, the long-division arc) in
// its colour, and its href as a link. One renderer per formula, kept on
// the graphic's render-object cache and shared by every device; it reads
// the formula and keeps no state between calls.
#include <RynRender/RenderDevice.h>

#include <KwCommon/KwObject.h>

namespace RynGraphic {
class RyGraphicMathML;
}

namespace RynGraphicMathML {
class MathMLElement;
}

namespace RynRender {

class MathMLRenderer : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(MathMLRenderer, KwCommonNS::KwRCObject, 0xA81B1BD5u)

public:
    explicit MathMLRenderer(RynGraphic::RyGraphicMathML* graphic);

    // The renderer cached on the graphic, made on first use; null for a
    // graphic without a formula.
    static MathMLRenderer* of(RynGraphic::RyGraphicMathML* graphic);

    // Draws the formula with its em box mapped onto rect (page
    // coordinates); color is the text colour where the formula gives none.
    // Nothing is drawn for an empty box or a rectangle that is not finite;
    // nothing is clipped to the box.
    void render(RenderDevice* device, const LengthRect& rect, KwColor color) const;

protected:
    ~MathMLRenderer() override;

private:
    struct Pass;
    void drawElement(Pass& pass, const RynGraphicMathML::MathMLElement* element, KwColor background) const;

    RynGraphic::RyGraphicMathML* graphic_; // the owner of the cache that holds this
};

} // namespace RynRender
