/*
 * Checks which value an element answers for a property: a stored computed value first, then its
 * own explicit value, then an inherited or initial one. The lookup tests share one fixture tree,
 * loaded anew for each test, so changes made by one do not reach the next. Values are changed
 * through setExplicitProperty() for what was specified and setPropertyValue() for what was
 * computed. The calls beginFormat() and endFormat() bracket the time in which an element may keep
 * inherited answers, and several tests change an ancestor inside and after that bracket to see
 * which answer comes back.
 */
#include "FOTestSupport.h"
#include "TestText.h"

#include <RynEngine/FOTree/TextFO.h>

#include <KwCommon/KwLength.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// The numbers differ by source, so an answer tells where it came from: font-size is 10pt on the
// outer block and 20pt on the inner one, start-indent is 10pt on the page master and 7pt on the
// outer block. Font-family stands on the page-sequence alone, which makes the inline's lookup
// climb through both blocks and the flow.
const char* lookupFixture = R"(
<fo:layout-master-set>
  <fo:simple-page-master master-name="p" start-indent="10pt" end-indent="5pt">
    <fo:region-body/>
  </fo:simple-page-master>
</fo:layout-master-set>
<fo:page-sequence master-reference="p" font-family="Serif">
  <fo:flow flow-name="xsl-region-body">
    <fo:block id="outer" font-size="10pt" line-height="1.5" background-color="red"
              start-indent="7pt">
      <fo:block font-size="20pt">
        <fo:inline space-start.optimum="3pt">deep</fo:inline>
      </fo:block>
    </fo:block>
  </fo:flow>
</fo:page-sequence>)";

class FObjectLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = makeKw<FOTree>();
        tree->loadXml(foDocument(lookupFixture));
        root = tree->getRootFO();
        spm = findFO(root, "simple-page-master");
        body = findFO(root, "region-body");
        sequence = findFO(root, "page-sequence");
        outer = findFO(root, "block");
        // The last argument is the index among the matching elements, from 0, so outer and inner
        // depend on the order of the blocks in the fixture.
        inner = findFO(root, "block", 1);
        inlineFO = findFO(root, "inline");
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use these
        // pointers without checking them.
        ASSERT_TRUE(root && spm && body && sequence && outer && inner && inlineFO);
    }

    KwValue get(FObject* o, KwNameEnum property) const
    {
        return o->getComputedProperty(FPName(property));
    }

    // Holds the tree for the length of a test. The raw pointers below point into it and are of no
    // use once it is released.
    KwPtr<FOTree> tree;
    FObject* root = nullptr;
    FObject* spm = nullptr;
    FObject* body = nullptr;
    FObject* sequence = nullptr;
    FObject* outer = nullptr;
    FObject* inner = nullptr;
    FObject* inlineFO = nullptr;
};

} // namespace

