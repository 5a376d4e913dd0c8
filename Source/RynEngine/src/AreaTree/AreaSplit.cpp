// Cutting an area tree at one area into continuations.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

KwPtr<Area> Area::splitArea(Area* cut)
{
    if (cut == this)
        return KwPtr<Area>();
    Area* parent = this;
    if (cut) {
        KwNode* p = cut->getParentNode();
        parent = p && p->isArea() ? static_cast<Area*>(p) : nullptr;
    }
    if (!parent)
        return KwPtr<Area>();
    if (parent != this && parent->getFirstChild() == cut)
        return splitArea(parent);

    Area* grand = parent->getParentArea();
    KwPtr<Area> next = parent->clone(false);
    // The continuation has the part's writing mode and box parts; its place
    // in the chain is set below.
    constexpr uint32_t kCarried = AreaFlag::WRITING_MODE_MASK | AreaFlag::VERTICAL_TEXT
        | AreaFlag::TEXT_DECORATION | AreaFlag::BORDER | AreaFlag::BORDER_DECORATION
        | AreaFlag::PADDING | AreaFlag::BACKGROUND | AreaFlag::LINK
        | AreaFlag::MAY_BE_DESTINATION | AreaFlag::KEEP_TOGETHER | AreaFlag::HIDDEN
        | AreaFlag::BPDIM_SPECIFIED | AreaFlag::IPDIM_SPECIFIED;
    for (uint32_t bit = 1; bit; bit <<= 1) {
        if (kCarried & bit)
            next->setFlag(bit, parent->getFlag(bit));
    }
    // Content that carries bars may move on with the cut: the continuation
    // looks for them when it is finished (and drops the bars that moved with
    // it), and forgets the mark when it holds none.
    if (parent->isFlowReferenceArea() && parent->getFlag(AreaFlag::HAS_BARS))
        next->setFlag(AreaFlag::HAS_BARS, true);
    next->setFlag(AreaFlag::SIDE_FLOAT_CLEARED, false);
    if (getAreaLocalName() != KN_BlockViewportArea && next->isBlock()) {
        if (KwLength* adj = next->getIntrusionAdjustment()) {
            adj[0] = KwLength::getAuto();
            adj[1] = KwLength::getAuto();
        }
        next->setFlag(AreaFlag::SIDE_FLOAT_INTRUSION, false);
    }
    splitCellEdges(parent, next.get());
    if (grand)
        grand->insertBefore(next.get(), parent->getNextSibling());
    for (KwNode* c = cut; c && c->isArea();) {
        KwNode* following = c->getNextSibling();
        KwPtr<KwNode> hold(c);
        parent->removeChild(c);
        next->appendChild(c);
        c = following;
    }
    next->setFlag(AreaFlag::OVERFLOW_LEFT, false);

    Area* oldNext = parent->getNextContinued();
    next->setPreviousContinued(parent);
    next->setNextContinued(oldNext);
    parent->setNextContinued(next.get());
    if (oldNext)
        oldNext->setPreviousContinued(next.get());

    if (parent->getFlag(AreaFlag::MAY_BE_DESTINATION)) {
        FContext* context = getFContext();
        RyIdAreaMap* map = context ? context->getIdAreaMap() : nullptr;
        const KwName id = parent->getID();
        if (map && !id.isEmpty() && map->get(id) == parent)
            map->set(id, next.get());
    }
    // The new part shows the background image as well (a missing one is
    // not reported again).
    if (RynGraphic::RyGraphicImage* image = static_cast<const RyBackground*>(parent)->getGraphicImage())
        if (!static_cast<const RyBackground*>(next.get())->getGraphicImage())
            next->setGraphicImage(image);

    if (next->isFlowReferenceArea())
        moveChildrenOfKind(next.get(), parent, true);
    moveChildrenOfKind(next.get(), parent, false);

    if (parent == this)
        return next;
    return splitArea(next.get());
}

} // namespace RynEngine
