/*
 * Checks how an area answers a trait query when the value may come from the area itself, from the
 * formatting object that generated it, or from a default. A small document is formatted once per
 * test, and areas are then created by hand for its formatting objects, so the area class and the
 * parent decide which properties pass through. Other tests cover the flags and helper objects that
 * follow from setting a trait, reads from several threads, and areas loaded from XML, which have
 * no formatting object.
 */
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>
#include <vector>

using namespace RynEngine;

namespace {

const char* AREA_NS = "http://www.corvane.example/loomset/ns/area-tree";

// The expected numbers below come from this document: 14pt font size, 10pt indent, two columns,
// the master name "A4" and the region name "body". Changing a value here means changing the
// matching checks.
const std::string FIXTURE = foDocument(
    "<fo:layout-master-set>"
    "<fo:simple-page-master master-name='A4' page-width='210mm' page-height='297mm'>"
    "<fo:region-body region-name='body' column-count='2'/>"
    "</fo:simple-page-master>"
    "</fo:layout-master-set>"
    "<fo:page-sequence master-reference='A4'>"
    "<fo:flow flow-name='xsl-region-body'>"
    "<fo:block font-size='14pt' start-indent='10pt' space-before='6pt' border-start-width='2pt' border-start-style='solid'"
    " break-before='page' visibility='visible'>text</fo:block>"
    "</fo:flow>"
    "</fo:page-sequence>");

float points(const KwValue& v)
{
    return KwLength(v).getValue();
}

// The document is loaded first and the pointers are then looked up in it, so doc must remain the
// first member. The pointers are raw and are valid as long as doc lives.
struct AreaTraitsTest : ::testing::Test {
    FOLoaded doc{FIXTURE};
    AreaTree* tree = doc.formatter->getAreaTree();
    FObject* block = findFO(doc.root(), "block");
    FObject* flow = findFO(doc.root(), "flow");
    FObject* pageSequence = findFO(doc.root(), "page-sequence");
    FObject* pageMaster = findFO(doc.root(), "simple-page-master");
    FObject* regionBody = findFO(doc.root(), "region-body");

