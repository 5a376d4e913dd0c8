// What a float's properties answer: its sides in each writing mode and on
// each page, margins, distances, offsets and minimum wraps.
#include "FOTestSupport.h"

#include "Floats/FloatPlacement.h"
#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace RynEngine;
using namespace RynEngine::Floats;
using namespace KwCommonNS;

namespace {

// Wraps a keyword as a property value, so that table rows can mix keywords, lengths and unset
// values.
KwValue name(KwNameEnum n)
{
    return KwValue(KwName(n));
}

KwValue pt(float v)
{
    return KwValue(KwLength(v));
}

// The defaults leave 300pt beside the float (400 - 100) and 550pt on the block axis (600 - 50).
// The percentage and centring checks below depend on the 300. Properties are left unset for each
// test to fill in.
FloatValues inArea(float referenceWidth = 400, float floatWidth = 100)
{
    FloatValues v;
    v.referenceIPD = KwLength(referenceWidth);
    v.referenceBPD = KwLength(600);
    v.floatIPD = KwLength(floatWidth);
    v.floatBPD = KwLength(50);
    return v;
}

} // namespace

TEST(FloatsFloatPlacement, SidesByWritingModeAndPage)
{
    // Each row sets floatValue or inlineSide, never both, and lists what should follow. In these
    // rows a block side goes with kDefer and no block side with kKeep, while the wrap is "skip"
    // wherever there is no inline side.
    struct Case {
        const char* name;
        int mode; // writing-mode index: 0 lr-tb, 1 rl-tb, 2 tb-rl
        KwValue floatValue;
        KwValue inlineSide;
        // Only the inside and outside rows give a page parity; the others leave it empty because
        // their side does not depend on it.
        std::optional<bool> oddPage;
        KwNameEnum side;
        KwNameEnum blockSide;
        MoveKind move;
        const char* wrap;
        KwNameEnum reference;
    };
    // The reference becomes page only for the float value before. The top row reaches the same
    // block side through the inline property and still keeps auto.
    const Case cases[] = {
        { "start", 0, name(KN_start), KwValue(), std::nullopt, KN_start, KN_none, MoveKind::kKeep,
            "wrap", KN_auto },
        { "before", 0, name(KN_before), KwValue(), std::nullopt, KN_none, KN_before,
            MoveKind::kDefer, "skip", KN_page },
        { "left in lr-tb", 0, name(KN_left), KwValue(), std::nullopt, KN_start, KN_none,
            MoveKind::kKeep, "wrap", KN_auto },
        { "right in lr-tb", 0, name(KN_right), KwValue(), std::nullopt, KN_end, KN_none,
            MoveKind::kKeep, "wrap", KN_auto },
        { "right in rl-tb", 1, name(KN_right), KwValue(), std::nullopt, KN_start, KN_none,
            MoveKind::kKeep, "wrap", KN_auto },
        // In tb-rl right is the before side: no inline side.
        { "right in tb-rl", 2, name(KN_right), KwValue(), std::nullopt, KN_none, KN_none,
            MoveKind::kKeep, "skip", KN_auto },
        { "inside on an odd page", 0, KwValue(), name(KN_inside), true, KN_start, KN_none,
            MoveKind::kKeep, "wrap", KN_auto },
        { "inside on an even page", 0, KwValue(), name(KN_inside), false, KN_end, KN_none,
            MoveKind::kKeep, "wrap", KN_auto },
        { "outside on an odd page", 0, KwValue(), name(KN_outside), true, KN_end, KN_none,
            MoveKind::kKeep, "wrap", KN_auto },
        { "outside on an even page", 0, KwValue(), name(KN_outside), false, KN_start, KN_none,
            MoveKind::kKeep, "wrap", KN_auto },
        // A physical inline side on the block axis is the block side's.
        { "inline side top", 0, KwValue(), name(KN_top), std::nullopt, KN_none, KN_before,
            MoveKind::kDefer, "skip", KN_auto },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatValues v = inArea();
        v.mode = KwWritingMode(c.mode);
        v.floatValue = c.floatValue;
        v.inlineSide = c.inlineSide;
        v.oddPage = c.oddPage;
        const FloatPlacement p(v);
        EXPECT_EQ(KwName(c.side), p.getSide());
        EXPECT_EQ(KwName(c.blockSide), p.getBlockSide());
        EXPECT_EQ(c.move, p.getMoveKind());
        EXPECT_EQ(KwName(c.wrap), p.getWrap());
        EXPECT_EQ(KwName(c.reference), p.getReference());
    }
    // Without a reference area even an explicit start gives no side, so hasReferenceArea has to be
    // set before a placement is asked for its sides.
    FloatValues none = inArea();
    none.floatValue = name(KN_start);
    none.hasReferenceArea = false;
    EXPECT_EQ(KwName(KN_none), FloatPlacement(none).getSide());
}

