// Look-ups of property names in the vocabularies and namespaces.

#include "PropertyTestNames.h"

#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwNameScope.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace RynEngine;

namespace {

// Tests how a name, with or without a namespace, finds its row in the property tables and what
// that row reports, such as kind, prefix, initial value and shorthand. Where a name has an FO row
// and a CSS row, the namespace picks between them, and a look-up without a namespace gets the FO
// one. The tables are shared by the whole process, built when first needed and dropped by
// cleanup(). The last three tests therefore release them and check that they come back complete,
// also with several threads asking at once or a document's name scope installed.
const KwName kNoNamespace;
const KwName kFoNamespace(KN_ns_xslfo);
const KwName kCssNamespace(KN_ns_css);

TEST(FPNameTest, CompoundNameFindsItsProperty)
{
    // The row is found by the part before the dot; the part after it is kept in the FPName and
    // does not affect which row is chosen.
    FPName n(testName("space-before.optimum"));
    EXPECT_EQ(n.getLocalName(), KN_space_before);
    EXPECT_TRUE(n.hasSubPart());
    EXPECT_EQ(n.getSubPart(), KN_optimum);
    EXPECT_EQ(n.getCompoundName().toUTF8(), "space-before.optimum");

    // The braces matter here: with parentheses the line would declare a function taking a KwName
    // instead of creating a variable.
    FPName plain{KwName(KN_space_before)};
    EXPECT_FALSE(plain.hasSubPart());
    EXPECT_TRUE(plain.getSubPart().isEmpty());
    // Without a sub part the compound name is the bare local name, with no trailing dot.
    EXPECT_EQ(plain.getCompoundName(), KN_space_before);

    // A prefixed main part is replaced by the row's own name.
    FPName prefixed(testName("fo:space-before.minimum"));
    EXPECT_EQ(prefixed.getLocalName(), KN_space_before);
    EXPECT_EQ(prefixed.getCompoundName().toUTF8(), "space-before.minimum");
}

TEST(FPNameTest, QualifiedNameFindsItsLocalPart)
{
    FPName n(testName("fo:color"));
    EXPECT_EQ(n.getLocalName(), KN_color);
    // The text as it was asked for is kept beside the row's own name, so the prefix is still to be
    // seen here though the local name has lost it.
    EXPECT_EQ(n.getSpecifiedName().toUTF8(), "fo:color");
}

// Names whose FO and CSS rows differ: the FO vocabulary (and all
// vocabularies, where FO kinds come first) against the CSS vocabulary.
struct TwinCase {
    // Has to exist in both vocabularies, since the test asserts that both look-ups find a row.
    const char* name;
    const char* foInitial;
    const char* cssInitial;
};

class FPNameTwinTest : public testing::TestWithParam<TwinCase> {};

TEST_P(FPNameTwinTest, FoAndCssRowsDiffer)
{
    const TwinCase& c = GetParam();
    KwName name = testName(c.name);
    FPName fo(kFoNamespace, name);
    // Looked up without a namespace; it has to agree with the FO row, not with the CSS one.
    FPName all(name);
    FPName css(kCssNamespace, name);
    ASSERT_FALSE(fo.isUndefined());
    ASSERT_FALSE(css.isUndefined());
    EXPECT_EQ(fo.getInitialValue().toString(), UnicodeString::fromUTF8(c.foInitial));
    EXPECT_EQ(all.getInitialValue().toString(), UnicodeString::fromUTF8(c.foInitial));
    EXPECT_EQ(css.getInitialValue().toString(), UnicodeString::fromUTF8(c.cssInitial));
    // Both rows carry the same local name, so only the row index and the kind tell them apart.
    // Code that compares local names alone treats the two as one property.
    EXPECT_EQ(fo.getLocalName(), css.getLocalName());
    EXPECT_NE(fo.getRowIndex(), css.getRowIndex());
    EXPECT_TRUE(fo.isFOProperty());
    EXPECT_EQ(css.getKind(), 2);
    EXPECT_EQ(fo.getPrefix(), KN_fo);
    EXPECT_EQ(css.getPrefix(), KN_css);
}

// Every pair has two different initial values, so a look-up landing in the wrong row shows at
// once: column-gap would give normal instead of 12pt.
INSTANTIATE_TEST_SUITE_P(Twins, FPNameTwinTest,
    testing::Values(TwinCase{"text-align-last", "relative", "auto"}, TwinCase{"overflow", "auto", "visible"},
        TwinCase{"column-count", "1", "auto"}, TwinCase{"column-gap", "12pt", "normal"},
        TwinCase{"border-collapse", "collapse", "separate"}));

TEST(FPNameTest, CssTextAlignLastAddsAuto)
{
    FPName fo(kFoNamespace, KwName(KN_text_align_last));
    FPName css(kCssNamespace, KwName(KN_text_align_last));
    // The keyword set belongs to the row and not to the name: auto is right for the CSS row and
    // wrong for the FO one, while justify shows that the CSS row has other keywords besides auto.
    EXPECT_FALSE(fo.takesEnumToken(KwName(KN_auto)));
    EXPECT_TRUE(css.takesEnumToken(KwName(KN_auto)));
    EXPECT_TRUE(css.takesEnumToken(KwName(KN_justify)));
}

TEST(FPNameTest, CssOnlyPropertiesAreUndefinedInTheFoNamespace)
{
    for (KwNameEnum name : {KN_display, KN_content, KN_quotes}) {
        EXPECT_TRUE(FPName(kFoNamespace, KwName(name)).isUndefined()) << KwName(name).toUTF8();
        // Leaving the namespace out does not reach these names either, so a caller has to name the
        // CSS namespace to get them.
        EXPECT_TRUE(FPName(kNoNamespace, KwName(name)).isUndefined()) << KwName(name).toUTF8();
        EXPECT_FALSE(FPName(kCssNamespace, KwName(name)).isUndefined()) << KwName(name).toUTF8();
    }
}

TEST(FPNameTest, LanguageAndScriptCarryTheExtensionPrefixInCss)
{
    for (KwNameEnum name : {KN_language, KN_script}) {
        FPName n{KwName(name)};
        EXPECT_EQ(n.getKind(), 7);
        EXPECT_TRUE(n.isFOProperty());
        EXPECT_TRUE(n.isCssProperty());
        // Kind 7 counts as an extension on the CSS side only: isCssExtProperty holds and
        // isExtProperty does not. The -kw- form of the CSS name below goes with this, even though
        // the property also belongs to FO.
        EXPECT_TRUE(n.isCssExtProperty());
        EXPECT_FALSE(n.isExtProperty());
        EXPECT_EQ(n.getPrefix(), KN_kw);
        EXPECT_EQ(n.getCssName().toUTF8(), "-kw-" + KwName(name).toUTF8());
        // The CSS form with the vendor prefix finds the row.
        FPName css(kCssNamespace, n.getCssName());
        EXPECT_EQ(css.getRowIndex(), n.getRowIndex());
        EXPECT_EQ(css.getPrefix(), KN_kw);
    }
}

// Namespaces decide the vocabularies and the prefix.
struct NamespaceCase {
    KwNameEnum ns;
    const char* local;
    KwNameEnum expectedName; // KN__empty: undefined
    // Not looked at when the name is expected to be undefined; those cases carry 0 and an empty
    // qualified name as filler.
    int32_t kind;
    const char* qname;
};

class FPNameNamespaceTest : public testing::TestWithParam<NamespaceCase> {};

TEST_P(FPNameNamespaceTest, Finds)
{
    const NamespaceCase& c = GetParam();
    FPName n{KwName(c.ns), testName(c.local)};
    EXPECT_EQ(n.getLocalName(), c.expectedName);
    if (c.expectedName == KN__empty) {
        EXPECT_TRUE(n.isUndefined());
        // An undefined name ends the case here, as the remaining fields describe a row that was
        // found.
        return;
    }
    EXPECT_EQ(n.getKind(), c.kind);
    EXPECT_EQ(n.getQName().toUTF8(), c.qname);
}

// The qualified name follows the namespace of the look-up: the one row of kind 0 for color is
// written color, fo:color, kwr:color or css:color. In the CSS namespace a prefix opens rows that
// the bare name does not reach: -fo-space-before finds the row of kind 1, while space-before finds
// nothing. A namespace that lacks the name gives an undefined property and does not fall back on
// another one, as with display in FO or color in XML.
INSTANTIATE_TEST_SUITE_P(Namespaces, FPNameNamespaceTest,
    testing::Values(NamespaceCase{KN__empty, "color", KN_color, 0, "color"},
        NamespaceCase{KN_ns_xslfo, "color", KN_color, 0, "fo:color"},
        NamespaceCase{KN_ns_xslfo, "space-before.optimum", KN_space_before, 1, "fo:space-before"},
        NamespaceCase{KN_ns_xslfo, "display", KN__empty, 0, ""},
        NamespaceCase{KN_ns_xslfo, "no-such-property", KN__empty, 0, ""},
        NamespaceCase{KN_ns_xml, "lang", KN_lang, 8, "xml:lang"},
        NamespaceCase{KN_ns_xml, "color", KN__empty, 0, ""},
        NamespaceCase{KN_ns_extension, "outline-level", KN_kwr_outline_level, 3, "kwr:outline-level"},
        NamespaceCase{KN_ns_extension, "number-type", KN_kwr_number_type, 4, "kwr:number-type"},
        NamespaceCase{KN_ns_extension, "color", KN_color, 0, "kwr:color"},
        NamespaceCase{KN_ns_trait, "underline-score", KN_underline_score, 9, "trait:underline-score"},
        NamespaceCase{KN_ns_trait, "color", KN__empty, 0, ""},
        NamespaceCase{KN_ns_css, "color", KN_color, 0, "css:color"},
        NamespaceCase{KN_ns_css, "-kw-text-align", KN_text_align, 0, "text-align"},
        NamespaceCase{KN_ns_css, "-fo-space-before", KN_space_before, 1, "fo:space-before"},
        NamespaceCase{KN_ns_css, "-kw-lang", KN_lang, 8, "xml:lang"},
        NamespaceCase{KN_ns_css, "space-before", KN__empty, 0, ""},
        NamespaceCase{KN_ns_css, "-moz-opacity", KN__empty, 0, ""},
        NamespaceCase{KN_ns_svg, "color", KN__empty, 0, ""}));

TEST(FPNameTest, EmptyAndUnknownNamesAreUndefined)
{
    EXPECT_TRUE(FPName(KwName()).isUndefined());
    FPName unknown(testName("no-such-property"));
    EXPECT_TRUE(unknown.isUndefined());
    // An undefined property can still be asked for its initial value and answers with null.
    EXPECT_TRUE(unknown.getInitialValue().isNull());
    // The text survives a failed look-up, so it can still be used to say which name was unknown.
    EXPECT_EQ(unknown.getSpecifiedName().toUTF8(), "no-such-property");
    EXPECT_TRUE(FPName(KwValue(KN_color)) == FPName(KwName(KN_color)));
}

TEST(FPNameTest, PrefixesAndNamespaces)
{
    FPName trait{KwName(KN_top_position)};
    EXPECT_EQ(trait.getPrefix(), KN_trait);
    EXPECT_EQ(trait.getNamespaceUri(), KN_ns_trait);
    FPName ext{KwName(KN_kwr_outline_level)};
    EXPECT_EQ(ext.getPrefix(), KN_kw);
    EXPECT_EQ(ext.getNamespaceUri(), KN_ns_extension);
    // The prefix reads kw, while the qualified name keeps the spelling seen in the table above,
    // kwr:outline-level.
    EXPECT_EQ(ext.getQName(), KN_kwr_outline_level);
    FPName lang{KwName(KN_lang)};
    EXPECT_EQ(lang.getNamespaceUri(), KN_ns_xml);
    FPName color{KwName(KN_color)};
    // color found without a namespace has no prefix and therefore no namespace URI.
    EXPECT_TRUE(color.getNamespaceUri().isEmpty());
    // The namespace URI follows the prefix: setting fo is enough to turn the empty URI into the FO
    // one, without a new look-up.
    color.setPrefix(KwName(KN_fo));
    EXPECT_EQ(color.getNamespaceUri(), KN_ns_xslfo);
}

struct ShorthandCase {
    KwNameEnum property;
    // KN__empty means that the property belongs to no shorthand.
    KwNameEnum shorthand;
};

class FPNameShorthandTest : public testing::TestWithParam<ShorthandCase> {};

TEST_P(FPNameShorthandTest, Shorthand)
{
    EXPECT_EQ(FPName(KwName(GetParam().property)).getShorthandName(), GetParam().shorthand)
        << KwName(GetParam().property).toUTF8();
}

// The shorthand cannot be worked out from the spelling: line-height belongs to font, country to
// lang, page-width to size and keep-together to page-break-inside. Some names are their own
// shorthand, such as margin and size, whereas border-top leads to border. display-align has none,
// though alignment-baseline leads to vertical-align.
INSTANTIATE_TEST_SUITE_P(Groups, FPNameShorthandTest,
    testing::Values(ShorthandCase{KN_alignment_baseline, KN_vertical_align},
        ShorthandCase{KN_display_align, KN__empty}, ShorthandCase{KN_line_height, KN_font},
        ShorthandCase{KN_wrap_option, KN_white_space}, ShorthandCase{KN_text_align, KN__empty},
        ShorthandCase{KN_font_size, KN_font}, ShorthandCase{KN_pause_after, KN_pause},
        ShorthandCase{KN_cue_before, KN_cue}, ShorthandCase{KN_azimuth, KN__empty},
        ShorthandCase{KN_border_start_width, KN_border}, ShorthandCase{KN_padding_start, KN_padding},
        ShorthandCase{KN_background_color, KN_background}, ShorthandCase{KN_country, KN_lang},
        ShorthandCase{KN_script, KN__empty}, ShorthandCase{KN_margin_top, KN_margin},
        ShorthandCase{KN_break_after, KN_page_break_after},
        ShorthandCase{KN_keep_with_previous, KN_page_break_before},
        ShorthandCase{KN_keep_together, KN_page_break_inside}, ShorthandCase{KN_orphans, KN__empty},
        ShorthandCase{KN_background_position, KN_background}, ShorthandCase{KN_border_top, KN_border},
        ShorthandCase{KN_border_parts, KN_border}, ShorthandCase{KN_margin, KN_margin},
        ShorthandCase{KN_size, KN_size}, ShorthandCase{KN_absolute_position, KN_position},
        ShorthandCase{KN_relative_position, KN_position},
        ShorthandCase{KN_border_separation, KN_border_spacing},
        ShorthandCase{KN_list_style_type, KN_list_style}, ShorthandCase{KN_page_width, KN_size},
        ShorthandCase{KN_color, KN__empty}));

struct AttributeCase {
    KwNameEnum ns;
    KwNameEnum local;
    // The expected return value, which says less than it seems. It is true only for color without
    // a namespace; xml:lang, color in XHTML and id in FO return false although both names come out
    // as they went in. A caller cannot take false as a sign that something changed.
    bool unchanged;
    KwNameEnum nsAfter;
    KwNameEnum localAfter;
};

class FPNameAttributeTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(FPNameAttributeTest, Normalises)
{
    const AttributeCase& c = GetParam();
    // Local copies, because the call rewrites both names through its arguments.
    KwName ns(c.ns);
    KwName local(c.local);
    EXPECT_EQ(FPName::normalizeAttributeNamespace(ns, local), c.unchanged);
    EXPECT_EQ(ns, c.nsAfter);
    EXPECT_EQ(local, c.localAfter);
}

// id ends up in the FO namespace whether it came with none, XML or XHTML, and lang likewise in the
// XML namespace. The href of XLink changes its local name as well, while title of XLink keeps both
// its parts.
INSTANTIATE_TEST_SUITE_P(Namespaces, FPNameAttributeTest,
    testing::Values(AttributeCase{KN__empty, KN_color, true, KN__empty, KN_color},
        AttributeCase{KN__empty, KN_id, false, KN_ns_xslfo, KN_id},
        AttributeCase{KN__empty, KN_lang, false, KN_ns_xml, KN_lang},
        AttributeCase{KN_ns_xml, KN_id, false, KN_ns_xslfo, KN_id},
        AttributeCase{KN_ns_xml, KN_lang, false, KN_ns_xml, KN_lang},
        AttributeCase{KN_ns_xhtml, KN_id, false, KN_ns_xslfo, KN_id},
        AttributeCase{KN_ns_xhtml, KN_lang, false, KN_ns_xml, KN_lang},
        AttributeCase{KN_ns_xhtml, KN_color, false, KN_ns_xhtml, KN_color},
        AttributeCase{KN_ns_xlink, KN_href, false, KN_ns_extension, KN_kwr_xlink_href},
        AttributeCase{KN_ns_xlink, KN_title, false, KN_ns_xlink, KN_title},
        AttributeCase{KN_ns_xslfo, KN_id, false, KN_ns_xslfo, KN_id}));

TEST(FPNameTest, TheXlinkHrefPropertyHoldsALinkUri)
{
    // Uses the very pair that the attribute table above gives for the XLink href, so the rewritten
    // attribute must lead to a row.
    FPName n{KwName(KN_ns_extension), KwName(KN_kwr_xlink_href)};
    EXPECT_EQ(n.getKind(), 3);
    EXPECT_TRUE(n.takesUriSpecification());
    EXPECT_EQ(n.getInitialValue().getNameValue(), KN_none);
}

TEST(FPNameTest, KeywordClasses)
{
    for (KwNameEnum k : {KN_inherit, KN_initial, KN_unset})
        EXPECT_TRUE(FPName::isInheritEtcKeyword(KwName(k)));
    // none and auto are ordinary keywords with a meaning of their own for a property, so they must
    // not be mistaken for inheritance.
    for (KwNameEnum k : {KN_auto, KN_none, KN__empty})
        EXPECT_FALSE(FPName::isInheritEtcKeyword(KwName(k)));
}

TEST(FPNameTest, CompoundNameParts)
{
    // The split is at the first dot, so everything behind it, further dots included, makes up the
    // sub part: a.b.c gives a and b.c.
    EXPECT_EQ(FPName::getMainPartFromCompoundName(testName("a.b.c")).toUTF8(), "a");
    EXPECT_EQ(FPName::getSubPartFromCompoundName(testName("a.b.c")).toUTF8(), "b.c");
    // A leading dot is no separator.
    EXPECT_EQ(FPName::getMainPartFromCompoundName(testName(".a")).toUTF8(), ".a");
    // The whole of .a was taken as the main part, so nothing is left for the sub part.
    EXPECT_TRUE(FPName::getSubPartFromCompoundName(testName(".a")).isEmpty());
    // An empty sub part adds no dot, so a name without a component comes back as it was.
    EXPECT_EQ(FPName::makeCompoundName(KwName(KN_space_before), KwName()), KN_space_before);
    EXPECT_EQ(FPName::makeCompoundName(KwName(KN_space_before), KwName(KN_minimum)).toUTF8(),
        "space-before.minimum");
    EXPECT_EQ(FPName::lowerCaseName(testName("UpperCase")).toUTF8(), "uppercase");
    EXPECT_EQ(FPName::lowerCaseName(KwName(KN_auto)), KN_auto);
}

TEST(FPNameTest, TablesCanBeReleasedAndBuiltAgain)
{
    // Made before the tables are released and questioned afterwards: an FPName held by a caller
    // must still give its row's data once the tables have been built anew.
    FPName n{KwName(KN_font_size)};
    FPName::cleanup();
    EXPECT_EQ(n.getInitialValue().getNameValue(), KN_medium);
    EXPECT_TRUE(n.takesEnumToken(KwName(KN_larger)));
    // Names from before and after the release must compare equal, or names kept across a cleanup
    // would stop matching new ones.
    EXPECT_EQ(FPName(KwName(KN_font_size)), n);
}

// Threads that look names up while the tables are not built all see the
// complete tables.
TEST(FPNameTest, ConcurrentLookupsBuildTheTablesOnce)
{
    // Earlier tests have already built the tables, so they are dropped to make the threads meet at
    // the build. It has to happen before the first thread starts.
    FPName::cleanup();
    // Counted by all the threads, hence atomic, and judged once at the end.
    std::atomic<int32_t> wrong{0};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 8; ++t) {
        // wrong is taken by reference and must outlive the threads, which the joins below ensure.
        // t is copied because the loop goes on changing it.
        threads.emplace_back([&wrong, t] {
            for (int32_t i = 0; i < 200; ++i) {
                // Each thread starts 13 rows after the one before and moves on by 7, so they ask
                // for different rows at the same time. The remainder plus 1 keeps the row between
                // 1 and the last one: t = 2 and i = 3 give 21 + 26 = 47, which is row 48 if the
                // table reaches that far.
                const int32_t row = 1 + (i * 7 + t * 13) % (FPName::getRowCount() - 1);
                FPName expected = FPName::fromRowIndex(row);
                FPName any(expected.getLocalName());
                // Compares names and not row indexes, because a name with two rows finds its FO
                // row even when the row picked here is the CSS one.
                if (any.isUndefined() || any.getLocalName() != expected.getLocalName())
                    ++wrong;
                // Asks for a stored value too, so a thread that sees the names before the initial
                // values are in place is counted.
                if (FPName(KwName(KN_font_size)).getInitialValue().getNameValue() != KN_medium)
                    ++wrong;
            }
        });
    }
    // All threads have to be joined before the count is read, and a thread object destroyed while
    // still joinable would end the process.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The tables outlive the document whose work first builds them: their
// names belong to the process even when a document's name scope is
// installed then (scoped ids are handed out again to other texts once the
// scope is gone). Only the first build of a process can show it (a later
// one finds the names its keywords interned), so a fresh process runs it.
TEST(FPNameTest, TablesFirstBuiltInsideADocumentScopeHoldProcessNames)
{
    // The style is a global flag of gtest, so its old value is kept and put back at the end for
    // the tests that follow.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style gtest starts the test program again for the death test instead of only
    // forking, which gives the fresh process. A plain fork would inherit the names interned so
    // far.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process and reports through its exit code, as an EXPECT failure
    // there would not reach the parent. The inner braces end the scope and release the document
    // before the rows are walked, so the values are examined in the state in which a scoped id
    // would no longer be valid. Besides the ids, one initial value is compared by its text, merge,
    // because a reused id would show up as a different text.
    EXPECT_EXIT(
        {
            FPName::cleanup();
            {
                KwPtr<KwNameScope> document = makeKw<KwNameScope>();
                KwNameScope::Use use(document.get());
                initPropertyTables();
            }
            auto scoped = [](const KwValue& v) {
                // Only a name value carries an id, so other types are ruled out before the id is
                // asked for.
                return v.isName() && KwNameScope::isScopedID(KwName(v.getNameValue()).getID());
            };
            int failures = 0;
            for (int32_t row = 1; row < FPName::getRowCount(); ++row) {
                const FPName name = FPName::fromRowIndex(row);
                const KwValue initial = name.getInitialValue();
                bool bad = scoped(initial);
                // An initial value may be a list, whose names sit in the items and would be missed
                // by looking at the value alone.
                for (int32_t k = 0; k < initial.getItemCount(); ++k)
                    bad = bad || scoped(initial.getItem(k));
                if (bad) {
                    // Names every offending property before the exit, since the exit code alone
                    // only says that something failed.
                    std::fprintf(stderr, "scoped initial value of %s\n",
                        name.getLocalName().toUTF8().c_str());
                    ++failures;
                }
            }
            const KwName merge = FPName(KwName(KN_merge_ranges_across_index_key_references))
                                     .getInitialValue()
                                     .getNameValue();
            std::exit(failures == 0 && merge.toUTF8() == "merge" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
