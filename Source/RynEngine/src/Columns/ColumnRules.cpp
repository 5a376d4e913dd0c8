// Finishing a multi-column area: equal heights for the columns of an
// auto-height container, and the rules drawn in the gaps between columns.
#include "Columns/ColumnFilling.h"

#include "BlockLayout/BreakServices.h"
#include "ColumnPageNumbers.h"
#include "BlockLayout/FlowBreakSupport.h"
#include "Columns/ColumnAreas.h"
#include "RevisionBars/RevisionBarArea.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Properties/RyCompoundRect.h>

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine {

using BreakLayout::kTolerance;

namespace {

// SpanReferenceArea derives from ColumnReferenceArea, so the first cast alone would accept
// spanning areas too; the second keeps them out.
bool isPlainColumn(const Area* a)
{
    return kw_cast<const ColumnReferenceArea>(a) && !kw_cast<const SpanReferenceArea>(a);
}

// The columns of the last set: back from the last column to number 1.
std::vector<Area*> lastColumnSet(const Area* multi)
{
    // The set is collected backwards: its front is the last column and its back is the column that
    // starts the row. finish() relies on this when it reads the row's top from set.back().
    std::vector<Area*> set;
    for (Area* c = multi->getLastChildArea(); c; c = c->getPreviousSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(c))
            continue;
        set.push_back(c);
        if (c->getColumnNumber() <= 1)
            break;
    }
    return set;
}

// A trait with no value counts as zero, so a missing rule width ends up drawing no rule.
KwLength lengthOf(const KwValue& v)
{
    return v.isNull() ? KwLength(0) : v.getLengthValue();
}

// An area can be finished more than once, for instance before and after it is split; without this,
// each pass would add another rule to the same column.
void removeRules(Area* column)
{
    for (Area* c = column->getFirstChildArea(); c;) {
        // The next sibling is read first, because removing the child takes it out of the list
        // being walked.
        Area* next = c->getNextSiblingArea();
        if (kw_cast<ColumnruleArea>(c))
            column->removeChild(c);
        c = next;
    }
}

} // namespace

// Adds the rule as a child of the column, reaching past the column's end edge. The offset moves it
// whole column steps further on, so that a column can carry rules for slots that have no column of
// their own.
void createColumnRule(Area* column, KwWritingMode mode, KwName style, KwLength width,
                      KwColor color, KwLength gap, KwName alignment, KwLength length,
                      KwLength extent, KwLength beforeExtension, KwLength afterExtension,
                      KwLength offset, const KwRectT<KwLength>& intrusion)
{
    AreaTree* tree = column->getAreaTree();
    if (!tree)
        return;
    KwPtr<Area> rule = tree->createArea(KwName(KN_ColumnruleArea), column->getGeneratedBy());
    if (!rule)
        return;
    rule->setWritingMode(mode);
    // The rule is put ahead of the column's first revision bar, so that bars stay behind it in
    // child order.
    Area* bar = nullptr;
    for (Area* c = column->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<RevisionbarArea>(c)) {
            bar = c;
            break;
        }
    column->insertBefore(rule.get(), bar);

    rule->setTrait(FPName(KN_border_end_style), KwValue(style));
    rule->setTrait(FPName(KN_border_end_width), KwValue(width));
    rule->setTrait(FPName(KN_border_end_color), KwValue(color));

    // The rule is the end border of an area reaching into the middle of
    // the gap after the column.
    KwLength end = -offset - gap / 2.0f;
    // With a gap of 12, a width of 2 and no offset, the end position is -6, and -8 here: the area
    // reaches one rule width further out.
    if (column->isCSS())
        end -= width;
    rule->setPosition(RySide(RY_SIDE_START), offset);
    rule->setPosition(RySide(RY_SIDE_END), end);

    const KwLength d = extent;
    const KwLength l = length;
    const KwLength e = beforeExtension;
    const KwLength dd = afterExtension;
    KwLength before;
    KwLength after;
    const KwNameEnum a = KwNameEnum(alignment.getID());
    // In each branch before + after equals d - l, which leaves a rule of length l. For d = 100, l
    // = 60 and no extensions the pair is 0 and 40 at the top, 40 and 0 at the bottom, 20 and 20 in
    // the middle.
    if (a == KN_top || a == KN_before) {
        before = -e;
        after = d + e - l;
    } else if (a == KN_bottom || a == KN_after) {
        before = d + dd - l;
        after = -dd;
    } else {
        before = (d - e + dd - l) / 2.0f;
        after = (d + e - dd - l) / 2.0f;
    }
    rule->setPosition(RySide(RY_SIDE_BEFORE), before);
    rule->setPosition(RySide(RY_SIDE_AFTER), after);

    // An empty rectangle means that no floats narrow the column, and the rule keeps its full
    // length.
    if (intrusion.right <= intrusion.left || intrusion.bottom <= intrusion.top)
        return;
    // Only the part of the column that side floats leave free is ruled.
    KwRectT<KwLength> r = rule->getBorderRect();
    // The rule's rectangle is shifted by the column's own position before it is compared with the
    // intrusion; an auto position counts as zero.
    const KwLength dx = column->getPosition(RySide(RY_SIDE_START));
    const KwLength dy = column->getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength mx = dx.isAuto() ? KwLength(0) : dx;
    const KwLength my = dy.isAuto() ? KwLength(0) : dy;
    r.left += mx;
    r.right += mx + width;
    r.top += my;
    r.bottom += my;
    RyCompoundRect free(intrusion);
    // Where the rule and the free part do not meet at all, the rule already inserted is taken out
    // again.
    if (!free.intersectRect(r)) {
        column->removeChild(rule.get());
        return;
    }
    const KwRectT<KwLength> kept = free.getOuterRect();
    // Each end moves in by what was cut off there: if the rule runs from 0 to 100 and 30 to 100 is
    // kept, the before position grows by 30 and the after position stays.
    rule->setPosition(RySide(RY_SIDE_BEFORE), before + (kept.top - r.top));
    rule->setPosition(RySide(RY_SIDE_AFTER), after + (r.bottom - kept.bottom));
}

