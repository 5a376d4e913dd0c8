// The inline extent that the finished content of a flow reference area
// uses, and fitting the area to a width without laying its content out
// again: automatic table layout measures cells this way, and a flow whose
// width follows its content (a rotated container) takes it.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>

#include "Floats/FloatReferenceAreas.h"
#include "Lists/ListAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

Area* childNamed(const Area* area, KwNameEnum name)
{
    for (Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->getAreaLocalName() == KwName(name))
            return c;
    return nullptr;
}

// The width a parent area offers its children: its own dimension and its
// positions on the start and end sides (a relative float counts with its
// own dimension only). The measured area itself offers its dimension.
KwLength outerWidth(const Area* parent, const Area* measured)
{
    KwLength w = parent->getIPDimRange().getLength();
    if (parent == measured || parent->getAreaLocalName() == KwName(KN_RelativeFloatArea))
        return w;
    return w + parent->getPosition(RySide(RY_SIDE_START)) + parent->getPosition(RySide(RY_SIDE_END));
}

KwLength indentTrait(const Area* block, KwNameEnum name)
{
    const KwValue v = block->getTrait(FPName(name));
    if (v.isNull() || v.isName())
        return KwLength(0);
    const KwLength l(v);
    return l.isAuto() ? KwLength(0) : l;
}

// The room left beside an area of width w within its parent.
KwLength roomBeside(const Area* x, KwLength w, const Area* measured)
{
    const Area* parent = x->getParentArea();
    if (!parent)
        return KwLength(0);
    KwLength room = outerWidth(parent, measured) - w;
    if (kw_cast<const BlockArea>(x)) {
        room -= indentTrait(x, KN_start_indent);
        room -= indentTrait(x, KN_end_indent);
    }
    return room;
}

// A list item's body, entered in place of the item (its label is not
// measured); false when the item has no body area.
bool enterListItemBody(NormalAreaWalker& walker)
{
    Area* body = childNamed(walker.area, KN_ListItemBodyArea);
    if (!body)
        return false;
    walker = NormalAreaWalker::at(body, NormalAreaWalker::StopBefore, false);
    walker.enterChild();
    return true;
}

} // namespace

KwLength FlowReferenceArea::measureUsedIPDim() const
{
    auto* self = const_cast<FlowReferenceArea*>(this);
    const KwLength dimension = getIPDimRange().getLength();
    KwLength free = dimension;
    const bool swapped = isBpIpSwapped();
    NormalAreaWalker w(self, NormalAreaWalker::StopBefore);
    while (!w.atEnd()) {
        Area* x = w.area;
        if (!x->isFinished()) {
            w.next();
            continue;
        }
        if (w.stop == NormalAreaWalker::StopBefore) {
            if (kw_cast<ListItemArea>(x) && enterListItemBody(w))
                continue;
            w.next();
            continue;
        }
        if (w.stop == NormalAreaWalker::StopLine) {
            const RyLengthRange amount = x->getContentAmount();
            const KwLength lineWidth = x->getIPDimRange().getLength();
            KwLength d = lineWidth - amount.getOptimum();
            if (d < KwLength(0) && !swapped) {
                // A line that fits by shrinking counts as exactly full.
                d = lineWidth - amount.getMinimum();
                if (d > KwLength(0))
                    d = KwLength(0);
            }
            if (d < free)
                free = d;
        } else if (w.isUnit()) {
            KwLength width = x->getIPDimRange().getLength();
            if (x->getAreaLocalName() == KwName(KN_BlockViewportArea)
                && !x->getFlag(AreaFlag::IPDIM_SPECIFIED)) {
                if (auto* flow = kw_cast<FlowReferenceArea>(x->getFirstChildArea()))
                    width = flow->isBpIpSwapped() ? flow->getContentAmount().getLength()
                                                  : flow->measureUsedIPDim();
            }
            const KwLength room = roomBeside(x, width, this);
            if (room < free)
                free = room;
        }
        w.next();
    }
    KwLength used = dimension - free;
    // A minimum the object gives counts.
    if (const FObject* fo = getGeneratedBy();
        fo && !kw_cast<const FloatReferenceArea>(this)
        && fo->isApplicableProperty(FPName(KN_inline_progression_dimension))) {
        const KwValue v = fo->getComputedProperty(FPName(KN_inline_progression_dimension));
        if (!v.isNull() && !v.isName()) {
            const RyLengthRange given(v);
            if (!given.getMinimum().isAuto() && given.getMinimum() > used)
                used = given.getMinimum();
        }
    }
    return used;
}

void FlowReferenceArea::fitIPDim(KwLength width)
{
    const KwLength old = getIPDimRange().getLength();
    const KwLength w = width.isAuto() ? measureUsedIPDim() : width;
    setIPDimRange(RyLengthRange(w, w, w, w));
    const KwLength delta = old - w;
    NormalAreaWalker walker(this, NormalAreaWalker::StopBefore);
    while (!walker.atEnd()) {
        Area* x = walker.area;
        if (walker.stop == NormalAreaWalker::StopBefore && kw_cast<ListItemArea>(x)) {
            // Label blocks keep their width: their end indents, measured
            // from this area's end edge, shrink with it.
            NormalAreaWalker inner = walker;
            if (inner.enterChild() && kw_cast<ListItemLabelArea>(inner.area)) {
                Area* label = inner.area;
                inner.enterChild();
                while (!inner.atEnd() && inner.area != label) {
                    if (inner.stop == NormalAreaWalker::StopBefore) {
                        if (auto* block = kw_cast<BlockArea>(inner.area))
                            block->setEndIndent(block->getEndIndent() - delta);
                        if (!inner.enterChild())
                            inner.next();
                    } else {
                        inner.next();
                    }
                }
            }
            if (!enterListItemBody(walker))
                walker.next();
            continue;
        }
        if (walker.stop == NormalAreaWalker::StopLine) {
            const KwLength unset = KwLength::getAuto();
            x->setIPDimRange(RyLengthRange(unset, unset, unset, unset));
            x->refinish();
        } else if (walker.isUnit()) {
            if (auto* block = kw_cast<BlockArea>(x)) {
                if (block->isReferenceArea() && !block->getStoredIPDimRange().getLength().isAuto()) {
                    if (x->getAreaLocalName() == KwName(KN_BlockViewportArea)
                        && !x->getFlag(AreaFlag::IPDIM_SPECIFIED)) {
                        block->setIPDim(KwLength::getAuto());
                        auto* flow = kw_cast<FlowReferenceArea>(x->getFirstChildArea());
                        if (flow && !flow->isBpIpSwapped())
                            flow->fitIPDim(flow->getIPDimRange().getLength());
                    } else if (kw_cast<TableAndCaptionArea>(x->getParentArea())) {
                        const KwName align = x->getParentArea()->getResolvedTextAlign();
                        if (align == KwName(KN_end)) {
                            block->setStartIndent(block->getStartIndent() - delta);
                        } else if (align == KwName(KN_center)) {
                            block->setStartIndent(block->getStartIndent() - delta * 0.5f);
                            block->setEndIndent(block->getEndIndent() - delta * 0.5f);
                        } else {
                            block->setEndIndent(block->getEndIndent() - delta);
                        }
                    } else {
                        block->setEndIndent(block->getEndIndent() - delta);
                    }
                }
                block->refinish();
            }
        }
        walker.next();
    }
}

} // namespace RynEngine
