#pragma once

#include <RynGraphic/MathMLArea.h>
#include <RynGraphic/MathMLDraw.h>
#include <RynGraphic/MathMLRect.h>
#include <RynGraphic/MathMLScale.h>
#include <RynGraphic/MathMLStyleAttribute.h>
#include <RynGraphic/RynGraphicExport.h>

#include <RynCommon/MathMLName.h>
#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <vector>

namespace RynFont {
class RyFont;
}

namespace RynGraphicMathML {

class MathMLDocument;
class MathMLFontManager;

using RynCommon::MathMLName;
using KwCommonNS::KwName;
using KwCommonNS::KwValue;

// The kind of an attribute lookup: the element's own attribute only, also
// an ancestor's, or also an ancestor mstyle's.
enum ATTRTYPE : int32_t { ATTR_OWN = 0, ATTR_INHERIT = 1, ATTR_MSTYLE = 2 };

// A value list read from one attribute, and a braced list of such lists.
using MathMLValueList = std::vector<KwValue>;
using MathMLValueListList = std::vector<MathMLValueList>;

// The base of every element of a MathML document: an XML element that
// also holds what layout and drawing need of it (its layout box, its draw
// list, the records of the text runs it lays out, the CSS declarations in
// force for it and the embellishment state of operators). Elements run
// initAttribute, then normalize, from the root down; then the root is laid
// out once at the origin.
//
// Attribute values are parsed again from their text on every read; a
// missing attribute reads as the null value and the caller supplies the
// default.
class RYNGRAPHIC_API MathMLElement : public KwCommonNS::KwElement {
    KW_DECLARE_TYPE(MathMLElement, KwCommonNS::KwElement, 0x59EDBE82u)

public:
    MathMLElement(MathMLDocument* document, KwName localName);

    // Identity and document.
    MathMLDocument* getMathMLDocument() const;
    MathMLFontManager* getMathMLFontManager() const;
    void setLocalName(KwName name) { name_ = MathMLName(name); }
    KwName getLocalName() const override { return KwName(name_); }
    MathMLName getMathMLLocalName() const { return name_; }
    KwName getNamespaceUri() const override;
    // The owner document's first child when it is a MathML element.
    MathMLElement* getMathElement() const;

    // The operator dictionary of the document's settings.
    bool hasOperatorAttribute(const icu::UnicodeString& text, KwName form, KwName attribute) const;
    KwValue getOperatorAttribute(const icu::UnicodeString& text, KwName form, KwName attribute) const;
    // The form under which the dictionary alone holds the operator, as a
    // name; null when there is none or more than one.
    KwValue getUniqueForm(const icu::UnicodeString& text) const;

    // The element's own steps, in the order they run.
    virtual bool isInlineMode() const;
    virtual void initAttribute();
    // Rewrites the element into presentation markup: sets its attributes
    // up, normalises its arguments in order and puts each replacement in
    // place of its argument. Answers the element to put in place of this
    // one, or none.
    virtual KwCommonNS::KwPtr<MathMLElement> normalize();
    // Lays the element out with its base point (baseline left) at point;
    // size is its font size in ems of the document's em unit, kept as its
    // em ratio. The default lays the arguments out as one row, a new line
    // after an mspace with linebreak="newline"; an element whose own
    // layout is not built yet is recorded on the document.
    virtual void layout(const MathMLPoint& point, double size);

    // Text of token elements (MathMLElementText.cpp). Widths are in ems.
    // The normalised text of the i-th text child; empty when none.
    icu::UnicodeString getTextValue(int32_t i) const;
    // Replaces the first text child's text, or appends a text child.
    void setTextValue(const icu::UnicodeString& text);
    // Forgets every text run recorded, the text boxes and the draw list.
    void clearText();
    // The font of the element's font attributes for a character; null when
    // the font control finds none even in the formula's default family.
    RynFont::RyFont* selectElementFont(const RynCommon::RyScript& script, const RynCommon::RyLang& language,
                                       int32_t character) const;
    RynFont::RyFont* selectBaseFont(const icu::UnicodeString& text) const;
    // Lays the text out at the area's next text point and answers its
    // width; lspace and rspace are spaces before the first and after the
    // last run.
    double layoutText(const icu::UnicodeString& text, const MathMLScale& scale, double shift, bool fullHeight,
                      double lspace, double rspace);
    void layoutOperator(const icu::UnicodeString& text, double shift, const MathMLScale& scale)
    {
        layoutText(text, scale, shift, true, 0, 0);
    }
    // The width layoutText would give, recording no run (a line feed still
    // starts a text line and a raised minimum size still marks the element).
    double getLayoutTextLength(const icu::UnicodeString& text, const MathMLScale& scale, double shift = 0,
                               bool fullHeight = true, double lspace = 0, double rspace = 0);
    // Places every run of the text at point, outside the text line, and
    // answers the sum of their widths.
    double putText(const MathMLPoint& point, const icu::UnicodeString& text, const MathMLScale& scale);
    // Where a character must stand so that its vertical middle lies on
    // point; the size is not read.
    MathMLPoint getCharLeftCenterBesePoint(const MathMLPoint& point, wchar_t character, double size) const;
    // Multiplies the recorded runs' scales and stretches the text box.
    void setTextScale(const MathMLScale& scale);

