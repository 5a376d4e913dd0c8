/*
 * Gives outside programs a flat C++ front to one formatting object. A caller creates a handle,
 * stores options through its setters, may attach listeners, and then starts a run from those
 * options or between two streams. While the run goes on, listeners are told of messages and pages.
 * A run that fails ends in an exception or a returned code, and the handle's state getters can be
 * asked afterwards. The classes exchange plain pointers, numbers and enums instead of library
 * strings, so buffer sizes and the lifetime of listeners are the caller's business.
 */
#pragma once

#include <RynInterface/RynIfErrors.h>
#include <RynInterface/RynInterfaceExport.h>
#include <RynInterface/RynOptionTypes.h>

#include <iosfwd>

namespace RynInterface {

// The name alone is enough here because the handle only stores and returns a pointer. Code that
// deletes the object or calls into it needs the full class, so such bodies cannot be written
// inline in this header.
class RynCppIfObject;

// Receives the messages of a run. Each message arrives once through every
// operation (the narrow one first); a listener overrides the form it
// wants. The texts are valid during the call.
class RYNINTERFACE_API MessageListener {
public:
    // Virtual so that a listener can be deleted through a base pointer. It is also the first
    // virtual function that is neither pure nor inline, so under the usual Linux ABI the class's
    // virtual table is emitted where this destructor is defined. Leaving that definition out
    // breaks the link of every program that derives a listener.
    virtual ~MessageListener();
    // None of the three forms is pure, so a listener can override just one. Overriding two means
    // handling the same message twice, so counting or logging belongs in a single form.
    virtual void onMessage(RynIfErrorLevel level, long code, const char* message);
    // Overriding one onMessageW hides the other overload for calls made through the derived type.
    // Calls through a MessageListener pointer still reach both.
    virtual void onMessageW(RynIfErrorLevel level, long code, const char16_t* message);
    // To C++, char16_t and unsigned short are different types even though both hold 16-bit units,
    // so pointers to them do not convert into each other. That is why the wide functions come in
    // pairs.
    virtual void onMessageW(RynIfErrorLevel level, long code, const unsigned short* message);
};

// Receives each formatted page: its number, -1 and -2 around the first
// pass of two-pass formatting, and 0 when formatting ends.
class RYNINTERFACE_API FormatPageListener {
public:
    // As with messages, it keeps deletion through the base pointer correct and anchors the virtual
    // table.
    virtual ~FormatPageListener();
    // The formatting loop announces pages from its own thread while the calling thread may be
    // drawing earlier ones, so data shared with the caller needs a lock. A page is announced
    // before content that depends on later pages is resolved, so its number does not mean the page
    // has been drawn. The function returns nothing, hence a listener has no result with which to
    // ask for a cancel.
    virtual void onFormatPage(long page);
};

// The error that ended a run: its level, its code and its message (UTF-16,
// owned by each exception object).
class RYNINTERFACE_API RynException {
public:
    // The object needs its own copy of the text, since the exception travels up the stack and can
    // outlive the buffer it was built from.
    RynException(RynIfErrorLevel level, long code, const char16_t* message);
    RynException(RynIfErrorLevel level, long code, const unsigned short* message);
    // Throwing or catching by value may copy the exception. A memberwise copy would leave two
    // objects with the same message_ pointer, and both destructors would then release it.
    // Declaring this copy also suppresses the implicit move, so moving an exception copies it too.
    RynException(const RynException& other);
    // Assignment has an old text to give up as well as a new one to take. The memberwise default
    // would lose the first and share the second.
    RynException& operator=(const RynException& other);
    // The class does not derive from std::exception, so a handler for that type does not catch it.
    // Callers need a handler of their own for RynException, best taken by const reference to spare
    // a copy of the text.
    ~RynException();

