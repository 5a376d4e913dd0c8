// Value checking against the property table.

#include "PropertyTestNames.h"

#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>

#include <gtest/gtest.h>

#include <vector>

using namespace RynEngine;

namespace {

// Checks which values a property accepts, which it refuses and which it rewrites, along with the
// helpers that judge component names, expressions and counter styles. Value texts pass through the
// parse helper in FO or CSS mode and then go to checkPropertyValue, which takes the value by
// reference, so a case looks at both the returned bool and the value left behind. One
// parameterized suite covers single value texts and another covers compound values assembled item
// by item. The remaining tests walk the property rows or small tables of their own.
KwValue parse(const char* text, bool css)
{
    return KwParser::parse(UnicodeString::fromUTF8(text), css ? 1 : 0);
}

// A value text checked for a property in one mode: whether it is accepted
// and the text of the value afterwards (nullptr: unchanged).
struct CheckCase {
    KwNameEnum property;
    const char* text;
    // Steers three things at once: the mode the text is parsed in, the row that is looked up, and
    // the flag given to the check.
    bool css;
    bool accepted;
    const char* after;
};

// Holds no state; each CheckCase arrives through GetParam. The plain TESTs further down use the
// same word as their suite name without using this class. That works because gtest registers the
// parameterized suite as Values/FPNameCheckTest, and it allows only one fixture class per suite
// name.
class FPNameCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(FPNameCheckTest, Checks)
{
    const CheckCase& c = GetParam();
    // In CSS mode the CSS row where the name has one.
    FPName n{KwName(c.property)};
    // The CSS row is probed first because some names have none, space-before for one. Such a name
    // keeps the row found without a namespace, so a CSS-mode case can still run on it.
    if (c.css && !FPName(KwName(KN_ns_css), KwName(c.property)).isUndefined())
        n = FPName(KwName(KN_ns_css), KwName(c.property));
    // Stops the case if the name has no row, so that a case expecting a refusal cannot pass merely
    // because its property was not found.
    ASSERT_FALSE(n.isUndefined());
    KwValue v = parse(c.text, c.css);
    // Taken before the check because the check may rewrite v in place; the unchanged branch below
    // compares against it.
    const KwValue before = v;
    // The second argument receives the name of a refused component. Single values have no
    // components, so it is null here; the compound suite passes a name.
    EXPECT_EQ(n.checkPropertyValue(v, nullptr, c.css), c.accepted);
    if (c.after) {
        // Only the text of a rewritten value is compared, so a case with an expected text does not
        // pin the new type. For src, UriValuesOfKeywordsAreUriStrings does that.
        EXPECT_EQ(v.toString(), UnicodeString::fromUTF8(c.after));
    } else {
        // Two values of different types can print the same text, so the type is compared as well
        // as the text.
        EXPECT_EQ(v.getTypeWord(), before.getTypeWord());
        EXPECT_EQ(v.toString(), before.toString());
    }
}

// An integer below the minimum is raised, not refused: column-count 0 becomes 1 and
// maximum-repeats -3 becomes 0, while z-index keeps -4. For a colour the integer is read as red,
// green and blue bytes, so 255 gives #0000ff. 16777215 is 0xffffff, the largest that fits;
// 16777216 and -1 lie outside the range and are refused. The mode can turn the answer round for
// the same text: width 2em is refused in FO mode and accepted in CSS mode.
INSTANTIATE_TEST_SUITE_P(Values, FPNameCheckTest,
    testing::Values(
        // Integer minimums.
        CheckCase{KN_column_count, "0", false, true, "1"}, CheckCase{KN_column_count, "3", false, true, nullptr},
        CheckCase{KN_maximum_repeats, "-3", false, true, "0"}, CheckCase{KN_widows, "-1", false, true, "1"},
        CheckCase{KN_number_rows_spanned, "0", true, true, "1"},
        CheckCase{KN_z_index, "-4", false, true, nullptr},
        // A bare 0 for a length.
        CheckCase{KN_width, "0", false, true, "0pt"}, CheckCase{KN_width, "0.0", false, true, "0pt"},
        CheckCase{KN_width, "5", false, false, nullptr},
        // Colours from integers.
        CheckCase{KN_color, "16777215", false, true, "#ffffff"}, CheckCase{KN_color, "255", false, true, "#0000ff"},
        CheckCase{KN_color, "16777216", false, false, nullptr}, CheckCase{KN_color, "-1", false, false, nullptr},
        CheckCase{KN_color, "#ff0000", false, true, nullptr}, CheckCase{KN_width, "#ff0000", false, false, nullptr},
        // Negative values are refused in CSS mode only.
        CheckCase{KN_padding_top, "-1pt", true, false, nullptr}, CheckCase{KN_padding_top, "-1pt", false, true, nullptr},
        CheckCase{KN_padding_top, "-5%", true, false, nullptr}, CheckCase{KN_margin_top, "-1pt", true, true, nullptr},
        // Relative units are resolved before FO values are checked.
        CheckCase{KN_width, "2em", false, false, nullptr}, CheckCase{KN_width, "2em", true, true, nullptr},
        CheckCase{KN_width, "-2em", true, false, nullptr}, CheckCase{KN_width, "3px", false, false, nullptr},
        CheckCase{KN_width, "50%", false, true, nullptr}, CheckCase{KN_column_count, "50%", false, false, nullptr},
        CheckCase{KN_glyph_orientation_vertical, "90deg", false, true, nullptr},
        CheckCase{KN_width, "90deg", false, false, nullptr}, CheckCase{KN_opacity, "0.5", true, true, nullptr},
        // Keywords.
        CheckCase{KN_width, "auto", false, true, nullptr}, CheckCase{KN_width, "bogus", false, false, nullptr},
        CheckCase{KN_width, "inherit", true, true, nullptr}, CheckCase{KN_font_family, "Arial", true, true, nullptr},
        CheckCase{KN_kwr_outline_title, "anything", true, true, nullptr},
        // A destination view: a keyword, optionally with a zoom; the view is
        // read when the link target is drawn.
        CheckCase{KN_kwr_destination_type, "fit", false, true, nullptr},
        CheckCase{KN_kwr_destination_type, "xyz, 150%", false, true, nullptr},
        CheckCase{KN_color, "bogus", true, false, nullptr},
        CheckCase{KN_src, "none", false, true, nullptr}, CheckCase{KN_src, "picture", false, true, "picture"},
        // Lists of keywords given as text.
        CheckCase{KN_text_decoration, "underline overline", false, true, nullptr},
        CheckCase{KN_text_decoration, "underline sideways", false, false, nullptr},
        CheckCase{KN_text_decoration, "underline 3pt sideways", false, true, nullptr},
        CheckCase{KN_font_family, "Arial, Helvetica", false, true, nullptr},
        CheckCase{KN_font_family, "a,,b", false, false, nullptr},
        CheckCase{KN_text_shadow, "1pt 1pt red", false, true, nullptr},
        CheckCase{KN_position, "running(header)", true, true, nullptr},
        CheckCase{KN_position, "running(header) x", true, false, nullptr},
        CheckCase{KN_position, "running(header)", false, false, nullptr},
        CheckCase{KN_src, "a b", false, true, "a%20b"},
        CheckCase{KN_content, "'abc'", true, true, nullptr},
        CheckCase{KN_color, "'abc'", true, false, nullptr},
        CheckCase{KN_format, "1.", false, true, nullptr}));

TEST(FPNameCheckTest, UriValuesOfKeywordsAreUriStrings)
{
    FPName src{KwName(KN_src)};
    KwValue v(testName("picture"));
    ASSERT_TRUE(src.checkPropertyValue(v));
    // A name other than a keyword of src is taken as a URI, so the value changes type although its
    // text stays the same. none is such a keyword and must remain a name.
    EXPECT_TRUE(v.isUriString());
    KwValue none(KN_none);
    ASSERT_TRUE(src.checkPropertyValue(none));
    EXPECT_TRUE(none.isName());
}

TEST(FPNameCheckTest, NullIsAcceptedForLanguageAndScriptOnly)
{
    // This walk and the others start at row 1 and leave row 0 out.
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        FPName n = FPName::fromRowIndex(i);
        // Made anew on each pass, since the check may write to the value it is given.
        KwValue v;
        // Goes by local name and not by row, so every row bearing one of the two names has to
        // accept null.
        const bool expected = n.getLocalName() == KN_language || n.getLocalName() == KN_script;
        EXPECT_EQ(n.checkPropertyValue(v), expected) << n.getLocalName().toUTF8();
    }
}

