/*
 * Checks the values properties take when nothing specifies them, and how percentages resolve, with
 * the tree loaded but no areas built. The fixture loads one document into the formatter's tree
 * before each test and keeps its root and first block. Default checks go through def(), which
 * finds an element by name and asks it for the default. Computed values need an earlier
 * setCheckedPropertyValue call before they are read or before defaults depend on them. Tests also
 * change the shared settings after loading and expect the next request to reflect the change.
 */
#include "EvalTestSupport.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwError.h>

#include <string>

using namespace RynEngine;

namespace {

// The tests depend on details of this markup. The block with color and line-height comes first in
// document order, so a plain search for "block" finds it and not one in the table. The table and
// regions supply each element named in the lists below.
const char* defaultsFixture = R"(
<fo:layout-master-set>
  <fo:simple-page-master master-name="p">
    <fo:region-body/><fo:region-before/><fo:region-after/><fo:region-start/><fo:region-end/>
  </fo:simple-page-master>
</fo:layout-master-set>
<fo:page-sequence master-reference="p">
  <fo:flow flow-name="xsl-region-body">
    <fo:block color="red" line-height="150%">x</fo:block>
    <fo:table>
      <fo:table-column/>
      <fo:table-header><fo:table-row><fo:table-cell><fo:block/></fo:table-cell></fo:table-row></fo:table-header>
      <fo:table-body><fo:table-row><fo:table-cell><fo:block/></fo:table-cell></fo:table-row></fo:table-body>
    </fo:table>
  </fo:flow>
</fo:page-sequence>)";

class FODefaultsTest : public EvalFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below already use the formatter.
        EvalFixture::SetUp();
        formatter->initFOTree();
        FOTree* tree = formatter->getFOTree();
        // The 10pt on the root is the font size that the first block, which sets none itself, is
        // expected to report.
        tree->loadXml(foDocument(defaultsFixture, "font-size=\"10pt\""));
        doc = tree->getRootFO();
        // A fatal failure in SetUp keeps the test body from running, so tests can use doc and
        // block without checking them.
        ASSERT_TRUE(doc);
        block = findFO(doc, "block");
        ASSERT_TRUE(block);
    }
    // Skip passes over that many earlier matches in document order. A missing element records a
    // failure and yields an empty value, so the caller's comparison still runs without a null
    // dereference.
    KwValue def(const char* element, KwNameEnum property, int skip = 0)
    {
        FObject* o = findFO(doc, element, skip);
        EXPECT_TRUE(o) << element;
        return o ? o->getDefaultPropertyValue(FPName(property)) : KwValue();
    }
    FObject* doc = nullptr;
    FObject* block = nullptr;
};

TEST_F(FODefaultsTest, DefaultsWithoutAreas)
{
    // Border precedences by element.
    struct {
        const char* element;
        int32_t precedence;
    } precedences[] = {
        { "table", 6 },
        { "table-cell", 5 },
        { "table-column", 4 },
        { "table-row", 3 },
        { "table-body", 2 },
        { "table-header", 1 },
        { "block", 0 },
    };
    for (const auto& c : precedences) {
        // Start and after stand for the two axes: a table is expected to give 6 on both, a plain
        // block 0.
        EXPECT_EQ(def(c.element, KN_border_start_precedence), KwValue(c.precedence)) << c.element;
        EXPECT_EQ(def(c.element, KN_border_after_precedence), KwValue(c.precedence)) << c.element;
    }
    // Region names by region.
    struct {
        const char* element;
        KwNameEnum name;
    } regions[] = {
        { "region-body", KN_xsl_region_body },
        { "region-before", KN_xsl_region_before },
        { "region-after", KN_xsl_region_after },
        { "region-start", KN_xsl_region_start },
        { "region-end", KN_xsl_region_end },
    };
    for (const auto& c : regions)
        EXPECT_EQ(def(c.element, KN_region_name), KwValue(c.name)) << c.element;
    // An element that is not a region has no default name, so the result is null and not some
    // fallback region.
    EXPECT_TRUE(def("block", KN_region_name).isNull());

    // Border colours from the computed color.
    block->setCheckedPropertyValue(FPName(KN_color));
    KwValue border = def("block", KN_border_top_color);
    ASSERT_TRUE(border.isColor()) << show(border);
    EXPECT_EQ(border.getColorValue().getRGB(), uint32_t(KwColor::RGB_RED));
    EXPECT_EQ(
        def("block", KN_change_bar_color).getColorValue().getRGB(), uint32_t(KwColor::RGB_RED));
    // Zero spaces, U+2010, keeps, transparent outlines, the empty voice.
    for (KwNameEnum p :
        { KN_space_before, KN_space_after, KN_space_start, KN_space_end, KN_border_separation })
        EXPECT_NEAR(points(def("block", p)), 0, 0) << FPName(p).getLocalName().toUTF8();
    EXPECT_EQ(def("block", KN_hyphenation_character).getStringValue(), UnicodeString(u"\u2010"));
    EXPECT_EQ(def("block", KN_keep_together), KwValue(KN_auto));
    EXPECT_TRUE(def("block", KN_outline_color).getColorValue().isTransparent());
    EXPECT_TRUE(def("block", KN_voice_family).isString());
    // leader-length without a reference area.
    KwValue leader = def("block", KN_leader_length);
    // The three parts are read by name, so the value must be a compound first. The maximum is
    // expected to stay as 100% and not become a length.
    ASSERT_TRUE(leader.isCompound()) << show(leader);
    EXPECT_NEAR(points(leader.getNamedItem(KwName(KN_minimum))), 0, 0);
    EXPECT_NEAR(points(leader.getNamedItem(KwName(KN_optimum))), 12, 0);
    EXPECT_EQ(leader.getNamedItem(KwName(KN_maximum)), KwValue(100.0f, KW_UNIT_PERCENT));
    // The settings' ratios and sizes.
    settings->setJPunctTrimRatio(0.25f);
    // The ratio was set after the document was loaded, yet 0.25 comes back as 0.25em: the default
    // is worked out on request, not stored at load time.
    EXPECT_EQ(def("block", KN_kwr_punctuation_spacing), KwValue(0.25f, KW_UNIT_EM));
    EXPECT_NEAR(points(def("block", KN_font_size)), 10, 1e-6);
    // Compares with the settings' own medium width, so the test holds whatever that width is.
    EXPECT_NEAR(points(def("block", KN_border_top_width)),
        points(KwValue(settings->getBorderMediumWidth())), 0);
}

