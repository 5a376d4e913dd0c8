#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <FreeTypeOracle.h>
#include "RyFontManagerTestPeer.h"
#include "TestCatalog.h"

#include <KwFontService/FS_FontInfo.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace RynFont;
using KwCommonNS::KwValue;
using RynFontTest::FreeTypeOracle;
using RynFontTest::TestCatalog;

namespace {

class RyMeasureTest : public ::testing::Test {
protected:
    RyFont* create(const char16_t* family, const KwValue& stretch = KwValue())
    {
        return manager_->createFont(nameOf(family), 400, KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), stretch);
    }

    // The width of a text by the float formula over FreeType's advances:
    // stretch * (float(size * w) / 2048), w the advances in units of an em
    // of 2048.
    static float expectedWidth(const FreeTypeOracle& oracle, const UnicodeString& text, float size, float stretch)
    {
        double units = 0;
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            units += static_cast<double>(oracle.advance(static_cast<unsigned long>(text.char32At(i))));
        const float w = static_cast<float>(2048 * (units / oracle.unitsPerEm()));
        const float product = size * w;
        return stretch * (product / 2048.0f);
    }

    KwCommonNS::KwPtr<RyFontManager> manager_ = makeManager();
};

} // namespace

TEST_F(RyMeasureTest, CharWidths)
{
    RyFont* sans = create(u"DejaVu Sans");
    FreeTypeOracle oracle(TestCatalog::fontFile("DejaVuSans.ttf"));
    const KwLength size = KwLength::fromPoints(10.0f);
    for (int c : { int('A'), int('m'), 0x00E9 }) {
        const float w = static_cast<float>(oracle.advance(static_cast<unsigned long>(c)));
        EXPECT_EQ(sans->getCharWidth(size, c).getValue(), float(w * 10.0f) / 2048.0f) << c;
    }
    EXPECT_EQ(sans->getCharWidth(size, 0x4E00).getValue(), -1.0f);

    // A stretched copy: the character width does not take the stretch.
    RyFont* condensed = create(u"DejaVu Sans", KwValue(KwName(KwCommonNS::KN_condensed)));
    EXPECT_EQ(condensed->getCharWidth(size, 'A'), sans->getCharWidth(size, 'A'));

    // IPAGothic's Latin letters are half an em.
    RyFont* gothic = create(u"IPAGothic");
    EXPECT_EQ(gothic->getCharWidth(size, 'a').getValue(), 5.0f);
}

// Widths of ranges are FreeType's advances by the float formula, and the
// missing index points into the given text.
TEST_F(RyMeasureTest, TextWidthsAndTheMissingIndex)
{
    struct Case {
        const char16_t* text;
        int start;
        int count;
        const char16_t* measured; // what the range holds once filtered
        int missing;
    };
    const Case cases[] = {
        { u"Hello, World", 0, -1, u"Hello, World", -1 },
        { u"Hello, World", 2, 3, u"llo", -1 },
        { u"Hello, World", 7, 100, u"World", -1 },
        { u"Hello", 0, 0, u"", -1 },
        { u"Hello", 5, 3, u"", -1 },
        { u"\u200E\uFFFF\u200B", 0, -1, u"", -1 },
        { u"ab\u4E00cd", 0, -1, u"ab\u4E00cd", 2 },
        { u"ab\u4E00cd\u4E00", 1, -1, u"b\u4E00cd\u4E00", 2 },
        // Filtered characters before the missing one.
        { u"x\u200Ea\u200Eb\u4E00", 1, -1, u"ab\u4E00", 5 },
        { u"\u4E00x\u200E\u4E00", 1, -1, u"x\u4E00", 3 },
        // The soft hyphen is measured.
        { u"co\u00ADop", 0, -1, u"co\u00ADop", -1 },
    };
    for (const char16_t* family : { u"DejaVu Sans", u"Noto Sans" }) {
        RyFont* font = create(family);
        FreeTypeOracle oracle(TestCatalog::fontFile(family[0] == u'D' ? "DejaVuSans.ttf" : "NotoSans-Regular.ttf"));
        for (const Case& c : cases) {
            const KwLength size = KwLength::fromPoints(12.5f);
            int missing = 99;
            const KwLength width = font->getTextWidth1(size, c.text, c.start, c.count, &missing);
            EXPECT_EQ(width.getValue(), expectedWidth(oracle, c.measured, 12.5f, 1.0f))
                << utf8(family) << ": " << utf8(c.text) << " " << c.start;
            EXPECT_EQ(missing, c.missing) << utf8(family) << ": " << utf8(c.text) << " " << c.start;
        }
    }
    RyFont* expanded = create(u"DejaVu Sans", KwValue(KwName(KwCommonNS::KN_expanded)));
    FreeTypeOracle oracle(TestCatalog::fontFile("DejaVuSans.ttf"));
    EXPECT_EQ(expanded->getTextWidth1(KwLength(9), u"Stretch", 0, -1, nullptr).getValue(),
        expectedWidth(oracle, u"Stretch", 9.0f, 1.44f));
}