TEST(FPNameCheckTest, InheritIsAcceptedForEveryCssProperty)
{
    // The walk takes in all rows from 1 on, not just those with a CSS form. The three keywords
    // must therefore pass whatever values a row takes otherwise.
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        FPName n = FPName::fromRowIndex(i);
        for (KwNameEnum k : {KN_inherit, KN_initial, KN_unset}) {
            KwValue v(k);
            EXPECT_TRUE(n.checkPropertyValue(v, nullptr, true)) << n.getLocalName().toUTF8();
        }
    }
}

TEST(FPNameCheckTest, ListsAreCheckedItemByItem)
{
    FPName count{KwName(KN_column_count)};
    // The items are corrected inside the list: 0 is raised to the minimum of 1 for column-count
    // and 3 stays as it is.
    KwValue list(std::vector<KwValue>{KwValue(0), KwValue(3)});
    ASSERT_TRUE(count.checkPropertyValue(list));
    // Asserted, not just expected, because the item reads below rely on there being two items.
    ASSERT_EQ(list.getItemCount(), 2);
    EXPECT_EQ(list.getItem(0).getIntegerValue(), 1);
    EXPECT_EQ(list.getItem(1).getIntegerValue(), 3);

    FPName decoration{KwName(KN_text_decoration)};
    KwValue keywords(std::vector<KwValue>{KwValue(KN_underline), KwValue(KN_overline)});
    EXPECT_TRUE(decoration.checkPropertyValue(keywords));
    // One bad item refuses the whole list, even after a good one: underline belongs to
    // text-decoration, auto does not.
    KwValue bad(std::vector<KwValue>{KwValue(KN_underline), KwValue(KN_auto)});
    EXPECT_FALSE(decoration.checkPropertyValue(bad));
}

