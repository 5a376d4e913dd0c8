// Decorations and imitated styles of written text: underline, overline and
// line-through drawn as lines along a run, bold imitated by stroking the
// glyph outlines when the family has no bold face, and slant imitated by a
// skew of the text matrix when it has no italic face.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kDecorUnderline = 0x04;
constexpr int32_t kDecorOverline = 0x08;
constexpr int32_t kDecorLineThrough = 0x10;
constexpr int32_t kDecorKeepColor = 0x80;
constexpr int32_t kSlantItalic = 0x02;
constexpr int32_t kSlantOblique = 0x100;
constexpr int32_t kSlantReverse = 0x200;
constexpr uint32_t kFaceNotBold = 0x04;
constexpr uint32_t kFaceUpright = 0x10;
constexpr float kItalicSkew = 0.3249197f;

// Offsets of one decoration line across the writing direction, in font
// sizes: its place per writing mode (0, 1, 2), and for the double style
// the move of the first line and the distance to the second, per mode.
struct DecorationPlace {
    float across[3];
    float doubleMove[3];
    float doubleGap[3];
};

constexpr DecorationPlace kUnderlinePlace { { -0.125f, -0.3f, 0.125f }, { 0.05f, 0.05f, -0.05f },
    { -0.1f, -0.1f, 0.1f } };
constexpr DecorationPlace kOverlinePlace { { 0.875f, 0.9f, -1.125f }, { -0.05f, -0.05f, 0.05f },
    { 0.1f, 0.1f, -0.1f } };
constexpr DecorationPlace kLineThroughPlace { { 0.25f, 0.25f, -0.25f }, { -0.05f, 0.05f, -0.05f },
    { 0.1f, -0.1f, 0.1f } };

} // namespace

bool C_Pdf::needsBoldSimulation() const
{
    const PdfGraphicsState* gs = const_cast<C_Pdf*>(this)->currentGraphicsState();
    return gs && gs->font.applied.attributes > 500 && (gs->font.selection.actualStyle & kFaceNotBold);
}

float C_Pdf::simulatedSkew() const
{
    const PdfGraphicsState* gs = const_cast<C_Pdf*>(this)->currentGraphicsState();
    if (!gs)
        return 0;
    const int32_t style = gs->font.applied.flags;
    if (!(style & (kSlantItalic | kSlantOblique | kSlantReverse))
        || !(gs->font.selection.actualStyle & kFaceUpright))
        return 0;
    const float skew = (style & kSlantItalic) ? kItalicSkew : fonts().obliqueSkew;
    return (style & kSlantReverse) ? -skew : skew;
}

PL_ERROR C_Pdf::beginBoldSimulation(PdfBoldSaved& saved)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    saved.strokeColor = gs->strokeColor;
    saved.strokeColorSpace = gs->strokeColorSpace;
    saved.renderMode = gs->text.renderMode;
    saved.lineWidth = gs->lineWidth;
    saved.dash = gs->dash;
    if (PL_ERROR e = setColorFromValue(gs->fillColor, false))
        return e;
    gs = currentGraphicsState();
    // The outline is stroked in text space: the text matrix's scale makes
    // the line as wide as the glyphs are scaled.
    const CmTD& m = gs->textMatrix;
    float t = m.a;
    if (PdfNearlyEqual(t, 0, precision))
        t = PdfNearlyEqual(m.b, 0, precision) ? 1 : m.b;
    const float extra = std::fmax(0.0f, (static_cast<float>(gs->font.applied.attributes) - 500) / 200);
    const float width = std::fabs((1 + extra) * fonts().boldRatio * gs->font.applied.size * t);
    PL_ERROR e;
    if ((e = setDashPattern(PdfFloatVec {})) || (e = writeRenderMode(2)))
        return e;
    return setLineWidth(width);
}

PL_ERROR C_Pdf::endBoldSimulation(const PdfBoldSaved& saved)
{
    PL_ERROR e = setColorFromValue(saved.strokeColor, false);
    if (!e)
        e = setDashPattern(saved.dash);
    if (!e)
        e = writeRenderMode(saved.renderMode);
    if (!e)
        e = setLineWidth(saved.lineWidth);
    return e;
}

void C_Pdf::addLineSegment(float x1, float y1, float x2, float y2)
{
    // Points of text space, placed on the page by the text matrix (which
    // holds the run's position).
    const PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    const CmTD& m = gs->textMatrix;
    addPathSegment(PL_Op_m, m.a * x1 + m.c * y1 + m.e, m.b * x1 + m.d * y1 + m.f);
    addPathSegment(PL_Op_l, m.a * x2 + m.c * y2 + m.e, m.b * x2 + m.d * y2 + m.f);
}

PL_ERROR C_Pdf::drawTextDecorations(float length)
{
    PdfGraphicsState* gs = currentGraphicsState();
    PdfContentContext* context = currentContext();
    if (!gs || !context)
        return PL_OK;
    const int32_t style = gs->font.applied.flags;
    if (!(style & (kDecorUnderline | kDecorOverline | kDecorLineThrough)))
        return PL_OK;
    const PdfFloatVec savedDash = gs->dash;
    // A path the caller is still recording is not painted with the lines.
    std::vector<PdfPathSegment> callerPath;
    callerPath.swap(context->path);
    struct PathBack {
        PdfContentContext& context;
        std::vector<PdfPathSegment>& path;
        ~PathBack() { context.path.swap(path); }
    } pathBack { *context, callerPath };

    const int32_t mode = std::clamp(gs->font.writingMode, 0, 2);
    const float size = gs->font.applied.size;
    const float x = gs->text.pendingAdvance[0];
    const float y = gs->text.pendingAdvance[1];
    struct Line {
        int32_t bit;
        const PdfLineStyle* style;
        const DecorationPlace* place;
    };
    const PF_FontTD& applied = gs->font.applied;
    const Line lines[] = { { kDecorUnderline, &applied.line2, &kUnderlinePlace },
        { kDecorOverline, &applied.line3, &kOverlinePlace },
        { kDecorLineThrough, &applied.line1, &kLineThroughPlace } };
    for (const Line& line : lines) {
        if (!(style & line.bit))
            continue;
        // The record is read again: writing the colour may move the state.
        const PdfLineStyle decoration = *line.style;
        PL_ERROR e = PL_OK;
        if (!(style & kDecorKeepColor))
            e = setColorFromValue(decoration.color, false);
        if (!e)
            e = setDashPattern(decoration.dash);
        if (!e)
            e = setLineWidth(decoration.width);
        if (e)
            return e;
        float across = line.place->across[mode] * size;
        const bool twice = decoration.style == 2;
        if (twice)
            across += line.place->doubleMove[mode] * size;
        const float second = across + line.place->doubleGap[mode] * size;
        for (int k = 0; k < (twice ? 2 : 1); ++k) {
            const float at = k == 0 ? across : second;
            // Vertical text advances down the column in both vertical
            // modes, so the lines run down from the run's start.
            if (mode == 0)
                addLineSegment(x, y + at, x + length, y + at);
            else
                addLineSegment(x + at, y, x + at, y - length);
        }
        if (PL_ERROR paint = paintPath(PL_Op_S, 0))
            return paint;
    }
    return setDashPattern(savedDash);
}
