/*
 * Checks the value records that describe a face: the sort order of FS_LogFont, the conversion of
 * Windows font structures into the service's own classes, and the script and encoding questions
 * that FS_NewTextMetricEx answers from its bit fields. The conversion test fills the system
 * structures by hand, so it needs no installed fonts. The last test sets bits directly and also
 * checks the answers that must stay false.
 */
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <OylPlatform/WindowsFontRecords.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace KwFontService_NS;

TEST(FaceRecordsTest, LogFontOrdersByNameThenWeightThenItalic)
{
    auto lf = [](const char16_t* name, int weight, bool italic) {
        FS_LogFont f;
        f.faceName = name;
        f.weight = weight;
        f.italic = italic;
        return f;
    };
    // The sorted order is Sans 400 upright, Sans 400 italic, Sans 700, sans 400: the name counts
    // before the weight, and the weight before the slant.
    std::vector<FS_LogFont> fonts { lf(u"sans", 400, false), lf(u"Sans", 700, false),
                                    lf(u"Sans", 400, true), lf(u"Sans", 400, false) };
    std::sort(fonts.begin(), fonts.end());
    EXPECT_EQ(fonts[0].weight, 400);
    EXPECT_FALSE(fonts[0].italic);
    EXPECT_TRUE(fonts[1].italic);
    EXPECT_EQ(fonts[2].weight, 700);
    EXPECT_EQ(fonts[3].getFaceName(), UnicodeString(u"sans")); // upper case sorts first
}

TEST(FaceRecordsTest, ConvertsFromOperatingSystemRecords)
{
    OylPlatform::ENUMLOGFONTEXW elf;
    elf.elfLogFont.lfWeight = 700;
    // The field is a number, not a flag, so 255 must read as italic just as 1 would.
    elf.elfLogFont.lfItalic = 255;
    // The 16 units are the 11 of the name, a zero and "junk"; the conversion has to stop at the
    // zero.
    std::copy_n(u"DejaVu Sans\0junk", 16, elf.elfLogFont.lfFaceName);
    std::copy_n(u"DejaVu Sans Bold", 16, elf.elfFullName);
    FS_EnumLogFontEx e(elf);
    EXPECT_EQ(e.getWeight(), 700);
    EXPECT_TRUE(e.isItalic());
    EXPECT_EQ(e.getFaceName(), UnicodeString(u"DejaVu Sans"));
    EXPECT_EQ(e.getFullName(), UnicodeString(u"DejaVu Sans Bold"));

    // A face name that fills the whole field has no terminator.
    OylPlatform::LOGFONTW full;
    std::fill(std::begin(full.lfFaceName), std::end(full.lfFaceName), u'x');
    EXPECT_EQ(FS_LogFont(full).getFaceName().length(), 32);

    OylPlatform::NEWTEXTMETRICEXW ntm;
    ntm.ntmTm.tmAscent = 800;
    ntm.ntmTm.tmDescent = 200;
    ntm.ntmTm.tmInternalLeading = 3;
    ntm.ntmTm.tmExternalLeading = 2;
    // In the Windows encoding the low bit, when set, means variable pitch, and 0x40 is the script
    // family. That is why isFixedPitch is false below.
    ntm.ntmTm.tmPitchAndFamily = 0x41;
    // Bit 56 of the Unicode ranges is bit 24 of the second 32-bit word.
    ntm.ntmFontSig.fsUsb[1] = 1u << (56 - 32);
    FS_NewTextMetricEx m(ntm);
    // The internal leading of 3 is split evenly, 1.5 above and below. The external leading of 2 is
    // not carried over.
    EXPECT_FLOAT_EQ(m.getInternalLeadingA(), 1.5f);
    EXPECT_FLOAT_EQ(m.getInternalLeadingD(), 1.5f);
    EXPECT_FLOAT_EQ(m.getExternalLeading(), 0.0f);
    EXPECT_TRUE(m.hasValue());
    EXPECT_FALSE(m.hasTypoInfo());
    EXPECT_TRUE(m.isScriptLike());
    EXPECT_FALSE(m.isFixedPitch());
    EXPECT_TRUE(m.isKoreanEncoding()); // U(56), no code-page bits
}

