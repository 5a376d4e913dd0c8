#pragma once

#include <RynEngine/RynEngineExport.h>
#include <RynEngine/Settings/FormatterSettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynCommon/RyUri.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>
#include <unicode/unorm.h>

#include <iosfwd>
#include <memory>
#include <set>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END
namespace RynFont {
class RyFontManager;
}
namespace RynGraphic {
class RyGraphicLoader;
}

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;
using RynCommon::RyLang;
using RynCommon::RyScript;
using RynCommon::RyUri;

class Area;
class CgmSettings;
class Formatter;
class INXSettings;
class MathMLSettings;
class MIFSettings;
class PDFSettings;
class PSSettings;
class RyHyphenation;
class SVGSettings;
class TEXTSettings;
class TPLSettings;
class XSLTSettings;

// Every option of a formatting run, in eleven sections, with the services
// that exist once per run: the font manager, the graphic loader and the
// hyphenation object.
//
// Settings form a chain: a root (no parent) holds every section and the
// services; a child starts empty and holds a section only once an option
// file read into it carried that section. Every read goes to the nearest
// object of the chain that holds the section, so a child overlays its
// parent; a setter of a formatter option on a child without a formatter
// section of its own therefore changes the parent's. The font manager and
// the graphic loader are always the root's. The parent is a plain pointer:
// whoever makes a child keeps the parent alive at least as long.
//
// No lock: settings are filled before formatting and only read while a run
// formats.
class RYNENGINE_API RySettings : public KwRCObject {
    KW_DECLARE_TYPE(RySettings, KwRCObject, 0x75DEDE50u)

public:
    // A root, complete (every section and service), when parent is null;
    // otherwise an empty child of parent.
    explicit RySettings(RySettings* parent = nullptr);

    // Makes whatever is missing (font manager, sections, graphic loader)
    // and puts every formatter option back to its default; the other
    // sections keep their options.
    void init();

    // --- Chain --------------------------------------------------------------
    RySettings* getParentSettings() const { return parent_; }
    // The section of the nearest holder, starting with this object.
    FormatterSettings* getFormatterSettings() const;
    PDFSettings* getPDFSettings() const;
    TEXTSettings* getTEXTSettings() const;
    XSLTSettings* getXSLTSettings() const;
    TPLSettings* getTPLSettings() const;
    MathMLSettings* getMathMLSettings() const;
    SVGSettings* getSVGSettings() const;
    INXSettings* getINXSettings() const;
    MIFSettings* getMIFSettings() const;
    CgmSettings* getCgmSettings() const;
    PSSettings* getPSSettings() const;
    RyHyphenation* getHyphenator() const;

    // --- Services -----------------------------------------------------------
    // The root's, whatever a child holds.
    RynFont::RyFontManager* getFontManager() const;
    RynGraphic::RyGraphicLoader* getGraphicLoader() const;
    // Replace the root's service (null: a copy of the current font manager,
    // or a new loader over the root's font manager); the loader is then
    // bound to the root's font manager.
    void setFontManager(RynFont::RyFontManager* fontManager);
    void setGraphicLoader(RynGraphic::RyGraphicLoader* loader);
    // This object's font manager replaced by a copy of itself with the
    // built-in generic families; the loader follows.
    void initFontManager();
    // The built-in generic families restored on this object's font manager.
    void initFontSettings();
    // Makes the hyphenation object once (built-in engines when the
    // hyphenation option is on, else XML dictionaries); errors it meets go
    // to the formatter given with them.
    void loadHyphenation();
    // The folder of hyphenation dictionaries: the formatter option when set,
    // else OYL60_HYPDIC_PATH when set (even empty), else "hyphenation"
    // beside the engine or in the installation's data folder when there,
    // else the current folder.
    UnicodeString getHyphenDicPath() const;
    // Whether the digital-signature module can be used (not here).
    bool isEnableDigSignature() const;

