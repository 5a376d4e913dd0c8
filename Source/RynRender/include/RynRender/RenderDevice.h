#pragma once

#include <RynRender/RynRenderExport.h>

#include <RynEngine/Properties/RyBorderInfo.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwTransMatrix.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace RynGraphic {
class RyGraphicImage;
}

namespace RynFont {
class RyFont;
}

namespace RynEngine {
class Area;
class Formatter;
}

namespace RynRender {

using icu::UnicodeString;
using RynEngine::Area;
using RynEngine::Formatter;
using KwCommonNS::KwColor;
using KwCommonNS::KwLength;
using LengthPoint = KwCommonNS::KwPointT<KwLength>;
using LengthRect = KwCommonNS::KwRectT<KwLength>;

// One side of a box border as a trapezoid: the outer edge from outer[0] to
// outer[1] and the inner edge from inner[0] to inner[1], the ends mitred
// by the widths of the adjacent sides (page coordinates, y down). Beside a
// rounded corner the inner point lies further in along the mitre line, so
// that the trapezoid covers the corner's curve: reach[i] is how many border
// widths deep inner[i] lies (1 at a square corner).
struct BorderPoints {
    LengthPoint outer[2];
    LengthPoint inner[2];
    float reach[2] = { 1, 1 };
};

// What drawBorder draws on one side: the resolved border of the side, the
// side itself (top, right, bottom or left) and, for a side drawn in parts,
// its dash and gap lengths from outer[0] (null or empty: the style's own
// pattern).
struct BorderInfo {
    RynEngine::RyBorderInfo border;
    RynEngine::RySide side;
    const std::vector<KwLength>* parts = nullptr;
};

// Line caps and joins, and fill rules, of the path operations.
enum LINECAP : int32_t { LINECAP_BUTT = 0, LINECAP_ROUND = 1, LINECAP_SQUARE = 2 };
enum LINEJOIN : int32_t { LINEJOIN_MITER = 0, LINEJOIN_ROUND = 1, LINEJOIN_BEVEL = 2 };
enum FILLMODE : int32_t { FILLMODE_NONZERO = 0, FILLMODE_EVENODD = 1 };
// How a group is composited onto what lies beneath it.
enum BLENDMODE : int32_t {
    BLEND_NORMAL = 0,
    BLEND_MULTIPLY,
    BLEND_SCREEN,
    BLEND_OVERLAY,
    BLEND_DARKEN,
    BLEND_LIGHTEN,
    BLEND_COLORDODGE,
    BLEND_COLORBURN,
    BLEND_HARDLIGHT,
    BLEND_SOFTLIGHT,
    BLEND_DIFFERENCE,
    BLEND_EXCLUSION,
};

// Where the frame being drawn lies on the page: the frame's point (x, y)
// is the page's (a x + c y + e, b x + d y + f), in points with y down. The
// identity until a reference area turns its content.
struct RYNRENDER_API FrameTurn {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    LengthPoint map(const LengthPoint& p) const;
    // The smallest upright rectangle holding the turned rectangle.
    LengthRect mapRect(const LengthRect& r) const;
    // This turn after the inner one: a point of the inner frame, first
    // placed by inner, then by this.
    FrameTurn after(const FrameTurn& inner) const;
};

// The number of quarter turns, 0 to 3, of a reference orientation in
// degrees (-90 turns as 270).
RYNRENDER_API int quarterTurns(int32_t degrees);

// The turn of a frame by quarter turns (0 to 3) about the rectangle: its
// origin at the corner the turned content starts from.
RYNRENDER_API FrameTurn turnAbout(int turns, const LengthRect& rect);

// The base of every output device: it holds the formatter whose pages it
// draws (counted, until destruction). A device is used by one thread and
// takes no lock.
class RYNRENDER_API RenderDevice {
public:
    explicit RenderDevice(Formatter* formatter);
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    Formatter* getFormatter() const { return formatter_.get(); }

    // A page begins and ends; renderPage brackets every page with them.
    virtual void startPage(const Area* page);
    virtual void endPage(const Area* page);

