#pragma once

#include <RynInterface/RynIfErrors.h>
#include <RynInterface/RynOptionTypes.h>
#include <RynInterface/RynInterfaceExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <unicode/unistr.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <type_traits>
#include <vector>

namespace KwCommonNS {
class KwDocument;
class KwMemStream;
class KwName;
class KwXmlParser;
}
namespace RynCommon {
class RyCustomStreamController;
class RyUri;
}
namespace RynEngine {
class Area;
class Formatter;
class PDFSettings;
class RySettings;
class SVGSettings;
class XSLTSettings;
}
namespace RynRender {
class RenderDevice;
}
namespace RynTrans {
class RynTransFo;
}

namespace RynInterface {

using icu::UnicodeString;
using KwCommonNS::KwError;
using RynEngine::Formatter;

class RynIfObject;

// How an option's value is passed to its setter.
template <class T> using OptionArg = std::conditional_t<std::is_class_v<T>, const T&, T>;

// Message callbacks: narrow (UTF-8) and UTF-16 texts, valid during the call.
using OnMessageProc = void (*)(RynIfErrorLevel level, long code, const char* message);
using OnMessageProcW = void (*)(RynIfErrorLevel level, long code, const char16_t* message);
using OnMessageProcEx = void (*)(void* userData, RynIfErrorLevel level, long code, const char* message);
using OnMessageProcExW = void (*)(
    void* userData, RynIfErrorLevel level, long code, const char16_t* message);
using OnMessageProcPrivate = void (*)(
    RynIfObject* owner, RynIfErrorLevel level, long code, const char16_t* message);
// Page callbacks; only the private ones may cancel a run (answer -1).
using OnFormatPageProc = void (*)(long page);
using OnFormatPageProcEx = void (*)(void* userData, long page);
using OnFormatPageProcPrivate = int (*)(RynIfObject* owner, long page);
using OnRenderPageProcPrivate = int (*)(RynIfObject* owner, long page, const unsigned char* data,
    uint32_t size, float width, float height);

// One message passed to the callbacks during a run.
struct RynErrorInformation {
    int32_t level;
    int32_t code;
    UnicodeString message;
};

// The formatter object behind every programmatic front end. A caller sets
// options, runs execute (or render over its own streams), reads the
// results, and may clear the object and run again. One caller thread at a
// time; a run adds a formatting thread of its own.
//
// A run decides the input type, loads the document, and formats on the
// formatting thread while the calling thread renders each finished page
// and releases it. Outputs to a path are written to a temporary file beside
// it and renamed when complete, so a failed run leaves no partial file and
// keeps a file that was already there.
class RYNINTERFACE_API RynIfObject {
public:
    RynIfObject();
    virtual ~RynIfObject();
    RynIfObject(const RynIfObject&) = delete;
    RynIfObject& operator=(const RynIfObject&) = delete;

    // A new object (the caller deletes it) after the library version check.
    static RynIfObject* createInstance();
    // Raises 32796 unless the common library is version 600.
    void checkLibVersion();
    // Options kept in the settings back to their defaults, and the object's
    // own options reset (see initialize).
    void clear() { initialize(); }

    // One complete run from the options.
    void execute(bool startFlag);
    // One run over streams: input null takes the document texts; output
    // null writes to the output path.
    void execute(std::istream* input, KwCommonNS::KwMemStream* inputBuffer, std::ostream* output,
        bool startFlag);
    // One run over the caller's byte streams.
    void render(RynCommon::RyCustomStreamController* controller);

    // Copies a file or the standard input ("@STDIN") to a file or the
    // standard output ("@STDOUT").
    void streamFile(const UnicodeString& destination, const UnicodeString& source);

    // Option setting files: set replaces the settings, add lays a file over
    // them. Load errors wait for the next run.
    void setOptionFileURI(const UnicodeString& uri);
    void addOptionFileURI(const UnicodeString& uri);
    // (Re)makes the XSLT filter for the kind the settings ask for.
    void makeTransObj();
    // Loads an option setting file into the settings; a KwError is queued
    // on the formatter.
    void loadOptionFile(const UnicodeString& uri, bool reset);