    // --- Files and folders ------------------------------------------------------
    // The per-user folder ($XDG_CONFIG_HOME, else ~/.config, then
    // Corvane/Loomset/6.0/), each level made when missing; ends in "/".
    static UnicodeString getAppDataPath();
    // The standard option setting file, OylSettings.xml in that folder.
    static RyUri getStdSettings();
    // The files in use, one line each ending in a line feed: the font
    // configuration (left out when there is none), the hyphenation folder
    // and the default HTML style sheet; a path that does not exist is
    // written between "<" and ">".
    UnicodeString getSystemFiles() const;

    // --- Option setting files -------------------------------------------------
    // Reads an option setting file (a path or a "file:" URI; external
    // entities only beside it). With reset every section and the font
    // settings go back to their defaults first, even when the file is then
    // refused; without, the file is laid over what is set. On a child, the
    // output sections the file carries become the child's own copies; the
    // formatter, font, MathML, CGM, XSLT and template sections are read only
    // into an object that holds them. Malformed XML throws the parser's
    // error; a root that is not formatter-config throws the fatal 0x3801.
    // Unknown keys and elements, refused values and sections not read yet
    // are queued as information (hasError, popError).
    void loadSettings(const UnicodeString& path, bool reset);
    void loadSettings(std::istream& stream, bool reset);
    // Writes every section, each read through the chain. Throws the
    // serializer's error when writing fails.
    void saveSettings(const UnicodeString& path) const;
    void saveSettings(std::ostream& stream) const;

    // --- Errors (the MathML section's queue, up the chain) -------------------
    bool hasError() const;
    KwError getError() const;
    KwError popError();
    void clearError();

    // --- Formatter options ----------------------------------------------------
    const RyUri& getDefaultCSS() const;
    UnicodeString getHtmlDefaultCharset() const;
    void setHtmlDefaultCharset(const UnicodeString& charset);
    int getUserStylesheetsCount() const;
    const UnicodeString& getUserStylesheet(int index) const;
    void clearUserStylesheets();
    void addUserStylesheet(const UnicodeString& path);

    void setDefaultPageMarginTop(const KwValue& v);
    void setDefaultPageMarginRight(const KwValue& v);
    void setDefaultPageMarginBottom(const KwValue& v);
    void setDefaultPageMarginLeft(const KwValue& v);
    void setUseDefaultPageMarginCSS(bool on);
    void setUseDefaultPageMarginXSL(bool on);
    // The formatter section's default page margins and their switches.
    KwValue getDefaultPageMarginTop() const;
    KwValue getDefaultPageMarginRight() const;
    KwValue getDefaultPageMarginBottom() const;
    KwValue getDefaultPageMarginLeft() const;
    bool getUseDefaultPageMarginCSS() const;
    bool getUseDefaultPageMarginXSL() const;

    int getTextJustifyMode() const;
    void setTextJustifyMode(int mode);
    int getTextUnderlineMode() const;
    void setTextUnderlineMode(int mode);
    int getVerticalBlockWidthMode() const;
    void setVerticalBlockWidthMode(int mode);
    UnicodeString getRubyAlign() const;
    void setRubyAlign(const UnicodeString& align);
    bool isRubyJustify() const;
    void setRubyJustify(bool on);

    void setListStyleType(KwName keyword, const UnicodeString& text);
    KwName getAutoFormatterType() const;
    void setAutoFormatterType(KwName type);
    void setsRGB(const UnicodeString& text, const RyUri& base);
    const UnicodeString& getsRGB() const;
    const RyUri& getsRGBuri() const;
    void setHyphenDicPath(const UnicodeString& path);
    void setBarcodeTextFont(const UnicodeString& font);
    void setUserWatermarkText(const UnicodeString& text);
    void setUserWatermarkFontFamily(const UnicodeString& text);
    void setUserWatermarkFontWeight(const UnicodeString& text);
    void setUserWatermarkFontStyle(const UnicodeString& text);
    void setUserWatermarkOpacity(const UnicodeString& text);
    UnicodeString getUserWatermarkText() const;
    UnicodeString getUserWatermarkFontFamily() const;
    UnicodeString getUserWatermarkFontWeight() const;
    UnicodeString getUserWatermarkFontStyle() const;
    UnicodeString getUserWatermarkOpacity() const;
    void setDefaultLang(const RyLang& lang);
    void setDefaultLang2(const RyLang& lang);
    void setDefaultCJK(const RyLang& lang);