TEST(FaceRecordsTest, DefaultMetricsAnswerNothing)
{
    FS_NewTextMetricEx m;
    EXPECT_FALSE(m.hasValue());
    EXPECT_FALSE(m.isFixedPitch());
    EXPECT_FALSE(m.isSerifLike());
    EXPECT_FALSE(m.isItalic());
    EXPECT_FALSE(m.isLatin1() || m.isCyrillic() || m.isGreek() || m.isHebrew() || m.isArabic()
                 || m.isThai() || m.isHiragana() || m.isKatakana() || m.isJapanese()
                 || m.isKorean() || m.isChineseSimp() || m.isChineseTrad() || m.isDevanagari()
                 || m.isTibetan() || m.isMathOperator() || m.isJapaneseEncoding()
                 || m.isChineseSimpEncoding() || m.isKoreanEncoding()
                 || m.isChineseTradEncoding());
    // The slant angle alone is enough to make the face italic, with no other field set.
    m.italicAngle = -12;
    EXPECT_TRUE(m.isItalic());
}

TEST(FaceRecordsTest, ScriptAndEncodingTests)
{
    // Each row: the bits set, then the tests expected true; every other
    // test must be false.
    enum T {
        // The order must match the got array below, because an enumerator's value is the index of
        // its answer there.
        LATIN1, CYRILLIC, GREEK, HEBREW, ARABIC, THAI, HIRAGANA, KATAKANA, JAPANESE, KOREAN,
        CHSIMP, CHTRAD, DEVANAGARI, TIBETAN, MATH, JAENC, CHSIMPENC, KOENC, CHTRADENC, COUNT
    };
    struct Case {
        const char* name;
        std::vector<int> usb;
        unsigned cp0;
        std::vector<T> expected;
    };
    // The encoding tests are stricter than the script tests. Code page bit 17 alone gives JAPANESE
    // and JAENC, but with the Latin 1 bit added JAENC is gone while JAPANESE stays. Greek beside
    // traditional Chinese removes CHTRADENC in the same way.
    const Case kCases[] = {
        { "code page 17 only", {}, 1u << 17, { HIRAGANA, KATAKANA, JAPANESE, JAENC } },
        { "Japanese with Latin 1", {}, (1u << 17) | 1u, { LATIN1, HIRAGANA, KATAKANA, JAPANESE } },
        { "vertical forms", { 65 }, 0, { JAPANESE, JAENC } },
        { "Korean code page", {}, 1u << 19, { KOREAN, KOENC } },
        { "simplified Chinese", {}, 1u << 18, { CHSIMP, CHSIMPENC } },
        { "traditional with Greek", {}, (1u << 20) | (1u << 3), { GREEK, CHTRAD } },
        { "Unicode ranges", { 0, 9, 11, 13, 15, 24, 70, 89 }, 0,
          { LATIN1, CYRILLIC, HEBREW, ARABIC, DEVANAGARI, THAI, TIBETAN, MATH } },
        { "code pages", {}, (1u << 2) | (1u << 5) | (1u << 6) | (1u << 16),
          { CYRILLIC, HEBREW, ARABIC, THAI } },
        { "math operators", { 38 }, 0, { MATH } },
    };
    for (const auto& c : kCases) {
        FS_NewTextMetricEx m;
        // Bit 65, for example, goes to word 2 as bit 1.
        for (int bit : c.usb)
            m.unicodeRange[bit / 32] |= 1u << (bit % 32);
        m.setCodePageBits0(c.cp0);
        // A later call with zero must leave the bits set before in place.
        m.setCodePageBits0(0);
        EXPECT_EQ(m.getCodePageBits0(), c.cp0);
        const bool got[COUNT] = { m.isLatin1(), m.isCyrillic(), m.isGreek(), m.isHebrew(),
                                  m.isArabic(), m.isThai(), m.isHiragana(), m.isKatakana(),
                                  m.isJapanese(), m.isKorean(), m.isChineseSimp(),
                                  m.isChineseTrad(), m.isDevanagari(), m.isTibetan(),
                                  m.isMathOperator(), m.isJapaneseEncoding(),
                                  m.isChineseSimpEncoding(), m.isKoreanEncoding(),
                                  m.isChineseTradEncoding() };
        for (int t = 0; t < COUNT; ++t) {
            bool want = std::find(c.expected.begin(), c.expected.end(), t) != c.expected.end();
            EXPECT_EQ(got[t], want) << "case: " << c.name << ", test " << t;
        }
    }
}
