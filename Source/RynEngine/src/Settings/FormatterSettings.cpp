/*
 * Holds the start values of the formatter options and the rules a new value has to pass. init()
 * sets the start values and loadDefaultCSS() picks the HTML style sheet; the constructor calls
 * neither. The setters for sizes, widths and margins drop a bad value without a word, so a caller
 * that wants to report it has to test the value itself. List markers are stored only as overrides:
 * an empty slot stands for the built-in glyph of the table below.
 */
#include <RynEngine/Settings/FormatterSettings.h>

#include <RynText/RyTextSplitter.h>
#include "Settings/EngineFolders.h"

#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwUnitType.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace RynEngine {

namespace {

// The glyph keywords in the order of listMarkers_, with their built-in
// markers.
struct ListMarker {
    KwNameEnum keyword;
    // One UTF-16 unit, so a built-in marker has to be a character up to U+FFFF.
    char16_t glyph;
};
// The position is the slot in listMarkers_. The option file's writer has its own keyword list in
// the same order, and listMarkerIndex() counts to 7, so a new or moved entry means a change in
// those places too.
constexpr ListMarker kListMarkers[7] = {
    { KN_box, 0x25FD },
    { KN_check, 0x2713 },
    { KN_circle, 0x25E6 },
    { KN_diamond, 0x2666 },
    { KN_disc, 0x2022 },
    { KN_hyphen, 0x2043 },
    { KN_square, 0x25A0 },
};

bool isPositive(const KwLength& l)
{
    return l.getValue() > 0; // auto (NaN) is not
}

// Tests the value as a length, while assignIf() stores the value as it was given, unit included.
bool isPositiveLength(const KwValue& v)
{
    return isPositive(v.getLengthValue());
}

// Zero passes here, unlike in isPositive(), so a printer mark may have no margin; auto and
// negative lengths are refused.
bool isUsableMarkLength(const KwLength& l)
{
    return !l.isAuto() && l.getValue() >= 0;
}

// The negated comparison lets NaN pass, since NaN < 0 is false; a plain >= 0 would refuse it.
bool isNotNegative(const KwValue& v)
{
    return !(v.getRealValue() < 0);
}

// Stores the value when the rule accepts it; a refused value leaves the
// option unchanged.
template <class T> void assignIf(T& field, const T& value, bool (*accept)(const T&))
{
    if (accept(value))
        field = value;
}

} // namespace

// Orders languages by their text, so two objects with the same toString() are one key in a map
// that uses this order.
bool RyLangLess::operator()(const RyLang& a, const RyLang& b) const
{
    return a.toString() < b.toString();
}

FormatterSettings::FormatterSettings() = default;

FormatterSettings::FormatterSettings(const FormatterSettings& other) = default;

FormatterSettings::~FormatterSettings() = default;

void FormatterSettings::init()
{
    defaultLang_ = RyLang(KwLang());
    defaultLang2_ = RyLang(icu::Locale::getEnglish());
    // Derived from defaultLang_, which therefore has to be set first.
    defaultCJK_ = RynText::RyTextSplitter::getDefaultCJKLang(defaultLang_);
    defaultPageWidth_ = KwValue(210.0f, KW_UNIT_MM);
    defaultPageHeight_ = KwValue(297.0f, KW_UNIT_MM);
    defaultFontSize_ = KwLength(10);
    normalLineHeight_ = 1.2f;
    // Holds until setPxpi() puts a length in inches in its place.
    pixel_ = KwLength(1.0f, KW_UNIT_PX);
    defaultColor_ = KwColor(KwName(KN_black));
    borderThinWidth_ = KwLength(1);
    borderMediumWidth_ = KwLength(3);
    borderThickWidth_ = KwLength(5);
    processingPages_ = 1;
    tableAutoLayoutLimit_ = 100;
    twoPassFormatting_ = false;
    tableIsReferenceArea_ = false;
    defaultFromPageMasterRegion_ = false;
    normalize_ = UNORM_NONE;
    textKashidaSpace_ = 1.0f;
    obliqueSkew_ = 0.0f;
    boldRatio_ = 1.0f;
    pairKerning_ = false;
    latinLigature_ = false;
    convertDoublePrimeQuatation_ = false;
    punctuationTrimJ_ = true;
    punctuationTrimJAdjacentHalf_ = false;
    hangingPunctuationWithTrim_ = false;
    textAutospaceJ_ = true;
    textAutospaceJex_ = true;
    verticalUnderlineSide_ = KN_auto;
    jPunctTrimRatio_ = 0.5f;
    jAutospaceRatio_ = 0.25f;
    appendNonStarterCharacters_.remove();
    appendNonEndOfLineCharacters_.remove();
    textDecorationMode_ = TEXTDECORATIONMODE_DEFAULT;
    bugfixBidiOverride_ = true;
    bugfixIntrusionDisplace_ = true;
    newBaselineMode_ = true;
    newMarginBreakMode_ = false;
    warnUnspecifiedProperty_ = false;
    outputFOTree_ = false;
    outputAreaId_ = false;
    svgViewer_ = false;
    prnOrientation_ = PRNORIENTATION_AUTO;
    pscriptPassThrough_ = true;
    // Pattern dictionaries by default; the option file or the setter
    // selects the built-in engines.
    hyphenationOption_ = false;
    fixedWidthSpaceTreatment_ = FIXEDWIDTHSPACE_ON;
    thinSpaceWidth_ = 0.2f;
    hairSpaceWidth_ = 0.1f;
    printerMarkWidth_ = KwLength(0.2f, KW_UNIT_PT);
    printerMarkLength_ = KwLength(10.0f, KW_UNIT_MM);
    printerMarkMargin_ = KwLength(3.0f, KW_UNIT_MM);
    cgm2EMFRenderer_ = false;
    svg2EMFRenderer_ = false;
    mathML2EMFRenderer_ = false;
    htmlDefaultCharset_ = u"UTF-8";
    userStylesheets_.clear();
    defaultPageMarginTop_ = KwValue(10.0f, KW_UNIT_PERCENT);
    defaultPageMarginRight_ = KwValue(10.0f, KW_UNIT_PERCENT);
    defaultPageMarginBottom_ = KwValue(10.0f, KW_UNIT_PERCENT);
    defaultPageMarginLeft_ = KwValue(10.0f, KW_UNIT_PERCENT);
    useDefaultPageMarginCSS_ = true;
    useDefaultPageMarginXSL_ = false;
    textJustifyMode_ = 5;
    textUnderlineMode_ = 6;
    verticalBlockWidthMode_ = 6;
    rubyJustify_ = false;
    // An empty slot makes getListStyleType() fall back to the built-in glyph.
    for (UnicodeString& m : listMarkers_)
        m.remove();
    autoFormatterType_ = KN_html;
    abbreviationCharacterCount_ = 3;
    userWatermarkText_.remove();
    userWatermarkFontFamily_.remove();
    userWatermarkFontWeight_ = KwValue();
    userWatermarkFontStyle_ = KwName();
    userWatermarkOpacity_ = KwValue();
    barcodeTextFont_.remove();
    verboseXmlOutput_ = false;
}

