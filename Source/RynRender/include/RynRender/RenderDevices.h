#pragma once

#include <RynRender/RenderDevice.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwValue.h>

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>

namespace RynRender {

// A device that writes one output file: open on a stream or a path, the
// pages, then finish; abort after a failure. Opening a format whose writer
// is not available raises RENDERERR_OUTPUT_NOT_SUPPORTED.
class RYNRENDER_API RenderFileDevice : public RenderDevice {
public:
    void open(std::ostream* stream);
    void open(const UnicodeString& path);
    // Completes the output.
    virtual void finish();
    // Stops after a failure; harmless at any time, touches no area.
    virtual void abort();

protected:
    // The format's name, as the "not supported" error names it.
    RenderFileDevice(Formatter* formatter, const char16_t* format);
    [[noreturn]] void refuse() const;

private:
    const char16_t* format_;
};

// PDF through the PDF writer: the document is opened at open, each page
// reaches the output at its end, and finish completes the file; abort
// abandons it (a file the device made is removed).
class RYNRENDER_API RenderPDF : public RenderFileDevice {
public:
    explicit RenderPDF(Formatter* formatter);
    ~RenderPDF() override;
    void finish() override;
    void abort() override;

    void startPage(const Area* page) override;
    void endPage(const Area* page) override;
    void saveDevice(bool full) override;
    void restoreDevice(bool full) override;
    bool rotateWorld(int32_t degrees, const LengthRect& rect) override;
    void setAreaInfo(const Area* area) override;
    // Form-field areas become interactive fields over their border
    // rectangle.
    bool drawFormField(const Area* area) override;
    void beginLogical(const Area* area) override;
    void endLogical(const Area* area) override;
    void linkInternal(const KwCommonNS::KwValue& destination, const LengthRect& rect,
        KwCommonNS::KwName kind) override;
    void linkExternal(const UnicodeString& uri, KwCommonNS::KwName actionType,
        const LengthRect& rect, KwCommonNS::KwName newWindow) override;
    void drawTextArea(const Area* area) override;
    // Raster graphics go to the writer once per document and are placed
    // per area.
    void drawGraphic(RynGraphic::RyGraphicImage* graphic, const LengthRect& rect, const Area* area) override;
    void drawFillRect(const LengthRect& rect, KwColor color) override;
    // One tiling pattern per graphic and tile size, filled over the tiles'
    // part of the clip rectangle.
    bool drawTiledGraphic(RynGraphic::RyGraphicImage* graphic, const LengthRect& clip,
        const LengthRect& firstTile, int64_t columns, int64_t rows, const Area* area) override;
    void clearPath() override;
    void closePath() override;
    void moveTo(const LengthPoint& point) override;
    void lineTo(const LengthPoint& point) override;
    void curveTo(
        const LengthPoint& control1, const LengthPoint& control2, const LengthPoint& end) override;
    void setFillMode(FILLMODE mode) override;
    void setFillColor(KwColor color) override;
    void setStrokeLine(KwColor color, KwLength width, const KwLength* dashes, int count,
        KwLength phase) override;
    void setLineCap(LINECAP cap) override;
    void setLineJoin(LINEJOIN join) override;
    void strokePath(bool close) override;
    void fillPath() override;
    void clipPath() override;
    // World transforms and opacity through the writer's state; groups and
    // soft masks as form XObjects (transparency groups, PDF 1.4 and
    // later); shadings as axial and radial shadings, their opacities
    // through a soft mask.
    void transform(float a, float b, float c, float d, KwLength e, KwLength f) override;
    void showText(const UnicodeString& text, RynFont::RyFont* font, KwLength size, const LengthPoint& origin,
        KwColor color, float scaleX, float scaleY) override;
    void setOpacity(float fill, float stroke) override;
    RenderDevice* beginForm(const LengthRect& rect, BLENDMODE blend, float opacity) override;
    RenderDevice* beginSoftMask(bool luminosity) override;
    bool endForm() override;
    void fillLinearShading(const LengthRect& rect, const LengthPoint& start, const LengthPoint& end,
        KwColor startColor, KwColor endColor, bool extendStart, bool extendEnd, float startOpacity,
        float endOpacity, KwColor background) override;
    void fillRadialShading(const LengthRect& rect, const LengthPoint& startCentre, KwLength startRadius,
        const LengthPoint& endCentre, KwLength endRadius, KwColor startColor, KwColor endColor,
        bool extendStart, bool extendEnd, float startOpacity, float endOpacity,
        KwColor background) override;
    // Named patterns become writer patterns; a fill with one clips to the
    // path and paints the pattern inside a form whose space is the frame
    // of the fill, so that the pattern's matrix is taken in that frame.
    bool isPatternRegistered(const UnicodeString& name) const override;
    bool beginPattern(const UnicodeString& name, const LengthRect& cell, KwLength stepX, KwLength stepY,
        const KwCommonNS::KwTransMatrix& matrix) override;
    void endPattern() override;
    bool setLinearShadingPattern(const UnicodeString& name, const LengthPoint& start, const LengthPoint& end,
        KwColor startColor, KwColor endColor, const KwCommonNS::KwTransMatrix& matrix, bool extendStart,
        bool extendEnd) override;
    bool setRadialShadingPattern(const UnicodeString& name, const LengthPoint& startCentre,
        KwLength startRadius, const LengthPoint& endCentre, KwLength endRadius, KwColor startColor,
        KwColor endColor, const KwCommonNS::KwTransMatrix& matrix, bool extendStart,
        bool extendEnd) override;
    bool setFillPattern(const UnicodeString& name) override;
    bool setStrokePattern(const UnicodeString& name) override;

