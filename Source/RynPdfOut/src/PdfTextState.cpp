// The text state of a content stream: text-state operators written only
// when their value changes, the font operator, the text matrix written as
// "Tm" or as a relative "Td", text objects, and the positions of the text
// that follows.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfPageLib.h>

#include <cmath>

namespace {

// Keeps wanted text settings beside the values last written and turns the differences into
// operators. The setters change wanted values, the text matrix and the current text run without
// output; the write functions compare with the written copy, emit an operator and record it. Moves
// gather in the text matrix under a flag until writeTextMatrix runs. Beginning a text object
// resets the written font and matrix so that both are set up again inside it; ending one writes
// the waiting run first, which nextLine relies on. Flag bits stop the font and run writers from
// entering themselves again.
constexpr PL_ERROR kInvalidTextParameter = 3310;

// Not the same as a writingMode other than 0: a vertical mode with this bit clear means rotated
// text, which writeTextMatrix gives a quarter turn.
bool verticalInUse(const PdfGraphicsState& gs)
{
    return (gs.font.selection.flags & kPdfSelVerticalInUse) != 0;
}

// Six numbers: m = left x m, in the order of "cm".
void premultiply(float m[6], float a, float b, float c, float d)
{
    // All six results are computed from the old m before any is stored. The left matrix has no
    // translation, so m[4] and m[5] pass through and the text origin stays put.
    const float r[6] = { a * m[0] + b * m[2], a * m[1] + b * m[3], c * m[0] + d * m[2],
        c * m[1] + d * m[3], m[4], m[5] };
    for (int i = 0; i < 6; ++i)
        m[i] = r[i];
}

// One wanted text value by its operator code; other codes change nothing.
void storeTextPara(int32_t op, float value, float& charSpacing, float& leading, int32_t& renderMode,
    float& rise, float& wordSpacing, float& scaling)
{
    // Shared by the run's wantedState and the graphics state, so both accept and truncate a value
    // alike.
    switch (op) {
    case PL_Op_Tc:
        charSpacing = value;
        break;
    case PL_Op_TL:
        leading = value;
        break;
    case PL_Op_Tr:
        // Truncated; a value no integer holds changes nothing.
        if (std::isfinite(value) && std::fabs(value) < 2147483520.0f)
            renderMode = static_cast<int32_t>(value);
        break;
    case PL_Op_Ts:
        rise = value;
        break;
    case PL_Op_Tw:
        wordSpacing = value;
        break;
    case PL_Op_Tz:
        scaling = value;
        break;
    default:
        break;
    }
}

} // namespace

// The innermost run is the current one; null when there is none, which callers have to check.
PdfTextRun* C_Pdf::textRun()
{
    return fonts().textRuns.empty() ? nullptr : &fonts().textRuns.back();
}

// One real text-state value: written when it differs from the written one.
PL_ERROR C_Pdf::writeTextValue(int32_t code, float value, float& written, float& wanted)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    float shown = value;
    // In vertical writing both spacings go out negated, and the written copy holds the negated
    // number. A spacing of 2 is recorded as -2, so going back to horizontal writing compares 2
    // with -2 and writes the operator again.
    if ((code == PL_Op_Tc || code == PL_Op_Tw) && verticalInUse(*gs))
        shown = -value;
    if (PdfNearlyEqual(shown, written, precision))
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = enterOperator(code, text)))
        return e;
    written = shown;
    wanted = value;
    if ((e = writeReal(shown)))
        return e;
    return writeToken(text);
}

PL_ERROR C_Pdf::writeCharSpacing(float v)
{
    PdfGraphicsState* gs = currentGraphicsState();
    return gs ? writeTextValue(PL_Op_Tc, v, gs->text.charSpacingWritten, gs->text.charSpacing)
              : PL_OK;
}

PL_ERROR C_Pdf::writeWordSpacing(float v)
{
    PdfGraphicsState* gs = currentGraphicsState();
    return gs ? writeTextValue(PL_Op_Tw, v, gs->text.wordSpacingWritten, gs->text.wordSpacing)
              : PL_OK;
}

