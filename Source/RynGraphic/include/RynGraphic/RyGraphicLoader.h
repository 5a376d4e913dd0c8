#pragma once

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <istream>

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

// Error raised for a file whose kind the loader cannot read.
constexpr int32_t RYGRAPHIC_UNSUPPORTED_FORMAT = 0x4A06;

// Loads graphics and keeps them cached for a run; the settings own one,
// bound to their font manager (text in MathML and barcodes).
//
// No graphic kind can be read yet: every file is refused as of an unknown
// format, and the caches stay empty.
class RYNGRAPHIC_API RyGraphicLoader : public KwRCObject {
    KW_DECLARE_TYPE(RyGraphicLoader, KwRCObject, 0x0B7D2F45u)

public:
    // kinds: the graphic kinds the loader handles (a bit set; all bits for
    // every kind).
    RyGraphicLoader(RynFont::RyFontManager* fontManager, uint32_t kinds);

    void setFontManager(RynFont::RyFontManager* fontManager);
    RynFont::RyFontManager* getFontManager() const { return fontManager_.get(); }
    uint32_t getKinds() const { return kinds_; }

    // Clears the caches (with all true, one more of them).
    void clear(bool all);
    // Drops cached graphics that only the loader still references.
    void abandonImage();
    // Loads the graphic at the path. Throws KwError 0x4A06 "Unknown or
    // unsupported graphic file format" for a kind it cannot read.
    KwPtr<RyGraphicImage> loadFromFile(const UnicodeString& path, const RYNParameters* params);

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

protected:
    ~RyGraphicLoader() override;

private:
    int32_t checkGraphicFile(RyGraphicFileInfo& info, const UnicodeString& contentType, int32_t hint);

    KwPtr<RynFont::RyFontManager> fontManager_;
    uint32_t kinds_;
    KwCommonNS::KwLock lock_;
};

} // namespace RynGraphic