    void setFixedWidthSpaceTreatment(FormatterSettings::FIXEDWIDTHSPACETREATMENT t);
    FormatterSettings::FIXEDWIDTHSPACETREATMENT getFixedWidthSpaceTreatment() const;
    RyLang getDefaultLang2() const;
    RyLang getDefaultCJK() const;
    // Whether text of the script is drawn through the operating system's
    // font interface (never here: every face goes through the font
    // service), which leaves its glyphs unsubstituted.
    bool isWindowsFontAPI(const KwScript& script) const
    {
        (void)script;
        return false;
    }
    float getThinSpaceWidth() const;
    void setThinSpaceWidth(float ratio);
    float getHairSpaceWidth() const;
    void setHairSpaceWidth(float ratio);

    KwLength getPrinterMarkWidth() const;
    void setPrinterMarkWidth(const KwLength& l);
    KwLength getPrinterMarkLength() const;
    void setPrinterMarkLength(const KwLength& l);
    KwLength getPrinterMarkMargin() const;
    void setPrinterMarkMargin(const KwLength& l);

    bool isCGM2EMFRenderer() const;
    void setCGM2EMFRenderer(bool on);
    bool isSVG2EMFRenderer() const;
    void setSVG2EMFRenderer(bool on);
    bool isMathML2EMFRenderer() const;
    void setMathML2EMFRenderer(bool on);

    bool getWarnUnspecifiedProperty() const;
    void setWarnUnspecifiedProperty(bool on);
    bool isOutputFOTree() const;
    bool isOutputAreaId() const;
    void setOutputAreaId(bool on);
    bool isBugfixBidiOverride() const;
    void setBugfixBidiOverride(bool on);
    bool isBugfixIntrusionDisplace() const;
    void setBugfixIntrusionDisplace(bool on);
    bool isNewBaselineMode() const;
    void setNewBaselineMode(bool on);
    bool isNewMarginBreakMode() const;
    void setNewMarginBreakMode(bool on);
    bool getVerboseXmlOutput() const;
    void setVerboseXmlOutput(bool on);

    const FormatterSettings::AIMap* getAImap() const;

    // Defaults that property evaluation reads (the formatter section in
    // force): sizes, border keyword widths, the normal line-height factor,
    // the default language, and the CSS pixel.
    KwLength getDefaultPageWidth() const;
    KwLength getDefaultPageHeight() const;
    KwLength getDefaultFontSize() const;
    KwLength getBorderThinWidth() const;
    KwLength getBorderMediumWidth() const;
    // Rows whose cells automatic table layout measures (0: all).
    int getTableAutoLayoutLimit() const;
    KwLength getBorderThickWidth() const;
    RyLang getDefaultLang() const;
    KwLength getUnitPx() const;
    float getPxpi() const;

    KwValue getDefaultPageWidthValue() const;
    void setDefaultPageWidth(const KwValue& v);
    KwValue getDefaultPageHeightValue() const;
    void setDefaultPageHeight(const KwValue& v);
    void setDefaultFontSize(const KwLength& l);
    // The number that line-height normal stands for.
    float getNormalLineHeight() const;
    void setNormalLineHeight(float factor);
    KwColor getDefaultColor() const;
    void setDefaultColor(const KwColor& c);
    void setBorderThinWidth(const KwLength& l);
    void setBorderMediumWidth(const KwLength& l);
    void setBorderThickWidth(const KwLength& l);

