#pragma once

// Finds lines narrower than their flow with no side float beside them.
// A line of a flow takes the flow's whole width unless a side float of
// that flow stands level with it; in documents without indents a narrower
// line elsewhere was laid out beside a float it no longer stands with (a
// line carried into another part at the width it had beside a float).

#include "LineFloatOverlaps.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Properties/RySpace.h>

#include "Floats/FloatReferenceAreas.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace line_float_overlaps {

// One line per narrowed line: "page P: line 'text' [start,before ipd x
// bpd] in a flow of W, beside no float". Only lines that stand right in
// a flow are looked at (the flow is their reference area), so those of
// the floats' own content are measured against the float's flow.
inline std::vector<std::string> linesNarrowedBesideNoFloat(AreaTree& tree)
{
    std::vector<std::string> found;
    for (FlowReferenceArea* flow : flowsOf(tree)) {
        const float width = lengthOrZero(flow->getIPDim());
        const std::vector<FlowBox> floats
            = floatBoxesIn(*flow, [](const Area& c) { return kw_cast<const RelativeFloatArea>(&c) != nullptr; });
        for (KwNode* m = flow->getFirstChild(); m; m = m->getNextInSubtree(flow)) {
            auto* line = kw_cast<Area>(m);
            if (!line || !line->isLineArea() || !line->getFirstChildArea()
                || line->getContainingReferenceArea() != flow)
                continue;
            const FlowBox l = boxInFlow(*line, *flow);
            if (l.ipd >= width - kTouch)
                continue;
            // A line is measured against the floats from its space before
            // (its half-leading): a float ending within it narrows the line.
            const float top = l.before - lengthOrZero(line->getSpace(RySide(RY_SIDE_BEFORE)).getLength());
            bool beside = false;
            for (const FlowBox& f : floats) {
                const float down = std::min(l.before + l.bpd, f.before + f.bpd) - std::max(top, f.before);
                beside = beside || down > kTouch;
            }
            if (beside)
                continue;
            const Area* page = flow->getContainingPage();
            char where[120];
            std::snprintf(where, sizeof where, "[%.2f,%.2f %.2fx%.2f] in a flow of %.2f, beside no float", l.start,
                l.before, l.ipd, l.bpd, width);
            found.push_back("page " + std::to_string(page ? page->getPageNumber() : 0) + ": line '" + text(*line)
                + "' " + where);
        }
    }
    return found;
}

} // namespace line_float_overlaps