    // Level, code and text are held in the exception itself, so they can still be read after the
    // RynObj that ran has been destroyed.
    RynIfErrorLevel getErrorLevel() const { return level_; }
    long getErrorCode() const { return code_; }
    // The message copied into the buffer (at most size - 1 elements and a
    // terminator); nothing is written for a null buffer or a size below 1.
    char16_t* getErrorMessageW(char16_t* buffer, int size) const;
    // The size counts 16-bit elements, not bytes or characters. A ten-element message read with
    // size 5 gives four elements and the terminator, and a character outside the basic plane takes
    // two elements.
    unsigned short* getErrorMessageW(unsigned short* buffer, int size) const;
    // Here the size counts bytes. One character can take up to four bytes in UTF-8, so a buffer
    // that holds the UTF-16 form may be too short for this one.
    char* getErrorMessage(char* buffer, int size) const;

private:
    RynIfErrorLevel level_;
    long code_;
    // An owning raw pointer keeps library string types out of the layout of an exported class. The
    // price is that copy constructor, assignment and destructor must be kept in step with any
    // change to how this text is allocated.
    char16_t* message_;
};

// The formatter for outside programs: a handle over one interface object.
// Text is passed as UTF-8 (char) or as UTF-16 (char16_t, unsigned short);
// a null text counts as empty. Getters copy into the caller's buffer at
// most size - 1 elements and a terminator, and write nothing for a null
// buffer or a size below 1. Options are those of the option table, with
// the interface object's ranges; execute and render turn the error that
// ends a run into a RynException.
class RYNINTERFACE_API RynObj {
public:
    RynObj();
    // Virtual, so programs may derive from the handle and delete it through a RynObj pointer. A
    // pointer obtained from getRynObj must not be used after this point.
    virtual ~RynObj();
    // Two handles over one object would both own it, so copying is ruled out. No move is declared
    // either, and none is generated, so a handle is passed by reference or pointer and cannot be
    // stored directly in a container that relocates its elements.
    RynObj(const RynObj&) = delete;
    RynObj& operator=(const RynObj&) = delete;

    // The interface object, still owned by this handle.
    RynCppIfObject* getRynObj() const { return object_; }