TEST_F(RyMeasureTest, FixedPitchCjkCountsFullWidthCharacters)
{
    // The family record tells the pitch, also for a font made before its
    // family was ever checked.
    EXPECT_TRUE(create(u"IPAGothic")->isFixedCJK());
    auto selected = makeManager();
    RyFont* gothic = selected->selectFont(u"IPAGothic", KwWritingMode(), RyScript(USCRIPT_HAN), RyLang(), 400,
        KwName(), KwValue(), KwName());
    ASSERT_TRUE(gothic->isFixedCJK());
    manager_ = selected;
    RyFont* condensed = create(u"IPAGothic", KwValue(KwName(KwCommonNS::KN_condensed)));
    const KwLength size = KwLength::fromPoints(10.5f);
    // Every character an em: code points x size x stretch.
    EXPECT_EQ(gothic->getTextWidth1(size, u"日本語のテキスト", 0, -1, nullptr).getValue(), 8 * 10.5f);
    EXPECT_EQ(condensed->getTextWidth1(size, u"日本語", 0, -1, nullptr).getValue(), (3 * 10.5f) * 0.69444442f);
    // A supplementary ideograph counts once; one the face lacks is reported.
    int missing = 0;
    EXPECT_EQ(gothic->getTextWidth1(size, u"漢\U0002A6A5字", 0, -1, &missing).getValue(), 3 * 10.5f);
    EXPECT_EQ(missing, gothic->getGlyphIDCash(0x2A6A5) == 0xFFFF ? 1 : -1);
    // Mixed with half-width text the face measures.
    EXPECT_EQ(gothic->getTextWidth1(size, u"日本a", 0, -1, nullptr).getValue(), 2.5f * 10.5f);
    EXPECT_FALSE(create(u"WenQuanYi Micro Hei")->isFixedCJK());
}

TEST(RyAvailableStringTest, DropsWhatIsNeverDrawn)
{
    struct Case {
        const char16_t* text;
        bool keepZWSP;
        bool keepSoftHyphen;
        bool keepUndefined;
        const char16_t* expected;
    };
    const Case cases[] = {
        { u"a\u00ADb", false, false, true, u"ab" },
        { u"a\u00ADb", false, true, true, u"a\u00ADb" },
        { u"a\u200Bb", false, true, true, u"ab" },
        { u"a\u200Bb", true, true, true, u"a\u200Bb" },
        { u"a\u200Eb\u0007c\uFE0F\uFFFF", false, true, true, u"abc" },
        // An unassigned code point is kept only when asked.
        { u"a\u0378b", false, true, true, u"a\u0378b" },
        { u"a\u0378b", false, true, false, u"ab" },
        { u"\U000E0100\U0001F600", false, false, false, u"\U000E0100\U0001F600" },
        { u"plain", false, false, false, u"plain" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(RyFont::getAvailableString(c.text, c.keepZWSP, c.keepSoftHyphen, c.keepUndefined)),
            utf8(c.expected))
            << utf8(c.text) << " " << c.keepZWSP << c.keepSoftHyphen << c.keepUndefined;
    }
    EXPECT_EQ(utf8(RyFont::getAvailableString0(u"a\u200B\u00ADb")), "a\u00ADb");
}

// Kerning of a string equals FreeType's kerning of each pair, scaled to
// the size; values[0] counts the kerned pairs.
TEST_F(RyMeasureTest, PairKerningMatchesFreeType)
{
    for (const char16_t* family : { u"DejaVu Sans", u"Liberation Serif" }) {
        RyFont* font = create(family);
        FreeTypeOracle oracle(
            TestCatalog::fontFile(family[0] == u'D' ? "DejaVuSans.ttf" : "LiberationSerif-Regular.ttf"));
        const UnicodeString text(u"AVATo Ty.");
        std::vector<KwLength> values(static_cast<size_t>(text.length()));
        const KwLength total = font->getPairKerningValues(KwLength(20), text, values.data());
        float expectedTotal = 0;
        int pairs = 0;
        for (int32_t i = 1; i < text.length(); ++i) {
            const char16_t a = text.charAt(i - 1);
            const char16_t b = text.charAt(i);
            float expected = 0;
            if (a != u' ' && b != u' ') {
                const float k = float(oracle.kerning(a, b)) / float(oracle.unitsPerEm()) * 2048.0f;
                expected = float(20.0f * k) / 2048.0f;
            }
            EXPECT_EQ(values[static_cast<size_t>(i)].getValue(), expected) << utf8(family) << " " << i;
            if (expected != 0) {
                ++pairs;
                expectedTotal += expected;
            }
        }
        EXPECT_GE(pairs, 3) << utf8(family);
        EXPECT_EQ(values[0].getValue(), float(pairs));
        EXPECT_EQ(total.getValue(), expectedTotal);

        // One character: nothing, and values[0] stays 0.
        KwLength one[1] = { KwLength(5) };
        EXPECT_EQ(font->getPairKerningValues(KwLength(20), u"A", one).getValue(), 0.0f);
        EXPECT_EQ(one[0].getValue(), 0.0f);

        // A width with flag 2 adds the kerning of the range.
        RyStringWithGlyphInfo str(u"AV", 0, font);
        const KwLength plain = font->getTextWidthWithGlyphInfo(KwLength(20), str, 0);
        const KwLength kerned = font->getTextWidthWithGlyphInfo(KwLength(20), str, 2);
        EXPECT_EQ(kerned.getValue(), plain.getValue() + values[1].getValue());
        EXPECT_LT(kerned, plain);
    }
}

