#pragma once

#include <KwFontService/KwFontServiceExport.h>

#include <cstdint>

namespace OylPlatform {
struct NEWTEXTMETRICEXW;
} // namespace OylPlatform

namespace KwFontService_NS {

struct FS_FontFileConfig;

// Bit numbers of the OS/2 Unicode-range fields (0..127) that the script
// tests read; the other numbers follow the OpenType OS/2 table.
enum UnicodeSubsetBitFields : int {
    USB_BASIC_LATIN = 0,
    USB_GREEK = 7,
    USB_CYRILLIC = 9,
    USB_HEBREW = 11,
    USB_ARABIC = 13,
    USB_DEVANAGARI = 15,
    USB_THAI = 24,
    USB_MATHEMATICAL_OPERATORS = 38,
    USB_HIRAGANA = 49,
    USB_KATAKANA = 50,
    USB_HANGUL_SYLLABLES = 56,
    USB_CJK_COMPATIBILITY_FORMS = 65,
    USB_TIBETAN = 70,
    USB_MATHEMATICAL_ALPHANUMERIC_SYMBOLS = 89,
};

// Vertical metrics, widths and OS/2 classification bits of a face. All
// lengths are in one unit, fixed by the operation that filled the record
// (the font's design units, or the requested height). The descent is a
// positive distance; typographic descenders are negative or 0. The record
// owns nothing: the file-settings pointer is shared with the font's folder.
class KWFONTSERVICE_API FS_NewTextMetricEx {
public:
    FS_NewTextMetricEx() = default;
    // Describes an operating-system font: half the internal leading above
    // and half below, no external leading, no typographic values.
    explicit FS_NewTextMetricEx(const OylPlatform::NEWTEXTMETRICEXW& ntm);

    float getAscent() const { return ascent; }
    float getDescent() const { return descent; }
    float getInternalLeadingA() const { return internalLeadingA; }
    float getInternalLeadingD() const { return internalLeadingD; }
    float getTypoAscender() const { return typoAscender; }
    float getTypoDescender() const { return typoDescender; }
    float getTypoLineGap() const { return typoLineGap; }
    float getVertTypoAscender() const { return vertTypoAscender; }
    float getVertTypoDescender() const { return vertTypoDescender; }
    float getVertTypoLineGap() const { return vertTypoLineGap; }
    float getExternalLeading() const { return externalLeading; }
    float getAveCharWidth() const { return aveCharWidth; }
    float getMaxCharWidth() const { return maxCharWidth; }

    bool hasValue() const { return ascent != 0; }
    bool hasTypoInfo() const { return typoAscender != 0; }
    bool hasVertTypoInfo() const { return vertTypoAscender != 0; }
    bool isItalic() const { return italicAngle != 0; }
    bool isFixedPitch() const { return (pitchAndFamily & 1) == 0; }
    bool isSerifLike() const { return (pitchAndFamily & 0x70) == 0x10; }
    bool isScriptLike() const { return (pitchAndFamily & 0x70) == 0x40; }

    unsigned getCodePageBits0() const { return codePageRange[0]; }
    // Adds bits to the first code-page word; never clears one.
    void setCodePageBits0(unsigned bits) { codePageRange[0] |= bits; }
    // Whether Unicode-range bit n (0..127) is set; false outside that.
    bool checkUSB(UnicodeSubsetBitFields bit) const;

    bool isLatin1() const;
    bool isCyrillic() const;
    bool isGreek() const;
    bool isHebrew() const;
    bool isArabic() const;
    bool isThai() const;
    bool isHiragana() const;
    bool isKatakana() const;
    bool isJapanese() const;
    bool isKorean() const;
    bool isChineseSimp() const;
    bool isChineseTrad() const;
    bool isDevanagari() const;
    bool isTibetan() const;
    bool isMathOperator() const;
    // The encoding tests also require that the first code-page word holds
    // no bit other than the one of their encoding.
    bool isJapaneseEncoding() const;
    bool isChineseSimpEncoding() const;
    bool isKoreanEncoding() const;
    bool isChineseTradEncoding() const;

    // Whether the font's file settings allow the code point: true unless
    // the settings carry a unicode-range set that lacks it.
    bool isInUnicodeRange(int codePoint) const;

    float ascent = 0;
    float descent = 0;
    float internalLeadingA = 0;
    float internalLeadingD = 0;
    float typoAscender = 0;
    float typoDescender = 0;
    float typoLineGap = 0;
    float vertTypoAscender = 0;
    float vertTypoDescender = 0;
    float vertTypoLineGap = 0;
    float externalLeading = 0;
    float aveCharWidth = 0;
    float maxCharWidth = 0;
    float italicAngle = 0;
    // Bit 0 set: variable pitch; bits 4..6: family (0x10 roman, 0x40 script).
    uint32_t pitchAndFamily = 1;
    bool symbolic = false;
    uint32_t unicodeRange[4] = {};
    uint32_t codePageRange[2] = {};
    float bbox[4] = {}; // xMin, yMin, xMax, yMax
    const FS_FontFileConfig* fileConfig = nullptr;

private:
    bool checkFSCharSet(unsigned mask) const { return (codePageRange[0] & mask) != 0; }
};

} // namespace KwFontService_NS