    // Zero lengths: no page size override.
    void open(std::ostream* stream, const KwCommonNS::KwLength& width,
        const KwCommonNS::KwLength& height);
    void open(const UnicodeString& path, const KwCommonNS::KwLength& width,
        const KwCommonNS::KwLength& height);
    // Scale of the output pages (null values: none).
    void setOutputScale(const KwCommonNS::KwValue& width, const KwCommonNS::KwValue& height);
    // Output in volumes first to last (last 0: to the end).
    void separateVolume(bool on, int32_t first, int32_t last);
    // False when volumes cannot be separated.
    bool isSeparateVolume() const { return separateVolume_; }
    int32_t getTotalVolumeCount() const { return totalVolumes_; }
    int32_t getOutputVolumeCount() const { return outputVolumes_; }

private:
    struct Writer;
    void signInto(Writer& w);
    // Shows clusters of the text area being drawn with shaping's moves.
    void showPlaced(int32_t firstPair, int32_t endPair, int32_t textEnd, float x, float y, float size,
        const char16_t* textUnits);
    void openWriter(std::ostream* stream, const UnicodeString& path, const KwLength& width,
        const KwLength& height);
    // The output intents of PDF/X and PDF/A, loaded before the first page
    // is drawn (the document's colour profiles are declared by then).
    void loadLevelIntents();
    // False, after reporting the area being drawn, when a value is not a
    // finite number: the writer cannot take it.
    bool finite(std::initializer_list<float> values);
    unsigned graphicHandle(RynGraphic::RyGraphicImage* graphic);
    unsigned substituteFor(RynGraphic::RyGraphicImage* graphic, const Area* area);
    unsigned brokenGraphicHandle();
    // Whether the path being built can take the point (all its points so
    // far and this one finite).
    bool keepsPath(const LengthPoint& point);
    // Fills the rectangle (points, page coordinates) with a two-colour
    // shading whose geometry is in the writer's user space after an
    // identity matrix.
    // Registers a shading pattern of the geometry (cell space, y down)
    // under the name.
    bool registerShadingPattern(const UnicodeString& name, int32_t type, const float (&coords)[6],
        KwColor startColor, KwColor endColor, const KwCommonNS::KwTransMatrix& matrix, bool extendStart,
        bool extendEnd);
    void fillWithPattern(int pattern);
    void strokeWithPattern(int pattern, bool close);
    void fillShading(const float (&rect)[4], int32_t type, const float (&coords)[6], bool extendStart,
        bool extendEnd, KwColor startColor, KwColor endColor, float startOpacity, float endOpacity,
        KwColor background);
    // The rectangle, relative to origin, on the page in the output's points
    // (left, top, right, bottom, y down); false when a value is not a
    // finite number.
    bool pageRect(const LengthRect& rect, const LengthPoint& origin, float (&out)[4]) const;
    // The annotation an area asks for with the annotation properties.
    void annotateArea(const Area* area);
    // The form number of a button face graphic (by its property) drawn
    // into a form of its natural size; 0 for none.
    unsigned iconForm(const Area* area, int32_t property);
    std::unique_ptr<Writer> writer_;
    KwCommonNS::KwValue outputWidth_;
    KwCommonNS::KwValue outputHeight_;
    bool separateVolume_ = false;
    int32_t firstVolume_ = 1;
    int32_t lastVolume_ = 0;
    int32_t totalVolumes_ = 0;
    int32_t outputVolumes_ = 0;
};

class RYNRENDER_API RenderPS : public RenderFileDevice {
public:
    explicit RenderPS(Formatter* formatter);
};

class RYNRENDER_API RenderXPS : public RenderFileDevice {
public:
    explicit RenderXPS(Formatter* formatter);
};

class RYNRENDER_API RenderINX : public RenderFileDevice {
public:
    explicit RenderINX(Formatter* formatter);
};

class RYNRENDER_API RenderMIF : public RenderFileDevice {
public:
    explicit RenderMIF(Formatter* formatter);
};

class RYNRENDER_API RenderModca : public RenderFileDevice {
public:
    explicit RenderModca(Formatter* formatter);
};

class RYNRENDER_API RenderText : public RenderFileDevice {
public:
    explicit RenderText(Formatter* formatter);
};

// SVG: the two integers are the first and last page the device writes;
// the path form takes a narrow (UTF-8) path.
class RYNRENDER_API RenderSVG : public RenderFileDevice {
public:
    RenderSVG(Formatter* formatter, int32_t firstPage, int32_t lastPage);
    using RenderFileDevice::open;
    void open(const char* path);

private:
    int32_t firstPage_;
    int32_t lastPage_;
};

} // namespace RynRender