    // The process-wide reference on the platform's drawing library.
    static void startupGdiPlus();
    static void shutdownGdiPlus();

    static UnicodeString getCopyrightString();
    Formatter* getFormatter() const { return formatter_.get(); }
    RynTrans::RynTransFo* getTransformer() const { return transformer_.get(); }

    // --- Options of a run --------------------------------------------------
    // setX / getX for every option of the option table: setters never fail
    // but clamp, replace or ignore values out of range; getters report the
    // value in force.
    // BEGIN option declarations, one per option of RynOptions.def (written by
    // tools/interface-names; the InterfaceNames test checks them)
    void setFormatterType(OptionArg<RynFORMATTERTYPE> v);
    RynFORMATTERTYPE getFormatterType() const;
    void setDocumentURI(OptionArg<UnicodeString> v);
    UnicodeString getDocumentURI() const;
    void setStylesheetURI(OptionArg<UnicodeString> v);
    UnicodeString getStylesheetURI() const;
    void setDocument(OptionArg<UnicodeString> v);
    UnicodeString getDocument() const;
    void setStylesheet(OptionArg<UnicodeString> v);
    UnicodeString getStylesheet() const;
    void setStylesheetTitle(OptionArg<UnicodeString> v);
    UnicodeString getStylesheetTitle() const;
    void setOutputFilePath(OptionArg<UnicodeString> v);
    UnicodeString getOutputFilePath() const;
    void setOutputFOPath(OptionArg<UnicodeString> v);
    UnicodeString getOutputFOPath() const;
    void setOutputAreaTreePath(OptionArg<UnicodeString> v);
    UnicodeString getOutputAreaTreePath() const;
    void setWordMLToFOStylesheet(OptionArg<UnicodeString> v);
    UnicodeString getWordMLToFOStylesheet() const;
    void setPrinterSettingURI(OptionArg<UnicodeString> v);
    UnicodeString getPrinterSettingURI() const;
    void setPrinterName(OptionArg<UnicodeString> v);
    UnicodeString getPrinterName() const;
    void setGdiTextAntialias(OptionArg<bool> v);
    bool getGdiTextAntialias() const;
    void setGdiLineartSmoothing(OptionArg<bool> v);
    bool getGdiLineartSmoothing() const;
    void setGdiImageSmoothing(OptionArg<bool> v);
    bool getGdiImageSmoothing() const;
    void setStartPage(OptionArg<long> v);
    long getStartPage() const;
    void setEndPage(OptionArg<long> v);
    long getEndPage() const;
    void setStartVolume(OptionArg<long> v);
    long getStartVolume() const;
    void setEndVolume(OptionArg<long> v);
    long getEndVolume() const;
    void setMultiVolume(OptionArg<bool> v);
    bool getMultiVolume() const;
    void setPrnCopies(OptionArg<long> v);
    long getPrnCopies() const;
    void setPrnCollate(OptionArg<bool> v);
    bool getPrnCollate() const;
    void setBatchPrint(OptionArg<bool> v);
    bool getBatchPrint() const;
    void setExitLevel(OptionArg<RynIfErrorLevel> v);
    RynIfErrorLevel getExitLevel() const;
    void setErrorStreamType(OptionArg<RynErrorStreamType> v);
    RynErrorStreamType getErrorStreamType() const;
    void setPrintQueueName(const UnicodeString& v);
    void setBaseURI(OptionArg<UnicodeString> v);
    UnicodeString getBaseURI() const;
    void setFormwrightCmd(OptionArg<UnicodeString> v);
    UnicodeString getFormwrightCmd() const;
    void setExternalXSLT(OptionArg<UnicodeString> v);
    UnicodeString getExternalXSLT() const;
    void setXSLTParamFormat(OptionArg<UnicodeString> v);
    UnicodeString getXSLTParamFormat() const;
    void setHtmlDefaultCharset(OptionArg<UnicodeString> v);
    UnicodeString getHtmlDefaultCharset() const;
    void setHyphenDicPath(OptionArg<UnicodeString> v);
    UnicodeString getHyphenDicPath() const;
    void setTwoPassFormatting(OptionArg<bool> v);
    bool getTwoPassFormatting() const;
    void setWatermarkText(OptionArg<UnicodeString> v);
    UnicodeString getWatermarkText() const;
    void setWatermarkFontFamily(OptionArg<UnicodeString> v);
    UnicodeString getWatermarkFontFamily() const;
    void setWatermarkFontWeight(OptionArg<UnicodeString> v);
    UnicodeString getWatermarkFontWeight() const;
    void setWatermarkFontStyle(OptionArg<UnicodeString> v);
    UnicodeString getWatermarkFontStyle() const;
    void setWatermarkOpacity(OptionArg<UnicodeString> v);
    UnicodeString getWatermarkOpacity() const;
    void setPdfVersion(OptionArg<RynPDFVERSION> v);
    RynPDFVERSION getPdfVersion() const;
    void setPdfEncryptLevel(OptionArg<RynPDFENCRYPTLEVEL> v);
    RynPDFENCRYPTLEVEL getPdfEncryptLevel() const;
    void setPdfMasterPassword(const UnicodeString& v);
    void setPdfUserPassword(const UnicodeString& v);
    void setPdfNoPrinting(OptionArg<bool> v);
    bool getPdfNoPrinting() const;
    void setPdfPrintingAllowed(OptionArg<RynPDFPRINTALLOW> v);
    RynPDFPRINTALLOW getPdfPrintingAllowed() const;
    void setPdfNoChanging(OptionArg<bool> v);
    bool getPdfNoChanging() const;
    void setPdfNoContentCopying(OptionArg<bool> v);
    bool getPdfNoContentCopying() const;
    void setPdfNoAddingOrChangingComments(OptionArg<bool> v);
    bool getPdfNoAddingOrChangingComments() const;
    void setPdfNoFillForm(OptionArg<bool> v);
    bool getPdfNoFillForm() const;
    void setPdfNoAccessibility(OptionArg<bool> v);
    bool getPdfNoAccessibility() const;
    void setPdfNoAssembleDoc(OptionArg<bool> v);
    bool getPdfNoAssembleDoc() const;
    void setPdfEmbedAllFontsEx(OptionArg<RynEMBEDALLFONT> v);
    RynEMBEDALLFONT getPdfEmbedAllFontsEx() const;
    void setPdfEmbedAllFonts(OptionArg<bool> v);
    bool getPdfEmbedAllFonts() const;
    void setPdfEmbedFonts(OptionArg<UnicodeString> v);
    UnicodeString getPdfEmbedFonts() const;
    void setPdfEmbedFontEncoding(OptionArg<UnicodeString> v);
    UnicodeString getPdfEmbedFontEncoding() const;
    void setPdfEmbedSubsetFontPercentage(OptionArg<long> v);
    long getPdfEmbedSubsetFontPercentage() const;
    void setPdfErrorOnEmbedFault(OptionArg<bool> v);
    bool getPdfErrorOnEmbedFault() const;
    void setPdfErrorOnMissingGlyph(OptionArg<bool> v);
    bool getPdfErrorOnMissingGlyph() const;
    void setPdfErrorOnPDFXFault(OptionArg<bool> v);
    bool getPdfErrorOnPDFXFault() const;
    void setTaggedPdf(OptionArg<bool> v);
    bool getTaggedPdf() const;
    void setPdfLinearize(OptionArg<bool> v);
    bool getPdfLinearize() const;
    void setPdfSignature(OptionArg<bool> v);
    bool getPdfSignature() const;
    void setPdfSignatureName(OptionArg<UnicodeString> v);
    UnicodeString getPdfSignatureName() const;
    void setPdfCertificateName(OptionArg<UnicodeString> v);
    UnicodeString getPdfCertificateName() const;
    void setPdfImageCompression(OptionArg<RynPDFIMAGECOMPRESSION> v);
    RynPDFIMAGECOMPRESSION getPdfImageCompression() const;
    void setPdfGrayscaleImageCompression(OptionArg<RynPDFIMAGECOMPRESSION> v);
    RynPDFIMAGECOMPRESSION getPdfGrayscaleImageCompression() const;
    void setPdfMonochromeImageCompression(OptionArg<RynMONOCHROMECOMPRESSION> v);
    RynMONOCHROMECOMPRESSION getPdfMonochromeImageCompression() const;
    void setPdfJPEGQuality(OptionArg<int> v);
    int getPdfJPEGQuality() const;
    void setPdfGrayscaleJPEGQuality(OptionArg<int> v);
    int getPdfGrayscaleJPEGQuality() const;
    void setPdfImageDownSampling(OptionArg<RynIMAGEDOWNSAMPLING> v);
    RynIMAGEDOWNSAMPLING getPdfImageDownSampling() const;
    void setPdfGrayscaleImageDownSampling(OptionArg<RynIMAGEDOWNSAMPLING> v);
    RynIMAGEDOWNSAMPLING getPdfGrayscaleImageDownSampling() const;
    void setPdfMonochromeImageDownSampling(OptionArg<RynIMAGEDOWNSAMPLING> v);
    RynIMAGEDOWNSAMPLING getPdfMonochromeImageDownSampling() const;
    void setPdfImageDownSamplingTarget(OptionArg<int> v);
    int getPdfImageDownSamplingTarget() const;
    void setPdfGrayscaleImageDownSamplingTarget(OptionArg<int> v);
    int getPdfGrayscaleImageDownSamplingTarget() const;
    void setPdfImageDownSamplingDPI(OptionArg<int> v);
    int getPdfImageDownSamplingDPI() const;
    void setPdfGrayscaleImageDownSamplingDPI(OptionArg<int> v);
    int getPdfGrayscaleImageDownSamplingDPI() const;
    void setPdfMonochromeImageDownSamplingTarget(OptionArg<int> v);
    int getPdfMonochromeImageDownSamplingTarget() const;
    void setPdfMonochromeImageDownSamplingDPI(OptionArg<int> v);
    int getPdfMonochromeImageDownSamplingDPI() const;
    void setPdfPutImageColorProfile(OptionArg<bool> v);
    bool getPdfPutImageColorProfile() const;
    void setPdfCompressContentStream(OptionArg<bool> v);
    bool getPdfCompressContentStream() const;
    void setPdfCompressObjectStream(OptionArg<bool> v);
    bool getPdfCompressObjectStream() const;
    void setPdfUseLaunchForRelativeURI(OptionArg<bool> v);
    bool getPdfUseLaunchForRelativeURI() const;
    void setPdfRGBConversion(OptionArg<RynPDFRGBCONVERSION> v);
    RynPDFRGBCONVERSION getPdfRGBConversion() const;
    void setPdfRasterizeResolution(OptionArg<int> v);
    int getPdfRasterizeResolution() const;
    void setPdfOutputWidth(OptionArg<UnicodeString> v);
    UnicodeString getPdfOutputWidth() const;
    void setPdfOutputHeight(OptionArg<UnicodeString> v);
    UnicodeString getPdfOutputHeight() const;
    void setPdfReversePage(OptionArg<bool> v);
    bool getPdfReversePage() const;
    void setPdfImport3DAnnotation(OptionArg<bool> v);
    bool getPdfImport3DAnnotation() const;
    void setPdfConvertImageColorSpace(OptionArg<bool> v);
    bool getPdfConvertImageColorSpace() const;
    void setSvgVersion(OptionArg<RynSVGVERSION> v);
    RynSVGVERSION getSvgVersion() const;
    void setSvgGzipCompression(OptionArg<bool> v);
    bool getSvgGzipCompression() const;
    void setSvgEmbedAllFonts(OptionArg<bool> v);
    bool getSvgEmbedAllFonts() const;
    void setSvgErrorOnEmbedFault(OptionArg<bool> v);
    bool getSvgErrorOnEmbedFault() const;
    void setSvgSingleFile(OptionArg<bool> v);
    bool getSvgSingleFile() const;
    void setSvgImageRename(OptionArg<bool> v);
    bool getSvgImageRename() const;
    void setSvgSinglePageNumber(OptionArg<bool> v);
    bool getSvgSinglePageNumber() const;
    void setSvgFormat(OptionArg<UnicodeString> v);
    UnicodeString getSvgFormat() const;
    void setSvgEmbedFonts(OptionArg<UnicodeString> v);
    UnicodeString getSvgEmbedFonts() const;
    void setSvgImagePrefix(OptionArg<UnicodeString> v);
    UnicodeString getSvgImagePrefix() const;
    void setSvgEncoding(OptionArg<UnicodeString> v);
    UnicodeString getSvgEncoding() const;
    void setSvgImageCopyPath(OptionArg<UnicodeString> v);
    UnicodeString getSvgImageCopyPath() const;
    void setSvgImageConversion(OptionArg<RynIMAGECONVERSION> v);
    RynIMAGECONVERSION getSvgImageConversion() const;
    void setSvgJPEGQuality(OptionArg<int> v);
    int getSvgJPEGQuality() const;
    void setSvgImageProcessingType(OptionArg<RynIMAGEPROCTYPE> v);
    RynIMAGEPROCTYPE getSvgImageProcessingType() const;
    void setSvgSingleFileMaxHeight(OptionArg<UnicodeString> v);
    UnicodeString getSvgSingleFileMaxHeight() const;
    void setSvgSingleFileMaxPages(OptionArg<int> v);
    int getSvgSingleFileMaxPages() const;
    void setSvgRasterizeResolution(OptionArg<int> v);
    int getSvgRasterizeResolution() const;
    void setSvgImageDownsamplingDPI(OptionArg<int> v);
    int getSvgImageDownsamplingDPI() const;
    void setSvgImageDownsamplingMaxPixel(OptionArg<int> v);
    int getSvgImageDownsamplingMaxPixel() const;
    void setSvgImageDownsamplingMethod(OptionArg<int> v);
    int getSvgImageDownsamplingMethod() const;
    void setTextEncoding(OptionArg<UnicodeString> v);
    UnicodeString getTextEncoding() const;
    void setTextEolMarker(OptionArg<UnicodeString> v);
    UnicodeString getTextEolMarker() const;
    void setMifOutputMode(OptionArg<RynMIFOUTPUTMODE> v);
    RynMIFOUTPUTMODE getMifOutputMode() const;
    void setMifIpMode(OptionArg<RynMIFIMAGEPROCMODE> v);
    RynMIFIMAGEPROCMODE getMifIpMode() const;
    void setInxOutputMode(OptionArg<RynINXOUTPUTMODE> v);
    RynINXOUTPUTMODE getInxOutputMode() const;
    void setCgmMetricScalingFactor(OptionArg<float> v);
    float getCgmMetricScalingFactor() const;
    // END option declarations

