#pragma once

#include <RynEngine/RynEngineExport.h>

#include <RynGraphic/GS1_128_AI.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynCommon/RyUri.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>
#include <unicode/unorm.h>

#include <map>
#include <utility>
#include <vector>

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
using RynCommon::RyLang;
using RynCommon::RyScript;
using RynCommon::RyUri;

// Punctuation spacing of one language: per UTF-16 code unit, the space
// before and after a punctuation character and between punctuation and a
// digit either way (a length or a number, as the option file gave it).
struct Ry_EUPunctuationSpaces {
    std::map<char16_t, KwValue> before;
    std::map<char16_t, KwValue> after;
    std::map<char16_t, KwValue> punctuationDigit;
    std::map<char16_t, KwValue> digitPunctuation;
};

// Orders languages by their tag, so that they can key maps.
struct RyLangLess {
    bool operator()(const RyLang& a, const RyLang& b) const;
};

// Orders scripts by their code.
struct RyScriptLess {
    bool operator()(const RyScript& a, const RyScript& b) const
    {
        return a.getCode() < b.getCode();
    }
};

// The options that steer formatting itself, whatever the output: page,
// font and colour defaults, default languages, the rules of Japanese and
// Chinese line composition, punctuation spacing, normalization, the default
// and user style sheets, list markers, the user watermark, printer marks,
// behaviour modes and the switches of the screen and printer control.
//
// The settings root reads and writes the options; its setters apply the
// acceptance rules below, and a refused value leaves its option unchanged
// without a report. No lock.
class RYNENGINE_API FormatterSettings : public KwRCObject {
    KW_DECLARE_TYPE(FormatterSettings, KwRCObject, 0x27AC5A24u)

public:
    // Treatment of the fixed-width space characters.
    enum FIXEDWIDTHSPACETREATMENT : int32_t {
        FIXEDWIDTHSPACE_OFF = 0,
        FIXEDWIDTHSPACE_ON = 1,
        FIXEDWIDTHSPACE_ALWAYS = 2,
    };
    // Orientation of printed pages in degrees (180 is no value of it).
    enum PRNORIENTATION : int32_t {
        PRNORIENTATION_AUTO = -1,
        PRNORIENTATION_0 = 0,
        PRNORIENTATION_90 = 90,
        PRNORIENTATION_270 = 270,
    };
    // The mode of text decoration; only the default is interpreted here.
    enum TEXTDECORATIONMODE : int32_t {
        TEXTDECORATIONMODE_DEFAULT = 1,
    };

    using AIMap = std::map<int, RynGraphicBarcode::GS1_128_AI>;

    // Every member empty (languages and values null, texts, maps and lists
    // empty); init gives the defaults.
    FormatterSettings();
    // Copies every member, maps and lists included.
    FormatterSettings(const FormatterSettings& other);

    // Reads the formatter section of an option setting file, with the parser
    // on the section's start tag: its attributes, then its child elements;
    // returns on the section's end tag (or at the end of the input). An
    // attribute whose value is refused leaves its option unchanged; unknown
    // keys and elements are skipped. Both go to the report when one is
    // given.
    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    // Writes the whole section element and a line feed.
    void save(KwXmlSerializer* serializer) const;

    // The marker of a glyph list-style-type keyword (box, check, circle,
    // diamond, disc, hyphen, square): the stored text, else the built-in
    // glyph. The empty text for any other keyword.
    UnicodeString getListStyleType(KwName keyword) const;
    // The scripts marked for the Windows font interface, as script codes in
    // ascending code order joined by ",".
    UnicodeString getWindowsFontAPI() const;
    // Pixels per inch; 0 when the stored pixel is 0.
    float getPxpi() const;
    // The GS1-128 application identifiers that barcodes are checked against.
    const AIMap& getAIMap() const { return aiMap_; }

    // The user style sheets, in order, each once.
    void addUserStylesheet(const UnicodeString& path);
    void clearUserStylesheets() { userStylesheets_.clear(); }
    int getUserStylesheetsCount() const { return static_cast<int>(userStylesheets_.size()); }
    const UnicodeString& getUserStylesheet(int index) const { return userStylesheets_.at(index); }
    // The dictionary folder option as set (empty: none named).
    const UnicodeString& getHyphenDicPath() const { return hyphenDicPath_; }

protected:
    ~FormatterSettings() override;

private:
    friend class RySettings;
    friend class FormatterSettingsTestPeer;
    friend struct FormatterOptionFile;

    FormatterSettings& operator=(const FormatterSettings&) = delete;

    // Writes every default; the collections the option file fills (spaces,
    // script characters, CJK script languages, the Windows font scripts,
    // the GS1-128 identifiers), the sRGB reference, the dictionary folder,
    // the ruby alignment and the default style sheet stay.
    void init();
    // The default style sheet: the variable OYL60_DEFAULT_HTML_CSS when set
    // and not empty, else "html.css" beside the engine library or in the
    // installation's data folder when it exists, else none.
    void loadDefaultCSS();

