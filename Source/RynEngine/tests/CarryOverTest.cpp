#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/TextArea.h>
#include "Markers/PageNumberElements.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"

#include "BlockLayout/BreakServices.h"
#include "Footnotes/FootnoteDuplicates.h"
#include "Formatter/Reflower.h"
#include "Formatter/PaginationLimits.h"
#include "Columns/PendingCarryOver.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

const std::string FIXTURE = foDocument(
    "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
    "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
    "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
    "<fo:block id='b'>text</fo:block></fo:flow></fo:page-sequence>");

// Two pages, each with a region holding a main area with one column and
// its flow; the flow of the first page goes on in that of the second.
// Floats, footnotes and their anchors are added by the tests, each area
// given a name so that the order can be read back.
struct Pages {
    FOLoaded doc;
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    FObject* sequenceFO = findFO(doc.root(), "page-sequence");
    FOPageSequence* sequence = kw_cast<FOPageSequence>(sequenceFO);
    FObject* blockFO = findFO(doc.root(), "block");
    std::vector<KwPtr<Area>> pages;
    Area* region[2] = {};
    Area* flow[2] = {};
    std::map<const Area*, std::string> nameOf;

    explicit Pages(const std::string& source = FIXTURE)
        : doc(source)
    {
        doc.formatter->setContext(ctx.get());
        for (int i = 0; i < 2; ++i) {
            pages.push_back(tree->createArea(KwName(KN_PageViewportArea), sequenceFO));
            pages.back()->setBPDim(KwLength(200));
            region[i] = make(KN_PageRegionReferenceArea, pages.back().get());
            region[i]->setBPDim(KwLength(200));
            Area* main = make(KN_MainReferenceArea, region[i]);
            Area* column = make(KN_ColumnReferenceArea, main);
            flow[i] = make(KN_NormalFlowReferenceArea, column);
        }
        flow[0]->setNextContinued(flow[1]);
        flow[1]->setPreviousContinued(flow[0]);
    }

    Area* make(KwNameEnum kind, Area* parent, FObject* by = nullptr)
    {
        KwPtr<Area> a = tree->createArea(KwName(kind), by ? by : sequenceFO);
        parent->appendChild(a.get());
        return a.get();
    }

    // A block in the flow of the given page, to anchor or cite from: a
    // line's height, so that the text of a page leaves room for the notes
    // carried onto it.
    Area* anchor(int page)
    {
        Area* block = make(KN_BlockArea, flow[page], blockFO);
        block->setBPDim(KwLength(10));
        return block;
    }

    Area* named(Area* a, const char* name)
    {
        nameOf[a] = name;
        return a;
    }

