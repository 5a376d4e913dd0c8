#pragma once

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwNode.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <deque>
#include <istream>
#include <map>
#include <memory>

namespace RynFont {
class RyFontManager;
}

namespace RynGraphic {

using icu::UnicodeString;
using KwCommonNS::KwPtr;
using KwCommonNS::KwRCObject;

class RYNParameters;
class RyGraphicCheckBuff;
class RyGraphicFileInfo;

// EPS converters that the PDF settings name and the loader is handed.
enum EPSPROCESSOR : int32_t {
    EPSPROCESSOR_NONE = 0,
    EPSPROCESSOR_DISTILLER = 1, // option-file word "distiller"
    EPSPROCESSOR_GHOSTSCRIPT = 2, // option-file word "ghostscript"
};

// Loads graphics and keeps them for a run; the settings own one, bound to
// their font manager (text in MathML and barcodes). It is the one door
// through which graphics enter: a URI, base64 data, an XML node, memory or
// a stream becomes a measured graphic of its format, decided by content.
// Graphics and failures are remembered per reference until clear: a
// reference that failed once answers the broken-graphic substitute without
// an error from then on.
//
// The maps are guarded by one lock, never held while data is opened,
// detected or measured; every operation may be called from any thread.
class RYNGRAPHIC_API RyGraphicLoader : public KwRCObject {
    KW_DECLARE_TYPE(RyGraphicLoader, KwRCObject, 0xE40A820Eu)

public:
    // kinds: the graphic kinds the loader handles (a bit set; all bits for
    // every kind).
    RyGraphicLoader(RynFont::RyFontManager* fontManager, uint32_t kinds);

    void setFontManager(RynFont::RyFontManager* fontManager);
    RynFont::RyFontManager* getFontManager() const { return fontManager_.get(); }
    uint32_t getKinds() const { return kinds_; }

    // Forgets graphics and failures; with all true also the memory copies,
    // the opened PDF documents and the printer marks. The substitutes stay.
    void clear(bool all);
    // Forgets the graphics that only the loader still references.
    void abandonImage();

    // The graphic a URI names (a fragment is kept for the format). Throws
    // KwError: 18946 for an empty URI, 18948 for a local file that does not
    // exist or is no regular file, 18947 for a resource that cannot be
    // opened or is too large, 18950 for an unknown format, and what the
    // format's header reader raises. A URI that failed before answers the
    // broken-graphic substitute.
    KwPtr<RyGraphicImage> loadFromFile(const UnicodeString& uri, const RYNParameters* params);
    // Base64 data (a data URI header is skipped), remembered under the text.
    // page > 0 names a page of a multi-page format. Data that is no Base64
    // or too large throws 18947.
    KwPtr<RyGraphicImage> loadFromBase64(const char16_t* text, int32_t count, const UnicodeString& baseUri,
        const RYNParameters* params, const UnicodeString& contentType, int32_t page);
    // A text node's text (leading white space dropped) or an element's
    // subtree as XML; not remembered.
    KwPtr<RyGraphicImage> loadFromNode(KwCommonNS::KwNode* node, const UnicodeString& baseUri,
        const RYNParameters* params);
    // A copy of the bytes; not remembered. More than the memory-copy limit
    // throws 18947.
    KwPtr<RyGraphicImage> loadFromMemory(const void* data, size_t size, const UnicodeString& baseUri,
        const RYNParameters* params);
    // The caller's stream, read while the graphic lives; not remembered.
    KwPtr<RyGraphicImage> loadFromStream(std::istream& stream, const RYNParameters* params);
    // The caller's stream copied completely before the call returns.
    KwPtr<RyGraphicImage> loadFromTempStream(std::istream& stream, const RYNParameters* params);
    // A stream the graphic takes over.
    KwPtr<RyGraphicImage> loadLocalFile(std::unique_ptr<std::istream> stream, const RYNParameters* params);

    // The barcode a data URI asks for (media type application/x-barcode):
    // the symbol drawn as SVG or PNG and loaded as such, never remembered.
    // Throws KwError 0x4A14 for a missing type, 0x4A15 for an unsupported
    // one, 0x4A16 for data or options the symbology refuses, and what
    // loading the drawing raises (18950 for SVG until SVG is read).
    KwPtr<RyGraphicImage> makeBarcode(const UnicodeString& dataUri, const RYNParameters* params);
    // PDF pages as graphics are not built yet: 18950.
    KwPtr<RyGraphicImage> makePDFImage(KwRCObject* pdfLib, int32_t page, float width, float height,
        const RYNParameters* params);
    // The EPS conversion helper; none yet.
    KwRCObject* getGraphicEPSHelper() const { return nullptr; }

    // Opened PDF documents by file (fragment ignored); at most five stay,
    // the least recently used dropped first.
    KwRCObject* getKwPdfLib(const UnicodeString& uri);
    void setKwPdfLib(const UnicodeString& uri, KwRCObject* pdfLib);

