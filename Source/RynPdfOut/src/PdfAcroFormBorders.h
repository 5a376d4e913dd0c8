#pragma once

// The border of a form-field widget: its background, its line in one of
// five styles (solid, dashed, beveled, inset, underline) or a radio
// button's circle with its dot, and the geometry the rest of the
// appearance is laid out in: the box, how far content starts inside it,
// the rectangle that clips the text and the width a line of text may take.

#include "PdfAcroFormLayout.h"
#include "PdfAcroFormProperties.h"

#include <memory>
#include <optional>

namespace PDFAcroForm {

// What a border is drawn from, read from the properties with defaults.
struct CBorderParam {
    int32_t fieldType = PL_Field_NotSet;
    PF_RectangleTD box; // x1, y1 the corner; x2, y2 width and height
    At_BorderTD style = PdfWidgetData::defaultBorder(); // solid, width 1, no dash
    PF_ColorTD background; // kind 0: none
    PF_ColorTD borderColor; // kind 0: none
    int32_t state = kNormalOn;
    std::optional<int32_t> buttonStyle; // check boxes and radio buttons
    PF_FontTD font; // its colour colours the radio dot

    static CBorderParam read(const CPropertyMap& properties);
};

// A plain rectangle as the area of a text: a push button's caption.
class CBaseBorder : public Component {
public:
    virtual float getInset() const { return 0; }
    virtual PF_RectangleTD getBox() const { return { 5, bounds.x, bounds.y, bounds.w, bounds.h }; }
    virtual float getTextWidth() const { return bounds.w; }
};

class CBorder : public CBaseBorder {
public:
    CBorder(const CBorderParam& param, std::shared_ptr<CPainter> painter);

    float getInset() const override { return param_.style.width; }
    PF_RectangleTD getBox() const override { return param_.box; }
    // The content rectangle's width less four insets.
    float getTextWidth() const override;
    // Draws once, inside the type setter's "q" ... "Q".
    virtual void paint() = 0;
    // The box inset on every side by getInset (x, y, width, height).
    Bounds getContentRect() const;

    const CBorderParam& param() const { return param_; }
    const CCondition& facts() const { return facts_; }
    int32_t state() const { return param_.state; }

protected:
    // The background as fill colour, darkened in the down states of the
    // styles that show pressing by it.
    void fillBackground();
    // The whole box filled with the background, when it has one.
    void paintBackgroundBox();
    void setStrokeColor();
    // The two shades of a beveled or inset border, swapped when pressed.
    void shadeUpperLeft();
    void shadeLowerRight();
    // The style's dash for a dashed border; none for the others.
    PdfFloatVec dashRecord() const;
    // A circle, or its upper half, of radius r about the origin.
    void circlePath(float r);
    void halfCirclePath(float r);

    CBorderParam param_;
    CCondition facts_;
    std::shared_ptr<CPainter> painter_;

private:
    void shade(bool upperLeft);
};

// Solid and dashed.
class CStyleBorder_Dashed : public CBorder {
public:
    using CBorder::CBorder;
    void paint() override;
};

// Beveled and inset; an inset border keeps content two widths inside.
class CStyleBorder_Inset : public CBorder {
public:
    using CBorder::CBorder;
    float getInset() const override;
    void paint() override;
};

class CStyleBorder_Underline : public CBorder {
public:
    using CBorder::CBorder;
    void paint() override;
};

// A radio button drawn as a circle, with its dot in the on states.
class CBorder_RadioButton : public CBorder {
public:
    using CBorder::CBorder;
    void paint() override;
};

// The border of the properties: a circle-style radio button's circle
// whatever its subtype, else by subtype. Throws BasicException naming a
// subtype outside 0 to 4.
std::shared_ptr<CBorder> makeBorder(const CBorderParam& param, std::shared_ptr<CPainter> painter);

} // namespace PDFAcroForm
