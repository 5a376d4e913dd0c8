#pragma once

// Finds side floats that the run reported as held by no part ("0x3A02 Area
// overflow: fo:float (Page P).") yet that stand further past their flow's
// foot than they must. Such a float is taller, with its anchor's line above
// it, than any part: it runs past the foot wherever it goes, but a part
// that its line opens leaves it past by no more than line and float exceed
// that part's room. A float standing lower (its line far down a column, or
// its part shorter than the page's main area) loses more of its box than
// it needs to: its line should have gone on with it.

#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatOverflow.h"
#include "LinesUnderEdgeFloats.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace line_float_overlaps {

// How far a line may stand above the one after it in its block and still
// be bound to it (orphans and widows of two bind one line to the next).
constexpr float kLinePitch = 11.5f;

// The half-leading above a part's first line, with rounding: a float may
// stand this much further past than the measure below says.
constexpr float kLeading = 1.5f;

// The before edge, in `flow`, of the lowest line of the flow (not of a
// float's content) that ends at or above `top`, with the lines bound to it
// above: the line before it in its block, and those a keep of strength
// always binds to it; false when no line ends there.
inline bool lineAbove(const Area& flow, float top, float& lineTop)
{
    const Area* bestLine = nullptr;
    float bestEnd = 0;
    const Area* bestBlock = nullptr;
    float bestTop = 0;
    std::vector<std::pair<const Area*, float>> tops; // block, line top
    for (const KwNode* n = flow.getFirstChild(); n; n = n->getNextInSubtree(&flow)) {
        const auto* line = kw_cast<const Area>(n);
        if (!line || !line->isLineArea())
            continue;
        FlowBox box;
        if (!nestedBoxInFlow(*line, line->getContainingReferenceArea(), flow, box))
            continue;
        tops.emplace_back(line->getParentArea(), box.before);
        const float end = box.before + box.bpd;
        if (end > top + kTouch || (bestLine && end <= bestEnd))
            continue;
        bestEnd = end;
        bestTop = box.before;
        bestBlock = line->getParentArea();
        bestLine = line;
    }
    if (!bestLine)
        return false;
    lineTop = bestTop - RynEngine::Floats::SideFloatOverflow::keptLinesAbove(*bestLine);
    // The nearest line above it in its block.
    for (const auto& [block, t] : tops)
        if (block == bestBlock && t < bestTop - kTouch && bestTop - t < kLinePitch)
            lineTop = std::min(lineTop, t);
    return true;
}

// How much the before floats anchored in the lines of `flow` from `lineTop`
// down to `top` (the float's line and the lines bound above it) take above
// those lines: a part that they open holds those floats above them too. The
// tree does not tie an anchor to its float: each anchor in those lines
// beyond the side floats standing at or below them stands for one before
// float of the flow above them, the shortest first.
inline float beforeFloatsOfBoundLines(const Area& flow, float lineTop, float top)
{
    int anchors = 0;
    for (const KwNode* n = flow.getFirstChild(); n; n = n->getNextInSubtree(&flow)) {
        const auto* line = kw_cast<const Area>(n);
        if (!line || !line->isLineArea())
            continue;
        FlowBox box;
        if (!nestedBoxInFlow(*line, line->getContainingReferenceArea(), flow, box)
            || box.before < lineTop - kTouch || box.before > top + kTouch)
            continue;
        for (const Area* a = line->getFirstChildArea(); a; a = a->getNextSiblingArea())
            anchors += kw_cast<const InlineAnchorArea>(a) ? 1 : 0;
    }
    std::vector<float> above;
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const FlowBox b = boxInFlow(*c, flow);
        if (kw_cast<const RelativeFloatArea>(c) && b.before > lineTop - kTouch)
            --anchors;
        else if (kw_cast<const AbsoluteFloatArea>(c) && b.before + b.bpd < lineTop + kTouch)
            above.push_back(b.bpd);
    }
    std::sort(above.begin(), above.end());
    float taken = 0;
    for (size_t i = 0; i < above.size() && int(i) < anchors; ++i)
        taken += above[i];
    return taken;
}

// How far below its own top the lowest line of the float's content ends
// (0 for a float without lines).
inline float wordsReach(const Area& floatArea)
{
    float reach = 0;
    for (const KwNode* n = floatArea.getFirstChild(); n; n = n->getNextInSubtree(&floatArea)) {
        const auto* line = kw_cast<const Area>(n);
        FlowBox box;
        if (line && line->isLineArea() && line->getFirstChildArea()
            && nestedBoxInFlow(*line, line->getContainingReferenceArea(), floatArea, box))
            reach = std::max(reach, box.before + box.bpd);
    }
    return reach;
}

// One line per float: "page P: reported side float [before x bpd] past a
// flow of H by D, a fresh part leaves it past by E" (", its words too"
// where a line of its content ends past the foot). `messages` are the
// run's messages as it gave them (before any check paired them).
inline std::vector<std::string> reportedSideFloatsFarPastTheFoot(AreaTree& tree,
                                                                 const std::vector<std::string>& messages)
{
    static const std::string kReport = "0x3A02 Area overflow: fo:float (Page ";
    std::vector<std::string> found;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* flow = kw_cast<NormalFlowReferenceArea>(n);
        const Area* part = flow ? flow->getParentArea() : nullptr;
        if (!part || !kw_cast<const ColumnReferenceArea>(part) || !part->getParentArea())
            continue;
        const Area* page = flow->getContainingPage();
        const std::string pageNumber = std::to_string(page ? page->getPageNumber() : 0);
        if (std::find(messages.begin(), messages.end(), kReport + pageNumber + ").") == messages.end())
            continue;
        const float height = lengthOrZero(flow->getBPDim());
        const float room = lengthOrZero(part->getParentArea()->getBPDim());
        for (const Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (!kw_cast<const RelativeFloatArea>(c))
                continue;
            const FlowBox f = boxInFlow(*c, *flow);
            const float past = f.before + f.bpd - height;
            float top = 0;
            if (past < kTouch || !lineAbove(*flow, f.before, top))
                continue;
            // Opened by its line, a part holds the float below as much of
            // it as here, less the room of what stands above that line, and
            // below the before floats anchored in the lines it carries.
            const float fresh = f.before - top + f.bpd - room + beforeFloatsOfBoundLines(*flow, top, f.before);
            if (past <= std::max(fresh, 0.0f) + kLeading)
                continue;
            const bool wordsPast = f.before + wordsReach(*c) > height + kTouch;
            char line[220];
            std::snprintf(line, sizeof line,
                          "reported side float [%.2f x %.2f] past a flow of %.2f by %.2f, a fresh part leaves it "
                          "past by %.2f%s",
                          f.before, f.bpd, height, past, std::max(fresh, 0.0f), wordsPast ? ", its words too" : "");
            found.push_back("page " + pageNumber + ": " + line);
        }
    }
    return found;
}

} // namespace line_float_overlaps
