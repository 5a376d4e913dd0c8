/*
 * Copies a Windows NEWTEXTMETRICEXW record and answers which scripts and encodings a font covers.
 * The constructor fills two bit sets, Unicode subsets and code pages, and the queries test them
 * through checkUSB and checkFSCharSet. Where a script has both kinds of bit, either one is enough.
 * The encoding queries are stricter and also rule out other code pages.
 */
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwFontService/FS_FontFolder.h>

#include <KwCommon/KwUnicodeRange.h>

#include <OylPlatform/WindowsFontRecords.h>

namespace KwFontService_NS {

namespace {

// The mask for one code page bit, which must lie in 0..31; cp(17) is 0x20000.
constexpr unsigned cp(int bit)
{
    return 1u << bit;
}

} // namespace

FS_NewTextMetricEx::FS_NewTextMetricEx(const OylPlatform::NEWTEXTMETRICEXW& ntm)
{
    const auto& tm = ntm.ntmTm;
    ascent = static_cast<float>(tm.tmAscent);
    descent = static_cast<float>(tm.tmDescent);
    // The internal leading is split evenly between the ascent and descent sides, so 5 units become
    // 2.5 on each.
    internalLeadingA = static_cast<float>(tm.tmInternalLeading) * 0.5f;
    internalLeadingD = internalLeadingA;
    aveCharWidth = static_cast<float>(tm.tmAveCharWidth);
    maxCharWidth = static_cast<float>(tm.tmMaxCharWidth);
    pitchAndFamily = tm.tmPitchAndFamily;
    for (int i = 0; i < 4; ++i)
        unicodeRange[i] = ntm.ntmFontSig.fsUsb[i];
    for (int i = 0; i < 2; ++i)
        codePageRange[i] = ntm.ntmFontSig.fsCsb[i];
}

bool FS_NewTextMetricEx::checkUSB(UnicodeSubsetBitFields bit) const
{
    int n = static_cast<int>(bit);
    // Four words of 32 bits hold bits 0 to 127; a larger number would index past the array.
    if (n < 0 || n > 127)
        return false;
    // Bit 49, for example, is bit 17 of word 1, as 49 / 32 = 1 and 49 % 32 = 17.
    return (unicodeRange[n / 32] >> (n % 32)) & 1u;
}

bool FS_NewTextMetricEx::isLatin1() const
{
    return checkUSB(USB_BASIC_LATIN) || checkFSCharSet(cp(0));
}

bool FS_NewTextMetricEx::isCyrillic() const
{
    return checkUSB(USB_CYRILLIC) || checkFSCharSet(cp(2));
}

bool FS_NewTextMetricEx::isGreek() const
{
    return checkUSB(USB_GREEK) || checkFSCharSet(cp(3));
}

bool FS_NewTextMetricEx::isHebrew() const
{
    return checkUSB(USB_HEBREW) || checkFSCharSet(cp(5));
}

bool FS_NewTextMetricEx::isArabic() const
{
    return checkUSB(USB_ARABIC) || checkFSCharSet(cp(6));
}

bool FS_NewTextMetricEx::isThai() const
{
    return checkUSB(USB_THAI) || checkFSCharSet(cp(16));
}

bool FS_NewTextMetricEx::isHiragana() const
{
    return checkUSB(USB_HIRAGANA) || checkFSCharSet(cp(17));
}

bool FS_NewTextMetricEx::isKatakana() const
{
    return checkUSB(USB_KATAKANA) || checkFSCharSet(cp(17));
}

bool FS_NewTextMetricEx::isJapanese() const
{
    return checkUSB(USB_HIRAGANA) || checkUSB(USB_KATAKANA) || checkFSCharSet(cp(17))
        || checkUSB(USB_CJK_COMPATIBILITY_FORMS);
}

bool FS_NewTextMetricEx::isKorean() const
{
    return checkUSB(USB_HANGUL_SYLLABLES) || checkFSCharSet(cp(19));
}

bool FS_NewTextMetricEx::isChineseSimp() const
{
    // Chinese ideographs share their Unicode blocks with Japanese and Korean, so only the code
    // page bit can decide.
    return checkFSCharSet(cp(18));
}

bool FS_NewTextMetricEx::isChineseTrad() const
{
    return checkFSCharSet(cp(20));
}

bool FS_NewTextMetricEx::isDevanagari() const
{
    return checkUSB(USB_DEVANAGARI);
}

bool FS_NewTextMetricEx::isTibetan() const
{
    return checkUSB(USB_TIBETAN);
}

bool FS_NewTextMetricEx::isMathOperator() const
{
    return checkUSB(USB_MATHEMATICAL_OPERATORS) || checkUSB(USB_MATHEMATICAL_ALPHANUMERIC_SYMBOLS);
}

bool FS_NewTextMetricEx::isJapaneseEncoding() const
{
    // The complement of cp(17) has every bit but 17 set, which narrows the question from covering
    // Japanese to covering no other code page.
    return isJapanese() && !checkFSCharSet(~cp(17));
}

bool FS_NewTextMetricEx::isChineseSimpEncoding() const
{
    return checkFSCharSet(cp(18)) && !checkFSCharSet(~cp(18));
}

bool FS_NewTextMetricEx::isKoreanEncoding() const
{
    return isKorean() && !checkFSCharSet(~cp(19));
}

bool FS_NewTextMetricEx::isChineseTradEncoding() const
{
    return checkFSCharSet(cp(20)) && !checkFSCharSet(~cp(20));
}

bool FS_NewTextMetricEx::isInUnicodeRange(int codePoint) const
{
    // Without a file configuration, or without a range in it, nothing is restricted and every code
    // point counts as inside.
    return !fileConfig || !fileConfig->unicodeRange || fileConfig->unicodeRange->inRange(codePoint);
}

} // namespace KwFontService_NS
