#pragma once

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RynGraphicExport.h>

namespace RynGraphicMathML {
class MathMLDocument;
}

namespace RynGraphic {

// A MathML formula as a graphic: the document parsed into element classes
// and converted to presentation markup; its extent and bounding box are in
// ems of the surrounding font size, and getDepth places its baseline.
class RYNGRAPHIC_API RyGraphicMathML : public RyGraphicVector {
    KW_DECLARE_TYPE(RyGraphicMathML, RyGraphicVector, 0x1E64C089u)

public:
    RyGraphicMathML();

    static const char* tellMimeType() { return "application/mathml+xml"; }
    static const char* tellExt() { return ".mml"; }
    // 11 for XML whose root is math in the MathML namespace, else 0;
    // never throws.
    static RyGraphicType checkFormat(RyGraphicCheckBuff& buff);

    RyGraphicType getGraphicType() const override { return RYGRAPHIC_MATHML; }
    bool isText() const override { return true; }
    const char* getExt() const override { return tellExt(); }
    // Loads and converts the formula. A document that cannot be read, or
    // one beyond the formula bounds, leaves the MathML parse error (18953)
    // as the graphic's only error and an empty box at the origin; the
    // errors the elements queue follow it, oldest first.
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;
    // The depth below the baseline of the formula drawn height high.
    KwCommonNS::KwLength getDepth(KwCommonNS::KwLength height) const override;

    // The document, without a reference; null before setInfo.
    RynGraphicMathML::MathMLDocument* getDocument() const { return document_.get(); }

protected:
    ~RyGraphicMathML() override;

private:
    KwCommonNS::KwPtr<RynGraphicMathML::MathMLDocument> document_;
};

} // namespace RynGraphic
