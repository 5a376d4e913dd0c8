#pragma once

// Pages of existing PDF files placed as forms. One C_ImpPdf per source:
// opened from a path or a stream (which must outlive the object), checked
// (pl_ImpPdf_Check), a page selected (pl_ImpPdf_SetPgNo) and placed into a
// rectangle (pl_ImpPdf_Do, pl_ImpPdf_DoEx) any number of times; the page
// becomes one form XObject of the document, written at its first placement
// and shared by every later one, also of another C_ImpPdf of the same
// source. Released only by pl_ImpPdf_Finish. A source that cannot be
// opened keeps its error (3332 ...), which the queries report again.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfPaintLib.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
#include <iosfwd>

// Which box of an imported page is used: 1 to 5 the media, crop, bleed,
// trim or art box; any other value the crop box clipped to the media box.
enum PL_ImpPdf_BoxModeE : int32_t {};
// Whether annotations and form fields of imported pages are taken over:
// RynPageImportNS_AnnotsEnableE and RynPageImportNS_AcroFormsEnableE, the
// page import's option types (through PdfTypes.h).

// Security of an imported file: the password kind, the permission flags
// and a third security value.
struct PL_ImpPdf_EncryptInfoTD {
    int32_t passwordKind;
    int32_t permissions;
    int32_t extra;
};

RYNPDFOUT_API PL_ERROR pl_ImpPdf_Initial(C_Pdf* doc, const char* path, C_ImpPdf** out);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_Initial_Stream(
    C_Pdf* doc, std::istream& in, C_ImpPdf** out, const char* name);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_Check(C_Pdf* doc, C_ImpPdf* imported);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_Confirm(C_Pdf* doc, C_ImpPdf* imported);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetSecurity(
    C_Pdf* doc, C_ImpPdf* imported, PL_ImpPdf_EncryptInfoTD& info, const char* password);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetPgCount(C_Pdf* doc, C_ImpPdf* imported, int& count);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetVer(C_Pdf* doc, C_ImpPdf* imported, PL_Version& version);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_SetPgNo(C_Pdf* doc, C_ImpPdf* imported, int page);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetPgBox(
    C_Pdf* doc, C_ImpPdf* imported, PL_ImpPdf_BoxModeE mode, PL_RectangleTD& box);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetPgSizeEx(
    C_Pdf* doc, C_ImpPdf* imported, PL_PointTD& origin, float& width, float& height);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetPgSize(
    C_Pdf* doc, C_ImpPdf* imported, float& width, float& height);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetPgRotate(C_Pdf* doc, C_ImpPdf* imported, int& rotate);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_SetBoxMode(
    C_Pdf* doc, C_ImpPdf* imported, PL_ImpPdf_BoxModeE mode);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_IsTaggedPDF(C_Pdf* doc, C_ImpPdf* imported, bool& tagged);
// No error check: the number of output intents taken over from the
// source (PDF/X or PDF/A documents only).
RYNPDFOUT_API void pl_ImpPdf_GetOutputIntentCount(C_Pdf* doc, C_ImpPdf* imported, int& count);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_GetOutputIntent(
    C_Pdf* doc, C_ImpPdf* imported, unsigned int& handle, int n);
// In a top-down document (x, y) is converted as pl_PutImage converts it
// (y measured from the top to the rectangle's lower edge). DoEx converts
// (cx, cy), the placement box's corner, the same way: a caller of a
// top-down document that holds the box as the source gives it (bottom-up,
// pl_ImpPdf_GetPgBox) places with pl_ImpPdf_Do, which uses the box of the
// selected page and mode.
RYNPDFOUT_API PL_ERROR pl_ImpPdf_Do(
    C_Pdf* doc, C_ImpPdf* imported, float x, float y, float width, float height);
RYNPDFOUT_API PL_ERROR pl_ImpPdf_DoEx(C_Pdf* doc, C_ImpPdf* imported, float x, float y, float width,
    float height, float cx, float cy, float cwidth, float cheight);
// Sets *imported to null.
RYNPDFOUT_API void pl_ImpPdf_Finish(C_Pdf* doc, C_ImpPdf** imported);
RYNPDFOUT_API void pl_SetAnnotsEnableOpt(C_Pdf* doc, RynPageImportNS_AnnotsEnableE enable);
RYNPDFOUT_API void pl_SetAcroFormEnableOpt(C_Pdf* doc, RynPageImportNS_AcroFormsEnableE enable);