    // --- Operations the page walk uses; each does nothing by default ------
    // State, saved and restored in pairs within a page.
    virtual void saveDevice(bool full);
    virtual void restoreDevice(bool full);
    // Whether anything inside the rectangle can show on the device.
    virtual bool isVisible(const LengthRect& rect) const;
    // Each area the walk draws is announced first (links, destinations).
    virtual void setAreaInfo(const Area* area);
    // A form-field area: true when the device writes it as an interactive
    // field whose widget shows it (the area's border, background and
    // content are then not drawn); false, the default, draws it as plain
    // content.
    virtual bool drawFormField(const Area* area);
    // The walk brackets every area it enters: before its own drawing, and
    // after its children, with the state it saved restored (the logical
    // structure of tagged output).
    virtual void beginLogical(const Area* area);
    virtual void endLogical(const Area* area);
    // Links inside embedded graphics, on a rectangle of the page: to an
    // internal destination as KwParser::parseInternalDestination gives it,
    // or to an external URI with its action type (auto, gotor, launch, uri)
    // and new-window value (true, false or none).
    virtual void linkInternal(
        const KwCommonNS::KwValue& destination, const LengthRect& rect, KwCommonNS::KwName kind);
    virtual void linkExternal(const UnicodeString& uri, KwCommonNS::KwName actionType,
        const LengthRect& rect, KwCommonNS::KwName newWindow);
    virtual void drawTextArea(const Area* area);
    // A graphic drawn to fill the rectangle (page coordinates); the area
    // it belongs to names it in messages. Nothing by default.
    virtual void drawGraphic(RynGraphic::RyGraphicImage* graphic, const LengthRect& rect, const Area* area);
    virtual void drawFillRect(const LengthRect& rect, KwColor color);
    // A graphic repeated in columns by rows copies of the first tile's size
    // from its corner, all inside clip (page coordinates), drawn at once;
    // false when the device draws tiles only one by one (the caller then
    // places each). False by default.
    virtual bool drawTiledGraphic(RynGraphic::RyGraphicImage* graphic, const LengthRect& clip,
        const LengthRect& firstTile, int64_t columns, int64_t rows, const Area* area);
    // One side of a border; the base draws it with the path operations.
    virtual void drawBorder(const BorderPoints& points, const BorderInfo& info);
    // The border rectangle of an area in the test-border colour.
    virtual void drawTestBorder(const LengthRect& rect);
    // Paths.
    virtual void clearPath();
    virtual void closePath();
    virtual void moveTo(const LengthPoint& point);
    virtual void lineTo(const LengthPoint& point);
    // A cubic Bezier curve from the current point to end.
    virtual void curveTo(
        const LengthPoint& control1, const LengthPoint& control2, const LengthPoint& end);
    // Paint state: fill colour, and stroke colour, width and dashes.
    virtual void setFillMode(FILLMODE mode);
    virtual void setFillColor(KwColor color);
    virtual void setStrokeLine(KwColor color, KwLength width, const KwLength* dashes, int count,
        KwLength phase);
    virtual void setLineCap(LINECAP cap);
    virtual void setLineJoin(LINEJOIN join);
    // Painting ends the path; clipping keeps it as the clip until the
    // matching restoreDevice.
    virtual void strokePath(bool close);
    virtual void fillPath();
    virtual void clipPath();

    // Turns what is drawn next by the reference orientation (quarter turns
    // of degrees, counter-clockwise) about the rectangle (in the frame's
    // coordinates): the turned content's frame starts at the corner its top
    // and start lie in, bottom left for 90, bottom right for 180, top right
    // for 270. Inside a saved state, which the matching restoreDevice ends;
    // the caller puts the frame origin back to that of the turned frame and
    // restores the frame turn at the end. False when nothing was turned
    // (any other angle, or a corner that is not a finite number).
    virtual bool rotateWorld(int32_t degrees, const LengthRect& rect);
    // The turn of the frame being drawn; set back by the walk when a turned
    // area ends.
    const FrameTurn& getFrameTurn() const { return frameTurn_; }
    void setFrameTurn(const FrameTurn& turn) { frameTurn_ = turn; }

    // --- Operations of embedded-graphic renderers; nothing by default ----
    // A run of text in a font at a size (under the world transform), its
    // baseline starting at origin, stretched by scaleX and scaleY about
    // the origin; each character is drawn with the font's glyph for it.
    virtual void showText(const UnicodeString& text, RynFont::RyFont* font, KwLength size, const LengthPoint& origin,
        KwColor color, float scaleX, float scaleY);
    // Concatenates a world transform: a point (x, y) drawn next lands at
    // (a x + c y + e, b x + d y + f) of the frame before it (y down). Inside
    // a saved state, which the matching restoreDevice ends.
    virtual void transform(float a, float b, float c, float d, KwLength e, KwLength f);
    // The opacity, 0 to 1, of the fills and of the strokes drawn next.
    virtual void setOpacity(float fill, float stroke);
    // A group over the rectangle: what is drawn into the returned device
    // until endForm is composited as a whole, with the blend mode and the
    // opacity. Null when the device offers no group (nothing stays open).
    virtual RenderDevice* beginForm(const LengthRect& rect, BLENDMODE blend, float opacity);
    // Only while a group is open: what is drawn into the returned device
    // until endForm becomes the group's mask, by its luminosity or by its
    // coverage alone. Null when the device offers no soft mask.
    virtual RenderDevice* beginSoftMask(bool luminosity);
    // Ends the innermost group (and its mask) and composites it; false
    // when no group is open.
    virtual bool endForm();
    // Two-colour shadings filling the rectangle: axial from start to end,
    // radial from the start circle to the end circle; the colours beyond
    // the ends are extended when asked; opacities from start to end; a
    // background that is not transparent fills the rectangle first.
    virtual void fillLinearShading(const LengthRect& rect, const LengthPoint& start,
        const LengthPoint& end, KwColor startColor, KwColor endColor, bool extendStart,
        bool extendEnd, float startOpacity, float endOpacity, KwColor background);
    virtual void fillRadialShading(const LengthRect& rect, const LengthPoint& startCentre,
        KwLength startRadius, const LengthPoint& endCentre, KwLength endRadius, KwColor startColor,
        KwColor endColor, bool extendStart, bool extendEnd, float startOpacity, float endOpacity,
        KwColor background);

