/*
 * Turns one widget's parts into drawing calls on the painter. The constructor picks one vertical
 * and one horizontal alignment; draw() paints the border and, for a push button, lays out caption
 * and icon before drawing them, while other fields go straight to drawText(). Layout has to come
 * before the caption's text, because lineArea() and drawText() read the bounds it leaves in the
 * text. Within drawText() the alignments and the line offset are successive moves of the text
 * position that add up, and a saved state around each line brings the next one back to the same
 * origin.
 */
#include "PdfAcroFormTypeSetter.h"

#include "PdfBasicException.h"

#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace PDFAcroForm {

namespace {

// Bit 13 of the PDF field flags, which marks a multi-line text field.
constexpr uint32_t kSetterMultiline = 0x1000;
// The gap below the baseline, in font sizes.
constexpr float kSetterDescent = 0.3f;
// The highlight of a selected list item, and its text colour.
constexpr float kSetterHighlight[3] = { 0.0392f, 0.1412f, 0.4157f };

Bounds setterBoxBounds(const PF_RectangleTD& box)
{
    // x2 and y2 are passed on as they are, without subtracting x1 and y1; drawText() likewise uses
    // them as a width and a height.
    return { box.x1, box.y1, box.x2, box.y2 };
}

// Caption only, icon only and overlaid positions reach the default, where the children are
// centred. The flag is what tells below from above and right from left within one layout class.
std::unique_ptr<LayoutManager> setterLayoutFor(int32_t captionPosition)
{
    switch (captionPosition) {
    case PL_IconText_Below:
        return std::make_unique<VerticalLayout>(true);
    case PL_IconText_Above:
        return std::make_unique<VerticalLayout>(false);
    case PL_IconText_Right:
        return std::make_unique<HorizonLayout>(false);
    case PL_IconText_Left:
        return std::make_unique<HorizonLayout>(true);
    default:
        return std::make_unique<CenterLayout>();
    }
}

// A point of a mark's outline in its unit square, y up.
struct SetterMarkPoint {
    float x, y;
};

// The outlines of the marks that the symbol font's characters "n", "4",
// "8" and "u" show: a square, a heavy check mark, a heavy cross, a
// diamond. The circle ("l") and the star ("H") are made below.
constexpr SetterMarkPoint kSetterSquare[] = { { 0.05f, 0.05f }, { 0.95f, 0.05f }, { 0.95f, 0.95f }, { 0.05f, 0.95f } };
// The points must stay in order round the outline, since consecutive ones are joined by straight
// lines.
constexpr SetterMarkPoint kSetterCheck[] = { { 0, 0.52f }, { 0.16f, 0.68f }, { 0.38f, 0.44f }, { 0.84f, 0.98f },
    { 1, 0.84f }, { 0.38f, 0.12f } };
constexpr SetterMarkPoint kSetterCross[] = { { 0.1f, 0.22f }, { 0.22f, 0.1f }, { 0.5f, 0.38f }, { 0.78f, 0.1f },
    { 0.9f, 0.22f }, { 0.62f, 0.5f }, { 0.9f, 0.78f }, { 0.78f, 0.9f }, { 0.5f, 0.62f }, { 0.22f, 0.9f },
    { 0.1f, 0.78f }, { 0.38f, 0.5f } };
constexpr SetterMarkPoint kSetterDiamond[] = { { 0.5f, 0 }, { 1, 0.5f }, { 0.5f, 1 }, { 0, 0.5f } };

// Draws the mark of a symbol-font character as a filled shape in the
// text colour, in a square of the font size (at most the content's
// smaller side) centred in the content: the same marks, in no font.
void setterDrawMarkShape(CPainter& painter, char16_t mark, const Bounds& content, const PF_FontTD& font)
{
    // A font size of 12 gives a side of 9.6; a content of 20 by 8 cuts that to 8.
    const float side = std::min({ font.size * 0.8f, content.w, content.h });
    // Written as a negated comparison so that a NaN font size, which std::min passes through from
    // the first place, returns here just like a side of 0 or less.
    if (!(side > 0))
        return;
    const float x0 = content.x + (content.w - side) / 2, y0 = content.y + (content.h - side) / 2;
    // Maps the unit square to the drawing: with x0 = 5 and side = 10, u = 0.5 becomes x = 10.
    const auto at = [&](float u, float v) { return SetterMarkPoint { x0 + u * side, y0 + v * side }; };
    // No line leads back to the first point, because the fill operator closes an open subpath
    // itself.
    const auto polygon = [&](const SetterMarkPoint* points, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const SetterMarkPoint p = at(points[i].x, points[i].y);
            if (i == 0)
                painter.moveTo(p.x, p.y);
            else
                painter.lineTo(p.x, p.y);
        }
    };
    switch (mark) {
    case u'n':
        polygon(kSetterSquare, std::size(kSetterSquare));
        break;
    case u'4':
        polygon(kSetterCheck, std::size(kSetterCheck));
        break;
    case u'8':
        polygon(kSetterCross, std::size(kSetterCross));
        break;
    case u'u':
        polygon(kSetterDiamond, std::size(kSetterDiamond));
        break;
    case u'l': {
        // Four quarter arcs of radius 0.45 about the centre.
        constexpr float r = 0.45f, k = 0.5523f * r;
        const SetterMarkPoint p0 = at(0.5f + r, 0.5f);
        painter.moveTo(p0.x, p0.y);
        // Two control points and an end point per row, counterclockwise from (0.95, 0.5). The
        // control points lie k, about 0.2485, along the tangent from the arc's ends, the usual
        // Bezier approximation of a quarter circle; the last row ends where the first began.
        const float arcs[4][6] = { { 0.5f + r, 0.5f + k, 0.5f + k, 0.5f + r, 0.5f, 0.5f + r },
            { 0.5f - k, 0.5f + r, 0.5f - r, 0.5f + k, 0.5f - r, 0.5f },
            { 0.5f - r, 0.5f - k, 0.5f - k, 0.5f - r, 0.5f, 0.5f - r },
            { 0.5f + k, 0.5f - r, 0.5f + r, 0.5f - k, 0.5f + r, 0.5f } };
        for (const auto& a : arcs) {
            const SetterMarkPoint c1 = at(a[0], a[1]), c2 = at(a[2], a[3]), end = at(a[4], a[5]);
            painter.curveTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        }
        break;
    }
    case u'H': {
        // Five points, the first up; inner corners at 0.38 of the radius.
        SetterMarkPoint star[10];
        for (int i = 0; i < 10; ++i) {
            // A quarter turn plus 36 degrees a step, so i = 0 is the tip at (0.5, 1) and i = 5 the
            // inner corner straight below the centre, at (0.5, 0.31).
            const double angle = 1.5707963267948966 + i * 0.6283185307179586;
            const float radius = i % 2 == 0 ? 0.5f : 0.19f;
            star[i] = { 0.5f + radius * static_cast<float>(std::cos(angle)),
                0.5f + radius * static_cast<float>(std::sin(angle)) };
        }
        polygon(star, std::size(star));
        break;
    }
    default:
        // An unknown mark leaves before any path is begun, so there is nothing to paint.
        return;
    }
    painter.setColorValue(font.color, true);
    painter.paint(PL_Op_f);
}

} // namespace

