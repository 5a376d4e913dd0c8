#pragma once

// Finds lines that stand inside the rectangle of a before or after float:
// a float at a flow's before or after edge takes that room from the flow,
// and every line of the flow, those of the block containers and columns
// nested in it included, stands above or below it. Lines of floats' own
// content are not compared. Also finds side floats standing inside such a
// float, and floats standing outside the room of their flow.

#include "LineFloatOverlaps.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"

#include <algorithm>
#include <string>
#include <vector>

namespace line_float_overlaps {

// The offset of a reference area's content (where the positions of the
// areas it contains are measured from) in the flow that holds it: the
// places of the reference areas and viewports between them, and the
// borders and paddings of those viewports. Null when a float lies between.
inline bool originInFlow(const Area& ref, const Area& flow, FlowBox& origin)
{
    for (const Area* a = &ref; a && a != &flow; a = a->getParentArea()) {
        if (a->isFloat())
            return false;
        if (!a->isReferenceArea() && !a->isViewportArea())
            continue;
        const Area* holder = a->getParentArea();
        const FlowBox place = boxInFlow(*a, holder ? *holder : flow);
        origin.start += place.start;
        origin.before += place.before;
        if (a->isViewportArea()) {
            origin.start += lengthOrZero(a->getBorderPlusPadding(RySide(RY_SIDE_START)));
            origin.before += lengthOrZero(a->getBorderPlusPadding(RySide(RY_SIDE_BEFORE)));
        }
    }
    return true;
}

// The box in `flow` of `area`, placed in the reference area `ref` nested in
// the flow; false when a float lies between (see originInFlow).
inline bool nestedBoxInFlow(const Area& area, const Area* ref, const Area& flow, FlowBox& box)
{
    box = FlowBox();
    if (!ref || !originInFlow(*ref, flow, box))
        return false;
    const FlowBox own = boxInFlow(area, *ref);
    box.start += own.start;
    box.before += own.before;
    box.ipd = own.ipd;
    box.bpd = own.bpd;
    return true;
}

inline bool isEdgeFloat(const Area& area)
{
    return kw_cast<const AbsoluteFloatArea>(&area) != nullptr;
}

// One line per overlap, in the shape of linesUnderSideFloats's report.
inline std::vector<std::string> linesUnderEdgeFloats(AreaTree& tree)
{
    return linesOverlappingFloats(tree, isEdgeFloat, [](const Area& line, const Area& flow, FlowBox& box) {
        return nestedBoxInFlow(line, line.getContainingReferenceArea(), flow, box);
    });
}

// Side floats standing inside the rectangle of a before or after float of
// their flow: the room of an edge float is taken from the whole flow, side
// floats' boxes included (a side float's blank or border hidden by it is
// lost as surely as a line). Side floats in block containers of the flow
// count, those of floats' own content do not. One line per overlap: "page
// P: side float [start,before ipd x bpd] under float [start,before ipd x
// bpd]", boxes in the coordinates of the flow.
inline std::vector<std::string> sideFloatsUnderEdgeFloats(AreaTree& tree)
{
    return areasOverlappingFloats(
        tree, isEdgeFloat,
        [](const Area& area, const Area& flow, FlowBox& box) {
            return kw_cast<const RelativeFloatArea>(&area) && nestedBoxInFlow(area, area.getParentArea(), flow, box);
        },
        [](const Area&) { return std::string("side float"); });
}

// Every float of the page's flow (in a column or span) that isFloat takes
// and misplaced(box, flow height) finds out of its place, one line each:
// "page P: <what> [before x bpd] <where> H".
template <class IsFloat, class Misplaced>
std::vector<std::string> floatsOutOfPlace(AreaTree& tree, IsFloat isFloat, Misplaced misplaced, const char* what,
                                          const char* where)
{
    std::vector<std::string> found;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* flow = kw_cast<NormalFlowReferenceArea>(n);
        if (!flow || !kw_cast<const ColumnReferenceArea>(flow->getParentArea()))
            continue;
        const float height = lengthOrZero(flow->getBPDim());
        for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (!isFloat(*c))
                continue;
            const FlowBox f = boxInFlow(*c, *flow);
            if (!misplaced(f, height))
                continue;
            const Area* page = flow->getContainingPage();
            char line[160];
            std::snprintf(line, sizeof line, "%s [%.2f x %.2f] %s %.2f", what, f.before, f.bpd, where, height);
            found.push_back("page " + std::to_string(page ? page->getPageNumber() : 0) + ": " + line);
        }
    }
    return found;
}