PL_ERROR C_Pdf::writeHorizScaling(float v)
{
    PdfGraphicsState* gs = currentGraphicsState();
    return gs ? writeTextValue(PL_Op_Tz, v, gs->horizontalScaling, gs->wantedHorizontalScaling)
              : PL_OK;
}

PL_ERROR C_Pdf::writeLeading(float v)
{
    PdfGraphicsState* gs = currentGraphicsState();
    return gs ? writeTextValue(PL_Op_TL, v, gs->text.leadingWritten, gs->text.leading) : PL_OK;
}

PL_ERROR C_Pdf::writeTextRise(float v)
{
    PdfGraphicsState* gs = currentGraphicsState();
    return gs ? writeTextValue(PL_Op_Ts, v, gs->text.riseWritten, gs->text.rise) : PL_OK;
}

// The integer counterpart of writeTextValue: modes are compared exactly, without a tolerance, and
// the sign does not depend on the writing direction.
PL_ERROR C_Pdf::writeRenderMode(int32_t n)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || n == gs->text.renderModeWritten)
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = enterOperator(PL_Op_Tr, text)))
        return e;
    gs = currentGraphicsState();
    gs->text.renderModeWritten = n;
    gs->text.renderMode = n;
    if ((e = writeInt(n)))
        return e;
    return writeToken(text);
}

PL_ERROR C_Pdf::writeFontSelection(int32_t item, float size, const PdfFontSelection& selection)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || (gs->flags & kPdfGsWritingFont))
        return PL_OK;
    // Held until done() runs, on every path out. beginTextObject also selects the font; should
    // that happen while this bit is set, the inner call does nothing and the outer one writes the
    // font.
    gs->flags |= kPdfGsWritingFont;
    gs->text.fontSizeWanted = size;
    auto done = [this](PL_ERROR e) {
        if (PdfGraphicsState* now = currentGraphicsState())
            now->flags &= ~static_cast<uint32_t>(kPdfGsWritingFont);
        return e;
    };
    const char* text = nullptr;
    if (PL_ERROR e = enterOperator(PL_Op_Tf, text))
        return done(e);
    gs = currentGraphicsState();
    // Compared after enterOperator, not before: if a text object was begun on the way, the written
    // item is -1 again and the font has to be repeated inside it.
    if (item == gs->text.fontItemWritten
        && PdfNearlyEqual(size, gs->text.fontSizeWritten, precision))
        return done(PL_OK);
    gs->text.fontItemWritten = item;
    gs->text.fontSizeWritten = size;
    // The resource's own name when it has one, else F and its number.
    std::string_view name;
    if (PdfContentContext* context = currentContext()) {
        const auto& r = context->resources;
        // Vertical and horizontal fonts sit in separate slots. The name is taken just when the
        // slot lies in range and still holds this very item; otherwise the number is used.
        const int32_t slot = (selection.flags & kPdfSelVerticalInUse) ? selection.verticalSlot
                                                                      : selection.horizontalSlot;
        if (slot >= 0 && static_cast<size_t>(slot) < r.fontNames.size()
            && r.fonts[static_cast<size_t>(slot)] == item)
            name = r.fontNames[static_cast<size_t>(slot)];
    }
    PL_ERROR e;
    // A name longer than 99 bytes also falls back to the number, so item 12 is then written as
    // F12.
    if (!name.empty() && name.size() <= 99) {
        e = writeName(name);
    } else {
        char buffer[16];
        const int n = std::snprintf(buffer, sizeof buffer, "F%u", static_cast<unsigned>(item));
        e = writeName(std::string_view(buffer, static_cast<size_t>(n)));
    }
    if (!e)
        e = writeReal(size);
    if (!e)
        e = writeToken(text);
    return done(e);
}

// Moves by an offset in text space, without output. The offset passes through the matrix: with a =
// d = 2 and b = c = 0, a dx of 5 adds 5 to position but 10 to m.e.
void C_Pdf::moveTextPosition(float dx, float dy)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    gs->flags |= kPdfGsTextMoved;
    gs->text.pendingAdvance[0] = gs->text.pendingAdvance[1] = 0;
    gs->text.position[0] += dx;
    gs->text.position[1] += dy;
    CmTD& m = gs->textMatrix;
    m.e += dx * m.a + dy * m.c;
    m.f += dx * m.b + dy * m.d;
}