    // A user CSS style sheet added (each kept once; an empty one ignored).
    void addUserStylesheetURI(const UnicodeString& uri);
    // The option setting files; an index below 0 reads the first, one past
    // the end the empty text.
    UnicodeString getOptionFileURI(int index) const;
    int getOptionFileCount() const { return static_cast<int>(optionFileURIs_.size()); }
    // XSLT parameters of the XSLT settings. The walk goes in name order
    // from the position reached so far (which only clear() puts back to
    // the start), moving on when advance is true; false and both outputs
    // untouched when no parameter is left.
    void setXSLTParam(const UnicodeString& name, const UnicodeString& value);
    void clearXSLTParam();
    bool getNextXSLTParam(UnicodeString& name, UnicodeString& value, bool advance);
    // The font manager's aliases.
    void setFontAlias(const UnicodeString& font, const UnicodeString& alias);
    void eraseFontAlias(const UnicodeString& font);
    void clearFontAlias();
    // The SVG switch and text of that name (dropped until the SVG section
    // holds them).
    void setSvgDmX(bool on, const UnicodeString& text);
    bool getSvgDmX() const;

    // --- Results and fixed texts -------------------------------------------
    long getFormattedPages() const;
    int32_t getTotalVolumeCount() const { return totalVolumeCount_; }
    int32_t getOutputVolumeCount() const { return outputVolumeCount_; }
    static UnicodeString getVersionString();
    bool isMSXMLInstalled() const;
    // The BaseURI option, else the document URI.
    UnicodeString getBaseUri4Formatting() const;
    // A path made absolute against a folder; "", "@STDIN" and "@STDOUT"
    // unchanged; a URI that names no file stays a URI.
    static UnicodeString getFullPath(const UnicodeString& base, const UnicodeString& path);

