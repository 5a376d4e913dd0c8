#pragma once

// The flat interface of the PDF writer. Every function takes the document
// made by pl_Initial; only pl_Finish and pl_Abort accept a null document.
// No exception leaves these functions: failures are PL_ERROR codes, and the
// text of the last one is kept in the document (pl_GetErrorMessage).

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfTypes.h>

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

// The text of the last error, zero-terminated; valid until the next call on
// the document.
RYNPDFOUT_API const char16_t* pl_GetErrorMessage(C_Pdf* doc);
