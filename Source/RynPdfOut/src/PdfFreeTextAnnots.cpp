// FreeText annotations: the setter, the default appearance string (/DA)
// and the generated appearance: the box filled with the annotation colour,
// framed with its border, and the contents laid out in lines with words
// wrapped (and a word wider than the box broken) at the box edge.

#include "PdfAnnotations.h"
#include "PdfFonts.h"
#include "PdfFreeTextLayout.h"

#include "C_Pdf.h"
#include "PdfAnnotSetter.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfPageLib.h>

#include <unicode/utf16.h>

#include <cmath>

namespace {

// Raised when the font of a FreeText record has no name.
constexpr PL_ERROR kFreeTextBadParameter = 3314;
// Object kinds: the appearance dictionary, and the appearance form (a
// stream kind, never in an object stream).
constexpr int32_t kFreeTextApDictKind = 1214;
constexpr int32_t kFreeTextFormKind = 4;
constexpr int32_t kFreeTextType = 13;
constexpr float kFreeTextLeftOffset = 3;

// Comparing whole tokens is enough, because PdfSplitWords makes a line break a token of its own.
bool freeTextIsBreak(std::u16string_view token)
{
    return token == u"\n" || token == u"\r";
}

} // namespace

// The tokens are views into text, which must outlive them, and joined in order they give the text
// again: "ab cd\n" becomes "ab", " ", "cd" and "\n".
void PdfSplitWords(std::u16string_view text, std::vector<std::u16string_view>& tokens)
{
    tokens.clear();
    size_t start = 0;
    // Two separators in a row leave an empty run between them, which makes no token.
    auto flush = [&](size_t end) {
        if (end > start)
            tokens.push_back(text.substr(start, end - start));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Ideographic characters break anywhere; breaks and spaces stand
        // alone.
        const bool alone = (c >= 0x3000 && c <= 0xFB00) || c == u'\n' || c == u'\r' || c == u' ';
        if (alone) {
            flush(i);
            tokens.push_back(text.substr(i, 1));
            start = i + 1;
        }
    }
    flush(text.size());
}

// Fills one line and returns the index of the token the next line starts with. With limit 100 and
// the widths 60, 5 and 50, the first two fit at 65, the third would make 115, and its index is
// returned. A token too wide for a line is shortened in the list itself, so the caller must go on
// with the same list.
size_t PdfFillTextLine(std::vector<std::u16string_view>& tokens, size_t from, float limit,
    const std::function<float(std::u16string_view)>& measure, std::vector<std::u16string_view>& line,
    float& lineWidth)
{
    line.clear();
    lineWidth = 0;
    size_t i = from;
    while (i < tokens.size()) {
        const std::u16string_view token = tokens[i];
        // The break is used up but not put on the line; a break met first therefore gives an empty
        // line.
        if (freeTextIsBreak(token))
            return i + 1;
        const float w = measure(token);
        if (lineWidth + w <= limit) {
            line.push_back(token);
            lineWidth += w;
            ++i;
            continue;
        }
        if (!line.empty()) {
            // A space at the edge stays on its line; anything else moves
            // to the next.
            if (token == u" ") {
                // The line's width may now exceed the limit, and PdfLineOffset counts that space
                // when it centres or right-aligns the line.
                line.push_back(token);
                lineWidth += w;
                ++i;
                continue;
            }
            return i;
        }
        // A token wider than an empty line is broken: characters up to and
        // including the one that reaches the limit stay.
        size_t k = 0;
        // With limit 100 and characters 30 wide, the sums are 30, 60, 90 and 120, so four
        // characters stay. At least one is taken even if the box has no width, so the caller's
        // loop always moves forward.
        while (k < token.size()) {
            size_t next = k;
            // Steps over a surrogate pair as one character, so that the break never falls inside
            // it.
            U16_FWD_1(token.data(), next, token.size());
            const std::u16string_view piece = token.substr(k, next - k);
            line.push_back(piece);
            lineWidth += measure(piece);
            k = next;
            if (lineWidth >= limit)
                break;
        }
        if (k < token.size()) {
            // The slot keeps the unplaced rest, and returning the same index lets the next line
            // begin with it.
            tokens[i] = token.substr(k);
            return i;
        }
        ++i;
    }
    return i;
}

// For a box 200 wide and a line of 120, alignment 0 gives the fixed 3, 1 gives 40 and 2 gives 80.
// A line wider than the box gives a negative offset for 1 and 2.
float PdfLineOffset(int32_t alignment, float width, float lineWidth)
{
    switch (alignment) {
    case 0:
        return kFreeTextLeftOffset;
    case 1:
        return (width - lineWidth) * 0.5f;
    case 2:
        return width - lineWidth;
    default:
        return 0;
    }
}

