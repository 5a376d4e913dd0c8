/*
 * Opens a font face through the font service and turns its metrics into lengths for a given font
 * size. A font starts with default metrics from its manager, and createFont then opens the face,
 * copies its metrics into members and looks up the family record in the manager. The size methods
 * scale those members, while the name methods ask the open face directly. A stretched font copies
 * its base's metrics and uses the same face object, but keeps glyph caches of its own. The font
 * manager supplies the unit size that the metrics are measured in, so it must outlive its fonts.
 */
#include <RynFont/RyFont.h>

#include <RynFont/RyFontManager.h>
#include <RynFont/RyTextMetric.h>

#include "RyGlyphCache.h"

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwUri.h>

namespace RynFont {

using KwCommonNS::KwNameTable;

namespace {

// The name suffix of a weight in the message of a face that cannot be
// opened; 400 and values that are no weight class add nothing.
const char16_t* weightSuffix(int weight)
{
    switch (weight) {
    case 100:
        return u"-Thin";
    case 200:
        return u"-Extralight";
    case 300:
        return u"-Light";
    case 500:
        return u"-Medium";
    case 600:
        return u"-Semibold";
    case 700:
        return u"-Bold";
    case 800:
        return u"-Extrabold";
    case 900:
        return u"-Heavy";
    default:
        return u"";
    }
}

// Only one leading "@" is dropped, so "@Foo" gives "Foo". faceName_ itself keeps the mark; just
// the name handed to the font service loses it.
UnicodeString withoutVerticalMark(const UnicodeString& faceName)
{
    return faceName.startsWith(UnicodeString(u"@")) ? UnicodeString(faceName, 1) : faceName;
}

} // namespace

// The typographic ascender and descender start at 88% and -12% of the unit size: 880 and -120 for
// a unit size of 1000. They remain in use when the opened face reports a typographic ascender of
// zero.
RyFont::RyFont(RyFontManager* manager)
    : typoAscender_(static_cast<float>(manager->getUnitSize()) * 880.0f / 1000.0f)
    , typoDescender_(static_cast<float>(manager->getUnitSize()) * -120.0f / 1000.0f)
    , fontManager_(manager)
    , fontInfo_(new FS_FontInfo())
    , glyphCache_(std::make_unique<RyGlyphCache>())
    , advanceCache_(std::make_unique<RyGlyphCache>())
    , heightCache_(std::make_unique<RyGlyphCache>())
{
}

// Takes a snapshot of the base's metrics, so a later createFont on the base does not update them
// here. The face pointer is shared, not copied, and the caches start empty.
RyFont::RyFont(RyFont* base, float stretch)
    : faceName_(base->faceName_)
    , ascent_(base->ascent_)
    , descent_(base->descent_)
    , leadingA_(base->leadingA_)
    , leadingD_(base->leadingD_)
    , typoAscender_(base->typoAscender_)
    , typoDescender_(base->typoDescender_)
    , externalLeading_(base->externalLeading_)
    , weight_(base->weight_)
    , style_(base->style_)
    , xHeight_(base->xHeight_)
    , zerizevFont_(base->zerizevFont_)
    , fixedCJK_(base->fixedCJK_)
    , stretch_(stretch)
    , writingMode_(base->writingMode_)
    , fontManager_(base->fontManager_)
    , logicalFont_(base->logicalFont_)
    , fontInfo_(base->fontInfo_)
    , baseFont_(base)
    , windowsFont_(base->windowsFont_)
    , windowsFontDetected_(base->windowsFontDetected_)
    , glyphCache_(std::make_unique<RyGlyphCache>())
    , advanceCache_(std::make_unique<RyGlyphCache>())
    , heightCache_(std::make_unique<RyGlyphCache>())
{
}

RyFont::~RyFont()
{
    // A font with a base borrows the base's face, so only the font that allocated the face may
    // delete it; deleting it here too would free it twice.
    if (!baseFont_)
        delete fontInfo_;
    for (auto& entry : gsubGposInfos_)
        FS_FontInfo::deleteGSUBGPOSInfo(entry.second);
}

const RyFont* RyFont::getRootFont() const
{
    // A stretched font can itself be a base, so the chain is followed to its end. A font without a
    // base returns itself.
    const RyFont* font = this;
    while (font->baseFont_)
        font = font->baseFont_.get();
    return font;
}

// When the face cannot be opened, the error goes to the manager and the method returns early:
// name, weight and style are already the new ones, but the metrics and writing mode keep their
// earlier values.
void RyFont::createFont(const UnicodeString& faceName, int weight, FS_FontStyle style,
    KwWritingMode writingMode)
{
    faceName_ = faceName;
    // Only the italic style asks for an italic face. Oblique and backslant are requested as
    // upright, though style_ still records them.
    const bool italic = style == KwFontService_NS::FS_STYLE_ITALIC;
    detectWondowsFontOrNot(weight, italic);

    // Every face opens through the font service: no face here is one that
    // the operating system's font interface would open.
    weight_ = weight;
    style_ = style;
    // createFontFS reads faceName_, weight_ and style_, so all three must be set before this call.
    if (!createFontFS()) {
        // For face "Foo", weight 700 and italic, the text is "Foo-Bold-Italic"; a font service
        // error adds its own message on a second line.
        UnicodeString text = faceName + weightSuffix(weight);
        if (italic)
            text += u"-Italic";
        const KwCommonNS::KwError& serviceError = fontInfo_->getError();
        if (serviceError.getErrorCode() != 0)
            text += UnicodeString(u"\n") + serviceError.getMessage();
        fontManager_->issueError(RYFONT_ERR_CREATE_FONT, text);
        return;
    }
    KwFontService_NS::FS_NewTextMetricEx metric;
    fontInfo_->getOutlineTextMetrics(metric, -fontManager_->getUnitSize());
    ascent_ = metric.ascent;
    descent_ = metric.descent;
    leadingA_ = metric.internalLeadingA;
    leadingD_ = metric.internalLeadingD;
    // Ascender and descender are replaced as a pair, decided by the ascender alone, so a face
    // value is never mixed with a default one.
    if (metric.typoAscender != 0) {
        typoAscender_ = metric.typoAscender;
        typoDescender_ = metric.typoDescender;
    }
    externalLeading_ = metric.externalLeading;
    averageCharWidth_ = metric.aveCharWidth;
    xHeight_ = fontInfo_->getXHeight();
    const UnicodeString familyName = fontInfo_->getFamilyName(0);

    // The family of a face just opened is asked of the catalog: a font
    // made before any selection named its family must not leave the
    // family recorded as absent for the selections that follow. A name
    // the catalog does not list gets an empty record, as getTextMetrics
    // gives it.
    const KwName familyKey = KwNameTable::getSharedNameEnum(faceName_);
    const RyTextMetric* present = fontManager_->checkFontExists(familyKey);
    const KwFontService_NS::FS_NewTextMetricEx& family
        = (present ? *present : fontManager_->familyRecord(familyKey)).textMetric;
    // Fixed pitch alone is not enough: a monospaced family with none of the four CJK flags leaves
    // this false.
    fixedCJK_ = family.isFixedPitch()
        && (family.isJapanese() || family.isKorean() || family.isChineseSimp() || family.isChineseTrad());
    stretch_ = 1.0f;
    writingMode_ = writingMode;
    // The test is a prefix match on the name the opened face reports, not on the name the caller
    // asked for.
    zerizevFont_ = familyName.startsWith(UnicodeString(u"KAJO_J"));
}

bool RyFont::createFontFS()
{
    // The manager may have no extra font manager; the service then gets a null list.
    FS_ExtraFontManager* extra = fontManager_->getExtraFontManager();
    return fontInfo_->createFont(withoutVerticalMark(faceName_), weight_,
        style_ == KwFontService_NS::FS_STYLE_ITALIC, extra ? extra->getExtraFonts() : nullptr);
}

void RyFont::detectWondowsFontOrNot(int weight, bool italic)
{
    // No face is the operating system's here: windowsFont stays false, so
    // the setting useWindowsAPI never sends a font to that interface.
    windowsFontDetected_ = true;
}

int RyFont::getUnitSize() const
{
    return fontManager_->getUnitSize();
}

KwLength RyFont::getLogSize() const
{
    return KwLength(fontManager_->getUnitSize());
}

void* RyFont::getHDC() const
{
    return fontManager_->getHDC();
}

bool RyFont::useWindowsAPI() const
{
    return fontManager_->useWindowsAPI_ && windowsFont_;
}

// v is in font units, with the unit size equal to one em. With a unit size of 1000, v = 880 at 10
// points gives 8800 / 1000 = 8.8 points.
KwLength RyFont::getSize(float v, const KwLength& size) const
{
    const float product = v * size.getValue();
    return KwLength::fromPoints(product / static_cast<float>(fontManager_->getUnitSize()));
}

// The internal leading is taken off first: an ascent of 950 with a leading of 70 counts as 880.
KwLength RyFont::getAltitude(const KwLength& size) const
{
    return getSize(ascent_ - leadingA_, size);
}

KwLength RyFont::getDepth(const KwLength& size) const
{
    return getSize(descent_ - leadingD_, size);
}

KwLength RyFont::getAdjustWidth(const KwLength& size) const
{
    return getSize(adjustWidth_.getValue(), size);
}

// The value of a is read as font units, not points; only b is a real size.
KwLength RyFont::calcFontSize(const KwLength& a, const KwLength& b) const
{
    return getSize(a.getValue(), b);
}

// Factor from the face's design units to the manager's: 1000 / 2048 gives about 0.488.
float RyFont::getScalingUnit() const
{
    return static_cast<float>(
        static_cast<double>(fontManager_->getUnitSize()) / static_cast<double>(fontInfo_->getUnitsPerEm()));
}

uint16_t RyFont::getKashidaGlyphID() const
{
    // U+0640 is the Arabic tatweel, the stroke that lengthens joins between letters.
    return getGlyphIDCash(0x0640);
}

int RyFont::getKashidaGlyphWidth() const
{
    return getGlyphWidthCash(0x0640);
}

UnicodeString RyFont::getFamilyName(uint16_t lang) const
{
    return fontInfo_->getFamilyName(lang);
}

UnicodeString RyFont::getSubFamilyName(uint16_t lang) const
{
    return fontInfo_->getSubFamilyName(lang);
}

UnicodeString RyFont::getFullFontName(uint16_t lang) const
{
    return fontInfo_->getFullFontName(lang);
}

UnicodeString RyFont::getPostScriptName(uint16_t lang) const
{
    return fontInfo_->getPostScriptName(lang);
}

UnicodeString RyFont::getPostScriptCIDFindfontName(uint16_t lang) const
{
    return fontInfo_->getPostScriptCIDFindfontName(lang);
}

RynCommon::RyUri RyFont::getFontFileName() const
{
    return RynCommon::RyUri(fontInfo_->getFontFileName().toString(), KwCommonNS::KwUri::URISTR_URI);
}

const RyTextMetric* RyFont::getTextMetrics() const
{
    // The key is the full face name, including any leading "@". The result points at the manager's
    // record and is not the caller's to free.
    return &fontManager_->familyRecord(KwNameTable::getSharedNameEnum(faceName_));
}

KwName RyFont::getStyleName(FS_FontStyle style)
{
    switch (style) {
    case KwFontService_NS::FS_STYLE_NORMAL:
        return KwName(KwCommonNS::KN_normal);
    case KwFontService_NS::FS_STYLE_ITALIC:
        return KwName(KwCommonNS::KN_italic);
    case KwFontService_NS::FS_STYLE_OBLIQUE:
        return KwName(KwCommonNS::KN_oblique);
    case KwFontService_NS::FS_STYLE_BACKSLANT:
        return KwName(KwCommonNS::KN_backslant);
    default:
        return KwName();
    }
}

UnicodeString RyFont::getAvailableString(const UnicodeString& text, bool keepZWSP, bool keepSoftHyphen) const
{
    return getAvailableString(text, keepZWSP, keepSoftHyphen, fontManager_->isZerizevEnabled());
}

UnicodeString RyFont::getAvailableString0(const UnicodeString& text)
{
    // The last argument is fixed at true here, whereas the overload above takes it from the
    // manager's setting.
    return getAvailableString(text, false, true, true);
}

KwLength RyFont::getTextWidthWithGlyphInfo(const KwLength& size, RyStringWithGlyphInfo& str, int flags) const
{
    return getTextWidthWithGlyphInfo(size, str, 0, -1, nullptr, flags);
}

KwLength RyFont::getPairKerningValues(const KwLength& size, RyStringWithGlyphInfo& str, KwLength* values) const
{
    return getPairKerningValues(size, str, 0, -1, values);
}

} // namespace RynFont
