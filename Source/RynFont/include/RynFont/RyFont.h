#pragma once

#include <RynFont/RynFontExport.h>

#include <KwFontService/FS_FontTypes.h>
#include <KwFontService/GlyphIDClassPair.h>

#include <RynCommon/RyScript.h>
#include <RynCommon/RyUri.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwWritingMode.h>

#include <unicode/unistr.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace KwFontService_NS {
class FS_FontInfo;
class FS_GSUBGPOSInfo;
} // namespace KwFontService_NS

namespace RynFont {

using icu::UnicodeString;
using KwCommonNS::KwLength;
using KwCommonNS::KwName;
using KwCommonNS::KwWritingMode;
using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::FS_FontStyle;
using KwFontService_NS::FS_GSUBGPOSInfo;
using KwFontService_NS::GlyphClassDef;

class RyFontManager;
class RyAdvanceSums;
class RyGlyphCache;
class RyStringWithGlyphInfo;
struct RyTextMetric;

// One opened face at one weight, style, writing mode and horizontal
// stretch. Metrics are single-precision floats in design units of an em of
// the manager's unit size (2048): a value v at size s is float(v * s) /
// unitSize. A base font owns its font-service object; a stretched copy
// shares its base's object and metrics, holds one reference on the base
// and differs only in its stretch ratio.
//
// Fonts are made, opened and cached by their RyFontManager only; the
// pointers it hands out stay valid while the manager lives. Metrics and
// names do not change after opening and may be read from any thread; the
// glyph cache is safe for concurrent readers.
class RYNFONT_API RyFont : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(RyFont, KwCommonNS::KwRCObject, 0x03A0AB0Au)

public:
    // The answer of a glyph look-up: the glyph (0xFFFF none, 0 one that
    // only the end-user-defined character font has) and its advance for an
    // em of unitSize (0 without a glyph).
    struct GlyphIDCash {
        uint16_t glyphID = 0xFFFF;
        int32_t width = 0;
    };

    // Opens the face and fills the metrics. Called once by the manager,
    // right after construction. A face that the font service cannot open
    // throws the fatal error 0x5801 naming the face, its weight and style
    // and the font service's message.
    void createFont(const UnicodeString& faceName, int weight, FS_FontStyle style,
        KwWritingMode writingMode);
    // Opens fontInfo() through the font service (the face name without a
    // leading "@", the weight, italic for style 1, the manager's appended
    // fonts). Answers the font service's answer.
    bool createFontFS();

    // --- Plain accessors ----------------------------------------------
    const UnicodeString& getFaceName() const { return faceName_; }
    int getWeight() const { return weight_; }
    FS_FontStyle getStyle() const { return style_; }
    KwWritingMode getWritingMode() const { return writingMode_; }
    float getStretch() const { return stretch_; }
    float getXHeight() const { return xHeight_; }
    bool isFixedCJK() const { return fixedCJK_; }
    bool isZerizevFont() const { return zerizevFont_; }
    RyFontManager* getFontManager() const { return fontManager_; }
    // The operating-system logical font: none here, every face is opened
    // through the font service.
    void* getLogicalFont() const { return logicalFont_; }
    FS_FontInfo* fontInfo() const { return fontInfo_; }
    int getUnitSize() const;
    KwLength getLogSize() const;
    void* getHDC() const;
    bool isItalicWin() const { return isItalicWin(style_); }
    static bool isItalicWin(FS_FontStyle style) { return style == 1; }
    KwName getStyleName() const { return getStyleName(style_); }
    // The root of the chain of base fonts: this font when it is a base.
    const RyFont* getRootFont() const;

    // --- Unscaled metrics (design units) -------------------------------
    KwLength getAscent() const { return KwLength::fromPoints(ascent_); }
    KwLength getDescent() const { return KwLength::fromPoints(descent_); }
    KwLength getLeadingA() const { return KwLength::fromPoints(leadingA_); }
    KwLength getLeadingD() const { return KwLength::fromPoints(leadingD_); }
    KwLength getLeading() const { return KwLength::fromPoints(leadingA_ + leadingD_); }
    KwLength getTypoAscender() const { return KwLength::fromPoints(typoAscender_); }
    KwLength getTypoDescender() const { return KwLength::fromPoints(typoDescender_); }
    KwLength getExternalLeading() const { return KwLength::fromPoints(externalLeading_); }
    KwLength getAverageCharWidth() const { return KwLength::fromPoints(averageCharWidth_); }