    // Geometry of the laid-out element.
    virtual void offsetTextLayoutPopint(double dx, double dy) { area_.offsetTextPoint(dx, dy); }
    virtual int32_t getLayoutTextCount() const { return area_.getTextObjectCount(); }
    virtual icu::UnicodeString getLayoutText(int32_t i) const { return layoutTexts_[size_t(i)]; }
    virtual RynCommon::RyScript getLayoutTextScript(int32_t i) const { return layoutScripts_[size_t(i)]; }
    virtual RynCommon::RyLang getLayoutTextLang(int32_t i) const { return layoutLangs_[size_t(i)]; }
    virtual MathMLPoint getLayoutTextBasePoint(int32_t i) const { return area_.getTextBaseLinePoint(i); }
    virtual double getLayoutTextFontSize(int32_t i) const { return layoutFontSizes_[size_t(i)]; }
    virtual MathMLScale getLayoutTextScale(int32_t i) const { return layoutScales_[size_t(i)]; }
    virtual double getLayoutTextAltitude(int32_t i) const { return layoutAltitudes_[size_t(i)]; }
    RynFont::RyFont* getLayoutTextFont(int32_t i) const { return layoutFonts_[size_t(i)]; }
    virtual void moveTo(const MathMLPoint& point, MathMLOrgMode mode);
    virtual void offsetBorderRect(double dx, double dy);
    virtual void offsetBorderRect(const MathMLSize& size) { offsetBorderRect(size.width, size.height); }
    virtual void offsetX(double dx)
    {
        if (dx != 0)
            offsetBorderRect(dx, 0);
    }
    virtual void offsetY(double dy)
    {
        if (dy != 0)
            offsetBorderRect(0, dy);
    }
    virtual void offsetContentRect(double dx, double dy);
    virtual void offsetContentRect(const MathMLSize& size) { offsetContentRect(size.width, size.height); }
    virtual MathMLRect getStretchyContentRect() const;

    // Attribute lookups (see MathMLElementAttributes.cpp).
    KwValue getAttribute(KwName name) const;
    bool hasAttribute(KwName name) const { return KwElement::hasAttribute(name); }
    virtual KwValue getAttribute(KwName name, ATTRTYPE kind) const;
    virtual bool hasAttribute(KwName name, ATTRTYPE kind) const;
    virtual KwValue getAttributeWithDefault(KwName name, ATTRTYPE kind, const KwValue& defaultValue) const;
    virtual void stretchVertical(const MathMLRect&, bool) { }
    virtual double getMinEmRatio() const;
    virtual void setEmbellishedInfo() { setEmbellished(false); }
    virtual bool isEmbellished() const { return false; }
    virtual void makeEmmbellishedSpaces() { }
    virtual bool isTokenElement() const { return false; }
    virtual const KwValue& getAttributeListItem(int32_t i, const MathMLValueList& list) const;
    virtual const KwValue& getAttributeListListItem(int32_t i, int32_t j, const MathMLValueListList& lists) const;

    KwValue getMstyleAttribute(KwName name) const;
    KwValue getAttributeMathsize() const;
    KwValue getClassName() const;
    KwValue getMathElementStyle() const;
    KwValue getId() const;
    KwValue getXref() const;
    KwValue getHref() const;
    const MathMLStyleAttribute& getStyleAttribute() const { return style_; }
    bool hasStyleAttribute(KwName name) const { return style_.hasStyleAttribute(name); }
    KwValue getStyleAttribute(KwName name) const { return style_.getStyleAttribute(name); }