// Fills in only what the properties hold. Border, text and painter stay null and are later used
// without a test, so the caller must set them before handing the record to CTypeSetter; the icon
// may remain null.
CTypeSetterParam CTypeSetterParam::read(const CPropertyMap& properties)
{
    CTypeSetterParam p;
    p.fieldType = properties.read<PL_FieldTypeE>(key::kFieldType, PL_Field_NotSet);
    p.alignment = properties.read<PL_FTAlignmentE>(key::kTextAlign, PL_FTAlign_Center);
    // Overrides the stored alignment, so a combo box stored as right-aligned still gets AlignLeft.
    if (p.fieldType == PL_Field_ListBox || p.fieldType == PL_Field_ComboBox)
        p.alignment = PL_FTAlign_Left;
    const uint32_t flags = static_cast<uint32_t>(properties.read<int32_t>(key::kFieldFlag, 0));
    p.multiline = (flags & kSetterMultiline) != 0;
    p.captionPosition = properties.read<PL_IconTextPosE>(key::kCaptionPosition, PL_IconText_CaptionOnly);
    return p;
}

// For a push button this is valid only after the layout in draw() has placed the caption.
Bounds AlignAlgorithm::lineArea() const
{
    if (param_.fieldType == PL_Field_PushButton)
        return param_.text->bounds;
    return param_.border->getContentRect();
}