    // The names of the children in order; a separator made as a copy
    // reads "sep".
    std::string names(const Area* parent) const
    {
        std::string out;
        for (Area* a = parent ? parent->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea()) {
            auto it = nameOf.find(a);
            auto* note = kw_cast<FootnoteArea>(a);
            const std::string name = it != nameOf.end() ? it->second
                : note && !note->getCitation()           ? "sep"
                                                         : "?";
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }

    Area* addFloat(Area* floats, const char* name, Area* anchorArea, float height = 10)
    {
        auto* f = kw_cast<BeforeFloatArea>(named(make(KN_BeforeFloatArea, floats, blockFO), name));
        f->setAnchorArea(anchorArea);
        f->setBPDim(KwLength(height));
        return f;
    }

    Area* addNote(Area* notes, const char* name, Area* citation, bool heldBack = false)
    {
        auto* n = kw_cast<FootnoteArea>(named(make(KN_FootnoteArea, notes, blockFO), name));
        n->setCitation(citation);
        // Stands for a note whose content is 10pt tall.
        n->setBPDim(KwLength(10));
        n->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
        n->setFlag2(AreaFlag2::NOTE_HELD_BACK, heldBack);
        return n;
    }
};

TEST(CarryOver, BeforeFloatFollowsItsMovedAnchorWithEveryLaterFloat)
{
    // f1 keeps its anchor on the first page; f2's anchor moved to the
    // second page behind other content, so f2 and every float after it
    // (even f3, anchored on the first page) move, in order.
    struct Case {
        const char* what;
        bool secondAnchorLeads;
        const char* staying;
        const char* moved;
    };
    const Case cases[] = {
        { "anchor behind content on the next page", false, "f1", "f2 f3" },
        { "anchor leading the next page stays", true, "f1 f2 f3", "" },
    };
    for (const Case& c : cases) {
        Pages t;
        Area* floats = t.make(KN_BeforeFloatReferenceArea, t.region[0]);
        t.region[0]->insertBefore(floats, t.region[0]->getFirstChild());
        Area* a1 = t.anchor(0);
        Area* a3 = t.anchor(0);
        if (!c.secondAnchorLeads)
            t.anchor(1);
        Area* a2 = t.anchor(1);
        t.addFloat(floats, "f1", a1);
        t.addFloat(floats, "f2", a2);
        t.addFloat(floats, "f3", a3);

        const bool moved = t.sequence->moveFloatsAndFootnotes(t.flow[0], false, a3);
        EXPECT_EQ(moved, *c.moved != 0) << c.what;
        EXPECT_EQ(t.names(floats), c.staying) << c.what;
        Area* next = floats->getNextContinued();
        if (!*c.moved) {
            EXPECT_EQ(next, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(next, nullptr) << c.what;
        // The continuation stands above the main area of the next page.
        EXPECT_EQ(next->getParentArea(), t.region[1]) << c.what;
        EXPECT_EQ(t.region[1]->getFirstChildArea(), next) << c.what;
        EXPECT_EQ(next->getNextSiblingArea(), t.flow[1]->getParentArea()->getParentArea()) << c.what;
        EXPECT_EQ(t.names(next), c.moved) << c.what;
        EXPECT_FALSE(t.sequence->hasCarriedNotes(t.flow[0])) << c.what;
    }
}

TEST(CarryOver, FootnotesSplitOffWithTheirSeparatorAndWaitingNotesStayAhead)
{
    Pages t;
    Area* notes = t.make(KN_FootnoteReferenceArea, t.region[0]);
    Area* here = t.anchor(0);
    t.anchor(1);
    Area* there = t.anchor(1);
    t.named(t.make(KN_FootnoteArea, notes, t.blockFO), "sep");
    t.addNote(notes, "n1", here);
    t.addNote(notes, "n2", there);
    t.addNote(notes, "h", here, true);
    t.addNote(notes, "n3", here);

    ASSERT_TRUE(t.sequence->moveFloatsAndFootnotes(t.flow[0], false, here));
    EXPECT_EQ(t.names(notes), "sep n1");
    Area* next = notes->getNextContinued();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getParentArea(), t.region[1]);
    // The separator is cloned, as a footnote stayed with the first one;
    // the held-back note goes ahead of the notes moved with it.
    EXPECT_EQ(t.names(next), "sep h n2 n3");
    EXPECT_NE(next->getFirstChildArea(), notes->getFirstChildArea());
    for (Area* a = next->getFirstChildArea()->getNextSiblingArea(); a; a = a->getNextSiblingArea())
        EXPECT_TRUE(a->getFlag2(AreaFlag2::NOTE_MOVED));

    // A later move into the same continuation: the note that waited there
    // stays ahead and waits no longer, the separator is not repeated, and
    // the piece left with its separator alone is emptied.
    Area* waiting = next->getFirstChildArea()->getNextSiblingArea();
    kw_cast<FootnoteArea>(notes->getLastChildArea())->setCitation(there);
    ASSERT_TRUE(t.sequence->moveFloatsAndFootnotes(t.flow[0], false, here));
    EXPECT_EQ(t.names(notes), "");
    EXPECT_EQ(t.names(next), "sep h n1 n2 n3");
    EXPECT_FALSE(waiting->getFlag2(AreaFlag2::NOTE_HELD_BACK));
}

TEST(CarryOver, BreakingFindsAFootnoteCitationThroughItsLastPiece)
{
    // A citation split over two pages is found at its last piece; the
    // separator cites nothing.
    Pages t;
    Area* notes = t.make(KN_FootnoteReferenceArea, t.region[0]);
    Area* first = t.anchor(0);
    Area* last = t.anchor(1);
    first->setNextContinued(last);
    last->setPreviousContinued(first);
    Area* separator = t.make(KN_FootnoteArea, notes, t.blockFO);
    Area* note = t.addNote(notes, "n1", first);
    EXPECT_EQ(BreakServices::getLastContinuation(note), last);
    EXPECT_EQ(BreakServices::getLastContinuation(separator), nullptr);
    EXPECT_EQ(BreakServices::getLastContinuation(first), nullptr);
}

TEST(CarryOver, SeparatorItselfMovesWhenNoFootnoteStays)
{
    Pages t;
    Area* notes = t.make(KN_FootnoteReferenceArea, t.region[0]);
    t.anchor(1);
    Area* there = t.anchor(1);
    Area* separator = t.named(t.make(KN_FootnoteArea, notes, t.blockFO), "sep");
    t.addNote(notes, "n1", there);

    ASSERT_TRUE(t.sequence->moveFloatsAndFootnotes(t.flow[0], false, there));
    EXPECT_EQ(t.names(notes), "");
    ASSERT_NE(notes->getNextContinued(), nullptr);
    EXPECT_EQ(notes->getNextContinued()->getFirstChildArea(), separator);
    EXPECT_EQ(t.names(notes->getNextContinued()), "sep n1");
}

TEST(CarryOver, RepeatedCitationShowsOnceOnThePageItsFootnoteMovesTo)
{
    // n1 and d cite the same text "1" (d hidden as its repeat, its number
    // marked as given), n2 cites "2". When d moves on without n1 it shows
    // again there and is numbered; moving with n1 it stays hidden.
    const std::string source = foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
        "<fo:block>text<fo:footnote><fo:inline><kwr:footnote-number/></fo:inline>"
        "<fo:footnote-body><fo:block>n</fo:block></fo:footnote-body></fo:footnote>"
        "</fo:block></fo:flow></fo:page-sequence>");
    struct Case {
        bool firstMoves;
        const char* staying;
        const char* moved;
        bool repeatHidden;
    };
    for (const Case& c : { Case { false, "n1", "d n2", false }, Case { true, "", "n1 d n2", true } }) {
        Pages t(source);
        FObject* inlineFO = findFO(t.doc.root(), "inline");
        auto* number = kw_cast<KWROFootnoteNumber>(findFO(t.doc.root(), "footnote-number"));
        ASSERT_NE(number, nullptr);
        Area* notes = t.make(KN_FootnoteReferenceArea, t.region[0]);
        const auto citing = [&](int page, const char16_t* text, FObject* by) {
            Area* citation = t.make(KN_BlockArea, t.flow[page], by);
            citation->setBPDim(KwLength(10));
            kw_cast<TextArea>(t.make(KN_TextArea, citation, by))->setText(text);
            return citation;
        };
        Area* here = t.anchor(0);
        t.anchor(1);
        Area* n1 = t.addNote(notes, "n1", citing(c.firstMoves ? 1 : 0, u"1", t.blockFO));
        Area* d = t.addNote(notes, "d", citing(1, u"1", inlineFO));
        t.addNote(notes, "n2", citing(1, u"2", t.blockFO));
        for (Area* n : { n1, d, notes->getLastChildArea() })
            n->setTrait(FPName(KN_kwr_suppress_duplicate_citation), KwValue(true));
        FootnoteDuplicates::hide(d);
        ASSERT_TRUE(FootnoteDuplicates::isHiddenDuplicate(d));
        EXPECT_EQ(d->getBPDim(), KwLength(0));
        EXPECT_TRUE(number->isFootnoteNumberAssigned());

        ASSERT_TRUE(t.sequence->moveFloatsAndFootnotes(t.flow[0], false, here)) << c.moved;
        EXPECT_EQ(t.names(notes), c.staying) << c.moved;
        EXPECT_EQ(t.names(notes->getNextContinued()), c.moved) << c.moved;
        EXPECT_EQ(FootnoteDuplicates::isHiddenDuplicate(d), c.repeatHidden) << c.moved;
        EXPECT_EQ(d->getVisibility(), KwName(c.repeatHidden ? KN_hidden : KN_visible)) << c.moved;
        EXPECT_EQ(d->getBPDim(), KwLength(c.repeatHidden ? 0 : 10)) << c.moved;
        EXPECT_EQ(number->isFootnoteNumberAssigned(), c.repeatHidden) << c.moved;
        EXPECT_FALSE(FootnoteDuplicates::isHiddenDuplicate(n1)) << c.moved;
    }
}

TEST(CarryOver, CarriedPiecesWaitBesideTheirFirstPieceUntilMovedToTheNextPage)
{
    Pages t;
    // The flow does not go on yet: the continuation waits in the region,
    // and moving the notes to the next page's flow takes it there.
    t.flow[0]->setNextContinued(nullptr);
    t.flow[1]->setPreviousContinued(nullptr);
    Area* floats = t.make(KN_BeforeFloatReferenceArea, t.region[0]);
    t.region[0]->insertBefore(floats, t.region[0]->getFirstChild());
    // What stands below the main area leaves 100pt of the 200pt region:
    // the second float does not fit beside it on the last page.
    Area* a = t.anchor(0);
    t.flow[0]->getParentArea()->getParentArea()->setPosition(RySide(KN_after), KwLength(100));
    t.addFloat(floats, "f1", a, 60);
    t.addFloat(floats, "f2", a, 120);

    ASSERT_TRUE(t.sequence->moveFloatsAndFootnotes(t.flow[0], true));
    EXPECT_EQ(t.names(floats), "f1");
    Area* next = floats->getNextContinued();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getParentArea(), t.region[0]);
    EXPECT_EQ(floats->getNextSiblingArea(), next);
    EXPECT_TRUE(t.sequence->hasCarriedNotes(t.flow[0]));