    // The area is tied to its formatting object but has no parent yet; a test appends it where the
    // parent matters.
    KwPtr<Area> area(KwNameEnum name, FObject* by) { return tree->createArea(KwName(name), by); }
};

TEST_F(AreaTraitsTest, TraitsByAreaClass)
{
    ASSERT_TRUE(doc.errors.empty());
    // The pointers are dereferenced or handed to areas below, so a failed lookup has to end the
    // test here.
    ASSERT_TRUE(block && flow && pageSequence && pageMaster && regionBody);

    KwPtr<Area> blockArea = area(KN_BlockArea, block);
    KwPtr<Area> setArea = area(KN_BlockArea, block);
    // The formatting object says 14pt, so reading 20 shows that the area's own trait is asked
    // first.
    setArea->setTrait(FPName(KN_font_size), KwValue(KwLength(20)));
    KwPtr<Area> line = area(KN_LineArea, block);
    KwPtr<PageViewportArea> page(area(KN_PageViewportArea, pageSequence));
    // The page is generated by the page sequence, but its width and master name stand on the page
    // master, which is therefore handed over separately.
    page->setFOPageMaster(pageMaster);
    KwPtr<RegionViewportArea> regionViewport(area(KN_RegionViewportArea, regionBody));
    regionViewport->setFORegion(regionBody);
    KwPtr<Area> regionReference = area(KN_RegionReferenceArea, flow);
    page->appendChild(regionViewport.get());
    // The flow that generated this area has no region-name of its own, so the expected "body" has
    // to come from the region.
    regionViewport->appendChild(regionReference.get());
    KwPtr<Area> viewport = area(KN_BlockViewportArea, block);
    KwPtr<Area> inViewport = area(KN_BlockArea, block);
    viewport->appendChild(inViewport.get());
    KwPtr<Area> relativeInViewport = area(KN_BlockArea, block);
    // Relative position is the exception among children of a viewport: this area keeps its 10pt
    // indent, while its plain sibling reports null.
    relativeInViewport->setAttribute(KwName(KN_position), KwValue(KN_relative));
    viewport->appendChild(relativeInViewport.get());

    using Check = std::function<bool(const KwValue&)>;
    auto isNull = [](const KwValue& v) { return v.isNull(); };
    auto length = [](float pt) {
        // The tolerance covers rounding in unit conversion: 210mm times 2.8346457 is about
        // 595.28pt.
        return Check([pt](const KwValue& v) { return std::fabs(points(v) - pt) < 0.01f; });
    };
    auto name = [](KwNameEnum n) {
        return Check([n](const KwValue& v) { return v.getNameValue() == n; });
    };
    struct Case {
        const char* what;
        Area* area;
        KwNameEnum property;
        Check expect;
    };
    // Null means that the class or the parent blocks the property, even though the formatting
    // object defines it. A line area, for example, drops the block's border and break but passes
    // on the font size. Its space-before is a special case: the result is present with zero
    // length, not the block's 6pt and not null.
    const Case cases[] = {
        {"from the FO", blockArea.get(), KN_font_size, length(14)},
        {"a set trait wins", setArea.get(), KN_font_size, length(20)},
        {"block keeps its break", blockArea.get(), KN_break_before, name(KN_page)},
        {"line: no border", line.get(), KN_border_start_width, isNull},
        {"line: no break", line.get(), KN_break_before, isNull},
        {"line: own space", line.get(), KN_space_before,
         [](const KwValue& v) { return !v.isNull() && RyLengthRange(v).getLength().isZero(); }},
        {"line: other properties", line.get(), KN_font_size, length(14)},
        {"page: page master", page.get(), KN_page_width, length(210 * 2.8346457f)},
        {"page: master name", page.get(), KN_master_name,
         [](const KwValue& v) { return v.getStringValue() == u"A4"; }},
        {"page viewport: no margins", page.get(), KN_start_indent, isNull},
        {"region viewport: its region", regionViewport.get(), KN_column_count,
         [](const KwValue& v) { return v.toString() == u"2"; }},
        {"region reference: the region", regionReference.get(), KN_region_name,
         [](const KwValue& v) { return v.getStringValue() == u"body"; }},
        {"region reference: no margins", regionReference.get(), KN_start_indent, isNull},
        {"outside a viewport", blockArea.get(), KN_start_indent, length(10)},
        {"child of a viewport", inViewport.get(), KN_start_indent, isNull},
        {"child of a viewport: border", inViewport.get(), KN_border_start_width, isNull},
        {"relative child of a viewport", relativeInViewport.get(), KN_start_indent,
         length(10)},
        {"area class", blockArea.get(), KN_area_class, name(KN_xsl_normal)},
        {"is-first", blockArea.get(), KN_is_first,
         [](const KwValue& v) { return v.isTrue(); }},
        {"page number", page.get(), KN_page_number,
         [](const KwValue& v) { return v.getIntegerValue() == 1; }},
    };
    for (const Case& c : cases) {
        KwValue v = c.area->getTrait(FPName(c.property));
        std::string text;
        EXPECT_TRUE(c.expect(v)) << c.what << " gave " << v.toString().toUTF8String(text);
    }
    // The border bit gives a child of a viewport its border back.
    inViewport->setFlag(AreaFlag::BORDER, true);
    KwValue border = inViewport->getTrait(FPName(KN_border_start_width));
    EXPECT_FALSE(border.isNull());
    EXPECT_EQ(points(border), points(block->getComputedProperty(FPName(KN_border_start_width))));
}

// Setting a trait also updates the state that the direct queries read, such as flag bits, the page
// number, and the border, background and outline objects. The trait and the query can still
// differ, as the first case shows.
TEST_F(AreaTraitsTest, SetTraitKeepsFlagsInStep)
{
    KwPtr<Area> a = area(KN_BlockArea, block);
    EXPECT_EQ(a->getVisibility(), KN_visible);
    a->setTrait(FPName(KN_visibility), KwValue(KN_collapse));
    EXPECT_TRUE(a->getFlag(AreaFlag::HIDDEN));
    EXPECT_EQ(a->getVisibility(), KN_hidden);
    // The trait keeps what was set; the visibility query reads the bit.
    EXPECT_EQ(a->getTrait(FPName(KN_visibility)).getNameValue(), KN_collapse);
    a->setTrait(FPName(KN_visibility), KwValue(KN_visible));
    EXPECT_FALSE(a->getFlag(AreaFlag::HIDDEN));

    // Only the writing mode is set, yet both the direction query and the direction trait must
    // change to right-to-left.
    a->setTrait(FPName(KN_writing_mode), KwValue(KN_rl_tb));
    EXPECT_EQ(a->getDirection(), KN_rtl);
    EXPECT_EQ(a->getTrait(FPName(KN_direction)).getNameValue(), KN_rtl);

    a->setTrait(FPName(KN_background_color), KwValue(KwColor(0, 0, 255)));
    EXPECT_NE(a->getBackground(), nullptr);
    EXPECT_EQ(a->getResultantBackgroundColor(), KwColor(0, 0, 255));
    // A border style without a width is enough for the area to have a border object.
    a->setTrait(FPName(KN_border_before_style), KwValue(KN_solid));
    EXPECT_NE(a->getBorder(), nullptr);
    a->setTrait(FPName(KN_padding_start), KwValue(KwLength(3)));
    EXPECT_TRUE(a->getFlag(AreaFlag::PADDING));
    a->setTrait(FPName(KN_suppressed), KwValue(true));
    EXPECT_TRUE(a->isSuppressed());
    a->setTrait(FPName(KN_kwr_is_link), KwValue(true));
    EXPECT_TRUE(a->isLink());
    a->setTrait(FPName(KN_bookmark_level), KwValue(int32_t(2)));
    EXPECT_NE(a->getOutlineItem(), nullptr);
    KwPtr<Area> text = area(KN_TextArea, block);
    // The null result before the score is set shows that the decoration object comes from the
    // trait and not from the block.
    EXPECT_EQ(text->getTextDecoration(), nullptr);
    text->setTrait(FPName(KN_underline_score), KwValue(int32_t(1)));
    EXPECT_NE(text->getTextDecoration(), nullptr);
    KwPtr<Area> p = area(KN_PageViewportArea, pageSequence);
    p->setTrait(FPName(KN_page_number), KwValue(int32_t(7)));
    EXPECT_EQ(p->getPageNumber(), 7);
    // With nothing painted anywhere the resultant background is white.
    EXPECT_EQ(area(KN_BlockArea, block)->getResultantBackgroundColor(), KwColor(255, 255, 255));
}

// Output threads read traits of finished areas while others do the same:
// every read takes the object's property lock and the lookup's own locks in
// one order, so readers neither block each other for good nor see torn
// values.
TEST_F(AreaTraitsTest, ThreadsReadTraitsOfOneObjectAtOnce)
{
    // The areas are created before the threads start, and the threads only read their traits.
    std::vector<KwPtr<Area>> areas;
    for (KwNameEnum n : {KN_BlockArea, KN_LineArea, KN_BlockViewportArea, KN_TextArea})
        areas.push_back(area(n, block));
    std::vector<std::thread> threads;
    // One counter per thread, so the threads never write to the same element and need no lock for
    // counting.
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop variable changes while threads run. The
        // rest is captured by reference, which holds because the threads are joined before those
        // locals go away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                for (const KwPtr<Area>& a : areas) {
                    if (std::fabs(points(a->getTrait(FPName(KN_font_size))) - 14.0f) > 0.01f)
                        ++bad[t];
                    // The line area is left out of the indent check; the other three must return
                    // the block's 10pt.
                    if (!a->isLineArea()
                        && std::fabs(points(a->getTrait(FPName(KN_start_indent))) - 10.0f) > 0.01f)
                        ++bad[t];
                }
            }
        });
    }
    // The counters may be read only after all threads are joined.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

