// The operations of the handle that forward to the attached font object
// with the handle's face index, or answer the neutral value without one.
#include <KwFontService/FS_FontInfo.h>

#include <KwFontService/FS_BaseFont.h>

#include "sfnt/FS_CffData.h"

namespace KwFontService_NS {

namespace {

// Returned by the glyph lookups below when no font is attached. Zero would not do, because glyph 0
// is a real glyph in TrueType and OpenType fonts, the one drawn for missing characters.
constexpr unsigned short kNoGlyph = 0xFFFF;

using NameOperation = UnicodeString (FS_BaseFont::*)(FS_LanguageID, int);
using FlagOperation = bool (FS_BaseFont::*)(int);

// The name getters share this one null check. An operation must match NameOperation exactly, with
// the language before the face index and no const on the member, or the pointer handed in by the
// getter will not convert. A handle without a font gives an empty string, which looks the same as
// a font's own empty name.
UnicodeString nameOf(FS_BaseFont* font, int face, NameOperation operation, FS_LanguageID lang)
{
    return font ? (font->*operation)(lang, face) : UnicodeString();
}

// The null test comes first and cuts the call short, so the member pointer is not applied to a
// null font. False therefore means either that the font said no or that no font is attached.
bool flagOf(FS_BaseFont* font, int face, FlagOperation operation)
{
    return font && (font->*operation)(face);
}

} // namespace

bool FS_FontInfo::getOutlineTextMetrics(FS_NewTextMetricEx& metrics, int height) const
{
    // The short circuit leaves metrics as the caller passed it when no font is attached, so its
    // contents count only after true.
    return font_ && font_->getOutlineTextMetrics(metrics, height, face_);
}

FS_FontFileType FS_FontInfo::getFontFileType() const
{
    return font_ ? font_->getFaceFileType(face_) : FS_FILETYPE_NONE;
}

void FS_FontInfo::getFontStyle(int* weight, bool* italic) const
{
    // Either pointer may be null when the caller wants just one of the two values. A non-null one
    // is written even without a font, with weight 0 and not italic, so the caller needs no
    // default.
    if (weight)
        *weight = font_ ? font_->getWeight(face_) : 0;
    if (italic)
        *italic = font_ && font_->isItalic(face_);
}

float FS_FontInfo::getTextWidth(
    const UnicodeString& text, int size, bool vertical, int* firstMissing) const
{
    // This exit does not write firstMissing, so a caller that reads it must set it beforehand.
    if (!font_ || text.isEmpty())
        return 0.0f;
    return font_->getTextWidth(text, size, vertical, firstMissing, face_);
}

// The code point becomes a string so that the text overload can measure it: U+20000 turns into the
// surrogate pair D840 DC00, two units for one character. A value outside Unicode ends in the
// empty-text exit there, with width 0.
float FS_FontInfo::getTextWidth(int codePoint, int size, bool vertical, int* firstMissing) const
{
    if (!font_)
        return 0.0f;
    // A value that is no code point gives an empty text.
    return getTextWidth(
        UnicodeString(static_cast<UChar32>(codePoint)), size, vertical, firstMissing);
}

bool FS_FontInfo::getCharAdvance(int codePoint, bool vertical, uint16_t& advance) const
{
    return font_ && font_->getCharAdvance(codePoint, vertical, advance, face_);
}

float FS_FontInfo::scaleTextAdvance(double units, int size) const
{
    return font_ ? font_->scaleTextAdvance(units, size, face_) : 0.0f;
}

float FS_FontInfo::getXHeight() const
{
    return font_ ? font_->getXHeight(face_) : 0.0f;
}

unsigned short FS_FontInfo::getGlyphID(int codePoint, bool vertical) const
{
    return font_ ? font_->getGlyphID(codePoint, vertical, face_) : kNoGlyph;
}

bool FS_FontInfo::getGlyphIDs(const UnicodeString& text, unsigned short* glyphs, int& count,
    bool vertical, int* firstMissing) const
{
    // All three tests come before the font call, so a rejected request writes neither glyphs,
    // count nor firstMissing.
    if (!font_ || text.isEmpty() || !glyphs)
        return false;
    return font_->getGlyphIDs(text, glyphs, count, vertical, firstMissing, face_);
}

unsigned short FS_FontInfo::getGlyphIDfromCID(unsigned short cid) const
{
    // Only OpenType fonts with CFF outlines have a CID charset.
    CffCharset* charset = font_ ? font_->getCIDCharset(face_) : nullptr;
    // No font and a font without a charset end in the same 0xFFFF, since a null font already
    // yields a null charset.
    return charset ? charset->findGlyphID(cid) : kNoGlyph;
}

GlyphClassDef FS_FontInfo::getGlyphClassDef(unsigned short glyph) const
{
    // GDEF numbers its glyph classes from 0 upwards, so minus one stands apart from them and marks
    // a handle without a font.
    return font_ ? font_->getGlyphClassDef(glyph, face_) : static_cast<GlyphClassDef>(-1);
}

float FS_FontInfo::getGlyphWidth(unsigned short glyph, int size, bool vertical) const
{
    return font_ ? font_->getGlyphWidth(glyph, size, vertical, face_) : 0.0f;
}

float FS_FontInfo::getGlyphAdvanceHeight(unsigned short glyph, int size) const
{
    return font_ ? font_->getGlyphAdvanceHeight(glyph, size, face_) : 0.0f;
}

unsigned short FS_FontInfo::getStringID(unsigned short glyph) const
{
    return font_ ? font_->getStringID(glyph, face_) : 0;
}

FS_CodePageRange FS_FontInfo::getCodePageRangeBitFields() const
{
    return font_ ? font_->getCodePageRangeBitFields(face_) : FS_CodePageRange();
}

UnicodeString FS_FontInfo::getFamilyName(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getFamilyName, lang);
}