// Before and after floats standing outside the part of the page's flow
// (a column or a span) that holds them: above its top or past its foot,
// where they are cut off or drawn over the parts beside them. "page P:
// float [before x bpd] outside a part of H". Empty when none is.
inline std::vector<std::string> edgeFloatsOutsideTheirParts(AreaTree& tree)
{
    return floatsOutOfPlace(
        tree, isEdgeFloat,
        [](const FlowBox& f, float height) { return !(f.before > -kTouch && f.before + f.bpd < height + kTouch); },
        "float", "outside a part of");
}

// Side floats of the page's flow whose box runs past that flow's foot
// though it would fit the flow empty: their words may all be in the tree,
// but the part of the box below the foot (border, background, a fixed
// height's blank) is cut off for the reader. One line each: "page P: side
// float [before x bpd] past a flow of H". Floats taller than the flow are
// left out: those have nowhere better to go and are reported as cut off.
inline std::vector<std::string> sideFloatsPastTheirFlowsFoot(AreaTree& tree)
{
    return floatsOutOfPlace(
        tree, [](const Area& c) { return kw_cast<const RelativeFloatArea>(&c) != nullptr; },
        [](const FlowBox& f, float height) { return !(f.bpd > height + kTouch || f.before + f.bpd < height + kTouch); },
        "side float", "past a flow of");
}

// Side floats of a part of the page's flow (a span, or a column of a row)
// whose box runs past the part's foot: the part takes on the page only its
// own extent, and the part that follows it below (a span after a row, a row
// after a span) starts at that foot, so the float stands over that part's
// lines; a span that ends the page leaves the float past the page's edge.
// The part's flow may keep another extent than the part (or none), and
// sideFloatsPastTheirFlowsFoot leaves out floats taller than the flow, so
// it sees few of these. A float over a part below counts always; one past
// a span that ends its page (with rowsBelowSpans, a column of a row below
// a span that ends the page too) counts where that check does not already (a
// float past the foot of its flow that the flow would hold), where it is
// no taller than the page's main area, and where the run did not report it
// as held by no part (its report, paired, is taken out of `messages`). One
// line each: "page P: span side float [before x bpd] past a part of H over
// the part below" ("column side float", "at the page's foot").
inline std::vector<std::string> sideFloatsPastTheirPartsFoot(AreaTree& tree, std::vector<std::string>& messages,
                                                             bool rowsBelowSpans = false)
{
    static const std::string kReport = "0x3A02 Area overflow: fo:float (Page ";
    std::vector<std::string> found;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* part = kw_cast<ColumnReferenceArea>(n);
        if (!part || !kw_cast<const MainReferenceArea>(part->getParentArea()))
            continue;
        const bool span = kw_cast<SpanReferenceArea>(part) != nullptr;
        const float mainHeight = lengthOrZero(part->getParentArea()->getBPDim());
        const float height = lengthOrZero(part->getBPDim());
        const float top = lengthOrZero(part->getPosition(RySide(RY_SIDE_BEFORE)));
        const float foot = top + height;
        // A part below this one, with room on the page (the next column of
        // a row stands beside it).
        bool partBelow = false;
        for (const Area* a = part->getNextSiblingArea(); a && !partBelow; a = a->getNextSiblingArea())
            partBelow = kw_cast<const ColumnReferenceArea>(a)
                && lengthOrZero(a->getPosition(RySide(RY_SIDE_BEFORE))) > foot - kTouch;
        partBelow = partBelow && foot < mainHeight - kTouch;
        // A column of a row below a span that ends the page holds, like a
        // span, only the room left below the part above it.
        const bool endsPageBelowAPart = rowsBelowSpans && top > kTouch && foot > mainHeight - kTouch;
        if (!partBelow && !span && !endsPageBelowAPart)
            continue;
        const Area* page = part->getContainingPage();
        const std::string pageNumber = std::to_string(page ? page->getPageNumber() : 0);
        for (Area* flow = part->getFirstChildArea(); flow; flow = flow->getNextSiblingArea()) {
            if (!kw_cast<NormalFlowReferenceArea>(flow))
                continue;
            const float flowTop = boxInFlow(*flow, *part).before;
            const float flowHeight = lengthOrZero(flow->getBPDim());
            for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                if (!kw_cast<const RelativeFloatArea>(c))
                    continue;
                const FlowBox f = boxInFlow(*c, *flow);
                if (flowTop + f.before + f.bpd < height + kTouch)
                    continue;
                if (!partBelow) {
                    const bool flowCheckSees = f.bpd <= flowHeight + kTouch && f.before + f.bpd >= flowHeight + kTouch;
                    if (flowCheckSees || f.bpd > mainHeight + kTouch)
                        continue;
                    const auto report = std::find(messages.begin(), messages.end(), kReport + pageNumber + ").");
                    if (report != messages.end()) {
                        messages.erase(report);
                        continue;
                    }
                }
                char line[160];
                std::snprintf(line, sizeof line, "%s side float [%.2f x %.2f] past a part of %.2f %s",
                              span ? "span" : "column", flowTop + f.before, f.bpd, height,
                              partBelow ? "over the part below" : "at the page's foot");
                found.push_back("page " + pageNumber + ": " + line);
            }
        }
    }
    return found;
}