// Sets the baseline of the first line, whatever the line's width; drawText() moves later lines
// down from there.
void AlignVertical::apply(float)
{
    const float s = param_.text->param().font.size;
    const float d = kSetterDescent * s;
    const CBorder& border = *param_.border;
    float y = 0;
    if (param_.multiline) {
        Bounds r;
        if (param_.fieldType == PL_Field_Text)
            r = border.getContentRect();
        else if (param_.fieldType == PL_Field_ListBox)
            r = setterBoxBounds(border.getBox());
        // One font size and the gap are taken off the height: height 100 and size 10 give 100 - 10
        // - 3 = 87.
        y = r.h - s - d;
    } else if (param_.fieldType == PL_Field_ListBox) {
        const Bounds full = setterBoxBounds(border.getBox());
        const Bounds content = border.getContentRect();
        // At least one row, so the division below never has a zero divisor.
        const float rows = static_cast<float>(std::max(1, lineCount(content.h / s)));
        // The baseline lies seven eighths of a row below the content's top. Box height 100,
        // content height 96 and size 12 give 8 rows of 12 and y = 100 - 2 - 10.5 = 87.5.
        y = full.h - (full.h - content.h) * 0.5f - 0.875f * (content.h / rows);
    } else if (param_.fieldType == PL_Field_PushButton) {
        const Bounds& r = param_.text->bounds;
        // Centres a band from d below the baseline to s above it. With r.y = 10, r.h = 20 and s =
        // 10 the baseline is 10 + (20 + 3 - 10) / 2 = 16.5.
        y = r.y + (r.h + d - s) * 0.5f;
    } else {
        const Bounds r = border.getContentRect();
        y = (r.y + r.h + d - s) * 0.5f;
    }
    param_.painter->moveText(0, y);
}

void AlignLeft::apply(float)
{
    param_.painter->moveText(2 * param_.border->getInset(), 0);
}

void AlignCenter::apply(float lineWidth)
{
    const Bounds r = lineArea();
    param_.painter->moveText((r.w - lineWidth) * 0.5f + r.x, 0);
}

void AlignRight::apply(float lineWidth)
{
    const Bounds r = lineArea();
    param_.painter->moveText(r.w - lineWidth, 0);
}

// The alignments keep a reference to the record, so they are given the member param_, not the
// argument that was moved from. An unknown alignment value is centred.
CTypeSetter::CTypeSetter(CTypeSetterParam param) : param_(std::move(param))
{
    aligns_.push_back(std::make_unique<AlignVertical>(param_));
    switch (param_.alignment) {
    case PL_FTAlign_Left:
        aligns_.push_back(std::make_unique<AlignLeft>(param_));
        break;
    case PL_FTAlign_Right:
        aligns_.push_back(std::make_unique<AlignRight>(param_));
        break;
    default:
        aligns_.push_back(std::make_unique<AlignCenter>(param_));
        break;
    }
}

void CTypeSetter::draw()
{
    CPainter& painter = *param_.painter;
    const bool pushButton = param_.fieldType == PL_Field_PushButton;
    // Tested before pushState(), so a throw leaves no saved state open. The stored position is
    // checked even when there is no icon and it would not be used.
    if (pushButton
        && (param_.captionPosition < PL_IconText_CaptionOnly || param_.captionPosition > PL_IconText_Overlaid))
        throw BasicException("Unknown caption position " + std::to_string(param_.captionPosition));
    // Without an icon the caption stands alone, centred.
    const int32_t position = param_.icon ? param_.captionPosition : PL_IconText_CaptionOnly;

    painter.pushState();
    param_.border->paint();
    if (!pushButton) {
        drawText();
        painter.popState();
        return;
    }
    // The caption first, at its own size; the icon takes what is left.
    Container container;
    // The container holds plain pointers; the shared pointers in param_ keep the children alive
    // through the layout.
    container.bounds = param_.border->bounds;
    if (param_.icon)
        param_.icon->fill = true;
    // Uses the adjusted position: a button stored as icon only but having no icon still shows its
    // caption.
    if (position != PL_IconText_IconOnly)
        container.children.push_back(param_.text.get());
    if (position != PL_IconText_CaptionOnly && param_.icon)
        container.children.push_back(param_.icon.get());
    setterLayoutFor(position)->layout(container);
    if (param_.icon)
        param_.icon->draw();
    if (position != PL_IconText_IconOnly)
        drawText();
    painter.popState();
}