void FormatterSettings::loadDefaultCSS()
{
    defaultCSS_ = RyUri();
    // A variable that is set but empty counts as not set, so the search for html.css still runs.
    if (const char* env = std::getenv("OYL60_DEFAULT_HTML_CSS"); env && *env) {
        // The variable names a URI or a path in the process's (UTF-8) code page.
        defaultCSS_ = RyUri(UnicodeString::fromUTF8(env), KwUri::URISTR_URI);
        return;
    }
    // Gives the empty URI when no data folder has the file.
    defaultCSS_ = findEngineDataFile(u"html.css");
}

void FormatterSettings::setDefaultPageWidth(const KwValue& v)
{
    assignIf(defaultPageWidth_, v, isPositiveLength);
}

void FormatterSettings::setDefaultPageHeight(const KwValue& v)
{
    assignIf(defaultPageHeight_, v, isPositiveLength);
}

void FormatterSettings::setDefaultFontSize(const KwLength& l)
{
    assignIf(defaultFontSize_, l, isPositive);
}

void FormatterSettings::setBorderThinWidth(const KwLength& l)
{
    assignIf(borderThinWidth_, l, isPositive);
}

void FormatterSettings::setBorderMediumWidth(const KwLength& l)
{
    assignIf(borderMediumWidth_, l, isPositive);
}

void FormatterSettings::setBorderThickWidth(const KwLength& l)
{
    assignIf(borderThickWidth_, l, isPositive);
}

// NaN fails the comparison and leaves the old line height, as zero and negative numbers do.
void FormatterSettings::setNormalLineHeight(float f)
{
    if (f > 0)
        normalLineHeight_ = f;
}

void FormatterSettings::setDefaultColor(const KwColor& c)
{
    if (!c.isInvalid() && !c.isTransparent())
        defaultColor_ = c;
}

// The resolution is kept as the size of one pixel: 96 pixels per inch become a length of 1/96
// inch. The lower bound also keeps zero out of the division, and NaN fails both comparisons.
void FormatterSettings::setPxpi(float pxpi)
{
    if (pxpi >= 1.0f && pxpi <= 1000000.0f)
        pixel_ = KwLength(1.0f / pxpi, KW_UNIT_IN);
}

// The inverse of setPxpi(): 1/96 inch gives about 96 again. A pixel of zero length gives 0 instead
// of a division by zero.
float FormatterSettings::getPxpi() const
{
    const float inches = pixel_.getRealValue(KW_UNIT_IN);
    return inches == 0 ? 0.0f : 1.0f / inches;
}

void FormatterSettings::setProcessingPages(int pages)
{
    if (pages > 0)
        processingPages_ = pages;
}

// The option file casts an integer to this type, so the argument may be none of the enumerators;
// such a value leaves the option unchanged.
void FormatterSettings::setPrnOrientation(PRNORIENTATION o)
{
    if (o == PRNORIENTATION_AUTO || o == PRNORIENTATION_0 || o == PRNORIENTATION_90
        || o == PRNORIENTATION_270)
        prnOrientation_ = o;
}