    // --- Metrics at a font size: float(v * size) / unitSize ------------
    KwLength getAscent(const KwLength& size) const { return getSize(ascent_, size); }
    KwLength getDescent(const KwLength& size) const { return getSize(descent_, size); }
    KwLength getAltitude(const KwLength& size) const;
    KwLength getDepth(const KwLength& size) const;
    KwLength getTypoAscender(const KwLength& size) const { return getSize(typoAscender_, size); }
    KwLength getTypoDescender(const KwLength& size) const { return getSize(typoDescender_, size); }
    KwLength getExternalLeading(const KwLength& size) const { return getSize(externalLeading_, size); }
    KwLength getAverageCharWidth(const KwLength& size) const { return getSize(averageCharWidth_, size); }
    KwLength getAdjustWidth(const KwLength& size) const;

    // float(a * b) / unitSize.
    KwLength calcFontSize(const KwLength& a, const KwLength& b) const;
    KwLength getScalingSize(const KwLength& size) const { return size; }
    KwLength getStretchSize(const KwLength& x) const { return KwLength::fromPoints(stretch_ * x.getValue()); }
    // unitSize over the face's units per em.
    float getScalingUnit() const;

    // Whether the engine has not yet stored its adjust width.
    bool isCalcAdjust() const { return adjustWidth_.isAuto(); }
    void setAdjustWidth(const KwLength& width) { adjustWidth_ = width; }

    // The manager's useWindowsAPI and this font's windowsFont: never both
    // here, since no face is opened through the operating system.
    bool useWindowsAPI() const;

    // Glyph and advance of U+0640 ARABIC TATWEEL, for justifying Arabic.
    uint16_t getKashidaGlyphID() const;
    int getKashidaGlyphWidth() const;

    // --- Names -----------------------------------------------------------
    UnicodeString getFamilyName(uint16_t lang) const;
    UnicodeString getSubFamilyName(uint16_t lang) const;
    UnicodeString getFullFontName(uint16_t lang) const;
    UnicodeString getPostScriptName(uint16_t lang) const;
    UnicodeString getPostScriptCIDFindfontName(uint16_t lang) const;
    RynCommon::RyUri getFontFileName() const;

    // The manager's family record of the face name; an empty record (an
    // absent family) is added when the face has none. Never null.
    const RyTextMetric* getTextMetrics() const;

    // --- Glyph access and measurement ------------------------------------
    // Glyph id and advance of a code point, looked up in the face once per
    // font and kept.
    uint16_t getGlyphIDCash(int codePoint) const;
    int getGlyphWidthCash(int codePoint) const;
    // Advance of a glyph for an em of unitSize, and in the face's own
    // units; both truncated toward zero.
    int getGlyphWidth(uint16_t glyph) const;
    int getGlyphWidthRaw(uint16_t glyph) const;
    // Vertical advance of a glyph for an em of unitSize, truncated toward
    // zero; asked of the face once per font and glyph and kept.
    int getGlyphAdvanceHeightCash(uint16_t glyph) const;
    GlyphClassDef getGlyphClassDef(uint16_t glyph) const;
    uint16_t getEudcGlyphID(int codePoint) const;
    // Whether glyph ids come from a character map (a TrueType or OpenType
    // face); opens the face first when needed.
    bool isEnableGetGlyphID();
    // The OpenType layout information of the root font for a script tag,
    // made once per tag; may be null.
    FS_GSUBGPOSInfo* getGSUBGPOSInfo(uint32_t scriptTag) const;
    bool hasGSUBFeature(const RynCommon::RyScript& script, uint32_t feature) const;

