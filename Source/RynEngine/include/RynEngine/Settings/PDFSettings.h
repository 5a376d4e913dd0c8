#pragma once

#include <RynEngine/RynEngineExport.h>
#include <RynEngine/Settings/RyDigSig.h>

#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS
namespace RynCommon {
class RyOptionFileReport;
} // namespace RynCommon

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class RySettings;

// The options of PDF output for one settings object, with the rules that
// tie them to the PDF version: a PDF/X or PDF/A level forbids passwords,
// permissions or signatures, or forces CMYK, full embedding or tagging.
// Setters refuse (silently) what the stored version forbids; the getters
// with a false flag answer what the stored version allows whatever is
// stored; the static predicates answer the rules for any version.
//
// No lock: options are set before a run and only read during it.
class RYNENGINE_API PDFSettings : public KwRCObject {
    KW_DECLARE_TYPE(PDFSettings, KwRCObject, 0x0F09F31Du)

public:
    enum ENCRYPTLEVEL : int32_t { ENCRYPT_40RC4 = 0, ENCRYPT_128RC4 = 1, ENCRYPT_128AES = 2, ENCRYPT_256AES = 3 };
    enum PRINTALLOW : int32_t { PRINT_NONE = 0, PRINT_LOW_RESOLUTION = 1, PRINT_HIGH_RESOLUTION = 2 };
    enum IMAGECOMPRESSION : int32_t {
        IMAGE_AUTO = 0, IMAGE_JPEG = 1, IMAGE_ZLIB = 2, IMAGE_JPEG2000 = 3, IMAGE_KEEPLZW = 4
    };
    enum MONOCHROMECOMPRESSION : int32_t {
        MONO_CCITT4 = 0, MONO_CCITT3 = 1, MONO_RUNLENGTH = 2, MONO_ZLIB = 3, MONO_NONE = 4
    };
    enum IMAGEDOWNSAMPLING : int32_t {
        DOWNSAMPLING_NONE = 0, DOWNSAMPLING_AVERAGE = 1, DOWNSAMPLING_BICUBIC = 2, DOWNSAMPLING_SUBSAMPLING = 3
    };
    enum EMBEDALLFONT : int32_t { EMBED_FALSE = 0, EMBED_TRUE = 1, EMBED_BASE14 = 2 };
    enum RGBCONVERSION : int32_t { RGB_NONE = 0, RGB_BLACK = 1, RGB_GRAY = 2, RGB_ALL = 3, RGB_CMYK = 4 };
    enum OVERPRINT : int32_t {
        OVERPRINT_NONE = 0, OVERPRINT_STROKING = 1, OVERPRINT_PAINTING = 2, OVERPRINT_BOTH = 3, OVERPRINT_BLACK = 4
    };
    enum OVERPRINT_MODE : int32_t { OVERPRINT_MODE_ZERO = 0, OVERPRINT_MODE_NONZERO = 1 };
    // PDF versions and conformance levels: a PDF/X level is 100 plus a
    // code, PDF/A-1a 200, PDF/A-1b 400, a combined level the sum of both.
    enum PDFVERSION : int32_t {
        PDF13 = 0, PDF14 = 1, PDF15 = 2, PDF16 = 3, PDF17 = 4,
        PDFX1a_2001 = 101, PDFX3_2002 = 103, PDFX1a_2003 = 104, PDFX2_2003 = 105, PDFX3_2003 = 106,
        PDFA1a_2005 = 200,
        PDFX1a_2003_A1a = 304, PDFX2_2003_A1a = 305, PDFX3_2003_A1a = 306,
        PDFA1b_2005 = 400,
        PDFX1a_2003_A1b = 504, PDFX2_2003_A1b = 505, PDFX3_2003_A1b = 506,
    };

    // The owner is remembered for getSettings only.
    explicit PDFSettings(RySettings* owner);
    // Every field copied; the copy shares the digital-signature object.
    PDFSettings(const PDFSettings& other);
    PDFSettings& operator=(const PDFSettings&) = delete;