    // Attributes of the system's extension namespace (layout hints).
    KwValue getAttributeMathMLExt(KwName name) const;
    bool hasAttributeMathMLExt(KwName name) const;
    void setAttributeMathMLExt(KwName name, const KwValue& value);
    void removeAttributeMathMLExt(KwName name);

    // Attribute writes.
    void setNewAttribute(KwName name, const KwValue& value);
    void setAttributeWithDefault(KwName name);
    void setAttributeWithDefault(KwName name, const KwValue& value);
    void setAttributeList(KwName name, bool inherit, const KwValue& defaultValue, MathMLValueList& out);
    void setAttributeListList(KwName name, bool inherit, const icu::UnicodeString& defaultText,
                              MathMLValueListList& out);
    double getAxisY() const;

    // Tree queries; the elements answered get no extra reference.
    MathMLElement* getParentElement() const;
    MathMLElement* getAncestorElement(KwName name) const;
    int32_t getChildElementsCount() const;
    MathMLElement* getChildElement(int32_t i) const;
    int32_t getNArgumentElements() const;
    MathMLElement* getArgumentElement(int32_t i) const;
    MathMLElement* getFirstArgumentElement() const { return getArgumentElement(0); }
    MathMLElement* getSecondArgumentElement() const { return getArgumentElement(1); }
    MathMLElement* getThirdArgumentElement() const { return getArgumentElement(2); }
    MathMLElement* getLastArgumentElement() const;
    int32_t getOrderOfArguments(const MathMLElement* element) const;
    MathMLElement* getNextSiblingArgumentElement() const;
    MathMLElement* getPreviousSiblingArgumentElement() const;
    MathMLElement* getFirstNamedArgumentElement(KwName name) const;

    // Tree changes.
    void replaceChildElement(MathMLElement* newElement, MathMLElement* oldElement);
    void moveAllChildNodes(MathMLElement* from);
    void inferredMrow(MathMLElement* mrow);

    // The layout box.
    MathMLArea& getArea() { return area_; }
    const MathMLArea& getArea() const { return area_; }
    const MathMLPoint& getBasePoint() const { return area_.getBasePoint(); }
    const MathMLRect& getBorderRect() const { return area_.getBorderRect(); }
    const MathMLRect& getContentRect() const { return area_.getContentRect(); }
    const MathMLRect& getClipRect() const { return area_.getClipRect(); }
    void setClipRect(const MathMLRect& rect) { area_.setClipRect(rect); }
    const MathMLRect& getTextRect() const { return area_.getTextRect(); }
    MathMLPoint getTextPoint() const { return MathMLPoint(area_.getTextRect().left, area_.getTextRect().top); }
    double getBorderTopWidth() const { return area_.getBorderTopWidth(); }
    double getBorderRightWidth() const { return area_.getBorderRightWidth(); }
    double getBorderBottomWidth() const { return area_.getBorderBottomWidth(); }
    double getBorderLeftWidth() const { return area_.getBorderLeftWidth(); }
    double getPaddingTop() const { return area_.getPaddingTop(); }
    double getPaddingRight() const { return area_.getPaddingRight(); }
    double getPaddingBottom() const { return area_.getPaddingBottom(); }
    double getPaddingLeft() const { return area_.getPaddingLeft(); }
    void setPaddingTop(double v) { area_.setPaddingTop(v); }
    void setPaddingRight(double v) { area_.setPaddingRight(v); }
    void setPaddingBottom(double v) { area_.setPaddingBottom(v); }
    void setPaddingLeft(double v) { area_.setPaddingLeft(v); }
    void setWidthBorderRect(double w) { area_.setWidthBorderRect(w); }
    void setHeightBorderRect(double h) { area_.setHeightBorderRect(h); }
    void resizeTextObjectHeight(double up, double down) { area_.resizeTextObjectHeight(up, down); }
    MathMLPoint getTextBaseLinePoint(int32_t i) const { return area_.getTextBaseLinePoint(i); }
    double getBorderAltitude() const { return getBasePoint().y - getBorderRect().top; }
    double getBorderDepth() const { return getBorderRect().bottom - getBasePoint().y; }
    // side is one of "border-top", "border-right", "border-bottom",
    // "border-left"; any other side is ignored.
    void setBorderInf(KwName side, KwName style, double width);
    void getBorderInf(KwName side, KwName* style, double* width) const;
    void setChildElementRect(const MathMLElement* child) { area_.putChildArea(child->getBorderRect()); }
    double getItalicShift() const { return static_cast<double>(0.1f); }