// Compound values: whether a set of components is accepted and which
// component is reported when not.
struct ComponentValue {
    // KN__empty puts the value under the empty name, which is a case of its own in the table.
    KwNameEnum component;
    KwValue value;
};

struct CompoundCase {
    KwNameEnum property;
    std::vector<ComponentValue> parts;
    // Because the empty name means acceptance, a refusal that reports an empty component name
    // cannot be written as a case.
    KwNameEnum rejected; // KN__empty: accepted
};

class FPNameCompoundTest : public testing::TestWithParam<CompoundCase> {};

TEST_P(FPNameCompoundTest, Components)
{
    const CompoundCase& c = GetParam();
    KwValue v = KwValue::makeCompound();
    for (const ComponentValue& p : c.parts)
        v.setNamedItem(KwName(p.component), p.value);
    // Preset to a name that no case uses as a component. On acceptance it must still be there,
    // which shows that the check writes to this argument only when it refuses.
    KwName component(KN_none);
    const bool accepted = FPName(KwName(c.property)).checkPropertyValue(v, &component);
    EXPECT_EQ(accepted, c.rejected == KN__empty);
    if (!accepted) {
        EXPECT_EQ(component, c.rejected);
    } else {
        EXPECT_EQ(component, KN_none);
    }
}

// Used wherever a case needs an ordinary length. When such a case is refused, the component's name
// is the cause and not its value.
const KwValue kPt(KwLength(2));

