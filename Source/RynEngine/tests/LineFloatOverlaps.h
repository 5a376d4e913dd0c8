#pragma once

// Finds lines that run under a side float: every line area whose rectangle
// overlaps the rectangle of a relative float area standing in the same flow
// (lines of the float's own content stand in the float's flow and are not
// compared with it). Text flows beside a side float, never beneath it.

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/SideFloat.h"

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNode.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace line_float_overlaps {

using namespace KwCommonNS;
using namespace RynEngine;

// A rectangle in the coordinates of a flow: start and before edges, extents.
struct FlowBox {
    float start = 0;
    float before = 0;
    float ipd = 0;
    float bpd = 0;
};

inline float lengthOrZero(KwLength l)
{
    return l.isAuto() ? 0.0f : l.getValue();
}

// The area's rectangle in its flow: positions of areas in a flow are
// measured from the flow's edges (a missing start from the end edge).
inline FlowBox boxInFlow(const Area& area, const Area& flow)
{
    FlowBox b;
    b.ipd = lengthOrZero(area.getIPDim());
    b.bpd = lengthOrZero(area.getBPDim());
    b.before = lengthOrZero(area.getPosition(RySide(RY_SIDE_BEFORE)));
    // A float at the flow's edges is placed from one of them: its after
    // position, where it has one, is the one set (the before position of
    // one read back from an area-tree file is not).
    const KwLength after = area.getPosition(RySide(RY_SIDE_AFTER));
    if (kw_cast<const AbsoluteFloatArea>(&area) && !after.isAuto())
        b.before = lengthOrZero(flow.getBPDim()) - after.getValue() - b.bpd;
    const KwLength start = area.getPosition(RySide(RY_SIDE_START));
    const KwLength end = area.getPosition(RySide(RY_SIDE_END));
    if (!start.isAuto())
        b.start = start.getValue();
    else if (!end.isAuto())
        b.start = lengthOrZero(flow.getIPDim()) - end.getValue() - b.ipd;
    return b;
}

// Overlaps of less than this in either direction are touches (the room
// tolerance of side floats, with rounding of the area-tree's lengths).
constexpr float kTouch = 0.05f;

inline bool overlap(const FlowBox& a, const FlowBox& b)
{
    const float across = std::min(a.start + a.ipd, b.start + b.ipd) - std::max(a.start, b.start);
    const float down = std::min(a.before + a.bpd, b.before + b.bpd) - std::max(a.before, b.before);
    return across > kTouch && down > kTouch;
}

inline std::string text(const Area& line)
{
    std::string out;
    for (const KwNode* n = line.getFirstChild(); n; n = n->getNextInSubtree(&line)) {
        const auto* t = kw_cast<const Area>(n);
        if (!t || !t->isText())
            continue;
        std::string s;
        t->getText().toUTF8String(s);
        out += s;
    }
    return out;
}

// "page P: <what> [start,before ipd x bpd] under float [start,before ipd x
// bpd]", boxes in the coordinates of the flow.
inline std::string overlapReport(const Area& flow, const std::string& what, const FlowBox& a, const FlowBox& f)
{
    const Area* page = flow.getContainingPage();
    char where[160];
    std::snprintf(where, sizeof where, "[%.2f,%.2f %.2fx%.2f] under float [%.2f,%.2f %.2fx%.2f]", a.start,
        a.before, a.ipd, a.bpd, f.start, f.before, f.ipd, f.bpd);
    return "page " + std::to_string(page ? page->getPageNumber() : 0) + ": " + what + " " + where;
}

// Every flow reference area of the tree, in document order.
inline std::vector<FlowReferenceArea*> flowsOf(AreaTree& tree)
{
    std::vector<FlowReferenceArea*> flows;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (auto* flow = kw_cast<FlowReferenceArea>(n))
            flows.push_back(flow);
    return flows;
}

// The boxes of the flow's floats of one kind (isFloat, on its children).
template <class IsFloat>
std::vector<FlowBox> floatBoxesIn(const FlowReferenceArea& flow, IsFloat isFloat)
{
    std::vector<FlowBox> floats;
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (isFloat(*c))
            floats.push_back(boxInFlow(*c, flow));
    return floats;
}

// Every flow's floats of one kind (isFloat, on the flow's children) against
// the areas inside that flow: areaBox gives an area's box in the flow, or
// false for an area not to compare; what names it in the report. One
// report per overlap (overlapReport).
template <class IsFloat, class AreaBox, class What>
std::vector<std::string> areasOverlappingFloats(AreaTree& tree, IsFloat isFloat, AreaBox areaBox, What what)
{
    std::vector<std::string> found;
    for (FlowReferenceArea* flow : flowsOf(tree)) {
        const std::vector<FlowBox> floats = floatBoxesIn(*flow, isFloat);
        if (floats.empty())
            continue;
        for (KwNode* m = flow->getFirstChild(); m; m = m->getNextInSubtree(flow)) {
            auto* area = kw_cast<Area>(m);
            FlowBox box;
            if (!area || !areaBox(*area, *flow, box))
                continue;
            for (const FlowBox& f : floats) {
                if (overlap(box, f))
                    found.push_back(overlapReport(*flow, what(*area), box, f));
            }
        }
    }
    return found;
}

// The lines of every flow against its floats of one kind, as
// areasOverlappingFloats compares areas: lineBox gives a line's box in the
// flow, or false for a line not to compare. "page P: line 'text' [...]
// under float [...]" per overlap.
template <class IsFloat, class LineBox>
std::vector<std::string> linesOverlappingFloats(AreaTree& tree, IsFloat isFloat, LineBox lineBox)
{
    return areasOverlappingFloats(
        tree, isFloat,
        [&](const Area& line, const Area& flow, FlowBox& box) {
            // A line with nothing in it paints nothing a float could hide.
            return line.isLineArea() && line.getFirstChildArea() && lineBox(line, flow, box);
        },
        [](const Area& line) { return "line '" + text(line) + "'"; });
}

// One line per overlap: "page P: line 'text' [start,before ipd x bpd]
// under float [start,before ipd x bpd]". Empty when no line overlaps.
// Every flow is looked at, not only those marked as holding side floats: a
// float that came into an unmarked flow is passed over by the line layout
// too, and its lines run under it.
inline std::vector<std::string> linesUnderSideFloats(AreaTree& tree)
{
    return linesOverlappingFloats(
        tree, [](const Area& c) { return kw_cast<const RelativeFloatArea>(&c) != nullptr; },
        [](const Area& line, const Area& flow, FlowBox& box) {
            if (line.getContainingReferenceArea() != &flow)
                return false;
            box = boxInFlow(line, flow);
            return true;
        });
}

} // namespace line_float_overlaps
