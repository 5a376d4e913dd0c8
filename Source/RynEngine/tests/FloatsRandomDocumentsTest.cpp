// Random documents full of floats (seeded, so each is the same on every
// run): each ends within a bounded number of pages and lays out every word
// of its input exactly once. OYL_FLOAT_DOC_SEEDS="from-to" (or a
// comma-separated list of seeds and ranges) runs other seeds and prints
// each one's outcome, to look for new faults (such a run and the reduced
// documents also count content cut off at a page's edge as a fault);
// OYL_FLOAT_DOC_DIR="dir" writes each document there first (seed<n>.fo)
// and its area tree after (seed<n>.xml);
// OYL_FLOAT_DOC_FILE="doc.fo" checks that document instead, to reduce one
// (OYL_FLOAT_DOC_TREE="tree.xml" keeps its area tree). OYL_FLOAT_DOC_OVERLAPS=1
// also reports lines that run under a side float, lines and side floats
// standing inside a before or after float (=all lists every one), before
// or after floats standing outside their column or span, and side floats
// whose box runs past the foot of a flow they would fit, in those runs (a float
// that no part holds below its anchor's line, reported by the run, is
// expected there). OYL_FLOAT_DOC_KEEPS=1 also reports floats of move kind
// keep standing on another page than their anchor; OYL_FLOAT_DOC_CUT_FLOATS=1
// side floats whose own lines run past their box (a float cut at a part's
// foot whose lines did not all go on with its rest); OYL_FLOAT_DOC_SPANS=1
// side floats of a span or a row's column whose box runs past that part's
// foot, over the part below it (or, a span's, past the page's edge);
// OYL_FLOAT_DOC_ROW_FOOT=1 those and the side floats of a row's column below
// a span that ends the page, past the page's edge; OYL_FLOAT_DOC_NARROW=1 lines narrower than their flow with no side float
// beside them (lines carried on at the width they had beside a float);
// OYL_FLOAT_DOC_CROSS_PARTS=1 lines of one column or span under a side
// float of another part of the page (a span's float over the row below);
// OYL_FLOAT_DOC_ANCHORS=1 floats standing on a page before their anchor's,
// and lines that lost the anchor of a float anchored inside them.
// Of the seeds run by default, all but the first three showed a fault once.
#include "AreaTreeText.h"
#include "ColumnBlockExtents.h"
#include "FloatsBeforeTheirAnchors.h"
#include "KeepFloatAnchors.h"
#include "LineFloatOverlaps.h"
#include "LinesUnderEdgeFloats.h"
#include "LinesUnderOtherPartsFloats.h"
#include "NarrowedLines.h"
#include "RandomFloatDocuments.h"
#include "ReportedFloatsPastFoot.h"

#include <RynEngine/LineLayout/TextArea.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace flow_breaking_test;
using namespace random_float_documents;

namespace {

// Generated documents in which lines ran under a side float (a first line
// moved past a before float, a float waiting for its anchor ahead of the
// others, floats placed before a before float came, a float of move kind
// next left in a span or in the last column above one, a float made in
// the column or page that the line before its anchor had just left, a
// float joined back into a column whose flow was not marked as holding
// side floats, a line moved twice that kept only its second move, a keep
// float's anchor line held to a line that never fit beside it, a float
// cut at the foot of a part laid out again while its anchor, taken out
// by the rollback, went on to the next part, a side float that had moved
// on into a later column left in the first when the row was joined back
// to be balanced, lines carried under such a float by a second balancing
// whose restart was the replay under way, or kept under a before float
// joined back with it for want of the column's balanced share, lines a
// balancing had sent past a side float taller than the first column's
// share joined back under it, a float laid out again in a replay behind
// the old area of a later float held above its anchor) and no longer do;
// so does 472, whose line stood under a float at the top of page 6 once an
// earlier column had left a side float of fixed height past its foot (that
// float now goes on with its anchor, and the later pages are laid out
// without the fault). In 486 and 540 a span balanced the row in the pass
// that laid column 2 out again beside a float held above its anchor there,
// and the join put the float over column 1's lines; in 362 lines carried
// below a before float rose into the room it left, beside the rest of a
// side float cut at the page before. In 569 the join left a float that
// had moved on into column 2 between the two pieces of a block, and the
// balancing broke the block higher, under the float. In 1051 a float was
// raised onto its own line, laid out at the whole width, when the column
// was shortened for a note as a later float was placed.
constexpr uint32_t kSeedsClearOfSideFloats[] = { 1, 2, 8, 11, 15, 18, 22, 23, 34, 39, 41, 42, 45, 46,
    48, 51, 52, 53, 56, 60, 61, 62, 64, 67, 70, 72, 76, 81, 82, 85, 86, 90, 94, 95, 96, 97, 99, 101,
    103, 111, 113, 115, 118, 119, 135, 137, 138, 143, 144, 145, 147, 153, 157, 160, 164, 168, 169,
    170, 173, 179, 181, 183, 185, 186, 187, 188, 190, 193, 223, 227, 244, 261, 273, 276, 362, 472, 473,
    486, 540, 569, 1051 };

// Generated documents whose before or after floats, closed in a part that a
// span change closed, stood outside it, or (178) stood at the foot of a
// column closed at the height of its lines alone, over them, or (63, 211)
// stood open from the top of such a part past its foot
// (FloatsOfAPartClosedByASpanGoOn).
constexpr uint32_t kSeedsOfPartsClosedByASpan[] = { 12, 38, 53, 63, 89, 98, 112, 137, 168, 178, 211, 217,
    273 };

// Generated documents whose closed before or after float, carried from a
// span into the row of columns below it, was reopened in the row's next
// column on the same page, as short as the first, and stood past its foot
// (FloatsCarriedIntoAShortRowWaitForAPage).
// In 393 a span that filled its page left the row below it no room at all;
// in 355 the page's notes left its main area too short for the float, and
// it was let go so; in 214 a keep float that no page holds with its
// anchor's line was carried off that page into a row below a later span.
constexpr uint32_t kSeedsOfFloatsCarriedIntoAShortRow[] = { 26, 28, 50, 55, 80, 94, 138, 158, 188, 196, 199,
    219, 246, 250, 254, 277, 290, 393, 355, 214 };

// Generated documents whose before float, anchored in a column of a row
// below a span and closed there, taller than the row, was reopened in the
// row's next column, as short, and stood past its foot
// (ABeforeFloatTallerThanItsRowWaitsForAPage; 268 and 498 keep a side
// float past a flow's foot). In 59, 303, 421, 563 and 585 it was let go
// because a fresh page held it with room for a line or none below it (59
// and 421 keep a side float past a flow's foot). In 93 a float that keeps
// with its anchor followed it in the column, its anchor past what the
// row's next column holds.
constexpr uint32_t kSeedsOfFloatsTallerThanTheirRow[] = { 45, 52, 59, 67, 73, 77, 93, 127, 136, 182, 268, 270,
    303, 421, 457, 498, 563, 585 };

// Generated documents whose keep before float, anchored in the line that
// opens the first column of a row below a span and taller than the row,
// was reopened in the row's next column, as short, and stood past its
// foot; held closed for the next page, it stood a page after its line
// (AKeepFloatAnchoredInItsRowsOpeningLineWaitsForAPage).
constexpr uint32_t kSeedsOfKeepFloatsAnchoredInARowsOpeningLine[] = { 462, 579 };

// Generated documents whose float that keeps with its anchor, closed
// behind another closed float, stood a page after its anchor's line, which
// opened its column or page and stayed there; in 119 the float ahead of it,
// taller than its row below a span, was let go for it into the row's next
// column, as short, and stood past its foot
// (AKeepFloatBehindAClosedFloatTakesTheLineOpeningItsFlowAlong).
constexpr uint32_t kSeedsOfKeepFloatsBehindAClosedFloat[] = { 35, 64, 119, 507 };

// Generated documents whose float that keeps with its anchor, on a page of
// one column, stood a page after its anchor's line: that line opened the
// page's flow below floats carried from an earlier page, which left the
// keep float no room, and stayed there
// (AKeepFloatBelowFloatsCarriedFromAnEarlierPageTakesItsLineAlong).
constexpr uint32_t kSeedsOfKeepFloatsBelowCarriedFloats[]
    = { 102, 121, 215, 237, 257, 376, 403, 571 };

// Generated documents whose float that keeps with its anchor, taller than
// a row of columns or a span though not than the page, stood a page after
// its anchor's line: that line opened the row's later column (22 70 75
// 149) or a piece of the flow carried on from a part that left it no room
// (55 274 276), and stayed there
// (AKeepFloatTooTallForItsRowTakesItsLineToTheNextPage).
constexpr uint32_t kSeedsOfKeepFloatsTooTallForTheirRow[] = { 22, 55, 70, 75, 149, 274, 276 };

// Generated documents whose float that keeps with its anchor, anchored in
// the line opening a span below a row of columns and taller than the room
// left to the span though not than the page, stood a page after that line
// (AKeepFloatTooTallForTheRoomLeftToASpanTakesItsLineToTheNextPage).
constexpr uint32_t kSeedsOfKeepFloatsTooTallForTheirSpan[] = { 38, 108, 573 };

// Generated documents whose float that keeps with its anchor stood a
// column or a page after its anchor's line, a line inside its part whose
// paragraph ran on past the part's foot: the break before that line waited
// for the paragraph to be closed, which it never was in that part
// (AKeepFloatTakesTheLineOfAParagraphRunningPastTheFootAlong).
constexpr uint32_t kSeedsOfKeepFloatsInParagraphsPastTheFoot[]
    = { 33, 50, 98, 222, 282, 311, 418, 445, 486, 547 };

// Generated documents whose row of columns, balanced at a span change,
// was shared out without the room of a before or after float closed in it
// for its next column: that column's lines did not fit below the float and
// stood under it, or the float stood outside the row
// (FloatsClosedInABalancedRowTakeTheirShare; 108 has its lines clear of
// the floats but another float outside a short row).
constexpr uint32_t kSeedsOfFloatsClosedInABalancedRow[] = { 16, 27, 49, 56, 104, 256 };

// Generated documents with a column or span that goes on to a new page
// whole: its lines had been moved below a float placed against the page
// left behind and kept that clearance, under the float or far below the
// column's top (190, 241); or (205) its first line stands below a before
// float that keeps its place on the new page, and must stay there
// (AColumnMovedToANewPagePlacesItsFloatsAgain).
constexpr uint32_t kSeedsOfColumnsMovedToANewPage[] = { 190, 205, 241 };

// Generated documents whose balanced row, laid out again with a before
// float at its second column's top, was joined back and cut again: that
// column began with lines laid out in the first column, under the float,
// followed by content already moved below it (109), or its lines, cut off
// while the column was still as short as the first one's share, less tall
// than the float, had gone only to that share's foot (202, 216; 182 also
// has a float outside a short row on a later page)
// (CarriedLinesJoinedBackStandBelowABeforeFloat).
constexpr uint32_t kSeedsOfLinesJoinedBackUnderABeforeFloat[] = { 109, 202, 216 };

// Generated documents whose open before or after float went on with its
// anchor's line into the next part of the flow while the part it left was
// not laid out again (its page held notes): the carried lines stood from
// the part's top under the float (155), or the float outside the part (108)
// (AContinuationAFloatCameIntoWithItsAnchorIsLaidOutAgain).
constexpr uint32_t kSeedsOfFloatsGoneOnWithTheirAnchors[] = { 108, 155 };

// Generated documents whose row of columns, closed by a span change, was
// cut at its columns' content below an open before float standing at the
// top of an earlier column with no line under it: the float stood past
// the row's foot, over the span (OpenBeforeFloatsOfAnEarlierColumnKeepTheirRow;
// seed 102's page 8 showed it too, its page 5 keeps another fault).
constexpr uint32_t kSeedsOfRowsCutBelowAnOpenBeforeFloat[] = { 123 };

// Generated documents whose column was laid out again without a before
// float that went on with its anchor: in that replay the float was opened
// again at the next column's top, and the restart of that column was
// refused as the replay under way, its carried lines left under the float
// (CarriedLinesStandBelowAFloatReopenedInTheNextColumn).
constexpr uint32_t kSeedsOfLinesUnderAFloatReopenedInTheNextColumn[] = { 204 };

// Generated documents whose page or column found no break, its content
// running past the foot below before floats that did not give way to it:
// a float that keeps with its anchor stood with them and the floats filled
// the page (394), or the float had moved on once, as a float of move kind
// next, with its anchor's line (557); or a break was found in or below a
// block kept together opening a column, which ran past the foot above it
// (538) (BeforeFloatsGiveWayToContentRunningPastTheFoot). Seed 394 is
// checked for cut-offs (NoContentStandsPastAColumnFoot) and for lines
// inside floats (AFloatClosedInARowSharedOutAtASpanStaysClosed): a side
// float of a later page stands past its foot.
constexpr uint32_t kSeedsOfFloatsGivingWayToUnbrokenContent[] = { 557, 538 };

// Generated documents whose after float, carried into a column or page
// that the page's notes had shortened below its extent, stood from the
// part's top over the part's lines or past its foot into the notes (34,
// 62, 113, 289, 530; AnAfterFloatOnlyAPageWithoutNotesHoldsGoesOn). Seed
// 332, mended by it too, shows a 156pt before float in a 144.4pt part on
// page 8 once this stop's other float changes meet: a fault of its own.
constexpr uint32_t kSeedsOfAfterFloatsPastNotesThatShortenedTheirPart[] = { 34, 62, 113, 289, 530 };

// Generated documents whose after float opened its block in a column too
// short for it and stood there, open, past the column's foot
// (AnAfterFloatOpeningItsBlockInAShortColumnGoesOn).
constexpr uint32_t kSeedsOfAfterFloatsOpeningTheirBlockInAShortColumn[] = { 13, 356 };

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool overlapsAsked()
{
    return std::getenv("OYL_FLOAT_DOC_OVERLAPS") != nullptr;
}

// Whether an opt-in check is asked for: its variable set to 1.
bool optInAsked(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && std::string(value) == "1";
}

bool keepsAsked()
{
    return optInAsked("OYL_FLOAT_DOC_KEEPS");
}

bool cutFloatsAsked()
{
    return optInAsked("OYL_FLOAT_DOC_CUT_FLOATS");
}

bool spanFloatsAsked()
{
    return optInAsked("OYL_FLOAT_DOC_SPANS");
}

bool rowFloatsAsked()
{
    return optInAsked("OYL_FLOAT_DOC_ROW_FOOT");
}

bool reportedPastFootAsked()
{
    return optInAsked("OYL_FLOAT_DOC_REPORTED_FOOT");
}

// Side floats standing over the page's notes (a float taller than the
// room the notes leave, which the room checks leave out).
bool floatsOverNotesAsked()
{
    const char* notes = std::getenv("OYL_FLOAT_DOC_NOTES");
    return notes && std::string(notes) == "1";
}

bool narrowLinesAsked()
{
    return optInAsked("OYL_FLOAT_DOC_NARROW");
}

bool crossPartsAsked()
{
    return optInAsked("OYL_FLOAT_DOC_CROSS_PARTS");
}

bool anchorsAsked()
{
    return optInAsked("OYL_FLOAT_DOC_ANCHORS");
}

// What went wrong with the document; empty when nothing did. With
// cutOffs, content reported past a page's edge counts too; with overlaps,
// a line running under a side float of its flow; with edgeOverlaps, a line
// standing inside a before or after float; with floatsOutside, a before or
// after float standing above or below the column or span that holds it;
// with sideFloatsPastFoot, a side float standing past the foot of a flow
// it would fit empty; with keeps, a float of move kind keep standing on
// another page than its anchor; with cutFloats, a side float whose own
// lines run past its box; with spanFloats, a side float of a span or a
// row's column running past that part's foot, over the part below; with
// sideUnderEdge, a side float standing inside a before or after float;
// with narrowLines, a line narrower than its flow with no side float
// beside it; with rowFloats, a side float of a row's column below a span
// that ends the page running past the page's foot (found, unreported, as
// spanFloats finds a span's); with reportedPastFoot, a side float reported
// as held by no part standing further past its flow's foot than a part its
// line opens would leave it; with crossParts, a line of one column or span
// standing under a side float of another part of its page; with anchors, a
// float on a page before its anchor's, or a line that lost an anchor.
// The checks documentFault runs beyond lost and repeated words.
struct Checks {
    bool cutOffs = true;
    bool overlaps = false;
    bool edgeOverlaps = false;
    bool floatsOutside = false;
    bool sideFloatsPastFoot = false;
    const char* treePath = nullptr;
    bool blockExtents = false;
    bool keeps = false;
    bool cutFloats = false;
    bool spanFloats = false;
    bool sideUnderEdge = false;
    bool narrowLines = false;
    bool rowFloats = false;
    bool floatsOverNotes = false;
    bool reportedPastFoot = false;
    bool crossParts = false;
    bool anchors = false;
};

std::string documentFault(const std::string& doc, int* pagesOut = nullptr, const Checks& checks = {})
{

    const Formatted f = formatDocument(doc, 60);
    if (pagesOut)
        *pagesOut = f.pages;
    std::string fault;
    if (!f.ended)
        fault += "did not end within 60 pages; ";
    const std::string tree = saveText(*f.formatter->getAreaTree());
    if (const char* path = checks.treePath ? checks.treePath : std::getenv("OYL_FLOAT_DOC_TREE"))
        std::ofstream(path) << tree;
    AreaTree& areas = *f.formatter->getAreaTree();
    // A side float of fixed height that no part holds below its anchor's
    // line (the generator makes some 10pt shorter than the flow) runs past
    // the foot wherever it goes: reported, it is expected; unreported, it
    // is a fault of the check below.
    std::vector<std::string> messages = f.messages;
    const std::vector<std::string> pastFoot
        = line_float_overlaps::unreportedSideFloatsPastTheirFlowsFoot(areas, messages);
    // A span's float that no part holds is reported where it stands past
    // the page's foot below a span ending the page (a flow shorter than the
    // float): the part check pairs it with its report, asked for or not.
    const std::vector<std::string> pastPartFoot
        = line_float_overlaps::sideFloatsPastTheirPartsFoot(areas, messages, checks.rowFloats);
    // So is one that no part holds with the note its line cites, where the
    // notes leave its flow shorter than the float.
    line_float_overlaps::takeReportsOfFloatsOverNotes(areas, messages);
    // Every other float of a generated document fits its page with room
    // to spare: content past a page's edge (or a flow filled without end)
    // is a fault even when each of its words is in the tree.
    for (const std::string& m : messages)
        if (checks.cutOffs && (m.rfind("0x3B84 ", 0) == 0 || m.rfind("0x3A02 ", 0) == 0))
            fault += m.substr(7) + "; ";
    fault += wordFaults(doc, areaTreeTexts(tree), f.ended);
    const bool listAll = [] {
        const char* all = std::getenv("OYL_FLOAT_DOC_OVERLAPS");
        return all && std::string(all) == "all";
    }();
    // Runs one check when asked and reports how many it found, the first
    // named (with listed, every one printed).
    const auto check = [&](bool asked, auto&& find, const char* what, bool listed) {
        if (!asked)
            return;
        const std::vector<std::string> found = find(areas);
        if (listed && listAll)
            for (const std::string& line : found)
                std::printf("  %s\n", line.c_str());
        if (!found.empty())
            fault += std::to_string(found.size()) + " " + what + ", first " + found.front() + "; ";
    };
    // A float's anchor is never lost, and no float goes ahead of it: the
    // two faults are told apart, a float ahead of its anchor's page being
    // the one a reader sees.
    if (checks.anchors) {
        std::vector<std::string> ahead, lost;
        for (std::string& found : float_anchors_in_tree::floatsLostOrAheadOfTheirAnchors(doc, tree))
            (found.starts_with("line of ") ? lost : ahead).push_back(std::move(found));
        check(true, [&](AreaTree&) { return ahead; }, "floats ahead of their anchors' page", true);
        check(true, [&](AreaTree&) { return lost; }, "lines that lost an anchor", true);
    }
    check(checks.overlaps, line_float_overlaps::linesUnderSideFloats, "lines under side floats", true);
    check(checks.edgeOverlaps, line_float_overlaps::linesUnderEdgeFloats, "lines under before/after floats", true);
    check(checks.floatsOutside, line_float_overlaps::edgeFloatsOutsideTheirParts,
          "before/after floats outside their parts", false);
    check(checks.blockExtents, column_block_extents::blocksPastTheirLines, "column blocks past their lines", false);
    check(checks.sideFloatsPastFoot, [&](AreaTree&) { return pastFoot; }, "side floats past their flow's foot", false);
    check(
        checks.keeps, [&](AreaTree&) { return keep_float_anchors::keepFloatsApartFromTheirAnchors(doc, tree); },
        "keep floats apart from their anchors", true);
    check(checks.cutFloats, line_float_overlaps::sideFloatLinesPastTheirBox, "side float lines past their box", true);
    check(checks.spanFloats || checks.rowFloats, [&](AreaTree&) { return pastPartFoot; },
          "side floats past their part's foot", true);
    check(checks.sideUnderEdge, line_float_overlaps::sideFloatsUnderEdgeFloats,
          "side floats under before/after floats", true);
    check(checks.narrowLines, line_float_overlaps::linesNarrowedBesideNoFloat, "lines narrowed beside no float", true);
    check(
        checks.floatsOverNotes,
        [&](AreaTree& t) { return line_float_overlaps::sideFloatsOverPageNotes(t, f.messages); },
        "side floats over the page's notes", true);
    check(
        checks.reportedPastFoot,
        [&](AreaTree& t) { return line_float_overlaps::reportedSideFloatsFarPastTheFoot(t, f.messages); },
        "reported side floats further past the foot than they must", true);
    check(checks.crossParts, line_float_overlaps::linesUnderOtherPartsSideFloats,
          "lines under another part's side floats", true);
    return fault;
}

// What the overlap check finds in the area tree of a layout case (the
// case's name in tests/data/layout); a case that does not end within 60
// pages is named as such.
std::vector<std::string> layoutCaseOverlaps(const char* name,
                                            std::vector<std::string> (*check)(RynEngine::AreaTree&))
{
    const Formatted f = formatDocument(fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name), 60);
    if (!f.ended)
        return { "did not end within 60 pages" };
    return check(*f.formatter->getAreaTree());
}

// What a check found in an area tree changed for one case of a table:
// `expected` alone, or nothing where it is empty.
void expectFoundAlone(const std::vector<std::string>& found, const char* expected, const char* label)
{
    if (*expected) {
        ASSERT_EQ(found.size(), 1u) << label;
        EXPECT_EQ(found.front(), expected);
    } else {
        EXPECT_TRUE(found.empty()) << label << ": " << found.front();
    }
}

// The number of the page of an area-tree file holding the word (-1 when
// none does).
int pageOfWord(const std::string& tree, const std::string& word)
{
    const size_t at = tree.find(word);
    int page = 0;
    for (size_t p = tree.find("<PageViewportArea"); p != std::string::npos && p < at;
         p = tree.find("<PageViewportArea", p + 1))
        ++page;
    return at == std::string::npos ? -1 : page;
}

} // namespace

TEST(FloatsRandomDocuments, EndWithEveryWordOnce)
{
    if (const char* path = std::getenv("OYL_FLOAT_DOC_FILE")) {
        int pages = 0;
        const std::string fault
            = documentFault(fileText(path), &pages, {.overlaps = overlapsAsked(), .edgeOverlaps = overlapsAsked(),
                                                     .floatsOutside = overlapsAsked(),
                                                     .sideFloatsPastFoot = overlapsAsked(), .keeps = keepsAsked(),
                                                     .cutFloats = cutFloatsAsked(), .spanFloats = spanFloatsAsked(),
                                                     .sideUnderEdge = overlapsAsked(),
                                                     .narrowLines = narrowLinesAsked(),
                                                     .rowFloats = rowFloatsAsked(),
                                                     .floatsOverNotes = floatsOverNotesAsked(),
                                                     .reportedPastFoot = reportedPastFootAsked(),
                                                     .crossParts = crossPartsAsked(),
                                                     .anchors = anchorsAsked()});
        std::printf("%s: %d pages %s\n", path, pages, fault.empty() ? "ok" : fault.c_str());
        EXPECT_EQ(fault, "");
        return;
    }
    std::vector<uint32_t> seeds = seedsFromEnvironment("OYL_FLOAT_DOC_SEEDS");
    const bool exploring = !seeds.empty();
    if (!exploring)
        seeds = { 1, 2, 3, 10, 11, 35, 12, 27, 41, 50, 53, 57, 60, 67, 72, 96, 103, 169 };
    for (uint32_t seed : seeds) {
        const std::string doc = randomFloatDocument(seed);
        const char* dir = std::getenv("OYL_FLOAT_DOC_DIR");
        const std::string stem = dir ? std::string(dir) + "/seed" + std::to_string(seed) : std::string();
        if (dir)
            std::ofstream(stem + ".fo") << doc;
        int pages = 0;
        // The default seeds were chosen for lost and repeated words; some
        // still cut content off at a page's edge (run a range to see).
        const bool overlaps = exploring && overlapsAsked();
        const std::string fault = documentFault(doc, &pages, {.cutOffs = exploring, .overlaps = overlaps,
                                                              .edgeOverlaps = overlaps, .floatsOutside = overlaps,
                                                              .sideFloatsPastFoot = overlaps,
                                                              .treePath = dir ? (stem + ".xml").c_str() : nullptr,
                                                              .keeps = exploring && keepsAsked(),
                                                              .cutFloats = exploring && cutFloatsAsked(),
                                                              .spanFloats = exploring && spanFloatsAsked(),
                                                              .sideUnderEdge = overlaps,
                                                              .narrowLines = exploring && narrowLinesAsked(),
                                                              .rowFloats = exploring && rowFloatsAsked(),
                                                              .floatsOverNotes = exploring && floatsOverNotesAsked(),
                                                              .reportedPastFoot
                                                              = exploring && reportedPastFootAsked(),
                                                              .crossParts = exploring && crossPartsAsked(),
                                                              .anchors = exploring && anchorsAsked()});
        if (exploring)
            std::printf("seed %u: %d pages %s\n", seed, pages, fault.empty() ? "ok" : fault.c_str());
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}


// Documents cut down from generated ones that once lost or repeated words:
// each one shows a fault in a page or two (its comment says which). No
// line of theirs runs under a side float either.
TEST(FloatsRandomDocuments, ReducedDocumentsLayOutEveryWordOnce)
{
    const auto docs = documentsIn(OYL_TEST_DATA_DIR "/float-documents");
    for (const auto& [name, doc] : docs)
        EXPECT_EQ(documentFault(doc, nullptr), "") << name;
    EXPECT_FALSE(docs.empty()) << "no reduced float document";
}

// In the document of a side float held above its anchor (float-documents),
// the float was shifted up at the top of every column its anchor's lines
// were carried to, and the break before the column's first line sent them
// all on with it, column after column, until the restart of one was
// refused: its lines ran at full width under the float, words cut off, on
// a fourth page. The float goes on with its anchor's line and stands
// beside lines that clear it, on the page that holds that line.
TEST(FloatsRandomDocuments, ASideFloatHeldAboveItsAnchorLeavesNoColumnEmpty)
{
    const std::string doc
        = fileText(OYL_TEST_DATA_DIR "/float-documents/side-float-held-above-its-anchor-goes-on-with-its-line.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, {.overlaps = true}), "");
    EXPECT_EQ(pages, 3);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f4w0"), pageOfWord(tree, "p4w21"));
    EXPECT_EQ(pageOfWord(tree, "p4w14"), 2);
}

// In the document of a block anchor and its before float (float-documents),
// a taller before float whose anchor had gone on stood at the top of the
// second column of page 3; the break right behind the next block's anchor
// was taken for that column's top, and the anchor's 20pt float stayed on
// page 3 while all the block's lines went on. The float stands on the page
// of its block's first line.
TEST(FloatsRandomDocuments, ABlockAnchorAndItsFloatGoOnWithTheBlocksLines)
{
    const Formatted f = formatDocument(
        fileText(OYL_TEST_DATA_DIR "/float-documents/block-anchor-and-its-before-float-go-on-with-the-blocks-lines.fo"),
        60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f7w0"), pageOfWord(tree, "p6w0"));
    EXPECT_EQ(pageOfWord(tree, "f8w0"), pageOfWord(tree, "p7w4"));
}

// In the document of a side float without room (float-documents), the start
// float of the last paragraph was left behind in a column of the first
// page, past its foot, while its anchor went on to the last page: it stands
// on its anchor's page.
TEST(FloatsRandomDocuments, ASideFloatLeftBehindIsLaidOutOnItsAnchorsPage)
{
    const Formatted f = formatDocument(
        fileText(OYL_TEST_DATA_DIR "/float-documents/side-float-without-room-moves-on-once.fo"), 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f7w0"), pageOfWord(tree, "p7w14"));
    EXPECT_EQ(pageOfWord(tree, "f7w0"), f.pages);
}

// Side floats a little taller than a column their page's note shortens
// (float-documents). In the first, the search took the float for one no
// part holds and sought no break: it stood 141pt past column 1's foot, and
// the note went to page 2 while the line citing it stayed on page 1. The
// float's line opens column 2, the float 0.8pt past its foot there, and
// the note stands on its citation's page. Generated seed 531 showed it. In
// the second, a keep float far down a row's last column, the break before
// its line was refused as the float seemed taller than any part: the next
// page, which the note does not shorten, leaves it 0.8pt past the foot
// below its line rather than 44pt past the column's, over the note.
// Generated seed 928 showed it.
TEST(FloatsRandomDocuments, ASideFloatALittleTallerThanAColumnItsNoteShortensGoesOnWithItsLine)
{
    const struct {
        const char* file;
        const char* floatWord;
        const char* lineWord; // the first word of the float's line
        const char* wordBefore; // the word before it
        const char* noteWord;
        const char* citingWord;
        uint32_t seed;
    } cases[] = {
        { "side-float-a-little-taller-than-a-column-its-note-shortens-goes-on-with-its-line.fo", "f3w0", "p7w8",
          "p7w4", "n1bw0", "p7w16", 531 },
        { "keep-float-a-little-taller-than-a-last-column-its-note-shortens-goes-on-with-its-line.fo", "f4w0", "p8w7",
          "p8w6", "n2bw0", "p7w49", 928 },
    };
    for (const auto& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .floatsOverNotes = true, .reportedPastFoot = true}),
                  "")
            << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        const auto columnOf = [&tree](const char* word) {
            return keep_float_anchors::areaOfWholeWord(tree, word, "<ColumnReferenceArea");
        };
        EXPECT_EQ(columnOf(c.floatWord), columnOf(c.lineWord)) << c.file;
        EXPECT_EQ(columnOf(c.lineWord), columnOf(c.wordBefore) + 1) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.noteWord), pageOfWord(tree, c.citingWord)) << c.file;
        EXPECT_EQ(
            documentFault(randomFloatDocument(c.seed), nullptr, {.floatsOverNotes = true, .reportedPastFoot = true}),
            "")
            << c.seed;
    }
}

// Side floats taller than the columns their page's note shortens, but no
// taller than the page's region, anchored in a row's earlier column
// (float-documents). In the first, the search took the float for one no
// part holds and sought no break: it stood 99pt past column 1's foot, over
// the note. Its line goes on to the next page (through column 2, which the
// note shortens alike), and the float with it. In the second, the float
// went on to column 2 with its line, level with that column's first line:
// narrowed beside it, that line kept one word and sent the float's own text
// on, and the break before the float's line left the word standing at the
// float's width beside nothing. The break comes above column 2's first
// line, and the column is left to the next page. Generated seeds 917 and
// 608 showed them.
TEST(FloatsRandomDocuments, AFloatTallerThanTheColumnsItsNoteShortensGoesOnWithItsLine)
{
    const Checks notesChecks{.overlaps = true, .floatsOverNotes = true, .reportedPastFoot = true};
    const Checks linesChecks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    const struct {
        const char* file;
        const char* floatWord;
        const char* lineWord; // the first word of the float's line
        const char* noteWord; // the note that shortens the columns
        const char* stayingWord; // a word that stays on the note's page
    } cases[] = {
        { "float-taller-than-an-earlier-column-its-note-shortens-goes-on-with-its-line.fo", "f3w0", "p5w1", "n2bw0",
          "p4w10" },
        { "float-going-on-leaves-a-later-column-to-the-next-page.fo", "f7w0", "p17w1", "n5bw0", "p14w47" },
    };
    for (const auto& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, notesChecks), "") << c.file;
        EXPECT_EQ(documentFault(doc, nullptr, linesChecks), "") << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, c.floatWord), pageOfWord(tree, c.lineWord)) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.lineWord), pageOfWord(tree, c.stayingWord) + 1) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.noteWord), pageOfWord(tree, c.stayingWord)) << c.file;
    }
    for (const uint32_t seed : { 917u, 608u }) {
        const std::string generated = randomFloatDocument(seed);
        EXPECT_EQ(documentFault(generated, nullptr, {.floatsOverNotes = true, .reportedPastFoot = true}), "")
            << "seed " << seed;
        EXPECT_EQ(documentFault(generated, nullptr, linesChecks), "") << "seed " << seed;
    }
}

// A side float opening a block kept together at the top of a span, or of a
// page of one column (float-documents), fits the page only without the note
// that the next block cites: it stood 0.8pt over the note. The break before
// the citing block sends it on to page 2 with its note. Generated seed 50
// showed it (and 128 and 369, with the citation in a block kept to the
// float's).
TEST(FloatsRandomDocuments, ASideFloatOverANoteCitedBelowItsAnchorSendsTheCitationOn)
{
    for (const char* file : { "side-float-at-a-span-top-sends-a-note-cited-below-it-on.fo",
                              "side-float-at-a-page-top-sends-a-note-cited-below-it-on.fo" }) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, {.overlaps = true, .floatsOverNotes = true}), "") << file;
        EXPECT_EQ(pages, 2) << file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "f9w4"), 1) << file;
        EXPECT_EQ(pageOfWord(tree, "p15w7"), 1) << file;
        EXPECT_EQ(pageOfWord(tree, "p16w0"), 2) << file;
        EXPECT_EQ(pageOfWord(tree, "n1bw0"), 2) << file;
    }
    for (const uint32_t seed : { 50u, 128u, 369u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.floatsOverNotes = true}), "") << seed;
}

