#pragma once

// Finds blocks in the columns of multi-column containers that reach past
// their lines: a block of lines alone ends where its last line does, with
// the half-leading its first line stands below its top. A block cut at a
// page's break that kept the extent it had before the cut pushes the
// container's piece past its content, or past its page's foot.

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Columns/ColumnAreas.h"

#include <KwCommon/KwNode.h>

#include <cstdio>
#include <string>
#include <vector>

namespace column_block_extents {

// More than rounding: a block this much taller than its lines is a fault.
constexpr float kSlack = 0.5f;

inline float lengthOrZero(KwCommonNS::KwLength l)
{
    return l.isAuto() ? 0.0f : l.getValue();
}

// "page P: block Bpt tall for lines ending at Lpt" for each such block
// standing in a container's column flow.
inline std::vector<std::string> blocksPastTheirLines(RynEngine::AreaTree& tree)
{
    using namespace RynEngine;
    std::vector<std::string> found;
    Area* root = tree.getAreaRoot();
    for (KwCommonNS::KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* block = kw_cast<Area>(n);
        if (!block || block->getAreaLocalName() != KN_BlockArea)
            continue;
        const Area* flow = block->getParentArea();
        const Area* column = flow ? flow->getParentArea() : nullptr;
        const Area* multi = column ? column->getParentArea() : nullptr;
        if (!flow || !flow->isFlowReferenceArea() || !kw_cast<const ColumnReferenceArea>(column) || !multi
            || multi->getAreaLocalName() != KN_MultiColumnReferenceArea)
            continue;
        const Area* first = block->getFirstChildArea();
        bool linesOnly = first != nullptr;
        float linesEnd = 0;
        for (const Area* c = first; c && linesOnly; c = c->getNextSiblingArea()) {
            linesOnly = c->isLineArea();
            linesEnd = lengthOrZero(c->getPosition(RySide(RY_SIDE_BEFORE))) + lengthOrZero(c->getBPDim());
        }
        if (!linesOnly)
            continue;
        const float top = lengthOrZero(block->getPosition(RySide(RY_SIDE_BEFORE)));
        const float halfLeading = lengthOrZero(first->getPosition(RySide(RY_SIDE_BEFORE))) - top;
        const float height = lengthOrZero(block->getBPDim());
        const float lines = linesEnd + halfLeading - top;
        if (height <= lines + kSlack)
            continue;
        const Area* page = block->getContainingPage();
        char what[96];
        std::snprintf(what, sizeof what, "block %.2fpt tall for lines of %.2fpt", height, lines);
        found.push_back("page " + std::to_string(page ? page->getPageNumber() : 0) + ": " + what);
    }
    return found;
}

} // namespace column_block_extents