void C_Pdf::commitTextAdvance()
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    // Copied first, because moveTextPosition clears the pending advance.
    const float dx = gs->text.pendingAdvance[0], dy = gs->text.pendingAdvance[1];
    moveTextPosition(dx, dy);
}

void C_Pdf::moveTextTo(float x, float y)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    // Makes the next writeTextMatrix write a move even if the target equals the written position.
    gs->flags |= kPdfGsForceMove;
    moveTextPosition(x - gs->text.position[0], y - gs->text.position[1]);
}

// Replaces the matrix but leaves position and the run's wanted matrix alone, unlike setTextMatrix;
// beginTextObject restores the matrix this way.
void C_Pdf::setTextMatrixRecord(const CmTD& matrix)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    gs->textMatrix = matrix;
    gs->text.pendingAdvance[0] = gs->text.pendingAdvance[1] = 0;
    gs->flags |= kPdfGsTextMoved;
}

void C_Pdf::setTextMatrix(const CmTD& matrix)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    // canJoin compares this matrix with the run's byte by byte, so text after a changed matrix
    // starts a new run.
    if (PdfTextRun* run = textRun())
        run->wantedState.textMatrix = matrix;
    gs->textMatrix = matrix;
    gs->text.position[0] = gs->text.position[1] = 0;
    gs->text.pendingAdvance[0] = gs->text.pendingAdvance[1] = 0;
    gs->flags |= kPdfGsTextMoved;
}

PL_ERROR C_Pdf::writeTextMatrix()
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    // An advance not yet committed is dropped here, even when nothing is written;
    // commitTextAdvance must come first if it is to count.
    gs->text.pendingAdvance[0] = gs->text.pendingAdvance[1] = 0;
    if (!(gs->flags & kPdfGsTextMoved))
        return PL_OK;
    gs->flags &= ~static_cast<uint32_t>(kPdfGsTextMoved);
    const char* text = nullptr;
    if (PL_ERROR e = enterOperator(PL_Op_Tm, text))
        return e;
    gs = currentGraphicsState();
    const CmTD& t = gs->textMatrix;
    // Slant and turn are applied to a copy, so textMatrix stays free of them. From the identity, a
    // skew of 0.2 gives 1 0 0.2 1 in horizontal writing and 1 -0.2 0 1 with a vertical font.
    float m[6] = { t.a, t.b, t.c, t.d, t.e, t.f };
    // An imitated slant first, then a quarter turn for rotated text in
    // vertical writing.
    if (const float skew = simulatedSkew(); skew != 0) {
        if (verticalInUse(*gs))
            premultiply(m, 1, -skew, 0, 1);
        else
            premultiply(m, 1, 0, skew, 1);
    }
    // Both vertical modes run their characters down the column (the modes
    // differ in where the next line goes), so rotated text reads downwards
    // with the tops of its glyphs turned to the right in either.
    if (gs->font.writingMode != 0 && !verticalInUse(*gs))
        premultiply(m, 0, -1, 1, 0);
    // The matrix as last written, slant and turn included. It marks the start of the line, which
    // showing glyphs does not move, so a "Td" can be measured from it.
    float* w = gs->text.written;
    bool turned = false;
    for (int i = 0; i < 4; ++i)
        turned = turned || !PdfNearlyEqual(m[i], w[i], precision);
    const bool moved
        = !PdfNearlyEqual(m[4], w[4], precision) || !PdfNearlyEqual(m[5], w[5], precision);
    const bool force = (gs->flags & kPdfGsForceMove) != 0;
    if (!turned && !moved && !force)
        return PL_OK;
    gs->flags &= ~static_cast<uint32_t>(kPdfGsForceMove);
    PL_ERROR e = PL_OK;
    // With the first four numbers unchanged, the page offset is taken back through the matrix. For
    // 2 0 0 2 and m[4] going from 10 to 30, de is 20, det is 4 and tx is 2 * 20 / 4 = 10, written
    // as "10 0 Td". A forced move without any change comes out as "0 0 Td".
    if (!turned) {
        // A move in text space; a matrix without an inverse has none and
        // is written whole below.
        const float det = m[0] * m[3] - m[1] * m[2];
        const float de = m[4] - w[4], df = m[5] - w[5];
        const float tx = det != 0 ? (m[3] * de - m[2] * df) / det : 0;
        const float ty = det != 0 ? (m[0] * df - m[1] * de) / det : 0;
        if (det != 0 && std::isfinite(tx) && std::isfinite(ty)) {
            const char* td = nullptr;
            getOperator(PL_Op_Td, td);
            if (!(e = writeReal(tx)) && !(e = writeReal(ty)))
                e = writeToken(td);
            // The first four numbers keep what was really written, so small changes within the
            // tolerance add up against it and in the end cause a "Tm".
            w[4] = m[4];
            w[5] = m[5];
            return e;
        }
    }
    for (int i = 0; i < 6 && !e; ++i)
        e = writeReal(m[i]);
    if (!e)
        e = writeToken("Tm");
    for (int i = 0; i < 6; ++i)
        w[i] = m[i];
    return e;
}