// A side float standing below its anchor's line, which cites a note, past
// the foot that note leaves but not past the page's (float-documents): the
// text fit the page, and the search that followed the note's growth looked
// for no cut float, so the float stood 5pt over the note. The break before
// the line sends it on with its note and the float. Generated seed 187
// showed it.
TEST(FloatsRandomDocuments, ASideFloatPastTheFootOnlyByTheNotesGoesOnWithItsLine)
{
    const std::string doc = fileText(OYL_TEST_DATA_DIR "/float-documents/"
                                                       "side-float-past-the-foot-only-by-the-notes-goes-on-"
                                                       "with-its-line.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, {.overlaps = true, .floatsOverNotes = true}), "");
    EXPECT_EQ(pages, 3);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p0w21"), 1);
    for (const char* word : { "p0w22", "n0bw0", "f0w0" })
        EXPECT_EQ(pageOfWord(tree, word), 2) << word;
    EXPECT_EQ(documentFault(randomFloatDocument(187), nullptr, {.floatsOverNotes = true}), "");
}

// A side float that no part holds below its anchor's line on a page whose
// notes left the flow shorter than the float (float-documents): the note is
// cited in the float's own line (the line, its note and the float fit no
// page), or in a later block (the float is too tall below its line for any
// part). The overrun report took such a float for one that breaks with the
// flow, and a float below a line opening its column was measured from that
// line's text, not from the top of its room: it stood over the note,
// unreported. Now it is reported, and the report pairs with the float over
// the notes. Generated seeds 120 and 389 (note in the float's line), 1045,
// 382, 66 and 897 showed it.
TEST(FloatsRandomDocuments, ASideFloatNoPartHoldsOverThePagesNotesIsReported)
{
    const struct {
        const char* file;
        const char* citingWord;
    } cases[] = {
        { "side-float-taller-than-the-flow-its-lines-note-leaves-is-reported.fo", "p2w3" },
        { "side-float-no-part-holds-over-a-note-cited-below-it-is-reported.fo", "p8w6" },
    };
    for (const auto& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .floatsOverNotes = true}), "") << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        EXPECT_EQ(std::count(f.messages.begin(), f.messages.end(), "0x3A02 Area overflow: fo:float (Page 1)."), 1)
            << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "n0bw0"), pageOfWord(tree, c.citingWord)) << c.file;
    }
    for (const uint32_t seed : { 120u, 389u, 1045u, 382u, 66u, 897u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.floatsOverNotes = true}), "") << seed;
}

namespace {

// Lays out the reduced float document `file` (float-documents): no fault,
// side floats past their flow's foot counted, `pages` pages, and each of
// `words` on the page paired with it.
void expectWordsOnPages(const char* file, int pages, std::initializer_list<std::pair<const char*, int>> words)
{
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
    int laidOut = 0;
    EXPECT_EQ(documentFault(doc, &laidOut, {.overlaps = true, .sideFloatsPastFoot = true}), "") << file;
    EXPECT_EQ(laidOut, pages) << file;
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended) << file;
    const std::string tree = saveText(*f.formatter->getAreaTree());
    for (const auto& [word, page] : words)
        EXPECT_EQ(pageOfWord(tree, word), page) << file << ": " << word;
}

} // namespace

// Side floats whose box of fixed height, on a page of one column, fits no
// page below its anchor's line (float-documents): each stood past page 1's
// foot, a word cut off. It goes on alone: its anchor stays on page 1, and
// it stands at the top of the first page that holds it whole, below no
// before float (one of 80pt took page 2's top in the second document), with
// no line under it. Generated seed 559 showed both.
TEST(FloatsRandomDocuments, ASideFloatNeverBelowItsAnchorsLineGoesOnAlone)
{
    struct Case {
        const char* file;
        int floatPage;
        int pages;
    };
    static constexpr Case kCases[] = {
        { "side-float-of-fixed-height-never-below-its-anchor-line-goes-on-alone.fo", 2, 2 },
        { "side-float-gone-on-alone-below-a-before-float-goes-on-again.fo", 3, 3 },
    };
    for (const Case& c : kCases)
        expectWordsOnPages(c.file, c.pages, { { "p15w9", 1 }, { "p15w17", 1 }, { "f8w0", c.floatPage } });
    EXPECT_EQ(documentFault(randomFloatDocument(559), nullptr, {.overlaps = true, .sideFloatsPastFoot = true}), "");
}

// A side float whose content fits above the foot but whose after border
// and padding do not (float-documents): counted by its content alone, the
// box was kept whole and hung 5pt into the page's margin. It is cut above
// its last block, which goes on to the top of page 2 with the text beside
// it there. A report's figure box showed it.
TEST(FloatsRandomDocuments, ASideFloatWhoseAfterBorderAloneCrossesTheFootIsCut)
{
    expectWordsOnPages("side-float-whose-after-border-alone-crosses-the-foot-is-cut-above-it.fo", 2,
                       { { "p1w9", 1 }, { "f1w1", 1 }, { "f2w0", 2 }, { "p1w10", 2 } });
}

// A side float that would stand wholly past the foot below a line opening
// its column (at the top, or below a keep before float anchored in it) goes
// on alone: a break before that line places it no higher. So does one on a
// page of one column that a fresh page holds only without that line and
// its keep before float above it, though its box starts above the foot.
// Left there, its words were cut off (and in the third document the line
// came to stand wholly past the foot too). The line stays on page 1.
// Generated seeds 832, 1040 and 1188 showed it.
TEST(FloatsRandomDocuments, ASideFloatPastTheFootBelowALineOpeningItsColumnGoesOnAlone)
{
    struct Case {
        const char* file;
        const char* floatWord;
        const char* lineWord;
        int pages;
    };
    static constexpr Case kCases[] = {
        { "side-float-below-a-line-under-its-kept-before-float-goes-on-alone.fo", "f11w0", "p14w12", 2 },
        { "second-side-float-of-a-line-opening-its-column-goes-on-alone.fo", "f1w0", "p1w15", 3 },
        { "side-float-cut-past-the-foot-beside-a-line-under-its-kept-before-float-goes-on-alone.fo", "f1w0", "p1w0",
          2 },
    };
    for (const Case& c : kCases)
        expectWordsOnPages(c.file, c.pages, { { c.lineWord, 1 }, { c.floatWord, 2 } });
    for (uint32_t seed : { 832u, 1040u, 1188u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.overlaps = true, .sideFloatsPastFoot = true}), "")
            << seed;
}

// A side float that went on once, to a part where floats that stay stand
// above it, goes on again where it stands past that part's foot and an
// empty part holds it: here a box that keeps with its anchor, whose anchor
// stands on an earlier page (it has left that page already). It stood past
// the foot, its box cut off. Generated seed 735 showed it.
TEST(FloatsRandomDocuments, ASideFloatThatWentOnGoesOnAgainBelowFloatsThatStay)
{
    struct Case {
        const char* file;
        const char* floatWord;
        int floatPage;
        int pages;
    };
    static constexpr Case kCases[] = {
        { "keep-side-float-gone-on-past-a-page-of-floats-goes-on-again.fo", "f12w0", 3, 3 },
    };
    for (const Case& c : kCases)
        expectWordsOnPages(c.file, c.pages, { { c.floatWord, c.floatPage } });
    for (uint32_t seed : { 735u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.overlaps = true, .sideFloatsPastFoot = true}), "")
            << seed;
}

// A side float carried into the next column, below a before float anchored
// after it and a float that keeps with its anchor's line, where the break
// falls before all of that column's text: the keep float goes on with its
// line, and the before float gives way, so the side float rises to the
// column's top. The keep float held the other from giving way, and the
// column was left with the side float standing past its foot below the
// before float (the reduced document; generated seed 957, overlap checks).
TEST(FloatsRandomDocuments, FloatsAboveACarriedSideFloatGiveWayWhereTheColumnsTextGoesOn)
{
    const char* file = "next-side-float-below-floats-whose-text-goes-on-rises-to-the-column-top.fo";
    expectWordsOnPages(file, 2, { { "f8w0", 1 }, { "f9w0", 2 }, { "f10w0", 2 }, { "p12w21", 2 } });
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
    EXPECT_EQ(documentFault(doc, nullptr, {.keeps = true}), "");
    EXPECT_EQ(documentFault(randomFloatDocument(957), nullptr, {.overlaps = true, .sideFloatsPastFoot = true}), "");
}

// A side float below a line opening its part goes on alone only where that
// line stays: where the line does not fit the part either and a fresh page
// holds it, the line goes on, and the float with it. A trial set a span
// below a page's filled columns, in a flow with no room even for its line;
// sent on alone from there, its keep float stood alone on a page after its
// line's (the reduced document; generated seed 563).
TEST(FloatsRandomDocuments, ASideFloatOfAnOpeningLineThatGoesOnStaysWithIt)
{
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/keep-side-float-of-a-span-line-that-goes-on-stays-with-it.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, {.overlaps = true, .sideFloatsPastFoot = true, .keeps = true}), "");
    EXPECT_EQ(pages, 5);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f8w0"), 5);
    EXPECT_EQ(pageOfWord(tree, "p15w0"), 5);
    EXPECT_EQ(documentFault(randomFloatDocument(563), nullptr, {.keeps = true}), "");
}

// A row below a span opened by a paragraph whose lines are all held to the
// next (the keep a float gives its anchor's line reached every line cut from
// it), anchoring an after float that keeps with its line (float-documents):
// that first piece fits the row's first column only without the float. The
// row found no break and the rest of the document ran past the column's
// foot. The row goes on to page 3, and the span with it where it is kept
// with the row. Generated seed 1176 showed it.
TEST(FloatsRandomDocuments, ARowWhoseFirstPieceFitsOnlyWithoutItsKeepFloatGoesOn)
{
    const struct {
        const char* file;
        int pages;
        int spanPage;
        int nextFloatPage;
    } cases[] = {
        { "row-opened-by-lines-held-to-a-keep-floats-anchor-goes-on.fo", 3, 2, 3 },
        { "row-opened-by-lines-held-to-a-keep-floats-anchor-goes-on-with-its-span.fo", 4, 3, 4 },
    };
    for (const auto& c : cases)
        expectWordsOnPages(c.file, c.pages,
                           { { "p4w53", c.spanPage }, { "p5w0", 3 }, { "f4w0", 3 }, { "p6w28", 3 },
                             { "f5w0", c.nextFloatPage } });
    EXPECT_EQ(documentFault(randomFloatDocument(1176), nullptr), "");
}

// A side float of fixed height whose line opens a row below a span, too
// short for it, with a later line of its block anchoring a keep float
// (float-documents): the break before the kept line sent that line on with
// its float and left the side float standing past the row's foot, over the
// page's edge. Its line goes on too, the block with it. Generated seed 949
// showed it, over a row a page's note shortened.
TEST(FloatsRandomDocuments, ASideFloatOpeningAShortRowGoesOnWithItsLineBehindAKeptLine)
{
    const char* file = "side-float-opening-a-short-row-goes-on-with-its-line-behind-a-kept-line.fo";
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
    EXPECT_EQ(documentFault(doc, nullptr, {.keeps = true, .spanFloats = true, .rowFloats = true}), "");
    expectWordsOnPages(file, 2, { { "p0w0", 1 }, { "p6w0", 2 }, { "f2w0", 2 }, { "p6w6", 2 }, { "f3w0", 2 } });
    EXPECT_EQ(documentFault(randomFloatDocument(949), nullptr,
                            {.spanFloats = true, .rowFloats = true, .floatsOverNotes = true}),
              "");
}

// A before float that keeps with its anchor, opening a block, which no page
// holds with the block's first line (float-documents): the break at the top
// of each part, below the block's anchor, sent the float on with its block
// every time, leaving page after page empty. The float and the first line
// stand together on the first part that takes the float (the line 0.8pt
// into the foot, as an inline anchor's line does), the rest goes on.
// Generated seed 1073 showed it: its last page held all that followed, cut
// off.
TEST(FloatsRandomDocuments, AKeepFloatOpeningABlockNoPageHoldsWithItsFirstLineStandsWithIt)
{
    struct Case {
        const char* file;
        int pages;
        int floatPage;
    };
    static constexpr Case kCases[] = {
        { "keep-before-float-opening-a-block-no-page-holds-with-its-first-line-in-columns.fo", 2, 1 },
        { "keep-before-float-opening-a-block-no-page-holds-with-its-first-line.fo", 3, 2 },
    };
    for (const Case& c : kCases)
        expectWordsOnPages(c.file, c.pages, { { "f11w0", c.floatPage }, { "p0", c.floatPage }, { "q39", c.pages } });
    EXPECT_EQ(documentFault(randomFloatDocument(1073), nullptr), "");
}

// In the document of a before float that never fits above its anchor's line
// (float-documents), the float stood at the top of every page before its
// anchor, each page holding one line: the anchor's paragraph ends on the
// second page, whole, and the float opens the third. The page the float
// took first is laid out again without it and filled (it once kept the one
// line that stood beside the float, the rest of its text moved on).
TEST(FloatsRandomDocuments, ABeforeFloatTallerThanItsRoomWaitsForItsAnchorsPage)
{
    const Formatted f = formatDocument(
        fileText(OYL_TEST_DATA_DIR "/float-documents/before-float-never-above-its-anchor-line.fo"), 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p6w29"), 2);
    EXPECT_EQ(pageOfWord(tree, "p6w57"), 2);
    EXPECT_EQ(pageOfWord(tree, "p9w0"), 2);
    EXPECT_EQ(pageOfWord(tree, "p9w8"), 2);
    EXPECT_EQ(pageOfWord(tree, "f5w0"), 3);
    EXPECT_EQ(f.pages, 3);
}

// In the document of a note cited under a before float that goes on
// (float-documents), the page's break sends the float on with its anchor,
// and the note of the line that stays went on to the next page: it was
// weighed with the float still standing above its line, taking the room.
// Each note stands on its citation's page.
TEST(FloatsRandomDocuments, ANoteCitedUnderABeforeFloatGoingOnStaysBesideItsLine)
{
    const Formatted f = formatDocument(fileText(OYL_TEST_DATA_DIR
        "/float-documents/note-cited-under-a-before-float-going-on-stays-beside-its-line.fo"), 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "n0bw0"), pageOfWord(tree, "p0w0"));
    EXPECT_EQ(pageOfWord(tree, "n1bw0"), pageOfWord(tree, "p1w0"));
    EXPECT_EQ(pageOfWord(tree, "f0w0"), pageOfWord(tree, "p1w17"));
}

// An after float closed behind other floats and reopened in the next column
// when its column was split stood there at the foot before its anchor was
// laid out again; met again on the paragraph's line being built, the anchor
// seemed to leave it room, and the column's break, searched without floats,
// kept the anchor's line under the float (page 4's second column). The
// float, which may move on, goes on instead, and no line stands under it.
TEST(FloatsRandomDocuments, AnAfterFloatReopenedAboveItsAnchorsLineGoesOn)
{
    const std::string doc
        = fileText(OYL_TEST_DATA_DIR "/float-documents/after-float-reopened-above-its-anchors-line-goes-on.fo");
    EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .edgeOverlaps = true, .floatsOutside = true,
                                           .sideFloatsPastFoot = true}), "");
}

// A start float 188pt tall below the line opening a 198pt column runs past
// the foot wherever it goes, and the after float anchored in the
// paragraph's last line, placed at the foot over it, gives way to it. The
// break then sends that line on to the next column: the float, closed, was
// kept closed there beside its anchor and went on a column further, alone
// (in generated document 213, alone on a page more). It stands with its
// line, below no side float, in the reduced document and in 213 (13 pages).
TEST(FloatsRandomDocuments, AnAfterFloatThatGaveWayToASideFloatGoesOnWithItsLine)
{
    const auto check = [](const std::string& doc, const char* floatWord, const char* lineWord, int pages,
                          const char* what) {
        const Checks checks{.overlaps = true, .edgeOverlaps = true, .sideUnderEdge = true};
        int laidOut = 0;
        EXPECT_EQ(documentFault(doc, &laidOut, checks), "") << what;
        EXPECT_EQ(laidOut, pages) << what;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << what;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(keep_float_anchors::areaOfWholeWord(tree, floatWord, "<ColumnReferenceArea"),
                  keep_float_anchors::areaOfWholeWord(tree, lineWord, "<ColumnReferenceArea"))
            << what;
    };
    check(fileText(OYL_TEST_DATA_DIR
                   "/float-documents/after-float-that-gave-way-to-a-side-float-goes-on-with-its-line.fo"),
          "f11w0", "p15w11", 2, "reduced document");
    check(randomFloatDocument(213), "f11w0", "p15w11", 13, "seed 213");
}

// An end float 164pt tall anchored at the foot of page 1 moves on to the top
// of page 2, where an after float anchored on page 1 stands at the foot, and
// the note of the next paragraph leaves the page 163.2pt: no page seemed to
// hold the side float, and it stayed. The page's break sent that paragraph
// and its note on, leaving the page to the two floats, the side float 70pt
// inside the after float. The after float goes on with the text, and the
// side float, which a page without notes holds, stands alone (263 too).
TEST(FloatsRandomDocuments, AnAfterFloatBelowASideFloatLeftAmongFloatsGoesOnWithTheText)
{
    const std::string doc = fileText(OYL_TEST_DATA_DIR "/float-documents/"
                                                       "after-float-below-a-side-float-left-among-floats-goes-on-"
                                                       "with-the-text.fo");
    const Checks checks{.overlaps = true, .edgeOverlaps = true, .sideUnderEdge = true};
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 4);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f3w0"), 2);
    EXPECT_EQ(pageOfWord(tree, "f1w0"), pageOfWord(tree, "p6w0"));
    EXPECT_EQ(documentFault(randomFloatDocument(263), nullptr, checks), "");
}

namespace {

// The document with its first plain after float given each move kind in
// turn ("" leaves it as written); empty when it holds no plain after float.
std::vector<std::pair<const char*, std::string>> afterFloatMoveKindVariants(const std::string& doc)
{
    const std::string plain = "<fo:float kwr:float-y=\"after\">";
    const size_t at = doc.find(plain);
    std::vector<std::pair<const char*, std::string>> variants;
    if (at == std::string::npos)
        return variants;
    for (const char* kind : { "", "auto-move", "keep", "shift", "defer", "next" }) {
        std::string variant = doc;
        if (*kind)
            variant.replace(at, plain.size(),
                            std::string("<fo:float kwr:float-y=\"after\" kwr:float-move=\"") + kind + "\">");
        variants.emplace_back(kind, std::move(variant));
    }
    return variants;
}

} // namespace

// An after float that a note cited on its page leaves no room for, placed
// again in its column when that column broke, closed there and stayed:
// nothing carried it on, and it stood over the column's lines, its head
// above the column. It goes on with the content, whatever its move kind
// (one of move kind next went on anyway). The reduced document and the
// generated documents that showed it end with no line inside the float and
// the float inside its column.
TEST(FloatsRandomDocuments, AnAfterFloatClosedWhenPlacedAgainGoesOn)
{
    const Checks checks{.edgeOverlaps = true, .floatsOutside = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/after-float-a-note-leaves-no-room-for-when-placed-again-goes-on.fo");
    const std::vector<std::pair<const char*, std::string>> variants = afterFloatMoveKindVariants(doc);
    ASSERT_FALSE(variants.empty());
    for (const auto& [kind, variant] : variants) {
        EXPECT_EQ(documentFault(variant, nullptr, checks), "") << "move kind '" << kind << "'";
    }
    for (uint32_t seed : { 874u, 1028u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A flow ending in a part that the page's notes make too short for an
// open after float anchored before it left the float there, over the
// part's lines with its head above the part: no break came to place it
// again. It goes on to the next page. The reduced documents (one whose
// float went to its column when it found no room below its anchor's
// line, with every move kind; one whose float went on into the last
// column before the note shortened it) end with no line inside the float
// and the float inside its column.
TEST(FloatsRandomDocuments, AnAfterFloatANoteLeavesTooShortAtTheFlowsEndGoesOn)
{
    const Checks checks{.edgeOverlaps = true, .floatsOutside = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/after-float-a-note-leaves-no-room-for-at-the-flows-end-goes-on.fo");
    const std::vector<std::pair<const char*, std::string>> variants = afterFloatMoveKindVariants(doc);
    ASSERT_FALSE(variants.empty());
    for (const auto& [kind, variant] : variants) {
        int pages = 0;
        EXPECT_EQ(documentFault(variant, &pages, checks), "") << "move kind '" << kind << "'";
        EXPECT_EQ(pages, 2) << "move kind '" << kind << "'";
    }
    const std::string carried = fileText(
        OYL_TEST_DATA_DIR "/float-documents/after-float-carried-into-the-last-column-a-note-shortens-goes-on.fo");
    EXPECT_EQ(documentFault(carried, nullptr, checks), "");
}

// A keep before float that cannot stand above its anchor's line in any
// column of the page, whose anchor a restart took out of the tree, was
// carried open ahead of that anchor: it took the top of each column it
// came to, and each kept a single line below it, page after page. It goes
// on closed until its anchor is laid out again. The reduced document and
// the generated documents that showed it keep their pages few (seed 628
// once the after float ahead of its keep float went on past a note; 341
// one fewer once a keep float going on with its line from a column of a
// page holding notes left that column to be laid out again without it).
TEST(FloatsRandomDocuments, AKeepFloatAheadOfItsDroppedAnchorGoesOnClosed)
{
    const Checks checks{.edgeOverlaps = true, .floatsOutside = true, .keeps = true};
    const std::string doc
        = fileText(OYL_TEST_DATA_DIR "/float-documents/keep-float-ahead-of-its-dropped-anchor-goes-on-closed.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 3);
    struct Case {
        uint32_t seed;
        int pages;
    };
    for (const Case c : { Case { 341, 14 }, Case { 628, 15 } }) {
        EXPECT_EQ(documentFault(randomFloatDocument(c.seed), &pages, checks), "") << "seed " << c.seed;
        EXPECT_EQ(pages, c.pages) << "seed " << c.seed;
    }
}

// A keep float that the column of its anchor's line cannot hold goes on
// into the page's next column, beside its line: made for it where the flow
// ends in an earlier column (the reduced document), and with the line
// opening a later column, the line goes on with it to the next page (the
// column is left empty). A fresh page took the float, a page away from its
// line (generated seed 1010, both ways).
TEST(FloatsRandomDocuments, AKeepFloatAColumnCannotHoldStaysOnItsLinesPage)
{
    const Checks checks{.edgeOverlaps = true, .floatsOutside = true, .keeps = true};
    const char* file = "keep-float-at-the-flows-end-goes-on-into-the-pages-next-column.fo";
    expectWordsOnPages(file, 1, { { "f5w0", 1 }, { "p5w0", 1 } });
    EXPECT_EQ(documentFault(fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file), nullptr, checks), "");
    int pages = 0;
    EXPECT_EQ(documentFault(randomFloatDocument(1010), &pages, checks), "");
    EXPECT_EQ(pages, 4);
}

namespace {

// Two columns of 284pt: a paragraph of `lead` words fills part of column 1;
// the next one opens with a start float of fixed 200pt height standing
// ahead of its text (its anchor stands ahead of the first line), and a keep
// float anchored in its first line; `words` words follow.
std::string blockOpenedByAFixedFloat(int lead, int words)
{
    std::string doc = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\""
                      " xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\"><fo:layout-master-set>"
                      "<fo:simple-page-master master-name=\"p\" page-width=\"250pt\" page-height=\"304pt\" "
                      "margin=\"10pt\"><fo:region-body column-count=\"2\" column-gap=\"10pt\"/>"
                      "</fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
                      "<fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"9pt\"><fo:block>";
    for (int w = 0; w < lead; ++w)
        doc += (w ? " p0w" : "p0w") + std::to_string(w);
    doc += "</fo:block><fo:block><fo:float float=\"start\"><fo:block-container id=\"f0\" width=\"50pt\" "
           "height=\"200pt\"><fo:block>f0w0 f0w1</fo:block></fo:block-container></fo:float>p1w0 "
           "<fo:float float=\"start\" kwr:float-move=\"keep\"><fo:block-container id=\"f1\" width=\"80pt\">"
           "<fo:block>f1w0</fo:block></fo:block-container></fo:float>";
    for (int w = 1; w < words; ++w)
        doc += " p1w" + std::to_string(w);
    return doc + "</fo:block></fo:flow></fo:page-sequence></fo:root>";
}

} // namespace

// A paragraph opening with a fixed 200pt start float ahead of its text and
// a keep float in its first line, low in column 1: the floats fit no part
// of column 1 below the paragraph's top, and column 2 holds them. The
// break before the paragraph was refused: looking for its first line, the
// check whether the next column holds the floats stopped at the anchor
// standing ahead of it. Both floats stood past column 1's foot, a word cut
// off. The paragraph now opens column 2 with its floats.
TEST(FloatsRandomDocuments, ABlockOpenedByAFixedFloatGoesToTheNextColumnWithIt)
{
    struct Case {
        int lead;
        int words;
        int pages;
    };
    static constexpr Case kCases[] = {
        { 30, 10, 1 }, // the paragraph fits column 2
        { 40, 10, 1 },
        { 40, 60, 2 }, // its text runs on to page 2
    };
    for (const Case& c : kCases) {
        const std::string doc = blockOpenedByAFixedFloat(c.lead, c.words);
        const std::string label = std::to_string(c.lead) + " words above, " + std::to_string(c.words) + " in the paragraph";
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, {.overlaps = true, .edgeOverlaps = true, .floatsOutside = true,
                                              .sideFloatsPastFoot = true}), "") << label;
        EXPECT_EQ(pages, c.pages) << label;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << label;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "f0w0"), 1) << label;
        EXPECT_EQ(pageOfWord(tree, "f1w0"), pageOfWord(tree, "p1w0")) << label;
    }
}

namespace {

// A page 200pt tall inside its margins, of two columns or one, whose flow
// opens with a block (spanning both columns when asked, with the keep
// given) whose first word anchors a before float of the given height; the
// block's other words follow.
std::string blockUnderBeforeFloat(bool columns, bool span, const char* keep, int floatHeight, int words)
{
    std::string doc = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
                      "<fo:simple-page-master master-name=\"p\" page-width=\"250pt\" page-height=\"220pt\" "
                      "margin=\"10pt\"><fo:region-body";
    doc += columns ? " column-count=\"2\" column-gap=\"10pt\"" : "";
    doc += "/></fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
           "<fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"9pt\"><fo:block";
    doc += span ? " span=\"all\"" : "";
    doc += *keep ? std::string(" ") + keep + "=\"always\"" : std::string();
    doc += ">p0w0<fo:float float=\"before\"><fo:block-container height=\"" + std::to_string(floatHeight)
        + "pt\"><fo:block>f0w0</fo:block></fo:block-container></fo:float>";
    for (int w = 1; w < words; ++w)
        doc += " p0w" + std::to_string(w);
    return doc + "</fo:block></fo:flow></fo:page-sequence></fo:root>";
}

} // namespace

// A block opening the flow whose first line anchors a before float that,
// with the block's lines, overfills the page. A block kept together stood
// below the float with its last lines past the foot; it now stays whole on
// page 1 and the float goes on to page 2. A spanning block left page 1
// blank (the span, free to leave the empty row of columns above it, went
// on whole to page 2, where the same happened). Each ends with every word
// once, nothing cut off, the block's first word on page 1, and the float
// on page 1 only where the block may be broken below it.
TEST(FloatsRandomDocuments, ABeforeFloatGivesWayToTheBlockItOverfillsThePageWith)
{
    struct Case {
        bool columns;
        bool span;
        const char* keep; // "" for none
        int floatHeight;
        int words;
        int floatPage;
        int pages;
    };
    const Case cases[] = {
        { true, true, "keep-together.within-page", 190, 9, 2, 2 },
        { true, true, "keep-together.within-page", 180, 9, 1, 2 }, // the block's last line fits: kept
        { false, false, "keep-together.within-page", 190, 9, 2, 2 },
        { false, false, "keep-together.within-column", 190, 9, 2, 2 },
        // Not kept: the float stays, the block is broken below it.
        { true, true, "", 190, 9, 1, 2 },
        { true, true, "", 150, 300, 1, 4 },
        // In a column that is not the page's last a keep within the page
        // does not hold: the block goes on into column 2.
        { true, false, "keep-together.within-page", 190, 9, 1, 1 },
    };
    for (const Case& c : cases) {
        const std::string doc = blockUnderBeforeFloat(c.columns, c.span, c.keep, c.floatHeight, c.words);
        const std::string label = std::string(c.columns ? "two columns" : "one column") + (c.span ? ", span" : "")
            + ", " + (*c.keep ? c.keep : "no keep") + ", " + std::to_string(c.floatHeight) + "pt float, "
            + std::to_string(c.words) + " words";
        EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "") << label;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << label;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "p0w0"), 1) << label;
        EXPECT_EQ(pageOfWord(tree, "f0w0"), c.floatPage) << label;
        EXPECT_EQ(f.pages, c.pages) << label;
    }
}

namespace {

// What a renderer would draw of the page: each area's kind, place and
// size, and the text of each text area, in tree order.
std::string pagePrint(Area* page)
{
    std::string out;
    for (KwNode* n = page; n; n = n->getNextInSubtree(page)) {
        auto* area = kw_cast<Area>(n);
        if (!area)
            continue;
        std::string name;
        area->getLocalName().toString().toUTF8String(name);
        out += name + " " + std::to_string(area->getIPDim().getValue()) + "x"
            + std::to_string(area->getBPDim().getValue());
        if (auto* text = kw_cast<TextArea>(area)) {
            std::string t;
            text->getText().toUTF8String(t);
            out += " \"" + t + "\"";
        }
        out += "\n";
    }
    return out;
}

// The document without its comments (which name the words they describe).
std::string withoutComments(std::string doc)
{
    for (size_t at = doc.find("<!--"); at != std::string::npos; at = doc.find("<!--", at))
        doc.erase(at, doc.find("-->", at) + 3 - at);
    return doc;
}

} // namespace

// A renderer draws each page from the moment it is handed out, while layout
// goes on with the next ones: a restart there must not edit a page already
// out. Documents whose restarts on a new page take back a note or a float
// from the page before (a column set moving on whole under a span, seeds
// 53 and 72): every page is the same at the end of the run as when it was
// handed out, each word stands once, and no note stands before its
// citation.
TEST(FloatsRandomDocuments, PagesHandedOutStayAsTheyWere)
{
    struct Case {
        std::string name;
        std::string doc;
    };
    const std::vector<Case> cases {
        { "column set goes on", fileText(OYL_TEST_DATA_DIR "/layout/footnote-stands-once-when-its-column-set-goes-on.fo") },
        { "seed 53", randomFloatDocument(53) },
        { "seed 72", randomFloatDocument(72) },
    };
    for (const Case& c : cases) {
        KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        formatter->setKeepDomTree(true);
        formatter->getFOTree()->loadXml(c.doc);
        formatter->startFormatting();
        std::vector<std::pair<KwPtr<Area>, std::string>> handedOut;
        for (int calls = 0; calls < 200 && handedOut.size() < 60; ++calls) {
            Area* page = formatter->nextPage();
            if (page)
                handedOut.emplace_back(KwPtr<Area>(page), pagePrint(page));
            else if (formatter->hasError())
                formatter->popError();
            else
                break;
        }
        ASSERT_TRUE(formatter->isDoneFormatting()) << c.name;
        for (const auto& [page, print] : handedOut)
            EXPECT_EQ(pagePrint(page.get()), print) << c.name << ", page " << page->getAbsPageNumber();
        const std::map<std::string, int> got
            = generatedWords(areaTreeTexts(saveText(*formatter->getAreaTree())));
        EXPECT_EQ(got, generatedWords(withoutComments(c.doc))) << c.name;
        // A restart that took its note back from a page handed out would
        // leave the note on that page, before its citation's page.
        const auto pageHolding = [&](const std::string& text) {
            for (const auto& [page, print] : handedOut)
                if (print.find(text) != std::string::npos)
                    return page->getAbsPageNumber();
            return 0;
        };
        for (int n = 0; pageHolding("[n" + std::to_string(n) + "]") != 0; ++n)
            EXPECT_GE(pageHolding("\"n" + std::to_string(n) + "bw0"),
                      pageHolding("[n" + std::to_string(n) + "]"))
                << c.name << ", note n" << n;
    }
}

// The overlap check itself, on an area tree of a line beside a start float
// read back from the area-tree file: the tree as laid out has no line under
// the float; the same tree with the line widened to the flow's start has
// one, and only that line is named.
TEST(FloatsRandomDocuments, TheOverlapCheckFindsALineUnderASideFloat)
{
    const std::string laidOut
        = fileText(OYL_TEST_DATA_DIR "/layout/floats-start-after-restart-first-line.xml");
    EXPECT_TRUE(line_float_overlaps::linesUnderSideFloats(*loadText(laidOut)).empty());

    const std::string beside = "left-position=\"50pt\" width=\"150pt\"";
    const size_t at = laidOut.find(beside);
    ASSERT_NE(at, std::string::npos);
    std::string widened = laidOut;
    widened.replace(at, beside.size(), "width=\"200pt\"");
    const std::vector<std::string> under = line_float_overlaps::linesUnderSideFloats(*loadText(widened));
    ASSERT_EQ(under.size(), 1u);
    EXPECT_NE(under.front().find("line 'a b c d e f g h i j k l m n o p q'"), std::string::npos) << under.front();

    // A line that only touches the float's edge (within the room tolerance)
    // is beside it.
    std::string touching = laidOut;
    touching.replace(at, beside.size(), "left-position=\"49.98pt\" width=\"150.02pt\"");
    EXPECT_TRUE(line_float_overlaps::linesUnderSideFloats(*loadText(touching)).empty());
}

// The check of lines inside before and after floats, on the area tree of a
// page whose paragraphs stand below two stacked before floats: as laid out
// no line is inside a float (their own lines are not compared); the first
// paragraph's line moved up into the second float is found, and only it.
TEST(FloatsRandomDocuments, TheEdgeFloatCheckFindsALineInsideABeforeFloat)
{
    const std::string laidOut = fileText(OYL_TEST_DATA_DIR "/layout/floats-before-and-side.xml");
    EXPECT_TRUE(line_float_overlaps::linesUnderEdgeFloats(*loadText(laidOut)).empty());

    const std::string below = "<LineArea is-first=\"true\" is-last=\"true\" top-position=\"103pt\"";
    const size_t at = laidOut.find(below);
    ASSERT_NE(at, std::string::npos);
    std::string movedUp = laidOut;
    movedUp.replace(at, below.size(), "<LineArea is-first=\"true\" is-last=\"true\" top-position=\"70pt\"");
    const std::vector<std::string> inside = line_float_overlaps::linesUnderEdgeFloats(*loadText(movedUp));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_NE(inside.front().find("line 'First paragraph above the anchor.' [0.00,70.00"), std::string::npos)
        << inside.front();
    EXPECT_NE(inside.front().find("under float [0.00,62.00 300.00x40.00]"), std::string::npos) << inside.front();
}