    float getTextKashidaSpace() const;
    void setTextKashidaSpace(float f);
    float getObliqueSkew() const;
    void setObliqueSkew(float f);
    float getBoldRatio() const;
    void setBoldRatio(float f);
    float getJPunctTrimRatio() const;
    void setJPunctTrimRatio(float f);
    float getJAutospaceRatio() const;
    void setJAutospaceRatio(float f);

    bool getPairKerning() const;
    void setPairKerning(bool on);
    bool getLatinLigature() const;
    void setLatinLigature(bool on);
    bool getConvertDoublePrimeQuatation() const;
    void setConvertDoublePrimeQuatation(bool on);
    bool getPunctuationTrimJ() const;
    void setPunctuationTrimJ(bool on);
    bool getPunctuationTrimJ_adjacentHalf() const;
    void setPunctuationTrimJ_adjacentHalf(bool on);
    bool getHangingPunctuationWithTrim() const;
    void setHangingPunctuationWithTrim(bool on);
    bool getTextAutospaceJ() const;
    void setTextAutospaceJ(bool on);
    bool getTextAutospaceJex() const;
    void setTextAutospaceJex(bool on);

    KwName getVerticalUnderlineSide() const;
    void setVerticalUnderlineSide(KwName side);
    void setAppendNonStarterCharacters(const UnicodeString& chars);
    void setAppendNonEndOfLineCharacters(const UnicodeString& chars);
    FormatterSettings::TEXTDECORATIONMODE getTextDecorationMode() const;
    void setTextDecorationMode(FormatterSettings::TEXTDECORATIONMODE mode);
    void setTableAutoLayoutLimit(int limit);

    bool getDefaultFromPageMasterRegion() const;
    void setDefaultFromPageMasterRegion(bool on);
    bool isTwoPassFormatting() const;
    void setTwoPassFormatting(bool on);
    bool getTableIsReferenceArea() const;
    void setTableIsReferenceArea(bool on);
    bool isSVGViewer() const;
    void setSVGViewer(bool on);
    bool getPscriptPassThrough() const;
    void setPscriptPassThrough(bool on);
    bool isHyphenationOption() const;
    void setHyphenationOption(bool on);

    UNormalizationMode getNormalize() const;
    void setNormalize(UNormalizationMode mode);
    int getProcessingPages() const;
    void setProcessingPages(int pages);
    void setPxpi(float pxpi);
    UnicodeString getWindowsFontAPI() const;
    FormatterSettings::PRNORIENTATION getPrnOrientation() const;
    void setPrnOrientation(FormatterSettings::PRNORIENTATION o);
    bool hasEUSpaceInfo(const RyLang& lang) const;
    // The settings' punctuation spaces of a language for a character, as a
    // length for the text area (zero without a rule); and the length of a
    // rule's value there: a length, a number or percentage of the font size,
    // em and ex, or the figure-, punctuation-, thin- and hair-space
    // keywords; never negative.
    KwLength getSpaceBeforePunctuation(const RyLang& lang, char16_t c, const Area* textArea) const;
    KwLength getSpaceAfterPunctuation(const RyLang& lang, char16_t c, const Area* textArea) const;
    KwLength getSpaceBetweenPunctuationAndDigit(
        const RyLang& lang, char16_t c, const Area* textArea) const;
    KwLength getSpaceBetweenDigitAndPunctuation(
        const RyLang& lang, char16_t c, const Area* textArea) const;
    KwLength getEUSpace(const KwValue& value, const Area* textArea) const;

    // --- Values worked out from options ----------------------------------------
    // The calling thread's line break iterator of a script (Thai's own,
    // English for every other script): a clone, made once per thread, of the
    // root's prototype, which is made once under a lock. Both are owned by
    // the root; never hand the iterator to another thread. Throws a fatal
    // KwError when ICU cannot make it.
    icu::BreakIterator* getBreakIterator(const RyScript& script);
    // Scripts are never drawn through the Windows font interface here; the
    // stored option only travels with option files.
    bool isWindowsFontAPI(const RyScript& script) const;
    // The font of barcode texts ("OCRB,monospace" when none is set).
    UnicodeString getBarcodeTextFont() const;
    // The abbreviation character count (3 unless set above 0).
    int getAbbreviationCharacterCount() const;