PL_ERROR C_Pdf::beginTextObject()
{
    PdfContentContext* context = currentContext();
    PdfGraphicsState* gs = currentGraphicsState();
    if (!context || !gs || fonts().beginningText)
        return PL_OK;
    // Writing the boundary or the font may lead back here; the flag turns such a nested call into
    // nothing, and Reset clears it on every return.
    fonts().beginningText = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { fonts().beginningText };
    PL_ERROR e;
    if ((e = writeTextBoundary(true)))
        return e;
    context->state = kPdfContentText;
    // Saved before the resets below, which overwrite the written font and the pending advance.
    const PdfTextParams kept = gs->text;
    const PdfFontSelection keptSelection = gs->font.selection;
    const CmTD keptMatrix = gs->textMatrix;
    gs->text.fontItemWritten = -1;
    gs->text.fontSizeWritten = 0;
    gs->text.fontSizeWanted = 0;
    // A text object starts with the identity matrix, so an unturned first position of 100, 200 can
    // be written as "100 200 Td".
    const float identity[6] = { 1, 0, 0, 1, 0, 0 };
    for (int i = 0; i < 6; ++i)
        gs->text.written[i] = identity[i];
    gs->text.pendingAdvance[0] = gs->text.pendingAdvance[1] = 0;
    if (kept.fontItemWritten != -1 || kept.fontSizeWanted != 0) {
        if ((e = writeFontSelection(kept.fontItemWritten, kept.fontSizeWanted, keptSelection)))
            return e;
    }
    // The order matters: restoring the matrix clears the pending advance, so the saved one is
    // applied afterwards. Both calls mark the text as moved, which makes the next writeTextMatrix
    // compare with the identity.
    setTextMatrixRecord(keptMatrix);
    moveTextPosition(kept.pendingAdvance[0], kept.pendingAdvance[1]);
    return PL_OK;
}

PL_ERROR C_Pdf::writePendingRun(PdfTextRun& run)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    bool wrote = false;
    // The bit keeps a call that arrives while the run is being written from writing it a second
    // time.
    if (!run.empty() && !(gs->flags & kPdfGsWritingRun)) {
        gs->flags |= kPdfGsWritingRun;
        const PL_ERROR e = writeTextRun(run);
        // The level may have changed while writing; clear the bit on the
        // current one.
        if (PdfGraphicsState* now = currentGraphicsState())
            now->flags &= ~static_cast<uint32_t>(kPdfGsWritingRun);
        if (e)
            return e;
        wrote = true;
    }
    // These matrices apply to text after the run, so they follow it. Flushing empties the queue
    // before resetTextRun copies the wanted state; otherwise the next run would write them again.
    if (PL_ERROR e = flushPendingMatrices(run))
        return e;
    return wrote ? resetTextRun(run) : PL_OK;
}