    ASSERT_TRUE(t.sequence->moveNotesToNextColumn(t.flow[0], t.flow[1]));
    EXPECT_EQ(next->getParentArea(), t.region[1]);
    EXPECT_FALSE(t.sequence->hasCarriedNotes(t.flow[0]));
    EXPECT_FALSE(t.sequence->hasCarriedNotes(t.flow[1]));
    EXPECT_EQ(t.names(next), "f2");
}

TEST(CarryOver, ItemThatFitsOnNoPageStaysAloneOnItsPageAndIsReported)
{
    Pages t;
    // A float carried to a page of its own that is taller than the region
    // stays there (no page is added for it again) and is reported once.
    Area* floats = t.make(KN_BeforeFloatReferenceArea, t.region[0]);
    Area* carried = t.make(KN_BeforeFloatReferenceArea, t.region[1]);
    floats->setNextContinued(carried);
    carried->setPreviousContinued(floats);
    Area* a = t.anchor(1);
    t.addFloat(carried, "tall", a, 500);
    t.doc.drain();
    t.doc.errors.clear();

    EXPECT_FALSE(t.sequence->moveFloatsAndFootnotes(t.flow[1], true));
    EXPECT_EQ(t.names(carried), "tall");
    EXPECT_EQ(carried->getNextContinued(), nullptr);
    EXPECT_FALSE(t.sequence->hasCarriedNotes(t.flow[1]));
    t.doc.drain();
    int overflows = 0;
    for (const KwError& e : t.doc.errors)
        overflows += e.getErrorCode() == 0x3A02;
    EXPECT_EQ(overflows, 1);
}

