#pragma once

// The one door through which a form-field appearance draws: the writer's
// content operations on the current content context, with a text position
// that moves relatively and follows "q"/"Q", and failures as exceptions.

#include "PdfDocumentRecords.h"
#include "PdfValueRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
#include <string_view>
#include <vector>

class C_Pdf;

namespace PDFAcroForm {

class CPainter {
public:
    // The document must outlive the painter.
    explicit CPainter(C_Pdf& doc) : doc_(doc) {}

    // These throw BasicException ("error value returned error value: N")
    // when the writer answers the error code N.
    void concat(float a, float b, float c, float d, float e, float f);
    void setLineWidth(float width);
    void beginMarkedContent();
    void endMarkedContent();
    // Selects the record's font, size and text colour; the record becomes
    // the graphics state's current font record.
    void setFont(const PF_FontTD& font);
    // Colour operator by code (8 g, 9 G, 10 k, 11 K, 12 rg, 13 RG).
    void setColor(int32_t op, float c1, float c2 = 0, float c3 = 0, float c4 = 0);
    // "rg"/"RG" for RGB, "k"/"K" for CMYK, else "g"/"G" with the first
    // component.
    void setColorValue(const PF_ColorTD& color, bool fill);
    void showText(const UnicodeString& text);
    void setTextParam(int32_t op, float value);
    void paint(int32_t op);
    void setDash(const PdfFloatVec& dash);
    // "q" with the text position saved; "Q" with the last saved position
    // back (kept when none is saved).
    void pushState();
    void popState();
    void setWriteDirect(int32_t mode, int32_t flip);
    void lineFeed();
    void writeName(std::string_view name);
    // The recorded path as the clipping path.
    void clip(int32_t rule);
    // Enters every character of U+0020 to U+00FF into the current font, so
    // a viewer can show any Latin-1 value typed into the field later. The
    // missing-glyph report is off meanwhile and restored after, also on
    // failure.
    void registerLatin1();

    // Path recording: written by paint or clip.
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void curveTo(float x1, float y1, float x2, float y2, float x3, float y3);
    void rect(float x, float y, float w, float h);
    // x1, y1 as the corner, x2, y2 as width and height.
    void rect(const PF_RectangleTD& box);
    // The rectangle inset by half the line width on every side (unchanged
    // for a width of 0 or less), so that the stroke stays inside it.
    void strokeRect(const PF_RectangleTD& box, float lineWidth);

    // Moves the text position (relatively unless the absolute flag is set)
    // and places the text that follows there.
    void moveText(float dx, float dy);
    void setAbsolute(bool absolute) { absolute_ = absolute; }
    float textX() const { return x_; }
    float textY() const { return y_; }
    size_t savedPositions() const { return saved_.size(); }

    // These report nothing: a failed measurement is 0; a failed placement
    // or box query leaves the error recorded in the document and the box
    // as it was.
    float textWidth(const UnicodeString& text);
    // A text's measure in parts that add up, and the width of such parts:
    // textWidth of a text is the width of its measure.
    PdfTextMeasure textMeasure(const UnicodeString& text);
    float measureWidth(const PdfTextMeasure& parts);
    void putForm(int32_t form, float x, float y, float w, float h);
    void formBox(int32_t form, PF_RectangleTD& box);

private:
    struct Position {
        float x, y;
    };
    C_Pdf& doc_;
    std::vector<Position> saved_;
    float x_ = 0, y_ = 0;
    bool absolute_ = false;
};

} // namespace PDFAcroForm