    // The printer-marks graphic and the name it was loaded from.
    const UnicodeString& getPrinterMarksName() const { return printerMarksName_; }
    RyGraphicImage* getPrinterMarksImage() const { return printerMarksImage_.get(); }
    void setPrinterMarks(const UnicodeString& name, RyGraphicImage* image);

    // The substitute for a graphic that cannot be loaded, and the one for
    // an EPS graphic without preview: the file that OYL60_BROKENIMG
    // (OYL60_NOPREVIMG) names, else a built-in 32 x 32 picture; made once
    // and then shared. Null only when neither gives a graphic.
    KwPtr<RyGraphicImage> getBrokenImage(RYNParameters* params);
    KwPtr<RyGraphicImage> getNoPreviewImage(RYNParameters* params);
    // True for the current broken-graphic substitute.
    bool isBrokenImage(const RyGraphicImage* image) const;

    // The graphic type (RyGraphicType) of a media type, looked up in lower
    // case as given (no trimming, no parameters), or 0.
    static int32_t getGraphicTypeByMime(const UnicodeString& mediaType);
    // The type of a file extension with its dot (any case; null is empty),
    // or 0. Extensions only serve callers that have nothing but a name:
    // loading decides by content.
    static int32_t getGraphicTypeByExt(const char* ext);
    // getGraphicTypeByExt of the text from the name's last "." on.
    static int32_t getGraphicTypeByFile(const char* fileName);
    // Content detection. A hint naming a format runs that format's check
    // alone; any other hint runs every check in a fixed order.
    static int32_t checkFormatByContent(int32_t hint, RyGraphicCheckBuff& buff);

    // The type decided from the content type the source reported, the
    // content-type property of the request and the content, which has the
    // last word. conflictMediaType is a media type the content did not
    // confirm (empty when none), to be reported as a warning.
    struct TypeDecision {
        int32_t type = 0;
        UnicodeString conflictMediaType;
    };
    static TypeDecision decideGraphicType(
        const UnicodeString& reportedType, const RYNParameters* params, RyGraphicCheckBuff& buff);

    // The type of the graphic at uri (hint as for checkFormatByContent, 0
    // for none) without loading it; 0 when it cannot be read or recognised.
    int32_t checkFromFile(const UnicodeString& uri, int32_t hint);
    // The same for data in the caller's stream; uri only names it.
    int32_t checkFromFile(std::istream& stream, const UnicodeString& uri, int32_t hint);

    // The memory copy of a resource by the local path of its URI; a copy
    // already stored stays.
    KwRCObject* getMemStreamFromMap(const UnicodeString& uri);
    void setMemStreamFromMap(const UnicodeString& uri, KwRCObject* copy);

protected:
    ~RyGraphicLoader() override;

private:
    int32_t checkGraphicFile(RyGraphicFileInfo& info, const UnicodeString& contentType, int32_t hint);
    // The common tail of every load: cached graphic or remembered failure,
    // type decision, construction, measuring, caching, warnings.
    KwPtr<RyGraphicImage> loadGraphicFile(RyGraphicFileInfo* info, const RYNParameters* params,
        const UnicodeString& contentType);
    // The substitute in slot (made from the file the variable names, else
    // from the built-in picture) under its own lock.
    KwPtr<RyGraphicImage> getSubstitute(KwPtr<RyGraphicImage>& slot, const char* variable, int picture,
        RYNParameters* params);
    // The graphic remembered under key, or the substitute for a failure
    // remembered there; null when neither.
    KwPtr<RyGraphicImage> rememberedFor(const UnicodeString& key, const RYNParameters* params);
    // The substitute answered for a remembered failure: its errors cleared.
    KwPtr<RyGraphicImage> brokenForRemembered(const RYNParameters* params);
    void rememberError(const UnicodeString& key, const KwCommonNS::KwError& e);

    KwPtr<RyGraphicImage> brokenImage_;
    KwPtr<RyGraphicImage> noPreviewImage_;
    KwPtr<RynFont::RyFontManager> fontManager_;
    uint32_t kinds_;
    std::map<UnicodeString, KwPtr<RyGraphicImage>> imageMap_;
    std::map<UnicodeString, KwCommonNS::KwError> errorMap_;
    std::map<UnicodeString, KwPtr<KwRCObject>> memStreamMap_;
    std::map<UnicodeString, KwPtr<KwRCObject>> pdfLibMap_;
    std::deque<UnicodeString> pdfLibQueue_;
    UnicodeString printerMarksName_;
    KwPtr<RyGraphicImage> printerMarksImage_;
    mutable KwCommonNS::KwLock lock_;
    // Guards the first creation and every read of the two substitutes.
    mutable KwCommonNS::KwLock substituteLock_;
};

} // namespace RynGraphic
