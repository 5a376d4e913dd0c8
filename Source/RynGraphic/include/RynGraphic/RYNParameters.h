#pragma once

#include <RynGraphic/GS1_128_AI.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwCStr.h>
#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <map>
#include <vector>

namespace RynFont {
class RyFontManager;
}

namespace RynGraphic {

class MathMLSettingMap;

using GS1AITable = std::map<int, RynGraphicBarcode::GS1_128_AI>;

// The context handed to the graphic loader with every graphic: the content
// type the document gave, the sizes a graphic's lengths resolve against,
// the background, the font context of the formatting object, the MathML
// settings, the EPS conversion settings, the font manager for text in
// graphics and the barcode settings. Each loaded graphic keeps its own
// copy.
//
// The MathML settings, the font manager and the GS1-128 table are not
// owned: whoever builds a record keeps them alive as long as the record,
// its copies and the graphics loaded with it.
class RYNGRAPHIC_API RYNParameters {
public:
    // The loader is not stored. The Ghostscript options are one text, a
    // line per option (see getGsAddOptions).
    RYNParameters(RyGraphicLoader* loader, const UnicodeString& contentType,
        KwCommonNS::KwLength viewportWidth, KwCommonNS::KwLength viewportHeight,
        KwCommonNS::KwLength fontSize, KwCommonNS::KwLength xHeight, KwCommonNS::KwLength pixelWidth,
        KwCommonNS::KwLength pixelHeight, KwCommonNS::KwLength referenceWidth,
        KwCommonNS::KwLength referenceHeight, KwCommonNS::KwColor background,
        const UnicodeString& fontFamily, int fontWeight, KwCommonNS::KwName fontStyle,
        KwCommonNS::KwName language, KwCommonNS::KwName script, const MathMLSettingMap* mathML,
        EPSPROCESSOR epsProcessor, const UnicodeString& ghostscript,
        const UnicodeString& ghostscriptOptions, const UnicodeString& joboptions,
        RynFont::RyFontManager* fontManager, const UnicodeString& barcodeTextFont,
        const GS1AITable* gs1Table);
    // Null gives the defaults. A record gives a copy of it without its
    // barcode text font and GS1-128 table, which keep their defaults.
    explicit RYNParameters(const RYNParameters* other = nullptr);
    RYNParameters(const RYNParameters& other) = default;
    RYNParameters& operator=(const RYNParameters& other) = default;
    ~RYNParameters();

    // The Ghostscript path and the Distiller job options, narrow; valid
    // while the record lives.
    const char* getGhostscript() const { return ghostscript.c_str(); }
    const char* getJoboptions() const { return joboptions.c_str(); }
    // Extra Ghostscript options, one per entry: the lines of the text given
    // to the full constructor, trimmed, blank lines left out; when none is
    // left, "-dCompatibilityLevel=1.3" and "-dAutoRotatePages=/None".
    const std::vector<UnicodeString>& getGsAddOptions() const { return gsAddOptions; }

    UnicodeString contentType;
    KwCommonNS::KwLength viewportWidth;
    KwCommonNS::KwLength viewportHeight;
    KwCommonNS::KwLength fontSize;
    KwCommonNS::KwLength xHeight;
    KwCommonNS::KwLength pixelWidth;
    KwCommonNS::KwLength pixelHeight;
    KwCommonNS::KwLength referenceWidth;
    KwCommonNS::KwLength referenceHeight;
    KwCommonNS::KwColor background;
    UnicodeString fontFamily;
    int fontWeight = 400;
    KwCommonNS::KwName fontStyle;
    KwCommonNS::KwName language;
    KwCommonNS::KwName script;
    const MathMLSettingMap* mathML = nullptr;
    EPSPROCESSOR epsProcessor = EPSPROCESSOR_NONE;
    KwCommonNS::KwCStr ghostscript;
    std::vector<UnicodeString> gsAddOptions;
    KwCommonNS::KwCStr joboptions;
    RynFont::RyFontManager* fontManager = nullptr;
    UnicodeString barcodeTextFont;
    const GS1AITable* gs1Table = nullptr;

private:
    void setDefaults();
};

} // namespace RynGraphic