// The check of side floats inside before and after floats, on the area tree
// of a page whose side floats stand below two stacked before floats: as
// laid out, or raised until it touches the lower float, the first side
// float stands clear of them; raised into that float it is named, and only
// it.
TEST(FloatsRandomDocuments, TheEdgeFloatCheckFindsASideFloatInsideABeforeFloat)
{
    const std::string laidOut = fileText(OYL_TEST_DATA_DIR "/layout/floats-before-and-side.xml");
    const std::string placed = "top-position=\"150pt\" bottom-position=\"118pt\" right-position=\"212pt\"";
    ASSERT_NE(laidOut.find(placed), std::string::npos);
    struct Case {
        const char* top;
        const char* found; // empty: no side float inside an edge float
    };
    for (const Case& c : std::initializer_list<Case> {
             { "150", "" },
             { "102", "" },
             { "80", "page 1: side float [0.00,80.00 88.00x32.00] under float [0.00,62.00 300.00x40.00]" } }) {
        std::string raised = laidOut;
        raised.replace(raised.find(placed), placed.size(),
                       std::string("top-position=\"") + c.top + "pt\" right-position=\"212pt\"");
        expectFoundAlone(line_float_overlaps::sideFloatsUnderEdgeFloats(*loadText(raised)), c.found, c.top);
    }
}

// The check of floats at a flow's edges, on the area tree of a before float
// at the top of column 2 read back from the area-tree file: the tree as
// laid out has no line under the float; with the float moved 40pt down
// the four lines it then covers are named, and only those.
TEST(FloatsRandomDocuments, TheOverlapCheckFindsALineUnderABeforeFloat)
{
    const std::string laidOut = fileText(
        OYL_TEST_DATA_DIR "/layout/floats-before-float-joined-back-for-balancing-goes-on-with-its-anchor.xml");
    EXPECT_TRUE(line_float_overlaps::linesUnderEdgeFloats(*loadText(laidOut)).empty());

    // The float is placed from the column's after edge in the file.
    const std::string key = "bottom-position=\"";
    const size_t at = laidOut.find(key, laidOut.find("<AbsoluteFloatArea"));
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + key.size();
    const size_t to = laidOut.find("pt\"", from);
    std::string lowered = laidOut;
    lowered.replace(from, to - from, std::to_string(std::stof(laidOut.substr(from, to - from)) - 40));
    const std::vector<std::string> under = line_float_overlaps::linesUnderEdgeFloats(*loadText(lowered));
    ASSERT_EQ(under.size(), 4u);
    EXPECT_NE(under.front().find("line 'p0w49 p0w50 p0w51'"), std::string::npos) << under.front();
    EXPECT_NE(under.back().find("line 'p0w58 p0w59 p0w60'"), std::string::npos) << under.back();
}

namespace {

// The area-tree file of a page whose span (two lines, a 30pt side float at
// 21.6pt, `start` from the span's start edge, `height` tall) ends at
// 86.4pt above a row of two columns (two lines in column 1, one in column
// 2): the page a span's float that no part holds left over the row below.
std::string crossPartsTree(const std::string& start, const std::string& height)
{
    // A line of one text area, `top`, `left` and `width` in points.
    const auto line = [](const char* top, const char* left, const char* width, const char* text) {
        const std::string place = std::string("top-position=\"") + top + "pt\" left-position=\"" + left + "pt\"";
        return "<LineArea " + place + " width=\"" + width + "pt\" height=\"9pt\"><TextArea " + place
            + " width=\"" + width + "pt\" height=\"9pt\" text=\"" + text + "\"/></LineArea>";
    };
    // A part of the main area at `top` and `left`, 110pt wide unless a span.
    const auto part = [](const char* kind, const char* top, const char* left, const char* width,
                         const std::string& content) {
        const std::string box = std::string(" width=\"") + width + "pt\" height=\"" + (*top == '0' ? "86.4" : "44.6")
            + "pt\"";
        return std::string("<") + kind + " top-position=\"" + top + "pt\" left-position=\"" + left + "pt\"" + box
            + "><NormalFlowReferenceArea" + box + "><BlockArea width=\"" + width + "pt\" height=\"20pt\">" + content
            + "</BlockArea>" + "</NormalFlowReferenceArea></" + kind + ">";
    };
    const std::string floatBox = "left-position=\"" + start + "pt\" width=\"30pt\" height=\"" + height + "pt\"";
    const std::string floatArea = "<RelativeFloatArea top-position=\"21.6pt\" " + floatBox
        + "><BlockViewportArea width=\"30pt\" height=\"" + height + "pt\"><FlowReferenceArea width=\"30pt\" height=\""
        + height + "pt\"><BlockArea width=\"30pt\" height=\"9pt\">" + line("0.9", "0", "30", "f2w0")
        + "</BlockArea></FlowReferenceArea></BlockViewportArea></RelativeFloatArea>";
    std::string span = part("SpanReferenceArea", "0", "0", "230",
                            line("11.7", "0", "230", "p3w8 p3w9") + line("22.5", "30", "200", "p3w15 p3w16"));
    span.insert(span.find("</NormalFlowReferenceArea>"), floatArea);
    return "<AreaRoot xmlns=\"http://www.corvane.example/loomset/ns/area-tree\" version=\"600.0\">"
           "<PageViewportArea width=\"250pt\" height=\"151pt\" page-number=\"1\">"
           "<PageReferenceArea top-position=\"10pt\" left-position=\"10pt\" width=\"230pt\" height=\"131pt\">"
           "<RegionViewportArea width=\"230pt\" height=\"131pt\"><RegionReferenceArea width=\"230pt\" height=\"131pt\">"
           "<MainReferenceArea width=\"230pt\" height=\"131pt\">"
        + span
        + part("ColumnReferenceArea", "86.4", "0", "110",
               line("0.9", "0", "110", "p5w0 p5w1") + line("11.7", "0", "110", "p5w2 p5w3"))
        + part("ColumnReferenceArea", "86.4", "120", "110", line("0.9", "0", "110", "p5w4 p5w5"))
        + "</MainReferenceArea></RegionReferenceArea></RegionViewportArea></PageReferenceArea></PageViewportArea>"
          "</AreaRoot>";
}

} // namespace

// The check of lines under another part's side floats, on the page of a
// span whose float reaches down over the row of columns below it: each
// line of a column under the span's float is named, in the main area's
// offsets; a float that ends above the row leaves it clear. At the span's
// end edge the float stands over column 2 and over the span's own second
// line: that one is left to the check of a flow's lines against its own
// floats, and only the column's line is named here.
TEST(FloatsRandomDocuments, TheCrossPartsCheckFindsRowLinesUnderASpansSideFloat)
{
    struct Case {
        const char* start;
        const char* height;
        size_t found;
        const char* first;
    };
    for (const Case& c : std::initializer_list<Case> {
             { "0", "121", 2,
               "page 1: line 'p5w0 p5w1' [0.00,87.30 110.00x9.00] under float [0.00,21.60 30.00x121.00]" },
             { "0", "60", 0, "" },
             { "200", "121", 1,
               "page 1: line 'p5w4 p5w5' [120.00,87.30 110.00x9.00] under float [200.00,21.60 30.00x121.00]" } }) {
        KwPtr<AreaTree> tree = loadText(crossPartsTree(c.start, c.height));
        const std::vector<std::string> found = line_float_overlaps::linesUnderOtherPartsSideFloats(*tree);
        ASSERT_EQ(found.size(), c.found) << c.start << " " << c.height << ": " << (found.empty() ? "" : found.back());
        if (c.found) {
            EXPECT_EQ(found.front(), c.first);
        }
    }
    // The same float at the end edge stands over the span's own line too.
    EXPECT_EQ(line_float_overlaps::linesUnderSideFloats(*loadText(crossPartsTree("200", "121"))).size(), 1u);
}

// Layout cases of a span's side float that no part holds standing past the
// span's foot: the span ends at the float's foot (or the page's) and the
// row below stands clear of the float. When the span of the second case
// ended at its last line, the row stood beside and under the float, its
// column 1 lines from 87.3pt down (the page the check above is given).
TEST(FloatsRandomDocuments, RowsBelowASpansSideFloatStandClearOfIt)
{
    for (const char* name : { "floats-span-side-float-no-part-holds-keeps-the-row-below-off-it.fo",
             "floats-span-side-float-no-part-holds-below-its-second-line-keeps-the-row-below-off-it.fo",
             "floats-span-side-float-no-part-holds-below-a-row-goes-on-with-its-line.fo" }) {
        const std::vector<std::string> under
            = layoutCaseOverlaps(name, line_float_overlaps::linesUnderOtherPartsSideFloats);
        EXPECT_TRUE(under.empty()) << name << ": " << under.front();
    }
}

namespace {

// The area-tree file of a 24pt start float at 41pt in a 200pt flow, with
// the float moved to `top` and given `height` (points); empty when the
// file no longer holds the float as laid out.
std::string footCheckTree(const char* top, const char* height)
{
    std::string tree = fileText(OYL_TEST_DATA_DIR "/layout/floats-start-after-restart-first-line.xml");
    const std::string placed = "top-position=\"41pt\" bottom-position=\"135pt\" right-position=\"150pt\" width=\"50pt\" height=\"24pt\"";
    const size_t at = tree.find(placed);
    if (at == std::string::npos)
        return {};
    tree.replace(at, placed.size(),
        std::string("top-position=\"") + top + "pt\" right-position=\"150pt\" width=\"50pt\" height=\"" + height + "pt\"");
    return tree;
}

} // namespace

// The check of side floats past their flow's foot, on the area tree of a
// 24pt start float in a 200pt flow read back from the area-tree file: as
// laid out, or lowered until it touches the foot, it is inside the flow;
// lowered past the foot it is named; a float taller than the flow is left
// to the cut-off report.
TEST(FloatsRandomDocuments, TheFootCheckFindsASideFloatPastItsFlowsFoot)
{
    struct Case {
        const char* top;
        const char* height;
        bool past;
    };
    for (const Case& c : std::initializer_list<Case> { { "41", "24", false }, { "176", "24", false },
             { "177", "24", true }, { "0", "210", false } }) {
        const std::string moved = footCheckTree(c.top, c.height);
        ASSERT_FALSE(moved.empty());
        const std::vector<std::string> past = line_float_overlaps::sideFloatsPastTheirFlowsFoot(*loadText(moved));
        EXPECT_EQ(past.size(), c.past ? 1u : 0u) << c.top << " " << c.height;
        if (c.past && !past.empty()) {
            EXPECT_EQ(past.front(), "page 1: side float [177.00 x 24.00] past a flow of 200.00");
        }
    }
}

// A side float past its flow's foot that the run reported is expected:
// the report pairs with one such float on its page, and both leave the
// fault lists. A report naming another page, or one with no float past
// the foot beside it, stays a fault, and so does an unreported float. The
// tree is that of the check above, its 24pt float at 41pt or at 177pt.
TEST(FloatsRandomDocuments, TheFootCheckPairsEachReportWithAFloatOnItsPage)
{
    const std::string page1 = "0x3A02 Area overflow: fo:float (Page 1).";
    const std::string page2 = "0x3A02 Area overflow: fo:float (Page 2).";
    const std::string other = "0x3A02 Area overflow: region-body (Page 1).";
    struct Case {
        const char* top;
        std::vector<std::string> messages;
        size_t floatsLeft;
        std::vector<std::string> messagesLeft;
    };
    const Case cases[] = {
        { "177", { page1 }, 0, {} },
        { "177", { page2 }, 1, { page2 } },
        { "177", { other }, 1, { other } },
        { "177", {}, 1, {} },
        // Two reports and one float: one report is left over.
        { "177", { page1, page1 }, 0, { page1 } },
        { "41", { page1 }, 0, { page1 } },
    };
    for (const Case& c : cases) {
        const std::string moved = footCheckTree(c.top, "24");
        ASSERT_FALSE(moved.empty());
        std::vector<std::string> messages = c.messages;
        const std::vector<std::string> left
            = line_float_overlaps::unreportedSideFloatsPastTheirFlowsFoot(*loadText(moved), messages);
        EXPECT_EQ(left.size(), c.floatsLeft) << c.top << " " << c.messages.size();
        EXPECT_EQ(messages, c.messagesLeft) << c.top << " " << c.messages.size();
    }
}

// A small document in the generator's form: a 200pt page (a body of 180),
// paragraph p0 of twelve words, a before float f0 of the move kind and
// height given either between p0w1 and p0w2 or opening p1, and with
// `ahead`, a before float f9 of that height and move kind `aheadMove`
// between p0w0 and p0w1; and an area tree holding on each page the words
// listed for it, a line area for each run of them between " | ".
std::string keepCheckDocument(const char* moveKind, int height, bool opensBlock, int ahead = 0,
                              const char* aheadMove = "")
{
    const std::string fl = std::string("<fo:float float=\"before\"")
        + (*moveKind ? std::string(" kwr:float-move=\"") + moveKind + "\"" : std::string())
        + "><fo:block-container id=\"f0\" height=\"" + std::to_string(height)
        + "pt\"><fo:block>f0w0</fo:block></fo:block-container></fo:float>";
    std::string p0 = docWords("p0", 12);
    if (!opensBlock)
        p0.insert(p0.find("p0w2"), fl);
    if (ahead > 0)
        p0.insert(p0.find("p0w1"), std::string("<fo:float float=\"before\"")
                                       + (*aheadMove ? std::string(" kwr:float-move=\"") + aheadMove + "\"" : std::string())
                                       + "><fo:block-container id=\"f9\" height=\"" + std::to_string(ahead)
                                       + "pt\"><fo:block>f9w0</fo:block></fo:block-container></fo:float>");
    return "<fo:simple-page-master master-name=\"p\" page-width=\"250pt\" page-height=\"200pt\" margin=\"10pt\">"
           "<fo:flow font-size=\"9pt\"><fo:block>"
        + p0 + "</fo:block><fo:block>" + (opensBlock ? fl : "") + "p1w0 p1w1</fo:block></fo:flow>";
}

std::string keepCheckTree(std::initializer_list<const char*> pages)
{
    std::string tree = "<AreaTree>";
    for (const char* words : pages) {
        std::string lines = words;
        for (size_t at = lines.find(" | "); at != std::string::npos; at = lines.find(" | ", at))
            lines.replace(at, 3, "\"/></LineArea><LineArea><TextArea text=\"");
        tree += "<PageViewportArea><LineArea><TextArea text=\"" + lines + "\"/></LineArea></PageViewportArea>";
    }
    return tree + "</AreaTree>";
}