// Runs the lookup order as a table on one tree. With rl-tb on the page master, region-body answers
// rtl, because its parent generates a reference area, while the inner block inherits ltr from the
// block above. Likewise region-body gets 0pt for start-indent despite the master's 10pt, but the
// inner block gets the outer one's 7pt.
TEST_F(FObjectLookup, OrderOfExplicitInheritedAndInitialValues)
{
    // The page master's writing mode, as refinement would store it.
    spm->setPropertyValue(FPName(KN_writing_mode), KwValue(KwName(u"rl-tb")));
    FObject* text = kw_cast<TextFO>(inlineFO->getFirstChild());
    ASSERT_NE(text, nullptr);
    // The default of an unspecified property (its initial value, evaluated).
    auto initial = [this](KwNameEnum p) {
        // Goes through normalizeUnit() so that its text can be compared with that of a computed
        // value. Asking for the default keeps the table free of written-out initial values.
        return utf8(root->getDefaultPropertyValue(FPName(p)).normalizeUnit().toString());
    };
    struct Case {
        const char* what;
        FObject* element;
        KwNameEnum property;
        // Owns its text, because some rows take it from initial(), which returns a temporary
        // string.
        std::string expected;
    } cases[] = {
        { "explicit, in its unit", outer, KN_font_size, "10pt" },
        { "explicit below an explicit parent", inner, KN_font_size, "20pt" },
        { "inherited over four levels", inlineFO, KN_font_family, "Serif" },
        { "inherited from the nearest explicit value", inlineFO, KN_font_size, "20pt" },
        { "a text child asks like any formatting object", text, KN_font_family, "Serif" },
        { "inherited, given nowhere: the initial value", inlineFO, KN_text_align,
            initial(KN_text_align) },
        { "not inherited, not given: the initial value", inner, KN_background_color,
            initial(KN_background_color) },
        { "not inherited, given on the parent: still the initial value", inlineFO,
            KN_background_color, initial(KN_background_color) },
        { "direction from the writing mode of a reference-area parent", body, KN_direction, "rtl" },
        { "direction inherits below a block", inner, KN_direction, "ltr" },
        { "no indents inherited from a simple-page-master", body, KN_start_indent, "0pt" },
        { "indents inherited elsewhere", inner, KN_start_indent, "7pt" },
        { "writing mode from the element itself", inner, KN_writing_mode, "lr-tb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8(c.element->getComputedProperty(FPName(c.property)).toString()), c.expected);
    }
    // The property-value functions of a property that is not inherited.
    EXPECT_EQ(inner->getParentPropertyValue(FPName(KN_background_color)).getStringValue(), u"red");
    // Unlike getComputedProperty(), which gives the initial value here, this hands over the
    // parent's red even though background-color is not an inherited property.
    EXPECT_EQ(inner->getInheritedPropertyValue(FPName(KN_background_color), nullptr, inner)
                  .getStringValue(),
        u"red");
    // from-nearest-specified-value() walks past elements without one.
    EXPECT_EQ(utf8(inlineFO->getNearestSpecifiedValue(FPName(KN_start_indent)).toString()), "7pt");
}

// A plain number is inherited as a factor, not as the length it gave on the outer block: 1.5 times
// 10pt is 15pt there, and 1.5 times the inner block's own 20pt is 30pt. Inheriting the computed
// length would give 15pt twice.
TEST_F(FObjectLookup, NumberLineHeightScalesWithTheAskingFontSize)
{
    EXPECT_FLOAT_EQ(get(outer, KN_line_height).getLengthValue().getValue(), 15.0f);
    EXPECT_FLOAT_EQ(get(inner, KN_line_height).getLengthValue().getValue(), 30.0f);
}

TEST_F(FObjectLookup, DirectionFollowsTheWritingModeOfAReferenceAreaParent)
{
    EXPECT_EQ(get(body, KN_direction).getNameValue(), KN_ltr);
    // Only the master changes, after region-body has already answered once. The next answer is
    // rtl, so the first ltr must not have been kept on the region.
    spm->setPropertyValue(FPName(KN_writing_mode), KwValue(KwName(u"rl-tb")));
    EXPECT_EQ(get(body, KN_direction).getNameValue(), KN_rtl);
    // The block's parent generates no reference area: direction inherits.
    EXPECT_EQ(get(inner, KN_direction), get(outer, KN_direction));
}

TEST_F(FObjectLookup, IndentsAreNotInheritedFromASimplePageMaster)
{
    // The master itself still answers its own 10pt; the exception concerns what its children
    // inherit.
    EXPECT_EQ(get(spm, KN_start_indent).getLengthValue().getValue(), 10.0f);
    EXPECT_TRUE(get(body, KN_start_indent).getLengthValue().isZero());
    EXPECT_TRUE(get(body, KN_end_indent).getLengthValue().isZero());
    // Elsewhere they inherit.
    EXPECT_EQ(get(inner, KN_start_indent).getLengthValue().getValue(), 7.0f);
}

TEST_F(FObjectLookup, WritingModeAndUnsetBordersAnswerWithoutALookup)
{
    EXPECT_EQ(get(inner, KN_writing_mode).getNameValue(), KwName(u"lr-tb"));
    // The writing mode is an index held in the element's flag bits from WRITING_MODE_SHIFT up.
    // Putting 1 there turns lr-tb into rl-tb without any property being stored.
    inner->setFlag(0x1u << FOFlag::WRITING_MODE_SHIFT, true);
    EXPECT_EQ(get(inner, KN_writing_mode).getNameValue(), KwName(u"rl-tb"));
    EXPECT_TRUE(get(inner, KN_border_start_width).getLengthValue().isZero());
    EXPECT_TRUE(get(inner, KN_padding_after).getLengthValue().isZero());
}

// An id given in the document is returned unchanged. For an element without one, the first query
// generates an id and stores it as an explicit property, so this read changes the element, and the
// second query finds the same id.
TEST_F(FObjectLookup, GeneratedIdIsStable)
{
    EXPECT_EQ(get(outer, KN_id).getStringValue(), u"outer");
    KwValue first = get(inner, KN_id);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(get(inner, KN_id), first);
    EXPECT_TRUE(inner->hasExplicitProperty(FPName(KN_id)));
    EXPECT_NE(get(inlineFO, KN_id), first);
}

TEST_F(FObjectLookup, InheritedValuesAreCachedOnlyWhileFormatting)
{
    FPName family(KN_font_family);
    // Both elements are put into formatting before the first query, since only then may they keep
    // what they inherit.
    inner->beginFormat();
    inlineFO->beginFormat();
    EXPECT_EQ(inlineFO->getComputedProperty(family).getStringValue(), u"Serif");
    sequence->setExplicitProperty(family, KwValue(KwName(u"Sans")));
    // Both objects being formatted keep the value they inherited.
    EXPECT_EQ(inlineFO->getComputedProperty(family).getStringValue(), u"Serif");
    // The inner block was not asked before the font changed. It still answers Serif because the
    // inline's lookup passed through it and left the value there.
    EXPECT_EQ(inner->getComputedProperty(family).getStringValue(), u"Serif");
    // The outer block has no cache.
    EXPECT_EQ(outer->getComputedProperty(family).getStringValue(), u"Sans");
    // The inner element ends first, mirroring the order of the beginFormat() calls.
    inlineFO->endFormat();
    inner->endFormat();
    EXPECT_TRUE(inner->getFlag(FOFlag::FORMATTED));
    // With both brackets closed the kept Serif is gone, and the lookup reaches the page-sequence's
    // new value.
    EXPECT_EQ(inlineFO->getComputedProperty(family).getStringValue(), u"Sans");
}

TEST_F(FObjectLookup, KeptAnswersFollowOwnChangesAndLastUntilTheBlockEnds)
{
    FPName weight(KN_font_weight);
    FPName family(KN_font_family);
    FPName size(KN_font_size);
    inner->beginFormat();
    // This answer is the initial value, and it may be kept from here on. The change below must
    // replace it, or the next query would still give 400.
    EXPECT_EQ(get(inner, KN_font_weight).getIntegerValue(), 400);
    // The object's own changes are seen at once, however they are made.
    inner->setExplicitProperty(weight, KwValue(int32_t(700)));
    EXPECT_EQ(get(inner, KN_font_weight).getIntegerValue(), 700);
    inner->setPropertyValue(size, KwValue(KwLength(9)));
    EXPECT_EQ(get(inner, KN_font_size).getLengthValue().getValue(), 9.0f);
    inner->removeProperty(weight);
    // A stored null is an answer in its own right: the lookup stops at it and does not go back to
    // the initial 400.
    inner->setPropertyValue(weight, KwValue());
    EXPECT_TRUE(get(inner, KN_font_weight).isNull());

    // Inline content keeps its answers past its own end while its block
    // is being formatted, and forgets them with the block's end.
    inlineFO->beginFormat();
    EXPECT_EQ(get(inlineFO, KN_font_family).getStringValue(), u"Serif");
    inlineFO->endFormat();
    sequence->setExplicitProperty(family, KwValue(KwName(u"Sans")));
    // The inline has ended but the block around it has not, so the inline still gives the old
    // Serif. Ending the block below drops the kept answers of both.
    EXPECT_EQ(get(inlineFO, KN_font_family).getStringValue(), u"Serif");
    inner->endFormat();
    EXPECT_EQ(get(inlineFO, KN_font_family).getStringValue(), u"Sans");
    EXPECT_EQ(get(inner, KN_font_family).getStringValue(), u"Sans");
}

TEST_F(FObjectLookup, PageMastersKeepOnlyTheirOwnAnswers)
{
    // Regions are never formatted; what they answer must still follow
    // their own changes and those of the masters they inherit from.
    EXPECT_EQ(get(body, KN_column_count).getIntegerValue(), 1);
    body->setExplicitProperty(FPName(KN_column_count), KwValue(int32_t(2)));
    EXPECT_EQ(get(body, KN_column_count).getIntegerValue(), 2);
    // The region inherits its font size from the master. Changing the master twice, with a query
    // after each change, shows that the 9pt was not kept on the region; otherwise the last query
    // would not give 7pt.
    spm->setPropertyValue(FPName(KN_font_size), KwValue(KwLength(9)));
    EXPECT_EQ(get(body, KN_font_size).getLengthValue().getValue(), 9.0f);
    spm->setPropertyValue(FPName(KN_font_size), KwValue(KwLength(7)));
    EXPECT_EQ(get(body, KN_font_size).getLengthValue().getValue(), 7.0f);
}

TEST_F(FObjectLookup, ComputedValuesComeFirstAndAreStoredOnce)
{
    FPName size(KN_font_size);
    // The explicit 20pt does not count here: hasPropertyValue() looks at stored computed values.
    EXPECT_FALSE(inner->hasPropertyValue(size));
    inner->setPropertyValue(size, KwValue(KwLength(8)));
    EXPECT_TRUE(inner->hasPropertyValue(size));
    EXPECT_EQ(get(inner, KN_font_size).getLengthValue().getValue(), 8.0f);
    // Children inherit the computed 8pt, not the 20pt that was specified.
    EXPECT_EQ(get(inlineFO, KN_font_size).getLengthValue().getValue(), 8.0f);
    // The explicit value stays as it was specified.
    EXPECT_EQ(inner->getExplicitProperty(size).getLengthValue().getValue(), 20.0f);
}

// A default-made FPName names no property. The lookups have to answer null for it, whether they
// look at stored, parent or computed values.
TEST_F(FObjectLookup, UnnamedRowsAndTraitsAnswerNull)
{
    EXPECT_TRUE(inner->getStoredPropertyValue(FPName()).isNull());
    EXPECT_TRUE(inner->getParentPropertyValue(FPName()).isNull());
    EXPECT_TRUE(inner->getComputedProperty(FPName()).isNull());
}

// The first inline sits below a folio-prefix with 30pt in a page-sequence with 7pt, and it must
// take neither. The 7pt is there to catch a lookup that skips the folio-prefix but goes on
// climbing. The second inline, under an ordinary wrapper, inherits 30pt as usual.
TEST(FObjectLookupMarkers, MarkerContentDoesNotInheritFromWhereItIsWritten)
{
    KwPtr<FOTree> tree = makeKw<FOTree>();
    tree->loadXml(foDocument("<fo:layout-master-set/><fo:page-sequence font-size=\"7pt\">"
                             "<fo:folio-prefix font-size=\"30pt\"><fo:inline/></fo:folio-prefix>"
                             "<fo:flow><fo:block><fo:wrapper font-size=\"30pt\"><fo:inline/>"
                             "</fo:wrapper></fo:block></fo:flow></fo:page-sequence>"));
    FPName size(KN_font_size);
    // Retrieved content takes its values where it is laid out; until then,
    // the default.
    FObject* retrieved = findFO(tree->getRootFO(), "inline");
    EXPECT_EQ(retrieved->getComputedProperty(size), size.getInitialValue().normalizeUnit());
    EXPECT_EQ(findFO(tree->getRootFO(), "inline", 1)
                  ->getComputedProperty(size)
                  .getLengthValue()
                  .getValue(),
        30.0f);
}