    // Setters with a rule; a refused value leaves the option unchanged.
    void setDefaultPageWidth(const KwValue& v);
    void setDefaultPageHeight(const KwValue& v);
    void setDefaultFontSize(const KwLength& l);
    void setBorderThinWidth(const KwLength& l);
    void setBorderMediumWidth(const KwLength& l);
    void setBorderThickWidth(const KwLength& l);
    void setNormalLineHeight(float f);
    void setDefaultColor(const KwColor& c);
    void setPxpi(float pxpi);
    void setTableAutoLayoutLimit(int limit) { tableAutoLayoutLimit_ = limit < 0 ? 100 : limit; }
    void setProcessingPages(int pages);
    void setPrnOrientation(PRNORIENTATION o);
    void setPrinterMarkWidth(const KwLength& l);
    void setPrinterMarkLength(const KwLength& l);
    void setPrinterMarkMargin(const KwLength& l);
    void setDefaultPageMarginTop(const KwValue& v);
    void setDefaultPageMarginRight(const KwValue& v);
    void setDefaultPageMarginBottom(const KwValue& v);
    void setDefaultPageMarginLeft(const KwValue& v);
    void setRubyJustify(int on) { rubyJustify_ = on != 0; }
    void setDefaultCJK(const RyLang& lang);
    void setUserWatermarkFontWeight(const UnicodeString& text);
    void setUserWatermarkOpacity(const UnicodeString& text);
    void setUserWatermarkFontStyle(const UnicodeString& text);
    void setsRGB(const UnicodeString& text, const RyUri& base);
    void setBarcodeTextFont(const UnicodeString& text);
    void setAutoFormatterType(KwName type);
    void setListStyleType(KwName keyword, const UnicodeString& text);
    void setWindowsFontAPI(const RyScript& script, bool on) { windowsFontAPI_.emplace(script, on); }
    void setWindowsFontAPI(const UnicodeString& scripts);

    // The glyph keyword's slot in listMarkers_, or -1.
    static int listMarkerIndex(KwName keyword);

    // Fields in the order the option table gives them.
    RyLang defaultLang_;
    RyLang defaultLang2_;
    RyLang defaultCJK_;
    KwValue defaultPageWidth_;
    KwValue defaultPageHeight_;
    KwLength defaultFontSize_;
    float normalLineHeight_ = 0;
    KwLength pixel_;
    UnicodeString hyphenDicPath_;
    KwColor defaultColor_;
    KwLength borderThinWidth_;
    KwLength borderMediumWidth_;
    KwLength borderThickWidth_;
    int processingPages_ = 0;
    int tableAutoLayoutLimit_ = 0;
    bool twoPassFormatting_ = false;
    bool tableIsReferenceArea_ = false;
    bool defaultFromPageMasterRegion_ = false;
    UNormalizationMode normalize_ = UNORM_NONE;
    float textKashidaSpace_ = 0;
    float obliqueSkew_ = 0;
    float boldRatio_ = 0;
    bool pairKerning_ = false;
    bool latinLigature_ = false;
    bool convertDoublePrimeQuatation_ = false;
    bool punctuationTrimJ_ = false;
    bool punctuationTrimJAdjacentHalf_ = false;
    bool hangingPunctuationWithTrim_ = false;
    bool textAutospaceJ_ = false;
    bool textAutospaceJex_ = false;
    KwName verticalUnderlineSide_;
    float jPunctTrimRatio_ = 0;
    float jAutospaceRatio_ = 0;
    UnicodeString appendNonStarterCharacters_;
    UnicodeString appendNonEndOfLineCharacters_;
    TEXTDECORATIONMODE textDecorationMode_ = TEXTDECORATIONMODE_DEFAULT;
    std::map<RyLang, Ry_EUPunctuationSpaces, RyLangLess> euSpaces_;
    bool bugfixBidiOverride_ = false;
    bool bugfixIntrusionDisplace_ = false;
    bool newBaselineMode_ = false;
    bool newMarginBreakMode_ = false;
    bool warnUnspecifiedProperty_ = false;
    bool outputFOTree_ = false;
    bool outputAreaId_ = false;
    bool svgViewer_ = false;
    std::map<RyScript, bool, RyScriptLess> windowsFontAPI_;
    PRNORIENTATION prnOrientation_ = PRNORIENTATION_AUTO;
    bool pscriptPassThrough_ = false;
    bool hyphenationOption_ = false;
    FIXEDWIDTHSPACETREATMENT fixedWidthSpaceTreatment_ = FIXEDWIDTHSPACE_OFF;
    float thinSpaceWidth_ = 0;
    float hairSpaceWidth_ = 0;
    KwLength printerMarkWidth_;
    KwLength printerMarkLength_;
    KwLength printerMarkMargin_;
    UnicodeString sRGB_;
    RyUri sRGBUri_;
    bool cgm2EMFRenderer_ = false;
    bool svg2EMFRenderer_ = false;
    bool mathML2EMFRenderer_ = false;
    RyUri defaultCSS_;
    UnicodeString htmlDefaultCharset_;
    std::vector<UnicodeString> userStylesheets_;
    KwValue defaultPageMarginTop_;
    KwValue defaultPageMarginRight_;
    KwValue defaultPageMarginBottom_;
    KwValue defaultPageMarginLeft_;
    bool useDefaultPageMarginCSS_ = false;
    bool useDefaultPageMarginXSL_ = false;
    int textJustifyMode_ = 0;
    int textUnderlineMode_ = 0;
    int verticalBlockWidthMode_ = 0;
    UnicodeString rubyAlign_;
    bool rubyJustify_ = false;
    // box, check, circle, diamond, disc, hyphen, square.
    UnicodeString listMarkers_[7];
    KwName autoFormatterType_;
    std::map<int, RyScript> scriptCharacters_;
    std::map<RyScript, RyLang, RyScriptLess> cjkScriptLangs_;
    int abbreviationCharacterCount_ = 0;
    UnicodeString userWatermarkText_;
    UnicodeString userWatermarkFontFamily_;
    KwValue userWatermarkFontWeight_;
    KwName userWatermarkFontStyle_;
    KwValue userWatermarkOpacity_;
    UnicodeString barcodeTextFont_;
    AIMap aiMap_;
    std::vector<std::pair<UnicodeString, UnicodeString>> aiEntries_;
    bool verboseXmlOutput_ = false;
};

} // namespace RynEngine
