/*
 * Holds a text with its font, size and script, and chooses the glyph substitutions for it. The
 * text lives in an owned RyStringWithGlyphInfo, which setText replaces as a whole.
 * glyphSubstitution finds the script of a string, stores it there and passes the string through
 * the procedures for that script, each working on the glyphs the previous one left.
 */
#include <RynText/RyText.h>

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/GlyphIDPosition.h>

#include <KwCommon/KwScript.h>

#include <limits>

namespace RynText {

// NaN marks a size that was never set; it compares unequal even to itself, so test it with isnan.
RyText::RyText()
    : fontSize_(std::numeric_limits<float>::quiet_NaN())
{
}

// The string is copied deeply, while both objects refer to the same font.
RyText::RyText(const RyText& other)
    : font_(other.font_)
    , fontSize_(other.fontSize_)
    , script_(other.script_)
{
    if (other.string_)
        string_ = std::make_unique<RyStringWithGlyphInfo>(*other.string_);
}

void RyText::clone(const RyText& other)
{
    if (this == &other)
        return;
    font_ = other.font_;
    fontSize_ = other.fontSize_;
    script_ = other.script_;
    string_ = other.string_ ? std::make_unique<RyStringWithGlyphInfo>(*other.string_) : nullptr;
}

// Unlike clone, this builds a new string from the original text and control flag only, so
// substituted glyphs are not taken over. The font is assigned first because setText is given it.
RyText& RyText::operator=(const RyText& other)
{
    if (this == &other)
        return *this;
    font_ = other.font_;
    fontSize_ = other.fontSize_;
    script_ = other.script_;
    if (other.string_) {
        auto string = std::make_unique<RyStringWithGlyphInfo>();
        string->setText(other.string_->getOriginalText(), other.string_->getCtrlFlag(), font_);
        string_ = std::move(string);
    } else {
        string_.reset();
    }
    return *this;
}

RyText::~RyText() = default;

// The factor comes from the font set at this moment: size 10 with a factor of 0.5 is stored as 5.
// A font set later does not change the stored size here.
void RyText::setFontSize(KwCommonNS::KwLength size)
{
    float adjust = 1.0f;
    if (font_ && font_->fontInfo())
        adjust = font_->fontInfo()->getFontSizeAdjust();
    fontSize_ = size.getValue() * adjust;
}

void RyText::setText(const UnicodeString& text, int flags)
{
    string_ = std::make_unique<RyStringWithGlyphInfo>();
    string_->setText(text, flags, font_);
}

void RyText::truncateText(int start, int length, RyStringWithGlyphInfo* source)
{
    if (string_)
        string_->truncateText(start, length, source);
}

// Creates the underlying font on first need and returns it directly from then on. Null means that
// there is no font or that creation failed, so callers must check.
RyFont* RyText::createFont()
{
    if (!font_)
        return nullptr;
    if (font_->fontInfo() && font_->fontInfo()->isCreatedFont())
        return font_;
    return font_->createFontFS() ? font_ : nullptr;
}

// Skips deleted glyphs from index on; for glyphs 5, 0xFFFF, 7 and index 1 the answer is 2. With
// none left it answers the size, which is not a valid index.
int RyText::advanceGlyphIDPosition(const std::vector<KwFontService_NS::GlyphIDPosition>& positions, int index)
{
    const int size = static_cast<int>(positions.size());
    if (index < 0)
        index = 0;
    while (index < size && positions[static_cast<size_t>(index)].getGlyphID() == 0xFFFF)
        ++index;
    return index;
}

// Each way out after the null check marks the string as treated, also when nothing was
// substituted.
void RyText::glyphSubstitution(RyStringWithGlyphInfo* string, KwCommonNS::KwError* error, const FontVariants* variants)
{
    if (!string)
        return;
    const UnicodeString& text = string->getOriginalText();
    if (text.isEmpty()) {
        string->setTreatedGlyphIDInfo();
        return;
    }
    int script = KwCommonNS::KwScript::getScriptFromText(text).getCode();
    // These tone letters have the script Common, whose case applies no ligatures, so they are sent
    // to the Latin case.
    if (variants && (variants->ligatures & 1)) {
        UChar32 first = text.char32At(0);
        if (first >= 0x02E5 && first <= 0x02E9)
            script = USCRIPT_LATIN;
    }
    // Must come before the procedures, because alternateProc picks the OpenType script from it.
    string->setStrScript(RyScript(KwCommonNS::KwScript::fromCode(script)));

    // These modes exclude everything else: one alternate is applied and the script procedures are
    // skipped.
    const uint16_t mode = variants ? (variants->alternates & FontVariants::MODE_MASK) : 0;
    if (mode) {
        if (mode == FontVariants::MODE_ALL_ALTERNATES)
            alternateProc(string, 0x61616C74u /* aalt */, variants->alternateIndex);
        else if (mode == FontVariants::MODE_GLYPH_BY_CID)
            alternateProc(string, TAG_GLYPH_BY_CID, variants->alternateIndex);
        else if (mode == FontVariants::MODE_GLYPH_BY_ID)
            alternateProc(string, TAG_GLYPH_BY_ID, variants->alternateIndex);
        string->setTreatedGlyphIDInfo();
        return;
    }

    switch (script) {
    case USCRIPT_COMMON:
        if (variants) {
            alternateProcC(string, *variants);
            alternateProcN(string, *variants);
            alternateProcA(string, *variants);
            alternateProcW(string, *variants);
        }
        break;
    case USCRIPT_ARABIC:
        arabicProc(string);
        break;
    case USCRIPT_ARMENIAN:
    case USCRIPT_CYRILLIC:
    case USCRIPT_GEORGIAN:
    case USCRIPT_GREEK:
    case USCRIPT_LATIN:
        if (variants) {
            if (variants->ligatures & 1)
                ligatureProc(string);
            // The order matters, since a later feature looks up the glyphs that an earlier one
            // produced.
            alternateProcC(string, *variants);
            alternateProcA(string, *variants);
            alternateProcW(string, *variants);
        }
        break;
    case USCRIPT_DEVANAGARI:
        devanagariProc(string);
        break;
    case USCRIPT_HAN:
        if (variants) {
            alternateProcE(string, *variants);
            alternateProcA(string, *variants);
            alternateProcW(string, *variants);
        }
        // Runs without variants too, since the selectors are part of the text itself.
        variationSelectorProc(string);
        break;
    case USCRIPT_HEBREW:
        hebrewProc(string);
        break;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        if (variants) {
            // Kana uses its own ligature bit, 2, where the Latin group uses 1.
            if (variants->ligatures & 2)
                ligatureProc(string);
            alternateProcA(string, *variants);
            alternateProcW(string, *variants);
        }
        break;
    case USCRIPT_THAI:
        thaiProc(string, error);
        break;
    default:
        break;
    }
    string->setTreatedGlyphIDInfo();
}

} // namespace RynText