// Calls `visit(float, box, notesTop, pageNumber)` for each side float of a
// page's flow whose box runs into the page's notes, below the main area
// (the box and the notes' top in the main area's offsets).
template <typename Visit>
void forEachSideFloatOverPageNotes(AreaTree& tree, Visit visit)
{
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* main = kw_cast<MainReferenceArea>(n);
        if (!main || !main->getParentArea())
            continue;
        const Area* notes = nullptr;
        for (const Area* a = main->getParentArea()->getFirstChildArea(); a && !notes; a = a->getNextSiblingArea())
            if (kw_cast<const FootnoteReferenceArea>(a) && lengthOrZero(a->getBPDim()) > kTouch)
                notes = a;
        if (!notes)
            continue;
        const float notesTop = lengthOrZero(notes->getPosition(RySide(RY_SIDE_BEFORE)))
            - lengthOrZero(main->getPosition(RySide(RY_SIDE_BEFORE)));
        for (KwNode* m = main->getFirstChild(); m; m = m->getNextInSubtree(main)) {
            auto* c = kw_cast<RelativeFloatArea>(m);
            if (!c || !kw_cast<const NormalFlowReferenceArea>(c->getParentArea()))
                continue;
            FlowBox box;
            if (!nestedBoxInFlow(*c, c->getParentArea(), *main, box) || box.before + box.bpd <= notesTop + kTouch)
                continue;
            const Area* page = main->getContainingPage();
            visit(*c, box, notesTop, std::to_string(page ? page->getPageNumber() : 0));
        }
    }
}

// Side floats of the page's flow whose box runs into the page's notes,
// below the main area: the notes are drawn under the float. The room
// checks above measure a float against its part or flow, and leave out one
// taller than that room, so a float a little taller than a row or a page
// shortened by its notes passes them while it stands over the notes. A
// float the run reported as held by no part ("0x3A02 Area overflow:
// fo:float (Page P).", one of `reports` for each) is expected past the
// foot and left out. One line each: "page P: side float [before x bpd]
// over the notes from N" (the box and the notes' top in the main area's
// offsets).
inline std::vector<std::string> sideFloatsOverPageNotes(AreaTree& tree, std::vector<std::string> reports)
{
    static const std::string kReport = "0x3A02 Area overflow: fo:float (Page ";
    std::vector<std::string> found;
    forEachSideFloatOverPageNotes(tree, [&](const RelativeFloatArea&, const FlowBox& box, float notesTop,
                                            const std::string& pageNumber) {
        const auto report = std::find(reports.begin(), reports.end(), kReport + pageNumber + ").");
        if (report != reports.end()) {
            reports.erase(report);
            return;
        }
        char line[160];
        std::snprintf(line, sizeof line, "side float [%.2f x %.2f] over the notes from %.2f", box.before, box.bpd,
                      notesTop);
        found.push_back("page " + pageNumber + ": " + line);
    });
    return found;
}