// A page of the given number of columns whose flows go on one into the
// next, each column with an empty footnote area for the tests to fill.
struct ColumnPage : Pages {
    std::vector<Area*> column;
    std::vector<Area*> columnFlow;
    std::vector<Area*> columnNotes;

    explicit ColumnPage(int columns)
    {
        Area* main = flow[0]->getParentArea()->getParentArea();
        main->setTrait(FPName(KN_column_count), KwValue(int32_t(columns)));
        column.push_back(flow[0]->getParentArea());
        columnFlow.push_back(flow[0]);
        for (int i = 1; i < columns; ++i) {
            column.push_back(make(KN_ColumnReferenceArea, main));
            columnFlow.push_back(make(KN_NormalFlowReferenceArea, column.back()));
        }
        // The flow of the page's last column goes on to the next page.
        flow[0]->setNextContinued(nullptr);
        flow[1]->setPreviousContinued(nullptr);
        for (int i = 0; i + 1 < columns; ++i) {
            columnFlow[i]->setNextContinued(columnFlow[i + 1]);
            columnFlow[i + 1]->setPreviousContinued(columnFlow[i]);
        }
        for (Area* c : column)
            columnNotes.push_back(make(KN_FootnoteReferenceArea, c));
    }

    Area* cite(int columnIndex) { return make(KN_BlockArea, columnFlow[columnIndex], blockFO); }
};

