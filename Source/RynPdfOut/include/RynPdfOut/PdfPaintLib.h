#pragma once

// Reusable drawing of the PDF writer: form XObjects, smooth shadings and
// patterns. A form or a tiling pattern is drawn like a small page between
// its begin and end calls; everything drawn in between (paths, colours,
// images, text, other forms) goes into its own content stream with its own
// resources. Handles and form numbers count from 1 and are never reused.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// A rectangle by its corners, in default user units.
struct PL_RectangleTD {
    float x1, y1, x2, y2;
};

// A smooth shading. Only the members its type reads are used.
struct PL_ShadingTD {
    int32_t shadingType; // 1 function-based, 2 axial, 3 radial, 4 to 7 mesh
    int32_t colorFamily; // PL_ColorKindE device family used without a handle
    int32_t colorSpace; // colour-space handle; 0 or below: the family
    float background[4]; // one per colour component; all 0: none
    float bbox[4]; // x1 y1 x2 y2; all 0: none
    int32_t antiAlias;
    int32_t domainCount; // at most 4
    float domain[4];
    uint8_t hasMatrix;
    float matrix[6];
    int32_t coordsCount; // at most 6
    float coords[6];
    uint8_t extend[2]; // at the start, at the end
    int32_t bitsPerFlag; // mesh shadings
    int32_t verticesPerRow;
    int32_t bitsPerCoordinate;
    int32_t bitsPerComponent;
    int32_t decodeCount;
    const float* decode;
    int32_t dataLength; // mesh data (types 4 to 7), owned by the caller
    const uint8_t* data;
    int32_t functionCount;
    const int32_t* functions; // function handles
};

// A tiling pattern. capture belongs to the writer: pl_BgnPattern1 sets it
// and pl_EndPattern1 clears it.
struct PdfTilingCapture;
struct PL_Pattern1TD {
    int32_t paintType; // 1 coloured, 2 uncoloured
    int32_t tilingType;
    float bbox[4];
    float xStep, yStep;
    int32_t hasMatrix;
    float matrix[6];
    PdfTilingCapture* capture;
};

// A shading pattern: a shading handle placed with a matrix.
struct PL_Pattern2TD {
    int32_t shading;
    int32_t hasMatrix;
    float matrix[6];
};

// Registers a shading; equal definitions share one handle. 3324 for a null
// record, 3344 for an unknown colour space, 3354 for an unknown function,
// 3365 for a negative radius or a mesh of type 4, 5 or 6.
RYNPDFOUT_API PL_ERROR pl_CreateShading(C_Pdf* doc, PL_ShadingTD* record, int& handle);
// Paints a shading over the current clipping area ("sh"); 3355 for an
// unknown handle. The shading must have been registered in this content
// stream for the stream's resources to name it.
RYNPDFOUT_API PL_ERROR pl_Shading(C_Pdf* doc, int handle);

// A tiling pattern is drawn between these two; the end writes it and gives
// its handle. 3324 for a null record or one that was not begun.
RYNPDFOUT_API PL_ERROR pl_BgnPattern1(C_Pdf* doc, PL_Pattern1TD* record);
RYNPDFOUT_API PL_ERROR pl_EndPattern1(C_Pdf* doc, PL_Pattern1TD* record, int& handle);
// As pl_BgnPattern1, for a top-down document: the cell is drawn with y
// running down (its point (x, y) is (x, -y) of the pattern space), as a
// page's content after a matrix is.
RYNPDFOUT_API PL_ERROR pl_BgnPattern1TopDown(C_Pdf* doc, PL_Pattern1TD* record);
// Registers a shading pattern (3355 for an unknown shading); equal ones
// share a handle. It is written at document close when something selected
// it.
RYNPDFOUT_API PL_ERROR pl_CreatePattern2(C_Pdf* doc, PL_Pattern2TD* record, int& handle);
// Selects a pattern for filling (PL_Op_scn) or stroking (PL_Op_SCN). An
// uncoloured tiling pattern needs colour (3345 without it); 3356 for an
// unknown handle.
RYNPDFOUT_API PL_ERROR pl_SetPattern(C_Pdf* doc, int handle, PL_OperatorE op, PL_ColorTD* colour);

// A form is drawn between these two; forms nest, and each end closes the
// form begun last and gives its number. The box is taken as given.
RYNPDFOUT_API PL_ERROR pl_BgnForm(C_Pdf* doc, const PL_RectangleTD& box);
RYNPDFOUT_API PL_ERROR pl_EndForm(C_Pdf* doc, int& formNumber);
// A form over a rectangle of the current stream, given as pl_Rect takes it,
// drawn in that stream's coordinates: in a top-down document its points
// are converted as the stream's are (pl_BgnForm's are taken as given).
// pl_PutForm with the same rectangle shows it where it was drawn.
RYNPDFOUT_API PL_ERROR pl_BgnFormAt(C_Pdf* doc, float x, float y, float w, float h);
// The form being defined (the innermost) gets no /Matrix mapping its box
// to the unit square: pl_PutForm and pl_SetSoftMask draw it with no matrix,
// where its box lies in the space it is drawn in, whatever rectangle they
// are given. Viewers then place its content exactly (poppler misplaces
// the cells of a pattern in a form whose matrix scales, and rounds the
// edges of such a group). 3359 with no form open.
RYNPDFOUT_API PL_ERROR pl_SetFormNatural(C_Pdf* doc);
// Draws a form so that its box fills the rectangle; 3359 for an unknown
// number.
RYNPDFOUT_API PL_ERROR pl_PutForm(C_Pdf* doc, int formNumber, float x, float y, float w, float h);

// Transparency, from PDF 1.4 (3399 below it). The form being drawn becomes
// a transparency group (3359 when no form is open): drawn as a whole, then
// composited; isolated and knockout as in PDF.
RYNPDFOUT_API PL_ERROR pl_SetFormGroup(C_Pdf* doc, bool isolated, bool knockout);
// What is drawn next in the current stream is masked by a form ended
// before (a transparency group; 3359 for an unknown number), drawn into
// the rectangle as pl_PutForm would draw it: by its luminosity, or by its
// coverage. Form 0 removes the mask. The mask lasts until the state it was
// set in is restored.
RYNPDFOUT_API PL_ERROR pl_SetSoftMask(
    C_Pdf* doc, int formNumber, bool luminosity, float x, float y, float w, float h);
