/*
 * Gives callers typed access to the formatter options without their handling the section that
 * stores them. The option methods go through fs(), so a value set here is what the derived getters
 * for page size, watermark and spacing read on their next call. Setters come in two kinds: some
 * assign the section's field as given, others pass the value to a setter of the section, which has
 * the say on what is stored. The font family methods take another path and go to the font manager.
 */
#include <RynEngine/Settings/RySettings.h>

#include <RynEngine/Settings/FormatterSettings.h>

#include <RynFont/RyFontManager.h>

// The settings root's formatter options: each reads or writes the formatter
// section of the nearest holder, with the section's acceptance rules.

namespace RynEngine {

int RySettings::getTextJustifyMode() const
{
    return fs().textJustifyMode_;
}
// Stored as given: the number is not checked here, so the code that uses it has to cope with one
// it does not know.
void RySettings::setTextJustifyMode(int v)
{
    fs().textJustifyMode_ = v;
}
int RySettings::getTextUnderlineMode() const
{
    return fs().textUnderlineMode_;
}
void RySettings::setTextUnderlineMode(int v)
{
    fs().textUnderlineMode_ = v;
}
int RySettings::getVerticalBlockWidthMode() const
{
    return fs().verticalBlockWidthMode_;
}
void RySettings::setVerticalBlockWidthMode(int v)
{
    fs().verticalBlockWidthMode_ = v;
}
// A factor, not a length: getEUSpace() multiplies it by the font size, so 0.2 at 10 points makes a
// thin space of 2 points.
float RySettings::getThinSpaceWidth() const
{
    return fs().thinSpaceWidth_;
}
void RySettings::setThinSpaceWidth(float v)
{
    fs().thinSpaceWidth_ = v;
}
float RySettings::getHairSpaceWidth() const
{
    return fs().hairSpaceWidth_;
}
void RySettings::setHairSpaceWidth(float v)
{
    fs().hairSpaceWidth_ = v;
}
bool RySettings::isCGM2EMFRenderer() const
{
    return fs().cgm2EMFRenderer_;
}
void RySettings::setCGM2EMFRenderer(bool v)
{
    fs().cgm2EMFRenderer_ = v;
}
bool RySettings::isSVG2EMFRenderer() const
{
    return fs().svg2EMFRenderer_;
}
void RySettings::setSVG2EMFRenderer(bool v)
{
    fs().svg2EMFRenderer_ = v;
}
bool RySettings::isMathML2EMFRenderer() const
{
    return fs().mathML2EMFRenderer_;
}
void RySettings::setMathML2EMFRenderer(bool v)
{
    fs().mathML2EMFRenderer_ = v;
}
bool RySettings::getWarnUnspecifiedProperty() const
{
    return fs().warnUnspecifiedProperty_;
}
void RySettings::setWarnUnspecifiedProperty(bool v)
{
    fs().warnUnspecifiedProperty_ = v;
}
bool RySettings::isOutputFOTree() const
{
    return fs().outputFOTree_;
}
bool RySettings::isOutputAreaId() const
{
    return fs().outputAreaId_;
}
void RySettings::setOutputAreaId(bool v)
{
    fs().outputAreaId_ = v;
}
bool RySettings::isBugfixBidiOverride() const
{
    return fs().bugfixBidiOverride_;
}
void RySettings::setBugfixBidiOverride(bool v)
{
    fs().bugfixBidiOverride_ = v;
}
bool RySettings::isBugfixIntrusionDisplace() const
{
    return fs().bugfixIntrusionDisplace_;
}
void RySettings::setBugfixIntrusionDisplace(bool v)
{
    fs().bugfixIntrusionDisplace_ = v;
}
bool RySettings::isNewBaselineMode() const
{
    return fs().newBaselineMode_;
}
void RySettings::setNewBaselineMode(bool v)
{
    fs().newBaselineMode_ = v;
}
bool RySettings::isNewMarginBreakMode() const
{
    return fs().newMarginBreakMode_;
}
void RySettings::setNewMarginBreakMode(bool v)
{
    fs().newMarginBreakMode_ = v;
}
bool RySettings::getVerboseXmlOutput() const
{
    return fs().verboseXmlOutput_;
}
void RySettings::setVerboseXmlOutput(bool v)
{
    fs().verboseXmlOutput_ = v;
}
float RySettings::getTextKashidaSpace() const
{
    return fs().textKashidaSpace_;
}
void RySettings::setTextKashidaSpace(float v)
{
    fs().textKashidaSpace_ = v;
}
float RySettings::getObliqueSkew() const
{
    return fs().obliqueSkew_;
}
// Stored without a range check, so zero and negative values pass too.
void RySettings::setObliqueSkew(float v)
{
    fs().obliqueSkew_ = v;
}
float RySettings::getBoldRatio() const
{
    return fs().boldRatio_;
}
void RySettings::setBoldRatio(float v)
{
    fs().boldRatio_ = v;
}
float RySettings::getJPunctTrimRatio() const
{
    return fs().jPunctTrimRatio_;
}
void RySettings::setJPunctTrimRatio(float v)
{
    fs().jPunctTrimRatio_ = v;
}
float RySettings::getJAutospaceRatio() const
{
    return fs().jAutospaceRatio_;
}
void RySettings::setJAutospaceRatio(float v)
{
    fs().jAutospaceRatio_ = v;
}
bool RySettings::getPairKerning() const
{
    return fs().pairKerning_;
}
void RySettings::setPairKerning(bool v)
{
    fs().pairKerning_ = v;
}
bool RySettings::getLatinLigature() const
{
    return fs().latinLigature_;
}
void RySettings::setLatinLigature(bool v)
{
    fs().latinLigature_ = v;
}
bool RySettings::getConvertDoublePrimeQuatation() const
{
    return fs().convertDoublePrimeQuatation_;
}
void RySettings::setConvertDoublePrimeQuatation(bool v)
{
    fs().convertDoublePrimeQuatation_ = v;
}
bool RySettings::getPunctuationTrimJ() const
{
    return fs().punctuationTrimJ_;
}
void RySettings::setPunctuationTrimJ(bool v)
{
    fs().punctuationTrimJ_ = v;
}
// Independent of getPunctuationTrimJ(): it can be true while that is false, so a caller that needs
// both must test both.
bool RySettings::getPunctuationTrimJ_adjacentHalf() const
{
    return fs().punctuationTrimJAdjacentHalf_;
}
void RySettings::setPunctuationTrimJ_adjacentHalf(bool v)
{
    fs().punctuationTrimJAdjacentHalf_ = v;
}
bool RySettings::getHangingPunctuationWithTrim() const
{
    return fs().hangingPunctuationWithTrim_;
}
void RySettings::setHangingPunctuationWithTrim(bool v)
{
    fs().hangingPunctuationWithTrim_ = v;
}
bool RySettings::getTextAutospaceJ() const
{
    return fs().textAutospaceJ_;
}
void RySettings::setTextAutospaceJ(bool v)
{
    fs().textAutospaceJ_ = v;
}
// A flag apart from getTextAutospaceJ(): the section has a field for each, so setting one leaves
// the other as it was.
bool RySettings::getTextAutospaceJex() const
{
    return fs().textAutospaceJex_;
}
void RySettings::setTextAutospaceJex(bool v)
{
    fs().textAutospaceJex_ = v;
}
KwName RySettings::getVerticalUnderlineSide() const
{
    return fs().verticalUnderlineSide_;
}
void RySettings::setVerticalUnderlineSide(KwName v)
{
    fs().verticalUnderlineSide_ = v;
}
FormatterSettings::TEXTDECORATIONMODE RySettings::getTextDecorationMode() const
{
    return fs().textDecorationMode_;
}
void RySettings::setTextDecorationMode(FormatterSettings::TEXTDECORATIONMODE v)
{
    fs().textDecorationMode_ = v;
}
bool RySettings::getDefaultFromPageMasterRegion() const
{
    return fs().defaultFromPageMasterRegion_;
}
void RySettings::setDefaultFromPageMasterRegion(bool v)
{
    fs().defaultFromPageMasterRegion_ = v;
}
bool RySettings::isTwoPassFormatting() const
{
    return fs().twoPassFormatting_;
}
void RySettings::setTwoPassFormatting(bool v)
{
    fs().twoPassFormatting_ = v;
}
void RySettings::setTableIsReferenceArea(bool v)
{
    fs().tableIsReferenceArea_ = v;
}
bool RySettings::isSVGViewer() const
{
    return fs().svgViewer_;
}
void RySettings::setSVGViewer(bool v)
{
    fs().svgViewer_ = v;
}
bool RySettings::getPscriptPassThrough() const
{
    return fs().pscriptPassThrough_;
}
void RySettings::setPscriptPassThrough(bool v)
{
    fs().pscriptPassThrough_ = v;
}
bool RySettings::isHyphenationOption() const
{
    return fs().hyphenationOption_;
}
void RySettings::setHyphenationOption(bool v)
{
    fs().hyphenationOption_ = v;
}
UNormalizationMode RySettings::getNormalize() const
{
    return fs().normalize_;
}
void RySettings::setNormalize(UNormalizationMode v)
{
    fs().normalize_ = v;
}
// CSS and XSL have a flag each, and setting one does not touch the other, while the section keeps
// a single set of four default margins.
void RySettings::setUseDefaultPageMarginCSS(bool v)
{
    fs().useDefaultPageMarginCSS_ = v;
}
void RySettings::setUseDefaultPageMarginXSL(bool v)
{
    fs().useDefaultPageMarginXSL_ = v;
}
bool RySettings::getUseDefaultPageMarginCSS() const
{
    return fs().useDefaultPageMarginCSS_;
}
bool RySettings::getUseDefaultPageMarginXSL() const
{
    return fs().useDefaultPageMarginXSL_;
}
// Returned as a KwValue, so the caller has to turn it into a length itself and deal with values
// that are not lengths.
KwValue RySettings::getDefaultPageMarginTop() const
{
    return fs().defaultPageMarginTop_;
}
KwValue RySettings::getDefaultPageMarginRight() const
{
    return fs().defaultPageMarginRight_;
}
KwValue RySettings::getDefaultPageMarginBottom() const
{
    return fs().defaultPageMarginBottom_;
}
KwValue RySettings::getDefaultPageMarginLeft() const
{
    return fs().defaultPageMarginLeft_;
}
bool RySettings::getTableIsReferenceArea() const
{
    return fs().tableIsReferenceArea_;
}
bool RySettings::isRubyJustify() const
{
    return fs().rubyJustify_;
}
UnicodeString RySettings::getRubyAlign() const
{
    return fs().rubyAlign_;
}
UnicodeString RySettings::getHtmlDefaultCharset() const
{
    return fs().htmlDefaultCharset_;
}
KwName RySettings::getAutoFormatterType() const
{
    return fs().autoFormatterType_;
}
int RySettings::getProcessingPages() const
{
    return fs().processingPages_;
}
FormatterSettings::PRNORIENTATION RySettings::getPrnOrientation() const
{
    return fs().prnOrientation_;
}
KwLength RySettings::getPrinterMarkWidth() const
{
    return fs().printerMarkWidth_;
}
KwLength RySettings::getPrinterMarkLength() const
{
    return fs().printerMarkLength_;
}
KwLength RySettings::getPrinterMarkMargin() const
{
    return fs().printerMarkMargin_;
}
// Use this where the unit or kind of value matters, since getDefaultPageWidth() has already
// reduced the same field to a length.
KwValue RySettings::getDefaultPageWidthValue() const
{
    return fs().defaultPageWidth_;
}
KwValue RySettings::getDefaultPageHeightValue() const
{
    return fs().defaultPageHeight_;
}
KwColor RySettings::getDefaultColor() const
{
    return fs().defaultColor_;
}
UnicodeString RySettings::getUserWatermarkText() const
{
    return fs().userWatermarkText_;
}
// May be empty. getWaterMarkFontFamily() is the one that puts sans-serif in place of an empty
// family and ignores the family when there is no text.
UnicodeString RySettings::getUserWatermarkFontFamily() const
{
    return fs().userWatermarkFontFamily_;
}
void RySettings::setRubyAlign(const UnicodeString& v)
{
    fs().rubyAlign_ = v;
}
void RySettings::setHtmlDefaultCharset(const UnicodeString& v)
{
    fs().htmlDefaultCharset_ = v;
}
void RySettings::setHyphenDicPath(const UnicodeString& v)
{
    fs().hyphenDicPath_ = v;
}
// An empty text makes hasWaterMarkText() false, and the derived family, weight and style become
// sans-serif, 700 and normal. Their stored options are not cleared and count again once a text is
// set.
void RySettings::setUserWatermarkText(const UnicodeString& v)
{
    fs().userWatermarkText_ = v;
}
void RySettings::setUserWatermarkFontFamily(const UnicodeString& v)
{
    fs().userWatermarkFontFamily_ = v;
}
void RySettings::setAppendNonStarterCharacters(const UnicodeString& v)
{
    fs().appendNonStarterCharacters_ = v;
}
void RySettings::setAppendNonEndOfLineCharacters(const UnicodeString& v)
{
    fs().appendNonEndOfLineCharacters_ = v;
}
// The section decides what it stores and nothing is returned, so read the margin back to see
// whether the value was taken.
void RySettings::setDefaultPageMarginTop(const KwValue& v)
{
    fs().setDefaultPageMarginTop(v);
}
void RySettings::setDefaultPageMarginRight(const KwValue& v)
{
    fs().setDefaultPageMarginRight(v);
}
void RySettings::setDefaultPageMarginBottom(const KwValue& v)
{
    fs().setDefaultPageMarginBottom(v);
}
void RySettings::setDefaultPageMarginLeft(const KwValue& v)
{
    fs().setDefaultPageMarginLeft(v);
}
// The section's setter is given a number, 1 or 0, though isRubyJustify() reads the option back as
// bool.
void RySettings::setRubyJustify(bool on)
{
    fs().setRubyJustify(on ? 1 : 0);
}
void RySettings::setListStyleType(KwName keyword, const UnicodeString& text)
{
    fs().setListStyleType(keyword, text);
}
void RySettings::setAutoFormatterType(KwName type)
{
    fs().setAutoFormatterType(type);
}
// The option is read back in two forms, the text by getsRGB() and a URI by getsRGBuri().
void RySettings::setsRGB(const UnicodeString& text, const RyUri& base)
{
    fs().setsRGB(text, base);
}
// While the stored font is empty, getBarcodeTextFont() returns the list OCRB,monospace instead.
void RySettings::setBarcodeTextFont(const UnicodeString& font)
{
    fs().setBarcodeTextFont(font);
}
// When a watermark text is set, getWaterMarkFontWeight() understands a stored number from 100 to
// 900 or the word bold, and takes 400 for the rest.
void RySettings::setUserWatermarkFontWeight(const UnicodeString& text)
{
    fs().setUserWatermarkFontWeight(text);
}
void RySettings::setUserWatermarkFontStyle(const UnicodeString& text)
{
    fs().setUserWatermarkFontStyle(text);
}
// getWaterMarkOpacity() accepts only numbers above 0 and up to 1, so a stored 0.5 is used while a
// stored 50 counts as 0.
void RySettings::setUserWatermarkOpacity(const UnicodeString& text)
{
    fs().setUserWatermarkOpacity(text);
}
void RySettings::setDefaultCJK(const RyLang& lang)
{
    fs().setDefaultCJK(lang);
}
void RySettings::setPrinterMarkWidth(const KwLength& l)
{
    fs().setPrinterMarkWidth(l);
}
void RySettings::setPrinterMarkLength(const KwLength& l)
{
    fs().setPrinterMarkLength(l);
}
void RySettings::setPrinterMarkMargin(const KwLength& l)
{
    fs().setPrinterMarkMargin(l);
}
void RySettings::setDefaultPageWidth(const KwValue& v)
{
    fs().setDefaultPageWidth(v);
}
void RySettings::setDefaultPageHeight(const KwValue& v)
{
    fs().setDefaultPageHeight(v);
}
void RySettings::setDefaultFontSize(const KwLength& l)
{
    fs().setDefaultFontSize(l);
}
float RySettings::getNormalLineHeight() const
{
    return fs().normalLineHeight_;
}

// Unlike the thin and hair space widths, this factor goes through the section's setter; assigning
// the field directly would bypass whatever rule the section has for it.
void RySettings::setNormalLineHeight(float factor)
{
    fs().setNormalLineHeight(factor);
}
void RySettings::setDefaultColor(const KwColor& c)
{
    fs().setDefaultColor(c);
}
void RySettings::setBorderThinWidth(const KwLength& l)
{
    fs().setBorderThinWidth(l);
}
void RySettings::setBorderMediumWidth(const KwLength& l)
{
    fs().setBorderMediumWidth(l);
}
void RySettings::setBorderThickWidth(const KwLength& l)
{
    fs().setBorderThickWidth(l);
}
void RySettings::setTableAutoLayoutLimit(int limit)
{
    fs().setTableAutoLayoutLimit(limit);
}
void RySettings::setProcessingPages(int pages)
{
    fs().setProcessingPages(pages);
}
// Set and read through methods of the section rather than a field, so the form in which the
// section stores the figure is its own matter.
void RySettings::setPxpi(float pxpi)
{
    fs().setPxpi(pxpi);
}
void RySettings::setPrnOrientation(FormatterSettings::PRNORIENTATION o)
{
    fs().setPrnOrientation(o);
}
// Adds to the stylesheets already there, so call clearUserStylesheets() first to replace them.
void RySettings::addUserStylesheet(const UnicodeString& path)
{
    fs().addUserStylesheet(path);
}
void RySettings::clearUserStylesheets()
{
    fs().clearUserStylesheets();
}
// Use this to bound a loop over getUserStylesheet(), whose index is passed on without a check
// here.
int RySettings::getUserStylesheetsCount() const
{
    return fs().getUserStylesheetsCount();
}
UnicodeString RySettings::getWindowsFontAPI() const
{
    return fs().getWindowsFontAPI();
}

void RySettings::setDefaultLang(const RyLang& lang)
{
    fs().defaultLang_ = lang;
}
void RySettings::setDefaultLang2(const RyLang& lang)
{
    fs().defaultLang2_ = lang;
}
FormatterSettings::FIXEDWIDTHSPACETREATMENT RySettings::getFixedWidthSpaceTreatment() const
{
    return fs().fixedWidthSpaceTreatment_;
}
RyLang RySettings::getDefaultLang2() const
{
    return fs().defaultLang2_;
}
RyLang RySettings::getDefaultCJK() const
{
    return fs().defaultCJK_;
}
void RySettings::setFixedWidthSpaceTreatment(FormatterSettings::FIXEDWIDTHSPACETREATMENT t)
{
    fs().fixedWidthSpaceTreatment_ = t;
}

// The reference is to the section's own field, so it follows later changes and is good only while
// that section lives; copy the value to keep it.
const RyUri& RySettings::getDefaultCSS() const
{
    return fs().defaultCSS_;
}
const UnicodeString& RySettings::getUserStylesheet(int index) const
{
    return fs().getUserStylesheet(index);
}
const UnicodeString& RySettings::getsRGB() const
{
    return fs().sRGB_;
}
const RyUri& RySettings::getsRGBuri() const
{
    return fs().sRGBUri_;
}
// Never null, as it is the address of a field of the section. The section keeps ownership, and the
// map can be read but not changed through the pointer.
const FormatterSettings::AIMap* RySettings::getAImap() const
{
    return &fs().aiMap_;
}

// Text form of the option as stored, whether or not a watermark text is set;
// getWaterMarkFontWeight() gives the number in effect.
UnicodeString RySettings::getUserWatermarkFontWeight() const
{
    return fs().userWatermarkFontWeight_.toString();
}
// Not held to the valid range: a stored 1.5 comes back as text here, while getWaterMarkOpacity()
// turns it into 0.
UnicodeString RySettings::getUserWatermarkOpacity() const
{
    return fs().userWatermarkOpacity_.toString();
}
UnicodeString RySettings::getUserWatermarkFontStyle() const
{
    return fs().userWatermarkFontStyle_.toString();
}

// True when lang has a record, even if that record has no rule for a given character; the spacing
// methods search the same map and handle both misses.
bool RySettings::hasEUSpaceInfo(const RyLang& lang) const
{
    return fs().euSpaces_.count(lang) != 0;
}

// Font families live in the root's font manager.
UnicodeString RySettings::getDefaultFontFamily() const
{
    return getFontManager()->getDefaultFontFamily();
}
// Changes the font manager, which doSave() writes apart from the formatter section.
void RySettings::setDefaultFontFamily(const UnicodeString& family)
{
    getFontManager()->setDefaultFontFamily(family);
}
// Unlike setDefaultFontFamily(), this passes the font manager's answer back to the caller.
bool RySettings::setGenericFontFamily(KwName generic, const UnicodeString& family)
{
    return getFontManager()->setGenericFontFamily(generic, family);
}
// The font manager also takes a language and a flag; this passes a default-made RyLang and false,
// so a choice for one language cannot be made through here.
bool RySettings::setGenericFontFamilyEx(KwName generic, KwName family, const RyScript& script)
{
    return getFontManager()->setGenericFontFamilyEx(generic, family, script, RyLang(), false);
}

} // namespace RynEngine
