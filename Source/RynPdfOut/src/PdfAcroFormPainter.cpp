/*
 * Turns the drawing steps of a field appearance into calls on the PDF writer. Operations that emit
 * content pass their result through painterCheck, so an error surfaces as a BasicException at the
 * step that caused it. Path segments are only recorded on the document, and a later paint or clip
 * uses them up. The text position is tracked here, and pushState and popState keep it in step with
 * the saved graphics states. Measuring and form calls do not pass writer errors on; their callers
 * see a zero, a failed mark or an unchanged box.
 */
#include "PdfAcroFormPainter.h"

#include "C_Pdf.h"
#include "PdfBasicException.h"
#include "PdfErrors.h"
#include "PdfTableRecords.h"
#include "PdfTextRecords.h"

#include <RynPdfOut/PdfPageLib.h>

#include <array>
#include <string>

namespace PDFAcroForm {

namespace {

// Throws when the writer failed.
void painterCheck(PL_ERROR result)
{
    if (result != PL_OK)
        throw BasicException(
            std::string("error value returned") + " error value: " + std::to_string(result));
}

// U+0020 to U+00FF in order.
constexpr std::array<char16_t, 224> kLatin1 = [] {
    // The last index is 223, and 0x20 + 223 is 0xFF, so both ends of the range are included.
    std::array<char16_t, 224> units {};
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(0x20 + i);
    return units;
}();

// The view borrows the string's buffer without copying, so it holds only while the text lives and
// is not modified.
std::u16string_view painterUnits(const UnicodeString& text)
{
    return { text.getBuffer(), static_cast<size_t>(text.length()) };
}

} // namespace

void CPainter::concat(float a, float b, float c, float d, float e, float f)
{
    painterCheck(doc_.writeConcatMatrix(CmTD { doc_.precision, a, b, c, d, e, f }));
}

void CPainter::setLineWidth(float width)
{
    painterCheck(doc_.setLineWidth(width));
}

void CPainter::beginMarkedContent()
{
    painterCheck(doc_.beginMarkedContent());
}

void CPainter::endMarkedContent()
{
    painterCheck(doc_.endMarkedContent());
}

void CPainter::setFont(const PF_FontTD& font)
{
    painterCheck(doc_.applyFontRequest(font, kPdfTextUnicode, true, true));
}

void CPainter::setColor(int32_t op, float c1, float c2, float c3, float c4)
{
    painterCheck(doc_.setColorOperator(op, c1, c2, c3, c4));
}

void CPainter::setColorValue(const PF_ColorTD& color, bool fill)
{
    painterCheck(doc_.setColorFromValue(color, fill));
}

void CPainter::showText(const UnicodeString& text)
{
    const std::u16string_view units = painterUnits(text);
    // An empty text leaves no operator in the content.
    if (units.empty())
        return;
    painterCheck(doc_.showText(units, units, kPdfTextUnicode, nullptr, nullptr, true));
}

void CPainter::setTextParam(int32_t op, float value)
{
    painterCheck(doc_.setTextParas(op, value));
}

void CPainter::paint(int32_t op)
{
    painterCheck(doc_.paintPath(op, 0));
}

void CPainter::setDash(const PdfFloatVec& dash)
{
    painterCheck(doc_.setDashPattern(dash));
}

void CPainter::pushState()
{
    saved_.push_back({ x_, y_ });
    painterCheck(doc_.saveGraphicsState());
}

// The position returns before "Q" is written, so it is already the outer one if the writer then
// fails. Without a saved entry "Q" is still written.
void CPainter::popState()
{
    if (!saved_.empty()) {
        x_ = saved_.back().x;
        y_ = saved_.back().y;
        saved_.pop_back();
    }
    painterCheck(doc_.restoreGraphicsState());
}

void CPainter::setWriteDirect(int32_t mode, int32_t flip)
{
    painterCheck(doc_.setWriteDirect(mode, flip != 0));
}

void CPainter::lineFeed()
{
    painterCheck(doc_.writeLineFeed());
}

void CPainter::writeName(std::string_view name)
{
    painterCheck(doc_.writeName(name));
}

void CPainter::clip(int32_t rule)
{
    painterCheck(doc_.pathClip(nullptr, 0, rule));
}

void CPainter::registerLatin1()
{
    const bool report = doc_.options.missGlyph;
    doc_.options.missGlyph = false;
    float width = 0;
    // Measuring is what enters the characters; the width itself is not used. The result is checked
    // only after the option is back, because painterCheck may throw and would otherwise leave the
    // report off.
    const PL_ERROR result = doc_.measureString(
        std::u16string_view(kLatin1.data(), kLatin1.size()), kPdfTextUnicode, nullptr, width);
    doc_.options.missGlyph = report;
    painterCheck(result);
}

void CPainter::moveTo(float x, float y)
{
    doc_.addPathSegment(PL_Op_m, x, y);
}

void CPainter::lineTo(float x, float y)
{
    doc_.addPathSegment(PL_Op_l, x, y);
}

void CPainter::curveTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    doc_.addPathSegment(PL_Op_c, x1, y1, x2, y2, x3, y3);
}