    // The settings object the section was made for (not counted).
    RySettings* getSettings() const { return settings_; }

    // The defaults, written directly whatever the version; the Ghostscript
    // options, the output size, the signature and certificate names and the
    // signing object stay.
    void init();

    // Reads the PDF section of an option setting file with the parser on the
    // section's start tag; returns on its end tag (or at the end of the
    // input). Each attribute goes through the rules of the version as it
    // stands when the attribute is read; refused values leave their option
    // unchanged. What is passed over goes to the report when one is given.
    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    // Writes the whole section element, the fonts to embed as children.
    void save(KwXmlSerializer* serializer) const;

    // --- Version --------------------------------------------------------------
    PDFVERSION getPDFVersion() const { return pdfVersion_; }
    // Only the single levels; combined and unknown values are ignored.
    void setPDFVersion(PDFVERSION v);
    static int32_t getPDFBaseVersion(PDFVERSION v);
    static const char* getPDFVersionStr(PDFVERSION v);
    static bool isPDFX(PDFVERSION v);
    static bool isPDFA(PDFVERSION v);
    static bool isNeedTagged(PDFVERSION v);
    static bool isSupportCMYKOnly(PDFVERSION v);
    static bool isControlPermission(PDFVERSION v);
    static bool isSupportSignature(PDFVERSION v);
    int32_t getPDFBaseVersion() const { return getPDFBaseVersion(pdfVersion_); }
    const char* getPDFVersionStr() const { return getPDFVersionStr(pdfVersion_); }
    bool isPDFX() const { return isPDFX(pdfVersion_); }
    bool isPDFA() const { return isPDFA(pdfVersion_); }
    bool isNeedTagged() const { return isNeedTagged(pdfVersion_); }
    bool isSupportCMYKOnly() const { return isSupportCMYKOnly(pdfVersion_); }
    bool isControlPermission() const { return isControlPermission(pdfVersion_); }
    bool isSupportSignature() const { return isSupportSignature(pdfVersion_); }

    // --- Options ruled by the version (true: stored; false: effective) --------
    EMBEDALLFONT getEmbedAllFonts(bool stored) const;
    void setEmbedAllFonts(EMBEDALLFONT v);
    bool isErrorOnEmbedFault(bool stored) const;
    void setErrorOnEmbedFault(bool on);
    UnicodeString getUserPassword(bool stored) const;
    void setUserPassword(const UnicodeString& password);
    UnicodeString getMasterPassword(bool stored) const;
    void setMasterPassword(const UnicodeString& password);
    PRINTALLOW getPrintingAllowed(bool stored) const;
    void setPrintingAllowed(PRINTALLOW v);
    void setNoPrinting(bool on);
    bool isNoChanging(bool stored) const { return permission(noChanging_, stored); }
    void setNoChanging(bool on) { setPermission(noChanging_, on); }
    bool isNoContentCopying(bool stored) const { return permission(noContentCopying_, stored); }
    void setNoContentCopying(bool on) { setPermission(noContentCopying_, on); }
    bool isNoAddingOrChangingComments(bool stored) const { return permission(noComments_, stored); }
    void setNoAddingOrChangingComments(bool on) { setPermission(noComments_, on); }
    bool isNoFillForm(bool stored) const { return permission(noFillForm_, stored); }
    void setNoFillForm(bool on) { setPermission(noFillForm_, on); }
    bool isNoAccessibility(bool stored) const { return permission(noAccessibility_, stored); }
    void setNoAccessibility(bool on) { setPermission(noAccessibility_, on); }
    bool isNoAssembleDoc(bool stored) const { return permission(noAssembleDoc_, stored); }
    void setNoAssembleDoc(bool on) { setPermission(noAssembleDoc_, on); }
    RGBCONVERSION getRGBConversion(bool stored) const;
    void setRGBConversion(RGBCONVERSION v) { rgbConversion_ = v; }
    bool isTaggedPDF(bool stored) const;
    void setTaggedPDF(bool on);
    bool isSignature(bool stored) const;
    void setSignature(bool on);
    bool isLinearize(bool) const { return linearize_; }
    void setLinearize(bool on) { linearize_ = on; }

