// Layout taken back over the anchor of a float laid out on a later page:
// the float's area goes with that page, and its object no longer counts as
// having one, so the replay lays the float out again.
#include "AreaWords.h"
#include "TablesTestSupport.h"

#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"
#include <RynEngine/LineLayout/TextArea.h>

#include "Floats/FloatReferenceAreas.h"
#include "Formatter/Reflower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

// A before float and a side float, each anchored on the second page, and a
// rollback to the start of the first page's flow: both areas leave the
// tree and both objects lose the mark. (Taken out of the later page's flow
// without the mark cleared, the float was passed by on the replay as laid
// out already, and its content was lost.)
TEST(FloatsRollback, AFloatOfALaterPageDroppedByARollbackIsLaidOutAgain)
{
    for (const char* kind : { "before", "start" }) {
        SCOPED_TRACE(kind);
        TableRun run = formatTableDocument(
            "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"200pt\" "
            "page-height=\"200pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
            "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\">"
            "<fo:block-container height=\"190pt\"><fo:block>Fill</fo:block></fo:block-container>"
            "<fo:block>Anchor <fo:float float=\""
            + std::string(kind)
            + "\"><fo:block-container width=\"60pt\" height=\"40pt\"><fo:block>Figure</fo:block>"
              "</fo:block-container></fo:float>words after the float.</fo:block>"
              "</fo:flow></fo:page-sequence>");
        FObject* fo = findFO(run.root(), "float", 0);
        ASSERT_NE(fo, nullptr);
        ASSERT_TRUE(Floats::hasFloatArea(*fo));
        const auto flows = run.areas("NormalFlowReferenceArea");
        ASSERT_GE(flows.size(), 2u);
        bool onSecondPage = false;
        for (Area* a = flows[1]->getFirstChildArea(); a; a = a->getNextSiblingArea())
            onSecondPage = onSecondPage || a->getGeneratedBy() == fo;
        ASSERT_TRUE(onSecondPage);

        // The run handed every page out; no renderer took them here, so
        // they count as still the formatter's (a rollback never edits a
        // page handed out).
        run.formatter->resetPage(0);
        Reflower reflower(flows[0]);
        ASSERT_TRUE(reflower.rollBack());
        EXPECT_FALSE(Floats::hasFloatArea(*fo));
        for (const char* name : { "AbsoluteFloatArea", "RelativeFloatArea" })
            for (Area* a : run.areas(name))
                EXPECT_NE(a->getGeneratedBy(), fo) << name;
    }
}

// A rollback that would edit a page already handed out to a renderer is
// refused and changes nothing: the float keeps its area on the second page.
TEST(FloatsRollback, ARollbackOntoAPageHandedOutIsRefused)
{
    TableRun run = formatTableDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"200pt\" "
        "page-height=\"200pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\">"
        "<fo:block-container height=\"190pt\"><fo:block>Fill</fo:block></fo:block-container>"
        "<fo:block>Anchor <fo:float float=\"before\"><fo:block-container height=\"40pt\"><fo:block>Figure</fo:block>"
        "</fo:block-container></fo:float>words after the float.</fo:block>"
        "</fo:flow></fo:page-sequence>");
    FObject* fo = findFO(run.root(), "float", 0);
    ASSERT_NE(fo, nullptr);
    const auto flows = run.areas("NormalFlowReferenceArea");
    ASSERT_GE(flows.size(), 2u);
    ASSERT_NE(run.formatter->getPage(), nullptr);
    const size_t before = run.areas("AbsoluteFloatArea").size();
    ASSERT_GT(before, 0u);

    Reflower reflower(flows[0]);
    EXPECT_FALSE(reflower.rollBack());
    EXPECT_TRUE(Floats::hasFloatArea(*fo));
    EXPECT_EQ(run.areas("AbsoluteFloatArea").size(), before);
    EXPECT_EQ(run.areas("NormalFlowReferenceArea").size(), flows.size());
}