    // --- Factories and direct access -----------------------------------------
    // A new empty string (the caller deletes it); null without memory.
    static UnicodeString* createRyString();
    // A new URI: reference resolved against base (the caller deletes it).
    static RynCommon::RyUri* createRyUri(const RynCommon::RyUri& base, const UnicodeString& reference);
    // Stand-alone XSLT transformations through the filter; its errors pass.
    void transform(const UnicodeString& document, const UnicodeString& styleSheet,
        const UnicodeString& output);
    void transform(KwCommonNS::KwPtr<KwCommonNS::KwDocument> document,
        KwCommonNS::KwPtr<KwCommonNS::KwDocument> styleSheet,
        KwCommonNS::KwPtr<KwCommonNS::KwDocument>& result);

    // --- Output selection ----------------------------------------------------
    // With translate, "@SVGZ" is stored as "@SVG" with gzip compression.
    void setPrinterName(const UnicodeString& name, bool translate);
    bool isPseudoPrinterName() const;
    UnicodeString getActualPrinterName() const;
    // Prepares formatting and writes the chosen output.
    void doRender(KwCommonNS::KwXmlParser* parser, std::ostream* output, bool startFlag,
        bool areaTreeInput);

    // --- Input ---------------------------------------------------------------
    // A caller's documents in place of a path or text (held with a count).
    void setXmlDomDocument(KwCommonNS::KwDocument* document);
    void setXmlDomStylesheet(KwCommonNS::KwDocument* styleSheet);

