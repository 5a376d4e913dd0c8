#include <RynEngine/Formatter/Reflower.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

#include <RynText/RyBidiManager.h>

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
    // when the replay meets their anchors; the rollback placed the others
    // again (one held above its anchor or centred keeps its place). Their
    // content is kept as laid out. The area the replay goes on in is
    // measured against them.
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
