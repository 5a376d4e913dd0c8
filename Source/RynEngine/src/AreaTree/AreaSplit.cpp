// Cutting an area tree at one area into continuations.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"
#include <RynEngine/Tables/TableAreas.h>

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// True when the formatting object discards the length-conditional value at
// a break (its default).
bool discardsAtBreak(const Area& area, KwNameEnum name)
{
    const KwValue v = area.getFOTrait(FPName(name));
    if (!v.isCompound())
        return true;
    const KwValue& c = v.getNamedItem(KwName(KN_conditionality));
    return !(c.isName() && c.getNameValue() == KN_retain);
}

void moveChildrenOfKind(Area* from, Area* to, bool relative)
{
    for (Area* c = from->getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (relative ? kw_cast<RelativeFloatArea>(c) != nullptr
                     : kw_cast<AbsoluteFloatArea>(c) != nullptr) {
            KwPtr<KwNode> hold(c);
            from->removeChild(c);
            to->appendChild(c);
        }
        c = next;
    }
}

} // namespace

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
    if (auto* cell = kw_cast<TableCellArea>(parent)) {
        // The cell's conditional border and padding at the cut. Re-reading
        // the cell's border information from its object waits for table
        // layout; the widths the cell holds are kept.
        if ((parent->getFlag(AreaFlag::BORDER) || parent->getFlag(AreaFlag::PADDING))
            && parent->getGeneratedBy()) {
            auto* nextCell = kw_cast<TableCellArea>(next.get());
            if (discardsAtBreak(*parent, KN_border_after_width))
                cell->setCellBorderWidth(RySide(RY_SIDE_AFTER), KwLength(0));
            if (discardsAtBreak(*parent, KN_border_before_width))
                nextCell->setCellBorderWidth(RySide(RY_SIDE_BEFORE), KwLength(0));
            if (discardsAtBreak(*parent, KN_padding_after))
                cell->setCellPadding(RySide(RY_SIDE_AFTER), KwLength(0));
            if (discardsAtBreak(*parent, KN_padding_before))
                nextCell->setCellPadding(RySide(RY_SIDE_BEFORE), KwLength(0));
        }
    }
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