TEST(CarryOver, FootnotesBesideColumnsGatherInTheColumnThePlacementNames)
{
    // Three columns; footnotes cited in the first column. With the notes
    // gathered in the last column they move there at once; gathered in the
    // first column (or beside each column) they stay.
    struct Case {
        const char* placement;
        const char16_t* name;
        bool moveToLast;
    };
    for (const Case& c : { Case { "end-column", u"end-column", true },
             Case { "start-column", u"start-column", false }, Case { "column", u"column", false },
             Case { "page", u"page", false } }) {
        ColumnPage t(3);
        t.sequence->setFootnotePlacement(KwName(c.name));
        Area* citation = t.cite(0);
        t.addNote(t.columnNotes[0], "n1", citation);
        t.addNote(t.columnNotes[0], "n2", citation);

        EXPECT_EQ(t.sequence->moveFloatsAndFootnotes(t.columnFlow[0], false), c.moveToLast)
            << c.placement;
        Area* next = t.columnNotes[0]->getNextContinued();
        if (!c.moveToLast) {
            EXPECT_EQ(t.names(t.columnNotes[0]), "n1 n2") << c.placement;
            EXPECT_EQ(next, nullptr) << c.placement;
            continue;
        }
        EXPECT_EQ(t.names(t.columnNotes[0]), "") << c.placement;
        ASSERT_NE(next, nullptr) << c.placement;
        EXPECT_EQ(next->getParentArea(), t.column[2]) << c.placement;
        EXPECT_EQ(t.names(next), "n1 n2") << c.placement;
        // In the last column they stay.
        EXPECT_FALSE(t.sequence->moveFloatsAndFootnotes(t.columnFlow[2], false)) << c.placement;
        EXPECT_EQ(t.names(next), "n1 n2") << c.placement;
    }
}

TEST(CarryOver, HeldBackFootnoteWaitsUntilItsCitationPageIsNumbered)
{
    // n1 stands on the page; h waits for a later page. It stays only once
    // footnotes are numbered up to the page of its citation.
    for (int numberedPage : { 0, 1 }) {
        Pages t;
        t.ctx->setFootnoteNumberPosition(numberedPage, 1);
        Area* notes = t.make(KN_FootnoteReferenceArea, t.region[0]);
        Area* here = t.anchor(0);
        t.addNote(notes, "n1", here);
        t.addNote(notes, "h", here, true);

        EXPECT_EQ(t.sequence->moveFloatsAndFootnotes(t.flow[0], false), numberedPage == 0)
            << numberedPage;
        EXPECT_EQ(t.names(notes), numberedPage == 0 ? "n1" : "n1 h") << numberedPage;
    }
}

TEST(CarryOver, WithABreakAFloatStaysOnlyWhenItsAnchorIsWithinTheColumnsOfThePage)
{
    // One column of 100pt: an anchor at 150pt lies beyond the break and
    // takes its float along; one at 50pt keeps it; within the tolerance of
    // nothing, the column holds nothing and the float goes.
    struct Case {
        float flowHeight;
        float anchorAt;
        bool moves;
    };
    for (const Case& c : { Case { 100, 150, true }, Case { 100, 50, false }, Case { 0, 0, true } }) {
        Pages t;
        t.flow[0]->setBPDim(KwLength(c.flowHeight));
        Area* floats = t.make(KN_BeforeFloatReferenceArea, t.region[0]);
        t.region[0]->insertBefore(floats, t.region[0]->getFirstChild());
        // As tall as its one float, whose after-position is then zero.
        floats->setBPDim(KwLength(10));
        Area* top = t.anchor(0);
        Area* anchor = t.anchor(0);
        anchor->setPosition(RySide(KN_before), KwLength(c.anchorAt));
        t.addFloat(floats, "f1", anchor);

        EXPECT_EQ(t.sequence->moveFloatsAndFootnotes(t.flow[0], false, top), c.moves)
            << c.flowHeight << " " << c.anchorAt;
        EXPECT_EQ(t.names(floats), c.moves ? "" : "f1") << c.flowHeight << " " << c.anchorAt;
        if (c.moves) {
            EXPECT_EQ(t.names(floats->getNextContinued()), "f1");
        }
    }
}