    // --- Errors and messages -----------------------------------------------
    static UnicodeString makeErrorMessage(RynInterfaceErrorCode code, const UnicodeString& parameter);
    static RynIfErrorLevel getIfErrorLevel(uint16_t code);
    const UnicodeString& getErrorMessage() const { return errorMessage_; }
    const UnicodeString& getErrorSource() const { return errorSource_; }
    RynIfErrorLevel getErrorLevel() const { return errorLevel_; }
    long getErrorCode() const { return errorCode_; }
    const std::vector<RynErrorInformation>& getErrorInformations() const { return errorInformations_; }

    // One message to the callbacks, the records and the echo.
    void setCallbackMessage(const KwError& error);
    // Drains the engine's and the font manager's queues: an error at or
    // above the exit level (or fatal) aborts formatting and is thrown.
    void checkFormatterError();
    // Rethrows an error stored by a formatting thread.
    void checkExceptionError();
    void deleteErrorInformations() { errorInformations_.clear(); }

    void setOnMessageProc(OnMessageProc proc) { onMessage_ = proc; }
    void setOnMessageProcW(OnMessageProcW proc) { onMessageW_ = proc; }
    void setOnMessageProcEx(OnMessageProcEx proc, void* userData)
    {
        onMessageEx_ = proc;
        userData_ = userData;
    }
    void setOnMessageProcExW(OnMessageProcExW proc, void* userData)
    {
        onMessageExW_ = proc;
        userData_ = userData;
    }
    void setOnMessageProcPrivate(OnMessageProcPrivate proc) { onMessagePrivate_ = proc; }
    void setOnFormatPageProc(OnFormatPageProc proc) { onFormatPage_ = proc; }
    void setOnFormatPageProcEx(OnFormatPageProcEx proc, void* userData)
    {
        onFormatPageEx_ = proc;
        userData_ = userData;
    }
    void setOnFormatPageProcPrivate(OnFormatPageProcPrivate proc) { onFormatPagePrivate_ = proc; }
    void setOnRenderPageProcPrivate(OnRenderPageProcPrivate proc) { onRenderPagePrivate_ = proc; }