// The keep check reports a keep float on another page than both words
// around its anchor, and nothing else: a float with its anchor's line, a
// float beside an anchor that the page break falls on, floats of the other
// move kinds, a keep float that no page holds with a line, and the words
// of the paragraph before a float opening its block.
TEST(FloatsRandomDocuments, TheKeepCheckFindsAKeepFloatApartFromItsAnchor)
{
    struct Case {
        const char* moveKind;
        int height;
        bool opensBlock;
        std::initializer_list<const char*> pages;
        const char* found; // "" for none
    };
    const char* const p0 = "p0w0 p0w1 p0w2 p0w3 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11";
    const Case cases[] = {
        { "keep", 40, false, { "f0w0 p0w0 p0w1 p0w2 p0w3", "p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        { "keep", 40, false, { "p0w0 p0w1", "f0w0 p0w2 p0w3 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        { "keep", 40, false, { "p0w0 p0w1 p0w2 p0w3", "f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" },
          "f0 on page 2, anchor by p0w1 and p0w2 on page 1" },
        // A whole word only: p0w10 on the float's page is not p0w1.
        { "keep", 40, false, { "f0w0 p0w10 p0w11 p1w0 p1w1", "p0w0 p0w1 p0w2 p0w3 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9" },
          "f0 on page 1, anchor by p0w1 and p0w2 on page 2" },
        { "keep", 40, false, { "f0w0", "p0w0 p0w1 p0w2 p0w3 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" },
          "f0 on page 1, anchor by p0w1 and p0w2 on page 2" },
        { "next", 40, false, { "p0w0 p0w1 p0w2 p0w3", "f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        { "auto-move", 40, false, { "p0w0 p0w1 p0w2 p0w3", "f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        { "", 40, false, { "p0w0 p0w1 p0w2 p0w3", "f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        // 170pt and a 10.8pt line fill more than the body of 180.
        { "keep", 170, false, { "p0w0 p0w1 p0w2 p0w3", "f0w0", "p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        { "keep", 165, false, { "p0w0 p0w1 p0w2 p0w3", "f0w0", "p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" },
          "f0 on page 2, anchor by p0w1 and p0w2 on page 1" },
        { "keep", 40, true, { p0, "f0w0 p1w0 p1w1" }, "" },
        { "keep", 40, true, { "p0w0 p0w1 p0w2 p0w3 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 f0w0", "p1w0 p1w1" },
          "f0 on page 1, anchor by p1w0 on page 2" },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = keep_float_anchors::keepFloatsApartFromTheirAnchors(
            keepCheckDocument(c.moveKind, c.height, c.opensBlock), keepCheckTree(c.pages));
        const std::string label = std::string("\"") + c.moveKind + "\" " + std::to_string(c.height) + "pt"
            + (c.opensBlock ? " opening p1, " : ", ") + std::to_string(c.pages.size()) + " pages";
        if (*c.found) {
            ASSERT_EQ(found.size(), 1u) << label;
            EXPECT_EQ(found.front(), c.found) << label;
        } else {
            EXPECT_TRUE(found.empty()) << label << ": " << (found.empty() ? "" : found.front());
        }
    }
    // A before float anchored ahead of the keep float in its anchor's line
    // stands on that line's page ahead of it: where the two and the line
    // fill more than the body, the keep float apart from its line is not
    // reported. Nor where the float ahead is of move kind next (it goes on
    // to the next page). It is where they fit, or the float ahead stands in
    // another line.
    struct Ahead {
        int height;
        const char* move;
        std::initializer_list<const char*> pages;
        const char* found; // "" for none
    };
    const char* const apart = "f0 on page 2, anchor by p0w1 and p0w2 on page 1";
    const Ahead aheadCases[] = {
        { 140, "", { "f9w0 p0w0 p0w1 p0w2 p0w3", "f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        { 120, "", { "f9w0 p0w0 p0w1 p0w2 p0w3", "f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, apart },
        { 140, "", { "f9w0 p0w0 | p0w1 p0w2 p0w3", "f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" },
          apart },
        { 40, "next", { "p0w0 p0w1 p0w2 p0w3", "f9w0 f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" }, "" },
        { 40, "next", { "p0w0 | p0w1 p0w2 p0w3", "f9w0 f0w0 p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11 p1w0 p1w1" },
          apart },
    };
    for (const Ahead& c : aheadCases) {
        const std::vector<std::string> found = keep_float_anchors::keepFloatsApartFromTheirAnchors(
            keepCheckDocument("keep", 40, false, c.height, c.move), keepCheckTree(c.pages));
        const std::string label = std::to_string(c.height) + "pt \"" + c.move + "\" ahead, " + *c.pages.begin();
        if (*c.found) {
            ASSERT_EQ(found.size(), 1u) << label;
            EXPECT_EQ(found.front(), c.found) << label;
        } else {
            EXPECT_TRUE(found.empty()) << label << ": " << (found.empty() ? "" : found.front());
        }
    }
}


// A document of paragraph p0 (twelve words) on a 200pt page (a body of
// 180), of one column or two, with a float f0 of the edge, move kind and
// height given before word p0wN and a keep float f1 of the edge (a side
// float 30pt wide where "start" or "end") and height given before word
// p0wM; and an area tree holding on each page the lines listed
// for it ("|" between lines).
std::string keepPairDocument(const char* edge, const char* moveKind, int height, int at, const char* keepEdge,
                             int keepHeight, int keepAt, bool columns)
{
    const auto fl = [&](const char* side, const char* kind, const char* id, int h) {
        const std::string s = side;
        return std::string("<fo:float ") + (s == "after" ? "kwr:float-y" : "float") + "=\"" + s + "\""
            + (*kind ? std::string(" kwr:float-move=\"") + kind + "\"" : std::string())
            + "><fo:block-container id=\"" + id + "\"" + (s == "before" || s == "after" ? "" : " width=\"30pt\"")
            + " height=\"" + std::to_string(h) + "pt\"><fo:block>" + id + "w0</fo:block></fo:block-container></fo:float>";
    };
    std::string p0 = docWords("p0", 12);
    p0.insert(p0.find("p0w" + std::to_string(keepAt) + " "), fl(keepEdge, "keep", "f1", keepHeight));
    p0.insert(p0.find("p0w" + std::to_string(at) + " "), fl(edge, moveKind, "f0", height));
    return std::string("<fo:simple-page-master master-name=\"p\" page-width=\"250pt\" page-height=\"200pt\" "
                       "margin=\"10pt\"><fo:region-body")
        + (columns ? " column-count=\"2\"" : "") + "/></fo:simple-page-master><fo:flow font-size=\"9pt\"><fo:block>"
        + p0 + "</fo:block></fo:flow>";
}

std::string keepPairTree(std::initializer_list<const char*> pages)
{
    std::string tree = "<AreaTree>";
    for (const char* page : pages) {
        tree += "<PageViewportArea>";
        std::string lines = page;
        for (size_t from = 0;;) {
            const size_t bar = lines.find('|', from);
            tree += "<LineArea><TextArea text=\"" + lines.substr(from, bar - from) + "\"/></LineArea>";
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        tree += "</PageViewportArea>";
    }
    return tree + "</AreaTree>";
}

// A keep float that may not stand with its anchor's line is not reported:
// floats of its edge keep their order, so it goes on behind an earlier
// float of move kind next anchored in the same line (on a page of one
// column), and behind earlier floats of that line that leave no room for it
// and a line; a side keep float, below keep before floats of its line that
// stand there and leave it no room, or behind a side float of move kind
// next of its line. Anchored in another line, on the other edge, or in
// columns (the next column of the page may hold a float), or below a
// before float that might have gone on instead, it is reported.
TEST(FloatsRandomDocuments, TheKeepCheckPassesOverAKeepFloatItsLinesEarlierFloatsSendOn)
{
    struct Case {
        const char* edge;
        const char* moveKind;
        int height;
        const char* keepEdge;
        int keepHeight;
        bool otherLine; // f0 before p0w1 in line "p0w0" else in the keep float's line
        bool columns;
        std::initializer_list<const char*> pages;
        bool found;
    };
    const char* const rest = "p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11";
    const std::string onePage = std::string("f0w0|p0w0 p0w1 p0w2 p0w3|") + rest;
    const std::string split = std::string("f0w0 f1w0|") + rest;
    const std::string keepOn = std::string("f1w0|") + rest;
    const Case cases[] = {
        // f0 of move kind next goes on from the line both anchor.
        { "before", "next", 20, "before", 40, false, false, { "p0w0 p0w1 p0w2 p0w3", split.c_str() }, false },
        { "after", "next", 20, "after", 40, false, false, { "p0w0 p0w1 p0w2 p0w3", split.c_str() }, false },
        { "before", "next", 20, "before", 40, true, false, { "p0w0|p0w1 p0w2 p0w3", split.c_str() }, true },
        { "before", "next", 20, "before", 40, false, true, { "p0w0 p0w1 p0w2 p0w3", split.c_str() }, true },
        { "before", "next", 20, "after", 40, false, false, { "p0w0 p0w1 p0w2 p0w3", split.c_str() }, true },
        // f0 stays with the line: 100 + 80 + a line of 10.8 fill more than
        // the body of 180, 60 + 80 + 10.8 do not.
        { "before", "", 100, "before", 80, false, false, { onePage.c_str(), keepOn.c_str() }, false },
        { "before", "", 60, "before", 80, false, false, { onePage.c_str(), keepOn.c_str() }, true },
        { "before", "", 100, "before", 80, true, false, { "f0w0|p0w0|p0w1 p0w2 p0w3", keepOn.c_str() }, true },
        { "before", "", 100, "before", 80, false, true, { onePage.c_str(), keepOn.c_str() }, true },
        // A side keep float stands below a keep before float of its line
        // there: 100 + 100 fill more than the body, 60 + 100 do not, and a
        // before float that might have gone on instead leaves it reported.
        { "before", "keep", 100, "end", 100, false, false, { onePage.c_str(), keepOn.c_str() }, false },
        { "before", "keep", 60, "end", 100, false, false, { onePage.c_str(), keepOn.c_str() }, true },
        { "before", "", 100, "end", 100, false, false, { onePage.c_str(), keepOn.c_str() }, true },
        { "before", "keep", 100, "end", 100, true, false, { "f0w0|p0w0|p0w1 p0w2 p0w3", keepOn.c_str() }, true },
        // A side float of move kind next ahead on either side sends a side
        // keep float of its line on.
        { "start", "next", 60, "end", 60, false, false, { "p0w0 p0w1 p0w2 p0w3", split.c_str() }, false },
        { "end", "next", 60, "end", 60, true, false, { "p0w0|p0w1 p0w2 p0w3", split.c_str() }, true },
        { "end", "next", 60, "end", 60, false, true, { "p0w0 p0w1 p0w2 p0w3", split.c_str() }, true },
    };
    for (const Case& c : cases) {
        const std::string doc
            = keepPairDocument(c.edge, c.moveKind, c.height, 1, c.keepEdge, c.keepHeight, 2, c.columns);
        const std::vector<std::string> found
            = keep_float_anchors::keepFloatsApartFromTheirAnchors(doc, keepPairTree(c.pages));
        const std::string label = std::string(c.edge) + " \"" + c.moveKind + "\" " + std::to_string(c.height)
            + "pt, keep " + c.keepEdge + " " + std::to_string(c.keepHeight) + "pt" + (c.otherLine ? ", other line" : "")
            + (c.columns ? ", columns" : "");
        if (c.found) {
            ASSERT_EQ(found.size(), 1u) << label;
            EXPECT_EQ(found.front(), "f1 on page 2, anchor by p0w1 and p0w2 on page 1") << label;
        } else {
            EXPECT_TRUE(found.empty()) << label << ": " << (found.empty() ? "" : found.front());
        }
    }
}

// An area tree as keepPairTree builds it, where an "@" among a line's words
// is an anchor area.
std::string anchorTree(std::initializer_list<std::vector<std::string>> pages)
{
    std::string tree = "<AreaTree>";
    for (const std::vector<std::string>& page : pages) {
        tree += "<PageViewportArea>";
        for (const std::string& line : page) {
            tree += "<LineArea>";
            std::istringstream words(line);
            for (std::string w; words >> w;)
                tree += w == "@" ? std::string("<InlineAnchorArea/>") : "<TextArea text=\"" + w + "\"/>";
            tree += "</LineArea>";
        }
        tree += "</PageViewportArea>";
    }
    return tree + "</AreaTree>";
}

// Each float's anchor stands in the tree, in the line holding the words
// around it, and no float stands on a page before its anchor's: a line that
// lost one of its two anchors, a float ahead of its anchor's page (one
// opening the block anchors at its first word) are found; a float after its
// anchor's page, or ahead of only the later of two pages its words stand
// on (the anchor may end the earlier page's line), is not, nor an auto-move
// float held on the page just before its anchor's (two pages ahead it is).
TEST(FloatsRandomDocuments, FindFloatsLostOrAheadOfTheirAnchors)
{
    const std::string rest = "p0w4 p0w5 p0w6 p0w7 p0w8 p0w9 p0w10 p0w11";
    struct Case {
        const char* what;
        int at; // f0 before word p0wN, the keep float f1 before p0w2
        std::initializer_list<std::vector<std::string>> pages;
        std::vector<std::string> found;
        const char* moveKind = "next"; // f0's
    };
    const Case cases[] = {
        { "both anchors with their floats", 1, { { "f0w0 f1w0", "p0w0 @ p0w1 @ p0w2 p0w3", rest } }, {} },
        { "floats after their anchors' page", 1, { { "p0w0 @ p0w1 @ p0w2 p0w3" }, { "f0w0 f1w0", rest } }, {} },
        { "a line lost an anchor",
          1,
          { { "f0w0 f1w0", "p0w0 @ p0w1 p0w2 p0w3", rest } },
          { "line of p0w0 on page 1 holds 1 anchors of f0 f1" } },
        { "f1 ahead of its anchor, f0 beside a page's end",
          1,
          { { "f0w0 f1w0", "p0w0" }, { "@ p0w1 @ p0w2 p0w3", rest } },
          { "f1 on page 1, anchor by p0w1 and p0w2 on page 2" } },
        { "floats ahead, f0 opening the block",
          0,
          { { "f0w0 f1w0" }, { "@ p0w0 p0w1 @ p0w2 p0w3", rest } },
          { "f0 on page 1, anchor by p0w0 on page 2", "f1 on page 1, anchor by p0w1 and p0w2 on page 2" } },
        { "auto-move f0 held a page ahead, f1 ahead",
          1,
          { { "f0w0 f1w0" }, { "p0w0 @ p0w1 @ p0w2 p0w3", rest } },
          { "f1 on page 1, anchor by p0w1 and p0w2 on page 2" },
          "auto-move" },
        { "auto-move f0 two pages ahead",
          1,
          { { "f0w0" }, { "f1w0" }, { "p0w0 @ p0w1 @ p0w2 p0w3", rest } },
          { "f0 on page 1, anchor by p0w0 and p0w1 on page 3", "f1 on page 2, anchor by p0w1 and p0w2 on page 3" },
          "auto-move" },
    };
    for (const Case& c : cases) {
        const std::string doc = keepPairDocument("before", c.moveKind, 20, c.at, "end", 40, 2, false);
        EXPECT_EQ(float_anchors_in_tree::floatsLostOrAheadOfTheirAnchors(doc, anchorTree(c.pages)), c.found)
            << c.what;
    }
}

// Side float boxes of fixed height that once stood past their flow's foot
// though an empty flow holds them: on a page of one column whose before
// float went on with its anchor while the page kept that float's room (the
// page held only the note cited in the content that went on), and in the
// first column of a row balanced at a span, below its anchor's line past
// the page's foot or taller than the column's share (generated seeds 68,
// 211 too), and the rest of a cut float carried below a before float
// where the room left took not even its first line (seed 552 too), and a
// float that may move up, made past a column's foot and left there wholly
// below it when the break came before its anchor's line (seed 449 too),
// and a float level with its block's opening line low on a page of one
// column, where the break came after the block (seed 125 too) or, the
// block kept with the lines above it, after its first line (seeds 141,
// 558 too), and a float level with its block's opening line past the foot
// of a column before the row's last, which the next column holds with the
// block at its top (seeds 202, 240, 267 too), a float carried from an
// earlier page below a before float where the room left took not even its
// first line (seeds 67, 165, 223, 432 too), a float below the last lines of
// a row balanced at a span, where those lines fit the first column's share
// (seed 281 too), a float cut in a column above the line of a keep float
// that went on (seeds 487, 590 too), and a float level with its block's
// opening line pushed past the foot by a before float anchored after it
// that may move on, in a column of its own and in a row that balancing
// carried its block into (seeds 168, 205 too, the latter in a span), and a
// float anchored deep in its block low on a page of one column (seed 348
// too), below a before float that then gives way (seed 539 too), and a
// float below the second line of a paragraph that orphans or widows bound
// to the line above it, where only its own line opening the next column
// holds it: below a two-line paragraph (seed 564 too), and at the top of a
// row under a span (seed 351 too), and a float that went on once already
// and stands past the foot below floats that stay in its part,
// mid-document and on the flow's last page (seeds 9, 102, 162, 288, 474,
// 510, 517, 527, 528 too), and a float opening a block low in a column
// below a before float anchored further down that block, which gives way
// in the next column the break sends them to, or above an after float
// anchored so (seed 538 too), and a float that keeps with its anchor, sent
// on behind a float of move kind next that it cannot stand beside, which
// takes its line along (seed 450 too), and a float of fixed height carried
// into the next column below before floats anchored after it, one of them
// standing there ahead of its line, which that column's restart made anew
// (seed 455 too), or into a column that holds no text to lay out again.
// Every box stands within its flow, with every word once and nothing cut
// off, or is reported where no part holds it (seed 95: a keep before float
// anchored in the line after the float's own, which orphans keep with it,
// stands above that line on any page).
TEST(FloatsRandomDocuments, SideFloatBoxesStandAboveTheirFlowsFoot)
{
    for (const char* name : { "floats-before-float-going-on-with-its-anchor-gives-its-room-back-to-the-page-it-leaves.fo",
             "floats-side-float-past-the-page-foot-in-a-balanced-column-goes-on-with-its-anchor.fo",
             "floats-rest-of-a-cut-side-float-below-a-before-float-goes-on-whole.fo",
             "floats-side-float-that-may-move-up-left-past-a-column-foot-goes-on-with-its-anchor.fo",
             "floats-side-float-opening-a-block-low-on-a-page-of-one-column-goes-on-with-its-block.fo",
             "floats-side-float-opening-a-block-past-an-earlier-column-foot-goes-on-with-it.fo",
             "floats-side-float-opening-a-block-kept-with-the-lines-above-goes-on-with-its-block.fo",
             "floats-side-float-carried-below-a-before-float-goes-on-whole.fo",
             "floats-side-float-below-the-lines-of-a-balanced-share-goes-on-with-its-anchor.fo",
             "floats-side-float-cut-above-a-keep-floats-anchor-goes-on-with-its-own-line.fo",
             "floats-before-float-anchored-below-a-side-float-gives-way-to-it.fo",
             "floats-before-float-that-gave-way-to-a-side-float-stays-closed-when-a-balanced-row-carries-it.fo",
             "floats-side-float-anchored-deep-in-its-block-low-on-a-page-of-one-column-goes-on-with-its-line.fo",
             "floats-side-float-anchored-deep-goes-on-to-a-page-whose-before-float-gives-way.fo",
             "floats-side-float-below-a-two-line-paragraph-goes-on-with-its-own-line.fo",
             "floats-side-float-below-the-second-line-of-a-column-goes-on-with-its-own-line.fo",
             "floats-side-float-that-went-on-below-a-before-float-goes-on-again.fo",
             "floats-side-float-that-went-on-past-the-last-pages-foot-goes-on-to-a-page-of-its-own.fo",
             "floats-side-float-opening-a-low-block-goes-on-to-a-column-where-a-before-float-gives-way.fo",
             "floats-side-float-opening-a-low-block-goes-on-to-a-column-where-an-after-float-gives-way.fo",
             "floats-keep-side-float-behind-a-next-float-takes-its-line-along.fo",
             "floats-keep-side-float-behind-a-next-float-takes-its-line-to-the-next-page.fo",
             "floats-before-and-after-floats-give-way-to-a-side-float-carried-into-the-next-column.fo",
             "floats-before-float-whose-anchor-is-laid-out-again-gives-way-to-a-side-float-carried-into-the-next-column.fo",
             "floats-before-and-after-floats-give-way-to-a-side-float-carried-into-a-column-without-text.fo" }) {
        const std::vector<std::string> past
            = layoutCaseOverlaps(name, line_float_overlaps::sideFloatsPastTheirFlowsFoot);
        EXPECT_TRUE(past.empty()) << name << ": " << past.front();
    }
    for (uint32_t seed : { 68u, 211u, 552u, 449u, 125u, 141u, 558u, 202u, 240u, 267u, 67u, 165u, 223u,
             432u, 281u, 487u, 590u, 168u, 205u, 348u, 539u, 95u, 351u, 564u, 9u, 102u, 162u, 288u, 474u,
             510u, 517u, 527u, 528u, 538u, 450u, 455u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.sideFloatsPastFoot = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// A side float cut at the foot of a balanced column, its rest gone to the
// next column, when a second balancing joined the row back: the float kept
// its cut height and was never cut again, its last lines standing past its
// box and the column's foot beside lines narrowed for a rest that was not
// there (seeds 46, 173, 202, 294, 406, 466, 476, 575 too). Joined back,
// the float is whole again and is cut anew: no float's lines run past its
// box.
TEST(FloatsRandomDocuments, ACutSideFloatJoinedBackWithItsRestIsCutAgain)
{
    const std::vector<std::string> past = layoutCaseOverlaps(
        "floats-side-float-cut-in-a-row-joined-back-to-be-balanced-is-cut-again.fo",
        line_float_overlaps::sideFloatLinesPastTheirBox);
    EXPECT_TRUE(past.empty()) << past.front();
    for (uint32_t seed : { 46u, 173u, 202u, 294u, 406u, 466u, 476u, 575u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.cutFloats = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// The check of a side float's lines against its box, on the area tree of a
// float cut at a column's foot read back from the area-tree file (its first
// piece holds a line in a block container): as laid out, or with the piece
// cut to the line's after edge, every line stands in its piece; with the
// piece shorter than that, its line is named.
TEST(FloatsRandomDocuments, TheCutFloatCheckFindsALinePastItsFloatsBox)
{
    const std::string laidOut = fileText(
        OYL_TEST_DATA_DIR "/layout/floats-side-float-cut-in-a-row-joined-back-to-be-balanced-is-cut-again.xml");
    const std::string piece = "left-position=\"60pt\" width=\"50pt\" height=\"10.799999pt\"";
    ASSERT_NE(laidOut.find(piece), std::string::npos);
    struct Case {
        const char* height;
        const char* found; // empty: nothing past the box
    };
    for (const Case& c : std::initializer_list<Case> {
             { "10.799999", "" },
             { "9.9", "" },
             { "5", "page 1: side float [43.20 x 5.00] holds line 'f9w0 f9w1' ending at 9.90" } }) {
        std::string cut = laidOut;
        cut.replace(cut.find(piece), piece.size(),
                    std::string("left-position=\"60pt\" width=\"50pt\" height=\"") + c.height + "pt\"");
        expectFoundAlone(line_float_overlaps::sideFloatLinesPastTheirBox(*loadText(cut)), c.found, c.height);
    }
}

// Side floats of a span or of a row's column closed by a span change stood
// past the part's foot, over the part below it. A float that no part holds
// below its anchor's line (line + float taller than the page's room),
// anchored in the line opening a span: the span was closed at its lines'
// height and the row below started there, under the float (seeds 421, 433;
// in 305, 405 and 593 a row's column so, the span below under it); the part
// now ends at the float's foot and the float runs past the page's foot
// alone (reported), the row going on to the next page. A fixed float below
// a span's last line that a fresh page holds: the span's content measure
// counted it for nothing, so no break came before its anchor's line (seeds
// 254, 352, 399); the line now goes on with the float to the next page.
// Spans ending their page: a float that no part holds below a line deeper
// in the span stood past the page's foot unreported, its flow (the room
// left below a row) being shorter than the float (seeds 383, 585): it is
// reported now; and a float opening a span 2.2pt above the page's foot,
// whose first line the room could not take, was cut after that line, which
// stood past the foot (seed 320): its block goes on with it.
TEST(FloatsRandomDocuments, SideFloatsStandAboveTheirPartsFoot)
{
    for (const char* name : { "floats-span-side-float-no-part-holds-keeps-the-row-below-off-it.fo",
             "floats-span-side-float-a-fresh-page-holds-goes-on-with-its-line.fo",
             "floats-span-side-float-no-part-holds-below-its-line-is-reported-at-the-page-foot.fo",
             "floats-span-opening-side-float-too-tall-for-the-room-left-goes-on-with-its-block.fo" }) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name);
        EXPECT_EQ(documentFault(doc, nullptr, {.sideFloatsPastFoot = true, .spanFloats = true}), "")
            << name;
        // The report of a span's float at the page's foot is expected
        // without the part check too.
        EXPECT_EQ(documentFault(doc), "") << name;
    }
    for (uint32_t seed : { 421u, 433u, 305u, 405u, 593u, 254u, 352u, 399u, 320u, 383u, 585u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.sideFloatsPastFoot = true,
                                                                                     .spanFloats = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// The check of side floats against their part's foot, on the area tree of
// the case above read back from its file (page 2: a span filling the page,
// its 165pt float from 10.8 on): as laid out nothing is found; with the
// span cut to its lines (54pt) and a row starting below it, the float
// stands over that row; with the span so cut and nothing below it, the
// float stands past the page's foot, and its flow (the page's room) still
// holds its box but for 0.8pt: the flow check sees that one, this check
// leaves it alone.
TEST(FloatsRandomDocuments, ThePartFootCheckFindsASideFloatOverThePartBelow)
{
    const std::string laidOut
        = fileText(OYL_TEST_DATA_DIR "/layout/floats-span-side-float-no-part-holds-keeps-the-row-below-off-it.xml");
    const std::string span = "<SpanReferenceArea is-last=\"true\" bottom-position=\"-0.0028381348pt\" "
                             "width=\"230pt\" height=\"175.00284pt\">";
    ASSERT_NE(laidOut.find(span), std::string::npos);
    const std::string cut
        = "<SpanReferenceArea is-last=\"true\" bottom-position=\"121pt\" width=\"230pt\" height=\"54pt\">";
    const std::string row = "<ColumnReferenceArea top-position=\"54pt\" right-position=\"120pt\" width=\"110pt\" "
                            "height=\"121pt\"/>";
    struct Case {
        bool cutSpan;
        bool rowBelow;
        const char* found; // empty: nothing past the foot
    };
    for (const Case& c : std::initializer_list<Case> {
             { false, false, "" },
             { true, true, "page 2: span side float [10.80 x 165.00] past a part of 54.00 over the part below" },
             { true, false, "" } }) {
        std::string tree = laidOut;
        const size_t at = tree.find(span);
        if (c.cutSpan)
            tree.replace(at, span.size(), cut);
        if (c.rowBelow)
            tree.insert(tree.find("</SpanReferenceArea>", at) + std::string("</SpanReferenceArea>").size(), row);
        std::vector<std::string> messages;
        const std::vector<std::string> past
            = line_float_overlaps::sideFloatsPastTheirPartsFoot(*loadText(tree), messages);
        if (*c.found) {
            ASSERT_EQ(past.size(), 1u) << c.cutSpan << c.rowBelow;
            EXPECT_EQ(past.front(), c.found);
        } else {
            EXPECT_TRUE(past.empty()) << c.cutSpan << c.rowBelow << ": " << past.front();
        }
    }
}

// The part check on a row's column below a span, from the area tree of a
// case whose page 2 holds a fixed 210pt float at the top of column 1 (page
// room 229): moved below a span (the column from 43.2 on, 185.8 tall, to
// the page's foot) the float stands 24.2pt past the page's foot, which the
// flow check leaves alone (the float is taller than the flow); paired with
// a report of its page it counts no more; a column ending above the page's
// foot (a short last row) with nothing below it is left alone.
TEST(FloatsRandomDocuments, ThePartFootCheckFindsAColumnsSideFloatPastThePagesFootBelowASpan)
{
    const std::string laidOut = fileText(
        OYL_TEST_DATA_DIR "/layout/floats-side-float-opening-a-column-below-a-span-too-tall-for-it-goes-on-with-its-block.xml");
    const std::string column = "<ColumnReferenceArea is-first=\"true\" right-position=\"120pt\" width=\"110pt\" "
                               "height=\"229pt\">";
    const std::string flow = "width=\"110pt\" height=\"229pt\">";
    const std::string floatAt = "bottom-position=\"19pt\" right-position=\"30pt\" width=\"80pt\" height=\"210pt\"";
    ASSERT_NE(laidOut.find(column), std::string::npos);
    struct Case {
        const char* height; // of the column moved to 43.2; empty: as laid out
        const char* floatBottom; // the float's after offset in the column's flow
        const char* report; // a report the run made, or empty
        const char* found; // empty: nothing past the foot
    };
    for (const Case& c : std::initializer_list<Case> {
             { "", "", "", "" },
             { "185.8", "-24.2", "", "page 2: column side float [0.00 x 210.00] past a part of 185.80 at the page's foot" },
             { "185.8", "-24.2", "0x3A02 Area overflow: fo:float (Page 2).", "" },
             { "100", "-110", "", "" } }) {
        std::string tree = laidOut;
        if (*c.height) {
            const size_t at = tree.find(column);
            tree.replace(at, column.size(),
                         std::string("<ColumnReferenceArea is-first=\"true\" top-position=\"43.2pt\" "
                                     "right-position=\"120pt\" width=\"110pt\" height=\"")
                             + c.height + "pt\">");
            const size_t f = tree.find(flow, at);
            tree.replace(f, flow.size(), std::string("width=\"110pt\" height=\"") + c.height + "pt\">");
            const size_t b = tree.find(floatAt, at);
            tree.replace(b, floatAt.size(),
                         std::string("bottom-position=\"") + c.floatBottom
                             + "pt\" right-position=\"30pt\" width=\"80pt\" height=\"210pt\"");
        }
        std::vector<std::string> messages;
        if (*c.report)
            messages.push_back(c.report);
        const std::vector<std::string> past
            = line_float_overlaps::sideFloatsPastTheirPartsFoot(*loadText(tree), messages, true);
        expectFoundAlone(past, c.found, c.height);
        EXPECT_TRUE(messages.empty()) << c.height << " " << c.report;
    }
}

// The check of side floats over the page's notes, on the area tree of a
// case whose page 3 holds a row of 136.8pt below two spans, ending at the
// page's notes (from 169.2): as laid out nothing is found (its 170pt
// float went on to page 4, a page without notes); the float standing at
// the top of the row's second column runs 33.2pt into the notes, which the
// part and flow checks leave alone (the float is taller than the row and
// than the room the notes leave), unless the run reported a float of that
// page as held by no part; a float ending above the notes is left alone.
TEST(FloatsRandomDocuments, TheNotesCheckFindsASideFloatTallerThanItsRowOverThePagesNotes)
{
    const std::string laidOut = fileText(OYL_TEST_DATA_DIR
        "/layout/floats-side-float-sent-on-from-a-column-leaves-its-lines-to-be-laid-out-again.xml");
    const std::string column = "<ColumnReferenceArea top-position=\"32.399998pt\" left-position=\"120pt\" "
                               "width=\"110pt\" height=\"136.8pt\">";
    const std::string flowOpen = "height=\"136.8pt\">";
    ASSERT_NE(laidOut.find(column), std::string::npos);
    struct Case {
        const char* height; // of a float put at the top of the column; empty: as laid out
        const char* bottom; // its after offset in the column's flow
        const char* report; // a report the run made, or empty
        const char* found; // empty: nothing over the notes
    };
    for (const Case& c : std::initializer_list<Case> {
             { "", "", "", "" },
             { "170", "-33.2", "", "page 3: side float [32.40 x 170.00] over the notes from 169.20" },
             { "170", "-33.2", "0x3A02 Area overflow: fo:float (Page 3).", "" },
             { "170", "-33.2", "0x3A02 Area overflow: fo:float (Page 2).",
               "page 3: side float [32.40 x 170.00] over the notes from 169.20" },
             { "130", "6.8", "", "" } }) {
        std::string tree = laidOut;
        if (*c.height) {
            const size_t at = tree.find(flowOpen, tree.find(column) + column.size()) + flowOpen.size();
            tree.insert(at, std::string("<RelativeFloatArea relative-float=\"RelativeFloatRecord\" z-index=\"1\" "
                                        "bottom-position=\"") + c.bottom + "pt\" left-position=\"80pt\" "
                                        "width=\"30pt\" height=\"" + c.height + "pt\"/>");
        }
        std::vector<std::string> reports;
        if (*c.report)
            reports.push_back(c.report);
        expectFoundAlone(line_float_overlaps::sideFloatsOverPageNotes(*loadText(tree), reports), c.found, c.report);
    }
}

// The reported-foot check on a float no page holds whole below its line:
// at the top of a span's page, right below the line opening it, it stands
// past the foot only by what line and float exceed the page; moved down the
// page (its line standing lower), it is found, its words too once they
// reach past the foot; unreported, it is another check's. Below a before
// float anchored in its own line (the lines moved down below it), it stands
// where a fresh page leaves it; below one anchored elsewhere, lower.
TEST(FloatsRandomDocuments, TheReportedFootCheckFindsAFloatStandingLowerThanAFreshPageLeavesIt)
{
    const std::string laidOut = fileText(
        OYL_TEST_DATA_DIR "/layout/floats-span-side-float-no-part-holds-below-a-row-goes-on-with-its-line.xml");
    const std::string floatAt = "top-position=\"10.799999pt\" bottom-position=\"-0.80000305pt\"";
    const std::string flowOpen = "<NormalFlowReferenceArea relative-float=\"true\" font-family=\"DejaVu Sans\" "
                                 "font-size=\"9pt\" is-last=\"true\" width=\"230pt\" height=\"175pt\">";
    const std::string anchor = "<InlineAnchorArea is-first=\"true\" is-last=\"true\" top-position=\"0.9000001pt\"";
    for (const std::string& part : { floatAt, flowOpen, anchor })
        ASSERT_NE(laidOut.find(part), std::string::npos) << part;
    const std::string report = "0x3A02 Area overflow: fo:float (Page 2).";
    enum BeforeFloat { kNone, kAnchoredElsewhere, kAnchoredInItsLine };
    struct Case {
        const char* top; // the float's before offset in its flow; empty: as laid out
        bool reported;
        const char* found; // empty: nothing found
        BeforeFloat beforeFloat = kNone; // a 20pt before float above the flow's lines, moved 20pt down
    };
    for (const Case& c : std::initializer_list<Case> {
             { "", true, "" },
             { "55.8", true,
               "page 2: reported side float [55.80 x 165.00] past a flow of 175.00 by 45.80, a fresh part leaves it "
               "past by 12.50" },
             { "130", true,
               "page 2: reported side float [130.00 x 165.00] past a flow of 175.00 by 120.00, a fresh part leaves "
               "it past by 32.70, its words too" },
             { "130", false, "" },
             { "30.8", true, "", kAnchoredInItsLine },
             { "30.8", true,
               "page 2: reported side float [30.80 x 165.00] past a flow of 175.00 by 20.80, a fresh part leaves it "
               "past by 0.00",
               kAnchoredElsewhere } }) {
        std::string tree = laidOut;
        if (c.beforeFloat != kNone) {
            if (c.beforeFloat == kAnchoredInItsLine) // a second anchor in the float's line
                tree.insert(tree.find(anchor), anchor + "/>");
            // The flow's lines (ahead of the side float) 20pt lower.
            const std::string lineAt = "<LineArea top-position=\"";
            const size_t floatStart = tree.find("<RelativeFloatArea", tree.find(flowOpen));
            for (size_t at = tree.find(lineAt, tree.find(flowOpen)); at < floatStart;
                 at = tree.find(lineAt, at + 1)) {
                const size_t value = at + lineAt.size();
                const size_t end = tree.find("pt\"", value);
                tree.replace(value, end - value, std::to_string(std::stof(tree.substr(value, end - value)) + 20));
            }
            tree.insert(tree.find(flowOpen) + flowOpen.size(),
                        "<AbsoluteFloatArea bottom-position=\"155pt\" width=\"230pt\" height=\"20pt\"/>");
        }
        if (*c.top)
            tree.replace(tree.find(floatAt), floatAt.size(), std::string("top-position=\"") + c.top + "pt\"");
        const std::vector<std::string> messages = c.reported ? std::vector<std::string>{ report }
                                                             : std::vector<std::string>{};
        expectFoundAlone(line_float_overlaps::reportedSideFloatsFarPastTheFoot(*loadText(tree), messages), c.found,
                         c.top);
    }
    // Documents that had such floats: one 119.6pt past the page's foot
    // below a row, a word cut off (510), one 33.2pt past a column's (194),
    // one 44pt past the foot of a span below a row (585); one below a keep
    // before float anchored in its line, standing where a fresh page leaves
    // it (593).
    for (uint32_t seed : { 194u, 510u, 585u, 593u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.reportedPastFoot = true}), "") << seed;
}

// Documents whose lines once ran under side floats, and generated
// documents that had such lines: every line stands beside the floats.
TEST(FloatsRandomDocuments, LinesStandBesideSideFloats)
{
    for (const char* name : { "floats-start-after-restart-first-line.fo",
             "floats-start-beside-a-next-float-laid-out-again.fo",
             "floats-lines-under-a-before-float-beside-a-next-float.fo",
             "floats-side-next-in-a-spanning-block.fo",
             "floats-side-made-in-the-part-its-line-went-to.fo",
             "floats-line-moved-twice-keeps-its-clearance.fo",
             "floats-side-next-in-the-last-column-above-a-span.fo",
             "floats-side-next-made-as-its-line-fills-the-column.fo",
             "floats-side-next-joined-back-for-balancing-moves-on-again.fo",
             "floats-side-next-lines-carried-to-its-column-by-a-second-balancing.fo",
             "floats-side-next-and-before-float-carried-into-a-balanced-column.fo",
             "floats-side-float-taller-than-the-balanced-share-keeps-its-column.fo",
             "floats-side-float-laid-out-again-goes-before-a-later-float-held-above-its-anchor.fo",
             "floats-lines-rising-into-a-before-floats-room-stay-below-a-cut-side-floats-rest.fo",
             "floats-side-float-held-above-its-anchor-keeps-its-column-when-a-span-balances-the-row.fo",
             "floats-side-next-float-inside-a-block-split-in-a-joined-row-leaves-a-break-there.fo",
             "floats-side-float-raised-onto-its-line-for-a-later-note-lays-its-column-out-again.fo" }) {
        const std::vector<std::string> under = layoutCaseOverlaps(name, line_float_overlaps::linesUnderSideFloats);
        EXPECT_TRUE(under.empty()) << name << ": " << under.front();
    }
    for (uint32_t seed : kSeedsClearOfSideFloats) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.cutOffs = false,
                                                                                     .overlaps = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// Generated documents whose lines stood under a before float on a
// one-column page: text carried into the next page with a before float was
// stacked from the page's top when the restart that would lay that page
// out again was refused (seeds 20, 59, 119, 145, 184, 285), or a float of
// move kind next, carried on with its anchor's line, was reopened beside
// it there and pushed the line on again (seeds 61, 191). Every line stands
// clear of the floats, with every word once; and so do the reduced cases.
TEST(FloatsRandomDocuments, CarriedLinesStandBelowBeforeFloats)
{
    for (const char* name : { "floats-text-carried-below-a-before-float-that-went-on.fo",
             "floats-next-float-stays-closed-when-its-anchor-line-goes-on.fo" }) {
        const std::vector<std::string> inside = layoutCaseOverlaps(name, line_float_overlaps::linesUnderEdgeFloats);
        EXPECT_TRUE(inside.empty()) << name << ": " << inside.front();
    }
    for (uint32_t seed : { 20u, 59u, 119u, 145u, 184u, 285u, 61u, 191u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.cutOffs = false,
                                                                                     .edgeOverlaps = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// A side float of fixed height and an after float of its flow, one placed
// over the other: an after float whose room at the foot starts above the
// foot of such a side float anchored before it (1.2pt in the first two
// layout cases, for a keep float and one that may move on; 188pt in the
// fourth, where the side float stands at the top of its span and was let
// be as one that no break could place better), or such a side float
// anchored below the top of an after float placed before it (17.9pt in the
// third), or opening the last column above it (19pt in the fifth), or
// carried to the top of the next column from its anchor's (20pt in the
// sixth). The float placed first keeps its place: the after float goes on
// (a keep float with its anchor's line), or the side float's part ends
// above the after float and the side float goes on with its line or block,
// or alone when its anchor stands in an earlier part. No side float stands
// inside an after float in the cases or in the generated documents that
// showed it (191 243 266 465 513 549 413 419: side floats at the top of
// their page or column, raised there, carried in, moved on there or
// opening it). In the seventh, a side float carried on from its anchor's
// column stood 92pt inside an after float (and below a before float)
// carried along from there, both anchored after it: they give way. In the
// eighth, a second before float came along whose line the column, laid
// out again, took out to make anew (455 too): it gives way as well, and
// waits closed for its line. In the ninth, the text ended in the earlier
// column and the floats stood alone in the next: with no text to lay out
// again, they close there and the side float is placed again. In the
// tenth, a float's block is kept together and breaks across pages in any
// case: every break in it breaks the same keep, and the lowest was taken
// (the float stood 97pt inside an after float) although one above the
// float's line leaves it clear (91). In the eleventh, a side float that no
// column holds below the line opening its column stood 40.8pt over an after
// float carried in from the column before: the after float gives way (595).
// In the twelfth, a side float raised to its column's top stood there 0.8pt
// past the foot, only for the page's notes, and an after float anchored
// after it was placed at the foot over it: it goes on to the next column
// (302). So does one anchored in the same column below a side float of
// fixed height that no column holds below the line opening it (985).
TEST(FloatsRandomDocuments, SideFloatsAndAfterFloatsStandClearOfEachOther)
{
    for (const char* name : { "floats-keep-after-float-below-a-fixed-side-float-goes-on-with-its-line.fo",
             "floats-after-float-below-a-fixed-side-float-waits-for-the-next-page.fo",
             "floats-side-float-reaching-into-an-after-float-goes-on-with-its-line.fo",
             "floats-after-float-below-a-side-float-at-the-top-of-a-span-waits-for-the-next-page.fo",
             "floats-side-float-at-a-column-top-over-an-after-float-goes-on-with-its-block.fo",
             "floats-next-float-carried-to-a-column-top-over-an-after-float-goes-on-to-the-next-page.fo",
             "floats-before-and-after-floats-give-way-to-a-side-float-carried-into-the-next-column.fo",
             "floats-before-float-whose-anchor-is-laid-out-again-gives-way-to-a-side-float-carried-into-the-next-column.fo",
             "floats-before-and-after-floats-give-way-to-a-side-float-carried-into-a-column-without-text.fo",
             "floats-side-float-in-a-block-kept-together-across-pages-goes-on-with-its-line-clear-of-an-after-float.fo",
             "floats-after-float-carried-under-a-side-float-no-column-holds-gives-way.fo",
             "floats-after-float-below-a-side-float-too-tall-only-for-the-notes-goes-to-the-next-column.fo" }) {
        const std::vector<std::string> inside
            = layoutCaseOverlaps(name, line_float_overlaps::sideFloatsUnderEdgeFloats);
        EXPECT_TRUE(inside.empty()) << name << ": " << inside.front();
    }
    for (uint32_t seed : { 103u, 229u, 298u, 525u, 532u, 109u, 126u, 315u, 331u, 191u, 243u, 266u, 465u, 513u,
             549u, 413u, 419u, 91u, 455u, 595u, 302u, 985u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.cutOffs = false,
                                                                                     .sideUnderEdge = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// A side float and an after float carried onto a page of their own stood
// into each other (float-documents). In the first, a side float of move
// kind next carried to the top of the page, and an after float anchored
// after it (of move kind next too) carried to its foot: the side float was
// sent on again for the after float, which stayed, and took the page's text
// along. The after float gives way and the side float stays beside the
// text. In the second, a side float anchored at a block's start, on a page
// whose foot an after float anchored before it takes: the break behind its
// anchor was measured without the after float, and the float stayed behind
// while its block went on. It goes on with its block, the after float
// staying on the page before. Generated seeds 1003 and 945 showed them.
// The after float gives way only where the page holds text beside the side
// float: asked on a page holding none yet (the third, generated seed 1050),
// it stayed, and the side float stayed in its room while the text went on;
// the side float goes on with the text, the after float staying behind.
TEST(FloatsRandomDocuments, ASideFloatAndAnAfterFloatCarriedOntoAPageStandApart)
{
    const struct {
        const char* file;
        const char* sideFloatWord;
        const char* textWord; // a word of the text beside the side float
        const char* afterFloatWord;
        int afterFloatsPage; // counted from the side float's page
        uint32_t seed;
    } cases[] = {
        { "after-float-anchored-after-a-side-float-carried-to-a-page-top-gives-way-to-it.fo", "f12w0", "p11w25",
          "f13w0", 1, 1003 },
        { "side-float-opening-a-block-over-a-carried-after-float-goes-on-with-its-block.fo", "f2w0", "p5w1", "f1w0",
          -1, 945 },
        { "carried-side-float-goes-on-with-the-text-where-an-after-float-stays.fo", "f3w0", "p8w40", "f4w0", -1, 1050 },
    };
    for (const auto& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .edgeOverlaps = true, .sideUnderEdge = true}), "")
            << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, c.sideFloatWord), pageOfWord(tree, c.textWord)) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.afterFloatWord), pageOfWord(tree, c.sideFloatWord) + c.afterFloatsPage)
            << c.file;
        EXPECT_EQ(documentFault(randomFloatDocument(c.seed), nullptr, {.cutOffs = false, .sideUnderEdge = true}), "")
            << c.seed;
    }
}

// An auto-move side float raised to a page's top after it moved on for room
// stayed there when a keep after float placed on that page sent its
// anchor's line a page further: it stood under the after float (the first
// layout case, 15 and 559). It goes on with its line, and the line laid out
// beside it takes its whole width again. On its line's page, a before float
// anchored after it that would push it down past the foot goes on instead
// (the second case: the before float stood alone on page 1, the text on
// page 2 and the side float alone on page 3).
TEST(FloatsRandomDocuments, ARaisedSideFloatGoesOnWithItsLineAndKeepsItsPlaceThere)
{
    const struct {
        const char* name;
        int pages;
    } cases[] = {
        { "floats-auto-move-float-raised-on-a-page-its-line-went-past-goes-on-with-its-line.fo", 3 },
        { "floats-before-float-that-would-push-a-raised-side-float-past-the-foot-goes-on.fo", 2 },
    };
    for (const auto& c : cases) {
        int pages = 0;
        const std::string fault = documentFault(fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + c.name), &pages,
                                                {.overlaps = true, .sideUnderEdge = true, .narrowLines = true});
        EXPECT_EQ(fault, "") << c.name;
        EXPECT_EQ(pages, c.pages) << c.name;
    }
    for (uint32_t seed : { 15u, 559u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr,
                                                {.overlaps = true, .sideUnderEdge = true, .narrowLines = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// Side floats carried into a part above an after float that came there
// too: a float anchored in an earlier part, or the rest of one cut there,
// standing at the part's top where the after float left less room than its
// first line (the cut kept that line 0.8pt into the after float), as one
// cut or as a single line no cut divides; and a box of fixed height that
// went on once already, standing below a before float and 30pt into the
// after float on a page of floats only: anchored in its block's opening
// line, it counted as standing on its anchor's page (the parts laid out for
// pages not made yet hang below the page being finished), where it might
// yet go on with its block, and stayed. Each goes on whole, in the cases
// and in the generated documents that showed it (256, 552, 595; 156).
TEST(FloatsRandomDocuments, SideFloatsCarriedAboveAnAfterFloatGoOnWhole)
{
    for (const char* name :
         { "floats-side-float-carried-above-an-after-float-with-no-room-for-its-first-line-goes-on-whole.fo",
           "floats-one-line-rest-of-a-cut-side-float-above-an-after-float-goes-on-whole.fo",
           "floats-side-float-that-went-on-into-an-after-float-on-a-page-of-floats-goes-on-again.fo" }) {
        const std::vector<std::string> inside
            = layoutCaseOverlaps(name, line_float_overlaps::sideFloatsUnderEdgeFloats);
        EXPECT_TRUE(inside.empty()) << name << ": " << inside.front();
    }
    for (uint32_t seed : { 256u, 552u, 156u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.cutOffs = false,
                                                                                     .sideUnderEdge = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// An after float opened again beside its anchor's line at the top of a
// column that the page's notes shortened, where the line does not fit
// beside it: the page's notes held back the restart, and the float stayed
// open over the line, as the column's content fitted and no break moved it
// on. It goes on closed (a column without the notes takes both). The layout
// case and the generated documents that showed it (75, 336, 478) have no
// line inside such a float.
TEST(FloatsRandomDocuments, AFloatCrowdingItsAnchorAtAColumnTopGoesOnPastTheNotes)
{
    const std::vector<std::string> inside = layoutCaseOverlaps(
        "floats-keep-after-float-goes-on-when-notes-crowd-its-anchor-at-a-column-top.fo",
        line_float_overlaps::linesUnderEdgeFloats);
    EXPECT_TRUE(inside.empty()) << inside.front();
    for (uint32_t seed : { 75u, 336u, 478u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.cutOffs = false,
                                                                                     .edgeOverlaps = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// A side float near a column's top, taller than the column that a note
// cited below its anchor shortens but no taller than the column without
// it. A line below the top, the break before its anchor sends the note on
// too, so the next column holds the float at its top: measured against the
// shortened column it seemed to gain nothing there, its anchor stayed, and
// with the note gone on all the same it stood past the foot of a column
// that holds it (generated seed 926 showed it). At the top of a row's
// first column, the break before the citation beside it sends the note to
// the next column, which sends it on to the next page (the float stood
// 0.8pt past the foot: nothing sent the citation on). In both documents
// the float stands on page 2, its note on page 3.
TEST(FloatsRandomDocuments, ASideFloatPastAColumnANoteBelowItShortensGoesOnWithItsAnchor)
{
    expectWordsOnPages("side-float-near-a-column-top-that-a-note-cited-below-it-shortens-goes-on-with-its-anchor.fo", 3,
                       { { "p0w18", 2 }, { "f0w0", 2 }, { "n0bw0", 3 } });
    expectWordsOnPages("side-float-opening-a-column-sends-a-note-cited-beside-it-to-the-next-page.fo", 3,
                       { { "p0w77", 1 }, { "f0w0", 2 }, { "f1w0", 2 }, { "n0bw0", 3 } });
    EXPECT_EQ(documentFault(randomFloatDocument(926), nullptr, {.overlaps = true, .sideFloatsPastFoot = true}), "");
}

namespace {

// The layout cases (named without their extension) and the generated
// documents end with every word once, nothing cut off, no line inside a
// before or after float and none of those floats outside its column or
// span.
template <std::size_t N>
void expectEdgeFloatsInTheirParts(std::initializer_list<const char*> layoutCases, const uint32_t (&seeds)[N])
{
    for (const char* layoutCase : layoutCases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + layoutCase + ".fo");
        EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "") << layoutCase;
    }
    for (uint32_t seed : seeds)
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true,
                                                                     .floatsOutside = true}), "") << "seed " << seed;
}

} // namespace

// A before or after float closed in a row of columns or a span (move kind
// next, or no room left there) went on only where the flow broke: a span
// change closes the row or span without a break, at its content's height,
// and the float stood at its edge, above the page or over the part below,
// its words cut off or lines under it. So did an open float that the part,
// cut to its content, no longer held. Both go on into the part that
// follows. The layout cases and the generated documents that showed it end
// with every word once, nothing cut off, no line inside such a float and
// none of them standing outside its column or span.
TEST(FloatsRandomDocuments, FloatsOfAPartClosedByASpanGoOn)
{
    expectEdgeFloatsInTheirParts({ "floats-next-after-float-goes-on-when-a-span-closes-its-row",
                                     "floats-before-float-past-a-row-closed-by-a-span-goes-into-the-span",
                                     "floats-next-float-reopened-past-a-row-a-span-closes-goes-on" },
                                 kSeedsOfPartsClosedByASpan);
}

// A row of columns that a span change closes is as tall as the open
// before float standing at the top of one of its earlier columns, with or
// without lines below it: cut at its columns' content alone, the float
// stood past the row's foot, over the span's lines. The layout case and
// the generated documents that showed it end with every word once,
// nothing cut off, no line inside such a float and none standing outside
// its column or span.
TEST(FloatsRandomDocuments, OpenBeforeFloatsOfAnEarlierColumnKeepTheirRow)
{
    expectEdgeFloatsInTheirParts({ "floats-open-before-float-of-an-earlier-column-keeps-its-row-open-at-a-span" },
                                 kSeedsOfRowsCutBelowAnOpenBeforeFloat);
}

// A closed float carried into a row of columns too short for it, though a
// fresh page could hold it, is not reopened in the row's next column, as
// short: it goes on to the next page, also from a row that a span filling
// its page left no room, where only the notes standing on the page leave
// its main area shorter than the float, and where the float keeps with its
// anchor but was carried off its anchor's page already (no page holds the
// two). The layout cases (the notes one with its float of the default kind
// too) and the generated documents that
// showed it end with every word once, nothing cut off, no line inside such
// a float and none standing outside its column.
TEST(FloatsRandomDocuments, FloatsCarriedIntoAShortRowWaitForAPage)
{
    const char* const notes = "floats-next-float-carried-into-a-row-its-page-notes-shorten-waits-for-a-page";
    expectEdgeFloatsInTheirParts({ "floats-after-float-from-a-span-waits-for-a-page-with-room",
                                     "floats-keep-before-float-from-a-span-filling-its-page-waits-for-the-next-page",
                                     "floats-keep-before-float-carried-off-its-anchors-page-waits-for-a-part-that-holds-it",
                                     notes },
                                 kSeedsOfFloatsCarriedIntoAShortRow);
    std::string variant = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + notes + ".fo");
    const std::string next = R"( kwr:float-move="next")";
    variant.erase(variant.find(next), next.size());
    EXPECT_EQ(documentFault(variant, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "") << "default kind";
}

// A before float anchored in the first column of a row below a span,
// taller than the row though not than the page, is not reopened in the
// row's next column, as short: it waits there closed and opens the next
// page, the paragraph's last lines taking the column, also where that page
// keeps room for one line below it or none, and where a float that keeps
// with its anchor follows it whose anchor the row does not hold: that one
// goes on behind it with its anchor. The layout cases with their
// float of each move kind that moves on, and the generated documents that
// showed it, end with every word once, nothing cut off, no line inside
// such a float and none standing outside its column.
TEST(FloatsRandomDocuments, ABeforeFloatTallerThanItsRowWaitsForAPage)
{
    const char* const name = "floats-before-float-taller-than-its-row-passes-the-next-column-for-a-page";
    const char* const nearlyFull = "floats-before-float-leaving-a-page-one-line-passes-the-next-column-for-a-page";
    const char* const keepPastRow = "floats-before-float-taller-than-its-row-waits-for-a-keep-float-anchored-past-the-row";
    expectEdgeFloatsInTheirParts({ name, nearlyFull, keepPastRow }, kSeedsOfFloatsTallerThanTheirRow);
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
    // The cases' float with the other move kinds that let it move on.
    static constexpr const char* kFloats[] = {
        R"(float="before" kwr:float-move="auto-move")",
        R"(float="before" kwr:float-move="next")",
    };
    const std::string before = R"(float="before")";
    for (const char* layoutCase : { name, nearlyFull, keepPastRow })
        for (const char* kind : kFloats) {
            std::string variant = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + layoutCase + ".fo");
            variant.replace(variant.find(before + "><"), before.size(), kind);
            EXPECT_EQ(documentFault(variant, nullptr, {.edgeOverlaps = true,
                                                       .floatsOutside = true}), "") << layoutCase << ": " << kind;
        }
    // The nearly full page's float of 250pt leaves no room for a line.
    std::string noLine = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + nearlyFull + ".fo");
    noLine.replace(noLine.find(R"(height="240pt")"), 14, R"(height="250pt")");
    EXPECT_EQ(documentFault(noLine, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "") << "250pt";
    // A small before float of the same column follows it: the two, with
    // two lines, still fit a fresh page, so the first waits all the same
    // (it was let go into the next column, and so were those of generated
    // documents 35 and 171).
    const std::string later = "p1w40 ";
    std::string followed = doc;
    followed.insert(followed.find(later) + later.size(),
                    R"(<fo:float float="before"><fo:block-container height="10pt"><fo:block>f1w0</fo:block></fo:block-container></fo:float>)");
    EXPECT_EQ(documentFault(followed, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "") << "followed";
    // A float behind it that a fresh page cannot hold beside it, of each
    // kind that may move on, goes on behind it: the first waits all the
    // same (it was let go into the next column, and so were those of
    // generated documents 13, 349, 406 and 500).
    const char* const behind = "floats-before-float-taller-than-its-row-waits-with-a-float-behind-it";
    const std::string behindDoc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + behind + ".fo");
    EXPECT_EQ(documentFault(behindDoc, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "") << behind;
    const std::string small = R"(float="before"><fo:block-container height="40pt")";
    for (const char* kind : kFloats) {
        std::string variant = behindDoc;
        variant.replace(variant.find(small), before.size(), kind);
        EXPECT_EQ(documentFault(variant, nullptr, {.edgeOverlaps = true,
                                                   .floatsOutside = true}), "") << behind << ": " << kind;
    }
    for (uint32_t seed : { 35u, 171u, 349u, 406u, 500u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true,
                                                                     .floatsOutside = true}), "") << "seed " << seed;
}

// A before float of move kind keep anchored in the line that opens the
// first column of a row below a span, taller than the row though not than
// the page: it waits closed for the next page like a float of the other
// kinds, and its anchor's line goes there with it (the row stays empty).
// The layout case and the generated documents that showed it end with
// every word once, nothing cut off, no line inside such a float, none
// standing outside its column, and the float on its line's page.
TEST(FloatsRandomDocuments, AKeepFloatAnchoredInItsRowsOpeningLineWaitsForAPage)
{
    const char* const name = "floats-keep-before-float-anchored-in-a-short-rows-opening-line-waits-for-the-next-page";
    expectEdgeFloatsInTheirParts({ name }, kSeedsOfKeepFloatsAnchoredInARowsOpeningLine);
    // The keep check knows a float by the id of its container.
    std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
    const std::string box = R"(<fo:block-container height="200pt">)";
    doc.replace(doc.find(box), box.size(), R"(<fo:block-container id="f0" height="200pt">)");
    EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true, .floatsOutside = true, .keeps = true}), "");
    for (uint32_t seed : kSeedsOfKeepFloatsAnchoredInARowsOpeningLine)
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true, .floatsOutside = true,
                                                                     .keeps = true}),
                  "")
            << "seed " << seed;
}

// A float that keeps with its anchor, closed behind another closed float
// (none overtakes one), goes on where that one goes, and its anchor's line
// goes with it also where the line opens its column or page (no break came
// before such a line); so does the line below an open float in a column
// of a row that left the keep float no room. The layout case holds a before float taller than
// its row below a span, which waits closed for the next page, and a keep
// float anchored in the line opening the row's next column: the tall float
// was let go into that column, as short, so that the keep float would not
// go on without its line. The case, with its tall float of each kind that
// moves on, its keep float as an after float, and its keep float's
// paragraph long enough to be still laid out when the column breaks, and
// the generated documents that showed it end with every word once,
// nothing cut off, no before or after float outside its part, and every
// keep float on its anchor's page.
TEST(FloatsRandomDocuments, AKeepFloatBehindAClosedFloatTakesTheLineOpeningItsFlowAlong)
{
    const char* const name = "floats-keep-float-behind-a-held-float-takes-the-line-opening-the-next-column-along";
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
    const std::string tall = R"(float="before"><fo:block-container id="f0")";
    const std::string keep = R"(float="before" kwr:float-move="keep")";
    std::string longer = "p2w15";
    for (int w = 16; w < 46; ++w)
        longer += " p2w" + std::to_string(w);
    const struct {
        const char* what;
        std::string from, to;
    } variants[] = {
        { "as written", "", "" },
        { "auto-move", tall, R"(float="before" kwr:float-move="auto-move"><fo:block-container id="f0")" },
        { "next", tall, R"(float="before" kwr:float-move="next"><fo:block-container id="f0")" },
        { "after keep float", keep, R"(kwr:float-y="after" kwr:float-move="keep")" },
        { "long paragraph", "p2w15<", longer + "<" },
    };
    for (const auto& v : variants) {
        std::string variant = doc;
        if (!v.from.empty())
            variant.replace(variant.find(v.from), v.from.size(), v.to);
        EXPECT_EQ(documentFault(variant, nullptr, {.edgeOverlaps = true, .floatsOutside = true, .keeps = true}), "")
            << v.what;
    }
    for (uint32_t seed : kSeedsOfKeepFloatsBehindAClosedFloat)
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true, .floatsOutside = true,
                                                                     .keeps = true}),
                  "")
            << "seed " << seed;
    // A tall float of 120pt leaves room for a line below it on the next
    // page: the keep float, which does not fit beside it there, opens the
    // second column with its anchor's line (the line stayed below the tall
    // float, its float a column on), the first column holding the tall
    // float alone. So the keep float of generated document 564 comes to
    // its line's column, and 302 and 589 lose their keep faults.
    std::string roomForALine = doc;
    roomForALine.replace(roomForALine.find(R"(id="f0" height="134pt")"), 22, R"(id="f0" height="120pt")");
    EXPECT_EQ(documentFault(roomForALine, nullptr, {.edgeOverlaps = true, .floatsOutside = true, .keeps = true}), "");
    const Formatted f = formatDocument(roomForALine, 60);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(keep_float_anchors::areaOfWholeWord(tree, "f1w0", "<ColumnReferenceArea"),
              keep_float_anchors::areaOfWholeWord(tree, "p2w1", "<ColumnReferenceArea"));
    for (uint32_t seed : { 302u, 589u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true, .floatsOutside = true,
                                                                     .keeps = true}),
                  "")
            << "seed " << seed;
}

namespace {

// A layout case with one float's kind or side changed: the text written
// and what replaces it (none: the case as written).
struct CaseVariant {
    const char* what;
    const char* written;
    const char* changed;
};

// Each variant of the case ends on `pages` pages with no fault, its keep
// floats on their anchors' pages.
void expectKeepsInEachVariant(const std::string& doc, std::initializer_list<CaseVariant> variants, int pages)
{
    for (const CaseVariant& v : variants) {
        std::string variant = doc;
        if (v.written)
            variant.replace(variant.find(v.written), std::string(v.written).size(), v.changed);
        int got = 0;
        EXPECT_EQ(documentFault(variant, &got, {.edgeOverlaps = true, .floatsOutside = true,
                                                .keeps = true}), "") << v.what;
        EXPECT_EQ(got, pages) << v.what;
    }
}

} // namespace

// On a page of one column, a float that keeps with its anchor, whose
// anchor's line opens the page's flow below a float carried from the page
// before, finds no room below that float: the line goes on with it to the
// next page, which holds the two, and this page keeps the carried float
// alone. The layout case (a carried before float of kind next), with an
// after float carried, with the keep float as an after float, and the
// generated documents that showed it end with every word once, nothing
// cut off, no float outside its part, and every keep float on its
// anchor's page. A keep float that no page holds with its line leaves the
// line where it stands: sent on, it would leave a page to the carried
// float for nothing.
TEST(FloatsRandomDocuments, AKeepFloatBelowFloatsCarriedFromAnEarlierPageTakesItsLineAlong)
{
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/")
        + "floats-keep-float-behind-a-float-carried-from-the-page-before-"
          "takes-its-opening-line-along.fo");
    // Each variant is the case with one float's kind and side changed.
    expectKeepsInEachVariant(doc,
        { { "as written", nullptr, nullptr },
            { "carried after float", R"(float="before" kwr:float-move="next")",
                R"(kwr:float-y="after" kwr:float-move="next")" },
            { "keep after float", R"(float="before" kwr:float-move="keep")",
                R"(kwr:float-y="after" kwr:float-move="keep")" } },
        4);
    const auto keepFault = [](const std::string& text, int* pages) {
        return documentFault(text, pages, {.edgeOverlaps = true, .floatsOutside = true, .keeps = true});
    };
    for (uint32_t seed : kSeedsOfKeepFloatsBelowCarriedFloats)
        EXPECT_EQ(keepFault(randomFloatDocument(seed), nullptr), "") << "seed " << seed;
    // A keep float of 135pt: with its line (10.8pt) taller than the body.
    std::string tooTall = doc;
    tooTall.replace(tooTall.find(R"(id="f1" height="100pt")"), 22, R"(id="f1" height="135pt")");
    const Formatted f = formatDocument(tooTall, 60);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(keep_float_anchors::pageOfWholeWord(tree, "f0w0"), 2);
    EXPECT_EQ(keep_float_anchors::pageOfWholeWord(tree, "p1w0"), 2);
}

// A keep float laid out again with its line (its block, kept together, is
// laid out anew in the next column) while a later block's float waits
// closed for its anchor to be made again: it keeps its place ahead of that
// float and takes its line to the next page's first column. Listed behind
// the waiting float it counted as going on behind it, and stood a page from
// its line. So it does with the waiting float as an after float. Generated
// documents: 388 (its f4); 41 and 341 have the same order to mend and went
// wrong under looser forms of the rule (a line under the float laid out
// again, opened ahead of the waiting floats; in 341 one that no column holds
// with its line).
TEST(FloatsRandomDocuments, AKeepFloatLaidOutAgainStaysAheadOfAFloatWaitingForItsAnchor)
{
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/")
        + "floats-keep-float-laid-out-again-stays-ahead-of-a-float-waiting-for-its-anchor.fo");
    expectKeepsInEachVariant(doc,
        { { "as written", nullptr, nullptr },
            { "waiting after float", R"(<fo:float float="before"><fo:block-container id="f5")",
                R"(<fo:float kwr:float-y="after"><fo:block-container id="f5")" } },
        4);
    const Formatted f = formatDocument(randomFloatDocument(388), 60);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(keep_float_anchors::pageOfWholeWord(tree, "f4w0"), keep_float_anchors::pageOfWholeWord(tree, "p8w53"));
    for (uint32_t seed : { 41u, 341u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true,
                                                                     .floatsOutside = true}), "") << "seed " << seed;
}

// Two columns of 146pt; a keep before float anchored in a paragraph's last
// line, low in page 2's second column. No column holds the float with that
// line below it (136pt + 10.8pt), so the line goes to page 3's first column
// and the float, reopened at that column's top ahead of it, stood over it:
// the line could not be stacked below the float, and laying the column out
// again was refused as the replay already under way. The float goes on to
// the page's second column instead, its line uncovered beside it. So it does
// for a float as tall as the column, and with text after the line (the next
// paragraph then follows the line in the first column).
TEST(FloatsRandomDocuments, AKeepFloatNoColumnHoldsWithItsLineGoesOnFromOverIt)
{
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
        + "keep-float-no-column-holds-with-its-line-goes-on-from-over-it.fo");
    expectKeepsInEachVariant(doc,
        { { "as written", nullptr, nullptr },
            { "float as tall as the column", R"(id="f0" height="136pt")", R"(id="f0" height="146pt")" },
            { "text after the line", "</fo:float></fo:block>",
                "</fo:float> p6w45</fo:block><fo:block>p7w0 p7w1 p7w2 p7w3 p7w4 p7w5 p7w6 p7w7 p7w8 p7w9 "
                "p7w10 p7w11</fo:block>" } },
        3);
}

// Two columns of 220pt below a span; a 200pt keep before float anchored in
// the first line of a paragraph that opens page 2's second column. Laid out
// again there, the float was sent on to page 3: the break search run on a
// copy of the column found that the content overfilled it, though only the
// text after the anchor's line did, which breaks below that line. The float
// stays above its line. Written, a 200pt keep start float is anchored in
// the same line (no part holds the two floats with it: that float stands
// past the foot, reported, as it does where the first layout places the
// before float there); in the variant it is anchored in a later line and
// opens a column of its own on page 4.
TEST(FloatsRandomDocuments, AKeepFloatStaysAboveItsLineOpeningTheColumnWhenLaidOutAgain)
{
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
        + "keep-float-stays-above-its-line-opening-the-column-when-laid-out-again.fo");
    const char* const sideFloat = "<fo:float float=\"start\" kwr:float-move=\"keep\"><fo:block-container id=\"f8\"";
    expectKeepsInEachVariant(doc, { { "as written", nullptr, nullptr } }, 2);
    expectKeepsInEachVariant(doc,
        { { "side float in a later line", sideFloat,
              (std::string(" p10w1 p10w2 p10w3 p10w4 p10w5 p10w6 p10w7 p10w8 p10w9 p10w10 p10w11 p10w12 ")
                  + sideFloat).c_str() } },
        4);
}

// A float that keeps with its anchor, anchored in a line inside its part,
// finds no room below that line (an after float) or above it (a before
// float): the float goes on, and the break comes before the line, which
// goes on with it. Where the line's paragraph ran on past the part's foot,
// the break waited for the paragraph to be closed, which it never was in
// that part: the line stayed, the float a column or a page on. One
// paragraph of one column, the second column of a row, and a span at the
// page's foot below a row, for each side; a reduced document whose page's
// search broke the paragraph below the float's line; and the generated
// documents that showed it: each ends with every word once, no line under
// a float, its keep float on its anchor's page.
TEST(FloatsRandomDocuments, AKeepFloatTakesTheLineOfAParagraphRunningPastTheFootAlong)
{
    struct Case {
        const char* what;
        int columns;
        int leadWords; // a paragraph of its own before the anchor's
        bool span;
        int anchorWord; // the float stands before this word
        int words;
        int floatHeight;
    };
    static constexpr Case cases[] = {
        // Line 3 of a 110pt page: line and float reach 72.4pt past its top.
        { "one column", 1, 0, false, 25, 60, 40 },
        // Line 5 of the row's second column: 124.8 of 110pt with the float.
        { "second column of a row", 2, 0, false, 45, 120, 70 },
        // Line 2 of a span that the row above leaves 23.6pt.
        { "span below a row", 2, 48, true, 14, 80, 60 },
    };
    const auto document = [](const Case& c, const char* side) {
        std::string words;
        for (int i = 0; i < c.words; ++i) {
            if (i == c.anchorWord)
                words += std::string("<fo:float ") + side
                    + " kwr:float-move=\"keep\"><fo:block-container id=\"f1\" height=\""
                    + std::to_string(c.floatHeight)
                    + "pt\"><fo:block>f1w0 f1w1</fo:block></fo:block-container></fo:float>";
            words += "p1w" + std::to_string(i) + " ";
        }
        std::string lead;
        for (int i = 0; i < c.leadWords; ++i)
            lead += "p0w" + std::to_string(i) + " ";
        return std::string("<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\""
                           " xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\">"
                           "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"")
            + (c.columns == 2 ? "250" : "130") + "pt\" page-height=\"130pt\" margin=\"10pt\">"
            + "<fo:region-body column-count=\"" + std::to_string(c.columns) + "\" column-gap=\"10pt\"/>"
            + "</fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
              "<fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"9pt\">"
            + (lead.empty() ? std::string() : "<fo:block>" + lead + "</fo:block>")
            + (c.span ? "<fo:block span=\"all\">" : "<fo:block>") + words
            + "</fo:block></fo:flow></fo:page-sequence></fo:root>";
    };
    for (const Case& c : cases)
        for (const char* side : { "kwr:float-y=\"after\"", "float=\"before\"" })
            EXPECT_EQ(documentFault(document(c, side), nullptr,
                                    {.edgeOverlaps = true, .floatsOutside = true, .keeps = true}),
                      "")
                << c.what << ", " << side;
    const Checks checks{.overlaps = true, .edgeOverlaps = true, .floatsOutside = true, .keeps = true};
    EXPECT_EQ(documentFault(fileText(OYL_TEST_DATA_DIR "/float-documents/"
                                     "keep-float-line-in-a-paragraph-broken-below-it-goes-with-the-float.fo"),
                            nullptr, checks),
              "");
    for (uint32_t seed : kSeedsOfKeepFloatsInParagraphsPastTheFoot)
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// An 80pt keep before float and an 80pt before float that may move on,
// anchored in one line; the first column breaks before that line to take
// the keep float along, and the line opens the page's second column below
// both floats, 7.9pt short of room. Laid out again there, the keep float
// was met first and sent on for that room, and the other float, behind it,
// followed: both opened the next page, the keep float a page from its line.
// The later float goes on alone, also where it is of move kind next. The
// reduced document (from seed 41's blocks p9-p19) and seed 41 itself (page
// 12) keep every keep float with its line.
TEST(FloatsRandomDocuments, AKeepFloatStaysAboveItsLineWhereALaterFloatAboveItMayMoveOn)
{
    expectKeepsInEachVariant(fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
                                 + "keep-float-stays-above-its-line-where-a-later-float-above-it-may-move-on.fo"),
        { { "as written", nullptr, nullptr },
            { "later float of move kind next", R"(<fo:float float="before"><fo:block-container id="f10")",
                R"(<fo:float float="before" kwr:float-move="next"><fo:block-container id="f10")" } },
        5);
    const std::string doc = randomFloatDocument(41);
    const Formatted f = formatDocument(doc, 60);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(keep_float_anchors::pageOfWholeWord(tree, "f9w0"), keep_float_anchors::pageOfWholeWord(tree, "p18w22"));
    EXPECT_EQ(keep_float_anchors::pageOfWholeWord(tree, "f10w0"),
              keep_float_anchors::pageOfWholeWord(tree, "p18w22") + 1);
    EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true, .floatsOutside = true, .keeps = true}), "");
}

// A keep float taller than its row of columns, though not than the page,
// anchored in the first column's third line: that column breaks before the
// line to take it along, which sends it to the top of the row's second
// column, as short. There the line goes on to the next page with the float
// (it stayed, the float a page on), and the float opens the column its
// line comes to (it had stayed closed there and opened in the next
// column). So it does for a keep after float, and for a row at the page's
// top that the page's notes shorten (the second column then empty below a
// first one that holds lines).
TEST(FloatsRandomDocuments, AKeepFloatTooTallForItsRowTakesItsLineToTheNextPage)
{
    const char* const name
        = "floats-keep-float-taller-than-a-short-row-takes-its-line-from-the-rows-last-column-to-the-next-page";
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
    const std::string before = R"(float="before" kwr:float-move="keep")";
    const std::string after = R"(kwr:float-y="after" kwr:float-move="keep")";
    const auto words = [](int from, int to) {
        std::string text;
        for (int w = from; w < to; ++w)
            text += (w > from ? " p0w" : "p0w") + std::to_string(w);
        return text;
    };
    // The spanning block made a first paragraph of a column's first lines,
    // one of them citing a note.
    const std::string span = R"(<fo:block span="all">)" + words(0, 35) + "</fo:block>";
    const std::string noted = R"(<fo:block>p0w0 <fo:footnote><fo:inline>[n0] </fo:inline><fo:footnote-body>)"
                              R"(<fo:block>n0bw0</fo:block></fo:footnote-body></fo:footnote>)"
        + words(1, 14) + "</fo:block>";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> changes;
    } variants[] = {
        { "as written", {} },
        { "after float", { { before, after } } },
        { "row at the top of a page with a note",
          { { before, after }, { span, noted }, { R"(page-height="164pt")", R"(page-height="154pt")" } } },
    };
    for (const auto& v : variants) {
        std::string variant = doc;
        for (const auto& [from, to] : v.changes)
            variant.replace(variant.find(from), from.size(), to);
        EXPECT_EQ(documentFault(variant, nullptr, {.edgeOverlaps = true, .floatsOutside = true, .keeps = true}), "")
            << v.what;
        const Formatted f = formatDocument(variant, 60);
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(keep_float_anchors::areaOfWholeWord(tree, "f0w0", "<ColumnReferenceArea"),
                  keep_float_anchors::areaOfWholeWord(tree, "p1w10", "<ColumnReferenceArea"))
            << v.what;
    }
    for (uint32_t seed : kSeedsOfKeepFloatsTooTallForTheirRow)
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true, .floatsOutside = true,
                                                                     .keeps = true}),
                  "")
            << "seed " << seed;
}

