/*
 * Draws a form widget in its own coordinates, with the origin at the box's lower-left corner:
 * background first, then the border, then the content chosen by field type. PdfDrawFieldFace
 * drives the helpers, which share no state but the C_Pdf they write to. They leave its colours,
 * line width and dash pattern changed, so the text, list and icon parts run between a saved and a
 * restored graphics state. Errors travel up as return values and the first one ends the drawing.
 */
#include "PdfFieldDrawing.h"

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFreeTextLayout.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cmath>

namespace {

// Where the field's text starts inside the border.
constexpr float kFieldTextInset = 2;
// Share of the font size below the baseline, for centring a line.
constexpr float kFieldDescent = 0.22f;

// A colour as the stream's fill or stroke colour; kind 0 paints nothing.
PL_ERROR fieldPaintBox(C_Pdf& doc, const PF_ColorTD& color, float x, float y, float w, float h)
{
    // Callers pass sizes they have already reduced by insets. A list row in a box narrower than
    // twice its border arrives with a negative width and is skipped without an error.
    if (color.kind == 0 || w <= 0 || h <= 0)
        return PL_OK;
    if (PL_ERROR e = doc.setColorFromValue(color, true))
        return e;
    doc.addPathSegment(PL_Op_re, x, y, w, h);
    return doc.paintPath(PL_Op_f, 0);
}

// The widget's frame: its border colour at its width and style (an
// underline draws the bottom edge only; bevelled and inset borders add
// their lighter and darker inner edges).
PL_ERROR fieldPaintBorder(C_Pdf& doc, const PdfWidgetData& data, float w, float h)
{
    const float bw = data.border.width;
    const PF_ColorTD& color = data.look.borderColor;
    if (color.kind == 0 || bw <= 0)
        return PL_OK;
    PL_ERROR e;
    if ((e = doc.setColorFromValue(color, false)) || (e = doc.setLineWidth(bw)))
        return e;
    if (data.border.style == 1 && (e = doc.setDashPattern(data.border.dash)))
        return e;
    // A stroke is centred on its path, so the path runs half a line width inside the box. With w
    // 100 and bw 2 the rectangle starts at 1 and is 98 wide, and the ink covers 0 to 100.
    const float half = bw / 2;
    if (data.border.style == 4) {
        doc.addPathSegment(PL_Op_m, 0, half);
        doc.addPathSegment(PL_Op_l, w, half);
    } else {
        doc.addPathSegment(PL_Op_re, half, half, w - bw, h - bw);
    }
    if ((e = doc.paintPath(PL_Op_S, 0)))
        return e;
    if (data.border.style != 2 && data.border.style != 3)
        return PL_OK;
    // The inner edges: light top-left and dark bottom-right for a bevel,
    // dark top-left and light bottom-right for an inset border.
    PF_ColorTD light, dark;
    light.kind = dark.kind = -99; // gray
    light.c1 = data.border.style == 2 ? 1.0f : 0.75f;
    dark.c1 = data.border.style == 2 ? 0.5f : 0.25f;
    // After the swap, light holds 0.25 and dark 0.75 for style 3. From here on the two names stand
    // for the top-left and the bottom-right edge, whatever their shade.
    if (data.border.style == 3)
        std::swap(light, dark);
    // Fills one L-shaped band, bw thick, just inside the stroked frame: three points along its
    // outer side, three back along its inner side. With w 100, h 20 and bw 2 the top-left band
    // runs 2,2 to 2,18 to 98,18, then back over 96,16 and 4,16 to 4,4. The slanted ends let the
    // two bands meet without overlapping.
    const auto edge = [&](const PF_ColorTD& c, bool topLeft) -> PL_ERROR {
        if (PL_ERROR failed = doc.setColorFromValue(c, true))
            return failed;
        if (topLeft) {
            doc.addPathSegment(PL_Op_m, bw, bw);
            doc.addPathSegment(PL_Op_l, bw, h - bw);
            doc.addPathSegment(PL_Op_l, w - bw, h - bw);
            doc.addPathSegment(PL_Op_l, w - 2 * bw, h - 2 * bw);
            doc.addPathSegment(PL_Op_l, 2 * bw, h - 2 * bw);
            doc.addPathSegment(PL_Op_l, 2 * bw, 2 * bw);
        } else {
            doc.addPathSegment(PL_Op_m, w - bw, h - bw);
            doc.addPathSegment(PL_Op_l, w - bw, bw);
            doc.addPathSegment(PL_Op_l, bw, bw);
            doc.addPathSegment(PL_Op_l, 2 * bw, 2 * bw);
            doc.addPathSegment(PL_Op_l, w - 2 * bw, 2 * bw);
            doc.addPathSegment(PL_Op_l, w - 2 * bw, h - 2 * bw);
        }
        doc.addPathSegment(PL_Op_h);
        return doc.paintPath(PL_Op_f, 0);
    };
    if ((e = edge(light, true)))
        return e;
    return edge(dark, false);
}

// One line of text at (x, baseline) in the current font.
PL_ERROR fieldShowLine(C_Pdf& doc, std::u16string_view text, float x, float baseline)
{
    doc.textTo(x, baseline);
    if (PL_ERROR e = doc.setWriteDirect(0, false))
        return e;
    return doc.showText(text, text, kPdfTextUnicode, nullptr, nullptr, true);
}

// Once failed holds an error, further calls measure nothing and return 0. The line filler can
// therefore keep calling a plain float function while the caller checks failed once afterwards.
float fieldTextWidth(C_Pdf& doc, std::u16string_view text, PL_ERROR& failed)
{
    float width = 0;
    if (!failed)
        failed = doc.getStrWidthU(text, kPdfTextUnicode, width, true);
    return width;
}

// x of a line of width lineWidth in the inner box by the quadding.
float fieldLineX(int32_t alignment, float inner, float width, float lineWidth)
{
    switch (alignment) {
    case 1:
        return inner + (width - lineWidth) / 2;
    case 2:
        return inner + width - lineWidth;
    default:
        return inner;
    }
}

// The field's text: one line centred on the box's height, or, for a
// multi-line field, lines from the top wrapped at the inner width.
PL_ERROR fieldDrawText(C_Pdf& doc, const PdfWidgetData& data, std::u16string_view text, int32_t alignment, float w,
    float h)
{
    if (text.empty())
        return PL_OK;
    const float size = data.font.size;
    const float inset = data.border.width + kFieldTextInset;
    // A box narrower than its insets gives width 0 here, so the wrapping below is not handed a
    // negative width.
    const float width = std::max(0.0f, w - 2 * inset);
    PL_ERROR e = doc.setColorFromValue(data.font.color, true);
    if (e)
        return e;
    PL_ERROR measured = PL_OK;
    const auto measure = [&](std::u16string_view piece) { return fieldTextWidth(doc, piece, measured); };
    if (!(data.fieldFlags & kPdfFfMultiline)) {
        const float lineWidth = measure(text);
        if (measured)
            return measured;
        // Centres a band one font size high and puts the baseline 0.22 of the size above its lower
        // edge: h 20 and size 10 give 5 + 2.2 = 7.2.
        const float baseline = (h - size) / 2 + size * kFieldDescent;
        return fieldShowLine(doc, text, fieldLineX(alignment, inset, width, lineWidth), baseline);
    }
    std::vector<std::u16string_view> tokens, line;
    PdfSplitWords(text, tokens);
    float baseline = h - inset - size;
    size_t next = 0;
    // Lines go on until the baseline lies a full font size below the box, so a partly visible last
    // line is still drawn and the remaining words are dropped. With h 60, inset 3 and size 10 the
    // baselines are 47, 35.5, 24, 12.5 and 1; the next, -10.5, ends the loop.
    while (baseline > -size && next < tokens.size()) {
        float lineWidth = 0;
        next = PdfFillTextLine(tokens, next, width, measure, line, lineWidth);
        if (measured)
            return measured;
        const float x = fieldLineX(alignment, inset, width, lineWidth);
        // Only the start of the line is positioned; the pieces are shown one after another from
        // there. The alignment therefore rests on the width of the whole line, not on single
        // pieces.
        doc.textTo(x, baseline);
        if ((e = doc.setWriteDirect(0, false)))
            return e;
        for (std::u16string_view piece : line)
            if ((e = doc.showText(piece, piece, kPdfTextUnicode, nullptr, nullptr, true)))
                return e;
        // A size of zero would leave the baseline where it is and a negative one would move it
        // upwards, so the loop ends after one line.
        if (size <= 0)
            break;
        baseline -= size * 1.15f;
    }
    return PL_OK;
}

// A list box shows its options from the top, the selected ones on a
// highlight; a combo box shows the chosen option's text.
PL_ERROR fieldDrawChoice(C_Pdf& doc, const PdfWidgetData& data, const std::vector<PF_ItemTD>& items, float w, float h)
{
    if (items.empty())
        return PL_OK;
    if (data.fieldType == PL_Field_ComboBox) {
        // With no option selected the first one is shown; with several selected, the first of them
        // wins.
        const PF_ItemTD* shown = &items.front();
        for (const PF_ItemTD& item : items)
            if (item.selected) {
                shown = &item;
                break;
            }
        const UnicodeString& text = shown->displayText.isEmpty() ? shown->exportValue : shown->displayText;
        return fieldDrawText(doc, data, std::u16string_view(text.getBuffer(), static_cast<size_t>(text.length())), 0,
            w, h);
    }
    const float size = data.font.size;
    const float inset = data.border.width;
    const float step = size * 1.15f;
    if (step <= 0)
        return PL_OK;
    PF_ColorTD highlight;
    highlight.kind = -100; // RGB
    highlight.c1 = 0.6f;
    highlight.c2 = 0.75f;
    highlight.c3 = 0.86f;
    // The highlights get a pass of their own because they change the fill colour; the text colour
    // is then set once for the second pass. Both passes must step through the rows alike, or the
    // text leaves its highlight.
    float top = h - inset;
    PL_ERROR e;
    for (const PF_ItemTD& item : items) {
        // This amounts to top < inset: a row is drawn while its top edge is not below the lower
        // inset, so the last one may hang out of the box. With h 40, inset 1 and size 10 the rows
        // start at 39, 27.5, 16 and 4.5, and the fourth reaches down to -7.
        if (top - step < inset - step)
            break;
        if (item.selected && (e = fieldPaintBox(doc, highlight, inset, top - step, w - 2 * inset, step)))
            return e;
        top -= step;
    }
    if ((e = doc.setColorFromValue(data.font.color, true)))
        return e;
    top = h - inset;
    for (const PF_ItemTD& item : items) {
        if (top - step < inset - step)
            break;
        const UnicodeString& text = item.displayText.isEmpty() ? item.exportValue : item.displayText;
        // An option without any text still uses up its row, which keeps the rows below level with
        // their highlights.
        if (!text.isEmpty()
            && (e = fieldShowLine(doc, std::u16string_view(text.getBuffer(), static_cast<size_t>(text.length())),
                    inset + kFieldTextInset, top - step + step * kFieldDescent)))
            return e;
        top -= step;
    }
    return PL_OK;
}

// A push button's icon, fitted into the area keeping its proportions and
// placed by the fit's fractions.
PL_ERROR fieldDrawIcon(C_Pdf& doc, const PdfFieldFace& face, float x, float y, float w, float h)
{
    // The icon number is the key into the document's forms. An unknown number draws nothing and is
    // not an error.
    const auto form = doc.forms.find(static_cast<int32_t>(face.icon));
    if (form == doc.forms.end() || w <= 0 || h <= 0)
        return PL_OK;
    // The form's box may name its corners in either order, hence the absolute values.
    const float fw = std::fabs(form->second.box[2] - form->second.box[0]);
    const float fh = std::fabs(form->second.box[3] - form->second.box[1]);
    if (fw <= 0 || fh <= 0)
        return PL_OK;
    bool scale = true;
    // Mode 1 scales only a form at least as large as the area in both directions, mode 2 only one
    // no larger in either, mode 3 none, and other values scale always. A form that is wider but
    // lower than the area keeps its own size under modes 1 and 2.
    if (face.iconFit.scaleWhen == 1)
        scale = fw >= w && fh >= h;
    else if (face.iconFit.scaleWhen == 2)
        scale = fw <= w && fh <= h;
    else if (face.iconFit.scaleWhen == 3)
        scale = false;
    float sx = 1, sy = 1;
    if (scale) {
        sx = w / fw;
        sy = h / fh;
        // Scale type 0 stretches each direction by itself; other types take the smaller factor for
        // both. A 20 by 10 form in a 40 by 40 area has the factors 2 and 4, so it becomes 40 by
        // 20, and alignY 0.5 lifts it by 10.
        if (face.iconFit.scaleType != 0)
            sx = sy = std::min(sx, sy);
    }
    // The slack w - dw turns negative when an unscaled form exceeds the area. The form then
    // reaches over the edges and relies on the clip the caller has set.
    const float dw = fw * sx, dh = fh * sy;
    return doc.putForm(static_cast<int32_t>(face.icon), x + (w - dw) * face.iconFit.alignX,
        y + (h - dh) * face.iconFit.alignY, dw, dh);
}

} // namespace