PL_ERROR C_Pdf::endTextObject()
{
    PdfGraphicsState* gs = currentGraphicsState();
    PdfTextRun* run = textRun();
    if (!gs || !run)
        return PL_OK;
    // Done before the state is looked at, since writing the run can itself change what is open.
    if (PL_ERROR e = writePendingRun(*run))
        return e;
    PdfContentContext* context = currentContext();
    if (!context || fileStructure().pendingObjects.empty() || fileStructure().pendingObjects.back().text.empty())
        return PL_OK;
    PL_ERROR e = PL_OK;
    if (context->state == kPdfContentText)
        e = writeTextBoundary(false);
    else if (context->state == kPdfContentImage)
        e = writeToken("EI", 'r');
    // Set whatever the closing operator returned, and also when nothing was open.
    context->state = kPdfContentPage;
    return e;
}

PL_ERROR C_Pdf::setTextParas(int32_t op, float value)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    switch (op) {
    case PL_Op_Tc:
    case PL_Op_TL:
    case PL_Op_Tr:
    case PL_Op_Ts:
    case PL_Op_Tw:
    case PL_Op_Tz:
        break;
    default:
        return raiseParameter(kInvalidTextParameter, u"(Text Instruction)");
    }
    // Stored twice: the graphics state holds the value for measuring and writing, the run's
    // wantedState lets canJoin notice that the next text differs from the run.
    setRequestedTextPara(op, value);
    if (PdfTextRun* run = textRun()) {
        PdfTextRunState& w = run->wantedState;
        storeTextPara(op, value, w.charSpacing, w.leading, w.renderMode, w.rise, w.wordSpacing,
            w.horizScaling);
    }
    return PL_OK;
}

void C_Pdf::setRequestedTextPara(int32_t op, float value)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    PdfTextParams& t = gs->text;
    storeTextPara(op, value, t.charSpacing, t.leading, t.renderMode, t.rise, t.wordSpacing,
        gs->wantedHorizontalScaling);
}

void C_Pdf::setNextTextPosition(float x, float y)
{
    if (PdfTextRun* run = textRun()) {
        // Start and end coincide until addTextToRun adds the width of the text.
        run->pending.x = run->pending.xEnd = x;
        run->pending.y = run->pending.yEnd = y;
    }
}

void C_Pdf::textTo(float x, float y)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    flipY(y);
    if (gs->font.flip)
        y = -y;
    setNextTextPosition(x, y);
    // Kept after the conversion of y, so nextLine can subtract the leading directly and must not
    // convert again.
    gs->text.lineStart[0] = x;
    gs->text.lineStart[1] = y;
}

PL_ERROR C_Pdf::nextLine()
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    if (PL_ERROR e = endTextObject())
        return e;
    // Read after the run is written, because writeTextRun puts the run's own leading in place for
    // a while. The line start is not moved by shown text: from 72, 700 with a leading of 14 the
    // next line starts at 72, 686, in mode 1 at 58, 700 and in mode 2 at 86, 700.
    gs = currentGraphicsState();
    float* start = gs->text.lineStart;
    const float leading = gs->text.leading;
    switch (gs->font.writingMode) {
    case 1:
        start[0] -= leading;
        break;
    case 2:
        start[0] += leading;
        break;
    default:
        start[1] -= leading;
        break;
    }
    setNextTextPosition(start[0], start[1]);
    return PL_OK;
}

void C_Pdf::setCm(const CmTD& matrix)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    // The matrix is queued rather than written, while ctm changes at once. A queue that is not
    // empty makes canJoin fail, so later text cannot join a run placed under the old matrix.
    if (!PdfMatrixIsUnset(matrix)) {
        if (PdfTextRun* run = textRun())
            run->wantedState.matrixQueue.push_back(matrix);
        PdfMatrixConcat(gs->text.ctm, matrix, gs->text.ctm);
    }
    ++gs->cmCount;
    // Coordinates now count from the new origin, so the old pending position no longer applies.
    setNextTextPosition(0, 0);
}