    // --- Options with a range ---------------------------------------------------
    ENCRYPTLEVEL getEncryptLevel() const { return encryptLevel_; }
    void setEncryptLevel(ENCRYPTLEVEL v);
    IMAGECOMPRESSION getImageCompression() const { return imageCompression_; }
    void setImageCompression(IMAGECOMPRESSION v);
    IMAGECOMPRESSION getGrayscaleImageCompression() const { return grayCompression_; }
    void setGrayscaleImageCompression(IMAGECOMPRESSION v);
    MONOCHROMECOMPRESSION getMonochromeImageCompression() const { return monoCompression_; }
    void setMonochromeImageCompression(MONOCHROMECOMPRESSION v);
    IMAGEDOWNSAMPLING getImageDownSampling() const { return imageDownSampling_; }
    void setImageDownSampling(IMAGEDOWNSAMPLING v);
    IMAGEDOWNSAMPLING getGrayscaleImageDownSampling() const { return grayDownSampling_; }
    void setGrayscaleImageDownSampling(IMAGEDOWNSAMPLING v);
    IMAGEDOWNSAMPLING getMonochromeImageDownSampling() const { return monoDownSampling_; }
    void setMonochromeImageDownSampling(IMAGEDOWNSAMPLING v);
    int32_t getJPEGQuality() const { return jpegQuality_; }
    void setJPEGQuality(int32_t q);
    int32_t getGrayscaleJPEGQuality() const { return grayJpegQuality_; }
    void setGrayscaleJPEGQuality(int32_t q);
    int32_t getImageDownSamplingTarget() const { return imageTarget_; }
    void setImageDownSamplingTarget(int32_t dpi);
    int32_t getGrayscaleImageDownSamplingTarget() const { return grayTarget_; }
    void setGrayscaleImageDownSamplingTarget(int32_t dpi);
    int32_t getMonochromeImageDownSamplingTarget() const { return monoTarget_; }
    void setMonochromeImageDownSamplingTarget(int32_t dpi);
    int32_t getImageDownSamplingDPI() const { return imageDPI_; }
    void setImageDownSamplingDPI(int32_t dpi);
    int32_t getGrayscaleImageDownSamplingDPI() const { return grayDPI_; }
    void setGrayscaleImageDownSamplingDPI(int32_t dpi);
    int32_t getMonochromeImageDownSamplingDPI() const { return monoDPI_; }
    void setMonochromeImageDownSamplingDPI(int32_t dpi);
    int32_t getEmbedSubsetFontPercentage() const { return embedSubsetPercentage_; }
    void setEmbedSubsetFontPercentage(int32_t percent);
    int32_t getRasterizeResolution() const { return rasterizeResolution_; }
    void setRasterizeResolution(int32_t dpi);
    // Stored trimmed of white space at both ends.
    UnicodeString getGhostscript() const { return ghostscript_; }
    void setGhostscript(const UnicodeString& path);
    UnicodeString getGsAddOptions() const { return gsAddOptions_; }
    void setGsAddOptions(const UnicodeString& options);
    UnicodeString getJoboptions() const { return joboptions_; }
    void setJoboptions(const UnicodeString& options);