TEST(CarryOver, BalancedColumnKeepsAFootnoteWhoseCitationCannotBeBrokenAway)
{
    // An 80pt column whose flow keeps 50pt above its footnotes; the
    // citation sits in a line at 70pt, beyond the room the flow and the
    // note leave, so its footnote moves on. Balancing columns reach the
    // citation: the note stays when nothing before the citation's line can
    // be broken off, and moves when a block stands before it.
    struct Case {
        bool balance;
        bool blockBefore;
        bool moves;
    };
    for (const Case& c : { Case { false, false, true }, Case { true, false, false },
             Case { true, true, true } }) {
        ColumnPage t(1);
        t.column[0]->setBPDim(KwLength(80));
        if (c.blockBefore)
            t.make(KN_LineArea, t.cite(0), t.blockFO)->setBPDim(KwLength(12));
        Area* block = t.cite(0);
        block->setPosition(RySide(KN_before), KwLength(70));
        Area* line = t.make(KN_LineArea, block, t.blockFO);
        line->setBPDim(KwLength(12));
        // A line's position is measured from the flow, as its block's is.
        line->setPosition(RySide(KN_before), KwLength(70));
        Area* citation = t.make(KN_InlineArea, line, t.blockFO);
        // The note fills its area: nothing stands below it.
        t.columnNotes[0]->setBPDim(KwLength(10));
        t.flow[0]->setPosition(RySide(KN_after), KwLength(30));
        ASSERT_NEAR(t.flow[0]->getAmountLimit().getValue(), 50, 0.01);
        t.addNote(t.columnNotes[0], "n1", citation);

        EXPECT_EQ(t.sequence->moveFloatsAndFootnotes(t.flow[0], false, block, false, c.balance), c.moves)
            << c.balance << c.blockBefore;
        EXPECT_EQ(t.names(t.columnNotes[0]), c.moves ? "" : "n1") << c.balance << c.blockBefore;
    }
}

TEST(CarryOver, FloatAnchoredInALaterColumnStaysOnlyBesideTheTallerEarlierColumns)
{
    // Two columns in a 200pt region; the first holds 150pt. A float
    // anchored in the second column stands above both, so it stays only
    // when it fits beside those 150pt.
    struct Case {
        float height;
        bool moves;
    };
    for (const Case& c : { Case { 40, false }, Case { 60, true } }) {
        ColumnPage t(2);
        Area* tall = t.cite(0);
        tall->setBPDim(KwLength(150));
        tall->finish();
        t.columnFlow[0]->finish();
        kw_cast<FlowReferenceArea>(t.columnFlow[0])->setStackingEnd(RyLengthRange(KwLength(150)));
        Area* floats = t.make(KN_BeforeFloatReferenceArea, t.region[0]);
        t.region[0]->insertBefore(floats, t.region[0]->getFirstChild());
        floats->setBPDim(KwLength(c.height));
        t.addFloat(floats, "f1", t.cite(1), c.height);

        EXPECT_EQ(t.sequence->moveFloatsAndFootnotes(t.columnFlow[1], false), c.moves) << c.height;
        EXPECT_EQ(t.names(floats), c.moves ? "" : "f1") << c.height;
    }
}

TEST(CarryOver, FloatAnchoredInATableThatGoesOnStaysOnlyBesideTheTallestColumn)
{
    // One column holding 150pt of a 200pt region, its flow going on to the
    // next page. A 60pt float anchored in a cell of a table that goes on
    // there does not fit beside the column and moves; in a table that ends
    // on this page it stays.
    for (bool tableGoesOn : { true, false }) {
        Pages t;
        Area* table = t.make(KN_TableViewportArea, t.flow[0], t.blockFO);
        table->setBPDim(KwLength(150));
        Area* anchor = t.make(KN_BlockArea, table, t.blockFO);
        Area* rest = t.make(KN_TableViewportArea, t.flow[1], t.blockFO);
        if (tableGoesOn) {
            table->setNextContinued(rest);
            rest->setPreviousContinued(table);
        }
        table->finish();
        t.flow[0]->finish();
        kw_cast<FlowReferenceArea>(t.flow[0])->setStackingEnd(RyLengthRange(KwLength(150)));
        Area* floats = t.make(KN_BeforeFloatReferenceArea, t.region[0]);
        t.region[0]->insertBefore(floats, t.region[0]->getFirstChild());
        floats->setBPDim(KwLength(60));
        t.addFloat(floats, "f1", anchor, 60);

        EXPECT_EQ(t.sequence->moveFloatsAndFootnotes(t.flow[0], false), tableGoesOn) << tableGoesOn;
        EXPECT_EQ(t.names(floats), tableGoesOn ? "" : "f1") << tableGoesOn;
    }
}