// Only the size of the box counts here, not its place on the page. The corners must be in
// ascending order, since a width or height of zero or less suppresses the background.
PL_ERROR PdfDrawFieldFace(C_Pdf& doc, const PdfWidgetData& data, const PdfFieldFace& face)
{
    const float w = data.box.x2 - data.box.x1;
    const float h = data.box.y2 - data.box.y1;
    // Pressed states of buttons show a darker background.
    PF_ColorTD background = data.look.background;
    const bool down = face.state == 2 || face.state == 3;
    // The comparison depends on the numeric order of the field type constants: renumbering them
    // changes which fields darken when pressed. An RGB component of 0.8 becomes 0.6; kind -98 also
    // has its fourth component raised by 0.25, at most to 1.
    if (down && background.kind != 0 && data.fieldType <= PL_Field_CheckBox) {
        background.c1 *= 0.75f;
        background.c2 *= 0.75f;
        background.c3 *= 0.75f;
        if (background.kind == -98)
            background.c4 = std::min(1.0f, background.c4 + 0.25f);
    }
    PL_ERROR e;
    if ((e = fieldPaintBox(doc, background, 0, 0, w, h)) || (e = fieldPaintBorder(doc, data, w, h)))
        return e;
    switch (data.fieldType) {
    case PL_Field_Text:
    case PL_Field_ListBox:
    case PL_Field_ComboBox: {
        // The variable text, in the marked content viewers replace when
        // the value changes; its text object ends inside it.
        if ((e = doc.writeName("Tx")) || (e = doc.beginMarkedContent()) || (e = doc.saveGraphicsState()))
            return e;
        // A field without a value or options still gets its marked content, only with nothing
        // shown in it.
        if (data.fieldType == PL_Field_Text && face.text)
            e = fieldDrawText(doc, data,
                std::u16string_view(face.text->getBuffer(), static_cast<size_t>(face.text->length())),
                face.alignment, w, h);
        else if (data.fieldType != PL_Field_Text && face.items)
            e = fieldDrawChoice(doc, data, *face.items, w, h);
        // Held-back text has to be written before the state is restored, or it would come out
        // under other settings. The closing calls mirror the opening ones in reverse.
        if (e || (e = doc.flushPendingText(true)) || (e = doc.restoreGraphicsState()))
            return e;
        return doc.endMarkedContent();
    }
    // The even states 0, 2 and 4 are the on states. An odd state, or a widget without a caption,
    // keeps just its background and border.
    case PL_Field_CheckBox:
    case PL_Field_RadioButton: {
        // The on states show the mark: the caption character in the mark
        // font, centred.
        if (face.state % 2 != 0 || data.look.caption.isEmpty())
            return PL_OK;
        const UnicodeString& mark = data.look.caption;
        const std::u16string_view text(mark.getBuffer(), static_cast<size_t>(mark.length()));
        PL_ERROR measured = PL_OK;
        const float markWidth = fieldTextWidth(doc, text, measured);
        if (measured)
            return measured;
        if ((e = doc.setColorFromValue(data.font.color, true)))
            return e;
        const float size = data.font.size;
        return fieldShowLine(doc, text, (w - markWidth) / 2, (h - size) / 2 + size * kFieldDescent);
    }
    case PL_Field_PushButton: {
        const float inset = data.border.width;
        float ix = inset, iy = inset, iw = w - 2 * inset, ih = h - 2 * inset;
        // Gives the caption reference something to refer to when the face has no text. It has to
        // live as long as the view taken from it.
        const UnicodeString empty;
        const UnicodeString& caption = face.text ? *face.text : empty;
        const std::u16string_view text(caption.getBuffer(), static_cast<size_t>(caption.length()));
        PL_ERROR measured = PL_OK;
        const float size = data.font.size;
        const float captionWidth = text.empty() ? 0 : fieldTextWidth(doc, text, measured);
        if (measured)
            return measured;
        // The caption takes a strip beside the icon; the icon the rest.
        float cx = (w - captionWidth) / 2, cy = (h - size) / 2 + size * kFieldDescent;
        // Text position 0 means caption only here, so the icon is left out even if the face names
        // one.
        const bool icon = face.icon != 0 && face.textPosition != 0;
        if (icon) {
            switch (face.textPosition) {
            case PL_IconText_Below:
                // With h 40, inset 1 and size 10 the icon area moves up from 1 to 13 and shrinks
                // from 38 to 26, while the caption's baseline sits at 3.2 in the strip below.
                iy += size * 1.2f;
                ih -= size * 1.2f;
                cy = inset + size * kFieldDescent;
                break;
            case PL_IconText_Above:
                ih -= size * 1.2f;
                cy = h - inset - size;
                break;
            case PL_IconText_Right:
                // The strip is the caption plus 2 units, one on either side of it. With w 100,
                // inset 1 and a caption 30 wide the icon area ends at 67 and the caption runs from
                // 68 to 98.
                iw -= captionWidth + kFieldTextInset;
                cx = w - inset - captionWidth - kFieldTextInset / 2;
                break;
            case PL_IconText_Left:
                ix += captionWidth + kFieldTextInset;
                iw -= captionWidth + kFieldTextInset;
                cx = inset + kFieldTextInset / 2;
                break;
            // Other positions leave the icon the whole inner area, and the caption, unless
            // suppressed below, is drawn centred over it.
            default:
                break;
            }
            if ((e = doc.saveGraphicsState()))
                return e;
            // The strip can be larger than the button, so the clip size stops at 0. The clip lies
            // inside the saved state because it would otherwise cut off the caption drawn
            // afterwards.
            doc.addPathSegment(PL_Op_re, ix, iy, std::max(0.0f, iw), std::max(0.0f, ih));
            if ((e = doc.pathClip(nullptr, 0, PL_Op_W)) || (e = fieldDrawIcon(doc, face, ix, iy, iw, ih))
                || (e = doc.restoreGraphicsState()))
                return e;
        }
        // An icon-only button shows no caption even when it has no icon to show.
        if (text.empty() || face.textPosition == PL_IconText_IconOnly)
            return PL_OK;
        if ((e = doc.setColorFromValue(data.font.color, true)))
            return e;
        return fieldShowLine(doc, text, cx, cy);
    }
    default:
        return PL_OK;
    }
}