// A refusal comes either from a component the property does not take or from a value the component
// does not take. space-before refuses length even with a plain length in it, and refuses
// precedence when it holds auto, though force is fine. For block-progression-dimension a maximum
// of 50% passes, while a minimum of 2em is reported, just as 2em is refused for width in FO mode.
// An item under the empty name passes even for width, which refuses the component name.
INSTANTIATE_TEST_SUITE_P(Compounds, FPNameCompoundTest,
    testing::Values(
        CompoundCase{KN_space_before, {{KN_optimum, kPt}, {KN_precedence, KwValue(KN_force)}}, KN__empty},
        CompoundCase{KN_space_before,
            {{KN_minimum, KwValue(KN_auto)}, {KN_precedence, KwValue(KN_semi_force)},
                {KN_conditionality, KwValue(KN_discard_at_break)}},
            KN__empty},
        CompoundCase{KN_space_before, {{KN_optimum, kPt}, {KN_length, kPt}}, KN_length},
        CompoundCase{KN_space_before, {{KN_precedence, KwValue(KN_auto)}}, KN_precedence},
        CompoundCase{KN_space_before, {{KN__empty, kPt}}, KN__empty},
        CompoundCase{KN_block_progression_dimension,
            {{KN_minimum, kPt}, {KN_maximum, KwValue(50.0f, KW_UNIT_PERCENT)}}, KN__empty},
        CompoundCase{KN_block_progression_dimension, {{KN_conditionality, KwValue(KN_retain)}},
            KN_conditionality},
        CompoundCase{KN_block_progression_dimension, {{KN_minimum, KwValue(2.0f, KW_UNIT_EM)}}, KN_minimum},
        CompoundCase{KN_padding_before, {{KN_length, kPt}, {KN_conditionality, KwValue(KN_retain)}}, KN__empty},
        CompoundCase{KN_padding_before, {{KN_conditionality, KwValue(KN_bold)}}, KN_conditionality},
        CompoundCase{KN_border_separation,
            {{KN_block_progression_direction, kPt}, {KN_inline_progression_direction, kPt}}, KN__empty},
        CompoundCase{KN_border_separation, {{KN_minimum, kPt}}, KN_minimum},
        CompoundCase{KN_keep_together, {{KN_within_page, KwValue(KN_always)}, {KN_within_line, KwValue(3)}},
            KN__empty},
        CompoundCase{KN_keep_together, {{KN_within_column, KwValue(KN_bold)}}, KN_within_column},
        CompoundCase{KN_keep_together, {{KN__empty, KwValue(KN_always)}}, KN__empty},
        CompoundCase{KN_line_height, {{KN_optimum, KwValue(1.2f, KW_UNIT_NUMBER)}}, KN__empty},
        CompoundCase{KN_width, {{KN__empty, KwValue(KN_auto)}}, KN__empty},
        CompoundCase{KN_text_align, {{KN__empty, KwValue(KN_center)}}, KN__empty},
        CompoundCase{KN_border_top_left_radius, {{KN_horizontal, KwValue::makeCompound()}}, KN__empty},
        CompoundCase{KN_border_top_left_radius, {{KN_vertical, kPt}}, KN_vertical},
        CompoundCase{KN_color, {{KN_minimum, kPt}}, KN_minimum},
        CompoundCase{KN_width, {{KN_name, kPt}}, KN_name}));