// A Type 1 font known by its metrics file: the glyph of a character is
// its Type 1 code, the advance is in an em of 2048 like every other
// font's, and kerning follows the metrics file's pairs of the characters
// (also where a code is not the character's value).
TEST_F(RyMeasureTest, Type1FontGlyphsWidthsAndKerning)
{
    RyFont* roman = create(u"Nimbus Roman");
    ASSERT_NE(roman, nullptr);
    EXPECT_FALSE(roman->isEnableGetGlyphID());
    const struct {
        int c;
        uint16_t code; // 0: a new code from 160 up
        int width; // the metrics file's WX
    } glyphs[] = { { 'A', 65, 722 }, { 'T', 84, 611 }, { 0x2019, 0, 333 }, { 0xE9, 0, 444 } };
    const KwLength size = KwLength::fromPoints(10.0f);
    for (const auto& g : glyphs) {
        const uint16_t glyph = roman->getGlyphIDCash(g.c);
        if (g.code != 0)
            EXPECT_EQ(glyph, g.code) << g.c;
        else
            EXPECT_TRUE(glyph >= 160 && glyph < 256 && glyph != g.c) << glyph;
        EXPECT_EQ(roman->getGlyphWidthCash(g.c), g.width * 2048 / 1000) << g.c;
        EXPECT_NEAR(roman->getCharWidth(size, g.c).getValue(), g.width / 100.0f, 0.01f) << g.c;
    }
    const UnicodeString text(u"A\u2019s T\u00E9To");
    std::vector<KwLength> values(static_cast<size_t>(text.length()));
    roman->getPairKerningValues(KwLength(20), text, values.data());
    const struct {
        int32_t at;
        int kpx; // the metrics file's KPX of the pair that ends at
    } pairs[] = { { 1, -120 }, { 2, -51 }, { 5, -52 }, { 7, -87 } };
    for (const auto& p : pairs)
        EXPECT_NEAR(values[static_cast<size_t>(p.at)].getValue(), 20.0f * p.kpx / 1000, 0.001f) << p.at;
    EXPECT_EQ(values[0].getValue(), 4.0f);
}

TEST_F(RyMeasureTest, WidthOfStringsWithGlyphPositions)
{
    RyFont* font = create(u"DejaVu Sans");
    RyStringWithGlyphInfo str(u"Wo\u200Erd", 0, font);
    const KwLength size(10);
    // Without glyphs the replaced text is measured over the mapped range.
    int missing = 7;
    const KwLength plain = font->getTextWidthWithGlyphInfo(size, str, 1, 3, &missing, 0);
    EXPECT_EQ(plain, font->getTextWidth1(size, u"or", 0, -1, nullptr));
    EXPECT_EQ(missing, -1);
    // With glyphs: the advances of the positions, in the face's units.
    ASSERT_TRUE(str.makeGlyphIDInfo(font, nullptr));
    EXPECT_EQ(font->getTextWidthWithGlyphInfo(size, str, 1, 3, &missing, 0), plain);
    EXPECT_EQ(font->getTextWidthWithGlyphInfo(size, str, 0), font->getTextWidth1(size, u"Word", 0, -1, nullptr));
    EXPECT_EQ(missing, -1);
}

