// Visual order of a finished line: the areas inside every bidi-override
// area that runs against the line's inline direction have their positions
// mirrored within it; the tree keeps its logical order.
#include "Bidi/Bidi.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FOElement.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/Properties/RySide.h>

#include "Bidi/BidiOverrideArea.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// Inline areas whose children are laid out along the line with them.
bool isBidiInlineContainer(KwName kind)
{
    // Kinds not listed here are moved as one piece: unless they are overrides, reorderBidiSub does
    // not go down into them.
    switch (static_cast<int32_t>(kind.getID())) {
    case KN_FormFieldArea:
    case KN_InlineAnchorArea:
    case KN_InlineArea:
    case KN_LeaderArea:
    case KN_EmphasisArea:
    case KN_RubyArea:
    case KN_RubyBaseArea:
    case KN_RubyTextArea:
        return true;
    default:
        return false;
    }
}

// Only an explicit direction counts. An element without one, or whose value is not a name, is
// taken as left-to-right.
bool bidiRunsRightToLeft(const FOElement* element)
{
    const KwValue v = element->getExplicitProperty(FPName(KN_direction));
    return v.isName() && KwName(v.getNameValue()) == KN_rtl;
}

} // namespace

bool Bidi::reorderBidi(LineArea* line)
{
    if (!line)
        return false;
    // The line's own children are never mirrored: only what lies inside an
    // override, within that override's extent.
    return reorderBidiSub(line, line->getWritingMode(), KwLength(0), KwLength(0), false, KwLength(0));
}

// a and b are the enclosing override's two positions before any shift, each measured from its own
// side. offset is the shift still owed to everything below because of moves further out.
bool Bidi::reorderBidiSub(
    Area* area, KwWritingMode mode, KwLength a, KwLength b, bool reversing, KwLength offset)
{
    // Physical sides: a shift is added to the left or top position and taken from the right or
    // bottom one, so the extent stays the same.
    const RySide startSide(mode.isVerticalText() ? RY_SIDE_TOP : RY_SIDE_LEFT);
    const RySide endSide(mode.isVerticalText() ? RY_SIDE_BOTTOM : RY_SIDE_RIGHT);
    bool moved = false;
    const bool placing = reversing || !offset.isZero();
    for (Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* bdo = kw_cast<BidiOverrideArea>(c);
        if (!placing && !bdo) {
            // Nothing moves here: only an override further in may mirror.
            if (c->getFirstChildArea() && isBidiInlineContainer(c->getAreaLocalName())
                && reorderBidiSub(c, mode, a, b, false, offset))
                moved = true;
            continue;
        }
        // Read before the move, because a nested override's children still hold positions that
        // match its old extent.
        const KwLength s = c->getPosition(startSide);
        const KwLength e = c->getPosition(endSide);
        const KwLength bs = c->getBorderPlusPadding(startSide);
        const KwLength be = c->getBorderPlusPadding(endSide);
        KwLength d = offset;
        if (reversing) {
            // Swaps the distances of the border edges from the two ends. With a=10, b=20, s=15,
            // e=65 and no borders or offset, d is 40, giving 55 and 25: the gap of 5 at the start
            // is now at the end.
            d = (a - b) - (s - bs) + (e - be) + offset;
            c->setPosition(startSide, s + d);
            c->setPosition(endSide, e - d);
            moved = true;
        } else if (!offset.isZero()) {
            c->setPosition(startSide, s + offset);
            c->setPosition(endSide, e - offset);
        }
        const KwName kind = c->getAreaLocalName();
        if (bdo) {
            // Compared with the line, not the enclosing override: on a left-to-right line, a
            // left-to-right override inside a mirrored one is only shifted by d and keeps its
            // inner order.
            const bool rtl = bdo->getBidiName() == KwName(KN_rtl);
            if (reorderBidiSub(c, mode, s, e, rtl != mode.isRtlOrBtt(), reversing ? d : offset))
                moved = true;
        } else if (isBidiInlineContainer(kind)) {
            // The children mirror within the same a and b, but the inline's border and padding
            // keep their sides: with 4 at the start and 1 at the end, the content shifts 3
            // further.
            if (reorderBidiSub(c, mode, a, b, reversing, reversing ? bs - be + offset : offset))
                moved = true;
        }
    }
    return moved;
}

// The element passed in keeps its own child order; only elements below it can be reversed.
bool Bidi::reorderBidiElement(FOElement* element, KwWritingMode mode)
{
    return element && reorderBidiElementSub(element, mode, false);
}

bool Bidi::reorderBidiElementSub(FOElement* element, KwWritingMode mode, bool reversing)
{
    bool reversed = false;
    if (reversing) {
        KwNode* first = element->getFirstChild();
        if (first) {
            // Moving each later sibling to the front turns A B C into B A C, then C B A. The next
            // link is read before insertBefore changes it.
            for (KwNode* n = first->getNextSibling(); n;) {
                KwNode* next = n->getNextSibling();
                KwPtr<KwNode> hold(n);
                element->insertBefore(n, element->getFirstChild());
                n = next;
            }
            reversed = true;
        }
    }
    for (KwNode* n = element->getFirstChild(); n; n = n->getNextSibling()) {
        auto* child = kw_cast<FOElement>(n);
        if (!child || n->isText())
            continue;
        // Each child is judged by its own direction against the mode; the parent's reversal is not
        // handed down.
        if (reorderBidiElementSub(child, mode, bidiRunsRightToLeft(child) != mode.isRtlOrBtt()))
            reversed = true;
    }
    return reversed;
}

} // namespace RynEngine
