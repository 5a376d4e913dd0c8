// The path, graphics-state and colour functions of the flat interface.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfGraphicsLib.h>

#include <vector>

namespace {

// Records one segment, its points converted for top-down documents.
PL_ERROR record(C_Pdf* doc, int32_t code, std::initializer_list<float> values, int points)
{
    return PdfGuarded(doc, [&] {
        // addPathSegment is always given six values; those the operator does not have keep these
        // defaults. The list may hold six values at most, the size of the array.
        float v[6] = {1, 0, 0, 1, 0, 0};
        int i = 0;
        for (float value : values)
            v[i++] = value;
        // The points come first in the list as x, y pairs, so the y values are at 1, 3 and 5 for a
        // curve with three points.
        for (int p = 0; p < points; ++p)
            doc->flipY(v[2 * p + 1]);
        doc->addPathSegment(code, v[0], v[1], v[2], v[3], v[4], v[5]);
        return PL_OK;
    });
}

} // namespace

PL_ERROR pl_GraphicTo(C_Pdf* doc, float x, float y)
{
    return record(doc, PL_Op_m, {x, y}, 1);
}

PL_ERROR pl_LineTo(C_Pdf* doc, float x, float y)
{
    return record(doc, PL_Op_l, {x, y}, 1);
}

PL_ERROR pl_CurveTo(C_Pdf* doc, float x1, float y1, float x2, float y2, float x3, float y3)
{
    return record(doc, PL_Op_c, {x1, y1, x2, y2, x3, y3}, 3);
}

PL_ERROR pl_CurveTo_v(C_Pdf* doc, float x2, float y2, float x3, float y3)
{
    return record(doc, PL_Op_v, {x2, y2, x3, y3}, 2);
}

PL_ERROR pl_CurveTo_y(C_Pdf* doc, float x1, float y1, float x3, float y3)
{
    return record(doc, PL_Op_y, {x1, y1, x3, y3}, 2);
}

// Only the corner counts as a point. Width and height are lengths and must not be flipped like a
// position.
PL_ERROR pl_Rect(C_Pdf* doc, float x, float y, float width, float height)
{
    return record(doc, PL_Op_re, {x, y, width, height}, 1);
}

PL_ERROR pl_ClosePath(C_Pdf* doc)
{
    return record(doc, PL_Op_h, {}, 0);
}

// Four Bézier curves, one for each quarter, starting and ending at the rightmost point. Only the
// centre is flipped, as the shape is symmetric about it.
PL_ERROR pl_Circle(C_Pdf* doc, float x, float y, float r)
{
    return PdfGuarded(doc, [&] {
        doc->flipY(y);
        // The usual distance of the control points for a quarter circle: with r = 10 they lie
        // 5.523 from the end points along the tangents.
        const float k = 0.5523f * r;
        doc->addPathSegment(PL_Op_m, x + r, y);
        doc->addPathSegment(PL_Op_c, x + r, y + k, x + k, y + r, x, y + r);
        doc->addPathSegment(PL_Op_c, x - k, y + r, x - r, y + k, x - r, y);
        doc->addPathSegment(PL_Op_c, x - r, y - k, x - k, y - r, x, y - r);
        doc->addPathSegment(PL_Op_c, x + k, y - r, x + r, y - k, x + r, y);
        return PL_OK;
    });
}

PL_ERROR pl_Paint(C_Pdf* doc, PL_OperatorE mode, unsigned char percent)
{
    return PdfGuarded(doc, [&] { return doc->paintPath(mode, percent); });
}

PL_ERROR pl_PathClip(C_Pdf* doc, PL_PointTD* points, int count, PL_OperatorE rule)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        // No points is allowed with a count of 0. A negative count with an array is passed on as
        // 0.
        if (count != 0 && !points)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        std::vector<float> converted;
        if (count > 0) {
            converted.reserve(2 * static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                // A copy, because flipY changes its argument and the caller's points must stay as
                // they are.
                float y = points[i].y;
                doc->flipY(y);
                converted.push_back(points[i].x);
                converted.push_back(y);
            }
        }
        return doc->pathClip(converted.data(), count > 0 ? count : 0, rule);
    });
}

PL_ERROR pl_SetLineWidth(C_Pdf* doc, float width)
{
    // The comparison also turns a width that is not a number into 0.
    return PdfGuarded(doc, [&] { return doc->setLineWidth(width > 0 ? width : 0); });
}

PL_ERROR pl_SetLineCap(C_Pdf* doc, PL_LineCapE cap)
{
    return PdfGuarded(doc, [&] { return doc->setLineCap(cap); });
}

PL_ERROR pl_SetLineJoin(C_Pdf* doc, PL_LineJoinE join)
{
    return PdfGuarded(doc, [&] { return doc->setLineJoin(join); });
}

PL_ERROR pl_SetMiterLimit(C_Pdf* doc, float limit)
{
    return PdfGuarded(doc, [&] {
        // The miter length is never shorter than the line width, so a ratio below 1 has no meaning
        // in PDF.
        return limit < 1.0f ? doc->raise(PL_ERR_INVALID_MITER_LIMIT) : doc->setMiterLimit(limit);
    });
}

PL_ERROR pl_SetLineType(C_Pdf* doc, PL_LinePatternTD* pattern)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!pattern || (pattern->count > 0 && !pattern->lengths))
            return doc->raise(PL_ERR_EMPTY_POINTER);
        PdfFloatVec dash;
        dash.precision = doc->precision;
        // With a count of 0 the values stay empty, which PDF draws as a solid line.
        if (pattern->count > 0)
            dash.values.assign(pattern->lengths, pattern->lengths + pattern->count);
        dash.extra = pattern->phase;
        return doc->setDashPattern(dash);
    });
}

PL_ERROR pl_SetIntent(C_Pdf* doc, PL_RenderingIntentE intent)
{
    return PdfGuarded(doc, [&] { return doc->setRenderingIntent(intent); });
}

// All fields are copied whether or not their flag is set. The flags travel along and decide later
// which of them count when setGraphState compares states.
PL_ERROR pl_SetGraphState(C_Pdf* doc, const PL_GraStateTD& in)
{
    return PdfGuarded(doc, [&] {
        PdfExtGState s;
        s.precision = doc->precision;
        s.flags = in.flags;
        s.blendMode = in.blendMode;
        s.strokeAlpha = in.strokeAlpha;
        s.fillAlpha = in.fillAlpha;
        s.alphaIsShape = in.alphaIsShape;
        s.textKnockout = in.textKnockout;
        s.strokeOverprint = in.strokeOverprint;
        s.fillOverprint = in.fillOverprint;
        s.overprintMode = in.overprintMode;
        s.renderingIntent = in.renderingIntent;
        s.flatness = in.flatness;
        s.smoothness = in.smoothness;
        s.strokeAdjustment = in.strokeAdjustment;
        // Checked before setGraphState, so that a state the conformance level refuses is not added
        // to the resources of the page.
        if (PL_ERROR e = doc->checkGraphicsStateConformance(s))
            return e;
        return doc->setGraphState(s);
    });
}

// The operator chooses the side and the kind of colour. Components it does not use are still
// passed on, but a grey operator writes c1 alone.
PL_ERROR pl_SetColor(C_Pdf* doc, PL_OperatorE op, float c1, float c2, float c3, float c4)
{
    return PdfGuarded(doc, [&] { return doc->setColorOperator(op, c1, c2, c3, c4); });
}