TEST(FloatsFloatPlacement, MarginsDistancesAndOffsets)
{
    FloatValues v = inArea();
    v.floatValue = name(KN_start);
    // Two values go to start and end in that order, while the single block value of 8pt serves
    // both before and after.
    v.inlineMargin = KwParser::parse(u"6pt 12pt");
    v.blockMargin = pt(8);
    // The inline distance of 20pt exceeds the 6pt start margin and is cut to 6; the block distance
    // of 3pt is under its 8pt margin and stays.
    v.inlineFloatDistance = pt(20);
    v.blockFloatDistance = pt(3);
    v.inlineOffset = KwValue(50.0f, KW_UNIT_PERCENT);
    const FloatPlacement p(v);
    EXPECT_FLOAT_EQ(6, p.getInlineMargin(KwName(KN_start)).getValue());
    EXPECT_FLOAT_EQ(12, p.getInlineMargin(KwName(KN_end)).getValue());
    EXPECT_FLOAT_EQ(8, p.getBlockMargin(KwName(KN_before)).getValue());
    EXPECT_FLOAT_EQ(8, p.getBlockMargin(KwName(KN_after)).getValue());
    // A distance larger than the margin is capped by it; a smaller one holds.
    EXPECT_FLOAT_EQ(6, p.getInlineFloatDistance(KwName(KN_start)).getValue());
    EXPECT_FLOAT_EQ(3, p.getBlockFloatDistance(KwName(KN_after)).getValue());
    // 50 % of the room beside a 100pt float in 400pt.
    EXPECT_FLOAT_EQ(150, p.getInlineOffset().getValue());
    EXPECT_FLOAT_EQ(0, p.getBlockOffset().getValue());

    // Centring needs no offset property: half of the free room, (400 - 100) / 2, gives the same
    // 150 as the 50 % above.
    FloatValues centred = inArea();
    centred.inlineSide = name(KN_center);
    EXPECT_FLOAT_EQ(150, FloatPlacement(centred).getInlineOffset().getValue());

    // The start offset handed on is 6, the size of the start margin and of the capped distance,
    // not the 150 of the inline offset.
    const SideFloatPlacement side = p.toSideFloatPlacement();
    EXPECT_EQ(KwName(KN_start), side.side);
    EXPECT_FLOAT_EQ(12, side.marginEnd.getValue());
    EXPECT_FLOAT_EQ(6, side.offsetStart.getValue());
    EXPECT_TRUE(side.wraps);
}