TEST_F(FODefaultsTest, SettingsDefaultsWarnOncePerDocument)
{
    settings->setDefaultColor(KwColor(uint32_t(0x112233)));
    // Empties the queue so that the checks below see only errors raised by the requests in this
    // test.
    formatter->clearError();
    // Without the option: no warning.
    EXPECT_EQ(def("block", KN_color).getColorValue().getRGB(), 0x112233u);
    EXPECT_FALSE(formatter->hasError());
    settings->setWarnUnspecifiedProperty(true);
    EXPECT_EQ(def("block", KN_color).getColorValue().getRGB(), 0x112233u);
    // Asks for color again on a different element. The value must be the same, but this request is
    // expected to add no second warning.
    EXPECT_EQ(def("table", KN_color).getColorValue().getRGB(), 0x112233u);
    EXPECT_EQ(def("block", KN_font_family).getStringValue(), settings->getDefaultFontFamily());
    std::vector<int32_t> codes;
    std::vector<std::string> messages;
    // popError removes what it returns, which ends the loop. Codes and messages are gathered in
    // queue order, so index 0 is the warning for color, the first property requested with the
    // option on.
    while (formatter->hasError()) {
        KwError e = formatter->popError();
        codes.push_back(e.getErrorCode());
        std::string m;
        e.getMessage().toUTF8String(m);
        messages.push_back(m);
    }
    // Three requests give two warnings, one for color and one for font-family. The assertion also
    // guards the access to messages[0] below.
    ASSERT_EQ(codes, (std::vector<int32_t> { 11147, 11147 }));
    EXPECT_NE(messages[0].find("Unspecified or ambiguous property: color."), std::string::npos)
        << messages[0];
}

TEST_F(FODefaultsTest, PercentagesOfFontSizeAndLineHeight)
{
    // 50% of a 12pt parent; 150% of a 10pt font.
    FObject* child = findFO(doc, "table-cell");
    ASSERT_TRUE(child);
    // The size is set on the table, not on the cell, so 12pt has to reach the cell's block by
    // inheritance.
    findFO(doc, "table")->setPropertyValue(FPName(KN_font_size), pt(12));
    FObject* cellBlock = findFO(child, "block");
    ASSERT_TRUE(cellBlock);
    // The percentage is first stored as the explicit value, then the checked call turns it into a
    // computed one: 50% of 12pt gives 6pt.
    cellBlock->setExplicitProperty(FPName(KN_font_size), KwValue(50.0f, KW_UNIT_PERCENT));
    cellBlock->setCheckedPropertyValue(FPName(KN_font_size));
    EXPECT_NEAR(points(cellBlock->getComputedProperty(FPName(KN_font_size))), 6, 1e-5);
    block->setCheckedPropertyValue(FPName(KN_line_height));
    EXPECT_NEAR(points(block->getComputedProperty(FPName(KN_line_height))), 15, 1e-5);
    // Bases measured on areas are not known without areas.
    EXPECT_TRUE(block->getPercentageBase(FPName(KN_margin_top), nullptr).isNull());
    EXPECT_TRUE(block->getPercentageBase(FPName(KN_width), nullptr).isNull());
}

} // namespace