void FormatterSettings::setPrinterMarkWidth(const KwLength& l)
{
    assignIf(printerMarkWidth_, l, isUsableMarkLength);
}

void FormatterSettings::setPrinterMarkLength(const KwLength& l)
{
    assignIf(printerMarkLength_, l, isUsableMarkLength);
}

void FormatterSettings::setPrinterMarkMargin(const KwLength& l)
{
    assignIf(printerMarkMargin_, l, isUsableMarkLength);
}

void FormatterSettings::setDefaultPageMarginTop(const KwValue& v)
{
    assignIf(defaultPageMarginTop_, v, isNotNegative);
}

void FormatterSettings::setDefaultPageMarginRight(const KwValue& v)
{
    assignIf(defaultPageMarginRight_, v, isNotNegative);
}

void FormatterSettings::setDefaultPageMarginBottom(const KwValue& v)
{
    assignIf(defaultPageMarginBottom_, v, isNotNegative);
}

void FormatterSettings::setDefaultPageMarginLeft(const KwValue& v)
{
    assignIf(defaultPageMarginLeft_, v, isNotNegative);
}

// Stores what the splitter chooses for the language, which may differ from the argument.
void FormatterSettings::setDefaultCJK(const RyLang& lang)
{
    defaultCJK_ = RynText::RyTextSplitter::getDefaultCJKLang(lang);
}

void FormatterSettings::setUserWatermarkFontWeight(const UnicodeString& text)
{
    userWatermarkFontWeight_ = KwParser::parse(text);
}

void FormatterSettings::setUserWatermarkOpacity(const UnicodeString& text)
{
    userWatermarkOpacity_ = KwParser::parse(text);
}

void FormatterSettings::setUserWatermarkFontStyle(const UnicodeString& text)
{
    userWatermarkFontStyle_ = KwName(text);
}

// Keeps the text as written, which is what the option file saves, beside the URI resolved from it.
// An empty text changes neither, so the two stay in step.
void FormatterSettings::setsRGB(const UnicodeString& text, const RyUri& base)
{
    if (text.isEmpty())
        return;
    sRGB_ = text;
    sRGBUri_ = RyUri(base, text, KwUri::URISTR_URI);
}

void FormatterSettings::setBarcodeTextFont(const UnicodeString& text)
{
    barcodeTextFont_ = text;
    // A text of nothing but white space becomes empty, which the option file's writer takes as no
    // font to write.
    barcodeTextFont_.trim();
}

void FormatterSettings::setAutoFormatterType(KwName type)
{
    if (type == KN_html || type == KN_xhtml)
        autoFormatterType_ = type;
}

// Gives -1 for a keyword outside the table; callers have to test for it before they index
// listMarkers_.
int FormatterSettings::listMarkerIndex(KwName keyword)
{
    for (int i = 0; i < 7; ++i) {
        if (keyword == kListMarkers[i].keyword)
            return i;
    }
    return -1;
}

// An empty text brings the built-in marker back; an unknown keyword is ignored.
void FormatterSettings::setListStyleType(KwName keyword, const UnicodeString& text)
{
    const int i = listMarkerIndex(keyword);
    if (i >= 0)
        listMarkers_[i] = text;
}

// An override wins over the built-in glyph: disc gives U+2022 until another text is set. A keyword
// outside the table gives an empty string.
UnicodeString FormatterSettings::getListStyleType(KwName keyword) const
{
    const int i = listMarkerIndex(keyword);
    if (i < 0)
        return UnicodeString();
    if (!listMarkers_[i].isEmpty())
        return listMarkers_[i];
    return UnicodeString(kListMarkers[i].glyph);
}

// Adds to the scripts already set and removes none. The list ends at the first empty item, and a
// name with no script code is passed over.
void FormatterSettings::setWindowsFontAPI(const UnicodeString& scripts)
{
    KwTokenizer tokens(scripts);
    for (;;) {
        const UnicodeString item = tokens.nextSeparatedValue(u',');
        if (item.isEmpty())
            break;
        const RyScript script(item);
        if (script.getCode() == -1)
            continue;
        windowsFontAPI_.emplace(script, true);
    }
}

// Joins the scripts with commas, the form that setWindowsFontAPI() reads.
UnicodeString FormatterSettings::getWindowsFontAPI() const
{
    UnicodeString out;
    for (const auto& [script, on] : windowsFontAPI_) {
        if (!on)
            continue;
        if (!out.isEmpty())
            out.append(u',');
        out.append(script.toString());
    }
    return out;
}

// A path that is already listed moves to the end, so it is held once: adding a, b and then a again
// gives b, a.
void FormatterSettings::addUserStylesheet(const UnicodeString& path)
{
    userStylesheets_.erase(std::remove(userStylesheets_.begin(), userStylesheets_.end(), path),
        userStylesheets_.end());
    userStylesheets_.push_back(path);
}

} // namespace RynEngine