// Heights are settled before rules are drawn, since a rule's default length and its alignment are
// taken from the column's extent.
void MultiColumnReferenceArea::finish()
{
    Area* parent = getParentArea();
    // With swapped directions the parent's inline dimension decides whether the height is left to
    // the content.
    const bool swapped = isBpIpSwapped();
    if (!kw_cast<MainReferenceArea>(this) && parent
        && !parent->getFlag(swapped ? AreaFlag::IPDIM_SPECIFIED : AreaFlag::BPDIM_SPECIFIED)) {
        const std::vector<Area*> set = lastColumnSet(this);
        // An empty set counts as not free, so set.back() is never reached without a column. One
        // column with intruding floats is enough to leave the whole set as it is.
        bool free = !set.empty();
        for (Area* c : set)
            free = free && isColumnFreeOfIntrusion(c);
        if (free) {
            Area* container = parent->getContainingReferenceArea();
            KwLength available = container ? container->getAmountLimit() : getAmountLimit();
            if (auto* n = kw_cast<NormalArea>(parent))
                available -= n->getStackPosition().getLength();
            // A row of columns below other rows has the room left below
            // them (a column filled to that room may end with a space that
            // the break discards, which must not make it taller).
            const KwLength setTop = set.back()->getPosition(RySide(RY_SIDE_BEFORE));
            if (!available.isAuto() && !setTop.isAuto() && set.back()->getColumnSpan() == 0)
                available -= setTop;
            // The common height is the tallest content, capped at the room available: amounts of
            // 150, 230 and 180 with 200 available give 200.
            KwLength h(0);
            for (Area* c : set) {
                KwLength amount = c->getContentAmount().getLength();
                if (!available.isAuto() && amount > available)
                    amount = available;
                if (amount > h)
                    h = amount;
            }
            for (Area* c : set) {
                c->setBPDim(h);
                c->setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
                // The flow inside takes the same height as its column and is finished again to
                // match it.
                if (FlowReferenceArea* flow = getFirstFlowReferenceArea(c)) {
                    flow->setBPDim(h);
                    flow->refinish();
                }
            }
            // The row's top is added so that rows above it stay inside: a row at 80 with a height
            // of 200 makes this area and its parent 280 tall.
            if (!swapped) {
                KwLength before = set.back()->getPosition(RySide(RY_SIDE_BEFORE));
                if (before.isAuto())
                    before = KwLength(0);
                setBPDim(h + before);
                parent->setBPDim(h + before);
            }
            // A separate loop, so that no column is notified before the whole set has its new
            // height.
            for (Area* c : set)
                c->notifyAddFloatReferenceArea();
        }
    }

    // Column rules.
    const KwName style = getTrait(FPName(KN_column_rule_style)).getNameValue();
    const KwLength width = lengthOf(getTrait(FPName(KN_column_rule_width)));
    const KwValue colorValue = getTrait(FPName(KN_column_rule_color));
    const KwColor color = colorValue.isNull() ? getColor() : colorValue.getColorValue();
    // When this is false the loop below still runs, and removes rules left from an earlier pass.
    const bool draw = !style.isEmpty() && style != KN_none
        && width > KwLength::fromPoints(kTolerance) && !color.isTransparent();
    KwValue lengthValue = getTrait(FPName(KN_kwr_column_rule_length));
    const KwName alignment = getTrait(FPName(KN_kwr_column_rule_align)).getNameValue();
    KwName placement = getTrait(FPName(KN_kwr_column_rule_display)).getNameValue();
    if (placement.isEmpty())
        placement = KwName(KN_gap);
    const KwLength gap = getColumnGap();
    // The distance from the start of one column to the start of the next.
    const KwLength step = getColumnWidth() + gap;
    const int32_t n = getColumnCount();
    const int32_t page = getPageNumber();

    auto ruleLength = [&](const Area* column) {
        const KwLength extent = column->isVerticalText() ? column->getIPDim() : column->getBPDim();
        // A percentage is taken of the column's own extent: 50% of 300 gives 150. With no length
        // set, the rule is as long as the column.
        if (lengthValue.isPercentage())
            return extent * (lengthValue.getRealValue(KW_UNIT_PERCENT) / 100.0f);
        if (lengthValue.isNull())
            return extent;
        return lengthValue.getLengthValue();
    };
    auto drawAfter = [&](Area* column, KwLength offset) {
        const KwLength len = ruleLength(column);
        if (len.isAuto() || len.isAlmostZeroOrNegative(kTolerance))
            return;
        const KwLength extent = column->isVerticalText() ? column->getIPDim() : column->getBPDim();
        // Stays empty unless floats intrude, which createColumnRule takes as nothing to cut.
        KwRectT<KwLength> intrusion(KwLength(0), KwLength(0), KwLength(0), KwLength(0));
        if (FlowReferenceArea* flow = getFirstFlowReferenceArea(column))
            if (BreakServices::floatsIntrude(flow))
                intrusion = flow->getFlowIntrusionRect(nullptr).getOuterRect();
        createColumnRule(column, column->getWritingMode(), style, width, color, gap, alignment,
                         len, extent, KwLength(0), KwLength(0), offset, intrusion);
    };

    Area* previous = nullptr;
    Area* lastFound = nullptr;
    // The page number of each column follows from the one before it.
    const ColumnReferenceArea* numbered = nullptr;
    int32_t numberedPage = 0;
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        // Spanning areas are counted here too, although they get no rules, because the next
        // column's page number is worked out from its direct predecessor.
        if (auto* column = kw_cast<ColumnReferenceArea>(c)) {
            numberedPage = columnPageNumberAfter(column, numbered, numberedPage);
            numbered = column;
        }
        if (!isPlainColumn(c)) {
            // A spanning area ends the row, so no rule is drawn from a column above it to one
            // below it.
            if (kw_cast<ColumnReferenceArea>(c))
                previous = nullptr;
            continue;
        }
        // Columns on another page than this area keep the rules they have, but still serve as the
        // previous column.
        if (numberedPage != page) {
            previous = c;
            continue;
        }
        // Done before drawing; with gap placement the rule hangs on the previous column, so
        // clearing this one does not touch a rule just drawn.
        removeRules(c);
        const int32_t k = c->getColumnNumber();
        if (draw && k <= n) {
            // Gap placement rules only gaps with a column on both sides. With a count of 3 and two
            // columns present it draws one rule, while the other placements draw one after each of
            // the two.
            if (placement == KN_gap) {
                if (k >= 2 && previous)
                    drawAfter(previous, KwLength(0));
            } else if (k < n) {
                drawAfter(c, KwLength(0));
            }
        }
        lastFound = c;
        previous = c;
    }
    // Continues the rules over slots without a column, all attached to the last one found. With a
    // count of 4, only column 1 present and a step of 120, rules are added at offsets 120 and 240;
    // the one right after column 1 came from the loop above.
    if (draw && placement == KN_all && lastFound) {
        const int32_t k = lastFound->getColumnNumber();
        for (int32_t j = k + 1; j <= n - 1; ++j)
            drawAfter(lastFound, step * float(j - k));
    }

    // Comes last, when the new heights and the rule children are in place.
    AbsoluteReferenceArea::finish();
}

} // namespace RynEngine