UnicodeString FS_FontInfo::getSubFamilyName(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getSubFamilyName, lang);
}

UnicodeString FS_FontInfo::getFullFontName(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getFullFontName, lang);
}

UnicodeString FS_FontInfo::getPostScriptName(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getPostScriptName, lang);
}

UnicodeString FS_FontInfo::getPostScriptCIDFindfontName(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getPostScriptCIDFindfontName, lang);
}

UnicodeString FS_FontInfo::getCopyright(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getCopyright, lang);
}

UnicodeString FS_FontInfo::getManufacturer(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getManufacturer, lang);
}

UnicodeString FS_FontInfo::getLicenseDescription(FS_LanguageID lang) const
{
    return nameOf(font_, face_, &FS_BaseFont::getLicenseDescription, lang);
}

bool FS_FontInfo::isSymbolicFont() const
{
    return flagOf(font_, face_, &FS_BaseFont::isSymbolicFont);
}

bool FS_FontInfo::isFixedWidthFont() const
{
    return flagOf(font_, face_, &FS_BaseFont::isFixedWidthFont);
}

bool FS_FontInfo::isSerifLikeFont() const
{
    return flagOf(font_, face_, &FS_BaseFont::isSerifLikeFont);
}

bool FS_FontInfo::isScriptLikeFont() const
{
    return flagOf(font_, face_, &FS_BaseFont::isScriptLikeFont);
}

unsigned FS_FontInfo::getEmbedableCharCount() const
{
    return font_ ? font_->getEmbedableCharCount(face_) : 0;
}

bool FS_FontInfo::getEmbedFont(
    const std::vector<unsigned short>& glyphs, KwMemStream& out, const unsigned* tables) const
{
    return font_ && font_->getEmbedFont(glyphs, out, tables, face_);
}

bool FS_FontInfo::getEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out) const
{
    // The font has its own overload without a table list; it is called directly rather than
    // through the overload above with a null list.
    return font_ && font_->getEmbedFont(glyphs, out, face_);
}

bool FS_FontInfo::getEmbedFontWithCmap(
    const std::vector<unsigned short>& glyphs, KwMemStream& out) const
{
    return font_ && font_->getEmbedFontWithCmap(glyphs, out, face_);
}

bool FS_FontInfo::getFontStream(KwMemStream& out) const
{
    return font_ && font_->getFontStream(out, face_);
}

bool FS_FontInfo::getPSEmbedFont(
    const std::vector<unsigned short>& glyphs, KwMemStream& out, FS_TTGlyphMap& map) const
{
    return font_ && font_->getPSEmbedFont(glyphs, out, map, face_);
}

FS_EMBEDSTATUS FS_FontInfo::getEmbedStatus() const
{
    // Restricted is the refusing answer, so a caller that checks the status before embedding stops
    // when there is no font.
    return font_ ? font_->getEmbedStatus(face_) : FS_EMBED_RESTRICTED;
}

unsigned short FS_FontInfo::getFontEmbeddingLicence() const
{
    return font_ ? font_->getFontEmbeddingLicence(face_) : 0;
}

FS_EncodingScheme FS_FontInfo::getEncodingScheme() const
{
    return font_ ? font_->getEncodingScheme(face_) : FS_ENCODING_NONE;
}

