// The free shape a reference area leaves its flow once its floats are cut
// out, the queries pagination asks of it, and what a float area remembers
// of the place it was made for.
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "AreaTree/AreaDiscard.h"
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/FloatAreas.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"

#include "BlockLayout/BreakServices.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

using FlowShapeRect = RyCompoundRect::Rect;

// Floats of every kind the cases use, each an fo:float of its own; those
// floating to the start side wrap (text may stand beside them), the others
// take the whole width.
const std::string FLOATS = foDocument(
    "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
    "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
    "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
    "<fo:block>a<fo:float float='start' kwr:float-margin-x='6pt'><fo:block>m</fo:block></fo:float>"
    "<fo:float float='before' kwr:float-wrap='skip'><fo:block>s</fo:block></fo:float>"
    "<fo:float float='start' kwr:float-margin-x='6pt' kwr:float-margin-y='0pt 30pt'>"
    "<fo:block>c</fo:block></fo:float>"
    "<fo:float float='after' kwr:float-wrap='skip'><fo:block>f</fo:block></fo:float>"
    "</fo:block><fo:block-container display-align='after'><fo:block>n</fo:block></fo:block-container>"
    "</fo:flow></fo:page-sequence>");

enum FloatKind { kMarginFloat, kSkipFloat, kTallWithMarginAfter, kAfterSkip };

// A 400 x 600 pt flow (lr-tb) and float areas registered in it the way
// placement registers them.
struct ShapeCase {
    FOLoaded doc { FLOATS };
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<Area> page = tree->createArea(KwName(KN_PageReferenceArea), nullptr);
    KwPtr<Area> flow;

    ShapeCase()
    {
        page->setIPDim(KwLength(400));
        page->setBPDim(KwLength(600));
        flow = make(KN_NormalFlowReferenceArea, page.get(), nullptr);
        flow->setIPDim(KwLength(400));
        flow->setBPDim(KwLength(600));
        flow->setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
        flow->setPosition(RySide(RY_SIDE_START), KwLength(0));
    }

    KwPtr<Area> make(KwNameEnum kind, Area* parent, FObject* by)
    {
        KwPtr<Area> a = tree->createArea(KwName(kind), by);
        if (parent)
            parent->appendChild(a.get());
        return a;
    }

    Area* addFloat(FloatKind kind, float width, float height, int32_t state = Floats::kFloatOpen)
    {
        FObject* fo = findFO(doc.root(), "float", int(kind));
        KwPtr<Area> f = make(KN_AbsoluteFloatArea, flow.get(), fo);
        f->setIPDim(KwLength(width));
        f->setBPDim(KwLength(height));
        f->setPosition(RySide(RY_SIDE_START), KwLength(0));
        f->setPosition(RySide(kind == kAfterSkip ? RY_SIDE_AFTER : RY_SIDE_BEFORE), KwLength(0));
        Floats::editFloatRecord(f.get())->state = state;
        return f.get();
    }

    // Float layout fills the area's float lists as it places the floats; a
    // deep copy of the area registers the floats among its children alike.
    const AbsoluteReferenceArea& placed()
    {
        KwPtr<Area> copy = flow->clone(true);
        page->replaceChild(copy.get(), flow.get());
        flow = copy;
        return *kw_cast<AbsoluteReferenceArea>(flow.get());
    }
};

std::string shapeText(const RyCompoundRect& shape)
{
    std::string out;
    for (const FlowShapeRect& r : shape.getRects())
        out += (out.empty() ? "" : " ") + std::to_string(int(std::lround(r.left.getValue()))) + ","
            + std::to_string(int(std::lround(r.top.getValue()))) + ","
            + std::to_string(int(std::lround(r.right.getValue()))) + ","
            + std::to_string(int(std::lround(r.bottom.getValue())));
    return out;
}

} // namespace

