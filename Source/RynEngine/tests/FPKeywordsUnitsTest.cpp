/*
 * Checks how single keywords and relative units turn into computed values for an element. Keywords
 * go straight to evaluateKeyword, and units to resolveRelativeUnits, so neither passes through the
 * expression parser. Results depend on the fixture's tree and settings, so tests change the outer
 * block or the settings first and then evaluate, usually on the inner block, which inherits from
 * it. Such changes last until the end of the test, so the order of the steps inside a test
 * matters. The last test measures a font with FreeType to get an expected value that does not come
 * from the engine.
 */
#include "EvalTestSupport.h"

#include <RynCommon/RyLang.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwError.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <TestFonts.h>

#include <string>

using namespace RynEngine;

namespace {

class FPKeywordsTest : public EvalFixture {
protected:
    // The word becomes a name directly, so hyphens in words such as tb-lr-in-lr-pairs are never
    // taken for minus signs. Each call uses a new evaluator; the strict one is discarded with
    // whatever errors it collected.
    KwValue keyword(
        FObject* element, KwNameEnum property, const char16_t* word, bool strict = false)
    {
        KwName name(word);
        if (strict) {
            StrictEvaluator e(element);
            return e.evaluateKeyword(name, FPName(property));
        }
        FPEvaluator e(element);
        return e.evaluateKeyword(name, FPName(property));
    }
};

TEST_F(FPKeywordsTest, FontSizesFromTheDefaultSize)
{
    // The steps are factors of 1.2 from medium: x-large is 10 * 1.44 = 14.4 and xx-large is 10 *
    // 1.728 = 17.28. The outermost sizes leave that series: xxx-large is exactly double, 20 and
    // not 20.736, and xxx-small exactly half. The inherited 12pt has no influence on these words.
    struct {
        const char16_t* word;
        float pt;
    } cases[] = {
        { u"medium", 10 },
        { u"large", 12 },
        { u"x-large", 14.4f },
        { u"xx-large", 17.28f },
        { u"xxx-large", 20 },
        { u"small", 10 / 1.2f },
        { u"xx-small", 10 / 1.728f },
        { u"xxx-small", 5 },
    };
    for (const auto& c : cases) {
        std::string label;
        UnicodeString(c.word).toUTF8String(label);
        EXPECT_NEAR(points(keyword(inner, KN_font_size, c.word)), c.pt, 1e-4) << label;
    }
    EXPECT_TRUE(keyword(inner, KN_font_size, u"huge").isNull());
    // larger and smaller scale the inherited size (the outer block's 12pt).
    EXPECT_NEAR(points(keyword(inner, KN_font_size, u"larger")), 14.4f, 1e-4);
    // The same factor applies downwards: 12 / 1.2 = 10.
    EXPECT_NEAR(points(keyword(inner, KN_font_size, u"smaller")), 10, 1e-4);
    // A strict evaluation leaves the relative word unresolved, as it also does for bolder and for
    // an absolute caption side further down.
    EXPECT_EQ(keyword(inner, KN_font_size, u"larger", true), KwValue(KN_larger));
}

TEST_F(FPKeywordsTest, WeightsAndStretchesAtTheirLimits)
{
    // The expected values fit a step of 200 held between 100 and 900: 400 gives 600, 800 would
    // give 1000 and stops at 900, and 200 would give 0 and stops at 100.
    struct {
        int32_t inherited;
        const char16_t* word;
        int32_t expected;
    } weights[] = {
        { 800, u"bolder", 900 },
        { 900, u"bolder", 900 },
        { 200, u"lighter", 100 },
        { 100, u"lighter", 100 },
        { 400, u"bolder", 600 },
    };
    for (const auto& c : weights) {
        // Set on the parent, because bolder and lighter start from the inherited weight and not
        // from the element's own.
        outer->setPropertyValue(FPName(KN_font_weight), KwValue(c.inherited));
        EXPECT_EQ(keyword(inner, KN_font_weight, c.word), KwValue(c.expected)) << c.inherited;
    }
    EXPECT_EQ(keyword(inner, KN_font_weight, u"bold"), KwValue(700));
    EXPECT_EQ(keyword(inner, KN_font_weight, u"bolder", true), KwValue(KN_bolder));

    // Named stretches move one place along their scale and stay put at either end. Percentages
    // have no such places and are scaled by 1.2: 80 becomes 66.67 when narrower and 96 when wider.
    struct {
        KwValue inherited;
        const char16_t* word;
        KwValue expected;
    } stretches[] = {
        { KwValue(KN_semi_condensed), u"wider", KwValue(KN_normal) },
        { KwValue(KN_ultra_condensed), u"narrower", KwValue(KN_ultra_condensed) },
        { KwValue(KN_ultra_expanded), u"wider", KwValue(KN_ultra_expanded) },
        { KwValue(KN_normal), u"narrower", KwValue(KN_semi_condensed) },
        { KwValue(80.0f, KW_UNIT_PERCENT), u"narrower", KwValue(80.0f / 1.2f, KW_UNIT_PERCENT) },
        { KwValue(80.0f, KW_UNIT_PERCENT), u"wider", KwValue(96.0f, KW_UNIT_PERCENT) },
    };
    for (const auto& c : stretches) {
        outer->setPropertyValue(FPName(KN_font_stretch), c.inherited);
        KwValue got = keyword(inner, KN_font_stretch, c.word);
        // Names must match exactly, while percentages come out of a float division or product and
        // need a tolerance.
        if (c.expected.isName())
            EXPECT_EQ(got, c.expected) << show(c.inherited) << " -> " << show(got);
        else
            EXPECT_NEAR(
                got.getRealValue(KW_UNIT_PERCENT), c.expected.getRealValue(KW_UNIT_PERCENT), 1e-4)
                << show(got);
    }
}

TEST_F(FPKeywordsTest, SettingsSidesLanguagesAndWritingModes)
{
    // Three different widths, so that a keyword reading the wrong setting fails.
    settings->setBorderThinWidth(KwLength(1));
    settings->setBorderMediumWidth(KwLength(3));
    settings->setBorderThickWidth(KwLength(5));
    EXPECT_NEAR(points(keyword(inner, KN_border_top_width, u"thin")), 1, 1e-6);
    EXPECT_NEAR(points(keyword(inner, KN_border_start_width, u"medium")), 3, 1e-6);
    EXPECT_NEAR(points(keyword(inner, KN_border_top_width, u"thick")), 5, 1e-6);
    EXPECT_EQ(keyword(inner, KN_background_position_horizontal, u"right"),
        KwValue(100.0f, KW_UNIT_PERCENT));
    EXPECT_EQ(keyword(inner, KN_background_position_vertical, u"center"),
        KwValue(50.0f, KW_UNIT_PERCENT));
    EXPECT_EQ(
        keyword(inner, KN_background_position_vertical, u"top"), KwValue(0.0f, KW_UNIT_PERCENT));

    // caption-side: absolute sides become relative to the inherited writing mode.
    struct {
        // The same side changes meaning with the mode: left is the start in lr-tb but the end in
        // rl-tb. In tb-rl the lines run downwards and stack from the right, so right is before and
        // top is start. A side that is already relative, such as after, passes through.
        const char16_t* mode;
        const char16_t* side;
        KwNameEnum expected;
    } captions[] = {
        { u"lr-tb", u"top", KN_before },
        { u"lr-tb", u"left", KN_start },
        { u"rl-tb", u"left", KN_end },
        { u"tb-rl", u"right", KN_before },
        { u"tb-rl", u"top", KN_start },
        { u"lr-tb", u"after", KN_after },
    };
    for (const auto& c : captions) {
        outer->setPropertyValue(FPName(KN_writing_mode), KwValue(KwName(c.mode)));
        EXPECT_EQ(keyword(inner, KN_caption_side, c.side).getNameValue(), KwName(c.expected))
            << KwName(c.mode).toUTF8() << " " << KwName(c.side).toUTF8();
    }
    EXPECT_EQ(keyword(inner, KN_caption_side, u"left", true), KwValue(KN_left));

    // The last caption row left lr-tb on the outer block, and the start and end sides expected
    // here agree with that mode.
    EXPECT_EQ(keyword(inner, KN_clear, u"left"), KwValue(KN_start));
    EXPECT_EQ(keyword(inner, KN_float, u"right"), KwValue(KN_end));
    EXPECT_EQ(keyword(inner, KN_text_align, u"right"), KwValue(KN_end));
    EXPECT_NEAR(points(keyword(inner, KN_column_gap, u"normal")), 20, 1e-6);
    EXPECT_EQ(keyword(inner, KN_writing_mode, u"lr"), KwValue(KN_lr_tb));
    EXPECT_EQ(keyword(inner, KN_writing_mode, u"tb"), KwValue(KN_tb_rl));
    // This word is replaced by lr-tb, whereas the unsupported one below gives null.
    EXPECT_EQ(keyword(inner, KN_writing_mode, u"tb-lr-in-lr-pairs"), KwValue(KN_lr_tb));
    EXPECT_TRUE(keyword(inner, KN_writing_mode, u"horizontal-tb").isNull());
    EXPECT_EQ(keyword(inner, KN_image_resolution, u"auto"), KwValue(0.0f, KW_UNIT_NUMBER));
    EXPECT_EQ(keyword(inner, KN_script, u"Latn"), KwValue(KwName(u"Latn")));
    EXPECT_TRUE(keyword(inner, KN_script, u"Zzzy").isNull());
    EXPECT_EQ(keyword(inner, KN_language, u"en"), KwValue(KwName(u"en")));
    EXPECT_TRUE(keyword(inner, KN_language, u"qqqqqqqqq").isNull());
    // Has to be set before none is evaluated, since the result comes from this default. The
    // two-letter en returns as the three-letter eng, and as unparsed text instead of a name.
    settings->setDefaultLang(RynCommon::RyLang("en-US"));
    KwValue none = keyword(inner, KN_language, u"none");
    EXPECT_TRUE(none.isUnknownString()) << show(none);
    EXPECT_EQ(none.getStringValue(), UnicodeString(u"eng")) << show(none);
    // The automatic width is 210mm, about 595.28pt.
    EXPECT_NEAR(points(keyword(inner, KN_page_width, u"auto")), 210 * 72 / 25.4f, 1e-2);
    EXPECT_TRUE(keyword(inner, KN_page_width, u"wide").isNull());
    // A colour name that names no colour stays a name.
    EXPECT_EQ(keyword(inner, KN_color, u"reddish"), KwValue(KwName(u"reddish")));

    // The errors of a lenient evaluation are the element's.
    formatter->clearError();
    // The results are dropped because only the errors count. The same two words were already
    // evaluated above, so without clearing first their earlier errors could be counted too.
    keyword(inner, KN_writing_mode, u"tb-lr-in-lr-pairs");
    keyword(inner, KN_script, u"Zzzy");
    std::vector<int32_t> codes;
    while (formatter->hasError())
        codes.push_back(formatter->popError().getErrorCode());
    // Comparing whole vectors checks the number and order of the errors as well as their codes.
    EXPECT_EQ(codes, (std::vector<int32_t> { 0x2A13, 0x2B95 }));
}

// Relative units, measured on the fixture (root 10pt, outer 12pt with
// line-height 15pt, inner 20pt).
TEST_F(FPKeywordsTest, RelativeUnits)
{
    // For font-size, em and percent refer to the parent: 2em on the inner block is 2 * 12 = 24 and
    // 50% is 6. For other properties em is the element's own size, and ex is half of it. A pixel
    // is 72 / 96 of a point, so 4px is 3pt, and 2lh is 2 * 15 = 30. A unit that would refer to the
    // very property being computed, rem in the root's font-size or lh in line-height, gives null.
    struct {
        FObject* element;
        KwNameEnum property;
        KwValue value;
        float pt; // NaN: null
    } cases[] = {
        { inner, KN_font_size, KwValue(2.0f, KW_UNIT_EM), 24 },
        { outer, KN_margin_top, KwValue(2.0f, KW_UNIT_EM), 24 },
        { outer, KN_margin_top, KwValue(1.0f, KW_UNIT_EX), 6 },
        { inner, KN_margin_top, KwValue(2.0f, KW_UNIT_REM), 20 },
        { root, KN_font_size, KwValue(1.0f, KW_UNIT_REM), NAN },
        { outer, KN_margin_top, KwValue(4.0f, KW_UNIT_PX), 3 },
        { outer, KN_margin_top, KwValue(2.0f, KW_UNIT_LH), 30 },
        { outer, KN_line_height, KwValue(2.0f, KW_UNIT_LH), NAN },
        { outer, KN_margin_top, KwValue(50.0f, KW_UNIT_VW), NAN },
        { outer, KN_margin_top, KwValue(3.0f, KW_UNIT_PT), 3 },
        { outer, KN_margin_top, KwValue(1.0f, KW_UNIT_IN), 72 },
        { inner, KN_font_size, KwValue(50.0f, KW_UNIT_PERCENT), 6 },
        { outer, KN_line_height, KwValue(150.0f, KW_UNIT_PERCENT), 18 },
    };
    for (const auto& c : cases) {
        FObject* element = c.element;
        KwValue got = resolveRelativeUnits(c.value, FPName(c.property), element);
        // NaN compares unequal even to itself, so the marker can only be found with isnan.
        if (std::isnan(c.pt))
            EXPECT_TRUE(got.isNull()) << show(c.value) << " -> " << show(got);
        else
            EXPECT_NEAR(points(got), c.pt, 1e-4) << show(c.value) << " -> " << show(got);
    }
    // Percentages without a base stay.
    KwValue pct(10.0f, KW_UNIT_PERCENT);
    // Staying means the same percentage comes back, not null, so the caller can tell it from a
    // unit that failed to resolve.
    EXPECT_EQ(resolveRelativeUnits(pct, FPName(KN_margin_top), outer), pct);
    EXPECT_EQ(resolveRelativeUnits(pct, FPName(KN_font_weight), outer), pct);
    // Another pixel density.
    settings->setPxpi(72);
    // At 72 pixels per inch a pixel is exactly one point, so 4px gives 4 where the table above
    // expects 3.
    EXPECT_NEAR(
        points(resolveRelativeUnits(KwValue(4.0f, KW_UNIT_PX), FPName(KN_margin_top), outer)), 4,
        1e-4);
}

// 1ch is the advance of the digit zero of the element's font: DejaVu Sans
// at the font size, as FreeType measures it.
TEST_F(FPKeywordsTest, ChIsTheAdvanceOfTheDigitZero)
{
    std::string file = TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSans.ttf").string();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
    // Without scaling the advance is in font units, so no size has to be set on the face, and
    // dividing by the units per em gives a fraction of the font size.
    ASSERT_EQ(FT_Load_Char(face, '0', FT_LOAD_NO_SCALE), 0);
    // Copied out before the face is released, as the glyph slot belongs to the face.
    const float advance = float(face->glyph->advance.x) / float(face->units_per_EM);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The outer block is semi-condensed: the width ratio of its stretch applies.
    const float ratio = RynFont::RyFontManager::getFontStretchRatio(KwValue(KN_semi_condensed));
    // With a ratio of 1 the next comparison would pass even if the stretch were ignored.
    EXPECT_LT(ratio, 1.0f);
    KwValue got = resolveRelativeUnits(KwValue(2.0f, KW_UNIT_CH), FPName(KN_margin_top), outer);
    // Two units at 12pt, each narrowed by the ratio.
    EXPECT_NEAR(points(got), 2 * 12 * advance * ratio, 1e-3) << show(got);
    // A normal stretch takes the ratio out of the product, leaving the plain advance times 12.
    outer->setPropertyValue(FPName(KN_font_stretch), KwValue(KN_normal));
    got = resolveRelativeUnits(KwValue(1.0f, KW_UNIT_CH), FPName(KN_margin_top), outer);
    EXPECT_NEAR(points(got), 12 * advance, 1e-3) << show(got);
}

} // namespace