// A keep float anchored in the line opening a span below a row of columns,
// taller than the room the row leaves the span though not than the page:
// no break came before that line, so it stayed and the float stood alone
// on the next page. The line goes on with the float, as a before float and
// as an after float.
TEST(FloatsRandomDocuments, AKeepFloatTooTallForTheRoomLeftToASpanTakesItsLineToTheNextPage)
{
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/")
        + "floats-keep-float-taller-than-the-room-left-to-a-span-below-a-row-takes-its-line-to-the-next-page.fo");
    const std::string before = R"(float="before" kwr:float-move="keep")";
    std::string after = doc;
    after.replace(after.find(before), before.size(), R"(kwr:float-y="after" kwr:float-move="keep")");
    const struct {
        const char* what;
        const std::string& doc;
    } variants[] = { { "before float", doc }, { "after float", after } };
    for (const auto& v : variants)
        EXPECT_EQ(documentFault(v.doc, nullptr, {.edgeOverlaps = true, .floatsOutside = true,
                                                 .keeps = true}), "") << v.what;
    for (uint32_t seed : kSeedsOfKeepFloatsTooTallForTheirSpan)
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true, .floatsOutside = true,
                                                                     .keeps = true}),
                  "")
            << "seed " << seed;
}

// The same row with an after float in the first column's paragraph, taller
// than the row though not than the page: closed there, it was reopened in
// the row's next column, as short, where it stood from the column's top
// past the page's foot (so it did when another float of the column
// followed it). It waits closed and opens the next page. Each variant, and
// the generated documents that showed it (111, 183, 279), end with every
// word once, nothing cut off, no line inside such a float and none
// standing outside its column; so do two whose floats that wait so came to
// stand outside a part further on: one reopened alone in the first column
// of a row that a span change balanced to the next column's content (62),
// and a before float that waited behind it, closed without being made of
// move kind next, reopened in the next row's second column as short (123).
// One followed in its column by a second after float as tall, which no
// page holds beside it, waits too: the other goes on closed behind it to
// a page of its own, and the lines after them keep their columns beside a
// side float held above its anchor (284; 537 had a float outside its part
// while such a float was let go into the row).
TEST(FloatsRandomDocuments, AnAfterFloatTallerThanItsRowWaitsForAPage)
{
    const std::string doc = fileText(
        std::string(OYL_TEST_DATA_DIR "/layout/") + "floats-before-float-taller-than-its-row-passes-the-next-column-for-a-page.fo");
    const std::string before = R"(float="before")";
    const std::string later = "p1w40 ";
    static constexpr struct {
        const char* kind;
        const char* follower; // a float of the same column after it, or none
    } kCases[] = {
        { R"(kwr:float-y="after")", "" },
        { R"(kwr:float-y="after" kwr:float-move="auto-move")", "" },
        { R"(kwr:float-y="after")",
          R"(<fo:float kwr:float-y="after"><fo:block-container height="20pt"><fo:block>f1w0</fo:block></fo:block-container></fo:float>)" },
    };
    for (const auto& c : kCases) {
        std::string variant = doc;
        variant.replace(variant.find(before + "><"), before.size(), c.kind);
        variant.insert(variant.find(later) + later.size(), c.follower);
        EXPECT_EQ(documentFault(variant, nullptr, {.edgeOverlaps = true,
                                                   .floatsOutside = true}), "") << c.kind << c.follower;
    }
    for (uint32_t seed : { 111u, 183u, 279u, 62u, 123u, 284u, 537u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true,
                                                                     .floatsOutside = true}), "") << "seed " << seed;
}

// A before float of a span holding a block-container with a height but no
// width took its text's width across the span; too wide for a column, it
// was refused by the row below and stood in the span over its lines, past
// the span's foot. It is laid out again in the column's room and goes on.
// The layout case with its float of move kind next, of the default kind
// and of kind auto-move, and the generated document that showed it (477),
// end with every word once, nothing cut off, no line inside such a float
// and none standing outside its part.
TEST(FloatsRandomDocuments, ASpansFloatWiderThanAColumnIsLaidOutAgainInTheColumnBelow)
{
    const char* const name = "floats-float-of-a-span-wider-than-a-column-is-laid-out-again-in-the-column-below";
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
    static constexpr struct {
        const char* from;
        const char* to;
    } kVariants[] = {
        { "", "" },
        { R"(float="before" kwr:float-move="next")", R"(float="before")" },
        { R"(float="before" kwr:float-move="next")", R"(float="before" kwr:float-move="auto-move")" },
    };
    for (const auto& v : kVariants) {
        std::string variant = doc;
        if (*v.from)
            variant.replace(variant.find(v.from), std::string(v.from).size(), v.to);
        EXPECT_EQ(documentFault(variant, nullptr, {.edgeOverlaps = true,
                                                   .floatsOutside = true}), "") << name << " " << v.to;
    }
    EXPECT_EQ(documentFault(randomFloatDocument(477), nullptr, {.edgeOverlaps = true,
                                                                .floatsOutside = true}), "") << "seed 477";
    // A container whose text, laid out in the column's room, would run
    // past its height is laid out again as it was (seven lines across the
    // span) and the float is refused as before: every word stays, once.
    std::string tall = doc;
    std::string words;
    for (int i = 0; i < 45; ++i)
        words += (i ? " f0w" : "f0w") + std::to_string(i);
    tall.replace(tall.find("f0w0 f0w1 f0w2 f0w3 f0w4"), std::string("f0w0 f0w1 f0w2 f0w3 f0w4").size(), words);
    const Formatted f = formatDocument(tall, 60);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(wordFaults(tall, areaTreeTexts(tree), f.ended), "");
    EXPECT_NE(tree.find(R"(text="f0w0 f0w1 f0w2 f0w3 f0w4 f0w5 f0w6 f0w7 f0w8")"), std::string::npos);
}

// A start float of kind auto-move, 200pt tall, anchored in the second line
// of a paragraph in a 59.4pt row at the page's foot, went on from the
// row's first column while that line stood wholly past the column's foot,
// and so counted as moved on for room; in the row's last column, where the
// line landed, it could not move on again and was cut at the page's foot.
// It goes on with its line to the next page. The layout case, the same
// with a span after it (whose before floats then follow on later pages),
// and the generated documents that showed it (64, and 261 whose 132pt end
// float stood past the foot of page 3) end with every word once, nothing
// cut off, no line inside a float and no side float past its flow's foot.
TEST(FloatsRandomDocuments, ASideFloatMovedOnForRoomGoesOnAgainFromARowsLastColumn)
{
    const char* const name = "floats-side-float-moved-on-for-room-goes-on-again-from-the-last-column";
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
    std::string spanAfter = doc;
    spanAfter.insert(spanAfter.find("</fo:flow>"),
                     R"(<fo:block span="all"><fo:float float="before"><fo:block-container id="f19" height="120pt">)"
                     R"(<fo:block>f19w0 f19w1</fo:block></fo:block-container></fo:float>p19w0 <fo:float float="before">)"
                     R"(<fo:block-container id="f20" height="120pt"><fo:block>f20w0 f20w1</fo:block></fo:block-container>)"
                     R"(</fo:float>p19w1 p19w2 p19w3 p19w4 p19w5 p19w6 p19w7 p19w8 p19w9 p19w10 p19w11 </fo:block>)");
    const struct {
        const char* what;
        std::string text;
    } kDocs[] = {
        { "the layout case", doc },
        { "with a span after", spanAfter },
        { "seed 64", randomFloatDocument(64) },
        { "seed 261", randomFloatDocument(261) },
    };
    for (const auto& d : kDocs)
        EXPECT_EQ(documentFault(d.text, nullptr, {.edgeOverlaps = true, .floatsOutside = true,
                                                  .sideFloatsPastFoot = true}), "") << d.what;
}