    // A formatted page (or a two-pass marker, or 0 at the end): answers
    // what the private callback answers, else 0.
    int setFormatPage(long page);
    // A rendered page: answers what the render-page callback answers.
    int setRenderPage(long page);

protected:
    // Raises an interface error; with record it becomes the last error.
    [[noreturn]] void issueError(
        RynInterfaceErrorCode code, const UnicodeString& parameter, bool record);

private:
    friend class RynIfObjectTestPeer;
    friend struct RunState;

    void initialize();
    void executeFinalize(std::istream* input, std::ostream* output);
    void setErrorParameter(const KwError& error);
    void checkSettingsError();
    // Pops the queues (engine first, then the font manager).
    bool popQueued(KwError& error);

    // Input roads.
    void decideFormatterType(std::istream* document, const KwCommonNS::KwUri::ContentInfo* info,
        const UnicodeString& extension, const UnicodeString& uri);
    void decideFormatterTypeFull(std::istream* document, const KwCommonNS::KwUri::ContentInfo* info,
        const UnicodeString& extension, const UnicodeString& uri, std::istream* styleSheet,
        const KwCommonNS::KwUri::ContentInfo* ssInfo, const UnicodeString& ssExtension,
        const UnicodeString& ssUri);
    // Gives the tree about to be loaded the name its messages use: the
    // document as the caller named it.
    void nameDocument(KwCommonNS::KwDocument* tree) const;
    void recreateFormatter(int32_t type);
    void executeV5(std::istream* input, KwCommonNS::KwMemStream* inputBuffer, std::ostream* output,
        bool startFlag);
    void executeV4(KwCommonNS::KwMemStream* inputBuffer, std::ostream* output, bool startFlag);
    // The loading steps of a road (their errors recorded, foreign ones made
    // 32778), then the output with the graphic caches emptied afterwards.
    void runRoad(std::ostream* output, bool startFlag, const bool& areaTreeInput,
        const std::function<void()>& load);
    void checkSameFile();
    // The holders of the options.
    RynEngine::RySettings& settings() const;
    RynEngine::PDFSettings& pdf() const;
    RynEngine::SVGSettings& svg() const;
    RynEngine::XSLTSettings& xslt() const;
    RynTrans::RynTransFo& trans() const;
    // The catch-all of a road or of doRender: foreign exceptions become
    // 32778 with the operation's name.
    [[noreturn]] void failRun(const char16_t* operation);