// Pairs the reports of side floats standing over the page's notes that are
// taller than their flow (the notes shortened it): sideFloatsPastTheirFlowsFoot
// leaves such a float out, yet no part holds it where the line it stands
// below cites a note, and the run reports it ("0x3A02 Area overflow:
// fo:float (Page P)."). One report of its page is taken out of `messages`
// for each such float.
inline void takeReportsOfFloatsOverNotes(AreaTree& tree, std::vector<std::string>& messages)
{
    static const std::string kReport = "0x3A02 Area overflow: fo:float (Page ";
    forEachSideFloatOverPageNotes(tree, [&](const RelativeFloatArea& c, const FlowBox&, float,
                                            const std::string& pageNumber) {
        if (lengthOrZero(c.getBPDim()) <= lengthOrZero(c.getParentArea()->getBPDim()) + kTouch)
            return;
        const auto report = std::find(messages.begin(), messages.end(), kReport + pageNumber + ").");
        if (report != messages.end())
            messages.erase(report);
    });
}

// Side floats whose own lines run past their box's after edge: a float cut
// at a part's foot whose lines did not all go on with its rest. Its box
// ends within the flow, so sideFloatsPastTheirFlowsFoot passes it, and
// every word is in the tree, but the lines below the box stand past the
// cut (past the column's foot, over what follows). One line each: "page P:
// side float [before x bpd] holds line 'text' ending at E" (the line's
// after edge in the float's own offsets).
inline std::vector<std::string> sideFloatLinesPastTheirBox(AreaTree& tree)
{
    std::vector<std::string> found;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* floatArea = kw_cast<RelativeFloatArea>(n);
        if (!floatArea)
            continue;
        const float extent = lengthOrZero(floatArea->getBPDim());
        for (KwNode* m = floatArea->getFirstChild(); m; m = m->getNextInSubtree(floatArea)) {
            auto* line = kw_cast<Area>(m);
            const Area* ref = line && line->isLineArea() ? line->getContainingReferenceArea() : nullptr;
            // Lines of a float nested in this one are that float's; lines
            // of a container of fixed height run past it when its content
            // overflows it, cut or not.
            FlowBox origin;
            if (!ref || !line->getFirstChildArea() || !originInFlow(*ref, *floatArea, origin))
                continue;
            bool inFixedBox = false;
            for (const Area* a = ref; a && a != floatArea; a = a->getParentArea())
                inFixedBox = inFixedBox || (a->isViewportArea() && a->getFlag(AreaFlag::BPDIM_SPECIFIED));
            if (inFixedBox)
                continue;
            const FlowBox own = boxInFlow(*line, *ref);
            const float end = origin.before + own.before + own.bpd;
            if (end <= extent + kTouch)
                continue;
            const Area* page = floatArea->getContainingPage();
            const Area* holder = floatArea->getParentArea();
            const FlowBox f = holder ? boxInFlow(*floatArea, *holder) : FlowBox();
            char where[160];
            std::snprintf(where, sizeof where, "side float [%.2f x %.2f] holds line '%s' ending at %.2f", f.before,
                          f.bpd, text(*line).c_str(), end);
            found.push_back("page " + std::to_string(page ? page->getPageNumber() : 0) + ": " + where);
        }
    }
    return found;
}

// The side floats past their flow's foot (as sideFloatsPastTheirFlowsFoot
// finds them) that the run did not report. The engine reports a float that
// no part of its flow holds below its anchor's line ("0x3A02 Area
// overflow: fo:float (Page P)."): each such message is paired with one
// float past the foot on its page, and both are taken out, the message
// from `messages`. A report without such a float stays in `messages`, a
// float without a report in the list returned.
inline std::vector<std::string> unreportedSideFloatsPastTheirFlowsFoot(AreaTree& tree,
                                                                       std::vector<std::string>& messages)
{
    static const std::string kReport = "0x3A02 Area overflow: fo:float (Page ";
    std::vector<std::string> left;
    for (const std::string& past : sideFloatsPastTheirFlowsFoot(tree)) {
        // "page P: side float ..." pairs with "... (Page P)."
        const std::string page = past.substr(5, past.find(':') - 5);
        const auto report = std::find(messages.begin(), messages.end(), kReport + page + ").");
        if (report == messages.end())
            left.push_back(past);
        else
            messages.erase(report);
    }
    return left;
}

} // namespace line_float_overlaps