// A side float of move kind next or auto-move, anchored in the first
// column of a row below a span and taller than the row, went on to the
// row's last column and stood alone at its top past the page's foot, the
// next page holding it: every column of the row offers only the room the
// span leaves it. It goes on to the next page; so does one of kind
// auto-move raised to the top of such a column while its anchor's line
// went on (seeds 66 and 261), one of kind auto-move that moved on for
// room into such a column holding lines (seeds 186, 267 and 760): it goes
// before the lines are laid out beside it, and they take the column's
// width; and one of kind auto-move shifted up to the top of such a column
// beside its anchor's line (seed 718); and one of kind auto-move that
// moved on for room into such a column below an earlier before float and
// no line (seed 522). The reduced documents (the float on the page after
// its anchor's line's, or on the same page where the paragraph goes on
// with it) and the generated documents that showed it end with
// every word once, nothing cut off, no line under a float and no side
// float past its part's foot.
TEST(FloatsRandomDocuments, ASideFloatTallerThanARowBelowASpanGoesOnToTheNextPage)
{
    struct Case {
        const char* file;
        std::vector<std::pair<const char*, int>> wordPages;
    };
    const Case cases[] = {
        { "side-float-gone-on-to-a-short-rows-last-column-goes-on-to-the-next-page.fo",
          { { "p4w5", 1 }, { "f2w0", 2 } } },
        { "side-float-moved-on-for-room-into-a-short-rows-last-column-goes-on-to-the-next-page.fo",
          { { "p6w4", 1 }, { "f4w0", 2 } } },
        { "side-float-shifted-to-a-short-rows-last-column-top-goes-on-to-the-next-page.fo",
          { { "f11w0", 1 }, { "p12w34", 2 }, { "f10w0", 2 } } },
        { "side-float-moved-on-below-a-before-float-in-a-short-rows-last-column-goes-on-to-the-next-page.fo",
          { { "p7w6", 2 }, { "f6w0", 2 }, { "f7w0", 3 } } },
    };
    const Checks checks {.overlaps = true, .edgeOverlaps = true, .sideFloatsPastFoot = true, .sideUnderEdge = true,
                         .rowFloats = true};
    for (const Case& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, checks), "") << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        for (const auto& [word, page] : c.wordPages)
            EXPECT_EQ(pageOfWord(tree, word), page) << c.file << " " << word;
    }
    for (uint32_t seed : { 66u, 85u, 261u, 337u, 520u, 534u, 186u, 267u, 760u, 718u, 522u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A side float that keeps with its anchor, anchored in a column of a row
// below a span and taller than what any column of the row leaves below its
// anchor's line, stood past the page's foot: it may not leave its anchor's
// page, and the break before its line only moved that line into the row's
// next column, as short. The break before the line now sends the rest on
// to the next page, where a fresh page holds float and line. Anchored in
// the column's second line, the first stays (orphans give way, as for a
// float cut at any column's foot); anchored in the line opening the
// column, the row is left empty; anchored in a block kept together within
// the page, the block goes on whole. The generated documents that showed
// it (seeds 78 152 183 276 323 328 383 409) end likewise without a fault.
TEST(FloatsRandomDocuments, AKeepFloatTallerThanARowBelowASpanGoesOnWithItsLine)
{
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/keep-float-in-a-short-row-below-a-span-goes-on-with-its-line.fo");
    const size_t from = doc.find("<fo:float");
    const size_t to = doc.find("</fo:float>") + std::string("</fo:float>").size();
    ASSERT_NE(from, std::string::npos);
    std::string opening = doc;
    opening.erase(from, to - from);
    opening.insert(opening.find("p2w1 "), doc.substr(from, to - from));
    std::string kept = doc;
    kept.insert(kept.find(">p2w0"), " keep-together.within-page=\"always\"");
    struct Case {
        const char* what;
        std::string text;
        const char* anchorWord; // the word before the float
        int firstLinePage; // the page of the block's first line
    };
    const Case cases[] = {
        {"anchored in the column's second line", doc, "p2w6", 1},
        {"anchored in the line opening the column", opening, "p2w0", 2},
        {"anchored in a block kept together within the page", kept, "p2w6", 2},
    };
    const Checks checks {.overlaps = true, .edgeOverlaps = true, .sideFloatsPastFoot = true, .keeps = true,
                         .sideUnderEdge = true, .rowFloats = true};
    for (const Case& c : cases) {
        EXPECT_EQ(documentFault(c.text, nullptr, checks), "") << c.what;
        const Formatted f = formatDocument(c.text, 60);
        ASSERT_TRUE(f.ended) << c.what;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "p1w99"), 1) << c.what;
        EXPECT_EQ(pageOfWord(tree, "p2w0"), c.firstLinePage) << c.what;
        EXPECT_EQ(pageOfWord(tree, c.anchorWord), 2) << c.what;
        EXPECT_EQ(pageOfWord(tree, "f0w0"), 2) << c.what;
    }
    for (uint32_t seed : { 78u, 152u, 183u, 276u, 323u, 328u, 383u, 409u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// The same float below a span that cites a note: a fresh page was measured
// by the main area the note shortened (191.2pt), and the float (192pt),
// taller than that, counted as one no page holds; it stayed past the foot
// over the note. A fresh page has its region's room (202pt): the span's
// note stays on its page, and the float's line goes on with the float. The
// reduced document and the generated float documents 168 and 689 (a keep
// float of 192pt and 199pt below a span citing a note) end with no side
// float over the page's notes.
TEST(FloatsRandomDocuments, AKeepFloatTallerThanARowBelowASpanCitingANoteGoesOnWithItsLine)
{
    const std::string reduced = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
        + "keep-float-below-a-span-citing-a-note-goes-on-with-its-line-to-a-fresh-page.fo");
    const Checks checks{.overlaps = true, .keeps = true, .rowFloats = true, .floatsOverNotes = true};
    EXPECT_EQ(documentFault(reduced, nullptr, checks), "") << "reduced";
    const Formatted f = formatDocument(reduced, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "n0bw0"), 1);
    EXPECT_EQ(pageOfWord(tree, "p3w11"), 2);
    EXPECT_EQ(pageOfWord(tree, "f3w0"), 2);
    for (uint32_t seed : { 168u, 689u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// An after float that keeps with its anchor, in a row of columns below a
// span, taller than the row: anchored in the line opening the row's first
// column, where no page holds float and line together, it was let go into
// the row's next column, as short, and stood past its foot; anchored at the
// top of the row's last column, it was left open there, standing from the
// column's top past its foot. It waits for the next page, where a column
// holds it alone, and its anchor stays. The generated documents that
// showed it end likewise without a fault.
TEST(FloatsRandomDocuments, AKeepAfterFloatTallerThanARowBelowASpanWaitsForAFreshPage)
{
    struct Case {
        const char* file;
        const char* anchorWord; // a word of the anchor's line
        const char* floatWord;
    };
    const Case cases[] = {
        {"keep-after-float-no-page-holds-with-its-line-waits-for-a-fresh-page.fo", "p6w1", "f3w0"},
        {"keep-after-float-atop-a-short-last-column-goes-on.fo", "p2w0", "f0w0"},
    };
    const Checks checks {.overlaps = true, .edgeOverlaps = true, .floatsOutside = true, .sideFloatsPastFoot = true,
                         .keeps = true};
    for (const Case& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, checks), "") << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, c.anchorWord), 1) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.floatWord), 2) << c.file;
    }
    for (uint32_t seed : { 699u, 760u, 1110u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A before or after float closed in a row of columns that a span change
// balances goes on to the head of the next column, whose share is stacked
// below it; when that share would not fit there, the float's room is
// shared out with the lines. The layout case and the generated documents
// that showed it end with every word once, nothing cut off, no line inside
// such a float and none standing outside its column.
TEST(FloatsRandomDocuments, FloatsClosedInABalancedRowTakeTheirShare)
{
    expectEdgeFloatsInTheirParts({ "floats-before-float-closed-in-a-balanced-row-takes-its-share-of-the-room" },
                                 kSeedsOfFloatsClosedInABalancedRow);
    EXPECT_EQ(documentFault(randomFloatDocument(108), nullptr, {.cutOffs = false,
                                                                .edgeOverlaps = true}), "") << "seed 108";
}

// A side float carried onto a page where floats leave it no room goes on
// again from a page without text only when nothing but before floats that
// come before it stands above it. Where a later keep before float (seed
// 115) or a side float carried in with it (seed 169) took its room, that
// float came along each time, and page after page was left blank. Each of
// these documents ends with every word once and no page without a line.
TEST(FloatsRandomDocuments, CarriedSideFloatsLeaveNoPageBlank)
{
    for (uint32_t seed : { 115u, 169u, 289u }) {
        const std::string doc = randomFloatDocument(seed);
        EXPECT_EQ(documentFault(doc), "") << "seed " << seed;
        const Formatted f = formatDocument(doc, 60);
        const std::string tree = saveText(*f.formatter->getAreaTree());
        int page = 0;
        for (size_t p = tree.find("<PageViewportArea"); p != std::string::npos;) {
            ++page;
            const size_t next = tree.find("<PageViewportArea", p + 1);
            const size_t line = tree.find("<LineArea", p);
            EXPECT_TRUE(line != std::string::npos && line < next) << "seed " << seed << ", page " << page;
            p = next;
        }
    }
}

// A column that goes on to a new page whole brings the floats placed in it
// and the positions of its content as they stood on the page left behind:
// an after float taller than that column stood from its top, and the line
// laid out again below it had a clearance past the column's foot. On the
// new page the floats are placed again and, where one now stands
// elsewhere, the content is laid out again beside it. So is a flow carried
// on by a page break whose leading line was cleared of such a float while
// the flow still had the extent of the page left behind, when the new
// page has placed the float already and the line stands inside it. The
// layout cases and the generated documents end with every word once,
// nothing cut off, no line inside a before or after float and none outside
// its part.
TEST(FloatsRandomDocuments, AColumnMovedToANewPagePlacesItsFloatsAgain)
{
    expectEdgeFloatsInTheirParts({ "floats-column-moved-to-a-new-page-places-its-after-float-again",
                                     "floats-line-below-an-after-float-taller-than-its-column-opens-the-next-page" },
                                 kSeedsOfColumnsMovedToANewPage);
}

// The float check of a flow's break moves an open before or after float
// whose anchor goes on into the continuation, and lays the part it left
// out again without it; on a page holding notes that part is not laid out
// again, and neither was the continuation, whose carried lines were then
// stacked from its top under the float. The continuation is laid out
// again beside the float. The layout case and the generated documents end
// with every word once, nothing cut off, no line inside a before or after
// float and none outside its part.
TEST(FloatsRandomDocuments, AContinuationAFloatCameIntoWithItsAnchorIsLaidOutAgain)
{
    expectEdgeFloatsInTheirParts({ "floats-continuation-an-after-float-came-into-with-its-anchor-is-laid-out-again" },
                                 kSeedsOfFloatsGoneOnWithTheirAnchors);
}

// A line opening a column anchors a before float that keeps with it and
// does not fit there, and an after float fills the column's foot: the
// before float's hold kept the next line with the opening line, inside the
// after float. Nothing stands before the opening line to break at, so the
// hold gives way and the next line goes on. Either the column is the
// first, searched at the flow's end with its floats, or the after float
// came into it with its anchor's line when the column before was broken,
// and the column's own search meets it mid-document. Each case ends with
// every word once, nothing cut off, no line inside a before or after float
// and none outside its column.
TEST(FloatsRandomDocuments, AHoldOnAColumnsOpeningLineGivesWayToAnAfterFloat)
{
    for (const char* name : { "floats-line-opening-a-column-lets-the-next-go-on-past-a-kept-after-float",
                              "floats-kept-after-float-carried-into-a-column-lets-the-next-line-go-on" }) {
        SCOPED_TRACE(name);
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
        EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "");
    }
}

// A balancing at a span change joins a column laid out again below a
// before float at its top back into the column before and cuts it again:
// the column then began with lines laid out in the first column, at its
// top, followed by content already moved below the float, and the restart
// that would lay it out again was the replay under way. The carried lines
// go below the float and the content after them gives back its own move,
// so the column still holds them all. So do lines cut off for a column
// while it still had the first column's share, less than the float's
// height: the float left no room there to measure its band by. The layout
// cases and the generated documents end with every word once, nothing cut
// off, no line inside a before or after float and none outside its part.
TEST(FloatsRandomDocuments, CarriedLinesJoinedBackStandBelowABeforeFloat)
{
    expectEdgeFloatsInTheirParts({ "floats-lines-joined-back-stand-below-a-before-float-at-the-column-top",
                                   "floats-lines-carried-below-a-before-float-taller-than-the-column-share" },
                                 kSeedsOfLinesJoinedBackUnderABeforeFloat);
    EXPECT_EQ(documentFault(randomFloatDocument(182), nullptr, {.edgeOverlaps = true}), "") << "seed 182";
}

// A part of the page's flow cut for a page not made yet had that page's
// whole room: the notes cited in it, waiting for the page, shortened it
// only once it was made, under the part's last line, and the after float
// at the page's foot then stood over that line. The layout case and the
// generated document that showed it (155) end with every word once,
// nothing cut off, no line inside a before or after float and none of
// those floats outside its part.
TEST(FloatsRandomDocuments, APartCutForAPageNotMadeYetLeavesItsNotesRoom)
{
    constexpr uint32_t seeds[] = { 155 };
    expectEdgeFloatsInTheirParts({ "floats-after-float-of-a-paragraph-moved-on-whole-clears-the-lines-above-its-note" },
                                 seeds);
}

// A span below a row of columns whose first piece no break may cut
// stayed there when that piece fitted the room left but not with the
// after float anchored in it: its last line stood inside the float. The
// span goes on to the next page. The layout case and the generated
// document that showed it (48) end with every word once, nothing cut off,
// no line inside a before or after float and none outside its part.
TEST(FloatsRandomDocuments, ASpanWhoseFirstPieceAndFloatsOverfillTheRoomGoesOn)
{
    constexpr uint32_t seeds[] = { 48 };
    expectEdgeFloatsInTheirParts({ "floats-after-float-too-tall-beside-a-spans-opening-lines-takes-the-span-on" }, seeds);
}

// A span kept with the row above it whose last line anchors a side float
// placed right below that line, past the page's foot, goes on to a page
// that holds the float whole, as a span not kept with the row does: the
// float goes on only with its line. Left, the float's words were cut off
// at the page's foot. The reduced document keeps the span's lines and the
// float together on page 2; generated document 1179 showed it.
TEST(FloatsRandomDocuments, ASpanKeptWithItsRowGoesOnWithAFloatBelowItsLastLine)
{
    const Checks spanChecks{.overlaps = true, .sideFloatsPastFoot = true, .spanFloats = true};
    const char* file = "span-kept-with-its-row-goes-on-with-a-float-below-its-last-line.fo";
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, spanChecks), "");
    EXPECT_EQ(pages, 2);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    for (const char* word : { "p2w0", "p2w20", "f0w0", "f0w1" })
        EXPECT_EQ(pageOfWord(tree, word), 2) << word;
    EXPECT_EQ(documentFault(randomFloatDocument(1179), nullptr, spanChecks), "");
}

// A column laid out again without a before float that went on with its
// anchor breaks at the same place in that replay, and the float is opened
// again at the next column's top. The restart of that column begins in the
// same text and is asked from the same place as the replay under way, but
// lays out only the later piece: it is made, and the lines carried into
// the column stand below the float instead of under it. The layout case
// and the generated documents end with every word once, nothing cut off,
// no line inside a before or after float and none outside its part.
TEST(FloatsRandomDocuments, CarriedLinesStandBelowAFloatReopenedInTheNextColumn)
{
    expectEdgeFloatsInTheirParts({ "floats-carried-lines-stand-below-a-before-float-reopened-in-the-next-column" },
                                 kSeedsOfLinesUnderAFloatReopenedInTheNextColumn);
}

// A page's or column's content that the break search cannot break runs past
// the foot below the before floats anchored in it: those floats give way,
// and the flow is laid out again without them. None gave way where a float
// that keeps with its anchor stood with them, nor one that had already
// moved on, as a float of move kind next, with its anchor's line; and where
// the floats filled the whole page the room read as nothing, so no content
// fitted even without them. The keep float now stays with its line, its
// room still taken, and the others give way. So do they to a block kept
// together that opens the flow and runs past the foot above a break found
// in it or right after it (it could not be broken higher). The layout
// cases and the generated documents end with every word once, nothing cut
// off, no line inside a before or after float and none outside its part.
TEST(FloatsRandomDocuments, BeforeFloatsGiveWayToContentRunningPastTheFoot)
{
    expectEdgeFloatsInTheirParts({ "floats-before-float-gives-way-beside-a-keep-float-that-fills-the-page-with-it",
                                   "floats-before-float-moved-on-once-gives-way-to-a-kept-block",
                                   "floats-before-float-gives-way-to-a-kept-block-that-a-break-follows",
                                   "floats-before-float-gives-way-to-a-kept-block-broken-between-columns" },
                                 kSeedsOfFloatsGivingWayToUnbrokenContent);
}

// An after float taller than every column of a page that the page's
// notes shortened, though the main area without them holds it, stood from
// the column's top over the column's lines: the break searches, run
// without floats, kept the lines there. It goes on closed to a page that
// holds it. The layout case and the generated documents that showed it
// end with every word once, nothing cut off, no line inside a before or
// after float and none outside its part.
TEST(FloatsRandomDocuments, AnAfterFloatOnlyAPageWithoutNotesHoldsGoesOn)
{
    expectEdgeFloatsInTheirParts({ "floats-after-float-taller-than-a-page-its-notes-shortened-goes-on" },
                                 kSeedsOfAfterFloatsPastNotesThatShortenedTheirPart);
}

// An after float that opens its block is anchored by the block itself, at
// the top of the column, with no line to reach past the room the float
// leaves: taller than the column, though a fresh page holds it, it was
// never taken as crowding its anchor and stood open from the column's top
// past its foot, while the block's lines went on to the next column. It
// goes on to the next page. The layout case, its float also of the default
// kind, and the generated documents that showed it end with every word
// once, nothing cut off, no line inside a before or after float and none
// outside its part.
TEST(FloatsRandomDocuments, AnAfterFloatOpeningItsBlockInAShortColumnGoesOn)
{
    const char* const name = "floats-after-float-opening-its-block-in-a-short-row-goes-on-to-the-next-page";
    expectEdgeFloatsInTheirParts({ name }, kSeedsOfAfterFloatsOpeningTheirBlockInAShortColumn);
    std::string byDefault = fileText(std::string(OYL_TEST_DATA_DIR "/layout/") + name + ".fo");
    const std::string kind = R"( kwr:float-move="auto-move")";
    byDefault.erase(byDefault.find(kind), kind.size());
    EXPECT_EQ(documentFault(byDefault, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "") << "default kind";
}

// A before or after float alone in a part that the page's notes shortened
// below its extent (notes cited in the part's content or carried to the
// page), though the main area without them holds it, left no room for a
// line: the content went on and the float stayed, from the part's top past
// its foot into the notes. It goes on with the content at that break. The
// layout case and the generated documents that showed it (before floats
// carried into a column: 405, 415, 446; after floats carried to a page
// with carried notes: 403, 575, 589) end with every word once, nothing cut
// off, no line inside a before or after float and none outside its part.
TEST(FloatsRandomDocuments, AFloatAloneInAPartItsNotesShortenedGoesOn)
{
    constexpr uint32_t seeds[] = { 403, 405, 415, 446, 575, 589 };
    expectEdgeFloatsInTheirParts({ "floats-before-float-carried-into-a-column-its-notes-shortened-goes-on" }, seeds);
}

// A note cited in a page's later column shortened every column of the
// page, that of a before float laid out already in an earlier column too:
// the float (199pt, alone in its column of 209pt) stood past the foot into
// the note. Such a note is not taken there: the later column breaks before
// its citing line, which goes on with its note. The layout case and the
// generated document that showed it (382) end with every word once,
// nothing cut off, no line inside a before or after float and none
// outside its part.
TEST(FloatsRandomDocuments, ANoteRisingIntoAnEarlierColumnsFloatGoesOn)
{
    constexpr uint32_t seeds[] = { 382 };
    expectEdgeFloatsInTheirParts({ "floats-note-cited-beside-an-earlier-columns-float-goes-on" }, seeds);
}

// The same for a side float: carried alone to the top of a page's first
// column (165pt in a region of 175pt), it stayed there, and the note cited
// at the head of the second column shortened the first one too: the float
// stood 0.8pt over the note. The second column breaks before the citing
// block, which goes on to the next page with its note. The reduced
// document (float-documents) and generated float document 1019 end with
// no side float over the page's notes.
TEST(FloatsRandomDocuments, ANoteRisingIntoAnEarlierColumnsSideFloatGoesOn)
{
    const std::string reduced = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
        + "note-rising-into-a-side-float-carried-to-an-earlier-column-goes-on.fo");
    const Checks checks{.overlaps = true, .floatsOverNotes = true};
    EXPECT_EQ(documentFault(reduced, nullptr, checks), "") << "reduced";
    const Formatted f = formatDocument(reduced, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f0w0"), 2);
    EXPECT_EQ(pageOfWord(tree, "p4w9"), 3);
    EXPECT_EQ(pageOfWord(tree, "n0bw0"), 3);
    EXPECT_EQ(documentFault(randomFloatDocument(1019), nullptr, checks), "") << "seed 1019";
}

// A side float carried to the top of a part whose room notes cited
// elsewhere shortened below the float's height (float-documents), though a
// fresh page holds it: it stood 0.8pt over the notes. In the first
// document it found no room below its line in column 1 and went on to
// column 2, shortened by the note column 1 cites; in the second it opens
// the last block at page 4's foot and went on alone to page 5, where the
// note cited on page 4, carried, stands. No break in the float's part
// sends those notes on, so the float goes on to a page that holds it (in
// the second, past page 6, which a before float takes); its line and the
// notes stay. Generated seeds 962 and 774 showed them. In the third, the
// float is anchored in the line opening page 2, below which only a note
// carried from the full page 1 stands: no break on page 2 sends that note
// on, so the page gives way to it and the line opens page 3 with its float
// (seed 769 showed it before its note found room beside its citation). The
// fourth is the third on a page of columns whose blocks span them: a break
// at the top of a span opening the page sends the line to the next page
// all the same (seed 715). In the fifth the float carried onto the page
// keeps with its anchor, whose page, finished, it has left already: it
// goes on as the second's does (seed 1100). In the sixth it went on into
// the last column below a before float that stays there, too low for any
// column of the page, and was measured against the page's room above the
// carried note, which it was taller than: it goes on to a fresh page,
// which holds it (seed 568). In the seventh a float of move kind next went
// into the last column of a row closed above a span, taller than any
// column of the row above the note: it goes on past the row before that
// column's lines are laid out beside it, and the row keeps its lines
// (seed 600).
TEST(FloatsRandomDocuments, ASideFloatCarriedIntoAPartNotesCitedElsewhereShortenedGoesOn)
{
    struct Case {
        const char* file;
        int pages;
        std::initializer_list<std::pair<const char*, int>> words;
        uint32_t seed;
    };
    const Case cases[] = {
        { "side-float-carried-into-a-last-column-an-earlier-columns-note-shortened-goes-on.fo", 2,
          { { "p5w44", 1 }, { "n0bw0", 1 }, { "p15w20", 1 }, { "f8w0", 2 } }, 962 },
        { "side-float-carried-onto-a-page-a-carried-note-shortened-goes-on.fo", 7,
          { { "p12w35", 4 }, { "n3bw0", 5 }, { "f7w0", 6 }, { "f8w0", 7 } }, 774 },
        { "side-float-opening-the-page-after-a-full-page-whose-note-is-carried-goes-on-with-its-line.fo", 3,
          { { "p9w30", 1 }, { "n1bw0", 1 }, { "n2bw0", 2 }, { "p10w1", 3 }, { "f6w0", 3 } }, 769 },
        { "side-float-opening-a-span-on-the-page-after-a-full-page-whose-note-is-carried-goes-on-with-its-line.fo",
          3, { { "p9w30", 1 }, { "n1bw0", 1 }, { "n2bw0", 2 }, { "p10w1", 3 }, { "f6w0", 3 } }, 715 },
        { "keep-side-float-carried-onto-a-page-a-carried-note-shortened-goes-on.fo", 3,
          { { "p2w25", 1 }, { "n1bw0", 2 }, { "p3w37", 2 }, { "f1w0", 3 } }, 1100 },
        { "side-float-going-on-below-a-before-float-over-a-carried-note-goes-on-to-a-fresh-page.fo", 4,
          { { "p5w34", 3 }, { "n2bw0", 3 }, { "f4w0", 3 }, { "f5w0", 4 } }, 568 },
        { "next-side-float-carried-into-a-last-column-an-earlier-columns-note-shortened-goes-on-before-a-span.fo", 3,
          { { "p3w8", 1 }, { "p3w24", 1 }, { "n0bw0", 1 }, { "f0w0", 2 }, { "p4w0", 2 } }, 600 },
    };
    for (const Case& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, {.overlaps = true, .floatsOverNotes = true}), "") << c.file;
        EXPECT_EQ(pages, c.pages) << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        for (const auto& [word, page] : c.words)
            EXPECT_EQ(pageOfWord(tree, word), page) << c.file << ": " << word;
        EXPECT_EQ(documentFault(randomFloatDocument(c.seed), nullptr, {.floatsOverNotes = true}), "") << c.seed;
    }
}

// A side float anchored in the line opening a page of one column, whose
// foot holds only a note cited on the page before and carried there
// (float-documents): the float, 0.9pt down and 176pt tall, fits the page
// only without the note, and stood 1.7pt over it. No break on that page
// sends the note on, and a float at the page's top was not taken to gain
// from a break before its line: the page now gives way to the carried
// note, and the line opens the next page with its float. (The reduced
// document's page 1 and seed 769's page now keep that note beside its
// citation, see below: neither carries it any more, and the test keeps
// only what holds either way; the document whose full page 1 carries the
// note is a case of the table above.) Generated seed 769 showed it.
TEST(FloatsRandomDocuments, ASideFloatOpeningAPageACarriedNoteShortenedGoesOnWithItsLine)
{
    const std::string doc = fileText(OYL_TEST_DATA_DIR "/float-documents/"
                                                       "side-float-opening-a-page-a-carried-note-shortened-goes-on-"
                                                       "with-its-line.fo");
    EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .floatsOverNotes = true}), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p9w30"), 1);
    EXPECT_EQ(pageOfWord(tree, "n1bw0"), 1);
    EXPECT_EQ(pageOfWord(tree, "f6w0"), pageOfWord(tree, "p10w1"));
    EXPECT_LE(pageOfWord(tree, "n2bw0"), pageOfWord(tree, "p10w1"));
    EXPECT_EQ(documentFault(randomFloatDocument(769), nullptr, {.floatsOverNotes = true}), "");
}

// A page closed at a break before a line whose side float goes on with it
// still holds that float while its notes are settled (float-documents, the
// document above): the float, 176pt from the top, left no room for the
// second note cited in the page's only line, and that note went on to the
// next page though the page held one line. A float the notes ahead leave
// no room for goes on and takes no room from the notes: both notes stand
// beside their citation, the line and its float open page 2, and nothing
// stands over the notes.
TEST(FloatsRandomDocuments, ANoteStaysBesideItsCitationPastAFloatGoingOnWithItsLine)
{
    const std::string doc = fileText(OYL_TEST_DATA_DIR "/float-documents/"
                                                       "side-float-opening-a-page-a-carried-note-shortened-goes-on-"
                                                       "with-its-line.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, {.overlaps = true, .floatsOverNotes = true}), "");
    EXPECT_EQ(pages, 2);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    for (const char* word : { "p9w30", "n1bw0", "n2bw0" })
        EXPECT_EQ(pageOfWord(tree, word), 1) << word;
    for (const char* word : { "p10w1", "f6w0" })
        EXPECT_EQ(pageOfWord(tree, word), 2) << word;
}

// A block kept together below a before float that may not move on (it
// keeps with its anchor) and leaves less room than the block's first line:
// no break of the page fits and the keep binds them all. The whole block
// stayed on the page and ran off the sheet; the keep now gives way at the
// block's first break, as it does for a kept block taller than its page. The layout cases (a block on a page of its own, and a
// kept span moved on to a page laid out again below its float) and the
// generated document that showed it (472) end with every word once,
// nothing cut off, no line inside a before or after float and none outside
// its part.
TEST(FloatsRandomDocuments, AKeptBlockBelowAFloatLeavingNoRoomForALineBreaksItsKeep)
{
    constexpr uint32_t seeds[] = { 472 };
    expectEdgeFloatsInTheirParts({ "floats-kept-block-below-a-float-leaving-no-room-for-a-line-breaks-its-keep",
                                   "floats-kept-span-moved-below-a-float-leaving-no-room-for-a-line-breaks-its-keep" },
                                 seeds);
}

// A float of that kind anchored below the kept block's first line, where
// the lines above its anchor's fit without it: no break but the one before
// all the content was found, which would leave the page nothing, and the
// block stood below the float, cut off past the foot. The float gives way
// to those lines and goes on with its anchor's line, to the top of the
// next page.
TEST(FloatsRandomDocuments, AKeepFloatBelowAKeptBlocksFirstLineGivesWayToTheLinesAboveItsAnchor)
{
    const char* file = "keep-float-below-a-kept-spans-first-line-gives-way-to-the-lines-above-its-anchor.fo";
    expectWordsOnPages(file, 5, { { "p8w21", 3 }, { "f7w0", 4 }, { "p8w22", 4 }, { "p8w36", 5 } });
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
    EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true, .floatsOutside = true}), "");
}

// A line a balancing carries into the next column, where a before float
// and a side float of move kind next went with it, stood below the before
// float beside the side float when the restart that would lay it out
// there was refused: only narrowed to the room beside the float, its
// words, broken for the column's whole width, ran off the sheet. It goes
// below both floats at its whole width. The layout case ends with every
// word once, nothing cut off and no line under a side float.
TEST(FloatsRandomDocuments, ALineCarriedBesideANextSideFloatGoesBelowIt)
{
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/layout/floats-line-carried-beside-a-next-side-float-below-a-before-float-goes-below-both.fo");
    EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true}), "");
}

// Lines laid out at a column's whole width and only narrowed beside a side
// float where they were carried kept that narrowing once the content ahead
// of them moved them below the float (seed 314); and a carried line
// measured again where it was restacked, beside a side float standing
// below a before float that was going on, was narrowed to the room beside
// that float as if it were to be broken again, and kept it once the float
// was placed back higher up (seed 430). Their words ran past the sheet's
// edge. The generated documents that showed it end with every word once,
// nothing cut off, no line under a float, every float in its part and none
// past its flow's foot.
TEST(FloatsRandomDocuments, CarriedLinesKeepRoomForTheirWords)
{
    for (uint32_t seed : { 314u, 430u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.overlaps = true,
                                                                                     .edgeOverlaps = true,
                                                                                     .floatsOutside = true,
                                                                                     .sideFloatsPastFoot = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// Lines laid out beside a side float below the foot of its column or page
// (the float runs past it) go on to the next part, where no float stands
// beside them: they kept the width they had beside the float, their words
// broken for its side, while the text after them took the part's whole
// width. The layout case and the generated documents that showed it end
// with every word once, nothing cut off, no line under a float and no line
// narrower than its flow with no float beside it (seed 194 also takes a
// page less, its lines no longer broken short).
TEST(FloatsRandomDocuments, LinesCarriedOnFromBesideASideFloatTakeTheirNewPartsWidth)
{
    const char* name = "floats-lines-carried-on-from-beside-a-side-float-past-the-foot-take-the-next-columns-width.fo";
    const std::vector<std::string> narrowed
        = layoutCaseOverlaps(name, line_float_overlaps::linesNarrowedBesideNoFloat);
    EXPECT_TRUE(narrowed.empty()) << narrowed.front();
    for (uint32_t seed : { 11u, 78u, 181u, 194u, 325u, 453u, 531u, 532u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.overlaps = true,
                                                                                     .narrowLines = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// A side float beside which a column's lines were laid out, sent on by the
// column's split (behind a float of later text that stood ahead of it in
// the column's list), left those lines narrowed beside no float, their
// words broken for its side. The column is laid out again: the float, made
// anew, goes on at once and the lines take the column's width (the layout
// case), or it stays beside its anchor (the reduced document). Both, and
// the generated documents that showed it, end with every word once,
// nothing cut off, no line under a float and no line narrowed beside no
// float.
TEST(FloatsRandomDocuments, LinesLeftBySideFloatsSentOnAreLaidOutAgain)
{
    for (const char* file :
         { "/layout/floats-side-float-sent-on-from-a-column-leaves-its-lines-to-be-laid-out-again.fo",
           "/float-documents/side-float-swept-on-from-its-column-is-placed-anew-beside-its-anchor.fo" }) {
        const std::string fault = documentFault(fileText(std::string(OYL_TEST_DATA_DIR) + file), nullptr,
                                                {.overlaps = true, .narrowLines = true, .floatsOverNotes = true});
        EXPECT_EQ(fault, "") << file;
    }
    for (uint32_t seed : { 106u, 334u, 420u, 510u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr, {.overlaps = true,
                                                                                     .narrowLines = true});
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

// A line broken beside a side float and carried to the top of the next
// page, where the float does not go, kept the width and the words it was
// broken to beside it: the restart asked for the page's column was refused
// as repeating the replay under way, which had laid the line out beside the
// float again and broken before it again. The later page is laid out again
// once, and the line takes the column's width (the reduced document: line
// 'p6w4 p6w5' 60pt wide at the top of page 3; seed 403 also took three
// pages more). They end with every word once, nothing cut off, no line
// under a float and no line narrowed beside no float.
TEST(FloatsRandomDocuments, ALineCarriedToAPageWithoutItsFloatIsBrokenAnewAtFullWidth)
{
    const Checks checks{.overlaps = true, .narrowLines = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/line-carried-to-a-page-without-its-float-is-broken-anew-at-full-width.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    struct Case {
        uint32_t seed;
        int pages;
    };
    for (const Case& c : { Case{ 186, 7 }, Case{ 403, 21 } }) {
        int pages = 0;
        EXPECT_EQ(documentFault(randomFloatDocument(c.seed), &pages, checks), "") << "seed " << c.seed;
        EXPECT_EQ(pages, c.pages) << "seed " << c.seed;
    }
}

// A side float that went on without its anchor stays where it went, fit or
// not. A line beside it on its new page cited a note, whose room shortened
// the page's flow below the float's foot: the float stood over the note
// (the reduced document: a 175pt float on a page of 185pt, 0.8pt over the
// note; generated seeds 784 and 1008 in the notes check). The break comes
// before the citation, and the note goes on with it. Every word once,
// nothing cut off, no line under a float and no float over the notes.
TEST(FloatsRandomDocuments, ACitationBelowACarriedSideFloatGoesOnWithItsNote)
{
    const Checks checks{.overlaps = true, .floatsOverNotes = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/citation-below-a-carried-side-float-goes-on-with-its-note.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 3);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f1w0"), 2);
    EXPECT_EQ(pageOfWord(tree, "n0bw0"), 3);
    for (uint32_t seed : { 784u, 1008u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// The same shape where the carried float stands in a span (a break there
// sends the rest of the page on), or where the text beside it fits the
// page: the first was not looked at in a span, and a search whose text fit
// looked for floats over the notes only where anchored in its flow. The
// float stood over the notes cited beside it (by 0.8pt in a span filling
// the page, by 11.6pt over two notes beside fitting text; generated seeds
// 405 and 1135 in spans, 614 830 918 923 1162 1166 in a page's one column,
// in the notes check). The break comes before the first citation, and the
// notes go on with it, the float keeping its page. Every word once, nothing
// cut off, no line under a float and no float over the notes.
TEST(FloatsRandomDocuments, ACitationBesideACarriedSideFloatGoesOnWithItsNoteInASpanOrBesideFittingText)
{
    const Checks checks{.overlaps = true, .floatsOverNotes = true};
    struct Case {
        const char* file;
        int pages;
        const char* floatWord;
        int floatPage;
        const char* noteWord;
        int notePage;
    };
    for (const Case& c : {
             Case{ "citation-in-a-span-below-a-carried-side-float-goes-on-with-its-note.fo", 3, "f4w0", 2,
                   "n2bw0", 3 },
             Case{ "citation-below-a-carried-side-float-beside-fitting-text-goes-on-with-its-note.fo", 5, "f1w0", 3,
                   "n2bw0", 4 },
         }) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, checks), "") << c.file;
        EXPECT_EQ(pages, c.pages) << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, c.floatWord), c.floatPage) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.noteWord), c.notePage) << c.file;
    }
    for (uint32_t seed : { 405u, 1135u, 830u, 1162u, 1166u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// The same carried float, of move kind next, where the first citation
// opens the page (the break before it keeps nothing of the flow there; the
// float stands alone on its page either way): taken as a cut float in a
// search whose text fit, it set the later pages apart, and a keep float
// anchored two blocks on went to a page of its own after its anchor's
// (generated seed 972 in the keeps check). The keep float stays on its
// anchor's page, every word once.
TEST(FloatsRandomDocuments, AKeepFloatAfterACarriedSideFloatAloneOverItsNoteStaysWithItsLine)
{
    const Checks checks{.overlaps = true, .keeps = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR "/float-documents/"
                                                       "keep-float-anchored-after-a-carried-side-float-alone-over-"
                                                       "its-note-stays-with-its-line.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f3w0"), pageOfWord(tree, "p4w5"));
    EXPECT_EQ(pageOfWord(tree, "f1w0"), 3);
    EXPECT_EQ(documentFault(randomFloatDocument(972), nullptr, checks), "") << "seed 972";
}

// A side float carried into the top of a page's last column, alone or
// beside the last lines of its block (no side float after it there), where
// the page's notes are all cited before that column (in the row's earlier
// columns, or on an earlier page and carried to this one): no break in its
// column sends them on, and it stood over them (0.8pt past the foot they
// leave; generated seeds 534, 962 and 774 in the notes check), though a
// fresh page holds it. It goes on to the next page, and the lines it
// leaves take the column's width. Every word once, nothing cut off, no
// line narrowed beside no float and no float over the notes.
TEST(FloatsRandomDocuments, ACarriedSideFloatInTheLastColumnOverNotesCitedBeforeItGoesOn)
{
    const Checks checks{.overlaps = true, .narrowLines = true, .floatsOverNotes = true};
    struct Case {
        const char* file;
        int pages;
        const char* noteWord;
        int notePage;
        const char* floatWord;
        int floatPage;
        uint32_t seed;
    };
    for (const Case& c : {
             Case{ "carried-side-float-alone-in-the-last-column-over-notes-cited-before-it-goes-on.fo", 2, "n0bw0",
                   1, "f3w0", 2, 534 },
             Case{ "carried-side-float-beside-text-in-the-last-column-over-notes-cited-before-it-goes-on.fo", 2,
                   "n1bw0", 1, "f8w0", 2, 962 },
             Case{ "carried-side-float-over-a-note-carried-from-the-page-before-goes-on.fo", 5, "n3bw0", 3, "f8w0",
                   5, 774 },
         }) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, checks), "") << c.file;
        EXPECT_EQ(pages, c.pages) << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, c.noteWord), c.notePage) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.floatWord), c.floatPage) << c.file;
        EXPECT_EQ(documentFault(randomFloatDocument(c.seed), nullptr, checks), "") << "seed " << c.seed;
    }
}

