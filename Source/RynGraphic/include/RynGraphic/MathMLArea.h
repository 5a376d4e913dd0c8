#pragma once

#include <RynGraphic/MathMLRect.h>
#include <RynGraphic/MathMLScale.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwGeometry.h>

#include <cstdint>
#include <vector>

namespace RynGraphicMathML {

using MathMLPoint = KwCommonNS::KwPointT<double>;
using MathMLSize = KwCommonNS::KwSizeT<double>;

// The anchor of an area that setBasePoint places on a point: an edge or
// the centre of the raw border rectangle horizontally, the baseline, an
// edge or the middle vertically. Other values anchor nothing.
enum MathMLOrgMode : int32_t {
    MATHML_ORG_LEFT_BASELINE = 0,
    MATHML_ORG_CENTER_BASELINE = 1,
    MATHML_ORG_RIGHT_BASELINE = 2,
    MATHML_ORG_LEFT_TOP = 3,
    MATHML_ORG_CENTER_TOP = 4,
    MATHML_ORG_RIGHT_TOP = 5,
    MATHML_ORG_LEFT_BOTTOM = 6,
    MATHML_ORG_CENTER_BOTTOM = 7,
    MATHML_ORG_RIGHT_BOTTOM = 8,
    MATHML_ORG_LEFT_MIDDLE = 9,
    MATHML_ORG_CENTER_MIDDLE = 10,
    MATHML_ORG_RIGHT_MIDDLE = 11,
};

// What setStyle changes; other codes change nothing.
enum MathMLStyleCode : int32_t {
    MATHML_STYLE_LEFT = 0, // adds to the raw border's left edge
    MATHML_STYLE_RIGHT = 1, // adds to its right edge
    MATHML_STYLE_BOTTOM = 2, // adds to its bottom edge
    MATHML_STYLE_SHIFT = 3, // moves the whole area horizontally
};

// The layout box of one MathML element, in ems of layout space, x to the
// right and y downward: the base point (its y is the baseline), the raw
// border, content, child, text and clip rectangles, borders and paddings,
// the spaces before and after the element's text, and one start point and
// one scale per text run placed. Layout fills it; the renderers read it.
//
// The area only does geometry: the text layout measures the runs and
// calls it. Every operation that moves the area moves the text positions
// with it; a run's y moves by the vertical offset divided by the run's
// vertical scale (runs are drawn scaled). Copied by value, lists included.
class RYNGRAPHIC_API MathMLArea {
public:
    MathMLArea() = default;

    const MathMLPoint& getBasePoint() const { return basePoint_; }
    const MathMLSize& getOrginOffset() const { return orginOffset_; }
    const MathMLPoint& getNextPoint() const { return nextPoint_; }
    const MathMLPoint& getNextTextPoint() const { return nextTextPoint_; }
    const MathMLRect& getRawBorderRect() const { return rawBorderRect_; }
    const MathMLRect& getSubRect() const { return rawBorderRect_; }
    const MathMLRect& getContentRect() const { return contentRect_; }
    const MathMLRect& getChildRect() const { return childRect_; }
    const MathMLRect& getTextRect() const { return textRect_; }
    const MathMLRect& getClipRect() const { return clipRect_; }
    // The element's box: the clip rectangle when it has a positive width
    // and height, else the raw border rectangle.
    const MathMLRect& getBorderRect() const;

    double getBorderTopWidth() const { return borderTop_; }
    double getBorderRightWidth() const { return borderRight_; }
    double getBorderBottomWidth() const { return borderBottom_; }
    double getBorderLeftWidth() const { return borderLeft_; }
    double getPaddingTop() const { return paddingTop_; }
    double getPaddingRight() const { return paddingRight_; }
    double getPaddingBottom() const { return paddingBottom_; }
    double getPaddingLeft() const { return paddingLeft_; }
    double getTextLspace() const { return textLspace_; }
    double getTextRspace() const { return textRspace_; }
    double getLineAscent() const { return lineAscent_; }
    double getLineDescent() const { return lineDescent_; }

    // Text runs placed, and the start point (baseline start) and scale of
    // run index; (0, 0) and the neutral scale for an index out of range.
    int32_t getTextObjectCount() const { return static_cast<int32_t>(textPositions_.size()); }
    MathMLPoint getTextBaseLinePoint(int32_t index) const;
    MathMLScale getTextScale(int32_t index) const;