// A note cited in the columns at the top of the first page, too tall to
// stand beside them and carried onto the second page while the spanning
// block below filled the first, and a rollback of the spanning block to
// its start: the second page goes, and the replay, starting after the
// citation, never makes the note again. The note comes back to the first
// page's notes instead, where the replay's breaks carry it on anew (taken
// away with the page, it was lost).
TEST(FloatsRollback, ANoteCarriedToAPageARollbackRemovesComesBack)
{
    const auto words = [](const char* prefix, int from, int to) {
        std::string out;
        for (int i = from; i < to; ++i)
            out += prefix + std::to_string(i) + " ";
        return out;
    };
    TableRun run = formatTableDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"250pt\" "
        "page-height=\"322pt\" margin=\"10pt\"><fo:region-body column-count=\"2\" column-gap=\"10pt\"/>"
        "</fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"m\">"
        "<fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"9pt\">"
        "<fo:block>" + words("a", 0, 60) + "<fo:footnote><fo:inline>[1] </fo:inline><fo:footnote-body>"
        "<fo:block>The note. " + words("n", 0, 250) + "</fo:block></fo:footnote-body></fo:footnote>" + words("a", 60, 74)
        + "</fo:block><fo:block span=\"all\">" + words("b", 0, 58) + "</fo:block>"
        "</fo:flow></fo:page-sequence>");
    const auto pages = run.areas("PageViewportArea");
    const auto notes = run.areas("FootnoteArea");
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes[0]->getContainingPage(), pages[1]) << "the note is to be carried on";
    auto* flow = kw_cast<FlowReferenceArea>(run.areas("SpanReferenceArea").front()->getFirstChildArea());
    ASSERT_NE(flow, nullptr);
    ASSERT_EQ(flow->getContainingPage(), pages[0]);
    KwPtr<Area> note(notes[0]);

    run.formatter->resetPage(0);
    Reflower reflower(flow);
    ASSERT_TRUE(reflower.rollBack());
    // (The run is over, so the context has no current page and the second
    // page stays in the tree here; a rollback during the run removes it.)
    EXPECT_EQ(note->getContainingPage(), pages[0]);
    EXPECT_EQ(run.areas("FootnoteArea").size(), 1u);
}

// A rollback of the second page's flow, which holds three side floats: one
// of move kind next that went on from its anchor's line on the first page,
// one anchored on the second page, and one anchored there too but held
// above its anchor. Only the float whose anchor the rollback takes out is
// marked as waiting for it (a break of the replay before its anchor sends
// it on whole; unmarked, it was cut at the foot of a part its anchor never
// reached): the anchor on the first page stays, and a held float keeps its
// place in the replay.
TEST(FloatsRollback, OnlyAFloatWhoseAnchorARollbackTakesOutWaitsForIt)
{
    TableRun run = formatTableDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"200pt\" "
        "page-height=\"200pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\">"
        "<fo:block-container height=\"170pt\"><fo:block>Fill</fo:block></fo:block-container>"
        "<fo:block>One <fo:float float=\"start\" kwr:float-move=\"next\"><fo:block-container width=\"40pt\" "
        "height=\"20pt\"><fo:block>F0</fo:block></fo:block-container></fo:float>two.</fo:block>"
        "<fo:block break-before=\"page\">Three <fo:float float=\"end\"><fo:block-container width=\"40pt\" "
        "height=\"20pt\"><fo:block>F1</fo:block></fo:block-container></fo:float>four.</fo:block>"
        "<fo:block>Five <fo:float float=\"end\"><fo:block-container width=\"40pt\" "
        "height=\"20pt\"><fo:block>F2</fo:block></fo:block-container></fo:float>six.</fo:block>"
        "</fo:flow></fo:page-sequence>");
    const auto flows = run.areas("NormalFlowReferenceArea");
    ASSERT_EQ(flows.size(), 2u);
    const auto floatOf = [&](int n) -> Area* {
        const FObject* fo = findFO(run.root(), "float", n);
        for (Area* a = flows[1]->getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (kw_cast<RelativeFloatArea>(a) && a->getGeneratedBy() == fo)
                return a;
        return nullptr;
    };
    for (int n = 0; n < 3; ++n)
        ASSERT_NE(floatOf(n), nullptr) << "float " << n << " not on the second page";
    Floats::editFloatRecord(floatOf(2))->state = Floats::kAboveAnchor;

    run.formatter->resetPage(0);
    Reflower reflower(flows[1]);
    ASSERT_TRUE(reflower.rollBack());
    struct Case {
        int n; // the float's place in the document
        bool waits;
    };
    static constexpr Case kCases[] = {
        { 0, false }, // anchored on the first page: the anchor stays
        { 1, true }, // anchored on the second page: the anchor goes
        { 2, false }, // anchored there too, but held above its anchor
    };
    for (const Case& c : kCases) {
        Area* f = floatOf(c.n);
        ASSERT_NE(f, nullptr) << "float " << c.n;
        EXPECT_EQ(Floats::getFloatRecord(f)->takenOver, c.waits) << "float " << c.n;
    }
}