    // BEGIN option declarations, one per option of RynOptions.def (written by
    // tools/interface-names; the InterfaceNames test checks them)
    void setFormatterType(RynFORMATTERTYPE v);
    // Options with an enum type reject plain integers at compile time, because C++ has no implicit
    // conversion from int to an enum. A number read from a configuration needs an explicit cast.
    RynFORMATTERTYPE getFormatterType() const;
    void setDocumentURI(const char* v);
    // A bare nullptr fits both W overloads equally well and does not compile. To pass a null text,
    // use the char form or a typed null pointer.
    void setDocumentURIW(const char16_t* v);
    void setDocumentURIW(const unsigned short* v);
    // The narrow and wide getters need separate buffers. With the text "ab.xml", a size of 4
    // yields "ab." and a terminator, while a size of 7 holds it whole.
    char* getDocumentURI(char* buffer, int size) const;
    char16_t* getDocumentURIW(char16_t* buffer, int size) const;
    unsigned short* getDocumentURIW(unsigned short* buffer, int size) const;
    void setStylesheetURI(const char* v);
    void setStylesheetURIW(const char16_t* v);
    void setStylesheetURIW(const unsigned short* v);
    char* getStylesheetURI(char* buffer, int size) const;
    char16_t* getStylesheetURIW(char16_t* buffer, int size) const;
    unsigned short* getStylesheetURIW(unsigned short* buffer, int size) const;
    // The text comes as a pointer without a length, so it ends at its first zero element. Data
    // that may contain zero bytes, such as a UTF-16 document held as raw bytes, cannot be passed
    // this way; render reads a stream instead.
    void setDocumentText(const char* v);
    void setDocumentTextW(const char16_t* v);
    void setDocumentTextW(const unsigned short* v);
    char* getDocumentText(char* buffer, int size) const;
    char16_t* getDocumentTextW(char16_t* buffer, int size) const;
    unsigned short* getDocumentTextW(unsigned short* buffer, int size) const;
    void setStylesheetText(const char* v);
    void setStylesheetTextW(const char16_t* v);
    void setStylesheetTextW(const unsigned short* v);
    char* getStylesheetText(char* buffer, int size) const;
    char16_t* getStylesheetTextW(char16_t* buffer, int size) const;
    unsigned short* getStylesheetTextW(unsigned short* buffer, int size) const;
    void setStylesheetTitle(const char* v);
    void setStylesheetTitleW(const char16_t* v);
    void setStylesheetTitleW(const unsigned short* v);
    char* getStylesheetTitle(char* buffer, int size) const;
    char16_t* getStylesheetTitleW(char16_t* buffer, int size) const;
    unsigned short* getStylesheetTitleW(unsigned short* buffer, int size) const;
    void setOutputFilePath(const char* v);
    void setOutputFilePathW(const char16_t* v);
    void setOutputFilePathW(const unsigned short* v);
    char* getOutputFilePath(char* buffer, int size) const;
    char16_t* getOutputFilePathW(char16_t* buffer, int size) const;
    unsigned short* getOutputFilePathW(unsigned short* buffer, int size) const;
    void setOutputFOPath(const char* v);
    void setOutputFOPathW(const char16_t* v);
    void setOutputFOPathW(const unsigned short* v);
    char* getOutputFOPath(char* buffer, int size) const;
    char16_t* getOutputFOPathW(char16_t* buffer, int size) const;
    unsigned short* getOutputFOPathW(unsigned short* buffer, int size) const;
    void setPrinterSettingURI(const char* v);
    void setPrinterSettingURIW(const char16_t* v);
    void setPrinterSettingURIW(const unsigned short* v);
    char* getPrinterSettingURI(char* buffer, int size) const;
    char16_t* getPrinterSettingURIW(char16_t* buffer, int size) const;
    unsigned short* getPrinterSettingURIW(unsigned short* buffer, int size) const;
    void setPrinterName(const char* v);
    void setPrinterNameW(const char16_t* v);
    void setPrinterNameW(const unsigned short* v);
    char* getPrinterName(char* buffer, int size) const;
    char16_t* getPrinterNameW(char16_t* buffer, int size) const;
    unsigned short* getPrinterNameW(unsigned short* buffer, int size) const;
    // A bool parameter turns any nonzero argument into true before the call. Switches declared as
    // long receive the number unchanged, so the two kinds treat a value such as 2 differently at
    // this boundary.
    void setGdiTextAntialias(bool v);
    bool getGdiTextAntialias() const;
    void setGdiLineartSmoothing(bool v);
    bool getGdiLineartSmoothing() const;
    void setGdiImageSmoothing(bool v);
    bool getGdiImageSmoothing() const;
    // In formatAndRender pages are counted from 1 and those before the start page are still
    // formatted, because later pages build on them; they are just not drawn. With start 3 and end
    // 5, pages 1 and 2 are passed over, 3 to 5 are drawn, and the loop stops when its counter
    // reaches 6.
    void setStartPage(long v);
    long getStartPage() const;
    // The page loops take an end page of 0 as no limit. Formatting may still run past a nonzero
    // end: if page 5 is the last one wanted but has content that depends on later pages, those are
    // formatted until it is resolved or the document ends.
    void setEndPage(long v);
    long getEndPage() const;
    void setStartVolume(long v);
    long getStartVolume() const;
    void setEndVolume(long v);
    long getEndVolume() const;
    // In the page loops a multi-volume run switches off both page limits, so every page is drawn
    // whatever start and end say.
    void setMultiVolume(long v);
    long getMultiVolume() const;
    void setPrnCopies(long v);
    long getPrnCopies() const;
    void setPrnCollate(long v);
    long getPrnCollate() const;
    void setBatchPrint(long v);
    long getBatchPrint() const;
    void setExitLevel(RynIfErrorLevel v);
    RynIfErrorLevel getExitLevel() const;
    void setErrorStreamType(RynErrorStreamType v);
    RynErrorStreamType getErrorStreamType() const;
    void setBaseURI(const char* v);
    void setBaseURIW(const char16_t* v);
    void setBaseURIW(const unsigned short* v);
    char* getBaseURI(char* buffer, int size) const;
    char16_t* getBaseURIW(char16_t* buffer, int size) const;
    unsigned short* getBaseURIW(unsigned short* buffer, int size) const;
    void setExternalXSLT(const char* v);
    void setExternalXSLTW(const char16_t* v);
    void setExternalXSLTW(const unsigned short* v);
    char* getExternalXSLT(char* buffer, int size) const;
    char16_t* getExternalXSLTW(char16_t* buffer, int size) const;
    unsigned short* getExternalXSLTW(unsigned short* buffer, int size) const;
    void setXSLTParamFormat(const char* v);
    void setXSLTParamFormatW(const char16_t* v);
    void setXSLTParamFormatW(const unsigned short* v);
    char* getXSLTParamFormat(char* buffer, int size) const;
    char16_t* getXSLTParamFormatW(char16_t* buffer, int size) const;
    unsigned short* getXSLTParamFormatW(unsigned short* buffer, int size) const;
    void setHtmlDefaultCharset(const char* v);
    void setHtmlDefaultCharsetW(const char16_t* v);
    void setHtmlDefaultCharsetW(const unsigned short* v);
    char* getHtmlDefaultCharset(char* buffer, int size) const;
    char16_t* getHtmlDefaultCharsetW(char16_t* buffer, int size) const;
    unsigned short* getHtmlDefaultCharsetW(unsigned short* buffer, int size) const;
    void setTwoPassFormatting(long v);
    long getTwoPassFormatting() const;
    void setWatermarkText(const char* v);
    void setWatermarkTextW(const char16_t* v);
    void setWatermarkTextW(const unsigned short* v);
    char* getWatermarkText(char* buffer, int size) const;
    char16_t* getWatermarkTextW(char16_t* buffer, int size) const;
    unsigned short* getWatermarkTextW(unsigned short* buffer, int size) const;
    void setWatermarkFontFamily(const char* v);
    void setWatermarkFontFamilyW(const char16_t* v);
    void setWatermarkFontFamilyW(const unsigned short* v);
    char* getWatermarkFontFamily(char* buffer, int size) const;
    char16_t* getWatermarkFontFamilyW(char16_t* buffer, int size) const;
    unsigned short* getWatermarkFontFamilyW(unsigned short* buffer, int size) const;
    void setWatermarkFontWeight(const char* v);
    void setWatermarkFontWeightW(const char16_t* v);
    void setWatermarkFontWeightW(const unsigned short* v);
    char* getWatermarkFontWeight(char* buffer, int size) const;
    char16_t* getWatermarkFontWeightW(char16_t* buffer, int size) const;
    unsigned short* getWatermarkFontWeightW(unsigned short* buffer, int size) const;
    void setWatermarkFontStyle(const char* v);
    void setWatermarkFontStyleW(const char16_t* v);
    void setWatermarkFontStyleW(const unsigned short* v);
    char* getWatermarkFontStyle(char* buffer, int size) const;
    char16_t* getWatermarkFontStyleW(char16_t* buffer, int size) const;
    unsigned short* getWatermarkFontStyleW(unsigned short* buffer, int size) const;
    void setWatermarkOpacity(const char* v);
    void setWatermarkOpacityW(const char16_t* v);
    void setWatermarkOpacityW(const unsigned short* v);
    char* getWatermarkOpacity(char* buffer, int size) const;
    char16_t* getWatermarkOpacityW(char16_t* buffer, int size) const;
    unsigned short* getWatermarkOpacityW(unsigned short* buffer, int size) const;
    void setPdfVersion(RynPDFVERSION v);
    RynPDFVERSION getPdfVersion() const;
    void setPdfEncryptLevel(RynPDFENCRYPTLEVEL v);
    RynPDFENCRYPTLEVEL getPdfEncryptLevel() const;
    // The passwords can be set but not read back: no getter is declared for this one or for the
    // user password. A caller that needs the value later has to keep it.
    void setPdfMasterPassword(const char* v);
    void setPdfMasterPasswordW(const char16_t* v);
    void setPdfMasterPasswordW(const unsigned short* v);
    void setPdfUserPassword(const char* v);
    void setPdfUserPasswordW(const char16_t* v);
    void setPdfUserPasswordW(const unsigned short* v);
    void setPdfNoPrinting(long v);
    long getPdfNoPrinting() const;
    void setPdfPrintingAllowed(RynPDFPRINTALLOW v);
    RynPDFPRINTALLOW getPdfPrintingAllowed() const;
    void setPdfNoChanging(long v);
    long getPdfNoChanging() const;
    void setPdfNoContentCopying(long v);
    long getPdfNoContentCopying() const;
    void setPdfNoAddingOrChangingComments(long v);
    long getPdfNoAddingOrChangingComments() const;
    void setPdfNoFillForm(long v);
    long getPdfNoFillForm() const;
    void setPdfNoAccessibility(long v);
    long getPdfNoAccessibility() const;
    void setPdfNoAssembleDoc(long v);
    long getPdfNoAssembleDoc() const;
    void setPdfEmbedAllFontsEx(RynEMBEDALLFONT v);
    RynEMBEDALLFONT getPdfEmbedAllFontsEx() const;
    void setPdfEmbedAllFonts(long v);
    long getPdfEmbedAllFonts() const;
    void setPdfEmbedFonts(const char* v);
    void setPdfEmbedFontsW(const char16_t* v);
    void setPdfEmbedFontsW(const unsigned short* v);
    char* getPdfEmbedFonts(char* buffer, int size) const;
    char16_t* getPdfEmbedFontsW(char16_t* buffer, int size) const;
    unsigned short* getPdfEmbedFontsW(unsigned short* buffer, int size) const;
    void setPdfEmbedSubsetFontPercentage(long v);
    long getPdfEmbedSubsetFontPercentage() const;
    void setPdfErrorOnEmbedFault(long v);
    long getPdfErrorOnEmbedFault() const;
    void setPdfErrorOnMissingGlyph(long v);
    long getPdfErrorOnMissingGlyph() const;
    void setPdfErrorOnPDFXFault(long v);
    long getPdfErrorOnPDFXFault() const;
    void setPdfTag(long v);
    long getPdfTag() const;
    void setPdfLinearize(long v);
    long getPdfLinearize() const;
    void setPdfSignature(long v);
    long getPdfSignature() const;
    void setPdfSignatureName(const char* v);
    void setPdfSignatureNameW(const char16_t* v);
    void setPdfSignatureNameW(const unsigned short* v);
    char* getPdfSignatureName(char* buffer, int size) const;
    char16_t* getPdfSignatureNameW(char16_t* buffer, int size) const;
    unsigned short* getPdfSignatureNameW(unsigned short* buffer, int size) const;
    void setPdfCertificateName(const char* v);
    void setPdfCertificateNameW(const char16_t* v);
    void setPdfCertificateNameW(const unsigned short* v);
    char* getPdfCertificateName(char* buffer, int size) const;
    char16_t* getPdfCertificateNameW(char16_t* buffer, int size) const;
    unsigned short* getPdfCertificateNameW(unsigned short* buffer, int size) const;
    void setPdfImageCompression(RynPDFIMAGECOMPRESSION v);
    RynPDFIMAGECOMPRESSION getPdfImageCompression() const;
    void setPdfGrayscaleImageCompression(RynPDFIMAGECOMPRESSION v);
    RynPDFIMAGECOMPRESSION getPdfGrayscaleImageCompression() const;
    void setPdfMonochromeImageCompression(RynMONOCHROMECOMPRESSION v);
    RynMONOCHROMECOMPRESSION getPdfMonochromeImageCompression() const;
    // On 64-bit Linux int is narrower than long, and a long argument is cut to 32 bits before the
    // setter sees it. For example, 4294967376 arrives as 80, so a range check inside the setter
    // cannot notice the original number.
    void setPdfJPEGQuality(int v);
    int getPdfJPEGQuality() const;
    void setPdfGrayscaleJPEGQuality(int v);
    int getPdfGrayscaleJPEGQuality() const;
    void setPdfImageDownSampling(RynIMAGEDOWNSAMPLING v);
    RynIMAGEDOWNSAMPLING getPdfImageDownSampling() const;
    void setPdfGrayscaleImageDownSampling(RynIMAGEDOWNSAMPLING v);
    RynIMAGEDOWNSAMPLING getPdfGrayscaleImageDownSampling() const;
    void setPdfMonochromeImageDownSampling(RynIMAGEDOWNSAMPLING v);
    RynIMAGEDOWNSAMPLING getPdfMonochromeImageDownSampling() const;
    void setPdfImageDownSamplingTarget(int v);
    int getPdfImageDownSamplingTarget() const;
    void setPdfGrayscaleImageDownSamplingTarget(int v);
    int getPdfGrayscaleImageDownSamplingTarget() const;
    void setPdfImageDownSamplingDPI(int v);
    int getPdfImageDownSamplingDPI() const;
    void setPdfGrayscaleImageDownSamplingDPI(int v);
    int getPdfGrayscaleImageDownSamplingDPI() const;
    void setPdfMonochromeImageDownSamplingTarget(int v);
    int getPdfMonochromeImageDownSamplingTarget() const;
    void setPdfMonochromeImageDownSamplingDPI(int v);
    int getPdfMonochromeImageDownSamplingDPI() const;
    void setPdfPutImageColorProfile(long v);
    long getPdfPutImageColorProfile() const;
    void setPdfCompressContentStream(long v);
    long getPdfCompressContentStream() const;
    void setPdfUseLaunchForRelativeURI(long v);
    long getPdfUseLaunchForRelativeURI() const;
    void setPdfRGBConversion(RynPDFRGBCONVERSION v);
    RynPDFRGBCONVERSION getPdfRGBConversion() const;
    void setPdfRasterizeResolution(int v);
    int getPdfRasterizeResolution() const;
    void setPdfOutputWidth(const char* v);
    void setPdfOutputWidthW(const char16_t* v);
    void setPdfOutputWidthW(const unsigned short* v);
    char* getPdfOutputWidth(char* buffer, int size) const;
    char16_t* getPdfOutputWidthW(char16_t* buffer, int size) const;
    unsigned short* getPdfOutputWidthW(unsigned short* buffer, int size) const;
    void setPdfOutputHeight(const char* v);
    void setPdfOutputHeightW(const char16_t* v);
    void setPdfOutputHeightW(const unsigned short* v);
    char* getPdfOutputHeight(char* buffer, int size) const;
    char16_t* getPdfOutputHeightW(char16_t* buffer, int size) const;
    unsigned short* getPdfOutputHeightW(unsigned short* buffer, int size) const;
    void setPdfReversePage(bool v);
    bool getPdfReversePage() const;
    void setPdfImport3DAnnotation(bool v);
    bool getPdfImport3DAnnotation() const;
    void setPdfConvertImageColorSpace(bool v);
    bool getPdfConvertImageColorSpace() const;
    void setSvgVersion(RynSVGVERSION v);
    RynSVGVERSION getSvgVersion() const;
    void setSvgGzipCompression(long v);
    long getSvgGzipCompression() const;
    void setSvgEmbedAllFonts(long v);
    long getSvgEmbedAllFonts() const;
    void setSvgErrorOnEmbedFault(long v);
    long getSvgErrorOnEmbedFault() const;
    void setSvgSingleFile(long v);
    long getSvgSingleFile() const;
    void setSvgImageRename(long v);
    long getSvgImageRename() const;
    void setSvgSinglePageNumber(long v);
    long getSvgSinglePageNumber() const;
    void setSvgFormat(const char* v);
    void setSvgFormatW(const char16_t* v);
    void setSvgFormatW(const unsigned short* v);
    char* getSvgFormat(char* buffer, int size) const;
    char16_t* getSvgFormatW(char16_t* buffer, int size) const;
    unsigned short* getSvgFormatW(unsigned short* buffer, int size) const;
    void setSvgEmbedFonts(const char* v);
    void setSvgEmbedFontsW(const char16_t* v);
    void setSvgEmbedFontsW(const unsigned short* v);
    char* getSvgEmbedFonts(char* buffer, int size) const;
    char16_t* getSvgEmbedFontsW(char16_t* buffer, int size) const;
    unsigned short* getSvgEmbedFontsW(unsigned short* buffer, int size) const;
    void setSvgImagePrefix(const char* v);
    void setSvgImagePrefixW(const char16_t* v);
    void setSvgImagePrefixW(const unsigned short* v);
    char* getSvgImagePrefix(char* buffer, int size) const;
    char16_t* getSvgImagePrefixW(char16_t* buffer, int size) const;
    unsigned short* getSvgImagePrefixW(unsigned short* buffer, int size) const;
    void setSvgImageCopyPath(const char* v);
    void setSvgImageCopyPathW(const char16_t* v);
    void setSvgImageCopyPathW(const unsigned short* v);
    char* getSvgImageCopyPath(char* buffer, int size) const;
    char16_t* getSvgImageCopyPathW(char16_t* buffer, int size) const;
    unsigned short* getSvgImageCopyPathW(unsigned short* buffer, int size) const;
    void setSvgImageConversion(RynIMAGECONVERSION v);
    RynIMAGECONVERSION getSvgImageConversion() const;
    void setSvgJPEGQuality(int v);
    int getSvgJPEGQuality() const;
    void setSvgImageProcessingType(RynIMAGEPROCTYPE v);
    RynIMAGEPROCTYPE getSvgImageProcessingType() const;
    void setSvgSingleFileMaxHeight(const char* v);
    void setSvgSingleFileMaxHeightW(const char16_t* v);
    void setSvgSingleFileMaxHeightW(const unsigned short* v);
    char* getSvgSingleFileMaxHeight(char* buffer, int size) const;
    char16_t* getSvgSingleFileMaxHeightW(char16_t* buffer, int size) const;
    unsigned short* getSvgSingleFileMaxHeightW(unsigned short* buffer, int size) const;
    void setSvgSingleFileMaxPages(int v);
    int getSvgSingleFileMaxPages() const;
    void setSvgRasterizeResolution(int v);
    int getSvgRasterizeResolution() const;
    void setSvgImageDownsamplingDPI(int v);
    int getSvgImageDownsamplingDPI() const;
    // This method is a plain int, whereas the PDF down-sampling options use RynIMAGEDOWNSAMPLING.
    // The compiler therefore accepts any number here and does not catch a value meant for another
    // option.
    void setSvgImageDownsamplingMethod(int v);
    int getSvgImageDownsamplingMethod() const;
    void setMifOutputMode(RynMIFOUTPUTMODE v);
    RynMIFOUTPUTMODE getMifOutputMode() const;
    void setMifIpMode(RynMIFIMAGEPROCMODE v);
    RynMIFIMAGEPROCMODE getMifIpMode() const;
    void setInxOutputMode(RynINXOUTPUTMODE v);
    RynINXOUTPUTMODE getInxOutputMode() const;
    // END option declarations