    // The draw list.
    MathMLDraw& getDraw() { return draw_; }
    const MathMLDraw& getDraw() const { return draw_; }
    void appendLine(const MathMLPoint& p1, const MathMLPoint& p2, double width) { draw_.appendLine(p1, p2, width); }
    void appendFillDraw(const MathMLPolygon& points) { draw_.appendFillDraw(points); }
    const MathMLPolygon* getFillDraw(int32_t i) const { return draw_.getFillDraw(i); }
    void setLongdiv(const MathMLPoint& p1, const MathMLPoint& p2, const MathMLPoint& p3, double width)
    {
        draw_.setLongdiv(p1, p2, p3, width);
    }
    bool hasLongdiv() const { return draw_.hasLongdiv(); }
    void getLongdiv(MathMLPoint* p1, MathMLPoint* p2, MathMLPoint* p3, double* width) const
    {
        draw_.getLongdiv(p1, p2, p3, width);
    }
    int32_t getNumberOfDrawInfo() const { return draw_.getNumberOfDrawInfo(); }
    const MathMLDrawInfo* getDrawInfo(int32_t i) const { return draw_.getDrawInfo(i); }
    float getDrawOffsetX() const { return draw_.getDrawOffsetX(); }
    float getDrawOffsetY() const { return draw_.getDrawOffsetY(); }

    // Script level, size and embellishment.
    int32_t getScriptLevel() const { return scriptLevel_; }
    void setRelativeScriptLevel(int32_t n) { relativeScriptLevel_ = n; }
    int32_t getRelativeScriptLevel() const { return relativeScriptLevel_; }
    double getEmRatio() const { return emRatio_; }
    void setEmbellished(bool on);
    const KwValue& getEmbellished() const { return embellished_; }
    void setEmbellishedOperator(const icu::UnicodeString& text) { embellishedOperator_ = text; }
    const icu::UnicodeString& getEmbellishedOperator() const { return embellishedOperator_; }
    void setStretchyContentRect(const MathMLRect& rect) { stretchyContentRect_ = rect; }

    // Services of the table and radical layouts.
    // The intersection of the line through p1 and p2 with the line through
    // p3 and p4; two parallel lines meet at p1.
    static MathMLPoint intersectLines(const MathMLPoint& p1, const MathMLPoint& p2, const MathMLPoint& p3,
                                      const MathMLPoint& p4);
    // The "side" attribute, own or an ancestor mstyle's; "right" by default.
    KwValue getSideAttribute() const;
    // The style name ("solid", "dashed" or "none") of one side of a packed
    // per-side line style word.
    static KwName getPackedLineStyle(uint16_t word, KwName side);

protected:
    // Marks the element as laid out by a stand-in layout.
    void recordUnbuiltLayout() const;
    // Normalises the arguments in order, each replacement put in place.
    void normalizeArguments();
    // Puts the base point at point and keeps size as the em ratio: the
    // first step of every layout, and all of it for an element without room.
    void placeAt(const MathMLPoint& point, double size);

    ~MathMLElement() override;

    MathMLName name_;
    MathMLStyleAttribute style_;
    MathMLArea area_;
    int32_t scriptLevel_ = 0;
    int32_t relativeScriptLevel_ = 0;
    double emRatio_ = 1.0;
    std::vector<icu::UnicodeString> layoutTexts_;
    std::vector<RynCommon::RyScript> layoutScripts_;
    std::vector<RynCommon::RyLang> layoutLangs_;
    std::vector<MathMLScale> layoutScales_;
    std::vector<double> layoutFontSizes_;
    std::vector<double> layoutAltitudes_;
    std::vector<RynFont::RyFont*> layoutFonts_;
    MathMLDraw draw_;
    KwName borderStyles_[4];
    MathMLRect stretchyContentRect_ {};
    KwValue embellished_;
    icu::UnicodeString embellishedOperator_;

private:
    // The argument test: a MathML element that is not a declare.
    static bool isArgument(const KwCommonNS::KwNode* node);
    MathMLElement* parentMathML() const;
};

} // namespace RynGraphicMathML
