#pragma once

// Paths, painting, clipping, the graphics state and device colours of the
// PDF writer. Drawing acts on the content stream being written (a page, or
// a form, pattern or appearance); without one it does nothing. With
// top-down coordinates every point is converted; widths, heights and radii
// never are.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

enum PL_LineCapE : int32_t {
    PL_CapButt = 0,
    PL_CapRound = 1,
    PL_CapSquare = 2,
};

enum PL_LineJoinE : int32_t {
    PL_JoinMiter = 0,
    PL_JoinRound = 1,
    PL_JoinBevel = 2,
};

enum PL_RenderingIntentE : int32_t {
    PL_IntentRelativeColorimetric = 1,
    PL_IntentAbsoluteColorimetric = 2,
    PL_IntentSaturation = 3,
    PL_IntentPerceptual = 4,
    PL_IntentUnknown = 5,
};

// Graphics-state parameters of an ExtGState resource; only those whose bit
// is set in flags count: 0x1 blendMode (0 Normal to 15 Luminosity), 0x2 CA,
// 0x4 ca, 0x8 AIS, 0x10 TK, 0x20 OP, 0x40 op, 0x80 OPM, 0x100 RI, 0x200 FL,
// 0x400 SM, 0x800 SA.
struct PL_GraStateTD {
    uint32_t flags;
    int32_t blendMode;
    float strokeAlpha; // CA
    float fillAlpha; // ca
    bool alphaIsShape;
    bool textKnockout;
    bool strokeOverprint;
    bool fillOverprint;
    int32_t overprintMode;
    int32_t renderingIntent; // PL_RenderingIntentE
    float flatness;
    float smoothness;
    bool strokeAdjustment;
};

// A dash pattern: count dash lengths and the phase; count 0 is solid.
struct PL_LinePatternTD {
    int32_t count;
    const float* lengths;
    float phase;
};

struct PL_PointTD {
    float x, y;
};

// Path construction: recorded, written when the path is painted or clipped.
RYNPDFOUT_API PL_ERROR pl_GraphicTo(C_Pdf* doc, float x, float y);
RYNPDFOUT_API PL_ERROR pl_LineTo(C_Pdf* doc, float x, float y);
RYNPDFOUT_API PL_ERROR pl_CurveTo(
    C_Pdf* doc, float x1, float y1, float x2, float y2, float x3, float y3);
RYNPDFOUT_API PL_ERROR pl_CurveTo_v(C_Pdf* doc, float x2, float y2, float x3, float y3);
RYNPDFOUT_API PL_ERROR pl_CurveTo_y(C_Pdf* doc, float x1, float y1, float x3, float y3);
RYNPDFOUT_API PL_ERROR pl_Rect(C_Pdf* doc, float x, float y, float width, float height);
RYNPDFOUT_API PL_ERROR pl_ClosePath(C_Pdf* doc);
RYNPDFOUT_API PL_ERROR pl_Circle(C_Pdf* doc, float x, float y, float r);

// Writes the recorded path and paints it by mode (PL_Op_f to PL_Op_BStar;
// 3308 for any other, after the path is written). percent above 0 on a
// fill mode asks for a percentage fill.
RYNPDFOUT_API PL_ERROR pl_Paint(C_Pdf* doc, PL_OperatorE mode, unsigned char percent);
// Makes the polygon of count points (or, with count 0, the recorded path)
// the clipping path; rule PL_Op_WStar is even-odd, anything else non-zero.
RYNPDFOUT_API PL_ERROR pl_PathClip(C_Pdf* doc, PL_PointTD* points, int count, PL_OperatorE rule);

// Graphics state. Width, dash and ExtGState are written only when they
// change.
RYNPDFOUT_API PL_ERROR pl_SetLineWidth(C_Pdf* doc, float width);
RYNPDFOUT_API PL_ERROR pl_SetLineCap(C_Pdf* doc, PL_LineCapE cap);
RYNPDFOUT_API PL_ERROR pl_SetLineJoin(C_Pdf* doc, PL_LineJoinE join);
// 3315 for a limit below 1.
RYNPDFOUT_API PL_ERROR pl_SetMiterLimit(C_Pdf* doc, float limit);
RYNPDFOUT_API PL_ERROR pl_SetLineType(C_Pdf* doc, PL_LinePatternTD* pattern);
// 3369 for a value outside 1 to 5.
RYNPDFOUT_API PL_ERROR pl_SetIntent(C_Pdf* doc, PL_RenderingIntentE intent);
// Nothing below PDF 1.4 or with flags 0.
RYNPDFOUT_API PL_ERROR pl_SetGraphState(C_Pdf* doc, const PL_GraStateTD& state);
// Colour operators PL_Op_g to PL_Op_SC with their components; 3307 for
// other codes. Device colours are written only when they change.
RYNPDFOUT_API PL_ERROR pl_SetColor(
    C_Pdf* doc, PL_OperatorE op, float c1, float c2, float c3, float c4);