    // A second name of setPdfMasterPassword.
    void setPdfOwnerPassword(const char* v);
    // Both names reach one option, so a call under either name replaces what the other had set.
    void setPdfOwnerPasswordW(const char16_t* v);
    void setPdfOwnerPasswordW(const unsigned short* v);
    // User stylesheets have no getter, count or single removal in this class. A caller that wants
    // to show or change the list must keep its own.
    void addUserStylesheetURI(const char* v);
    void addUserStylesheetURIW(const char16_t* v);
    void addUserStylesheetURIW(const unsigned short* v);
    // Option files form a list that can be read back with getOptionFileCount and an index.
    void setOptionFileURI(const char* v);
    void setOptionFileURIW(const char16_t* v);
    void setOptionFileURIW(const unsigned short* v);
    void addOptionFileURI(const char* v);
    void addOptionFileURIW(const char16_t* v);
    void addOptionFileURIW(const unsigned short* v);
    void eraseFontAlias(const char* v);
    void eraseFontAliasW(const char16_t* v);
    void eraseFontAliasW(const unsigned short* v);
    // Both texts have the same type, so swapping them compiles without a warning. They must also
    // share one encoding, as no overload mixes char with a 16-bit type.
    void setFontAlias(const char* a, const char* b);
    void setFontAliasW(const char16_t* a, const char16_t* b);
    void setFontAliasW(const unsigned short* a, const unsigned short* b);
    // The order of the two texts matters here as well. A null second text counts as empty and is
    // not documented as a way to remove the parameter.
    void setXSLTParam(const char* a, const char* b);
    void setXSLTParamW(const char16_t* a, const char16_t* b);
    void setXSLTParamW(const unsigned short* a, const unsigned short* b);
    // A second name of the comments permission.
    void setPdfNoAddingOrChangingCommnets(long v) { setPdfNoAddingOrChangingComments(v); }
    // Both spellings read and write the same option by forwarding. The forwarders are inline and
    // not part of the generated block, so regenerating the option declarations leaves them alone,
    // and removing them would break programs that use this spelling.
    long getPdfNoAddingOrChangingCommnets() const { return getPdfNoAddingOrChangingComments(); }