void CPainter::rect(float x, float y, float w, float h)
{
    doc_.addPathSegment(PL_Op_re, x, y, w, h);
}

void CPainter::rect(const PF_RectangleTD& box)
{
    rect(box.x1, box.y1, box.x2, box.y2);
}

void CPainter::strokeRect(const PF_RectangleTD& box, float lineWidth)
{
    // The corner moves in by half the width and the size shrinks by the whole width: a box 0, 0,
    // 100, 20 with width 2 becomes 1, 1, 98, 18.
    if (lineWidth > 0)
        rect(box.x1 + lineWidth / 2, box.y1 + lineWidth / 2, box.x2 - lineWidth, box.y2 - lineWidth);
    else
        rect(box);
}

void CPainter::moveText(float dx, float dy)
{
    if (absolute_) {
        x_ = dx;
        y_ = dy;
    } else {
        x_ += dx;
        y_ += dy;
    }
    // The writer gets the accumulated position, not the step: from 0, 0, moves of (2, 20) and (0,
    // -12) place text at 2, 20 and then at 2, 8.
    doc_.textTo(x_, y_);
}

// No font is passed, so setFont has to have selected the one to measure with.
float CPainter::textWidth(const UnicodeString& text)
{
    float width = 0;
    if (doc_.getStrWidthU(painterUnits(text), kPdfTextUnicode, width, true) != PL_OK)
        return 0;
    return width;
}

PdfTextMeasure CPainter::textMeasure(const UnicodeString& text)
{
    PdfTextMeasure parts;
    if (doc_.getStrMeasureU(painterUnits(text), kPdfTextUnicode, parts, true) != PL_OK) {
        // A failed call may have filled some parts already, so they are reset before the mark is
        // set; measureWidth answers 0 for such a measure.
        parts = PdfTextMeasure {};
        parts.failed = true;
    }
    return parts;
}

float CPainter::measureWidth(const PdfTextMeasure& parts)
{
    return parts.failed ? 0 : doc_.widthOfMeasure(parts);
}

void CPainter::putForm(int32_t form, float x, float y, float w, float h)
{
    (void)doc_.putForm(form, x, y, w, h);
}

// Copies the four box numbers as the writer holds them and leaves the other members of the
// caller's box alone, so preset the box if a default is wanted.
void CPainter::formBox(int32_t form, PF_RectangleTD& box)
{
    PdfFormRef* found = nullptr;
    if (doc_.getFormBox(form, found) != PL_OK || !found)
        return;
    box.x1 = found->box[0];
    box.y1 = found->box[1];
    box.x2 = found->box[2];
    box.y2 = found->box[3];
}

} // namespace PDFAcroForm
