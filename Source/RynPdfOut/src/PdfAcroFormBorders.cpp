/*
 * Draws the background, line and shading of a form field's widget into a PDF content stream. A
 * CBorderParam is filled from the property map, makeBorder picks the subclass that fits it, and
 * that object's paint sends path, colour and paint operators to the shared CPainter. The base
 * class holds the inset geometry, the colour and shading rules and the circle paths, which the
 * subclasses combine. The constructor records field type, state and subtype as facts, and the
 * pressed look is chosen by matching condition sets against them.
 */
#include "PdfAcroFormBorders.h"

#include "PdfBasicException.h"

#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <array>
#include <string>

namespace PDFAcroForm {

namespace {

// The control-point distance of a quarter circle of radius 1 drawn as one
// cubic curve.
constexpr double kBorderKappa = 0.55227;

// How much darker a pressed background and a bevel's dark shade are.
constexpr float kBorderDarken = 0.25f;

bool borderColorShown(const PF_ColorTD& color)
{
    return color.kind != 0;
}

// A colour's components as RGB, for the operators that write RGB whatever
// the colour's kind: a gray level on all three, CMYK without its ink.
std::array<float, 3> borderRgb(const PF_ColorTD& color)
{
    // Example for CMYK 0.2, 0, 0 with black 0.3: black is added to each ink and the sum capped at
    // 1, giving RGB 0.5, 0.7, 0.7. The cap keeps heavy ink from producing a negative component.
    if (color.kind == kPdfColorGray)
        return { color.c1, color.c1, color.c1 };
    if (color.kind == kPdfColorCMYK) {
        auto without = [&](float ink) { return 1 - std::min(1.0f, ink + color.c4); };
        return { without(color.c1), without(color.c2), without(color.c3) };
    }
    return { color.c1, color.c2, color.c3 };
}

// Pairs both pressed states, off and on, with the one subtype passed in; shade matches it against
// the border's facts to decide whether to swap its shades.
CCondition borderDownSet(BorderSubtype subtype)
{
    CCondition set;
    set.add(fact::kFormState, ApState(kDownOff));
    set.add(fact::kFormState, ApState(kDownOn));
    set.add(fact::kBorderType, subtype);
    return set;
}

} // namespace

CBorderParam CBorderParam::read(const CPropertyMap& properties)
{
    CBorderParam p;
    p.fieldType = properties.read<PL_FieldTypeE>(key::kFieldType, PL_Field_NotSet);
    p.box = properties.read<PF_RectangleTD>(key::kBox, p.box);
    p.style = properties.read<At_BorderTD>(key::kBorderStyle, p.style);
    p.background = properties.read<PF_ColorTD>(key::kBackgroundColor, p.background);
    p.borderColor = properties.read<PF_ColorTD>(key::kBoxColor, p.borderColor);
    p.state = properties.read<ApState>(key::kApState, kNormalOn);
    // Left empty when the property is absent, so neither makeBorder nor shade takes the field for
    // a circle button.
    if (const PL_ButtonStyleE* style = properties.get<PL_ButtonStyleE>(key::kButtonStyle))
        p.buttonStyle = *style;
    p.font = properties.read<PF_FontTD>(key::kTextFont, p.font);
    return p;
}

CBorder::CBorder(const CBorderParam& param, std::shared_ptr<CPainter> painter)
    : param_(param), painter_(std::move(painter))
{
    const float w = param_.style.width;
    // Uses the line width itself, not getInset: a virtual call here would not reach a subclass
    // override. For an inset border of width 1, bounds therefore lie 1 inside the box while
    // getContentRect lies 2 inside.
    bounds = { param_.box.x1 + w, param_.box.y1 + w, param_.box.x2 - 2 * w, param_.box.y2 - 2 * w };
    facts_.add(fact::kFormType, PL_FieldTypeE(param_.fieldType));
    facts_.add(fact::kFormState, ApState(param_.state));
    facts_.add(fact::kBorderType, BorderSubtype(param_.style.style));
    if (param_.buttonStyle)
        facts_.add(fact::kFormSubType, PL_ButtonStyleE(*param_.buttonStyle));
}

// Example for a box 100 wide with line width 1: a solid border has inset 1, so 98 - 4 = 94; a
// beveled one has inset 2, so 96 - 8 = 88.
float CBorder::getTextWidth() const
{
    return getContentRect().w - 4 * getInset();
}

Bounds CBorder::getContentRect() const
{
    const float i = getInset();
    const PF_RectangleTD& b = param_.box;
    return { b.x1 + i, b.y1 + i, b.x2 - 2 * i, b.y2 - 2 * i };
}

void CBorder::paintBackgroundBox()
{
    if (!borderColorShown(param_.background))
        return;
    fillBackground();
    painter_->rect(param_.box);
    painter_->paint(PL_Op_f);
}

void CBorder::fillBackground()
{
    // Works on a copy, so param_.background keeps its undarkened value, which shade later reads
    // for the dark side of a bevel.
    PF_ColorTD color = param_.background;
    const SharedConditions& shared = sharedConditions();
    if (shared.downFill.matches(facts_) || shared.downRadioFill.matches(facts_)) {
        if (color.kind == kPdfColorCMYK) {
            // Less of the colour inks would lighten it: more black darkens.
            color.c4 = std::min(1.0f, color.c4 + kBorderDarken);
        } else {
            // RGB and gray darken by subtraction: a component of 0.75 becomes 0.5.
            color.c1 -= kBorderDarken;
            color.c2 -= kBorderDarken;
            color.c3 -= kBorderDarken;
        }
    }
    painter_->setColorValue(color, true);
}

void CBorder::setStrokeColor()
{
    painter_->setColorValue(param_.borderColor, false);
}

void CBorder::shade(bool upperLeft)
{
    const int32_t subtype = param_.style.style;
    if (subtype != kBorderBeveled && subtype != kBorderInset)
        return;
    // A circle button strokes its shades as arcs, while the rectangular border fills them as
    // bands, so the same shade must go to the stroking or the filling colour.
    const bool stroke = param_.fieldType == PL_Field_RadioButton && param_.buttonStyle
        && *param_.buttonStyle == PL_BtnStyle_Circle;
    const int32_t grayOp = stroke ? PL_Op_G : PL_Op_g;
    const int32_t rgbOp = stroke ? PL_Op_RG : PL_Op_rg;
    const bool down = borderDownSet(BorderSubtype(subtype)).matches(facts_);
    if (subtype == kBorderBeveled) {
        // Light above and left, dark below and right; swapped when pressed.
        if (upperLeft != down) {
            painter_->setColor(grayOp, 1);
        } else {
            const std::array<float, 3> bg = borderRgb(param_.background);
            painter_->setColor(rgbOp, bg[0] - kBorderDarken, bg[1] - kBorderDarken, bg[2] - kBorderDarken);
        }
        return;
    }
    // Inset shades are fixed grays that ignore the background: 0.5 over 0.75 normally, black over
    // white when pressed.
    if (upperLeft)
        painter_->setColor(grayOp, down ? 0.0f : 0.5f);
    else
        painter_->setColor(grayOp, down ? 1.0f : 0.75f);
}

void CBorder::shadeUpperLeft()
{
    shade(true);
}

void CBorder::shadeLowerRight()
{
    shade(false);
}

PdfFloatVec CBorder::dashRecord() const
{
    if (param_.style.style == kBorderDashed)
        return param_.style.dash;
    return PdfFloatVec {};
}

// Four cubic quarters, counterclockwise from (r, 0). Only the path is built; the caller picks fill
// or stroke and moves the origin to the centre first.
void CBorder::circlePath(float r)
{
    const float k = static_cast<float>(kBorderKappa * r);
    painter_->moveTo(r, 0);
    painter_->curveTo(r, k, k, r, 0, r);
    painter_->curveTo(-k, r, -r, k, -r, 0);
    painter_->curveTo(-r, -k, -k, -r, 0, -r);
    painter_->curveTo(k, -r, r, -k, r, 0);
}

// A negative r flips the sign of every coordinate, so the same code yields the lower half,
// starting at the left. The path stays open.
void CBorder::halfCirclePath(float r)
{
    const float k = static_cast<float>(kBorderKappa * r);
    painter_->moveTo(r, 0);
    painter_->curveTo(r, k, k, r, 0, r);
    painter_->curveTo(-k, r, -r, k, -r, 0);
}

void CStyleBorder_Dashed::paint()
{
    const float w = param_.style.width;
    paintBackgroundBox();
    if (borderColorShown(param_.borderColor)) {
        setStrokeColor();
        painter_->setLineWidth(w);
        // Solid borders share this class, so the dash is set only for the dashed subtype.
        if (param_.style.style == kBorderDashed)
            painter_->setDash(dashRecord());
        painter_->strokeRect(param_.box, w);
        painter_->paint(PL_Op_s);
    }
}

float CStyleBorder_Inset::getInset() const
{
    return 2 * param_.style.width;
}

// Without a visible border colour the shades are left out too, and only the background is drawn.
void CStyleBorder_Inset::paint()
{
    const float w = param_.style.width;
    const float x = param_.box.x1, y = param_.box.y1, W = param_.box.x2, H = param_.box.y2;
    paintBackgroundBox();
    if (!borderColorShown(param_.borderColor))
        return;
    // The shades fill the band between w and 2w from the edge; the stroke
    // covers the outer band.
    shadeUpperLeft();
    // The colour is set before the path begins, since PDF allows no colour operator between path
    // construction and painting. For a 100 by 20 box at the origin with w = 1 the points are
    // (1,1), (1,19), (99,19), (98,18), (2,18), (2,2): an L with diagonal ends that meet the lower
    // right band.
    painter_->moveTo(x + w, y + w);
    painter_->lineTo(x + w, H - w);
    painter_->lineTo(W - w, H - w);
    painter_->lineTo(W - 2 * w, H - 2 * w);
    painter_->lineTo(x + 2 * w, H - 2 * w);
    painter_->lineTo(x + 2 * w, y + 2 * w);
    painter_->paint(PL_Op_f);
    shadeLowerRight();
    painter_->moveTo(W - w, H - w);
    painter_->lineTo(W - w, y + w);
    painter_->lineTo(x + w, y + w);
    painter_->lineTo(x + 2 * w, y + 2 * w);
    painter_->lineTo(W - 2 * w, y + 2 * w);
    painter_->lineTo(W - 2 * w, H - 2 * w);
    painter_->paint(PL_Op_f);
    setStrokeColor();
    painter_->setLineWidth(w);
    painter_->strokeRect(param_.box, w);
    painter_->paint(PL_Op_s);
}

void CStyleBorder_Underline::paint()
{
    const float w = param_.style.width;
    paintBackgroundBox();
    if (borderColorShown(param_.borderColor)) {
        setStrokeColor();
        painter_->setLineWidth(w);
        // Raised by half the line width so the stroke rests on the box's bottom edge: width 2
        // covers 0 to 2 above it instead of straddling it.
        painter_->moveTo(param_.box.x1, param_.box.y1 + w / 2);
        painter_->lineTo(param_.box.x2, param_.box.y1 + w / 2);
        painter_->paint(PL_Op_s);
    }
}

void CBorder_RadioButton::paint()
{
    const float w = param_.style.width;
    const float W = param_.box.x2, H = param_.box.y2;
    // The smaller side is the diameter, so the circle fits a box that isn't square.
    const float d = W < H ? W : H;
    const int32_t subtype = param_.style.style;
    const bool beveled = subtype == kBorderBeveled || subtype == kBorderInset;
    // Only RGB colours are drawn on a circle.
    if (param_.background.kind == kPdfColorRGB) {
        fillBackground();
        // Each part moves the origin to the centre inside its own push and pop; without the pop
        // the next concat would add to this one.
        painter_->pushState();
        painter_->concat(1, 0, 0, 1, W / 2, H / 2);
        circlePath(d / 2);
        painter_->paint(PL_Op_f);
        painter_->popState();
    }
    if (param_.borderColor.kind == kPdfColorRGB) {
        setStrokeColor();
        painter_->setLineWidth(w);
        if (subtype == kBorderDashed)
            painter_->setDash(dashRecord());
        painter_->pushState();
        painter_->concat(1, 0, 0, 1, W / 2, H / 2);
        // The radius runs along the middle of the stroke. With d = 20 and w = 1 it is 9.5, so the
        // ring covers 9 to 10 and stays inside the box.
        circlePath((d - w) / 2);
        painter_->paint(PL_Op_s);
        painter_->popState();
    }
    if (beveled) {
        // Turned by 45 degrees: the first half circle lies upper left, the
        // second (negative radius) lower right.
        constexpr float kHalfRoot2 = 0.7071f;
        shadeUpperLeft();
        painter_->pushState();
        painter_->concat(kHalfRoot2, kHalfRoot2, -kHalfRoot2, kHalfRoot2, W / 2, H / 2);
        // With d = 20 and w = 1 the radius is 8.5, so an arc of width 1 covers 8 to 9, just inside
        // the ring. It is painted with S because s would close the half circle with a line across
        // it.
        halfCirclePath((d - 3 * w) / 2);
        painter_->paint(PL_Op_S);
        painter_->popState();
        shadeLowerRight();
        painter_->pushState();
        painter_->concat(kHalfRoot2, kHalfRoot2, -kHalfRoot2, kHalfRoot2, W / 2, H / 2);
        halfCirclePath(-(d - 3 * w) / 2);
        painter_->paint(PL_Op_S);
        painter_->popState();
    }
    const int32_t state = param_.state;
    if (state == kNormalOn || state == kDownOn || state == kRolloverOn) {
        // Converted to RGB, so unlike the circle and ring the dot also appears for gray and CMYK
        // font colours.
        const std::array<float, 3> dot = borderRgb(param_.font.color);
        painter_->setColor(PL_Op_rg, dot[0], dot[1], dot[2]);
        painter_->pushState();
        painter_->concat(1, 0, 0, 1, W / 2, H / 2);
        // Half the radius left free inside the lines: with d = 20 and w = 1 that is 4 when beveled
        // or inset, where ring and arcs take two widths, and 4.5 otherwise.
        circlePath(beveled ? (d - 4 * w) / 4 : (d - 2 * w) / 4);
        painter_->paint(PL_Op_f);
        painter_->popState();
    }
}

std::shared_ptr<CBorder> makeBorder(const CBorderParam& param, std::shared_ptr<CPainter> painter)
{
    // Tested before the subtype, so a circle button never reaches the throw below; its paint
    // handles the subtypes itself.
    if (param.fieldType == PL_Field_RadioButton && param.buttonStyle
        && *param.buttonStyle == PL_BtnStyle_Circle)
        return std::make_shared<CBorder_RadioButton>(param, std::move(painter));
    switch (param.style.style) {
    case kBorderSolid:
    case kBorderDashed:
        return std::make_shared<CStyleBorder_Dashed>(param, std::move(painter));
    case kBorderBeveled:
    case kBorderInset:
        return std::make_shared<CStyleBorder_Inset>(param, std::move(painter));
    case kBorderUnderline:
        return std::make_shared<CStyleBorder_Underline>(param, std::move(painter));
    default:
        throw BasicException("Unknown border style " + std::to_string(param.style.style));
    }
}

} // namespace PDFAcroForm