TEST(FloatsFlowShape, FloatsCutTheirRoomAndTheQueriesReadIt)
{
    struct Float {
        FloatKind kind;
        float width, height;
        int32_t state;
    };
    struct Case {
        const char* what;
        std::vector<Float> floats;
        const char* shape; // left,top,right,bottom of each rectangle
        bool intrusion, fullWidth, roomBefore, roomAfter;
        float before, after; // how far floats reach in from each edge
    };
    const Case cases[] = {
        { "no floats", {}, "0,0,400,600", false, true, false, false, 0, 0 },
        { "start float keeps its 6pt margin", { { kMarginFloat, 100, 50, Floats::kFloatOpen } },
            "106,0,400,50 0,50,400,600", true, false, true, false, 0, 0 },
        { "skip takes the whole width", { { kSkipFloat, 100, 50, Floats::kFloatOpen } }, "0,50,400,600",
            true, true, true, false, 50, 0 },
        { "closed float cuts nothing", { { kMarginFloat, 100, 50, Floats::kFloatClosed } }, "0,0,400,600",
            false, true, false, false, 0, 0 },
        { "less room below than the after margin: down to the after edge",
            { { kTallWithMarginAfter, 100, 580, Floats::kFloatOpen } }, "106,0,400,600", true, false,
            true, false, 0, 0 },
        { "after float", { { kAfterSkip, 100, 50, Floats::kFloatOpen } }, "0,0,400,550", true, true,
            false, true, 0, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeCase t;
        for (const Float& f : c.floats)
            t.addFloat(f.kind, f.width, f.height, f.state);
        const AbsoluteReferenceArea& ref = t.placed();
        EXPECT_EQ(shapeText(ref.getFlowCompoundRect(true, nullptr)), c.shape);
        EXPECT_EQ(Floats::hasFlowIntrusion(ref, nullptr), c.intrusion);
        EXPECT_EQ(Floats::isFlowFullWidth(ref), c.fullWidth);
        EXPECT_EQ(Floats::hasRoomBefore(ref), c.roomBefore);
        EXPECT_EQ(Floats::hasRoomAfter(ref), c.roomAfter);
        EXPECT_NEAR(Floats::getFloatDistanceBefore(ref, nullptr).getValue(), c.before, 0.01);
        EXPECT_NEAR(Floats::getFloatDistanceAfter(ref, nullptr).getValue(), c.after, 0.01);
        // Breaking a flow asks the same through its services.
        EXPECT_EQ(BreakServices::floatsIntrude(&ref), c.intrusion);
        EXPECT_EQ(BreakServices::floatsPendingOrCoverBefore(&ref), c.roomBefore);
        EXPECT_EQ(BreakServices::floatsCoverAfter(&ref), c.roomAfter);
        EXPECT_NEAR(BreakServices::beforeEdgeFloatOffset(&ref).getValue(), c.before, 0.01);
        EXPECT_NEAR(BreakServices::floatReach(&ref).getValue(), c.after, 0.01);
    }
}

TEST(FloatsFlowShape, OpenFloatAnchoredAfterTheAskingAreaCutsOnlyWhenHeld)
{
    for (const int32_t state : { int32_t(Floats::kFloatOpen), int32_t(Floats::kFloatHeld) }) {
        ShapeCase t;
        KwPtr<Area> asking = t.make(KN_BlockArea, t.flow.get(), nullptr);
        KwPtr<Area> anchor = t.make(KN_BlockArea, t.flow.get(), nullptr);
        Area* f = t.addFloat(kSkipFloat, 100, 50, state);
        Floats::editFloatRecord(f)->anchor = KwPtr<KwNode>(anchor.get());
        const AbsoluteReferenceArea& ref = t.placed();
        // The copy's children stand where the originals stood.
        Area* askingCopy = ref.getFirstChildArea();
        Floats::editFloatRecord(ref.getLastChildArea())->anchor
            = KwPtr<KwNode>(askingCopy->getNextSiblingArea());
        const bool held = state == Floats::kFloatHeld;
        EXPECT_EQ(shapeText(ref.getFlowCompoundRect(true, askingCopy)), held ? "0,50,400,600" : "0,0,400,600")
            << state;
        EXPECT_EQ(Floats::hasFlowIntrusion(ref, askingCopy), held) << state;
        // Asked for the whole flow, the float cuts in any case.
        EXPECT_EQ(shapeText(ref.getFlowCompoundRect(true, nullptr)), "0,50,400,600") << state;
    }
}

TEST(FloatsFlowShape, FootnotesShownAtTheAfterEdgeTakeTheirBand)
{
    // A 400 x 600 pt region whose footnote area, 40pt tall, is aligned to
    // its after edge.
    ShapeCase t;
    KwPtr<Area> region = t.make(KN_PageRegionReferenceArea, t.page.get(), nullptr);
    region->setIPDim(KwLength(400));
    region->setBPDim(KwLength(600));
    region->setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
    region->setPosition(RySide(RY_SIDE_START), KwLength(0));
    FObject* afterAligned = findFO(t.doc.root(), "block-container");
    KwPtr<Area> notes = t.make(KN_FootnoteReferenceArea, region.get(), afterAligned);
    notes->setBPDim(KwLength(40));
    const auto& ref = *kw_cast<AbsoluteReferenceArea>(region.get());
    EXPECT_EQ(shapeText(ref.getFlowCompoundRect(true, nullptr)), "0,0,400,560");
    EXPECT_TRUE(Floats::hasRoomAfter(ref));
    EXPECT_TRUE(Floats::isFlowFullWidth(ref));
    // Footnotes aligned otherwise leave the region whole.
    KwPtr<Area> plainNotes = t.make(KN_FootnoteReferenceArea, nullptr, findFO(t.doc.root(), "block"));
    region->replaceChild(plainNotes.get(), notes.get());
    plainNotes->setBPDim(KwLength(40));
    EXPECT_EQ(shapeText(ref.getFlowCompoundRect(true, nullptr)), "0,0,400,600");
}

TEST(FloatsFloatAreas, MovedReferenceAreaAndLostFloatAreaAskForTheFloatAgain)
{
    ShapeCase t;
    FObject* fo = findFO(t.doc.root(), "float");
    KwPtr<Area> f = t.make(KN_AbsoluteFloatArea, t.flow.get(), fo);
    Floats::noteFloatAreaMade(*f, t.flow.get());
    EXPECT_TRUE(Floats::hasFloatArea(*fo));
    EXPECT_FALSE(Floats::referenceMoved(*f));
    // The column it was made for became narrower.
    t.flow->setIPDim(KwLength(300));
    EXPECT_TRUE(Floats::referenceMoved(*f));

    // A rollback dropping a continuation of the float leaves the mark; one
    // dropping its first area clears it, so the float is laid out again.
    KwPtr<Area> continuation = t.make(KN_AbsoluteFloatArea, t.flow.get(), fo);
    continuation->setFlag(AreaFlag::CONTINUES, true);
    AreaDiscard::discardArea(continuation.get(), nullptr);
    EXPECT_TRUE(Floats::hasFloatArea(*fo));
    AreaDiscard::discardArea(f.get(), nullptr);
    EXPECT_FALSE(Floats::hasFloatArea(*fo));
    EXPECT_FALSE(Floats::referenceMoved(*t.make(KN_AbsoluteFloatArea, nullptr, fo)));
}

TEST(FloatsFlowShape, BreakingAsksWhetherAFloatStaysWithTheContentAfterItsAnchor)
{
    ShapeCase t;
    KwPtr<Area> f = t.make(KN_RelativeFloatArea, t.flow.get(), nullptr);
    EXPECT_EQ(BreakServices::getFloatPlacementKind(f.get()), KwName(KN_auto));
    for (const auto& [kind, expected] : { std::pair { Floats::MoveKind::kKeep, KN_kwr_keep_float },
             std::pair { Floats::MoveKind::kNext, KN_auto }, std::pair { Floats::MoveKind::kDefer, KN_auto } }) {
        Floats::editFloatRecord(f.get())->placement.moveKind = kind;
        EXPECT_EQ(BreakServices::getFloatPlacementKind(f.get()), KwName(expected)) << int(kind);
    }
}