    // --- A graphic shown as a document (Settings/GraphicDocument.cpp) -----------
    // The one-page XSL-FO document that shows the graphic at the page size
    // (with the default font size when fontSize is true).
    UnicodeString makeGraphicFO(const RyUri& uri, const KwSizeT<KwLength>& size, bool fontSize) const;
    // The kind of graphic at the path (RynGraphic::RyGraphicType; 0 when it
    // is none the loader knows) and the size to show it at, between 0.001
    // and 100000 mm (the default page size when it has none). Throws what
    // the loader throws.
    int32_t getGraphicInfo(const UnicodeString& path, KwSizeT<KwLength>& size, const UnicodeString& baseUri) const;
    // The watermark as drawn: text, family (sans-serif by default), weight
    // 100..900, style (normal by default), opacity in (0, 1] or 0.
    bool hasWaterMarkText() const;
    UnicodeString getWaterMarkText() const;
    UnicodeString getWaterMarkFontFamily() const;
    int getWaterMarkFontWeight() const;
    KwName getWaterMarkFontStyle() const;
    float getWaterMarkOpacity() const;

    // --- Font families (the root's font manager) -------------------------------
    UnicodeString getDefaultFontFamily() const;
    void setDefaultFontFamily(const UnicodeString& family);
    bool setGenericFontFamily(KwName generic, const UnicodeString& family);
    bool setGenericFontFamilyEx(KwName generic, KwName family, const RyScript& script);

protected:
    ~RySettings() override;

    // The reader and writer of option setting files; the path names the
    // file in the refusal of a wrong root.
    void doLoad(KwXmlParser* parser, bool reset, const UnicodeString& path);
    void doSave(KwXmlSerializer* serializer) const;

private:
    friend class Formatter;
    friend class RySettingsTestPeer;

    RySettings(const RySettings&) = delete;
    RySettings& operator=(const RySettings&) = delete;

    const RySettings* root() const;
    RySettings* root();
    // The process-wide code-table folder of the character-conversion stream.
    static void setCodeTablePath();
    // The formatter section the options of this object read and write.
    FormatterSettings& fs() const;
    // The nearest holder of the section the member points to.
    template <class T> T* nearest(KwPtr<T> RySettings::*section) const;
    // Each section the overlay holds replaces this object's.
    void takeSections(const RySettings& overlay);

    KwPtr<RynFont::RyFontManager> fontManager_;
    KwPtr<RynGraphic::RyGraphicLoader> graphicLoader_;
    KwPtr<RyHyphenation> hyphenation_;
    KwPtr<FormatterSettings> formatterSettings_;
    KwPtr<PDFSettings> pdfSettings_;
    KwPtr<TEXTSettings> textSettings_;
    KwPtr<XSLTSettings> xsltSettings_;
    KwPtr<TPLSettings> tplSettings_;
    KwPtr<MathMLSettings> mathMLSettings_;
    KwPtr<SVGSettings> svgSettings_;
    KwPtr<INXSettings> inxSettings_;
    KwPtr<MIFSettings> mifSettings_;
    KwPtr<CgmSettings> cgmSettings_;
    KwPtr<PSSettings> psSettings_;
    RySettings* parent_;
    // The root's line break iterators: a prototype per locale, a clone per
    // thread and locale.
    struct BreakIteratorCache;
    static std::shared_ptr<BreakIteratorCache> makeBreakIteratorCache();
    std::shared_ptr<BreakIteratorCache> breakIterators_ = makeBreakIteratorCache();
};

} // namespace RynEngine