    // Outputs.
    void outputDevice(int32_t start, int32_t end, std::ostream* output, int32_t which);
    void outputPDF(int32_t start, int32_t end, std::ostream* output);
    void outputEMFExt(int32_t start, int32_t end, std::ostream* output);
    void outputAreaTree(int32_t start, int32_t end, std::ostream* output);
    void outputNul(int32_t start, int32_t end);
    void print(int32_t start, int32_t end, const UnicodeString& documentName);
    // Formats ahead on the calling thread until page n can be looked at
    // (single-thread outputs); false when formatting ended before it.
    void formatAhead(int32_t n, int32_t end, int32_t batch, int32_t& total, bool gui,
        bool& formatted, bool& lastPending);

    // The formatting thread and the page hand-over.
    void formatAndRender(int32_t start, int32_t end, RynRender::RenderDevice* device, bool multiVolume,
        int32_t count);
    void renderProcessing(RynRender::RenderDevice* device, bool lastPass);
    void formattingThread();
    static void* formattingThreadEntry(void* self);
    bool doneFormatting() const;
    // The pages the renderer may take: those handed over while the
    // formatting thread runs, every finished one once it has ended.
    int32_t readyPages() const;
    void waitForRenderer(int32_t handed);
    void releaseFormatting();
    void freeEmergencyMemory();
    static void broadcastExceptionError(const KwError& error);
    int onRenderPageProcPrivate(long page, KwCommonNS::KwMemStream* stream, float width, float height);