// The test holds when the room left beside the float is less than the minimum wrap. A 350pt float
// in 400pt leaves 50, which fails a minimum of 60; a 300pt float leaves 100, which meets it.
TEST(FloatsFloatPlacement, MinimumWrap)
{
    struct Case {
        const char* name;
        float floatWidth;
        KwValue minWrap;
        KwValue clearance;
        KwValue offset;
        bool holds;
    };
    // With auto the clearance becomes the minimum, so 70 against 50pt of room holds, while a
    // normal clearance sets no minimum. Any offset in the table switches the test off, though the
    // room is still under 60.
    const Case cases[] = {
        { "50pt of room, 60pt wanted", 350, pt(60), KwValue(), KwValue(), true },
        { "100pt of room", 300, pt(60), KwValue(), KwValue(), false },
        { "no minimum", 350, name(KN_none), KwValue(), KwValue(), false },
        { "auto takes the clearance", 350, name(KN_auto), pt(70), KwValue(), true },
        { "auto with normal clearance", 350, name(KN_auto), name(KN_normal), KwValue(), false },
        { "an offset float wraps anyway", 350, pt(60), KwValue(), pt(10), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatValues v = inArea(400, c.floatWidth);
        v.floatValue = name(KN_start);
        v.inlineMinWrap = c.minWrap;
        v.inlineClearance = c.clearance;
        v.inlineOffset = c.offset;
        EXPECT_EQ(c.holds, FloatPlacement(v).inlineMinWrapTest());
        // The same numbers on the block axis of a before float.
        FloatValues b = inArea();
        // The block size takes over the row's float width and the reference is cut from 600 to
        // 400, so that the same expected result applies. Without that cut a 350pt float would
        // leave 250 and no row would hold.
        b.floatValue = name(KN_before);
        b.referenceBPD = KwLength(400);
        b.floatBPD = KwLength(c.floatWidth);
        b.blockMinWrap = c.minWrap;
        b.blockClearance = c.clearance;
        b.blockOffset = c.offset;
        EXPECT_EQ(c.holds, FloatPlacement(b).blockMinWrapTest());
    }
}

// The properties of fo:float reach the placement: float names the side on
// one axis, an explicit side property wins over it, and the offset,
// distance and clearance rows are read.
TEST(FloatsFloatPlacement, DocumentPropertiesReachThePlacement)
{
    // The five floats must stay in the order of the table below, since each row finds its float by
    // position.
    const FOLoaded doc(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'><fo:block>"
        "<fo:float float='end' kwr:float-margin-x='6pt 12pt' kwr:float-distance-x='4pt'"
        " kwr:float-clearance-x='30pt' kwr:float-offset-x='10pt' kwr:float-min-wrap-x='auto'>"
        "<fo:block>a</fo:block></fo:float>"
        "<fo:float float='before' kwr:float-margin-y='3pt' kwr:float-distance-y='5pt'"
        " kwr:float-offset-y='25%'><fo:block>b</fo:block></fo:float>"
        "<fo:float float='start' kwr:float-x='end'><fo:block>c</fo:block></fo:float>"
        "<fo:float float='left'><fo:block>d</fo:block></fo:float>"
        "<fo:float float='none'><fo:block>e</fo:block></fo:float>"
        "</fo:block></fo:flow></fo:page-sequence>"));
    struct Case {
        const char* name;
        KwNameEnum side, blockSide, reference;
        // NAN in minWrap stands for an expected auto; every other number is compared as a length.
        float marginStart, marginEnd, distanceStart, distanceEnd, clearance, minWrap, offset;
        float blockDistanceBefore, blockOffset;
    };
    // In the first row the 4pt distance is below both margins, 6 and 12, so it holds on both
    // sides, and the auto minimum wrap takes the 30pt clearance. In the second row the 5pt
    // distance is capped by the 3pt margin, and the 25 % offset is a quarter of 600 - 100, which
    // is 125.
    const Case cases[] = {
        { "end with margins, distance, clearance, offset", KN_end, KN_none, KN_auto, 6, 12, 4, 4,
            30, 30, 10, 0, 0 },
        { "before", KN_none, KN_before, KN_page, 0, 0, 0, 0, 0, NAN, 0, 3, 125 },
        { "an explicit inline side wins", KN_end, KN_none, KN_auto, 0, 0, 0, 0, 0, NAN, 0, 0, 0 },
        { "left", KN_start, KN_none, KN_auto, 0, 0, 0, 0, 0, NAN, 0, 0, 0 },
        { "none", KN_none, KN_none, KN_auto, 0, 0, 0, 0, 0, NAN, 0, 0, 0 },
    };
    // Counts the floats in step with the rows, so a float added to the document needs a row at the
    // same place.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FObject* fo = findFO(doc.root(), "float", index++);
        // A fatal check, because the next statement dereferences the pointer.
        ASSERT_NE(nullptr, fo);
        // Only the properties come from the document. The reference area flag and all sizes are
        // set by hand afterwards, and must be set before the placement is built from them.
        FloatValues v = readFloatValues(*fo, nullptr, nullptr);
        v.hasReferenceArea = true;
        v.referenceIPD = KwLength(400);
        v.referenceBPD = KwLength(600);
        v.floatIPD = KwLength(100);
        // The block size is 100 here, not the 50 of inArea, which is what leaves the 500pt behind
        // the expected block offset of 125.
        v.floatBPD = KwLength(100);
        const FloatPlacement p(v);
        EXPECT_EQ(KwName(c.side), p.getSide());
        EXPECT_EQ(KwName(c.blockSide), p.getBlockSide());
        EXPECT_EQ(KwName(c.reference), p.getReference());
        EXPECT_FLOAT_EQ(c.marginStart, p.getInlineMargin(KwName(KN_start)).getValue());
        EXPECT_FLOAT_EQ(c.marginEnd, p.getInlineMargin(KwName(KN_end)).getValue());
        EXPECT_FLOAT_EQ(c.distanceStart, p.getInlineFloatDistance(KwName(KN_start)).getValue());
        EXPECT_FLOAT_EQ(c.distanceEnd, p.getInlineFloatDistance(KwName(KN_end)).getValue());
        EXPECT_FLOAT_EQ(c.clearance, p.getInlineClearance().getValue());
        // NAN equals nothing, itself included, so an expected auto needs its own branch and cannot
        // go through the float comparison.
        if (std::isnan(c.minWrap))
            EXPECT_TRUE(p.getInlineMinWrap().isAuto());
        else
            EXPECT_FLOAT_EQ(c.minWrap, p.getInlineMinWrap().getValue());
        EXPECT_FLOAT_EQ(c.offset, p.getInlineOffset().getValue());
        EXPECT_FLOAT_EQ(c.blockDistanceBefore, p.getBlockFloatDistance(KwName(KN_before)).getValue());
        EXPECT_FLOAT_EQ(c.blockOffset, p.getBlockOffset().getValue());
    }
}
