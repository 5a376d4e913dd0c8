#include "Formatter/Reflower.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/FContext.h>

#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatSteps.h"

#include <RynText/RyBidiManager.h>

#include <vector>

namespace RynEngine {

Reflower::Reflower(Area* restartArea)
    : restartArea_(restartArea)
{
    if (FContext* context = restartArea ? restartArea->getFContext() : nullptr) {
        triggerNode_ = context->getCurrentFONode();
        triggerAtPostVisit_ = context->isAtPostVisit();
        if (RynText::RyBidiManager* bidi = context->getBidiManager())
            blockEmbedDepth_ = bidi->getBlockEmbedLevelSize();
    }
}

Reflower::Reflower(const Reflower& other) = default;
Reflower& Reflower::operator=(const Reflower& other) = default;
Reflower::~Reflower() = default;

namespace {

// The text node was cut by the rollback: the trigger is one of the
// earlier pieces of the same text.
bool isEarlierTextPiece(const KwNode* trigger, const KwNode* node)
{
    for (const KwNode* n = node->getPreviousSibling(); n && n->isText(); n = n->getPreviousSibling())
        if (n == trigger)
            return true;
    return false;
}

// The leading side floats of the restart area kept for anchors laid out
// before the restart, in order, up to the first that is the rest of a cut
// float, lost its anchor (the replay makes it again), moves on, or whose
// reference area changed.
std::vector<KwPtr<Area>> floatsKeptForEarlierAnchors(Area& start)
{
    std::vector<KwPtr<Area>> kept;
    for (Area* c = start.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(c);
        const Area* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        if (!c->isFirst() || !anchor || !anchor->getContainingReferenceArea() || rec->state >= Floats::kMovesOn
            || Floats::referenceMoved(*c) || !c->getGeneratedBy())
            break;
        kept.emplace_back(c);
    }
    return kept;
}

} // namespace

bool Reflower::restore()
{
    Area* start = restartArea_.get();
    FContext* context = start ? start->getFContext() : nullptr;
    if (!context)
        return true;
    const bool savedReLayout = context->isReLayout();
    context->setReLayout(true);

    // Nested passes opened after the restart point end without keeping
    // their position.
    bool nextPost = false;
    FObject* next = context->peekNextFONode(&nextPost);
    KwNode* parent = next ? next->getParentNode() : nullptr;
    bool inside = false;
    for (KwNode* n = triggerNode_; n && parent && parent->isFO() && !inside; n = n->getParentNode())
        inside = n->getParentNode() == parent;
    if (inside) {
        for (KwNode* n = triggerNode_; n && n != parent; n = n->getParentNode())
            if (n->isFO())
                static_cast<FObject*>(n)->closeNestedPass();
    }

    // The relative floats of the restart area stand where the rollback
    // left them: those anchored in the content laid out again are made anew
    // when the replay meets their anchors. Those whose anchors stay are laid
    // out again where they stand, each in a pass of its own: the flow may
    // now be laid out at another width or on another page than their
    // content was made for. The area the replay goes on in is measured
    // against them.
    for (const KwPtr<Area>& kept : floatsKeptForEarlierAnchors(*start))
        if (kept->getParentNode() == start)
            Floats::SideFloatSteps::layOutAgainInPlace(*context, *kept);
    if (Area* current = context->getCurrentArea(); kw_cast<BlockArea>(current))
        current->setIntrusionAdjustment(0);

    // A flow that starts with a forced break takes it again on the first
    // step only.
    auto* flow = kw_cast<FlowReferenceArea>(start);
    const bool markFirst = flow && flow->getBreakKind() != KN_auto && flow->getReflowMark();
    if (markFirst)
        flow->setReflowMark(false);

    bool first = true;
    while (FObject* node = context->formatNextNode()) {
        if (first && markFirst)
            flow->setReflowMark(true);
        first = false;
        const bool post = context->isAtPostVisit();
        // The replay ends where layout was; the trigger's visit is done.
        if (node == triggerNode_ && (post || !triggerAtPostVisit_))
            break;
        if (node->isText() && triggerNode_ && triggerNode_->isText() && post == triggerAtPostVisit_
            && isEarlierTextPiece(triggerNode_, node))
            break;
    }
    context->setReLayout(savedReLayout);
    return true;
}

} // namespace RynEngine