// Restarts over a page that holds an open float and a closed one, which
// waits there for the next page. Each float is laid out once again by the
// replay, or kept as it stood, never twice and never lost, and the floats
// keep their order: a float never stands on an earlier page than one
// anchored before it. Each document is laid out to the pages shown:
// - side: a start float stays beside its lines, an end float of move kind
//   next closes; a before float anchored below them asks for the restart
//   over the page.
// - before: a before float stays at the top of the page, a second one, too
//   tall for the room left, closes; an end float that may move up, pushed up
//   from the foot of the page, asks for the restart over the page.
// - carried: the end float of "side" stands on the second page, carried
//   there with its anchor on the first, open again; a start float anchored
//   there and a before float below it, which asks for the restart over the
//   second page. The carried float, whose anchor the replay does not lay
//   out again, is placed again below the before float, not under it.
TEST(FloatsRollback, ARestartOverAnOpenAndAClosedFloatLaysEachOutOnceInOrder)
{
    const auto box = [](const char* attributes, const char* size, const char* word) {
        return std::string("<fo:float ") + attributes + "><fo:block-container " + size + "><fo:block>" + word
            + "</fo:block></fo:block-container></fo:float>";
    };
    const std::string filler = "fills the page with words and more words and more words.";
    const std::string side = "<fo:block>First paragraph.</fo:block><fo:block>Second "
        + box("float=\"start\"", "width=\"40pt\" height=\"30pt\"", "SideOpen") + "paragraph with words "
        + box("float=\"end\" kwr:float-move=\"next\"", "width=\"40pt\" height=\"30pt\"", "SideClosed")
        + "that run beside the open float.</fo:block><fo:block>Third "
        + box("float=\"before\"", "height=\"40pt\"", "BeforeAsking")
        + "paragraph anchors a before float.</fo:block>";
    const std::string before = "<fo:block>First paragraph.</fo:block><fo:block>Second "
        + box("float=\"before\"", "height=\"40pt\"", "BeforeOpen")
        + "paragraph anchors a before float.</fo:block><fo:block>Third "
        + box("float=\"before\"", "height=\"170pt\"", "BeforeClosed")
        + "paragraph anchors one too tall for the rest of the page.</fo:block><fo:block>Fourth paragraph "
        + filler + "</fo:block><fo:block>Fifth paragraph fills the page with words and more words and more "
        + box("float=\"end\" kwr:float-move=\"auto-move\"", "width=\"50pt\" height=\"50pt\"", "SideHeld")
        + "words.</fo:block><fo:block>Sixth paragraph " + filler + "</fo:block>";
    std::string carried = side;
    for (const char* n : { "Fourth", "Fifth" })
        carried += std::string("<fo:block>") + n + " paragraph " + filler + " " + filler + "</fo:block>";
    carried += "<fo:block-container><fo:block>Boxed paragraph " + filler + "</fo:block></fo:block-container>"
        "<fo:block>Seventh paragraph " + filler + " " + filler + "</fo:block>";
    carried += "<fo:block>Eighth paragraph "
        + box("float=\"start\"", "width=\"50pt\" height=\"20pt\"", "SideOnSecond")
        + "on the second page with words and more words.</fo:block><fo:block>Ninth "
        + box("float=\"before\"", "height=\"30pt\"", "BeforeOnSecond")
        + "paragraph anchors a before float on the second page.</fo:block><fo:block>Last.</fo:block>";

    struct Float {
        const char* word; // the float's content
        int page;
    };
    const struct {
        const char* name;
        std::string flow;
        std::vector<Float> floats; // in the order of their anchors
        // A line that stands beside a float, and its width.
        const char* besideWord;
        float besideWidth;
    } cases[] = {
        { "side", side, { { "SideOpen", 1 }, { "SideClosed", 2 }, { "BeforeAsking", 1 } }, "Second", 160 },
        { "before", before, { { "BeforeOpen", 1 }, { "BeforeClosed", 2 }, { "SideHeld", 1 } }, nullptr, 0 },
        // The box at the top of the second page stands at 30pt, below the
        // before float, beside the carried float (30pt to 60pt): its lines
        // are 40pt narrower than the page. (Kept at its old place, at the
        // top under the before float, the float left the box the whole
        // width, and its lines ran under the float.)
        { "carried", carried,
          { { "SideOpen", 1 }, { "SideClosed", 2 }, { "BeforeAsking", 1 }, { "SideOnSecond", 2 },
            { "BeforeOnSecond", 2 } },
          "Boxed", 160 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableRun run = formatTableDocument(
            "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"200pt\" "
            "page-height=\"200pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
            "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\" "
            "font-family=\"DejaVu Sans\" font-size=\"10pt\">"
            + c.flow + "</fo:flow></fo:page-sequence>");
        std::vector<std::string> words;
        appendAreaWords(run.formatter->getAreaTree()->getAreaRoot(), words);
        std::vector<Area*> floatAreas = run.areas("AbsoluteFloatArea");
        for (Area* a : run.areas("RelativeFloatArea"))
            floatAreas.push_back(a);
        int lastBeforePage = 0;
        int lastSidePage = 0;
        for (size_t n = 0; n < c.floats.size(); ++n) {
            const Float& f = c.floats[n];
            SCOPED_TRACE(f.word);
            EXPECT_EQ(std::count(words.begin(), words.end(), f.word), 1);
            const FObject* fo = findFO(run.root(), "float", int(n));
            ASSERT_NE(fo, nullptr);
            std::vector<Area*> own;
            for (Area* a : floatAreas)
                if (a->getGeneratedBy() == fo)
                    own.push_back(a);
            ASSERT_EQ(own.size(), 1u);
            const int page = own[0]->getContainingPage()->getAbsPageNumber();
            EXPECT_EQ(page, f.page);
            int& last = kw_cast<RelativeFloatArea>(own[0]) ? lastSidePage : lastBeforePage;
            EXPECT_GE(page, last) << "a float stands before one anchored ahead of it";
            last = page;
        }
        if (!c.besideWord)
            continue;
        bool found = false;
        for (Area* text : run.areas("TextArea")) {
            std::string t;
            kw_cast<TextArea>(text)->getText().toUTF8String(t);
            if (t.rfind(c.besideWord, 0) != 0)
                continue;
            const Area* line = text->getContainingLineArea();
            ASSERT_NE(line, nullptr);
            EXPECT_NEAR(line->getIPDim().getValue(), c.besideWidth, 0.01f);
            found = true;
        }
        EXPECT_TRUE(found) << c.besideWord;
    }
}