    // --- Members -------------------------------------------------------------
    UnicodeString printQueueName_;
    std::vector<RynErrorInformation> errorInformations_;
    pthread_t formattingThreadHandle_ {};
    std::atomic<bool> threadRunning_ { false };
    bool singleThreadPageCallbacks_ = false;
    int32_t runStartPage_ = 0;
    int32_t runEndPage_ = 0;
    bool runMultiVolume_ = false;
    KwError exceptionError_;
    KwError threadError_;
    mutable KwCommonNS::KwLock errorLock_;
    pthread_mutex_t pageMutex_;
    pthread_cond_t pageCondition_;
    std::atomic<bool> formattingEnded_ { false };
    // The last page handed over (guarded by pageMutex_).
    int32_t handedOver_ = 0;
    // What the formatter had ready for the renderer at that hand-over
    // (guarded by pageMutex_), so that a renderer need not take the
    // formatter's page lock while formatting runs.
    int32_t handedReady_ = 0;
    // Render progress that holds the formatting thread back, so that pages
    // are freed at about the rate they are formatted (guarded by pageMutex_).
    int32_t renderedPages_ = 0;
    bool renderThrottle_ = false;
    bool renderWaiting_ = false;
    // The page the renderer waits for while renderWaiting_; 0 when it waits
    // for a page's pending content (guarded by pageMutex_).
    int32_t renderWaitingFor_ = 0;
    KwCommonNS::KwLock messageLock_;
    bool createdByFactory_ = false;
    RynErrorStreamType errorStreamType_ = RYN_ERRST_NONE;
    std::unique_ptr<RynTrans::RynTransFo> transformer_;
    KwCommonNS::KwPtr<Formatter> formatter_;
    int32_t formatterType_ = 0;
    bool typeDecided_ = false;
    UnicodeString stylesheetTitle_;
    UnicodeString document_;
    UnicodeString stylesheet_;
    UnicodeString documentURI_;
    UnicodeString stylesheetURI_;
    std::vector<UnicodeString> optionFileURIs_;
    UnicodeString outputFilePath_;
    UnicodeString printerName_;
    UnicodeString printerSettingURI_;
    bool gdiTextAntialias_ = false;
    bool gdiLineartSmoothing_ = false;
    bool gdiImageSmoothing_ = false;
    UnicodeString wordMLToFOStylesheet_;
    UnicodeString outputFOPath_;
    UnicodeString outputAreaTreePath_;
    UnicodeString errorMessage_;
    UnicodeString errorSource_;
    RynIfErrorLevel errorLevel_ = RYN_ELVL_NONE;
    long errorCode_ = 0;
    RynIfErrorLevel exitLevel_ = RYN_ELVL_WARNING;
    int32_t startPage_ = -1;
    int32_t endPage_ = -1;
    int32_t prnCopies_ = -1;
    int32_t prnCollate_ = -1;
    int32_t batchPrint_ = -1;
    int32_t multiVolume_ = -1;
    int32_t startVolume_ = -1;
    int32_t endVolume_ = -1;
    int32_t totalVolumeCount_ = 0;
    int32_t outputVolumeCount_ = 0;
    int32_t xsltParamCursor_ = 0;
    OnMessageProc onMessage_ = nullptr;
    OnMessageProcW onMessageW_ = nullptr;
    OnMessageProcEx onMessageEx_ = nullptr;
    OnMessageProcExW onMessageExW_ = nullptr;
    OnMessageProcPrivate onMessagePrivate_ = nullptr;
    OnFormatPageProc onFormatPage_ = nullptr;
    OnFormatPageProcEx onFormatPageEx_ = nullptr;
    OnFormatPageProcPrivate onFormatPagePrivate_ = nullptr;
    OnRenderPageProcPrivate onRenderPagePrivate_ = nullptr;
    long lastFormatPage_ = 0;
    long lastRenderPage_ = 0;
    void* userData_ = nullptr;
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> xmlDomDocument_;
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> xmlDomStylesheet_;
    std::unique_ptr<char[]> emergencyReserve_;
};

} // namespace RynInterface