TEST(CarryOver, NotesWithoutATargetGoToTheNextColumnMadeForThem)
{
    // Two columns on the page but only the first one laid out: its waiting
    // footnote piece goes to a second column made beside it, as wide and at
    // the same top. On a one-column page there is no next column.
    for (int columns : { 2, 1 }) {
        Pages t;
        Area* column = t.flow[0]->getParentArea();
        Area* main = column->getParentArea();
        main->setTrait(FPName(KN_column_count), KwValue(int32_t(columns)));
        column->setIPDim(KwLength(80));
        column->setPosition(RySide(KN_before), KwLength(12));
        Area* notes = t.make(KN_FootnoteReferenceArea, column);
        Area* waiting = t.make(KN_FootnoteReferenceArea, column);
        notes->setNextContinued(waiting);
        waiting->setPreviousContinued(notes);
        t.addNote(waiting, "n1", t.anchor(0));
        ASSERT_TRUE(t.sequence->hasCarriedNotes(t.flow[0]));

        const bool moved = t.sequence->moveNotesToNextColumn(t.flow[0], nullptr);
        EXPECT_EQ(moved, columns == 2) << columns;
        auto* made = kw_cast<ColumnReferenceArea>(column->getNextSiblingArea());
        if (columns == 1) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(waiting->getParentArea(), column);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getColumnNumber(), 2);
        EXPECT_EQ(waiting->getParentArea(), made);
        EXPECT_NEAR(made->getIPDim().getValue(), 80, 0.001);
        EXPECT_NEAR(made->getPosition(RySide(KN_before)).getValue(), 12, 0.001);
        EXPECT_NEAR(made->getPosition(RySide(KN_start)).getValue(),
            80 + main->getColumnGap().getValue(), 0.001);
        Area* flow = nullptr;
        for (Area* a = made->getFirstChildArea(); a && !flow; a = a->getNextSiblingArea())
            flow = kw_cast<NormalFlowReferenceArea>(a);
        EXPECT_NE(flow, nullptr);
        EXPECT_FALSE(t.sequence->hasCarriedNotes(t.flow[0]));
        EXPECT_EQ(t.names(waiting), "n1");
    }
}

TEST(CarryOver, TrailingIdsOfAColumnPointAtTheInsertedPage)
{
    Pages t;
    Area* outer = t.anchor(0);
    Area* inner = t.make(KN_BlockArea, outer, t.blockFO);
    Area* other = t.anchor(0);
    (void)other;
    inner->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
    t.ctx->setAreaId(inner->getID(), inner);
    ASSERT_EQ(t.ctx->getAreaById(inner->getID()), inner);
    // inner is not on the column's trailing edge: nothing changes.
    t.sequence->reassignTrailingIds(t.flow[0]->getParentArea(), t.pages[1].get());
    EXPECT_EQ(t.ctx->getAreaById(inner->getID()), inner);

    t.flow[0]->removeChild(other);
    t.sequence->reassignTrailingIds(t.flow[0]->getParentArea(), t.pages[1].get());
    EXPECT_EQ(t.ctx->getAreaById(inner->getID()), t.pages[1].get());
    EXPECT_TRUE(t.pages[1]->getFlag(AreaFlag::MAY_BE_DESTINATION));
}

TEST(ColumnShrink, MainAreaShrinksByTenPointsDownToTwentyPoints)
{
    // 25pt becomes 15pt once and then stays; 20pt and less stay at once.
    struct Case {
        float height;
        float first;
        float second;
    };
    for (const Case& c : { Case { 25, 15, 15 }, Case { 20, 20, 20 }, Case { 35, 25, 15 } }) {
        Pages t;
        Area* column = t.flow[0]->getParentArea();
        Area* main = column->getParentArea();
        main->setBPDim(KwLength(c.height));
        shrinkMainAreaForColumns(column);
        EXPECT_NEAR(main->getBPDim().getValue(), c.first, 0.001) << c.height;
        shrinkMainAreaForColumns(column);
        EXPECT_NEAR(main->getBPDim().getValue(), c.second, 0.001) << c.height;
    }
}

TEST(CarryOver, BreakingFlowCarriesItsFloatsThroughThePageSequence)
{
    // The break search's request is the page sequence's carry-over.
    Pages t;
    Area* floats = t.make(KN_BeforeFloatReferenceArea, t.region[0]);
    Area* here = t.anchor(0);
    t.anchor(1);
    Area* there = t.anchor(1);
    t.addFloat(floats, "f1", here);
    t.addFloat(floats, "f2", there);
    auto* flow = kw_cast<FlowReferenceArea>(t.flow[0]);
    ASSERT_TRUE(BreakServices::splitAndMove(flow, here, false));
    EXPECT_EQ(t.names(floats), "f1");
    EXPECT_EQ(t.names(floats->getNextContinued()), "f2");
    EXPECT_FALSE(BreakServices::splitAndMove(flow, here, false));
}

