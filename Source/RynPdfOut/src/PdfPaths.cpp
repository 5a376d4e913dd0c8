// Paths: segments recorded in the content stream's context, written when
// the path is painted or made the clipping path.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfImageData.h"

#include <RynPdfOut/PdfPageLib.h>

namespace {

// How many numbers each path operator writes, by code from 300.
constexpr int kOperands[] = {6, 0, 2, 2, 4, 4, 4};

// True for the modes that only fill. Those that also stroke, such as PL_Op_B, are excluded,
// because paintPath clears the dash pattern for the modes accepted here and a stroke needs it.
bool isFill(int32_t mode)
{
    return mode == PL_Op_f || mode == PL_Op_F || mode == PL_Op_fStar;
}

} // namespace

void C_Pdf::addPathSegment(int32_t code, float a, float b, float c, float d, float e, float f)
{
    PdfContentContext* context = currentContext();
    if (!context || !context->current())
        return;
    PdfPathSegment segment;
    segment.code = code;
    const float values[6] = {a, b, c, d, e, f};
    // Unused arguments are dropped: the table gives 6 numbers for PL_Op_c and 0 for the code after
    // it. A code outside the range is recorded without numbers and skipped by writeRecordedPath.
    const int used = code >= PL_Op_c && code <= PL_Op_y ? kOperands[code - PL_Op_c] : 0;
    for (int i = 0; i < used; ++i)
        segment.v[i] = values[i];
    context->path.push_back(segment);
}

PL_ERROR C_Pdf::writeRecordedPath(const std::vector<PdfPathSegment>& path)
{
    for (const PdfPathSegment& segment : path) {
        if (segment.code < PL_Op_c || segment.code > PL_Op_y)
            continue;
        const char* text = nullptr;
        // enterOperator comes before the numbers and supplies the operator's text, which is
        // written after them, as PDF puts operands first.
        if (PL_ERROR e = enterOperator(segment.code, text))
            return e;
        for (int i = 0; i < kOperands[segment.code - PL_Op_c]; ++i) {
            if (PL_ERROR e = writeReal(segment.v[i]))
                return e;
        }
        if (PL_ERROR e = writeToken(text))
            return e;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::paintPath(int32_t mode, uint8_t percent)
{
    PdfContentContext* context = currentContext();
    if (!context || !context->current())
        return PL_OK;
    if (percent > 100)
        percent = 100;
    std::vector<PdfPathSegment> path;
    // Taking the path out of the context first means that the next path starts empty, even when
    // writing this one fails.
    path.swap(context->path);

    bool dashReplaced = false;
    bool masked = false;
    PdfFloatVec dash;
    if (!path.empty()) {
        if (isFill(mode)) {
            dash = currentGraphicsState()->dash;
            dashReplaced = true;
            if (PL_ERROR e = setDashPattern(PdfFloatVec {}))
                return e;
        }
        // A percentage fill paints through a dithered stencil clipped to
        // the path; a path under one unit is filled plainly.
        if (isFill(mode) && percent != 0) {
            if (PL_ERROR e = PdfImageSteps::paintPercentFill(*this, path, mode, percent, masked))
                return e;
        }
        if (!masked) {
            if (PL_ERROR e = writeRecordedPath(path))
                return e;
        }
    }
    PL_ERROR e = PL_OK;
    switch (mode) {
    case PL_Op_f:
    case PL_Op_F:
        // A masked fill has been painted already, so neither path nor operator follows. PL_Op_F
        // goes out as f, its equivalent in PDF.
        if (!masked)
            e = writeOperator(PL_Op_f);
        break;
    case PL_Op_fStar:
        if (!masked)
            e = writeOperator(mode);
        break;
    case PL_Op_n:
    case PL_Op_s:
    case PL_Op_S:
    case PL_Op_bStar:
    case PL_Op_B:
    case PL_Op_BStar:
        e = writeOperator(mode);
        break;
    // The first f uses up the current path, so the segments have to be written again before S can
    // stroke them.
    case PL_Op_b:
        // Fill, then stroke the same path again.
        if (!(e = writeOperator(PL_Op_h)) && !(e = writeOperator(PL_Op_f))
            && !(e = writeRecordedPath(path)) && !(e = writeOperator(PL_Op_h)))
            e = writeOperator(PL_Op_S);
        break;
    default:
        return raise(PL_ERR_INVALID_PAINT_MODE);
    }
    if (!e && dashReplaced)
        e = setDashPattern(dash);
    return e;
}

// Adds the polygon to whatever path is already recorded; with null points or a count of 0, that
// path alone is the clip. Points are x, y pairs: a count of 3 reads points[0] to points[5].
PL_ERROR C_Pdf::pathClip(const float* points, int32_t count, int32_t rule)
{
    if (count > 0 && points) {
        addPathSegment(PL_Op_m, points[0], points[1]);
        for (int32_t i = 1; i < count; ++i)
            addPathSegment(PL_Op_l, points[2 * i], points[2 * i + 1]);
        addPathSegment(PL_Op_h);
    }
    PdfContentContext* context = currentContext();
    if (!context || !context->current() || context->path.empty())
        return PL_OK;
    std::vector<PdfPathSegment> path;
    path.swap(context->path);
    PL_ERROR e;
    if ((e = writeRecordedPath(path))
        || (e = writeOperator(rule == PL_Op_WStar ? PL_Op_WStar : PL_Op_W)))
        return e;
    // W only marks the path; n ends it without painting, and the new clip applies from then on.
    return writeOperator(PL_Op_n);
}