    // Patterns registered by name for the page (forgotten at its end). A
    // shading pattern is bound to the world transform it was registered
    // under: isPatternRegistered answers false for it once the transform
    // differs (register it again); a tiling pattern answers true whatever
    // the transform. A tiling pattern's cell is drawn between beginPattern and endPattern
    // (false: the name is registered already, or the device offers none);
    // cell, steps and the matrix's translation (e, f) are in points, the
    // cell's y down, and the matrix maps the cell into the frame the
    // pattern is used in. Shading patterns are two-colour shadings of the
    // same kind as the fills above, their geometry mapped by the matrix.
    virtual bool isPatternRegistered(const UnicodeString& name) const;
    virtual bool beginPattern(const UnicodeString& name, const LengthRect& cell, KwLength stepX,
        KwLength stepY, const KwCommonNS::KwTransMatrix& matrix);
    virtual void endPattern();
    virtual bool setLinearShadingPattern(const UnicodeString& name, const LengthPoint& start,
        const LengthPoint& end, KwColor startColor, KwColor endColor,
        const KwCommonNS::KwTransMatrix& matrix, bool extendStart, bool extendEnd);
    virtual bool setRadialShadingPattern(const UnicodeString& name, const LengthPoint& startCentre,
        KwLength startRadius, const LengthPoint& endCentre, KwLength endRadius, KwColor startColor,
        KwColor endColor, const KwCommonNS::KwTransMatrix& matrix, bool extendStart, bool extendEnd);
    // Fills painted next take the registered pattern (until a fill colour
    // is set again); false for a name not registered.
    virtual bool setFillPattern(const UnicodeString& name);
    // Strokes painted next take the registered pattern, with the width and
    // dashes of the last setStrokeLine (until setStrokeLine is called
    // again); false for a name not registered.
    virtual bool setStrokePattern(const UnicodeString& name);

    // Figure helper: a closed four-sided figure from its corners.
    void rectangle(const LengthRect& rect);
    // Figure helper: a closed rectangle with elliptical corners, radii[i]
    // the horizontal (width) and vertical (height) radius of corner i (top
    // left, top right, bottom left, bottom right); zero radii give square
    // corners. The radii must fit the rectangle's sides.
    void roundedRectangle(const LengthRect& rect, const KwCommonNS::KwSizeT<KwLength> radii[4]);

    // Areas give their geometry relative to the content rectangle of their
    // containing reference area; the walk keeps here where that rectangle
    // begins on the page, for the area being drawn.
    const LengthPoint& getFrameOrigin() const { return frameOrigin_; }
    void setFrameOrigin(const LengthPoint& origin) { frameOrigin_ = origin; }

    // Queues the recoverable error of a drawing skipped because the area
    // gave a coordinate that is not a finite number, naming the area's
    // element with its line and column; once per area and page.
    void reportNonFinite(const Area* area);
    // Queues a recoverable error of the layer: the text followed by the
    // area's element, with the element's line and column.
    void reportForArea(int32_t code, UnicodeString text, const Area* area);
    // A new page: every area may be reported again.
    void clearReports() { lastNonFinite_ = nullptr; }

    // The colour of test borders; transparent draws none.
    void setTestBorderColor(KwColor color) { testBorderColor_ = color; }
    KwColor getTestBorderColor() const { return testBorderColor_; }

    // Resolves relative links of the output; set before a PDF or printer
    // device is opened.
    UnicodeString baseURI;

private:
    KwCommonNS::KwPtr<Formatter> formatter_;
    KwColor testBorderColor_ = KwColor::getTransparent();
    LengthPoint frameOrigin_;
    FrameTurn frameTurn_;
    const Area* lastNonFinite_ = nullptr; // compared only, never followed
};

// Draws one complete page on the device, on the caller's thread. Keeps no
// pointer into the page once it returns.
RYNRENDER_API void renderPage(RenderDevice* device, const Area* page);

} // namespace RynRender
