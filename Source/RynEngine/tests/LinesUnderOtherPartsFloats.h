#pragma once

// Finds lines of one part of a page's flow (a column or a span) that stand
// under a side float of another part of the same page. The line layout of
// a part passes over its own side floats only: a float reaching past its
// part's foot (a span's float over the row of columns below it) or across
// into the next column leaves the lines of the other part running under
// it, and linesUnderSideFloats, which compares a flow's lines with that
// flow's floats alone, does not see them.

#include "LinesUnderEdgeFloats.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Floats/FloatReferenceAreas.h"

#include <string>
#include <utility>
#include <vector>

namespace line_float_overlaps {

// The flow of a part of the page (a column or a span) that holds the area,
// or null for an area in a float's own content or outside the page's parts.
inline const Area* partFlowOf(const Area& area)
{
    for (const Area* a = area.getParentArea(); a; a = a->getParentArea()) {
        if (a->isFloat())
            return nullptr;
        if (kw_cast<const NormalFlowReferenceArea>(a) && kw_cast<const ColumnReferenceArea>(a->getParentArea()))
            return a;
    }
    return nullptr;
}

// One line per overlap: "page P: line 'text' [start,before ipd x bpd] under
// float [start,before ipd x bpd]", both boxes in the offsets of the page's
// main area. A float's box is its area's, as linesUnderSideFloats measures
// it; lines of the parts' block containers count, those of floats' own
// content do not (linesUnderSideFloats and sideFloatLinesPastTheirBox look
// at those). Empty when no line stands under another part's float.
inline std::vector<std::string> linesUnderOtherPartsSideFloats(AreaTree& tree)
{
    std::vector<std::string> found;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* main = kw_cast<MainReferenceArea>(n);
        if (!main)
            continue;
        // The side floats standing right in a part's flow, with that flow.
        std::vector<std::pair<const Area*, FlowBox>> floats;
        for (KwNode* m = main->getFirstChild(); m; m = m->getNextInSubtree(main)) {
            auto* c = kw_cast<RelativeFloatArea>(m);
            const Area* flow = c ? c->getParentArea() : nullptr;
            FlowBox box;
            if (flow && partFlowOf(*c) == flow && nestedBoxInFlow(*c, flow, *main, box))
                floats.emplace_back(flow, box);
        }
        if (floats.empty())
            continue;
        for (KwNode* m = main->getFirstChild(); m; m = m->getNextInSubtree(main)) {
            auto* line = kw_cast<Area>(m);
            // A line with nothing in it paints nothing a float could hide.
            if (!line || !line->isLineArea() || !line->getFirstChildArea())
                continue;
            const Area* flow = partFlowOf(*line);
            FlowBox box;
            if (!flow || !nestedBoxInFlow(*line, line->getContainingReferenceArea(), *main, box))
                continue;
            for (const auto& [floatFlow, f] : floats)
                if (floatFlow != flow && overlap(box, f))
                    found.push_back(overlapReport(*main, "line '" + text(*line) + "'", box, f));
        }
    }
    return found;
}

} // namespace line_float_overlaps
