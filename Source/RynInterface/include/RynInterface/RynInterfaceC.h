/*
 * Exposes a C++ formatter object to C callers, and to C++ callers who want plain functions,
 * through an opaque pointer that carries the state between calls. A program creates a handle
 * first, sets options and any callbacks on it, calls ryn_execute for a run, reads the error and
 * page results from the same handle, and releases it last. Text crosses the boundary as terminated
 * strings, in UTF-8 and UTF-16 variants, and results are written to memory the caller owns.
 * Messages and page numbers can also be delivered through function pointers registered on the
 * handle. The option declarations form a generated block; the functions after it are kept apart
 * from it.
 */
#ifndef RYNINTERFACE_RYNINTERFACEC_H
#define RYNINTERFACE_RYNINTERFACEC_H

/* The formatter for C programs: one function per member of the C++ class,
   named ryn_ and the member's name, taking the handle first. Narrow text is
   UTF-8; the functions ending in W take UTF-16. Getters fill the caller's
   buffer (at most size - 1 elements and a terminator) and return it. */

#include <RynInterface/RynIfErrors.h>
#include <RynInterface/RynInterfaceExport.h>
#include <RynInterface/RynOptionTypes.h>

#ifdef __cplusplus
namespace RynInterface {
// Declared but not defined, so this header exposes no layout or members. Code that includes
// nothing more can hold and pass a pointer but cannot create an object by value, and should give
// the pointer to ryn_releaseRynObject, not to delete, which needs the full type.
class RynObj;
}
// In C++ the handle is the class itself, so a RynObj pointer and a RynObjHandle pointer are the
// same type and convert without a cast. C sees an unrelated struct instead; the two still link
// because extern "C" keeps parameter types out of the symbol names.
typedef RynInterface::RynObj RynObjHandle;
extern "C" {
#else
#include <stdbool.h>
#include <uchar.h>
// The struct is never completed here, so C code can use it through a pointer, while sizeof or a
// by-value copy fails to compile. The two includes above are needed in C alone, since bool and
// char16_t are built into C++; uchar.h requires a C11 library.
typedef struct RynObj RynObjHandle;
#endif

// There is no context argument, so a callback of this type has to find its own state through
// globals or the like; RynOnMessageProcEx avoids that. The type is declared inside extern "C", so
// a C++ program should declare its callback extern "C" too.
typedef void (*RynOnMessageProc)(RynIfErrorLevel level, long code, const char* message);
// The wide form differs in the message type alone. A cast between the two forms would compile, but
// the callback would then read UTF-16 units as bytes, or the reverse.
typedef void (*RynOnMessageProcW)(RynIfErrorLevel level, long code, const char16_t* message);
// The context pointer comes first here, although ryn_setOnMessageProcEx takes it last. One
// function can serve several handles by being registered with a different userData for each.
typedef void (*RynOnMessageProcEx)(void* userData, RynIfErrorLevel level, long code, const char* message);
// Takes the context pointer in the same first position as the narrow form, followed by UTF-16
// text.
typedef void (*RynOnMessageProcExW)(
    void* userData, RynIfErrorLevel level, long code, const char16_t* message);
// Returns nothing, so a callback has no return value with which to ask for the run to stop.
typedef void (*RynOnFormatPageProc)(long page);
// As with the message callbacks, the Ex form puts the context pointer before the other arguments.
typedef void (*RynOnFormatPageProcEx)(void* userData, long page);

/* A new handle, or null when it cannot be made. */
RYNINTERFACE_API RynObjHandle* ryn_createRynObject(void);
/* Releases a handle; null does nothing. */
RYNINTERFACE_API void ryn_releaseRynObject(RynObjHandle* h);
/* One run: 0, or the code of the error that ended it. */
RYNINTERFACE_API long ryn_execute(RynObjHandle* h);
// The handle is passed by value, so the caller's pointer is unchanged by this call. It does not
// stand in for ryn_releaseRynObject, which is still needed at the end.
RYNINTERFACE_API void ryn_clear(RynObjHandle* h);

// BEGIN option declarations, one per option of RynOptions.def (written by
// tools/interface-names; the InterfaceNames test checks them)
RYNINTERFACE_API RynFORMATTERTYPE ryn_getFormatterType(RynObjHandle* h);
// Like the other option setters it returns void, so the call itself gives no sign of whether the
// value was accepted.
RYNINTERFACE_API void ryn_setFormatterType(RynObjHandle* h, RynFORMATTERTYPE v);
// The size counts bytes here, terminator included: with size 8, a 12-byte value yields at most 7
// bytes and a terminator. The full length is not reported, so a result of exactly size - 1 bytes
// may have been cut, and the caller should retry with a larger buffer. The returned pointer is the
// caller's own buffer and must not be freed as a separate allocation.
RYNINTERFACE_API char* ryn_getDocumentURI(RynObjHandle* h, char* buffer, int size);
// The size counts char16_t elements, not bytes. For char16_t buf[256] pass 256; sizeof buf would
// give 512 and let the call write past the end. Characters outside the Basic Multilingual Plane
// use two elements each.
RYNINTERFACE_API char16_t* ryn_getDocumentURIW(RynObjHandle* h, char16_t* buffer, int size);
// Text in a local code page has to be converted to UTF-8 before the call. Plain ASCII needs no
// conversion, since its bytes are the same in both.
RYNINTERFACE_API void ryn_setDocumentURI(RynObjHandle* h, const char* v);
// A u"..." literal has the right type. wchar_t does not match in C++: it is a distinct type even
// on Windows, where it is also 16 bits wide, and on Linux it is normally 32 bits.
RYNINTERFACE_API void ryn_setDocumentURIW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getStylesheetURI(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getStylesheetURIW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setStylesheetURI(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setStylesheetURIW(RynObjHandle* h, const char16_t* v);
// This option holds the text itself where the DocumentURI option holds an address, so its value
// can be far longer. Choose the buffer size accordingly, or the result is cut short.
RYNINTERFACE_API char* ryn_getDocumentText(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getDocumentTextW(RynObjHandle* h, char16_t* buffer, int size);
// No length is passed, so the text ends at the first zero byte. Data in UTF-16 contains zero bytes
// for ASCII characters and would end almost at once; use the W function for it.
RYNINTERFACE_API void ryn_setDocumentText(RynObjHandle* h, const char* v);
// The text must end with a zero char16_t element; a single zero byte is not a terminator here.
RYNINTERFACE_API void ryn_setDocumentTextW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getStylesheetText(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getStylesheetTextW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setStylesheetText(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setStylesheetTextW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getStylesheetTitle(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getStylesheetTitleW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setStylesheetTitle(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setStylesheetTitleW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getOutputFilePath(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getOutputFilePathW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setOutputFilePath(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setOutputFilePathW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getOutputFOPath(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getOutputFOPathW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setOutputFOPath(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setOutputFOPathW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getPrinterSettingURI(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getPrinterSettingURIW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setPrinterSettingURI(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPrinterSettingURIW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getPrinterName(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getPrinterNameW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setPrinterName(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPrinterNameW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API bool ryn_getGdiTextAntialias(RynObjHandle* h);
// The parameter is a real bool, so C converts any nonzero argument to true: passing 2 sets true.
// The options declared as long receive the number as given.
RYNINTERFACE_API void ryn_setGdiTextAntialias(RynObjHandle* h, bool v);
RYNINTERFACE_API bool ryn_getGdiLineartSmoothing(RynObjHandle* h);
RYNINTERFACE_API void ryn_setGdiLineartSmoothing(RynObjHandle* h, bool v);
RYNINTERFACE_API bool ryn_getGdiImageSmoothing(RynObjHandle* h);
RYNINTERFACE_API void ryn_setGdiImageSmoothing(RynObjHandle* h, bool v);
// The width of long depends on the platform: 32 bits on 64-bit Windows, 64 bits on 64-bit Linux. A
// binding from another language has to use the platform's C long for these functions, not a fixed
// size.
RYNINTERFACE_API long ryn_getStartPage(RynObjHandle* h);
RYNINTERFACE_API void ryn_setStartPage(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getEndPage(RynObjHandle* h);
RYNINTERFACE_API void ryn_setEndPage(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getStartVolume(RynObjHandle* h);
RYNINTERFACE_API void ryn_setStartVolume(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getEndVolume(RynObjHandle* h);
RYNINTERFACE_API void ryn_setEndVolume(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getMultiVolume(RynObjHandle* h);
RYNINTERFACE_API void ryn_setMultiVolume(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPrnCopies(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPrnCopies(RynObjHandle* h, long v);
// Declared as long and not bool, so test the result against zero instead of comparing it with
// true, which in C is the number 1.
RYNINTERFACE_API long ryn_getPrnCollate(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPrnCollate(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getBatchPrint(RynObjHandle* h);
RYNINTERFACE_API void ryn_setBatchPrint(RynObjHandle* h, long v);
// Uses the same level type as the message callbacks and ryn_getErrorLevel, so values from all
// three can be compared directly.
RYNINTERFACE_API RynIfErrorLevel ryn_getExitLevel(RynObjHandle* h);
RYNINTERFACE_API void ryn_setExitLevel(RynObjHandle* h, RynIfErrorLevel v);
RYNINTERFACE_API RynErrorStreamType ryn_getErrorStreamType(RynObjHandle* h);
RYNINTERFACE_API void ryn_setErrorStreamType(RynObjHandle* h, RynErrorStreamType v);
RYNINTERFACE_API char* ryn_getBaseURI(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getBaseURIW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setBaseURI(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setBaseURIW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getExternalXSLT(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getExternalXSLTW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setExternalXSLT(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setExternalXSLTW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getXSLTParamFormat(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getXSLTParamFormatW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setXSLTParamFormat(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setXSLTParamFormatW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getHtmlDefaultCharset(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getHtmlDefaultCharsetW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setHtmlDefaultCharset(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setHtmlDefaultCharsetW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API long ryn_getTwoPassFormatting(RynObjHandle* h);
RYNINTERFACE_API void ryn_setTwoPassFormatting(RynObjHandle* h, long v);
RYNINTERFACE_API char* ryn_getWatermarkText(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getWatermarkTextW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setWatermarkText(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setWatermarkTextW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getWatermarkFontFamily(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getWatermarkFontFamilyW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setWatermarkFontFamily(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setWatermarkFontFamilyW(RynObjHandle* h, const char16_t* v);
// The weight travels as text, so a number held by the caller has to be formatted into a string
// first.
RYNINTERFACE_API char* ryn_getWatermarkFontWeight(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getWatermarkFontWeightW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setWatermarkFontWeight(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setWatermarkFontWeightW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getWatermarkFontStyle(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getWatermarkFontStyleW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setWatermarkFontStyle(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setWatermarkFontStyleW(RynObjHandle* h, const char16_t* v);
// Opacity is also a string here, not a floating-point value. A C program that formats a number
// with printf should note that the decimal separator follows the current locale.
RYNINTERFACE_API char* ryn_getWatermarkOpacity(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getWatermarkOpacityW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setWatermarkOpacity(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setWatermarkOpacityW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API RynPDFVERSION ryn_getPdfVersion(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfVersion(RynObjHandle* h, RynPDFVERSION v);
RYNINTERFACE_API RynPDFENCRYPTLEVEL ryn_getPdfEncryptLevel(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfEncryptLevel(RynObjHandle* h, RynPDFENCRYPTLEVEL v);
// The master and user passwords have setters but no getters, so a value cannot be read back
// through this interface. A caller that needs it later must keep its own copy.
RYNINTERFACE_API void ryn_setPdfMasterPassword(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPdfMasterPasswordW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API void ryn_setPdfUserPassword(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPdfUserPasswordW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API long ryn_getPdfNoPrinting(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoPrinting(RynObjHandle* h, long v);
// Separate from the PdfNoPrinting option above: that one is a long, this one takes a
// RynPDFPRINTALLOW value, so the arguments of the two setters are not interchangeable.
RYNINTERFACE_API RynPDFPRINTALLOW ryn_getPdfPrintingAllowed(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfPrintingAllowed(RynObjHandle* h, RynPDFPRINTALLOW v);
RYNINTERFACE_API long ryn_getPdfNoChanging(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoChanging(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfNoContentCopying(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoContentCopying(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfNoAddingOrChangingComments(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoAddingOrChangingComments(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfNoFillForm(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoFillForm(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfNoAccessibility(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoAccessibility(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfNoAssembleDoc(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoAssembleDoc(RynObjHandle* h, long v);
// The Ex form carries a RynEMBEDALLFONT value where the plain form below carries a long. In this
// pair Ex marks a different value type; in the callback functions it marks the added userData
// argument.
RYNINTERFACE_API RynEMBEDALLFONT ryn_getPdfEmbedAllFontsEx(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfEmbedAllFontsEx(RynObjHandle* h, RynEMBEDALLFONT v);
RYNINTERFACE_API long ryn_getPdfEmbedAllFonts(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfEmbedAllFonts(RynObjHandle* h, long v);
RYNINTERFACE_API char* ryn_getPdfEmbedFonts(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getPdfEmbedFontsW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setPdfEmbedFonts(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPdfEmbedFontsW(RynObjHandle* h, const char16_t* v);
// This percentage is a long, while the JPEG quality functions further down use int. The difference
// matters to foreign bindings wherever the two types have different sizes.
RYNINTERFACE_API long ryn_getPdfEmbedSubsetFontPercentage(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfEmbedSubsetFontPercentage(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfErrorOnEmbedFault(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfErrorOnEmbedFault(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfErrorOnMissingGlyph(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfErrorOnMissingGlyph(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfErrorOnPDFXFault(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfErrorOnPDFXFault(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfTag(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfTag(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfLinearize(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfLinearize(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfSignature(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfSignature(RynObjHandle* h, long v);
RYNINTERFACE_API char* ryn_getPdfSignatureName(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getPdfSignatureNameW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setPdfSignatureName(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPdfSignatureNameW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getPdfCertificateName(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getPdfCertificateNameW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setPdfCertificateName(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPdfCertificateNameW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API RynPDFIMAGECOMPRESSION ryn_getPdfImageCompression(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfImageCompression(RynObjHandle* h, RynPDFIMAGECOMPRESSION v);
// Grayscale images share the compression type of the functions just above, so one value can be
// passed to both setters.
RYNINTERFACE_API RynPDFIMAGECOMPRESSION ryn_getPdfGrayscaleImageCompression(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfGrayscaleImageCompression(
    RynObjHandle* h, RynPDFIMAGECOMPRESSION v);
// Monochrome images have a compression type of their own. Do not pass a RynPDFIMAGECOMPRESSION
// value to the setter: a C compiler may accept the mix silently, and the number would then be read
// as a member of the other type.
RYNINTERFACE_API RynMONOCHROMECOMPRESSION ryn_getPdfMonochromeImageCompression(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfMonochromeImageCompression(
    RynObjHandle* h, RynMONOCHROMECOMPRESSION v);
RYNINTERFACE_API int ryn_getPdfJPEGQuality(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfJPEGQuality(RynObjHandle* h, int v);
RYNINTERFACE_API int ryn_getPdfGrayscaleJPEGQuality(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfGrayscaleJPEGQuality(RynObjHandle* h, int v);
// One down-sampling type serves the three groups that follow, the plain, grayscale and monochrome
// ones, unlike compression, where monochrome differs.
RYNINTERFACE_API RynIMAGEDOWNSAMPLING ryn_getPdfImageDownSampling(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfImageDownSampling(RynObjHandle* h, RynIMAGEDOWNSAMPLING v);
RYNINTERFACE_API RynIMAGEDOWNSAMPLING ryn_getPdfGrayscaleImageDownSampling(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfGrayscaleImageDownSampling(RynObjHandle* h, RynIMAGEDOWNSAMPLING v);
RYNINTERFACE_API RynIMAGEDOWNSAMPLING ryn_getPdfMonochromeImageDownSampling(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfMonochromeImageDownSampling(
    RynObjHandle* h, RynIMAGEDOWNSAMPLING v);
// Target and DPI are separate plain int options, and the plain, grayscale and monochrome groups
// each have both. The compiler cannot tell them apart, so a value passed to the wrong setter goes
// unnoticed.
RYNINTERFACE_API int ryn_getPdfImageDownSamplingTarget(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfImageDownSamplingTarget(RynObjHandle* h, int v);
RYNINTERFACE_API int ryn_getPdfGrayscaleImageDownSamplingTarget(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfGrayscaleImageDownSamplingTarget(RynObjHandle* h, int v);
RYNINTERFACE_API int ryn_getPdfImageDownSamplingDPI(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfImageDownSamplingDPI(RynObjHandle* h, int v);
RYNINTERFACE_API int ryn_getPdfGrayscaleImageDownSamplingDPI(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfGrayscaleImageDownSamplingDPI(RynObjHandle* h, int v);
RYNINTERFACE_API int ryn_getPdfMonochromeImageDownSamplingTarget(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfMonochromeImageDownSamplingTarget(RynObjHandle* h, int v);
RYNINTERFACE_API int ryn_getPdfMonochromeImageDownSamplingDPI(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfMonochromeImageDownSamplingDPI(RynObjHandle* h, int v);
RYNINTERFACE_API long ryn_getPdfPutImageColorProfile(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfPutImageColorProfile(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfCompressContentStream(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfCompressContentStream(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getPdfUseLaunchForRelativeURI(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfUseLaunchForRelativeURI(RynObjHandle* h, long v);
RYNINTERFACE_API RynPDFRGBCONVERSION ryn_getPdfRGBConversion(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfRGBConversion(RynObjHandle* h, RynPDFRGBCONVERSION v);
RYNINTERFACE_API int ryn_getPdfRasterizeResolution(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfRasterizeResolution(RynObjHandle* h, int v);
// Width and height are strings in both directions, so reading one back needs a buffer and, for
// arithmetic, parsing by the caller.
RYNINTERFACE_API char* ryn_getPdfOutputWidth(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getPdfOutputWidthW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setPdfOutputWidth(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPdfOutputWidthW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getPdfOutputHeight(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getPdfOutputHeightW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setPdfOutputHeight(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setPdfOutputHeightW(RynObjHandle* h, const char16_t* v);
// From here to the SVG options the values are bool again, after a run of long and int options, so
// a foreign binding must switch to a one-byte type on the usual platforms.
RYNINTERFACE_API bool ryn_getPdfReversePage(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfReversePage(RynObjHandle* h, bool v);
RYNINTERFACE_API bool ryn_getPdfImport3DAnnotation(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfImport3DAnnotation(RynObjHandle* h, bool v);
RYNINTERFACE_API bool ryn_getPdfConvertImageColorSpace(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfConvertImageColorSpace(RynObjHandle* h, bool v);
RYNINTERFACE_API RynSVGVERSION ryn_getSvgVersion(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgVersion(RynObjHandle* h, RynSVGVERSION v);
RYNINTERFACE_API long ryn_getSvgGzipCompression(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgGzipCompression(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getSvgEmbedAllFonts(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgEmbedAllFonts(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getSvgErrorOnEmbedFault(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgErrorOnEmbedFault(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getSvgSingleFile(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgSingleFile(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getSvgImageRename(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgImageRename(RynObjHandle* h, long v);
RYNINTERFACE_API long ryn_getSvgSinglePageNumber(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgSinglePageNumber(RynObjHandle* h, long v);
RYNINTERFACE_API char* ryn_getSvgFormat(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getSvgFormatW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setSvgFormat(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setSvgFormatW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getSvgEmbedFonts(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getSvgEmbedFontsW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setSvgEmbedFonts(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setSvgEmbedFontsW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getSvgImagePrefix(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getSvgImagePrefixW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setSvgImagePrefix(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setSvgImagePrefixW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API char* ryn_getSvgImageCopyPath(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getSvgImageCopyPathW(RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setSvgImageCopyPath(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setSvgImageCopyPathW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API RynIMAGECONVERSION ryn_getSvgImageConversion(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgImageConversion(RynObjHandle* h, RynIMAGECONVERSION v);
RYNINTERFACE_API int ryn_getSvgJPEGQuality(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgJPEGQuality(RynObjHandle* h, int v);
RYNINTERFACE_API RynIMAGEPROCTYPE ryn_getSvgImageProcessingType(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgImageProcessingType(RynObjHandle* h, RynIMAGEPROCTYPE v);
// The height limit is text while the page limit below is an int, so the two need different
// handling although they sit side by side.
RYNINTERFACE_API char* ryn_getSvgSingleFileMaxHeight(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getSvgSingleFileMaxHeightW(
    RynObjHandle* h, char16_t* buffer, int size);
RYNINTERFACE_API void ryn_setSvgSingleFileMaxHeight(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setSvgSingleFileMaxHeightW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API int ryn_getSvgSingleFileMaxPages(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgSingleFileMaxPages(RynObjHandle* h, int v);
RYNINTERFACE_API int ryn_getSvgRasterizeResolution(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgRasterizeResolution(RynObjHandle* h, int v);
// The SVG names spell Downsampling with a small s, while the PDF names use DownSampling. C names
// are case-sensitive, so a name adapted from one group to the other will not compile unless this
// is changed too.
RYNINTERFACE_API int ryn_getSvgImageDownsamplingDPI(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgImageDownsamplingDPI(RynObjHandle* h, int v);
// The method is a plain int here, where the PDF functions take RynIMAGEDOWNSAMPLING, so the type
// gives the compiler nothing to check the value against.
RYNINTERFACE_API int ryn_getSvgImageDownsamplingMethod(RynObjHandle* h);
RYNINTERFACE_API void ryn_setSvgImageDownsamplingMethod(RynObjHandle* h, int v);
RYNINTERFACE_API RynMIFOUTPUTMODE ryn_getMifOutputMode(RynObjHandle* h);
RYNINTERFACE_API void ryn_setMifOutputMode(RynObjHandle* h, RynMIFOUTPUTMODE v);
RYNINTERFACE_API RynMIFIMAGEPROCMODE ryn_getMifIpMode(RynObjHandle* h);
RYNINTERFACE_API void ryn_setMifIpMode(RynObjHandle* h, RynMIFIMAGEPROCMODE v);
RYNINTERFACE_API RynINXOUTPUTMODE ryn_getInxOutputMode(RynObjHandle* h);
// Last entry of the generated block. A declaration added by hand above the END marker would not
// correspond to an option in RynOptions.def, from which the block is written.
RYNINTERFACE_API void ryn_setInxOutputMode(RynObjHandle* h, RynINXOUTPUTMODE v);
// END option declarations

RYNINTERFACE_API void ryn_setPdfOwnerPassword(RynObjHandle* h, const char* v);
// Like the other password functions, this pair has no getter.
RYNINTERFACE_API void ryn_setPdfOwnerPasswordW(RynObjHandle* h, const char16_t* v);
// Takes one URI per call, so several stylesheets mean several calls. This header has no count or
// getter for them, unlike the option files below.
RYNINTERFACE_API void ryn_addUserStylesheetURI(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_addUserStylesheetURIW(RynObjHandle* h, const char16_t* v);
// The set and add functions have the same signature, so using one in place of the other compiles
// without a warning. ryn_getOptionFileCount and the indexed getter read the option files back.
RYNINTERFACE_API void ryn_setOptionFileURI(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_setOptionFileURIW(RynObjHandle* h, const char16_t* v);
RYNINTERFACE_API void ryn_addOptionFileURI(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_addOptionFileURIW(RynObjHandle* h, const char16_t* v);
// Takes a single name, where ryn_clearFontAlias takes none and ryn_setFontAlias takes two strings.
RYNINTERFACE_API void ryn_eraseFontAlias(RynObjHandle* h, const char* v);
RYNINTERFACE_API void ryn_eraseFontAliasW(RynObjHandle* h, const char16_t* v);
// Both strings have the same type, so swapping them compiles and goes unnoticed until the run.
RYNINTERFACE_API void ryn_setFontAlias(RynObjHandle* h, const char* a, const char* b);
RYNINTERFACE_API void ryn_setFontAliasW(RynObjHandle* h, const char16_t* a, const char16_t* b);
// Parameters are passed one pair per call. There is no counterpart to ryn_eraseFontAlias for a
// single parameter; ryn_clearXSLTParam is the removal function offered here.
RYNINTERFACE_API void ryn_setXSLTParam(RynObjHandle* h, const char* a, const char* b);
RYNINTERFACE_API void ryn_setXSLTParamW(RynObjHandle* h, const char16_t* a, const char16_t* b);
// Has the same types as ryn_getPdfNoAddingOrChangingComments in the option block and differs in
// the spelling of the last word. Both are exported symbols, so removing or renaming this pair
// would stop programs that call it from linking.
RYNINTERFACE_API long ryn_getPdfNoAddingOrChangingCommnets(RynObjHandle* h);
RYNINTERFACE_API void ryn_setPdfNoAddingOrChangingCommnets(RynObjHandle* h, long v);

// The index comes last, after the size. Both are int, so swapping them compiles: with a
// 256-element buffer and index 2, the call is ryn_getOptionFileURI(h, buf, 256, 2), and the
// reverse order would state a size of 2 and leave room for one byte.
RYNINTERFACE_API char* ryn_getOptionFileURI(RynObjHandle* h, char* buffer, int size, int index);
RYNINTERFACE_API char16_t* ryn_getOptionFileURIW(RynObjHandle* h, char16_t* buffer, int size, int index);
RYNINTERFACE_API int ryn_getOptionFileCount(RynObjHandle* h);
// The text goes into the caller's buffer, so it stays usable after the handle is released. Read it
// before the release, since the call needs a live handle.
RYNINTERFACE_API char* ryn_getErrorMessage(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getErrorMessageW(RynObjHandle* h, char16_t* buffer, int size);
// The version is asked of a handle too, so a program that wants nothing else still has to create
// one and release it.
RYNINTERFACE_API char* ryn_getVersion(RynObjHandle* h, char* buffer, int size);
RYNINTERFACE_API char16_t* ryn_getVersionW(RynObjHandle* h, char16_t* buffer, int size);
// Has the same type as the result of ryn_execute and the code given to message callbacks, so one
// long variable can hold any of them.
RYNINTERFACE_API long ryn_getErrorCode(RynObjHandle* h);
RYNINTERFACE_API RynIfErrorLevel ryn_getErrorLevel(RynObjHandle* h);
// Takes no buffer and returns the count directly, like the two volume counts below.
RYNINTERFACE_API long ryn_getFormattedPages(RynObjHandle* h);
RYNINTERFACE_API long ryn_getTotalVolumeCount(RynObjHandle* h);
RYNINTERFACE_API long ryn_getOutputVolumeCount(RynObjHandle* h);
RYNINTERFACE_API void ryn_clearFontAlias(RynObjHandle* h);
RYNINTERFACE_API void ryn_clearXSLTParam(RynObjHandle* h);

// The function pointer has to remain callable for as long as runs may use it. Code in a
// dynamically loaded library must therefore not be unloaded before then.
RYNINTERFACE_API void ryn_setOnMessageProc(RynObjHandle* h, RynOnMessageProc proc);
RYNINTERFACE_API void ryn_setOnMessageProcW(RynObjHandle* h, RynOnMessageProcW proc);
// The userData pointer goes last here but arrives first in the callback. A void pointer carries no
// size, so the object behind it cannot be copied by the library; it must stay alive while
// callbacks may still arrive, which rules out a local variable of a function that returns before
// the run.
RYNINTERFACE_API void ryn_setOnMessageProcEx(RynObjHandle* h, RynOnMessageProcEx proc, void* userData);
// Pass a callback that takes char16_t text; in C a mismatched function pointer may produce no more
// than a warning.
RYNINTERFACE_API void ryn_setOnMessageProcExW(RynObjHandle* h, RynOnMessageProcExW proc, void* userData);
// Page callbacks have no W form because they carry a number and no text.
RYNINTERFACE_API void ryn_setOnFormatPageProc(RynObjHandle* h, RynOnFormatPageProc proc);
// The same lifetime rule holds for userData as with the message callbacks, and one object can be
// registered for both to collect messages and page numbers together.
RYNINTERFACE_API void ryn_setOnFormatPageProcEx(RynObjHandle* h, RynOnFormatPageProcEx proc, void* userData);


#ifdef __cplusplus
}
#endif

#endif