TEST_F(RyMeasureTest, LayoutInformationComesFromTheFace)
{
    RyFont* font = create(u"DejaVu Sans");
    EXPECT_TRUE(font->isEnableGetGlyphID());
    // One handle per script, kept by the font.
    auto* latin = font->getGSUBGPOSInfo(0x6C61746E);
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(font->getGSUBGPOSInfo(0x6C61746E), latin);
    EXPECT_TRUE(font->hasGSUBFeature(RyScript(USCRIPT_LATIN), 0x6C696761));
    // Arabic is not among the scripts this look-up serves.
    EXPECT_FALSE(font->hasGSUBFeature(RyScript(USCRIPT_ARABIC), 0x696E6974));
    EXPECT_EQ(font->getKashidaGlyphID(), font->getGlyphIDCash(0x0640));
    EXPECT_EQ(font->getKashidaGlyphWidth(), font->getGlyphWidthCash(0x0640));
}

// The formatting thread and a rendering thread may look glyphs up in one
// font at once: every thread sees the answers of the face.
TEST_F(RyMeasureTest, GlyphCacheServesSeveralThreads)
{
    RyFont* font = create(u"DejaVu Sans");
    KwFontService_NS::FS_FontInfo face;
    ASSERT_TRUE(face.createFont(u"DejaVu Sans", 400, false, nullptr));
    std::vector<std::thread> threads;
    std::atomic<int> wrong { 0 };
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (int c = 0x20 + t; c < 0x3000; c += 3) {
                    if (font->getGlyphIDCash(c) != face.getGlyphID(c, false))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(font->getGlyphIDCash(0x10FFFF), 0xFFFF);
    EXPECT_EQ(font->getGlyphIDCash(-3), 0xFFFF);
}

// Every range of a string measures as the full measurement of its replaced
// text does, whether the string's kept advance sums serve it (plain text)
// or not (dropped characters, surrogates, glyphs the face lacks, a
// fixed-pitch CJK face), also after the string was cut or its text
// replaced.
TEST_F(RyMeasureTest, RangesOfAStringMeasureAsTheirReplacedText)
{
    const char16_t* texts[] = {
        u"Hello, wonderful World",
        u"tab\there\u00A0and\u2010dash",
        u"x\u200Ea\u200Eb c",
        u"co\u00ADop era\u00ADtion",
        u"ab\u4E00cd \u65E5",
        u"A\U0001D538B \U0002A6A5z",
    };
    const KwLength size = KwLength::fromPoints(11.5f);
    // The width and missing index of [start, start + count) of str by the
    // full measurement of its replaced text.
    auto reference = [&](RyFont* font, const RyStringWithGlyphInfo& str, int start, int count, int& missing) {
        int from = start;
        int to = start + count;
        const std::vector<int32_t>& map = str.getCorrespond();
        if (!map.empty()) {
            from = map[static_cast<size_t>(from)];
            to = map[static_cast<size_t>(to)];
        }
        return font->getTextWidth1(size, str.getReplacedText(), from, to - from, &missing);
    };
    auto checkAllRanges = [&](RyFont* font, RyStringWithGlyphInfo& str, const std::string& what) {
        const int n = str.getOriginalText().length();
        for (int start = 0; start < n; ++start) {
            for (int count = 1; start + count <= n; ++count) {
                int expectedMissing = 0;
                const KwLength expected = reference(font, str, start, count, expectedMissing);
                int missing = 0;
                const KwLength width = font->getTextWidthWithGlyphInfo(size, str, start, count, &missing, 0);
                ASSERT_EQ(width.isAuto(), expected.isAuto()) << what << " " << start << "+" << count;
                if (!expected.isAuto()) {
                    ASSERT_EQ(width.getValue(), expected.getValue()) << what << " " << start << "+" << count;
                }
                ASSERT_EQ(missing, expectedMissing) << what << " " << start << "+" << count;
            }
        }
    };
    RyFont* fonts[] = { create(u"DejaVu Sans"), create(u"Noto Sans"),
        create(u"DejaVu Sans", KwValue(KwName(KwCommonNS::KN_condensed))), create(u"IPAGothic") };
    for (RyFont* font : fonts) {
        for (const char16_t* text : texts) {
            const std::string what = utf8(font->getFaceName()) + ": " + utf8(text);
            RyStringWithGlyphInfo str(text, 0, font);
            checkAllRanges(font, str, what);
            // A cut keeps a slice of the sums; the source keeps its own.
            const int n = str.getOriginalText().length();
            RyStringWithGlyphInfo tail;
            tail.truncateText(3, n - 3, &str);
            checkAllRanges(font, tail, what + " (tail)");
            str.truncateText(0, n - 2, nullptr);
            checkAllRanges(font, str, what + " (head)");
            // Replacing the text drops the sums.
            str.setSubstitutedText(UnicodeString(u"WWWWWWWWWWWWWWWWWWWW"));
            int missing = 0;
            EXPECT_EQ(font->getTextWidthWithGlyphInfo(size, str, 0, 5, nullptr, 0),
                reference(font, str, 0, 5, missing)) << what;
        }
    }
}
