#pragma once

// Document options and metadata of the flat interface. Options are set after
// pl_SetPdfVersion (which resets the encryption settings) and before
// pl_OpenPdf; object streams, compression, XMP data and document
// information may still change before pl_ClosePdf. Setters without a result
// cannot fail.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfTypes.h>

#include <unicode/unistr.h>

#include <iosfwd>

// Object streams and a cross-reference stream; honoured from PDF 1.5 on,
// ignored under earlier versions.
RYNPDFOUT_API void pl_SetObjOpt(C_Pdf* doc, bool on);

// Image compression and the switch that compresses content, font and object
// streams with Flate. A null record does nothing.
RYNPDFOUT_API void pl_PutCompressOpt(C_Pdf* doc, PL_CompressOptionTD* options);
RYNPDFOUT_API void pl_PutCompressOpt2(C_Pdf* doc, const PL_CompressOption2TD& options);
RYNPDFOUT_API void pl_PutDownSampling(C_Pdf* doc, const PL_ImgDownSampleTD& sampling);

// Binary stream data written as ASCII (ASCII85 after Flate, hex strings).
RYNPDFOUT_API void pl_PutASCIIFilter(C_Pdf* doc, bool on);

// Image options kept for the image writer.
RYNPDFOUT_API void pl_SetImgCompOpt(C_Pdf* doc, PL_ImageCompModeE mode);
RYNPDFOUT_API void pl_SetTransImgProcMode(C_Pdf* doc, PL_ImgProcModeE mode);
// Stored with bit 0x20 added below PDF 1.4 and bit 0x10 below PDF 1.5.
RYNPDFOUT_API void pl_SetNoPassOpt(C_Pdf* doc, PL_GSTypeE kinds);
RYNPDFOUT_API void pl_SetNoBitConvOpt(C_Pdf* doc, bool on);
// Source 10 turns the conversion off.
RYNPDFOUT_API void pl_SetCSConvOpt(C_Pdf* doc, PL_ImgCSSrcE source, PL_ImgCSDstE target);
RYNPDFOUT_API void pl_PutEncodeOpt(C_Pdf* doc, bool on);
// A character without a glyph in the current font fails the text call.
RYNPDFOUT_API void pl_PutMissGlyphOpt(C_Pdf* doc, bool on);

// Viewer settings of the catalog.
RYNPDFOUT_API void pl_PutPageModeOpt(C_Pdf* doc, PL_PageModeE mode);
RYNPDFOUT_API void pl_PutPageLayoutOpt(C_Pdf* doc, PL_PageLayoutE layout);
// 3324 for a null record.
RYNPDFOUT_API PL_ERROR pl_PutViewPreferences(C_Pdf* doc, PL_ViewPrefTD* preferences);
// The label of the pages from the 0-based page index on; a null or empty
// prefix is empty. A later call for the same page replaces the label.
RYNPDFOUT_API PL_ERROR pl_PutPageLabelOpt(
    C_Pdf* doc, int page, PL_PageLabelE style, const char16_t* prefix, int start);
// Base of relative URIs; an empty text keeps the earlier one.
RYNPDFOUT_API PL_ERROR pl_SetBaseUri(C_Pdf* doc, const icu::UnicodeString& uri);
// The document language ("Lang"); null keeps the earlier one, an empty
// text removes it.
RYNPDFOUT_API PL_ERROR pl_SetDocumentLang(C_Pdf* doc, const char* language);

// What the viewer does when it opens the document: show a destination
// (null does nothing), a named destination (UTF-8), or run an action.
RYNPDFOUT_API void pl_PutOpenAction(C_Pdf* doc, PL_DestTD* destination);
RYNPDFOUT_API void pl_PutOpenActionByName(C_Pdf* doc, const unsigned char* name);
// The handle stays stored; 3222 when no action has it.
RYNPDFOUT_API PL_ERROR pl_PutOpenActionByHandle(C_Pdf* doc, unsigned int handle);

// Passwords, permissions and revision of the standard security handler.
// 3324 for a null record; 3318 when the user password equals the master
// password, 3319 or 3320 for a password with characters outside space to
// tilde (nothing is stored then). Encryption is not offered yet: a document
// with a password or permissions other than -4 fails at pl_OpenPdf with
// 3399.
RYNPDFOUT_API PL_ERROR pl_PutEncryptOpt(C_Pdf* doc, PL_EncryptOptionTD* options);

// PDF/X and PDF/A options; always 0.
RYNPDFOUT_API PL_ERROR pl_SetPdfXOpt(C_Pdf* doc, PL_InvalidPdfXActionE option);
RYNPDFOUT_API PL_ERROR pl_SetPdfAOpt(C_Pdf* doc, PL_InvalidPdfAActionE option);
RYNPDFOUT_API PL_ERROR pl_SetPdfXCSConvOpt(C_Pdf* doc, bool on);
RYNPDFOUT_API PL_ERROR pl_SetPdfACSConvOpt(C_Pdf* doc, bool on);

// Tagged PDF, set before the first page: pages carry StructParents and the
// catalog MarkInfo, the structure tree and Lang (PdfInteractiveLib.h for
// the structure calls). The option's bit of value 2 lets structure calls
// outside tagged mode pass with 0.
RYNPDFOUT_API void pl_SetTaggedPdfMode(C_Pdf* doc, bool on);
RYNPDFOUT_API PL_ERROR pl_SetTaggedPdfOpt(C_Pdf* doc, PL_InvalidTaggedPDFActionE option);

// Document information; 3324 for a null record.
RYNPDFOUT_API PL_ERROR pl_SetDocInfo(C_Pdf* doc, PL_InfoTD* info);
RYNPDFOUT_API PL_ERROR pl_SetDocInfo2(C_Pdf* doc, PL_Info2TD* info);

// The caller's XMP packet: the bytes from the stream's position to its end
// (3303 when they cannot be read; the position is kept), or length bytes.
// No bytes keep the earlier packet.
RYNPDFOUT_API PL_ERROR pl_SetXMPData(C_Pdf* doc, std::istream& in);
RYNPDFOUT_API void pl_SetXMPData(C_Pdf* doc, const char* bytes, int length);

// Piece information for the form being defined.
RYNPDFOUT_API PL_ERROR pl_SetPieceInfo(C_Pdf* doc, const PL_PieceInfoTD& info);

// Output intents. Not offered yet: loading fails with 3399, and so does
// selecting one when a PDF/X or PDF/A level is set (without one selecting
// does nothing and gives 0).
RYNPDFOUT_API PL_ERROR pl_SetOutputIntent(
    C_Pdf* doc, unsigned int handle, PL_OutputIntent_OptionE option);
RYNPDFOUT_API PL_ERROR pl_LoadStdOutputIntent(
    C_Pdf* doc, PL_OutIntentStdE condition, unsigned int& handle, const PL_OI_PropTD* properties);
RYNPDFOUT_API PL_ERROR pl_LoadGenOutputIntent(C_Pdf* doc, unsigned int profile,
    const PL_OI_PropTD& properties, unsigned int& handle, bool keepProfile);
