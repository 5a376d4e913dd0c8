#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynFont {
class RyFontManager;
}

namespace RynGraphic {

using icu::UnicodeString;
using KwCommonNS::KwPtr;
using KwCommonNS::KwRCObject;

class RYNParameters;

// EPS converters that the PDF settings name and the loader is handed.
enum EPSPROCESSOR : int32_t {
    EPSPROCESSOR_NONE = 0,
    EPSPROCESSOR_DISTILLER = 1, // option-file word "distiller"
    EPSPROCESSOR_GHOSTSCRIPT = 2, // option-file word "ghostscript"
};

// Error raised for a file whose kind the loader cannot read.
constexpr int32_t RYGRAPHIC_UNSUPPORTED_FORMAT = 0x4A06;

// A loaded graphic. The graphic kinds come with their loaders.
class RYNGRAPHIC_API RyGraphicImage : public KwRCObject {
    KW_DECLARE_TYPE(RyGraphicImage, KwRCObject, 0x3E5B71A2u)

public:
    RyGraphicImage();

protected:
    ~RyGraphicImage() override;
};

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

protected:
    ~RyGraphicLoader() override;

private:
    KwPtr<RynFont::RyFontManager> fontManager_;
    uint32_t kinds_;
    KwCommonNS::KwLock lock_;
};

} // namespace RynGraphic
