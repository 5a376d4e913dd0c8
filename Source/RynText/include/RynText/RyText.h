#pragma once

#include <RynText/RynTextExport.h>

#include <RynCommon/RyScript.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace KwCommonNS {
class KwError;
} // namespace KwCommonNS

namespace KwFontService_NS {
class GlyphIDPosition;
} // namespace KwFontService_NS

namespace RynFont {
class RyFont;
class RyStringWithGlyphInfo;
} // namespace RynFont

namespace RynText {

using icu::UnicodeString;
using RynCommon::RyScript;
using RynFont::RyFont;
using RynFont::RyStringWithGlyphInfo;

// The shaping object of one text run: a font (not owned), a font size, a
// script and the run's string with glyph information (owned). Its entry
// point glyphSubstitution picks by the script of the text what turns the
// characters into glyphs: complex-script shaping, OpenType ligatures,
// ideographic variation sequences and the OpenType alternates that the
// run's font-variant properties ask for. One thread.
class RYNTEXT_API RyText {
public:
    // Bits of the string's substitution-kind word.
    enum SubstitutionKind : int {
        SUBST_LIGATURE = 0x01,
        SUBST_ALTERNATE = 0x02,
        SUBST_NUMERAL = 0x04,
        SUBST_CAPITAL = 0x08,
        SUBST_KANA_LIGATURE = 0x10,
        SUBST_EAST_ASIAN = 0x20,
        SUBST_VARIATION = 0x40,
        SUBST_ARABIC = 0x100,
        SUBST_HEBREW = 0x200,
        SUBST_DEVANAGARI = 0x400,
    };
    // Pseudo-tags of alternateProc: the whole run as one glyph, by CID or
    // by glyph id.
    static constexpr unsigned TAG_GLYPH_BY_CID = 1;
    static constexpr unsigned TAG_GLYPH_BY_ID = 2;

    // The font-variant properties of a run, filled from keywords.
    struct RYNTEXT_API FontVariants {
        // Bit 0: ligatures for Armenian, Cyrillic, Georgian, Greek and
        // Latin runs (a run starting with a tone letter counts as Latin);
        // bit 1: ligatures for kana runs. Set by the engine directly.
        uint16_t ligatures = 0;
        // One of the CAPS_ variants, or 0.
        uint16_t capitals = 0;
        uint16_t numerals = 0;
        uint16_t alternates = 0;
        uint16_t stylisticIndex = 0;
        uint16_t swashIndex = 0;
        uint16_t ornamentsIndex = 0;
        uint16_t annotationIndex = 0;
        uint16_t alternateIndex = 0;
        uint8_t eastAsian = 0;
        uint16_t width = 0;

        // Capitals variants (the value of capitals).
        static constexpr uint16_t CAPS_SMALL = 0x1;
        static constexpr uint16_t CAPS_ALL_SMALL = 0x2;
        static constexpr uint16_t CAPS_PETITE = 0x4;
        static constexpr uint16_t CAPS_ALL_PETITE = 0x8;
        static constexpr uint16_t CAPS_TITLING = 0x10;
        static constexpr uint16_t CAPS_UNICASE = 0x20;
        static constexpr uint16_t CAPS_MASK = 0x3F;

        // Alternate modes (bits 10-12 of alternates).
        static constexpr uint16_t MODE_ALL_ALTERNATES = 0x400;
        static constexpr uint16_t MODE_GLYPH_BY_CID = 0x800;
        static constexpr uint16_t MODE_GLYPH_BY_ID = 0x1000;
        static constexpr uint16_t MODE_MASK = 0x1C00;

        // Sets the variant the keyword names; keywords that take an index
        // act only for a value of at least 1. Other keywords change
        // nothing.
        void setValue(KwCommonNS::KwName keyword, int value);
        friend bool operator==(const FontVariants&, const FontVariants&) = default;
    };