// The citing line that goes on with its note anchors a float kept with it,
// and the next line anchors a float of move kind next. The next page is
// laid out again from the citing line, and the old area of the later float,
// whose anchor is not laid out again yet, stands ahead of the kept float:
// taken for a float that moves on, it sent the kept float on after it, and
// the page ended below the citing line, the kept float on the page after
// it (seed 307 in the keeps check). The kept float stays beside its line,
// and the note with its citation. Every word once, nothing cut off, no
// float apart from its kept anchor and no float over the notes.
TEST(FloatsRandomDocuments, AKeptFloatOfACitingLineGoneOnWithItsNoteStaysBesideIt)
{
    const Checks checks{.overlaps = true, .keeps = true, .floatsOverNotes = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/kept-float-of-a-citing-line-gone-on-with-its-note-stays-beside-it.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 6);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p7w34"), 5);
    EXPECT_EQ(pageOfWord(tree, "n2bw0"), 5);
    EXPECT_EQ(pageOfWord(tree, "f3w0"), 5);
    EXPECT_EQ(pageOfWord(tree, "p8w17"), 5);
    EXPECT_EQ(documentFault(randomFloatDocument(307), nullptr, checks), "");
}

// A float kept with its line, laid out again in a replay of its page: its
// old area, whose anchor the replay has not laid out again yet, stands
// first in the flow and moves on, ahead of an earlier paragraph's float of
// move kind next laid out again since. It still counts as going on with
// its line: left out, the page took the kept float's line while the float
// went on after the float moving next, a page apart from its line (seed
// 195 in the keeps check). Its line goes on with it, the page holding the
// lines above. Every word once, nothing cut off, no float apart from its
// kept anchor.
TEST(FloatsRandomDocuments, AKeptFloatWaitingForItsLineInAReplayTakesThatLineAlong)
{
    const Checks checks{.overlaps = true, .keeps = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/kept-float-waiting-for-its-line-in-a-replay-takes-that-line-along.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 3);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f1w0"), 3);
    EXPECT_EQ(pageOfWord(tree, "f2w0"), 3);
    EXPECT_EQ(pageOfWord(tree, "p2w6"), 3);
    EXPECT_EQ(pageOfWord(tree, "p1w14"), 2);
    EXPECT_EQ(documentFault(randomFloatDocument(195), nullptr, checks), "");
}

// Lines of a later page broken beside a side float that stands there past
// its room, in a chain of replays. Where the float is anchored on that
// page, laying the page out again lays them out beside it once more, where
// it does not fit: the page is left as it is and its lines go on with the
// float (the first reduced document: a word cut off; seeds 905 1008).
// Where its anchor stands on the page the replay under way lays out, the
// float goes where that replay places the anchor's line: the later page is
// laid out again, or its first line stayed narrowed beside no float (the
// second; seed 1103). Every word once, nothing cut off, no line under a float and no
// line narrowed beside no float.
TEST(FloatsRandomDocuments, LinesNarrowedBesideAFloatPastALaterPagesRoomFollowItsAnchor)
{
    const Checks checks{.overlaps = true, .narrowLines = true};
    for (const char* file : { "side-float-past-a-later-pages-foot-goes-on-with-its-lines.fo",
                              "lines-narrowed-beside-a-float-anchored-on-an-earlier-page-are-broken-anew.fo" }) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, checks), "") << file;
        EXPECT_EQ(pages, 4) << file;
    }
    for (uint32_t seed : { 905u, 1008u, 1103u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// An auto-move side float that ran past a column's foot at its anchor's
// line was shifted up beside lines of the column; the break then came
// before that line (the reduced document: a keep float anchored on it that
// only the next column holds), the float went on with it, and the column,
// laid out again, shifted it up the same way: its lines stayed narrowed
// beside no float (seeds 138 348 451; 316 and 594, where the column was
// itself the replay under way, whose restart was refused). Laid out again,
// the column lets it move on for room. The reduced document and those
// seeds end with every word once, nothing cut off, no line under a float
// and no line narrowed beside no float; seed 106, whose first replay
// already takes the float beside its lines, keeps its 7 pages (moving the
// float on there left a column to it alone).
TEST(FloatsRandomDocuments, AShiftedFloatGoneOnWithItsAnchorIsNotShiftedUpAgain)
{
    const Checks checks{.overlaps = true, .narrowLines = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/shifted-side-float-gone-on-with-its-anchor-is-not-shifted-up-again.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    for (uint32_t seed : { 138u, 316u, 348u, 451u, 594u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
    int pages = 0;
    EXPECT_EQ(documentFault(randomFloatDocument(106), &pages, checks), "");
    EXPECT_EQ(pages, 7);
}

// A side float made anew when its column was laid out again stood in the
// column's list behind a float of later text still waiting there for its
// anchor. The column's split sent that float on and took the earlier one
// along as its follower, though its anchor and the lines beside it stayed:
// they were left narrowed beside no float (the reduced document: six lines
// of column 1 on page 2; seed 473: nineteen lines, a page more). The
// earlier float stays beside its lines. The reduced document and the
// generated documents that showed it end with every word once, nothing cut
// off, no line under a float, no keep float apart from its anchor (seed 34
// had one) and no line narrowed beside no float.
TEST(FloatsRandomDocuments, AFloatOfEarlierTextStaysWhenFloatsWaitingForTheirAnchorsGoOn)
{
    const Checks checks{.overlaps = true, .keeps = true, .narrowLines = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/side-float-made-anew-behind-a-later-float-stays-when-that-float-goes-on.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    for (uint32_t seed : { 30u, 34u, 94u, 473u, 584u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A side float cut at a column's foot, beside lines laid out next to the
// whole float: a line below the foot of its first piece kept the width and
// the words it was broken to beside the float, with no float beside it.
// In a balanced row the float was cut at the row's share though the
// column's lines run below it (a reduced document; seed 476); elsewhere the
// cut kept the float's last lines together and the first piece ended a
// line short of the column's lines (the other; seeds 89 332): it now
// reaches down beside them. The documents end with every word once,
// nothing cut off, no line under a float, no float's lines past its box
// and no line narrowed beside no float.
TEST(FloatsRandomDocuments, AFloatCutBesideLinesReachesAsLowAsThey)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .narrowLines = true};
    for (const char* file : { "side-float-cut-in-a-balanced-row-reaches-as-low-as-its-lines.fo",
                              "side-float-cut-above-its-last-lines-reaches-beside-the-lines-below.fo" }) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
        EXPECT_EQ(documentFault(doc, nullptr, checks), "") << file;
    }
    for (uint32_t seed : { 89u, 332u, 476u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A row shared out above a span is joined back and shared out again after
// each replay. A float of move kind next anchored in column 1 goes to
// column 2's top at every split, and the lines a share sent there were laid
// out beside it; joined back, the next share kept some of them in column 1,
// narrowed beside no float. The break now comes above them and they go on
// with the float (the reduced document; seeds 67 70 190 261 430 540). The
// documents end with every word once, nothing cut off, no line under a
// float, no keep float apart from its anchor (430's row, a line taller,
// sends a span's keep float to the next page: see the next test) and no
// line narrowed beside no float.
TEST(FloatsRandomDocuments, LinesBesideAFloatSentOnInABalancedRowGoOnWithIt)
{
    const Checks checks{.overlaps = true, .keeps = true, .narrowLines = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/lines-beside-a-float-sent-on-in-a-balanced-row-go-on-with-it.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    for (uint32_t seed : { 67u, 70u, 190u, 261u, 430u, 540u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A side float that went on whole into the first column of a row balanced
// above a span stays there, and the row is as tall as it. A share above its
// foot sent the lines laid out beside it on to the next column, where they
// stood narrowed beside no float (the reduced document: four lines; seed
// 508: seven). The share reaches the float's foot, as it does for a float
// moving on for room. Every word once, nothing cut off, no line under a
// float and no line narrowed beside no float.
TEST(FloatsRandomDocuments, ABalancedShareReachesTheFootOfAFloatThatWentOnIntoTheColumn)
{
    const Checks checks{.overlaps = true, .narrowLines = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/lines-beside-a-float-that-went-on-stay-beside-it-in-a-balanced-row.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    EXPECT_EQ(documentFault(randomFloatDocument(508), nullptr, checks), "") << "seed 508";
}

// A before float that took a column alone, carried into it from a page
// that had no room for it, above a row that a span then closed: the row
// was joined back into that column to be shared out again, its lines
// stacked from the column's top under the float, and a side float anchored
// there stood below the float past the foot, cut in two. The row stays as
// it was shared out. The layout case and the generated document that
// showed it (337) end with every word once, nothing cut off, no line under
// a float, every float in its part and no side float past its flow's foot.
TEST(FloatsRandomDocuments, ARowIsNotJoinedBackUnderABeforeFloatThatTookItsFirstColumn)
{
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/layout/floats-row-after-a-column-a-before-float-took-alone-stays-shared-out-at-a-span.fo");
    EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .edgeOverlaps = true, .floatsOutside = true,
                                           .sideFloatsPastFoot = true}), "");
    EXPECT_EQ(documentFault(randomFloatDocument(337), nullptr, {.overlaps = true, .edgeOverlaps = true,
                                                                .floatsOutside = true,
                                                                .sideFloatsPastFoot = true}), "") << "seed 337";
}

// The same restart asked for the later piece on the next page, where the
// before floats carried ahead of the content (or anchored there with room
// for two lines below them) stood over the lines carried in: it is made
// once in a chain of replays, and the lines stand below the floats or go
// on with the page left to them. Every word once, nothing cut off, no line
// inside a before or after float; the layout case (seed 411 reduced) and
// seeds 324 and 411 also keep their floats in their parts (13 keeps two
// floats of other pages outside them).
TEST(FloatsRandomDocuments, CarriedLinesStandBelowFloatsReopenedOnTheNextPage)
{
    constexpr uint32_t seeds[] = { 324, 411 };
    expectEdgeFloatsInTheirParts({ "floats-carried-lines-stand-below-a-before-float-reopened-on-the-next-page" },
                                 seeds);
    EXPECT_EQ(documentFault(randomFloatDocument(13), nullptr, {.edgeOverlaps = true}), "") << "seed 13";
}

// A row balanced above a span whose first column has no break above the
// page's foot (orphans hold the first line, and a side float that cannot
// be cut reaches past the next break) took the first break below the
// float: the row closed past the foot and its words were cut off. The
// columns are filled unbalanced instead. The layout case (seed 481
// reduced) and seed 481 end with every word once and nothing cut off.
TEST(FloatsRandomDocuments, ARowBalancedAboveASpanNeverClosesPastThePageFoot)
{
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/layout/floats-balanced-row-with-no-break-above-the-page-foot-fills-its-columns.fo");
    EXPECT_EQ(documentFault(doc), "");
    EXPECT_EQ(documentFault(randomFloatDocument(481)), "") << "seed 481";
}

// A split inside a replay asks for two restarts at once: the replayed part
// laid out again without a before float that went on with its anchor, and
// the continuation whose carried lines stand under that float. Only the
// earlier was kept, and it repeated the replay under way: refused, it left
// the carried lines under the float. The later one is made instead. The
// layout case and the generated documents end with every word once,
// nothing cut off and no line inside a before or after float.
TEST(FloatsRandomDocuments, ALaterPartAskedBesideTheReplaysOwnRestartIsMade)
{
    const std::string doc
        = fileText(OYL_TEST_DATA_DIR "/layout/floats-lines-carried-with-a-before-float-out-of-a-replayed-column-stand-below-it.fo");
    EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true}), "");
    for (uint32_t seed : { 330u, 351u, 548u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, {.edgeOverlaps = true}), "") << "seed " << seed;
}

// A part carried on to the next page while the restart of the part it was
// cut from waited was never broken: its search waits for that restart.
// Here the restart repeated the replay under way and was refused, and so
// was the carried part asked with it, being no piece of the area that
// replay started from (the row had been shared out anew since). The part
// held an after float reopened beside its anchor's line and the line
// after it stood inside the float. A carried part left so whose content
// runs past the room its floats leave is laid out again, so that it is
// broken. The layout case (seed 320 reduced) and seed 320 end
// with every word once, nothing cut off, no line inside a before or after
// float and none of them outside its part.
TEST(FloatsRandomDocuments, APartCarriedOnWhileARestartWaitedIsBrokenWhenThatRestartIsRefused)
{
    constexpr uint32_t seeds[] = { 320 };
    expectEdgeFloatsInTheirParts(
        { "floats-part-carried-on-while-a-restart-waits-is-broken-when-that-restart-is-refused" }, seeds);
}

// A row of columns shared out again at a span change: the split carried a
// before float that a replay had closed in the row (its anchor's line did
// not fit below it) into the row's next column and reopened it there,
// above lines that do not fit below it; that column's restart was refused
// as the replay under way, and its lines stood under the float. The float
// stays closed and goes on. So do the floats reopened at the top of a
// page over carried lines that a page's split refused to lay out again
// (seed 394, page 8). The layout case (seed 434 reduced) and seeds 177 and
// 434 end with every word once, nothing cut off, no line inside a before
// or after float and none of them outside its part; seed 394 has no line
// inside such a float.
TEST(FloatsRandomDocuments, AFloatClosedInARowSharedOutAtASpanStaysClosed)
{
    constexpr uint32_t seeds[] = { 177, 434 };
    expectEdgeFloatsInTheirParts({ "floats-before-float-closed-in-a-row-shared-out-at-a-span-stays-closed" }, seeds);
    EXPECT_EQ(documentFault(randomFloatDocument(394), nullptr, {.edgeOverlaps = true}), "") << "seed 394";
}

// Lines laid out beside a before float taller than their column, in a row
// below a span, were moved down to that column's foot; carried on to the
// next page, where another before float opens at the column's top, they
// stood there, inside it: the restart that lays them out below that float
// was refused as the replay under way, taken for lines moved down against
// it. The layout case (seed 349 reduced) and seed 349 end with every word
// once, nothing cut off and no line inside a before or after float. (The
// first float, taller than the row, still stands past its foot.)
TEST(FloatsRandomDocuments, LinesMovedToAShorterPartsFootStandBelowAFloatReopenedOnTheNextPage)
{
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/layout/floats-lines-moved-to-a-shorter-parts-foot-stand-below-a-float-reopened-on-the-next-page.fo");
    EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true}), "");
    EXPECT_EQ(documentFault(randomFloatDocument(349), nullptr, {.edgeOverlaps = true}), "") << "seed 349";
}

// Generated documents that cut content off at a column's or page's foot
// and no longer do: a keep float's anchor line standing past the foot was
// taken for the break (seeds 10, 107, 129, 163), and a before float too
// tall for a span or row of columns shorter than the page was placed there
// anyway, its anchor's lines below it past the foot (seeds 102, 276), and
// a before float met again when its page was laid out again stayed although
// its anchor's line now fell past the foot (seeds 26, 131, 244) or its
// column no longer took the text before the anchor (seed 24), and a keep
// float's anchor line was held to the next line where the float and the
// two lines never fit together (seeds 24, 137, 196, 285), and a line asked
// to clear side floats anew kept the clearance of an earlier layout, which
// its place no longer held, on top of the new one (seeds 41, 119), and a
// side float kept in a part laid out again was cut at its foot while its
// anchor, taken out by the rollback, went on to the next part (seeds 75,
// 83, 144, 165, 227), and a side float opening a paragraph stayed with its
// anchor at the foot of a page below a before float while the paragraph
// went on (seed 50), and a before or after float closed in a row of
// columns or a span that a span change closed stayed at its edge, above
// the page or below its foot (seeds 28, 55, 112, 158, 161, 177, 178, 199,
// 250, 254), and a side float going on from a row of columns that a span
// closed was placed in the span although the rest of the page could not
// hold it (seeds 34, 209), and a row kept with the spanning block above
// it, which already opened its page, held a paragraph that orphans and
// widows keep whole in the sliver left below the block (seed 213), and a
// side float that had moved on once for room stayed below a before float
// on a page that the text then left, past its foot (seed 289), and a side
// float anchored in the last column of a page, in a paragraph that ran on
// past the page's foot, stood below its anchor's line past that foot (seed
// 218), and a spanning block kept together stood below the before float
// anchored in its first line, its last lines past the foot, the page
// before it left blank (seed 202), and a side float of fixed height opening
// a span low on the page stood at the span's top past the page's foot
// (seed 18), and one anchored in the first column of a row, in a paragraph
// that ran on into the next column, stood below its anchor's line past the
// column's foot (seeds 369, 556), or in the fifth line of a span opening
// low on the page, in a paragraph that ran on to the next page (seed 81,
// once those earlier columns sent their floats on), and content the break
// search could not break ran past the foot below before floats that did
// not give way to it, as a float that keeps with its anchor stood with
// them or one had moved on once, or a break was found below a kept block
// opening the column (seeds 394, 557, 538).
// Each ends with every word once and nothing cut off. Seeds 51, 207 and
// 235 cut content off for a while once other float and footnote changes
// met (51 and 235: a row holding an after or keep float above a span that
// found no room below it); they end clean again.
TEST(FloatsRandomDocuments, NoContentStandsPastAColumnFoot)
{
    for (uint32_t seed : { 10u, 107u, 129u, 163u, 102u, 276u, 24u, 26u, 131u, 244u, 137u, 196u,
             285u, 41u, 119u, 75u, 83u, 144u, 165u, 227u, 50u, 51u, 207u, 235u, 28u, 55u, 112u, 158u, 161u,
             177u, 178u, 199u, 250u, 254u, 34u, 209u, 213u, 289u, 218u, 202u, 18u, 369u, 556u, 394u,
             557u, 538u, 81u }) {
        const std::string fault = documentFault(randomFloatDocument(seed), nullptr);
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
}

namespace {

// Two columns on a page 250pt tall inside its margins: a paragraph holding
// a block container of the given height, so that the row closes low on the
// page, then a spanning block whose first word anchors an end float of the
// given move kind ("" for none) holding the given number of words, one a
// line, of that fixed height or, with 0, as tall as its words.
std::string spanOpenedBySideFloat(int rowContainer, int floatHeight, int floatWords, const char* moveKind)
{
    std::string doc = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" "
                      "xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\">"
                      "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"250pt\" "
                      "page-height=\"270pt\" margin=\"10pt\"><fo:region-body column-count=\"2\" "
                      "column-gap=\"10pt\"/></fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
                      "font-family=\"DejaVu Sans\" font-size=\"9pt\">"
                      "<fo:block>p0w0<fo:block-container height=\""
        + std::to_string(rowContainer)
        + "pt\"><fo:block>c0w0</fo:block></fo:block-container>p0w1 p0w2 p0w3 p0w4 p0w5</fo:block>"
          "<fo:block span=\"all\"><fo:float float=\"end\"";
    if (*moveKind)
        doc += std::string(" kwr:float-move=\"") + moveKind + "\"";
    doc += "><fo:block-container width=\"30pt\"";
    if (floatHeight > 0)
        doc += " height=\"" + std::to_string(floatHeight) + "pt\"";
    doc += "><fo:block>";
    for (int w = 0; w < floatWords; ++w)
        doc += "f0w" + std::to_string(w) + " ";
    return doc + "</fo:block></fo:block-container></fo:float>p1w0 p1w1</fo:block></fo:flow></fo:page-sequence></fo:root>";
}

} // namespace

// A side float opening a span that starts low on the page (the row above it
// closed at 221.6pt, 28.4pt left): one of fixed height that the span cannot
// hold but a fresh page can stood at the span's top past the page's foot,
// its words cut off, whatever its move kind, as the span's content amount
// counted it only down to the foot. The span goes on to the next page with
// it, also with a box taller than any page whose words a fresh page holds
// (the box overflows anywhere, its words were cut off only here). A float
// the span holds, one whose words no page could hold, and one whose content
// can be cut at the foot stay with the row. Each that goes on, and the one
// the span holds, ends with every word once and nothing cut off; so do the
// layout case and generated document 266, whose after float once stood in
// an empty row below such a span, outside its part.
TEST(FloatsRandomDocuments, ASideFloatOpeningASpanLowOnThePageGoesOnWithIt)
{
    struct Case {
        int floatHeight; // 0: as tall as its content
        int floatWords;
        const char* moveKind;
        int anchorPage; // the page of the span's first word
        int pages;
    };
    const Case cases[] = {
        { 200, 12, "next", 2, 2 },
        { 200, 12, "keep", 2, 2 },
        { 200, 12, "auto-move", 2, 2 },
        { 200, 12, "", 2, 2 },
        { 240, 12, "", 2, 2 },
        { 20, 1, "next", 1, 1 }, // the span holds it
        { 0, 12, "", 1, 2 }, // cut at the foot, its rest going on
        // Taller than any page, its words fit one. Nothing of its box goes
        // on from there, so no empty piece of the span follows it.
        { 260, 12, "", 2, 2 },
        { 260, 30, "", 1, 1 }, // nor do its words: fares no better there
    };
    for (const Case& c : cases) {
        const std::string doc = spanOpenedBySideFloat(200, c.floatHeight, c.floatWords, c.moveKind);
        const std::string label = std::to_string(c.floatHeight) + "pt float, move kind \"" + c.moveKind + "\"";
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << label;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "p0w5"), 1) << label;
        EXPECT_EQ(pageOfWord(tree, "p1w0"), c.anchorPage) << label;
        EXPECT_EQ(f.pages, c.pages) << label;
        if (c.floatHeight < 250 || c.anchorPage == 2) {
            EXPECT_EQ(pageOfWord(tree, "f0w0"), c.anchorPage) << label;
            EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .edgeOverlaps = true,
                                                   .floatsOutside = true}), "") << label;
        }
    }
    expectEdgeFloatsInTheirParts({ "floats-side-float-opening-a-span-low-on-the-page-goes-on-with-it" }, { 266u });
}

namespace {

// A block container of the given number of columns holding paragraphs
// (the given word counts) on pages 191pt tall inside their margins (more
// with a taller page); paragraph `floatParagraph` (from 1) anchors a before
// float of the given height and move kind after its word `at`.
std::string containerWithBeforeFloat(int columns, const std::vector<int>& paragraphs, size_t floatParagraph,
                                     int at, int floatHeight, const char* moveKind, int pageHeight)
{
    std::string doc = "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" "
                      "xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\">"
                      "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"250pt\" "
                      "page-height=\""
        + std::to_string(pageHeight)
        + "pt\" margin=\"10pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
          "font-family=\"DejaVu Sans\" font-size=\"9pt\">"
          "<fo:block-container column-count=\""
        + std::to_string(columns) + "\" column-gap=\"10pt\">";
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        doc += "<fo:block>";
        for (int w = 0; w < paragraphs[p]; ++w) {
            if (p + 1 == floatParagraph && w == at)
                doc += "<fo:float float=\"before\" kwr:float-move=\"" + std::string(moveKind)
                    + "\"><fo:block-container height=\"" + std::to_string(floatHeight)
                    + "pt\"><fo:block>fw0 fw1</fo:block></fo:block-container></fo:float>";
            doc += "p" + std::to_string(p + 1) + "w" + std::to_string(w) + " ";
        }
        doc += "</fo:block>";
    }
    return doc + "</fo:block-container></fo:flow></fo:page-sequence></fo:root>";
}

} // namespace

// A multi-column container's piece below a before float on its page: the
// piece that goes on to the page of a float keeping with its anchor's line
// (three paragraphs, the float too tall to leave more than that line's room
// below it), the last piece of a container running over two pages with the
// float on its second (floats from small to taller than the page, each move
// kind), and a middle piece of a container of three columns running over
// three pages. The piece once kept the height of the piece it was cut from,
// or all its second column's lines in the room of one, running up to 40
// words past the page's foot, or, filled to the room a keep float left on
// the page before its own, ran its columns past the page's edge. A keep
// float met while its paragraph still stood in the container's first
// column, its anchor dropped when the page below it was laid out again,
// went on open ahead of its anchor: each page kept a line a column below
// it (18 pages for 4). Each ends with every word once, nothing cut off,
// and at most two pages more than without the float; a paragraph that the
// page's break cut in a column ends with its lines (it kept the extent it
// had before the cut, and the piece grew with it).
TEST(FloatsRandomDocuments, AContainerPieceBelowABeforeFloatEndsAtThePageFoot)
{
    struct Case {
        int columns;
        std::vector<int> paragraphs;
        size_t floatParagraph;
        int at;
        std::vector<int> floatHeights;
        std::vector<const char*> moveKinds;
        std::vector<int> pageHeights;
    };
    const Case cases[] = {
        { 2, { 14, 23, 39 }, 3, 29, { 60, 140, 181, 185, 200 }, { "keep", "auto-move", "next" }, { 211 } },
        { 2, { 40, 40, 40, 40, 39 }, 5, 20, { 60, 100, 150, 160, 200 }, { "keep", "auto-move", "next" }, { 211, 261 } },
        { 2, { 30, 30, 30, 39 }, 4, 20, { 150, 160 }, { "auto-move" }, { 211 } },
        { 3, { 40, 40, 40, 40, 39 }, 3, 30, { 60, 120, 175 }, { "keep", "auto-move", "next" }, { 211, 251 } },
        { 3, { 50, 20, 60, 39 }, 2, 5, { 170 }, { "keep" }, { 231 } },
        // Keep floats too tall to leave more than a line a column below
        // them, anchored in the last paragraph.
        { 2, { 40, 40, 40, 40, 39 }, 5, 20, { 150, 170, 175, 180 }, { "keep" }, { 211, 221 } },
        { 2, { 30, 30, 30, 39 }, 4, 20, { 170, 175, 190 }, { "keep" }, { 211 } },
    };
    for (const Case& c : cases)
        for (int height : c.floatHeights)
            for (const char* kind : c.moveKinds)
                for (int page : c.pageHeights) {
                    const std::string doc
                        = containerWithBeforeFloat(c.columns, c.paragraphs, c.floatParagraph, c.at, height, kind, page);
                    int pages = 0;
                    int pagesWithoutFloat = 0;
                    documentFault(containerWithBeforeFloat(c.columns, c.paragraphs, 0, 0, 0, kind, page),
                                  &pagesWithoutFloat);
                    EXPECT_EQ(documentFault(doc, &pages, {.blockExtents = true}), "")
                        << c.columns << " columns, " << c.paragraphs.size() << " paragraphs, " << height << "pt "
                        << kind << " float in paragraph " << c.floatParagraph << ", page " << page << "pt";
                    EXPECT_LE(pages, pagesWithoutFloat + 2)
                        << c.columns << " columns, " << c.paragraphs.size() << " paragraphs, " << height << "pt "
                        << kind << " float in paragraph " << c.floatParagraph << ", page " << page << "pt";
                }
}

// A paragraph kept together anchors a 177pt after float in the line that
// opens a part of 187pt: the float stands below that line, and no line
// after it fits above the float. The search counted the anchor's line with
// its leading below it, so no break after it fitted, and the keep forbade
// the others: the lines after it ran on inside the float. The keep gives
// way after the anchor's line where the float keeps with its anchor; a
// float that may move on goes on instead. For each move kind, in a column
// of its own and in a row's last column, the document ends with every word
// once, nothing cut off and no line inside the float; so do the layout
// case and the generated document that showed it (seed 594).
TEST(FloatsRandomDocuments, LinesAKeepBindsBelowAnAfterFloatsAnchorLineStayOutOfIt)
{
    const auto document = [](bool twoColumns, const char* kind) {
        const std::string move = *kind ? std::string(" kwr:float-move=\"") + kind + "\"" : std::string();
        // In two columns, the first line fills column 1 and the anchor's
        // line opens column 2.
        const std::string lead = twoColumns ? "p1w13 p1w14 p1w15 p1w16 " : "p1w16 ";
        return std::string("<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\""
                           " xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\">"
                           "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" page-width=\"")
            + (twoColumns ? "250" : "130")
            + "pt\" page-height=\"207pt\" margin=\"10pt\"><fo:region-body column-count=\""
            + (twoColumns ? "2" : "1")
            + "\" column-gap=\"10pt\"/></fo:simple-page-master></fo:layout-master-set>"
              "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\""
              " font-family=\"DejaVu Sans\" font-size=\"9pt\"><fo:block keep-together.within-page=\"always\">"
            + lead + "<fo:float kwr:float-y=\"after\"" + move
            + "><fo:block-container id=\"f1\" height=\"177pt\"><fo:block>f1w0 f1w1</fo:block></fo:block-container>"
              "</fo:float>p1w21 p1w22 p1w23 p1w24 p1w25</fo:block></fo:flow></fo:page-sequence></fo:root>";
    };
    for (bool twoColumns : { false, true })
        for (const char* kind : { "keep", "auto-move", "shift", "defer", "next", "" })
            EXPECT_EQ(documentFault(document(twoColumns, kind), nullptr, {.edgeOverlaps = true}), "")
                << (twoColumns ? "two columns, " : "one column, ") << "move kind '" << kind << "'";
    const std::string doc
        = fileText(OYL_TEST_DATA_DIR "/layout/floats-lines-a-keep-binds-below-an-after-floats-anchor-line.fo");
    EXPECT_EQ(documentFault(doc, nullptr, {.edgeOverlaps = true}), "");
    EXPECT_EQ(documentFault(randomFloatDocument(594), nullptr, {.edgeOverlaps = true}), "") << "seed 594";
}

