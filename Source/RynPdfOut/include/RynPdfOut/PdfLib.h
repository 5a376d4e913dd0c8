#pragma once

// The flat interface of the PDF writer. Every function takes the document
// made by pl_Initial; only pl_Finish and pl_Abort accept a null document.
// No exception leaves these functions: failures are PL_ERROR codes, and the
// text of the last one is kept in the document (pl_GetErrorMessage).

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfFontLib.h>
#include <RynPdfOut/PdfFunctionLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfImportLib.h>
#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfNavigationLib.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPaintLib.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTextLib.h>
#include <RynPdfOut/PdfTypes.h>

#include <unicode/unistr.h>

#include <iosfwd>

// Creates a document and stores it in *doc. Reals are written with
// precision decimals (clamped to 0..5). The third argument is reserved. When
// the document cannot be made, *doc is null and the result is 3317.
RYNPDFOUT_API PL_ERROR pl_Initial(C_Pdf** doc, int precision, bool reserved = false);

// Frees the document; a null *doc does nothing. *doc is left as it was and
// must not be used again. Always 0.
RYNPDFOUT_API PL_ERROR pl_Finish(C_Pdf** doc);

// Abandons the document: nothing more is written, a file the document
// opened itself is deleted, and the document is freed. A null *doc does
// nothing.
RYNPDFOUT_API void pl_Abort(C_Pdf** doc);

// Chooses the PDF version with its PDF/X and PDF/A parts. Versions outside
// 1.3 to 1.7 fail with 3326 and change nothing. Resets the encryption key
// length, the permissions and the version flags.
RYNPDFOUT_API PL_ERROR pl_SetPdfVersion(C_Pdf* doc, PL_Version version);

// Whether a version code asks for PDF/X, or for PDF/A.
RYNPDFOUT_API bool pl_IsPDFX(PL_Version version);
RYNPDFOUT_API bool pl_IsPDFA(PL_Version version);

// The text of the last error, zero-terminated; valid until the next error
// is recorded or the document is freed. It stays after later successful
// calls.
RYNPDFOUT_API const char16_t* pl_GetErrorMessage(C_Pdf* doc);

// Sets the last error code to 0; the message stays.
RYNPDFOUT_API void pl_ClearErrCode(C_Pdf* doc);

// Opens the document on a file the document creates (an empty path gives
// 3316, a file that cannot be made 3301), or on the caller's stream, which
// stays the caller's. coord 1 takes top-down coordinates; width and height
// are the size of pages that set none. The narrow path is UTF-8; null
// counts as empty.
RYNPDFOUT_API PL_ERROR pl_OpenPdf(
    C_Pdf* doc, const icu::UnicodeString& path, PL_CoordTypeE coord, float width, float height);
RYNPDFOUT_API PL_ERROR pl_OpenPdf(
    C_Pdf* doc, const char* path, PL_CoordTypeE coord, float width, float height);
RYNPDFOUT_API PL_ERROR pl_OpenPdf_Stream(
    C_Pdf* doc, std::ostream& out, PL_CoordTypeE coord, float width, float height);

// Finishes the document: what is pending, the catalog, the information
// dictionary and the cross-reference section. A second call returns 0 and
// writes nothing; 3324 when no output is open.
RYNPDFOUT_API PL_ERROR pl_ClosePdf(C_Pdf* doc);

// Closes the document's own file for a pause (3324 for a caller's stream);
// pl_ReOpenPdf opens it again for appending. pl_ClosePdf and pl_Finish
// reopen a paused document themselves.
RYNPDFOUT_API PL_ERROR pl_ClosePdf_Temp(C_Pdf* doc);
RYNPDFOUT_API PL_ERROR pl_ReOpenPdf(C_Pdf* doc);

// Text written as comment lines after the header, one "%" line per line:
// the bytes from the stream's position to its end (3303 when they cannot be
// read; the position is kept), or length bytes.
RYNPDFOUT_API PL_ERROR pl_SetHeaderComment(C_Pdf* doc, std::istream& in);
RYNPDFOUT_API void pl_SetHeaderComment(C_Pdf* doc, const char* bytes, int length);