    // --- Plain options ----------------------------------------------------------
    UnicodeString getEmbedFonts() const { return embedFonts_; }
    void setEmbedFonts(const UnicodeString& v) { embedFonts_ = v; }
    UnicodeString getEmbedFontEncoding() const { return embedFontEncoding_; }
    void setEmbedFontEncoding(const UnicodeString& v) { embedFontEncoding_ = v; }
    bool isErrorOnMissingGlyph() const { return errorOnMissingGlyph_; }
    void setErrorOnMissingGlyph(bool on) { errorOnMissingGlyph_ = on; }
    bool isPutImageColorProfile() const { return putImageColorProfile_; }
    void setPutImageColorProfile(bool on) { putImageColorProfile_ = on; }
    bool isCompressContentStream() const { return compressContentStream_; }
    void setCompressContentStream(bool on) { compressContentStream_ = on; }
    bool isCompressObjectStream() const { return compressObjectStream_; }
    void setCompressObjectStream(bool on) { compressObjectStream_ = on; }
    bool isUseLaunchForRelativeURI() const { return useLaunchForRelativeURI_; }
    void setUseLaunchForRelativeURI(bool on) { useLaunchForRelativeURI_ = on; }
    UnicodeString getDefaultOutputIntent() const { return defaultOutputIntent_; }
    void setDefaultOutputIntent(const UnicodeString& v) { defaultOutputIntent_ = v; }
    bool isErrorOnPDFXFault() const { return errorOnPDFXFault_; }
    void setErrorOnPDFXFault(bool on) { errorOnPDFXFault_ = on; }
    bool isErrorOnTaggedPDFFault() const { return errorOnTaggedPDFFault_; }
    void setErrorOnTaggedPDFFault(bool on) { errorOnTaggedPDFFault_ = on; }
    // RynGraphic::EPSPROCESSOR: 0 none, 1 Distiller, 2 Ghostscript.
    int32_t getEPSProcessor() const { return epsProcessor_; }
    void setEPSProcessor(int32_t v) { epsProcessor_ = v; }
    // Whether an option file gave the EPS processor (its writer reads it).
    bool isEPSProcessorGiven() const { return epsProcessorGiven_; }
    void setEPSProcessorGiven(bool on) { epsProcessorGiven_ = on; }
    // Scale of the output page: a positive percentage or a length; null
    // means none.
    KwValue getOutputWidth() const { return outputWidth_; }
    void setOutputWidth(const KwValue& v) { outputWidth_ = v; }
    KwValue getOutputHeight() const { return outputHeight_; }
    void setOutputHeight(const KwValue& v) { outputHeight_ = v; }
    bool isGifPassThrough() const { return gifPassThrough_; }
    void setGifPassThrough(bool on) { gifPassThrough_ = on; }
    bool isPageLabels() const { return pageLabels_; }
    void setPageLabels(bool on) { pageLabels_ = on; }
    bool isDrawTestBorder() const { return drawTestBorder_; }
    void setDrawTestBorder(bool on) { drawTestBorder_ = on; }
    OVERPRINT_MODE getOverPrintMode() const { return overPrintMode_; }
    void setOverPrintMode(OVERPRINT_MODE v) { overPrintMode_ = v; }
    OVERPRINT getOverPrint() const { return overPrint_; }
    void setOverPrint(OVERPRINT v) { overPrint_ = v; }
    UnicodeString getSignatureName() const { return signatureName_; }
    void setSignatureName(const UnicodeString& v) { signatureName_ = v; }
    UnicodeString getCertificateName() const { return certificateName_; }
    void setCertificateName(const UnicodeString& v) { certificateName_ = v; }
    UnicodeString getCreator() const { return creator_; }
    void setCreator(const UnicodeString& v) { creator_ = v; }
    UnicodeString getProducer() const { return producer_; }
    void setProducer(const UnicodeString& v) { producer_ = v; }
    bool isReversePage() const { return reversePage_; }
    void setReversePage(bool on) { reversePage_ = on; }
    bool isImport3DAnnotation() const { return import3DAnnotation_; }
    void setImport3DAnnotation(bool on) { import3DAnnotation_ = on; }
    bool isImportTextmarkupAnnotation() const { return importTextmarkupAnnotation_; }
    void setImportTextmarkupAnnotation(bool on) { importTextmarkupAnnotation_ = on; }
    bool isConvertImageColorSpace() const { return convertImageColorSpace_; }
    void setConvertImageColorSpace(bool on) { convertImageColorSpace_ = on; }
    bool isEmbedStdOutputIntent() const { return embedStdOutputIntent_; }
    void setEmbedStdOutputIntent(bool on) { embedStdOutputIntent_ = on; }
    // The signing module's door, shared with copies of this section.
    RyDigSig* getDigSigInterface() const { return digSig_.get(); }

protected:
    ~PDFSettings() override;

private:
    bool permission(bool field, bool stored) const { return (stored || isControlPermission()) && field; }
    void setPermission(bool& field, bool on)
    {
        if (isControlPermission())
            field = on;
    }