TEST(CarryOver, RelativeFloatBeyondTheFlowMarksItForPageFinishingOnce)
{
    Pages t;
    auto* flow = kw_cast<FlowReferenceArea>(t.flow[0]);
    flow->setBPDim(KwLength(100));
    Area* inside = t.make(KN_RelativeFloatArea, flow, t.blockFO);
    inside->setPosition(RySide(KN_before), KwLength(10));
    inside->setBPDim(KwLength(20));
    EXPECT_FALSE(BreakServices::checkFlowFloats(flow));
    EXPECT_FALSE(flow->isPageFinishingMarked());

    Area* beyond = t.make(KN_RelativeFloatArea, flow, t.blockFO);
    beyond->setPosition(RySide(KN_before), KwLength(90));
    beyond->setBPDim(KwLength(20));
    EXPECT_TRUE(BreakServices::checkFlowFloats(flow));
    EXPECT_TRUE(flow->isPageFinishingMarked());
    // Marked already: the caller clears the mark and stops; no second ask.
    EXPECT_FALSE(BreakServices::checkFlowFloats(flow));
}

TEST(RestartLimit, RestartsFromOneFlowAreaEndAfterTheLimitWithOneReport)
{
    // A flow area that keeps asking for restarts is granted the limit's
    // number of them; then layout keeps what it has and the page is
    // reported once, however often it asks again.
    Pages t;
    t.ctx->setPageSequence(t.sequenceFO);
    t.ctx->previousNodeFrom(t.blockFO, false);
    ASSERT_NE(t.ctx->getCurrentFONode(), nullptr);
    Area* block = t.anchor(0);
    t.make(KN_BlockArea, block, t.blockFO);
    t.doc.drain();
    t.doc.errors.clear();

    int granted = 0;
    for (int i = 0; i < 3 * PaginationLimits::MAX_RESTARTS_PER_FLOW_AREA; ++i) {
        try {
            granted += t.ctx->checkReflow(t.flow[0]->getFirstChildArea()) ? 1 : 0;
        } catch (const Reflower&) {
            ++granted;
        }
        if (!t.flow[0]->getFirstChildArea())
            t.make(KN_BlockArea, t.anchor(0), t.blockFO);
    }
    EXPECT_LE(granted, PaginationLimits::MAX_RESTARTS_PER_FLOW_AREA);
    t.doc.drain();
    int reports = 0;
    for (const KwError& e : t.doc.errors)
        reports += e.getErrorCode() == 0x3A02;
    EXPECT_EQ(reports, 1);
}

// A footnote area restacked after a change is exactly as tall as the notes
// it shows: a hidden repeat keeps no extent although its content has one,
// and a separator left without notes goes.
TEST(CarryOver, RestackedFootnoteAreaTakesTheExtentOfItsShownNotes)
{
    Pages t;
    Area* notes = t.make(KN_FootnoteReferenceArea, t.region[0]);
    Area* separator = t.make(KN_FootnoteArea, notes);
    const auto noteWithContent = [&](const char* name) {
        Area* note = t.addNote(notes, name, t.anchor(0));
        note->setFlag(AreaFlag::BPDIM_SPECIFIED, false);
        note->setBPDim(KwLength::getAuto());
        Area* block = t.make(KN_BlockArea, note, t.blockFO);
        block->setBPDim(KwLength(10));
        block->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
        return note;
    };
    Area* n1 = noteWithContent("n1");
    Area* d = noteWithContent("d");
    Area* n2 = noteWithContent("n2");
    separator->setBPDim(KwLength(4));
    separator->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    FootnoteDuplicates::hide(d);

    notes->refinish();
    EXPECT_EQ(n1->getBPDim(), KwLength(10));
    EXPECT_EQ(d->getBPDim(), KwLength(0));
    EXPECT_EQ(n2->getBPDim(), KwLength(10));
    EXPECT_EQ(notes->getBPDim(), KwLength(24));

    // The notes leave: the separator alone goes with them.
    for (Area* n : { n1, d, n2 })
        notes->removeChild(n);
    notes->refinish();
    EXPECT_EQ(t.names(notes), "");
    EXPECT_EQ(notes->getBPDim(), KwLength(0));
}


} // namespace