// With no formatting object to ask, the font properties fall back to defaults, while colour and
// indent have none and stay null.
TEST_F(AreaTraitsTest, LoadedAreasReportTheFontDefaults)
{
    std::istringstream in(std::string("<AreaRoot xmlns='") + AREA_NS
                          + "' version='600'><BlockArea font-weight='700'/></AreaRoot>");
    tree->load(&in, u"loaded");
    Area* root = tree->getAreaRoot();
    ASSERT_NE(root, nullptr);
    Area* b = root->getFirstChildArea();
    ASSERT_NE(b, nullptr);
    // Family and size are compared with the formatter's settings instead of literals, so the test
    // holds when those defaults change.
    RySettings* s = doc.formatter->getSettings();
    EXPECT_EQ(b->getTrait(FPName(KN_font_family)).getStringValue(), s->getDefaultFontFamily());
    EXPECT_EQ(points(b->getTrait(FPName(KN_font_size))), s->getDefaultFontSize().getValue());
    EXPECT_EQ(b->getTrait(FPName(KN_font_style)).getNameValue(), KN_normal);
    EXPECT_EQ(b->getTrait(FPName(KN_font_weight)).toString(), u"700"); // its own attribute
    // The root has no weight attribute and gets 400, which also shows that the child's 700 does
    // not spread upwards.
    EXPECT_EQ(root->getTrait(FPName(KN_font_weight)).getIntegerValue(), 400);
    EXPECT_TRUE(b->getTrait(FPName(KN_color)).isNull());
    EXPECT_TRUE(b->getTrait(FPName(KN_start_indent)).isNull());
}

} // namespace