void CTypeSetter::drawText()
{
    // This holds for text fields as well as check boxes: in another state neither text nor a
    // marked-content section is written.
    const int32_t state = param_.border->state();
    if (state != kNormalOn && state != kDownOn && state != kRolloverOn)
        return;
    CPainter& painter = *param_.painter;
    CText& text = *param_.text;
    // A mark without a font (where the standard symbol font may not be
    // used) is drawn as its shape.
    if ((param_.fieldType == PL_Field_CheckBox || param_.fieldType == PL_Field_RadioButton)
        && text.param().font.name.isEmpty()) {
        const UnicodeString& mark = text.param().display;
        // An empty or longer text has no shape and draws nothing.
        if (mark.length() == 1) {
            painter.pushState();
            setterDrawMarkShape(painter, mark.charAt(0), param_.border->getContentRect(), text.param().font);
            painter.popState();
        }
        return;
    }
    painter.registerLatin1();
    if (param_.fieldType == PL_Field_PushButton) {
        // layoutLines() takes its geometry from a border, so a temporary one carries the caption's
        // bounds in place of the whole button.
        CBaseBorder area;
        area.bounds = text.bounds;
        text.layoutLines(area);
    } else {
        text.layoutLines(*param_.border);
    }
    const std::vector<CMetaString>& lines = text.lines();
    // Leaves before the section is opened, so a field without lines gets no empty one.
    if (lines.empty())
        return;

    const PF_FontTD& font = text.param().font;
    painter.setFont(font);
    // The tag is the operand of the marked-content operator and must come directly before it.
    // Viewers look for the Tx section when they replace a field's text.
    painter.writeName("Tx");
    painter.beginMarkedContent();
    painter.lineFeed();
    // Keeps the clip inside the section: it is undone by the popState() just before the section
    // ends, so the two pairs nest.
    painter.pushState();
    const Bounds content = param_.border->getContentRect();
    painter.rect(content.x, content.y, content.w, content.h);
    painter.clip(PL_Op_W);
    // Character spacing, word spacing and horizontal scaling go back to the PDF defaults, so
    // earlier settings cannot stretch the lines.
    painter.setTextParam(PL_Op_Tc, 0);
    painter.setTextParam(PL_Op_Tw, 0);
    painter.setTextParam(PL_Op_Tz, 100);
    painter.setWriteDirect(0, 0);
    painter.setAbsolute(false);

    const float s = font.size;
    const PF_RectangleTD box = param_.border->getBox();
    const float inset = param_.border->getInset();
    const float avail = box.y2 - 2 * inset;
    // Rows are stretched to fill the height: 96 available at size 10 gives 9 rows of about 10.67.
    // AlignVertical works out a list box's rows from the content rectangle, so highlight and text
    // agree only while that height equals avail.
    const float rows = static_cast<float>(std::max(1, lineCount(avail / s)));
    const float lineHeight = avail / rows;

    float k = 0;
    for (const CMetaString& line : lines) {
        // Counted from 1 because the rectangle starts at its lower edge: with box height 100,
        // inset 2 and rows of 12, the first spans 86 to 98. The highlights are painted in a loop
        // of their own, before the text, so they cannot cover it.
        ++k;
        if (!line.selected)
            continue;
        painter.setColor(PL_Op_rg, kSetterHighlight[0], kSetterHighlight[1], kSetterHighlight[2]);
        painter.rect(inset, box.y2 - inset - k * lineHeight, box.x2 - 2 * inset, lineHeight);
        painter.paint(PL_Op_f);
    }

    PF_FontTD selectedFont = font;
    // Gray level 1 is white, readable on the dark highlight.
    selectedFont.color = PF_ColorTD { 5, kPdfColorGray, 1, 0, 0, 0 };
    float j = 0;
    for (const CMetaString& line : lines) {
        // Without this the moves of one line would carry over into the next.
        painter.pushState();
        for (const auto& align : aligns_)
            align->apply(line.width);
        painter.moveText(0, -j * lineHeight);
        if (line.selected)
            painter.setFont(selectedFont);
        painter.showText(line.text);
        painter.popState();
        // An unselected line sets no font itself, so it depends on this reset after a selected
        // one.
        if (line.selected)
            painter.setFont(font);
        ++j;
    }
    painter.popState();
    painter.endMarkedContent();
    painter.lineFeed();
}

} // namespace PDFAcroForm