PL_ERROR pl_Annot_SetFText(C_Pdf* doc, PL_AtFTextTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_FreeText}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        if (record->font.name[0] == 0)
            return doc->raiseLine(kFreeTextBadParameter);
        PdfFreeTextRec text;
        // The new text record is built apart and stored last, so a refused call leaves the entry's
        // former one in place.
        text.style.assign(record->font, doc->precision);
        text.alignment = record->alignment;
        entry.data = std::move(text);
        return PL_OK;
    });
}

// The font name comes without its slash and must be the one used in the appearance's resources,
// which is why writeFreeTextAnnot draws before it writes /DA.
std::string C_Pdf::defaultAppearance(const PF_FontTD& style, std::string_view fontName) const
{
    std::string da = "/";
    da += fontName;
    da += ' ';
    PdfFormatReal(da, style.size, precision);
    da += "Tf ";
    PdfAppendColorOp(da, style.color, false, precision);
    return da;
}

namespace {

// The appearance content of one FreeText entry, captured in a content
// stream of its own, with the resources it used and the resource name of
// its font.
struct FreeTextCapture {
    PdfContentContext context;
    std::string content;
    std::string fontName;
};

// Draws into the current stream, so the caller must have entered the capture of out first. The
// coordinates start at 0, 0 in the box's corner, not at its place on the page.
PL_ERROR freeTextDraw(C_Pdf& doc, const PdfAnnotEntry& entry, const PdfFreeTextRec& text, FreeTextCapture& out)
{
    const PdfWidgetRec& common = entry.common;
    const At_BorderTD& border = common.border;
    // The corners of the rectangle may come in either order.
    const float boxWidth = std::fabs(common.rect.x2 - common.rect.x1);
    const float boxHeight = std::fabs(common.rect.y2 - common.rect.y1);
    const float size = text.style.size;
    PL_ERROR e;
    // The text box: inset by the frame unless the frame is the default 1.
    float x = 0, y = 0, width = boxWidth, height = boxHeight;
    // A stroke spreads half its width to both sides of the path. With a frame of 4 in a box of 200
    // by 50, the path starts at 2, 2 and measures 196 by 46, so the stroke ends exactly at the box
    // edge.
    if (!PdfNearlyEqual(border.width, 1, border.precision)) {
        x = y = border.width / 2;
        width = boxWidth - border.width;
        height = boxHeight - border.width;
    }
    if ((e = doc.writeName("Tx")) || (e = doc.beginMarkedContent()) || (e = doc.saveGraphicsState()))
        return e;
    int32_t paint = 0;
    if (common.color.kind != 0) {
        paint = PL_Op_f;
        if ((e = doc.setColorFromValue(common.color, true)))
            return e;
    }
    // Widths 0 and 1 draw no frame. Any other is stroked in the text colour, together with the
    // fill if there is one.
    if (!PdfNearlyEqual(border.width, 1, border.precision) && !PdfNearlyEqual(border.width, 0, border.precision)) {
        if ((e = doc.setColorFromValue(text.style.color, false)) || (e = doc.setLineWidth(border.width))
            || (e = doc.setDashPattern(border.dash)))
            return e;
        paint = paint == PL_Op_f ? PL_Op_B : PL_Op_S;
    }
    doc.addPathSegment(PL_Op_re, x, y, width, height);
    if (paint != 0) {
        if ((e = doc.paintPath(paint, 0)))
            return e;
    } else if (PdfContentContext* context = doc.currentContext()) {
        // With neither fill nor frame the rectangle is dropped, or it would become part of the
        // next path painted.
        context->path.clear();
    }
    if ((e = doc.applyFontRequest(text.style, kPdfTextUnicode, true, true))
        || (e = doc.setTextParas(PL_Op_Tc, 0)) || (e = doc.setTextParas(PL_Op_Tw, 0))
        || (e = doc.setTextParas(PL_Op_Tz, 100)))
        return e;
    // The font's resource name is the /DA's.
    if (PdfGraphicsState* gs = doc.currentGraphicsState()) {
        const auto& r = out.context.resources;
        const int32_t slot = gs->font.selection.horizontalSlot;
        if (slot >= 0 && static_cast<size_t>(slot) < r.fonts.size()) {
            // A font without a resource name of its own is called F and its number: font 7 is F7.
            const size_t s = static_cast<size_t>(slot);
            out.fontName = s < r.fontNames.size() && !r.fontNames[s].empty()
                ? r.fontNames[s]
                : "F" + std::to_string(r.fonts[s]);
        }
    }

    // The tokens are views into this copy, so it has to live until the last line is shown.
    std::u16string contents(common.contents.getBuffer(), static_cast<size_t>(common.contents.length()));
    std::vector<std::u16string_view> tokens;
    PdfSplitWords(contents, tokens);
    PL_ERROR measured = PL_OK;
    // The first error is kept, and further pieces count as 0 wide. The callback has no way to
    // report it, so the loop below checks it after each line, before drawing.
    auto measure = [&](std::u16string_view piece) -> float {
        float w = 0;
        if (!measured)
            measured = doc.getStrWidthU(piece, kPdfTextUnicode, w, true);
        return w;
    };
    std::vector<std::u16string_view> line;
    // In a box 50 high with size 12 and no inset, the baselines are 38, 26, 14 and 2; the next
    // would be -10 and ends the loop. Text left over then is not drawn.
    float baseline = std::fabs(height - y) - size;
    size_t next = 0;
    while (baseline > 0 && next < tokens.size()) {
        float lineWidth = 0;
        next = PdfFillTextLine(tokens, next, width, measure, line, lineWidth);
        if (measured)
            return measured;
        doc.textTo(x + PdfLineOffset(text.alignment, width, lineWidth), baseline);
        if ((e = doc.setWriteDirect(0, false)))
            return e;
        for (std::u16string_view piece : line) {
            if ((e = doc.showText(piece, piece, kPdfTextUnicode, nullptr, nullptr, true)))
                return e;
        }
        baseline -= size;
        // A size of 0 would never leave the box.
        if (size <= 0)
            break;
    }
    if ((e = doc.flushPendingText(true)) || (e = doc.restoreGraphicsState()) || (e = doc.endMarkedContent()))
        return e;
    return doc.writeLineFeed();
}

} // namespace