    // Size comes before index and both are int, so a swap goes unnoticed by the compiler. A call
    // meant as size 256 and index 0 would then have size 0 and write nothing.
    char* getOptionFileURI(char* buffer, int size, int index) const;
    char16_t* getOptionFileURIW(char16_t* buffer, int size, int index) const;
    unsigned short* getOptionFileURIW(unsigned short* buffer, int size, int index) const;
    int getOptionFileCount() const;
    // A returned code is only a number; this text and getErrorLevel supply the rest when execute
    // is used without exceptions.
    char* getErrorMessage(char* buffer, int size) const;
    char16_t* getErrorMessageW(char16_t* buffer, int size) const;
    unsigned short* getErrorMessageW(unsigned short* buffer, int size) const;
    // The product's name and version, a line feed and the notice.
    char* getVersion(char* buffer, int size) const;
    // A short buffer loses the end of the text first, so the notice is cut before the name and
    // version are.
    char16_t* getVersionW(char16_t* buffer, int size) const;
    unsigned short* getVersionW(unsigned short* buffer, int size) const;

    RynIfErrorLevel getErrorLevel() const;
    long getErrorCode() const;
    long getFormattedPages() const;
    long getTotalVolumeCount() const;
    long getOutputVolumeCount() const;

    void clear();
    void clearFontAlias();
    // Unlike font aliases, which eraseFontAlias can drop singly, parameters have no call to remove
    // just one. Dropping one means clearing them and setting the others again.
    void clearXSLTParam();

    // One run from the options: 0, or (with returnCode) the code of the
    // error that ended it; without returnCode that error is thrown as a
    // RynException.
    long execute(bool returnCode);
    // One run from the input stream to the output stream.
    void render(std::istream& input, std::ostream& output);

    // Listeners stay the caller's; null detaches.
    void setMessageListener(MessageListener* listener);
    // Since the caller keeps ownership, the listener must outlive any run that uses it, or be
    // detached with null before it is destroyed. It should be changed between runs, not while
    // formatting may be calling it from its own thread.
    void setFormatPageListener(FormatPageListener* listener);

private:
    // The only data member, so adding options to the table does not change the size of a handle
    // that programs have compiled in. The null initial value keeps the pointer defined until the
    // constructor assigns it.
    RynCppIfObject* object_ = nullptr;
};

} // namespace RynInterface