TEST(FPNameCheckTest, TakesComponent)
{
    struct Case {
        KwNameEnum property;
        std::vector<KwNameEnum> accepted;
    };
    // Every property is asked about this whole list, so a component taken by mistake fails just
    // like a missing one. The empty name at the end is expected for no property: takesComponent
    // denies it, although checkPropertyValue lets an item under the empty name through.
    const std::vector<KwNameEnum> all = {KN_minimum, KN_optimum, KN_maximum, KN_precedence, KN_conditionality,
        KN_length, KN_block_progression_direction, KN_inline_progression_direction, KN_within_line,
        KN_within_column, KN_within_page, KN__empty};
    for (const Case& c : {Case{KN_space_before, {KN_minimum, KN_optimum, KN_maximum, KN_precedence, KN_conditionality}},
             Case{KN_line_height, {KN_minimum, KN_optimum, KN_maximum, KN_precedence, KN_conditionality}},
             Case{KN_block_progression_dimension, {KN_minimum, KN_optimum, KN_maximum}},
             Case{KN_padding_before, {KN_conditionality, KN_length}},
             Case{KN_border_separation, {KN_block_progression_direction, KN_inline_progression_direction}},
             Case{KN_keep_together, {KN_within_line, KN_within_column, KN_within_page}},
             Case{KN_color, {}}}) {
        FPName n{KwName(c.property)};
        for (KwNameEnum component : all) {
            bool expected = false;
            for (KwNameEnum a : c.accepted)
                expected = expected || a == component;
            EXPECT_EQ(n.takesComponent(KwName(component)), expected)
                << KwName(c.property).toUTF8() << " " << KwName(component).toUTF8();
        }
    }
}

TEST(FPNameCheckTest, ContinuesExpression)
{
    struct Case {
        const char* text;
        bool continues;
    };
    // Spacing decides several cases. "1 - 2" and "1-2" continue, but in "1 -2" the minus touches
    // only the second number and starts a new value. mod has to be a whole word with an operand
    // after it, so "2 modest" and "2 mod" do not continue. The bracket must touch the function
    // name: rgb(1,2,3) continues, rgb (1,2,3) does not.
    for (const Case& c : {Case{"1 + 2", true}, Case{"1 -2", false}, Case{"1 - 2", true}, Case{"1-2", true},
             Case{"1 * 2", true}, Case{"2 mod 3", true}, Case{"2 div 3", true}, Case{"2 modest", false},
             Case{"2 mod", false}, Case{"rgb(1,2,3)", true}, Case{"rgb (1,2,3)", false},
             Case{"'a' + 1", false}, Case{"(1 + 2)", true}, Case{"1", false}, Case{"1   ", false},
             Case{"a b", false}, Case{"", false}}) {
        KwTokenizer tok(UnicodeString::fromUTF8(c.text), 0);
        // The first token has to be read before the question is asked, because continuesExpression
        // gets that value together with the tokenizer standing behind it.
        KwValue first = tok.nextTokenValue();
        EXPECT_EQ(FPName::continuesExpression(first, tok), c.continues) << c.text;
    }
}

TEST(FPNameCheckTest, CounterStyleKeywordsAndMarkerSuffixes)
{
    // none and normal count as counter styles here, alongside the real numbering styles.
    for (KwNameEnum k : {KN_none, KN_normal, KN_disc, KN_decimal, KN_lower_roman, KN_hiragana})
        EXPECT_TRUE(FPName::isCounterStyleKeyword(KwName(k))) << KwName(k).toUTF8();
    for (KwNameEnum k : {KN_auto, KN_bold, KN__empty})
        EXPECT_FALSE(FPName::isCounterStyleKeyword(KwName(k))) << KwName(k).toUTF8();
    for (KwNameEnum k : {KN_decimal, KN_lower_roman, KN_upper_alpha, KN_hiragana_iroha, KN_cjk_ideographic})
        EXPECT_EQ(FPName::getListMarkerSuffix(KwName(k)), UnicodeString(u".")) << KwName(k).toUTF8();
    // Being a counter style does not bring a suffix: disc and none pass the first loop and still
    // give an empty text. A name that is no counter style, such as bold, gives an empty text too
    // and no error.
    for (const char* k : {"disc", "circle", "square", "hyphen", "none", "bold", ""})
        EXPECT_TRUE(FPName::getListMarkerSuffix(testName(k)).isEmpty()) << k;
}

} // namespace