    // Advance of one character at the size (the stretch is not applied);
    // -1 without a glyph.
    KwLength getCharWidth(const KwLength& size, int codePoint) const;
    // Advance of the UTF-16 range [start, start + count) of the text at the
    // size, times the stretch. A negative count, or one past the end, means
    // to the end. *missing (when given) receives the position in text of
    // the first character without a glyph, or -1.
    KwLength getTextWidth1(const KwLength& size, const UnicodeString& text, int start, int count,
        int* missing) const;
    // Width of a range of a string with glyph information; flag 2 adds the
    // pair kerning when the string has no glyph positions.
    KwLength getTextWidthWithGlyphInfo(const KwLength& size, RyStringWithGlyphInfo& str, int start,
        int count, int* missing, int flags) const;
    KwLength getTextWidthWithGlyphInfo(const KwLength& size, RyStringWithGlyphInfo& str, int flags) const;
    // Total pair kerning of a range; values (when given) receives in [0]
    // the number of kerned pairs and in [j] the kerning before character
    // start + j, so it must hold count elements (at least one).
    KwLength getPairKerningValues(const KwLength& size, RyStringWithGlyphInfo& str, int start,
        int count, KwLength* values) const;
    KwLength getPairKerningValues(const KwLength& size, RyStringWithGlyphInfo& str, KwLength* values) const;
    KwLength getPairKerningValues(const KwLength& size, const UnicodeString& text, KwLength* values) const;

    // The text without the characters that are never drawn (zero-width
    // controls, U+FFFF, the soft hyphen unless kept, U+200B unless kept).
    UnicodeString getAvailableString(const UnicodeString& text, bool keepZWSP, bool keepSoftHyphen) const;
    static UnicodeString getAvailableString(const UnicodeString& text, bool keepZWSP,
        bool keepSoftHyphen, bool keepUndefined);
    static UnicodeString getAvailableString0(const UnicodeString& text);

    // normal, italic, oblique, backslant; the empty name for other values.
    static KwName getStyleName(FS_FontStyle style);

protected:
    ~RyFont() override;

private:
    friend class RyFontManager;

    explicit RyFont(RyFontManager* manager);
    RyFont(RyFont* base, float stretch);
    RyFont(const RyFont&) = delete;
    RyFont& operator=(const RyFont&) = delete;

    KwLength getSize(float v, const KwLength& size) const;
    void detectWondowsFontOrNot(int weight, bool italic);
    GlyphIDCash getGlyphID(int codePoint) const;
    GlyphIDCash lookUpGlyph(int codePoint) const;
    // The design-unit advance the font service adds for a BMP character
    // when it measures text, kept per character; false when it has no
    // glyph of its own.
    bool getCharAdvance(char16_t c, uint16_t& advance) const;
    // Fills the running advance sums of a replaced text.
    void makeAdvanceSums(const UnicodeString& text, RyAdvanceSums& sums) const;
    // The width that getTextWidth1 gives the replaced range [from, to) of
    // a string, from the string's running advance sums (made on first
    // use); false when the range needs the full measurement.
    bool getSummedWidth(const KwLength& size, RyStringWithGlyphInfo& str, int from, int to,
        KwLength& width) const;

    UnicodeString faceName_;
    float ascent_ = 0;
    float descent_ = 0;
    float leadingA_ = 0;
    float leadingD_ = 0;
    float typoAscender_ = 0;
    float typoDescender_ = 0;
    float externalLeading_ = 0;
    float averageCharWidth_ = 0;
    int32_t weight_ = 400;
    FS_FontStyle style_ = KwFontService_NS::FS_STYLE_NORMAL;
    float xHeight_ = 0;
    bool zerizevFont_ = false;
    bool fixedCJK_ = false;
    float stretch_ = 1.0f;
    KwWritingMode writingMode_;
    RyFontManager* fontManager_ = nullptr;
    void* logicalFont_ = nullptr;
    void* deviceFont_ = nullptr;
    KwCommonNS::KwLock deviceFontLock_;
    int32_t deviceFontHeight_ = 0;
    int32_t deviceFontEscapement_ = 0;
    int32_t deviceFontOrientation_ = 0;
    KwLength adjustWidth_ = KwLength::getAuto();
    FS_FontInfo* fontInfo_ = nullptr;
    KwCommonNS::KwPtr<RyFont> baseFont_;
    void* scriptCache_ = nullptr;
    bool windowsFont_ = false;
    bool windowsFontDetected_ = false;
    std::unique_ptr<RyGlyphCache> glyphCache_;
    // Code point to the raw glyph and design-unit advance getCharAdvance
    // answers (glyph 0xFFFF: none); lock-free like the glyph cache.
    std::unique_ptr<RyGlyphCache> advanceCache_;
    // Glyph to its vertical advance for an em of unitSize (upright
    // characters of columns); lock-free like the glyph cache.
    std::unique_ptr<RyGlyphCache> heightCache_;
    mutable std::map<uint32_t, FS_GSUBGPOSInfo*> gsubGposInfos_;
};

} // namespace RynFont
