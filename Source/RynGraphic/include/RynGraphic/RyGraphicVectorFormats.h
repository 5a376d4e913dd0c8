#pragma once

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicType.h>
#include <RynGraphic/RynGraphicExport.h>

namespace RynGraphic {

class RyGraphicCheckBuff;

// The vector formats drawn by the render layer's converters. Each answers,
// before a graphic exists, its extension, its media type and whether data
// is of the format (checkFormat: the format's type or 0, never throwing);
// setInfo reads the size from the header (or the root element) and keeps
// the data for the renderers.
#define RYGRAPHIC_VECTOR_STATICS(ext, mime)                                                    \
    static const char* tellExt() { return ext; }                                               \
    static const char* tellMimeType() { return mime; }                                         \
    static RyGraphicType checkFormat(RyGraphicCheckBuff& buff);                                \
    const char* getExt() const override { return tellExt(); }                                  \
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;

// An SVG document, plain or gzip-compressed. The size comes from the root
// element's x, y, width, height and viewBox; the whole document must be
// well formed, else the graphic carries the SVG parse error (0x4B85) and
// stays usable.
class RYNGRAPHIC_API RyGraphicSVG : public RyGraphicVector {
    KW_DECLARE_TYPE(RyGraphicSVG, RyGraphicVector, 0x25CBAE5Eu)

public:
    RYGRAPHIC_VECTOR_STATICS(".svg", "image/svg+xml")
    RyGraphicSVG();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_SVG; }
    bool isText() const override { return true; }
    bool isGzipPossible() const override { return true; }
    // Kept for the renderer, which decides how a missing viewBox maps the
    // document; true until it says otherwise.
    bool isMissingViewbox() const { return missingViewbox_; }
    void setMissingViewbox(bool missing) { missingViewbox_ = missing; }
    // The unit the view box's numbers were given in (pt when plain).
    KwCommonNS::KwUnitType getViewUnit() const { return viewUnit_; }

protected:
    ~RyGraphicSVG() override;

private:
    bool missingViewbox_ = true;
};

// An enhanced metafile (EMF, EMZ): the size is the header's frame, in
// millimetres.
class RYNGRAPHIC_API RyGraphicEMF : public RyGraphicVector {
    KW_DECLARE_TYPE(RyGraphicEMF, RyGraphicVector, 0x159B4870u)

public:
    RYGRAPHIC_VECTOR_STATICS(".emf", "image/emf")
    RyGraphicEMF();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_EMF; }
    bool isGzipPossible() const override { return true; }

protected:
    ~RyGraphicEMF() override;
};

// A Windows metafile (WMF, WMZ): the size is the placeable header's box,
// else the first window-extent or DIB record at 96 units per inch, in
// inches; 0 when neither is found.
class RYNGRAPHIC_API RyGraphicWMF : public RyGraphicVector {
    KW_DECLARE_TYPE(RyGraphicWMF, RyGraphicVector, 0xED04E2D4u)

public:
    RYGRAPHIC_VECTOR_STATICS(".wmf", "image/wmf")
    RyGraphicWMF();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_WMF; }
    bool isGzipPossible() const override { return true; }

protected:
    ~RyGraphicWMF() override;
};

// A binary-encoded Computer Graphics Metafile: the size is the first
// picture's VDC extent, in millimetres by the metric scale factor, else one
// millimetre per unit (abstract scaling); without either, the longer side
// measures 190 mm. Character and clear-text encodings are recognised by
// encodingOf and refused.
class RYNGRAPHIC_API RyGraphicCGM : public RyGraphicVector {
    KW_DECLARE_TYPE(RyGraphicCGM, RyGraphicVector, 0x9981B3D6u)

public:
    enum CGMENCODING : int32_t { CGM_NONE = 0, CGM_CHARACTER = 1, CGM_BINARY = 2, CGM_CLEAR_TEXT = 3 };

    RYGRAPHIC_VECTOR_STATICS(".cgm", "image/cgm")
    RyGraphicCGM();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_CGM; }
    // 0 abstract, 1 metric.
    int32_t getScalingMode() const { return scalingMode_; }
    CGMENCODING getEncoding() const { return encoding_; }
    // The encoding of the data's first bytes; never throws.
    static CGMENCODING encodingOf(RyGraphicCheckBuff& buff);

protected:
    ~RyGraphicCGM() override;

private:
    CGMENCODING encoding_ = CGM_NONE;
    int32_t scalingMode_ = 0;
};

#undef RYGRAPHIC_VECTOR_STATICS

} // namespace RynGraphic