    RySettings* settings_;
    EMBEDALLFONT embedAllFonts_ = EMBED_FALSE;
    bool errorOnMissingGlyph_ = false;
    UnicodeString embedFonts_;
    bool errorOnEmbedFault_ = true;
    UnicodeString embedFontEncoding_;
    int32_t embedSubsetPercentage_ = 100;
    UnicodeString userPassword_;
    UnicodeString masterPassword_;
    ENCRYPTLEVEL encryptLevel_ = ENCRYPT_128RC4;
    PRINTALLOW printingAllowed_ = PRINT_HIGH_RESOLUTION;
    bool noChanging_ = false;
    bool noContentCopying_ = false;
    bool noComments_ = false;
    bool noFillForm_ = false;
    bool noAccessibility_ = false;
    bool noAssembleDoc_ = false;
    IMAGECOMPRESSION imageCompression_ = IMAGE_AUTO;
    int32_t jpegQuality_ = 80;
    IMAGEDOWNSAMPLING imageDownSampling_ = DOWNSAMPLING_NONE;
    int32_t imageTarget_ = 72;
    int32_t imageDPI_ = 108;
    bool putImageColorProfile_ = true;
    IMAGECOMPRESSION grayCompression_ = IMAGE_AUTO;
    int32_t grayJpegQuality_ = 80;
    IMAGEDOWNSAMPLING grayDownSampling_ = DOWNSAMPLING_NONE;
    int32_t grayTarget_ = 72;
    int32_t grayDPI_ = 108;
    MONOCHROMECOMPRESSION monoCompression_ = MONO_CCITT4;
    IMAGEDOWNSAMPLING monoDownSampling_ = DOWNSAMPLING_NONE;
    int32_t monoTarget_ = 300;
    int32_t monoDPI_ = 450;
    bool compressContentStream_ = true;
    bool compressObjectStream_ = false;
    bool useLaunchForRelativeURI_ = true;
    int32_t rasterizeResolution_ = 108;
    RGBCONVERSION rgbConversion_ = RGB_NONE;
    PDFVERSION pdfVersion_ = PDF14;
    UnicodeString defaultOutputIntent_;
    bool errorOnPDFXFault_ = true;
    bool taggedPDF_ = false;
    bool errorOnTaggedPDFFault_ = true;
    bool epsProcessorGiven_ = false;
    int32_t epsProcessor_ = 0;
    UnicodeString ghostscript_;
    UnicodeString gsAddOptions_;
    UnicodeString joboptions_;
    KwValue outputWidth_;
    KwValue outputHeight_;
    bool linearize_ = false;
    bool gifPassThrough_ = true;
    bool pageLabels_ = true;
    bool drawTestBorder_ = false;
    OVERPRINT_MODE overPrintMode_ = OVERPRINT_MODE_ZERO;
    OVERPRINT overPrint_ = OVERPRINT_NONE;
    bool signature_ = false;
    UnicodeString signatureName_;
    UnicodeString certificateName_;
    KwPtr<RyDigSig> digSig_;
    UnicodeString creator_;
    UnicodeString producer_;
    bool reversePage_ = false;
    bool import3DAnnotation_ = true;
    bool importTextmarkupAnnotation_ = false;
    bool convertImageColorSpace_ = true;
    bool embedStdOutputIntent_ = false;
};

} // namespace RynEngine