PL_ERROR C_Pdf::writeFreeTextAnnot(PdfAnnotEntry& entry)
{
    PL_ERROR e = writeAnnotHead(entry);
    if (e)
        return e;
    // An entry without a text record is closed without /DA and /AP.
    const auto* text = std::get_if<PdfFreeTextRec>(&entry.data);
    if (!text) {
        if (!entry.noMarkup && (e = writeMarkupEntries(entry)))
            return e;
        return writeToken(">>", 'r');
    }

    // The appearance is drawn first, in a stream and text run of its own,
    // wherever the page's output stands; the output flags are put back as
    // they were.
    FreeTextCapture capture;
    // popOutputFlags restores capture bits alone, and those of the top entry; saving the whole
    // word brings back any flag the drawing changed.
    const uint32_t savedFlags = flags;
    fonts().textRuns.emplace_back();
    enterCapture(capture.context, capture.content, kPdfFlagForm | kPdfFlagCapture | kPdfFlagAppearance);
    e = freeTextDraw(*this, entry, *text, capture);
    if (capture.context.state == kPdfContentText)
        capture.content += "ET\n";
    // The capture and the text run are undone before e is looked at, so an error in the drawing
    // leaves no pointer to the local capture behind.
    leaveCapture(capture.context, capture.content, kPdfFlagForm | kPdfFlagCapture | kPdfFlagAppearance);
    fonts().textRuns.pop_back();
    flags = savedFlags;
    if (e)
        return e;

    // Stays with the first font name that is not empty, while lastAppearanceFont follows each
    // annotation drawn.
    if (annotations().firstAppearanceFont.empty())
        annotations().firstAppearanceFont = capture.fontName;
    annotations().lastAppearanceFont = capture.fontName;
    if ((e = writeName("DA")) || (e = writeStringValue(defaultAppearance(text->style, capture.fontName)))
        || (e = writeLineFeed()))
        return e;
    if (!entry.noMarkup && (e = writeMarkupEntries(entry)))
        return e;

    PdfAppearanceRec form;
    // The box starts at 0, 0 with the rectangle's size, matching the coordinates freeTextDraw
    // used.
    form.box = PF_RectangleTD {entry.common.rect.precision, 0, 0,
        std::fabs(entry.common.rect.x2 - entry.common.rect.x1), std::fabs(entry.common.rect.y2 - entry.common.rect.y1)};
    form.matrix.precision = 1;
    form.content = std::move(capture.content);
    form.type = kFreeTextType;
    // Both objects are written while the annotation's dictionary is still open. Each block's save
    // carries the writer's state from beginObject to endObject, so the /AP entry after them
    // continues the annotation.
    const int32_t apNumber = newObjectNumber();
    const int32_t formNumber = newObjectNumber();
    {
        PdfWriterState save;
        beginObject(kFreeTextFormKind, formNumber, save);
        e = writeAppearanceForm(form, &capture.context.resources);
        // The object is ended even if its content failed; the content's error takes precedence.
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    {
        PdfWriterState save;
        beginObject(kFreeTextApDictKind, apNumber, save);
        if (!(e = writeToken("<<")) && !(e = writeName("N")) && !(e = writeObjectRef(formNumber, 0)))
            e = writeToken(">>", 'r');
        const PL_ERROR ended = endObject(save);
        if (e || (e = ended))
            return e;
    }
    if ((e = writeName("AP")) || (e = writeObjectRef(apNumber, 0)))
        return e;
    return writeToken(">>", 'r');
}