    void setClipRect(const MathMLRect& rect) { clipRect_ = rect; }
    void setEffectiveBorderRect(const MathMLRect& rect) { rawBorderRect_ = rect; }
    // Raw border and content widths become w; the raw border height h.
    void setWidthBorderRect(double w);
    void setHeightBorderRect(double h);

    // Moves the whole area so that the anchor of mode lands on point.
    void setBasePoint(const MathMLPoint& point, MathMLOrgMode mode);
    // Moves the area: base point, rectangles (not the clip rectangle),
    // next points and text positions; the origin offset stays.
    void offsetBorderRect(double dx, double dy);
    void offsetBorderRect(const MathMLSize& size) { offsetBorderRect(size.width, size.height); }
    // Moves the content, child, text and clip rectangles, next points and
    // text positions, and rebuilds the raw border; the base point stays.
    void offsetContentRect(double dx, double dy);
    void offsetContentRect(const MathMLSize& size) { offsetContentRect(size.width, size.height); }

    void offsetTextPoint(double dx, double dy);
    void moveToTextPoint(double x, double y);
    void moveToTextPoint(const MathMLPoint& point) { moveToTextPoint(point.x, point.y); }

    // Adds a child's box; the next point's x becomes its right edge.
    void appendChildArea(const MathMLRect& rect);
    // Drops the text line and collapses the widths first.
    void putChildArea(const MathMLRect& rect);

    // Adds a text run at the next text point: advance width + lead + trail,
    // ascent and descent (reduced to nine tenths unless fullHeight), the
    // box moved vertically by shift when that is not 0.
    void appendTextObject(double width, double ascent, double descent, const MathMLScale& scale,
        double shift, bool fullHeight, double lead, double trail);
    void appendSpaceTextObject(double width);
    // A run placed at point without touching the text line: a box of width
    // and height centred vertically on middle.
    void putText(const MathMLPoint& point, double width, double height, double middle,
        const MathMLScale& scale);

    // The next text line: down by the line height and a quarter of it.
    void moveNewLineTextObject();
    // The next line of the area, ascent + descent further down.
    void newlineArea(double ascent, double descent);

    void resizeTextObjectHeight(double up, double down);
    // Lowers the baseline for a run stretched vertically by the scale's
    // vertical factor; a factor below 1 (or not a number) moves nothing.
    void resizeTextRect(const MathMLScale& scale);

    // Borders are clamped at 0; paddings are kept as given. Each widens the
    // raw border to the content grown by paddings and borders; a top or
    // left padding also moves the area by its change.
    void setBorderTopWidth(double w);
    void setBorderRightWidth(double w);
    void setBorderBottomWidth(double w);
    void setBorderLeftWidth(double w);
    void setPaddingTop(double p);
    void setPaddingRight(double p);
    void setPaddingBottom(double p);
    void setPaddingLeft(double p);
    void setTextLspace(double s);
    void setTextRspace(double s);
    void setStyle(MathMLStyleCode code, double value);

    // Empties the text line: text rectangle and next text point back on the
    // base point, no runs, line metrics and text spaces 0.
    void clearTextObject();
    // clearTextObject, then every width (raw border, content, child, text)
    // collapses onto its left edge.
    void clearLayoutObject();

private:
    MathMLPoint getOrgOffset(const MathMLPoint& point, MathMLOrgMode mode) const;
    void moveTextPositions(double dx, double dy);
    void rebuildRawBorder();
    void widenByPaddingsAndBorders();
    void collapseWidths();

    MathMLPoint basePoint_;
    MathMLSize orginOffset_;
    MathMLPoint nextPoint_;
    MathMLPoint nextTextPoint_;
    MathMLRect rawBorderRect_;
    MathMLRect contentRect_;
    MathMLRect childRect_;
    MathMLRect textRect_;
    double borderTop_ = 0;
    double borderRight_ = 0;
    double borderBottom_ = 0;
    double borderLeft_ = 0;
    double paddingTop_ = 0;
    double paddingRight_ = 0;
    double paddingBottom_ = 0;
    double paddingLeft_ = 0;
    double textLspace_ = 0;
    double textRspace_ = 0;
    std::vector<MathMLPoint> textPositions_;
    std::vector<MathMLScale> textScales_;
    double lineAscent_ = 0;
    double lineDescent_ = 0;
    double lineGapFactor_ = 0.25;
    MathMLRect clipRect_;
};

} // namespace RynGraphicMathML