// Keep floats on their lines' pages, each case a reduced document and the
// generated document that showed it.
//
// A keep before float met again at its anchor in a replay was sent on when
// its line stood past the room below a keep before float of a later block,
// placed above that line: the room of later floats that may move on was
// given back only for floats of other move kinds. A keep float of a later
// block may move on too, with its own line, where nothing but floats
// stands above the earlier one's line. The reduced document (both keep
// floats stood on page 2, their lines on page 1) and the generated document
// that showed it: each keep float stands on its line's page.
//
// A side float that keeps with its anchor, moving on behind a float of
// move kind next, takes its line along only behind floats that have made
// their move: one of another kind that moved on only behind that float,
// not for room of its own, was taken for one that may go on again, and
// the keep before the anchor's line, the first of its block, was read
// inside the block, where no break is. The float stood a page from its
// line. The reduced document and the generated document that showed it.
//
// A keep float whose line opens a part behind a float waiting from an
// earlier page for room, where the two and the line do not fit a part: the
// line stayed, the waiting float went on and the keep float behind it. The
// line now goes on too, and the part left empty takes the waiting float.
// A page of one column and a row of two columns (the line goes on to the
// next column), each reduced, and the generated documents that showed it.
//
// A keep after float met again at its anchor in a replay, below a keep
// before float of the next block at the column's head, was sent on: the
// room of later floats that may move on was given back only for keep
// before floats. Sent on first, it took the later float along, and both
// stood a page from their lines. The reduced document and the generated
// document that showed it.
//
// A keep before float whose line opens the last column of a row that a
// side float carried in heads: the column holds the float and the line,
// but the float would stand over the side float, and is closed. The line
// goes on with it to the next page (it stayed, and the float stood alone
// on the next page). The reduced document and the generated document that
// showed it.
//
// A keep float whose line opens the last column of a short row behind
// floats waiting for room that no column of the row holds: the next part
// is the next page's column, which holds the first waiting float, so the
// line goes on to it with the keep float. Measured by the row's own short
// column, it stayed, and the keep float went on two pages past it. The
// reduced document and the generated document that showed it.
//
// A block kept with a span below its row, cut off from its column to go
// along with the span, left the floats anchored in it behind in the column:
// a keep after float stood on the page before its line's. The reduced
// document and the generated document that showed it.
//
// A side float that keeps with its anchor, moving on behind a float of
// move kind next, did not take its line along where a before float of move
// kind next was anchored below that line (such a float, closed, takes no
// room that the break would give back), nor where it was anchored at its
// block's start (the anchor is the block's, not a line's). It stood on the
// next page, its line and the lines below it on this one. Both reduced, and
// the generated document that showed the first.
//
// A keep before float anchored in the line that opens a page of one column,
// below a side float carried in from an earlier page that leaves it no room
// beside it: the line stayed, the keep float went on alone. The line goes
// on with it now, the page left to the carried float. The reduced document
// and the generated document that showed it.
//
// A keep float anchored at its block's start, in a row below a span whose
// columns hold the float or a line but not the two: the block went on into
// the row's last column and stayed there, the float alone on the next page.
// The block goes on with it. The reduced document.
TEST(FloatsRandomDocuments, KeepFloatsStandOnTheirLinesPages)
{
    struct Case {
        const char* file;
        std::vector<std::pair<const char*, int>> pages;
        uint32_t seed; // 0: none
    };
    const Case cases[] = {
        { "keep-float-stays-above-its-line-where-a-later-keep-float-above-it-goes-on.fo",
          { { "f1w0", 1 }, { "f2w0", 2 }, { "p1w0", 2 } }, 264 },
        { "side-keep-float-behind-floats-moving-on-takes-its-opening-line-along.fo",
          { { "f2w0", 2 }, { "p2w0", 2 }, { "p1w0", 1 } }, 114 },
        { "keep-float-behind-a-float-waiting-for-room-takes-its-opening-line-along.fo",
          { { "f3w0", 2 }, { "f6w0", 3 }, { "p15w6", 3 } }, 444 },
        { "keep-float-behind-a-float-waiting-for-room-takes-its-line-to-the-next-column.fo",
          { { "f6w0", 3 }, { "f7w0", 3 }, { "p13w8", 3 } }, 542 },
        { "keep-after-float-stays-with-its-line-below-a-later-keep-float-that-goes-on.fo",
          { { "f6w0", 4 }, { "p16w8", 4 }, { "f8w0", 4 } }, 153 },
        { "keep-float-goes-on-with-its-block-cut-off-for-a-span-it-keeps-with.fo",
          { { "f1w0", 1 }, { "p2w8", 1 }, { "p4w22", 1 } }, 178 },
        { "side-keep-float-behind-a-float-moving-on-takes-its-line-along-past-a-closed-before-float.fo",
          { { "p5w0", 1 }, { "f4w0", 2 }, { "p7w4", 2 }, { "f5w0", 3 } }, 978 },
        { "side-keep-float-opening-its-block-behind-a-float-moving-on-takes-the-block-along.fo",
          { { "p5w6", 1 }, { "f4w0", 2 }, { "p7w34", 2 } }, 0 },
        { "keep-float-of-a-line-opening-the-page-below-a-carried-side-float-goes-on-with-its-line.fo",
          { { "f3w0", 2 }, { "f4w0", 3 }, { "p4w10", 3 } }, 968 },
        { "keep-float-line-opening-a-rows-last-column-behind-waiting-floats-goes-on-with-it.fo",
          { { "f5w0", 4 }, { "p10w23", 4 }, { "f7w0", 4 } }, 246 },
        { "keep-float-line-opening-a-column-a-carried-side-float-heads-goes-on-with-it.fo",
          { { "f5w0", 1 }, { "p8w8", 2 }, { "f6w0", 2 } }, 564 },
        { "side-keep-float-behind-a-float-too-tall-for-the-next-column-takes-its-line-along.fo",
          { { "p4w10", 1 }, { "f1w0", 2 }, { "f3w0", 2 }, { "p4w11", 2 } }, 1094 },
        { "keep-float-left-open-behind-a-float-a-replay-closed-goes-on-with-its-line.fo",
          { { "p10w6", 1 }, { "f5w0", 2 }, { "f6w0", 2 }, { "p10w7", 2 } }, 885 },
        { "keep-float-closed-in-a-replay-goes-with-its-line-into-the-rows-next-column-before-a-span.fo",
          { { "p7w0", 1 }, { "f7w0", 1 }, { "p8w0", 2 } }, 0 },
        { "keep-float-closed-over-a-balanced-rows-last-column-takes-its-line-to-the-next-page.fo",
          { { "p7w14", 1 }, { "p7w15", 2 }, { "f7w0", 2 }, { "p8w0", 2 } }, 1135 },
        { "keep-float-opening-its-block-below-a-carried-side-float-goes-on-with-the-block.fo",
          { { "f0w0", 2 }, { "p3w0", 3 }, { "f2w0", 3 }, { "f3w0", 4 } }, 1166 },
        { "side-keep-float-opening-its-block-below-a-before-float-goes-on-with-the-blocks-lines.fo",
          { { "f3w0", 2 }, { "f4w0", 3 }, { "p6w0", 3 }, { "p6w33", 3 } }, 207 },
        { "keep-float-at-a-blocks-start-no-row-below-a-span-holds-goes-on-with-the-block.fo",
          { { "p3w7", 1 }, { "p6w0", 2 }, { "f3w0", 2 } }, 0 },
    };
    const Checks checks{.overlaps = true, .edgeOverlaps = true, .floatsOutside = true, .keeps = true};
    for (const Case& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, checks), "") << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        for (const auto& [word, page] : c.pages)
            EXPECT_EQ(pageOfWord(tree, word), page) << c.file << " " << word;
        if (c.seed) {
            EXPECT_EQ(documentFault(randomFloatDocument(c.seed), nullptr, checks), "") << "seed " << c.seed;
        }
    }
    // More generated documents whose keep floats stood behind floats
    // waiting for room.
    for (uint32_t seed : { 46u, 167u, 624u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
    // A keep float's line in a row's last column whose notes alone kept the
    // first waiting float from the column: counted as room for a fresh
    // page, they sent the line on behind floats each filling a page, and
    // the lines pushed ahead of it were cut off at a page's foot (52 words).
    EXPECT_EQ(documentFault(randomFloatDocument(1186), nullptr), "") << "seed 1186";
    // Where the keep float's line opens a span, the line stays: sent on, the
    // span's part was made again page after page, the waiting floats carried
    // into each, and a replay threw one away with a float anchored on an
    // earlier page in it (its words were lost). The reduced document and
    // the generated document that showed it.
    const std::string spanDoc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/keep-float-line-opening-a-span-behind-waiting-floats-loses-none-of-them.fo");
    for (const auto& [what, doc] :
        { std::pair{ "reduced", spanDoc }, std::pair{ "seed 1175", randomFloatDocument(1175) } })
        EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .floatsOutside = true}), "") << what;
    // In a row whose later column holds the waiting floats and the keep
    // float, the line stays: sent on, it left its page to floats alone, and
    // the floats the next column could not take pushed the keep float and
    // its line a page on (generated document 64: the keep after float f14
    // and its line stand on page 5).
    const Formatted row = formatDocument(randomFloatDocument(64), 60);
    ASSERT_TRUE(row.ended);
    const std::string rowTree = saveText(*row.formatter->getAreaTree());
    for (const char* word : { "f14w0", "p13w4" })
        EXPECT_EQ(pageOfWord(rowTree, word), 5) << "seed 64 " << word;
    EXPECT_EQ(documentFault(randomFloatDocument(64), nullptr, checks), "") << "seed 64";
}


// A before float anchored in a last block, far past the break, was placed
// open at the head of each column the search's layout of that content
// reached; the break took a line, the float went on with its anchor, out
// of the tree by then, and stood open at the head of the next column: page
// after page held a line a column. It goes on closed. In the reduced
// document and in generated float document 1019 (whose pages 9 to 11 held
// a line a column), the paragraph's lines after the page of its note stand
// on one page. (The note's page keeps a line a column: a page holding
// notes is not laid out again without the float.) A float of move kind
// next stays open where it goes: the column it left kept only the line
// below it (the second reduced document, a 165pt float anchored in its
// fourth block). That column is now laid out again without the float, up
// to its foot.
TEST(FloatsRandomDocuments, ABeforeFloatWhoseAnchorIsLaidOutAgainLeavesEachColumnItsLines)
{
    const std::string reduced = fileText(OYL_TEST_DATA_DIR
        "/float-documents/before-float-anchored-past-the-break-leaves-each-column-its-lines.fo");
    const std::string reducedNext = fileText(OYL_TEST_DATA_DIR
        "/float-documents/next-before-float-anchored-past-the-break-leaves-its-column-the-lines.fo");
    for (const auto& [what, doc, first, last] :
        { std::tuple{ "reduced", reduced, "p12w36", "p13w1" },
            std::tuple{ "reduced, move kind next", reducedNext, "p12w44", "p13w0" },
            std::tuple{ "seed 1019", randomFloatDocument(1019), "p12w32", "p13w0" } }) {
        EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .edgeOverlaps = true, .floatsOutside = true}), "")
            << what;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << what;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, last), pageOfWord(tree, first)) << what;
    }
}

// A float that opens a block is anchored ahead of the block's first line,
// by an anchor of no height. A page whose break came between the two (the
// block kept with the next, no room for both below the floats carried to
// the page) kept the anchor, and the float with it, while the text went on:
// a keep float stood a page ahead of its line. A before or after keep
// float goes on with the line. The reduced document (a before float), the
// same with an after float, and the generated document that showed it:
// each ends with every word once, its keep float on its text's page.
TEST(FloatsRandomDocuments, AFloatOpeningABlockGoesOnWithTheBlocksFirstLine)
{
    const Checks checks{.overlaps = true, .edgeOverlaps = true, .floatsOutside = true, .keeps = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/keep-float-anchored-at-a-blocks-start-goes-on-with-its-first-line.fo");
    const std::string before = "<fo:float float=\"before\" kwr:float-move=\"keep\">";
    const size_t at = doc.find(before);
    ASSERT_NE(at, std::string::npos);
    std::string after = doc;
    after.replace(at, before.size(), "<fo:float kwr:float-y=\"after\" kwr:float-move=\"keep\">");
    for (const auto& [what, text] : { std::pair{ "before float", doc }, std::pair{ "after float", after } }) {
        int pages = 0;
        EXPECT_EQ(documentFault(text, &pages, checks), "") << what;
        const Formatted f = formatDocument(text, 60);
        ASSERT_TRUE(f.ended) << what;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "f3w0"), 3) << what;
        EXPECT_EQ(pageOfWord(tree, "p2w0"), 3) << what;
    }
    EXPECT_EQ(documentFault(randomFloatDocument(43), nullptr, checks), "") << "seed 43";
}

// A keep float opening a block goes on with the block's first line only
// where it would else stand a page from that line. Each case a document
// with the page its float and its line share, and generated documents that
// showed them (keeps checked):
//
// A keep float sent on with its block into a row's next column, as short,
// where the block could not start below it either: its anchor stood in the
// earlier column, and the float stayed while the text went on to the next
// page. It goes on again with the text (295, 835).
//
// A break at a block's first line below before floats anchored further
// on, which go on with their anchors: the column laid out again without
// them brings the line back, and the keep float opening the block stays
// (200).
//
// A 181pt float anchored in a span that opens the page takes the page's
// top, the span going on, as where no keep float opening the span goes on
// with that break: kept from it, it went on closed, and a keep float of
// the block below waited behind it a page after its line. So it does where
// it opens the span itself (107, and the same document with the float at
// the span's start). Generated 800 is a keep float sent on into the next
// column with its block.
TEST(FloatsRandomDocuments, AFloatOpeningABlockGoesOnOnlyWhereItsLineLeavesItsPage)
{
    struct Case {
        const char* file;
        const char* floatWord;
        const char* lineWord;
        int page;
    };
    const Case cases[] = {
        { "keep-float-sent-into-a-rows-next-column-goes-on-again-with-its-block.fo", "f7w0", "p8w1", 2 },
        { "keep-float-opening-a-block-stays-where-the-column-is-laid-out-again.fo", "f7w0", "p7w22", 4 },
        { "tall-float-anchored-in-a-span-opening-the-page-stays-ahead-of-a-keep-float.fo", "f3w0", "p2w9", 3 },
        { "tall-float-opening-a-span-on-the-page-stays-ahead-of-a-keep-float.fo", "f3w0", "p2w9", 2 },
    };
    const Checks keeps{.keeps = true};
    for (const Case& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, keeps), "") << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, c.floatWord), c.page) << c.file;
        EXPECT_EQ(pageOfWord(tree, c.lineWord), c.page) << c.file;
    }
    for (const uint32_t seed : { 295u, 835u, 200u, 107u, 800u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, keeps), "") << "seed " << seed;
}

// Restacking the content a split carried into the next column placed the
// side floats at each block it reached, and judged their room there: the
// block's own lines not restacked yet still stood where the split left
// them, so a float (of move kind auto-move) anchored in one was judged far
// past the column's foot and sent on for room, though the line after its
// anchor had been narrowed beside it. It went on to the span below the row
// and the lines stood narrowed beside nothing. Its room is judged once its
// anchor's line is restacked: the float stays beside its lines.
TEST(FloatsRandomDocuments, ASideFloatInARestackedBlockIsJudgedWhereItsAnchorEndsUp)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/side-float-below-a-restacked-blocks-first-line-stays-beside-its-lines.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(documentFault(randomFloatDocument(386), nullptr, checks), "") << "seed 386";
}

// The row above a span is shared out over its columns, and each share is a
// trial. Restacking the part a share carried into the next column judged
// its side floats against the share's room: a float of move kind
// auto-move, anchored low in the second column, was sent on for room to
// the span below and the lines after its anchor, laid out beside it, stood
// narrowed beside nothing once the row was shared out again in taller
// columns. No float is sent on for a share's room: the float stays beside
// its lines in the second column (the reduced document; seeds 152 and 373).
TEST(FloatsRandomDocuments, ASideFloatIsNotSentOnForABalancingSharesRoom)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/side-float-in-a-balanced-share-stays-beside-its-lines.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 2);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f1w0"), pageOfWord(tree, "p0w32"));
    for (uint32_t seed : { 152u, 373u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A before float opening its block (the block's anchor, no line of its
// own) reopened at the head of a column that a note on the page shortened
// below the float's extent: the column broke before the block's first
// line, and the float, alone in the column but for its anchor, was to go
// on with the content. The block split at that break still had the extent
// it had before the split, so the column was taken to hold content and the
// float stayed, past the column's foot into the note. The reduced document
// and generated float document 785 end with the float inside its column,
// on the page of its block's first line.
TEST(FloatsRandomDocuments, AFloatOpeningItsBlockAloneInAColumnItsNoteShortenedGoesOn)
{
    const std::string reduced = fileText(OYL_TEST_DATA_DIR
        "/float-documents/float-opening-its-block-in-a-column-a-note-shortened-goes-on.fo");
    const Checks checks{.edgeOverlaps = true, .floatsOutside = true};
    for (const auto& [what, doc] :
         { std::pair{ "reduced", reduced }, std::pair{ "seed 785", randomFloatDocument(785) } }) {
        EXPECT_EQ(documentFault(doc, nullptr, checks), "") << what;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << what;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        EXPECT_EQ(pageOfWord(tree, "f9w0"), pageOfWord(tree, "p14w0")) << what;
    }
}

// A keep before float anchored below a side float's anchor, kept above its
// own anchor at the column's head, pushed the side float's anchor down
// until the side float stood past the column's foot (floats of the other
// move kinds give way to it there). It gives way too, closed, where a
// break may come before its anchor's line (not opening the column, not
// held to the side float's line): the line goes on, and the float opens
// above it where it comes. The reduced document and generated float
// document 726 (a 200pt side float 24.8pt past the foot; with keep checks,
// a keep float three pages from its anchor) end with no side float past
// its flow's foot and each keep float beside its anchor.
TEST(FloatsRandomDocuments, AKeepFloatPushingASideFloatPastTheFootGivesWay)
{
    const std::string reduced = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
        + "keep-float-pushing-a-side-float-past-the-foot-gives-way.fo");
    const Checks checks{.overlaps = true, .edgeOverlaps = true, .sideFloatsPastFoot = true, .keeps = true};
    EXPECT_EQ(documentFault(reduced, nullptr, checks), "") << "reduced";
    EXPECT_EQ(documentFault(randomFloatDocument(726), nullptr, checks), "") << "seed 726";
}

// A keep before float that no page holds with its anchor's line (161pt
// and 10.8pt in a main area of 171pt), reopened at the head of a column
// that a note shortened below it, left the line no room; the break kept
// the line there as the column's one line, under the float and past the
// column's foot into the note. The float goes on alone, and the line
// rises to the column's head. The reduced document and the generated
// float documents 1174 (the same) and 629 (content cut off at a page's
// foot) end with no line inside a before or after float, none outside its
// part and nothing cut off; the reduced document's line stays on the
// note's page, its float on the next (the first page: laid out again
// without the float that went on with its line, its columns no longer keep
// a line each but take the text up to the note).
TEST(FloatsRandomDocuments, AKeepFloatOverItsLinePastAColumnItsNoteShortenedGoesOn)
{
    const std::string reduced = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
        + "keep-float-over-its-line-past-a-column-its-note-shortened-goes-on.fo");
    const Checks checks{.edgeOverlaps = true, .floatsOutside = true};
    EXPECT_EQ(documentFault(reduced, nullptr, checks), "") << "reduced";
    const Formatted f = formatDocument(reduced, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p4w0"), 1);
    EXPECT_EQ(pageOfWord(tree, "f3w0"), 2);
    for (uint32_t seed : { 1174u, 629u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
}

// A tall auto-move float in a kept block of the row above a span: in each
// share of the row the float, beside its lines, is not sent on, but it is
// still shifted up for the share's room. Left standing at its anchor past
// the share's foot, it made the row's shares fail: the page ended after a
// few lines of the row, and the kept block and its float went on to the
// next page (the reduced document; seed 540 in 8 pages, not 9).
TEST(FloatsRandomDocuments, ASideFloatBesideItsLinesIsShiftedUpForABalancingSharesRoom)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/side-float-shifted-in-a-balanced-share-keeps-its-row-on-the-page.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 5);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f5w0"), pageOfWord(tree, "p7w26"));
    pages = 0;
    EXPECT_EQ(documentFault(randomFloatDocument(540), &pages, {}), "");
    EXPECT_EQ(pages, 8);
}

// A row above a span whose paragraph's tall auto-move float is shifted up
// to end at the foot of the first column's room, past it by a rounding,
// with a single line above it: the row's first share held no line of its
// own, the first column was left empty and the second ran past the page
// (the reduced documents, with and without a note cited beside the
// float). The first column keeps the paragraph's first line and the
// float, the whole row stays on page 1 and the spanning block goes on.
TEST(FloatsRandomDocuments, ASideFloatShiftedToTheColumnsFootHoldsTheRowsFirstShare)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true,
                        .rowFloats = true, .floatsOverNotes = true};
    for (const char* file : { "side-float-shifted-to-a-columns-foot-holds-the-balanced-rows-first-share.fo",
                              "side-float-shifted-to-a-pages-foot-holds-the-balanced-rows-first-share.fo" }) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + file);
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, checks), "") << file;
        EXPECT_EQ(pages, 2) << file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        const size_t first = tree.find("<ColumnReferenceArea");
        const size_t second = tree.find("<ColumnReferenceArea", first + 1);
        ASSERT_NE(second, std::string::npos) << file;
        for (const char* word : { "p5w0", "f1w0" }) {
            const size_t at = tree.find(word);
            EXPECT_TRUE(at > first && at < second) << file << ": " << word << " not in the first column";
        }
        EXPECT_EQ(pageOfWord(tree, "p6w7"), 1) << file;
        EXPECT_EQ(pageOfWord(tree, "p7w0"), 2) << file;
    }
}

// A side float raised to the top of a row's last column, whose block opens
// that column, taller than the room the page's notes leave it (notes of the
// row's earlier column among them) but held by a fresh page: it stood over
// the notes (the reduced document; seed 1181). The block goes on to the
// next page with its float. In seed 1181 that page's row, laid out again
// in a replay whose searches were skipped, then kept all its content in
// its first column past the page's foot at the span change below it.
TEST(FloatsRandomDocuments, ASideFloatRaisedOverALaterColumnsNotesGoesOnWithItsBlock)
{
    const Checks checks{.cutFloats = true, .spanFloats = true, .narrowLines = true, .rowFloats = true,
                        .floatsOverNotes = true, .reportedPastFoot = true, .crossParts = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/side-float-raised-over-a-later-columns-notes-goes-on-with-its-block.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p4w24"), 2);
    EXPECT_EQ(pageOfWord(tree, "p5w0"), 3);
    EXPECT_EQ(pageOfWord(tree, "f1w0"), 3);
    EXPECT_EQ(documentFault(randomFloatDocument(1181), nullptr, checks), "") << "seed 1181";
}

// On a page of one column, a side float raised above its block, which a
// paragraph opens the page before, taller than the room the page's notes
// leave it, where a page without the note cited above its block holds it:
// it stood over the notes (the reduced document; seed 624). It goes on.
TEST(FloatsRandomDocuments, ASideFloatRaisedAboveItsBlockOverAPagesNotesGoesOn)
{
    const Checks checks{.cutFloats = true, .spanFloats = true, .narrowLines = true, .rowFloats = true,
                        .floatsOverNotes = true, .reportedPastFoot = true, .crossParts = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/side-float-raised-above-its-block-over-a-pages-notes-goes-on.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "n1bw0"), 2);
    EXPECT_EQ(pageOfWord(tree, "f7w0"), 3);
    EXPECT_EQ(documentFault(randomFloatDocument(624), nullptr, checks), "") << "seed 624";
}

// Floats anchored before a replay's restart flow that a later part holds:
// the rollback gave back only the floats of the flow's later pieces, and
// the parts after the flow's part went with everything after the restart
// area, floats and all. The replay never made those floats again and their
// words were lost. Such floats wait again in the restart flow.
// - A kept-together span block bound to the blocks around it, laid out
//   again from ahead of the span part holding a float anchored in it.
// - Before floats a span switch carried out of the column and an after
//   float of the span, carried on into the column part of the next page;
//   a side float going on with its span line lays out the span's part on
//   the page before again.
TEST(FloatsRandomDocuments, FloatsInAPartTheReplayThrowsAwayComeBack)
{
    struct Case {
        const char* file;
        std::vector<std::pair<const char*, const char*>> floatAndAnchor;
    };
    const Case cases[] = {
        { "float-waiting-in-a-span-part-a-replay-throws-away-comes-back.fo", { { "f3w0", "p1w9" } } },
        { "floats-carried-into-a-later-pages-part-a-replay-throws-away-come-back.fo",
            { { "f3w0", "p2w8" }, { "f4w0", "p2w8" }, { "f5w0", "p3w11" } } },
    };
    for (const Case& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        EXPECT_EQ(documentFault(doc, nullptr, {.overlaps = true, .floatsOutside = true, .spanFloats = true}), "")
            << c.file;
        const Formatted f = formatDocument(doc, 60);
        ASSERT_TRUE(f.ended) << c.file;
        const std::string tree = saveText(*f.formatter->getAreaTree());
        // Each once, and not ahead of its anchor's line.
        for (const auto& [word, anchor] : c.floatAndAnchor) {
            EXPECT_EQ(tree.find(word), tree.rfind(word)) << c.file << " " << word;
            EXPECT_GE(pageOfWord(tree, word), pageOfWord(tree, anchor)) << c.file << " " << word;
        }
    }
}

// A side float is placed level with the line its anchor came in, and its
// anchor stands at that line's start. Narrowed beside the float, the line
// sent the float's own text on to the next line, together with the anchor
// of a kept after float, which took that line to the next page. The next
// page, laid out from there, met the side float's text again: the float
// was taken out of the first page and made anew on the second, and the
// line it had narrowed stood beside nothing (laying the first page out
// again ended the same way). The break now comes above the lines beside
// the float, and they go on with it (seed 824). In the reduced document
// the words before the float no longer fit beside it: its anchor stays
// behind them, and the float stands below their line, beside the next
// block's lines; the line keeps the after float's anchor, and the page
// holds it all.
TEST(FloatsRandomDocuments, LinesBesideASideFloatWhoseTextABreakSendsOnGoOnWithIt)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/lines-beside-a-side-float-whose-text-a-break-sends-on-go-on-with-it.fo");
    int pages = 0;
    EXPECT_EQ(documentFault(doc, &pages, checks), "");
    EXPECT_EQ(pages, 1);
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(tree.find("f0w0"), tree.rfind("f0w0"));
    EXPECT_EQ(pageOfWord(tree, "f0w0"), pageOfWord(tree, "p2w0"));
    EXPECT_EQ(pageOfWord(tree, "f1w0"), pageOfWord(tree, "p2w6"));
    EXPECT_EQ(documentFault(randomFloatDocument(824), nullptr, checks), "") << "seed 824";
}

// A column's last line, laid out beside a side float reaching the column's
// foot, went on into the next column at the width it was broken to beside
// the float. The split asked for that column to be laid out again, but the
// column was the replay under way, whose repeat was refused: the line stood
// narrowed beside nothing at the next column's top. A part holding such a
// line is laid out again once, also as the replay under way (the reduced
// document; seed 930).
TEST(FloatsRandomDocuments, ALineCarriedNarrowIntoTheNextColumnIsBrokenAnewThere)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    const std::string doc = fileText(
        OYL_TEST_DATA_DIR "/float-documents/line-carried-narrow-into-the-next-column-is-broken-anew-there.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p3w32"), pageOfWord(tree, "f0w0"));
    EXPECT_EQ(documentFault(randomFloatDocument(930), nullptr, checks), "") << "seed 930";
}

// Lines narrowed beside a side float that then moved stood narrowed beside
// nothing; the part is laid out again, or the float moves with them.
//
// An auto-move side float anchored in the block after a column's last
// lines was shifted up for the room a before float of the same block took,
// and those lines were laid out narrowed beside it. The split that sent the
// block and the before float on left the side float here, placed anew in
// the room the split left, at the column's foot: the lines stood narrowed
// beside nothing, and the part was laid out again only when a float had
// left it. It is laid out again whenever the split leaves such lines (the
// reduced document; seed 137).
//
// A before float anchored further down the column pushed its content down,
// and an auto-move side float was shifted up above its line for the room
// and held there, its lines narrowed beside it. The before float went on,
// the content rose into the room it gave up, and the side float stayed
// where it stood: the lines stood narrowed beside nothing, the float below
// them. It rises with its lines (the reduced document; seeds 1057 and 157).
//
// The mirror: such a float, risen with its lines, kept its old area while a
// replay placed the before float again and laid the content out below it
// once more. The lines laid out there stood clear of the float, left high
// in the before float's room; laid out again, the float was moved only out
// of that room, to the content's top, its lines below it narrowed for its
// place there, and when the content rose once more it stood still. It goes
// down with the content (the reduced document; seed 705).
TEST(FloatsRandomDocuments, LinesNarrowedBesideAFloatThatMovedAreLaidOutWithIt)
{
    struct Case {
        const char* file;
        int pages;
        std::initializer_list<int> seeds;
    };
    const Case cases[] = {
        { "lines-beside-a-float-the-split-places-anew-are-laid-out-again.fo", 2, { 137 } },
        { "a-float-held-above-its-line-rises-with-the-content-a-before-float-left.fo", 1, { 1057, 157 } },
        { "a-float-held-above-its-line-goes-down-with-the-content-a-before-float-pushes.fo", 3, { 705 } },
    };
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    for (const Case& c : cases) {
        const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/") + c.file);
        int pages = 0;
        EXPECT_EQ(documentFault(doc, &pages, checks), "") << c.file;
        EXPECT_EQ(pages, c.pages) << c.file;
        for (const int seed : c.seeds)
            EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, checks), "") << "seed " << seed;
    }
}

// A block opening with a note citation, its side float placed level with
// the first line and the float's anchor put at that line's front, ahead
// of the citation. Laid out again from the citation's text, the line kept
// that anchor (only the restart text's own neighbours were looked at, not
// the line's children ahead of the citation): the line ended after the
// citation, narrowed beside the float's earlier place, and the text and
// the float came again on the next line. The anchor goes with the rest,
// and the citation, the text and the float share one line (the reduced
// document; seed 399).
TEST(FloatsRandomDocuments, AReplayRestartingAtANoteCitationLaysItsLineOutWhole)
{
    const Checks checks{.overlaps = true, .cutFloats = true, .spanFloats = true, .narrowLines = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/a-replay-restarting-at-a-note-citation-drops-the-anchor-ahead-of-it.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(keep_float_anchors::areaOfWholeWord(tree, "[n1]", "<LineArea"),
        keep_float_anchors::areaOfWholeWord(tree, "p7w0", "<LineArea"));
    EXPECT_EQ(tree.find("<InlineAnchorArea"), tree.rfind("<InlineAnchorArea"));
    EXPECT_EQ(documentFault(randomFloatDocument(399), nullptr, checks), "") << "seed 399";
}

// A before float filling a flow once the note cited in its anchor's line
// shortens it leaves no free shape there. The lines found no room beside
// the floats and were stacked at the shortened flow's end (111.3pt under a
// 122pt float), so the overflow was measured short and the break could not
// come after the line; the note then waited for the next page, the flow
// grew back, and the lines stood under the float. They are stacked below
// the floats' reach: the citing line stays on the float's page, the rest
// goes on with the note (the reduced document; generated seed 614).
TEST(FloatsRandomDocuments, LinesBelowABeforeFloatFillingAFlowItsNoteShortenedStandBelowTheFloat)
{
    const Checks checks{.overlaps = true, .edgeOverlaps = true, .floatsOutside = true};
    const std::string doc = fileText(std::string(OYL_TEST_DATA_DIR "/float-documents/")
        + "line-below-a-before-float-filling-a-flow-its-note-shortened-stands-below-the-float.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p9w53"), pageOfWord(tree, "f3w0"));
    EXPECT_EQ(pageOfWord(tree, "p9w59"), pageOfWord(tree, "n1bw0"));
    EXPECT_EQ(documentFault(randomFloatDocument(614), nullptr, checks), "") << "seed 614";
}

// A side float that may move up, raised in a column whose text a replay
// later sent on, kept its area where it stood while the replay laid out
// its anchor a page on (the anchor was dropped from the line), and again
// two pages on, where its old area was not looked for at all: the float
// stood two pages ahead of its text, which ran at the whole width. An area
// left two pages or more before its anchor's is laid out anew beside the
// anchor (the reduced document; generated seed 189).
TEST(FloatsRandomDocuments, ASideFloatLeftTwoPagesBeforeItsTextIsLaidOutAgainBesideIt)
{
    const Checks anchors{.anchors = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/side-float-raised-two-pages-before-its-text-is-laid-out-again-beside-it.fo");
    EXPECT_EQ(documentFault(doc, nullptr, anchors), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f5w0"), pageOfWord(tree, "p6w9"));
    EXPECT_EQ(documentFault(randomFloatDocument(189), nullptr, anchors), "") << "seed 189";
}

// A block whose opening float of move kind next goes on to the next page
// keeps its first line with its anchor where the keeps around it cannot
// all hold: the break right behind the anchor counted that float as
// staying on the page, and the page held the anchor alone while the lines
// went on past the float's page (the reduced document; generated seed 88).
TEST(FloatsRandomDocuments, ABlockAnchorOfANextFloatKeepsItsFirstLine)
{
    const Checks anchors{.anchors = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/block-anchor-of-a-next-float-keeps-its-first-line.fo");
    EXPECT_EQ(documentFault(doc, nullptr, anchors), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p3w0"), 1);
    EXPECT_EQ(pageOfWord(tree, "f1w0"), 2);
    EXPECT_EQ(documentFault(randomFloatDocument(88), nullptr, anchors), "") << "seed 88";
}

// A line whose auto-move float is held in the part before it (the float
// stays at that part's foot while the line goes on) keeps the float's
// anchor: laid out again in the next part, it found the float's area in
// the earlier one and dropped the anchor (the reduced document; generated
// seeds 18 and 601).
TEST(FloatsRandomDocuments, ALineGoingOnPastItsHeldFloatKeepsTheAnchor)
{
    const Checks anchors{.anchors = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/line-going-on-past-its-held-float-keeps-the-anchor.fo");
    EXPECT_EQ(documentFault(doc, nullptr, anchors), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "f3w0"), 1);
    EXPECT_EQ(pageOfWord(tree, "p6w49"), 2);
    for (uint32_t seed : { 18u, 601u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, anchors), "") << "seed " << seed;
}

// A side float whose words before it fill their line at the whole width,
// but not the room the float leaves beside it: its anchor, put at the
// line's front, stayed there while those words went on to the next line,
// which lost the anchor (about one generated document in ten). The anchor
// now stays behind those words and the float stands below their line
// (the layout case floats-side-float-its-words-before-overfill-goes-below-
// their-line). Generated documents with start and end floats of each move
// kind, in a block's first line and in later ones.
TEST(FloatsRandomDocuments, AFloatBesideWhichTheWordsBeforeItNoLongerFitGoesBelowTheirLine)
{
    const Checks anchors{.anchors = true};
    for (const uint32_t seed : { 19u, 30u, 42u, 156u, 1012u, 1026u, 1054u, 1073u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, anchors), "") << "seed " << seed;
}

// The same where no part holds the float below that line (a box 10pt
// shorter than its column or span), or this part has no room for it there:
// the float stayed level with the line, and its anchor at the line's front
// while the words before the float went on (in a column, in a span and on
// a page of one column, at the top of a part or far down it). The float
// still stands level with the block's first line, but its anchor
// goes on with those words into the line that holds them, one or more
// lines below (the layout case floats-side-float-no-part-holds-below-its-
// line-keeps-its-anchor-with-its-words). A break between the lines sends
// the lines beside the float on with its anchor (seed 608, in the test of
// floats taller than the columns their note shortens).
TEST(FloatsRandomDocuments, AFloatNoPartHoldsBelowTheLineOfTheWordsBeforeItKeepsItsAnchorWithThem)
{
    const Checks anchors{.anchors = true};
    for (const uint32_t seed : { 113u, 323u, 463u, 741u, 859u, 1102u })
        EXPECT_EQ(documentFault(randomFloatDocument(seed), nullptr, anchors), "") << "seed " << seed;
}

// Lines laid out beside an auto-move float, then moved whole to the next
// page by a keep while the float is held at the foot of the page before,
// kept the width they were broken to beside it: the moved column holds no
// float, so nothing asked for it to be laid out again. The column is laid
// out again where it lands, and the lines take its width (the reduced
// document: six lines 80pt wide at the top of page 2; generated seed 882).
TEST(FloatsRandomDocuments, LinesMovedToAPageWithoutTheirHeldFloatAreBrokenAnew)
{
    const Checks checks{.overlaps = true, .narrowLines = true};
    const std::string doc = fileText(OYL_TEST_DATA_DIR
        "/float-documents/lines-moved-to-a-page-without-their-held-float-are-broken-anew.fo");
    EXPECT_EQ(documentFault(doc, nullptr, checks), "");
    const Formatted f = formatDocument(doc, 60);
    ASSERT_TRUE(f.ended);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(pageOfWord(tree, "p4w14"), 2);
    EXPECT_EQ(documentFault(randomFloatDocument(882), nullptr, checks), "") << "seed 882";
}

// An auto-move float held at the top of a page counts on its anchor's line
// opening the next page. A later auto-move float, held at that page's top
// as well, took the line's room and sent it on: the anchor stood two pages
// past its float. The later float goes on with its own anchor instead, and
// the page is laid out again without it (generated seed 1003).
TEST(FloatsRandomDocuments, AHeldFloatsAnchorIsNotSentOnByALaterHeldFloat)
{
    const Checks anchors{.anchors = true};
    EXPECT_EQ(documentFault(randomFloatDocument(1003), nullptr, anchors), "") << "seed 1003";
}