    RyText();
    RyText(const RyText& other);
    // Font, size and script; the text and its flags of the source's string
    // (the glyph information is made again later).
    RyText& operator=(const RyText& other);
    ~RyText();
    void clone(const RyText& other);

    RyFont* getFont() const { return font_; }
    void setFont(RyFont* font) { font_ = font; }
    KwCommonNS::KwLength getFontSize() const { return KwCommonNS::KwLength::fromPoints(fontSize_); }
    // Stores the size times the font's size-adjust factor.
    void setFontSize(KwCommonNS::KwLength size);
    RyScript getScript() const { return script_; }
    void setScript(const RyScript& script) { script_ = script; }

    // How far CJK justification may move the run's edges, spaces and
    // punctuation, each a share of the font size; 0 for a run whose script
    // is not justified in the CJK manner, or whose size is not set.
    // Extra space that may go at the run's start or end (0.1 em).
    KwCommonNS::KwLength getCJKStretchLimit() const;
    // What a space, a kana or another compressible character may give up
    // under the narrower justification modes (-0.05 em).
    KwCommonNS::KwLength getCJKSpaceShrinkLimit() const;
    // What full-width punctuation drawn with a half-width glyph may give
    // up (-0.5 em).
    KwCommonNS::KwLength getCJKHalfPunctuationShrinkLimit() const;
    // What a space may give up under the wider justification modes
    // (-0.1 em).
    KwCommonNS::KwLength getCJKSpaceShrinkLimitWide() const;
    RyStringWithGlyphInfo* getStringWithGlyphInfo() const { return string_.get(); }
    void setText(const UnicodeString& text, int flags);
    void truncateText(int start, int length, RyStringWithGlyphInfo* source);

    // The font, its font-service face opened; null when it cannot be.
    RyFont* createFont();

    // Shapes the string by the script of its text.
    void glyphSubstitution(RyStringWithGlyphInfo* string, KwCommonNS::KwError* error,
        const FontVariants* variants);

    bool alternateProc(RyStringWithGlyphInfo* string, unsigned tag, int index);
    bool alternateProcA(RyStringWithGlyphInfo* string, const FontVariants& variants);
    bool alternateProcC(RyStringWithGlyphInfo* string, const FontVariants& variants);
    bool alternateProcN(RyStringWithGlyphInfo* string, const FontVariants& variants);
    bool alternateProcE(RyStringWithGlyphInfo* string, const FontVariants& variants);
    bool alternateProcW(RyStringWithGlyphInfo* string, const FontVariants& variants);
    bool ligatureProc(RyStringWithGlyphInfo* string);
    bool variationSelectorProc(RyStringWithGlyphInfo* string);

    // Complex-script shaping over the font's OpenType layout. Each answers
    // false when the font cannot be opened or the glyphs cannot be made,
    // true otherwise (also when the font lacks the tables); thaiProc
    // answers whether it changed the text and reports marks that cannot
    // be placed through error (code 21442; may be null).
    bool arabicProc(RyStringWithGlyphInfo* string);
    bool devanagariProc(RyStringWithGlyphInfo* string);
    bool hebrewProc(RyStringWithGlyphInfo* string);
    bool thaiProc(RyStringWithGlyphInfo* string, KwCommonNS::KwError* error);
    // Kashida justification of a shaped Arabic run (null: the run's own
    // string): whether a tatweel has a place, and inserting count of them
    // there and shaping again (more when the joins came out shorter than
    // count tatweels); false when nothing was inserted.
    bool insertKashida(RyStringWithGlyphInfo* string, int count);
    bool isKashidaPossible(RyStringWithGlyphInfo* string) const;

    // The first index at or after index whose glyph is not deleted, or the
    // size.
    static int advanceGlyphIDPosition(const std::vector<KwFontService_NS::GlyphIDPosition>& positions, int index);

private:
    RyFont* font_ = nullptr;
    float fontSize_;
    RyScript script_ = RyScript(USCRIPT_COMMON);
    std::unique_ptr<RyStringWithGlyphInfo> string_;
};

} // namespace RynText