bool FS_FontInfo::getCIDSystemInfo(FS_CIDSystemInfo& info) const
{
    return font_ && font_->getCIDSystemInfo(info, face_);
}

bool FS_FontInfo::makePostScriptCIDFontType0(const std::vector<unsigned short>& glyphs,
    KwMemStream& out, UnicodeString& fontName, FS_CIDSystemInfo& info) const
{
    return font_ && font_->makePostScriptCIDFontType0(glyphs, out, fontName, info, face_);
}

bool FS_FontInfo::hasVerticalGlyph() const
{
    return flagOf(font_, face_, &FS_BaseFont::hasVerticalGlyph);
}

int FS_FontInfo::getUnitsPerEm() const
{
    // The result is 0 without a font, so a caller that divides by it must test it first.
    return font_ ? font_->getUnitsPerEm(face_) : 0;
}

bool FS_FontInfo::hasVariationSelector() const
{
    return flagOf(font_, face_, &FS_BaseFont::hasVariationSelector);
}

unsigned short FS_FontInfo::variationSequence(int base, int selector) const
{
    return font_ ? font_->variationSequence(base, selector, face_) : kNoGlyph;
}

float FS_FontInfo::getDefaultCharWidth(int size) const
{
    return font_ ? font_->getDefaultCharWidth(size, face_) : 0.0f;
}

bool FS_FontInfo::hasPairKerningInfo(bool vertical) const
{
    return font_ && font_->hasPairKerningInfo(vertical, face_);
}

float FS_FontInfo::getPairKerningValue(
    unsigned short left, unsigned short right, int size, bool vertical) const
{
    // A kerning value of 0 moves nothing, so layout code can add it without first checking for a
    // font.
    return font_ ? font_->getPairKerningValue(left, right, size, vertical, face_) : 0.0f;
}

const PANOSE* FS_FontInfo::getPanose(PANOSE& out) const
{
    // The caller never keeps a pointer into the font object.
    const PANOSE* own = font_ ? font_->getPanose(face_) : nullptr;
    // The caller's structure is written only when the font has PANOSE data; otherwise it keeps its
    // contents and the null result is the sole sign. On success the returned pointer is the
    // address of that structure, so it stays good for as long as the structure does.
    if (!own)
        return nullptr;
    out = *own;
    return &out;
}

unsigned short FS_FontInfo::getType1CharCode(int codePoint) const
{
    return font_ ? font_->getType1CharCode(codePoint, face_) : 0;
}

unsigned short FS_FontInfo::getType1GlyphIDCode(unsigned short glyph) const
{
    return font_ ? font_->getType1GlyphIDCode(glyph, face_) : 0;
}

const std::vector<std::pair<unsigned char, std::string>>* FS_FontInfo::getType1CMapArray(
    unsigned char encoding) const
{
    // Unlike getPanose, this passes on the pointer the font returned and copies nothing, so the
    // caller must not use it after the font object is gone.
    return font_ ? font_->getType1CMapArray(encoding, face_) : nullptr;
}

bool FS_FontInfo::getType1CMapPair(
    unsigned char encoding, int index, unsigned char& code, std::string& glyphName) const
{
    return font_ && font_->getType1CMapPair(encoding, index, code, glyphName, face_);
}

bool FS_FontInfo::getType1GlyphName(
    unsigned char encoding, unsigned char code, std::string& glyphName) const
{
    return font_ && font_->getType1GlyphName(encoding, code, glyphName, face_);
}

bool FS_FontInfo::getType1EmbedFont(unsigned char encoding, const char* text, int textLength,
    KwMemStream& out, int& length1, int& length2, int& length3) const
{
    // Without a font the three lengths keep the caller's values, so they mean something only after
    // true.
    return font_
        && font_->getType1EmbedFont(
            encoding, text, textLength, out, length1, length2, length3, face_);
}

bool FS_FontInfo::getType1FontStream(
    KwMemStream& out, int& length1, int& length2, int& length3) const
{
    return font_ && font_->getType1FontStream(out, length1, length2, length3, face_);
}

FS_GSUBGPOSInfo* FS_FontInfo::getGSUBGPOSInfo(unsigned script) const
{
    // The null given without a font is accepted by deleteGSUBGPOSInfo, the has queries and
    // processGPOS, so it can be passed on to them unchecked.
    return font_ ? font_->getGSUBGPOSInfo(script, face_) : nullptr;
}

} // namespace KwFontService_NS
