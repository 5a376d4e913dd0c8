// Automatic table layout: each cell's minimum and maximum widths (from
// fixed columns, a given width, or its content laid out on trial at no
// width and at a very large one), gathered per column and shared out.
#include "TableGridSupport.h"

#include "../FOTree/FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Formatter/EngineState.h"
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include <RynEngine/Properties/RySide.h>
#include "Tables/TableLayout.h"

#include <algorithm>
#include <cmath>

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

// A thousandth of a millimetre in points: the tolerance for treating a length as zero, and for
// taking a column as having reached its maximum.
constexpr float kEpsilon = 0.001f * kPointsPerMillimetre;
// The width at which a cell's content shows its widest lines.
constexpr float kMaximumPassWidth = 1000.0f * kPointsPerMillimetre;

// A null value, a keyword and an auto length all become zero, so the sums and comparisons built on
// the result stay numeric.
KwLength lengthOrZero(const KwValue& v)
{
    if (v.isNull() || v.isName())
        return KwLength(0);
    const KwLength l(v);
    return l.isAuto() ? KwLength(0) : l;
}

// A null element counts as a zero border. extraWidth relies on this when a cell has no row or when
// no column element covers it.
KwLength sideWidth(const FObject* fo, RySideEnum side)
{
    if (!fo)
        return KwLength(0);
    return lengthOrZero(fo->getComputedProperty(FPName(RySide(side).concatName(KwName(KN_border_width)))));
}

// Unlike sideWidth, this needs a non-null element; extraWidth calls it on the cell itself.
KwLength padding(const FObject* fo, RySideEnum side)
{
    return lengthOrZero(fo->getComputedProperty(FPName(RySide(side).concatName(KwName(KN_padding)))));
}

void raiseTo(KwLength& value, KwLength candidate)
{
    if (candidate > value)
        value = candidate;
}

// The width around a cell's content: borders and paddings, a collapsed
// border counting half of the widest border meeting on that edge.
KwLength extraWidth(const TableImpl& impl, const FObject* table, FObject* cell)
{
    // The cell must already have a table record; measureTableCell checks that before it calls
    // here.
    const TableCellImpl& rec = *cell->getTableCellImpl();
    // With separate borders the cell's own borders count in full. The gap between cells is left
    // out here and added where column widths are summed.
    if (impl.separateBorders)
        return sideWidth(cell, RY_SIDE_START) + sideWidth(cell, RY_SIDE_END)
            + padding(cell, RY_SIDE_START) + padding(cell, RY_SIDE_END);
    const int32_t column = rec.columnNumber;
    const int32_t span = std::max(1, rec.columnsSpanned);
    // A cell may stand directly in its group without a row. Then row is null and adds no border,
    // and the cell's parent serves as the group.
    const FObject* row = isFONamed(cell->getParentNode(), KN_table_row) ? asFO(cell->getParentNode()) : nullptr;
    const FObject* group = row ? asFO(row->getParentNode()) : asFO(cell->getParentNode());
    KwLength s = sideWidth(cell, RY_SIDE_START);
    raiseTo(s, sideWidth(findColumnElementForCell(table, 0, column, span), RY_SIDE_START));
    // In column 1 the start edge is also the table's edge, so the table, row and group borders
    // compete for the widest. Further in, the end borders of the left neighbour and of its column
    // element compete instead.
    if (column == 1) {
        raiseTo(s, sideWidth(table, RY_SIDE_START));
        raiseTo(s, sideWidth(row, RY_SIDE_START));
        raiseTo(s, sideWidth(group, RY_SIDE_START));
    } else if (FObject* left = impl.getCellAt(rec.rowNumber, column - 1)) {
        raiseTo(s, sideWidth(left, RY_SIDE_END));
        raiseTo(s, sideWidth(findColumnElementForCell(table, 0, left->getColumnNumber(),
                                 std::max(1, left->getColumnsSpanned())),
            RY_SIDE_END));
    }
    KwLength e = sideWidth(cell, RY_SIDE_END);
    raiseTo(e, sideWidth(findColumnElementForCell(table, 0, column, span), RY_SIDE_END));
    // The last column the cell covers decides whether its end edge is the table's: column 3 with a
    // span of 2 ends at 3 + 2 - 1 = 4, the edge of a four-column table.
    if (column + span - 1 >= impl.columnCount) {
        raiseTo(e, sideWidth(table, RY_SIDE_END));
        raiseTo(e, sideWidth(row, RY_SIDE_END));
        raiseTo(e, sideWidth(group, RY_SIDE_END));
    } else if (FObject* right = impl.getCellAt(rec.rowNumber, column + span)) {
        raiseTo(e, sideWidth(right, RY_SIDE_START));
        raiseTo(e, sideWidth(findColumnElementForCell(table, 0, right->getColumnNumber(),
                                 std::max(1, right->getColumnsSpanned())),
            RY_SIDE_START));
    }
    // Half of each winning border belongs to this cell and the other half lies beyond the edge.
    // With paddings of 3 and 3, a start border of 2 and an end border of 4, the result is 3 + 3 +
    // 1 + 2 = 9.
    return padding(cell, RY_SIDE_START) + padding(cell, RY_SIDE_END) + s * 0.5f + e * 0.5f;
}

RyLengthRange givenWidth(const FObject* cell)
{
    // An absent or keyword width gives the range of a fresh column entry. The caller tells a given
    // width from none with isAllAuto, so the result must be tested before its parts are used.
    const KwValue v = cell->getComputedProperty(FPName(KN_inline_progression_dimension));
    if (v.isNull() || v.isName())
        return TableColumnEntry().range;
    return RyLengthRange(v);
}

// Twice the larger dimension of the region (or page) above the area: a
// trial stops laying an element out once its content passes it.
KwLength stepLimit(const FContext* context, const Area* trial)
{
    // Zero means no limit, and trialPass tests for it. That is the answer outside a flow, or when
    // neither a region nor a page is found.
    const FObject* flow = context->getCurrentFlow();
    if (!flow || flow->getFOName() != KN_flow)
        return KwLength(0);
    const Area* frame = nullptr;
    // Walks outward to the nearest enclosing region; the page is used only when there is none. A
    // frame of 400 by 600 gives a limit of 1200.
    for (const Area* a = trial->getParentArea(); a; a = a->getParentArea()) {
        if (a->getAreaLocalName() == KwName(KN_RegionReferenceArea)) {
            frame = a;
            break;
        }
    }
    if (!frame)
        frame = trial->getContainingPage();
    if (!frame)
        return KwLength(0);
    return std::max(frame->getIPDim(), frame->getBPDim()) * 2.0f;
}

// Lays the cell's content out into a flow of the given width and answers
// the width its content uses; largest is the largest content amount seen.
KwLength trialPass(FContext* context, FObject* cell, KwLength width, KwLength& largest)
{
    // The area under which the trial hangs is also the one made current again at the end, so the
    // context leaves this pass pointing at a real area and not at the removed trial.
    Area* parent = context->getCurrentReferenceArea();
    if (!parent)
        parent = context->getCurrentArea();
    KwPtr<Area> made = cell->createArea(KwName(KN_FlowReferenceArea), parent);
    auto* trial = kw_cast<FlowReferenceArea>(made.get());
    if (!trial)
        return KwLength(0);
    trial->setIPDim(width);
    context->pushArea(trial);
    trial->setIPDim(width);
    const KwLength limit = stepLimit(context, trial);
    if (FObject* first = firstFOChild(cell, false)) {
        context->previousNodeFrom(first, false);
        while (FObject* node = context->formatNextNode(cell)) {
            // The amount is sampled after each formatted node, so largest keeps the peak. It is
            // only ever raised, so the caller must start it at zero.
            const KwLength amount = trial->getContentAmount().getLength();
            if (!amount.isAuto())
                raiseTo(largest, amount);
            if (!limit.isZero() && amount > limit) {
                // Passing the limit: the element just formatted ends here.
                FObject* target = context->isAtPostVisit() ? asFO(node->getParentNode()) : node;
                // At a post-visit the element to end is the node's parent, as chosen above. If
                // that is the cell itself, or there is none, nothing is left to skip to and the
                // whole trial stops.
                if (!target || target == cell)
                    break;
                context->previousNodeFrom(target, true);
            }
        }
    }
    // String-aligned text needs the room of the column's widest parts.
    if (TableCellImpl* record = cell->getTableCellImpl())
        applyStringAlignment(*record, cell, trial);
    // Measured after string alignment, which may have widened the first line to the column's
    // widest parts, and before the trial is taken out of the tree.
    const KwLength used = trial->measureUsedIPDim();
    context->setCurrentArea(parent);
    if (KwNode* p = trial->getParentNode())
        p->removeChild(trial);
    return used;
}

// A measured width kept within what the cell itself gives.
KwLength clampToGiven(KwLength w, const RyLengthRange& r)
{
    // Auto parts are ignored. A larger optimum wins first, then a larger minimum. The maximum caps
    // only when the optimum is auto or lies below it: a measured 120 with optimum 80 and maximum
    // 100 gives 100, but with both at 80 it stays 120.
    if (!r.getOptimum().isAuto() && r.getOptimum() > w)
        return r.getOptimum();
    if (!r.getMinimum().isAuto() && r.getMinimum() > w)
        return r.getMinimum();
    if (!r.getMaximum().isAuto() && (r.getOptimum().isAuto() || r.getMaximum() > r.getOptimum())
        && r.getMaximum() < w)
        return r.getMaximum();
    return w;
}

} // namespace

// Fills the cell's minimum, maximum and weight, which collectColumnWidths reads later, and returns
// true when they are set. The sources are tried from cheapest to dearest: fixed columns, the
// cell's own width, the fixed-layout fallback, an earlier measurement, then two trial layouts.
// With widthsOnly set, only the cell's own width can succeed. A nonzero weight doubles as the mark
// that a cell has been measured, which is why the trial never stores one near zero.
bool measureTableCell(TableImpl& impl, FObject* table, FObject* cell, bool widthsOnly)
{
    TableCellImpl* rec = cell ? cell->getTableCellImpl() : nullptr;
    // Column numbers start at 1 and index the columns at number minus one, so a number below 1 or
    // past the last column is refused before any lookup.
    if (!rec || rec->columnNumber < 1 || size_t(rec->columnNumber) > impl.columns.size())
        return false;
    const int32_t span = std::max(1, rec->columnsSpanned);
    const TableColumnEntry& entry = impl.columns[size_t(rec->columnNumber - 1)];
    if (entry.isFixed()) {
        if (widthsOnly)
            return false;
        KwLength sum = entry.range.getLength();
        bool allFixed = true;
        // Adds the other spanned columns, with a separation before each one when borders are
        // separate: columns of 100 and 50 with a separation of 2 give 152. One column that is not
        // fixed, or a span running past the last column, voids the sum and the cell is measured by
        // the steps below.
        for (int32_t k = rec->columnNumber + 1; k < rec->columnNumber + span; ++k) {
            if (size_t(k) > impl.columns.size() || !impl.columns[size_t(k - 1)].isFixed()) {
                allFixed = false;
                break;
            }
            if (impl.separateBorders)
                sum += impl.borderSeparationInline;
            sum += impl.columns[size_t(k - 1)].range.getLength();
        }
        if (allFixed) {
            rec->minimumWidth = rec->maximumWidth = sum;
            rec->weight = KwLength(1.0f);
            return true;
        }
    }
    refineOnce(cell);
    const KwLength extra = extraWidth(impl, table, cell);
    RyLengthRange r = givenWidth(cell);
    if (!r.isAllAuto()) {
        // A maximum without an optimum stands in for it, so a minimum of 40 and a maximum of 100
        // record 40 and 100, each plus the extra width. If the minimum or the optimum is still
        // auto after this, the cell is not settled here, and the parts that are given only bound
        // the later result.
        if (r.getOptimum().isAuto())
            r = RyLengthRange(r.getMinimum(), r.getMaximum(), r.getMaximum(), r.getLength());
        if (!r.getMinimum().isAuto() && !r.getOptimum().isAuto()) {
            rec->minimumWidth = r.getMinimum() + extra;
            rec->maximumWidth = r.getOptimum() + extra;
            rec->weight = KwLength(1.0f);
            return true;
        }
    }
    if (widthsOnly)
        return false;
    // No trial is run in this mode. A missing minimum counts as zero and a missing optimum as the
    // very large trial width, so such a cell sets almost no bounds on its column.
    if (impl.fixedLayoutWithoutWidth) {
        rec->minimumWidth = (r.getMinimum().isAuto() ? KwLength(0) : r.getMinimum()) + extra;
        rec->maximumWidth
            = (r.getOptimum().isAuto() ? KwLength(kMaximumPassWidth) : r.getOptimum()) + extra;
        rec->weight = KwLength(1.0f);
        return true;
    }
    // Each cell is laid out on trial once: a table formatted again keeps
    // the widths measured the first time.
    if (!rec->weight.isAlmostZero(kEpsilon))
        return true;
    FContext* context = table->getFContext();
    if (!context)
        return false;
    // The trial changes flags and position in the shared context. The saver holds the earlier
    // state until restore below, so the changes must come after it.
    FContextSaver saver(context, true);
    context->setTrialPass(true);
    // This flag also makes applyStringAlignment widen the line to the column's widest parts
    // instead of shifting lines already placed.
    context->tableFlags().suppressGridMessages = true;
    context->tableFlags().measuring = true;
    KwLength largest(0);
    context->setMinimumContentPass(true);
    // The zero-width pass yields the minimum, and its largest content amount becomes the cell's
    // weight. The wide pass below gets a throwaway variable so that it cannot alter that weight.
    const KwLength narrowest = clampToGiven(trialPass(context, cell, KwLength(0), largest), r);
    context->setMinimumContentPass(false);
    rec->minimumWidth = narrowest + extra;
    // A cell without content still weighs: it shares extra width evenly.
    rec->weight = largest.isAlmostZero(kEpsilon) ? KwLength(1.0f) : largest;
    KwLength ignored(0);
    const KwLength widest = clampToGiven(trialPass(context, cell, KwLength(kMaximumPassWidth), ignored), r);
    // The wide pass can come out narrower than the narrow one, so the maximum is held at or above
    // the minimum, as the column ranges require.
    rec->maximumWidth = std::max(widest + extra, rec->minimumWidth);
    saver.restore();
    return true;
}

// Runs after the cells are measured and before distributeColumnWidths. The first pass sets each
// column from its unspanned cells; the second lets spanning cells widen the result, so it depends
// on the first being complete for all columns.
void collectColumnWidths(TableImpl& impl)
{
    const int32_t n = int32_t(impl.columns.size());
    // Columns whose width was given; a measured column whose cells all
    // have one width is not one of them.
    std::vector<bool> given(impl.columns.size());
    for (size_t k = 0; k < impl.columns.size(); ++k)
        given[k] = impl.columns[k].isFixed();
    for (int32_t k = 1; k <= n; ++k) {
        TableColumnEntry& entry = impl.columns[size_t(k - 1)];
        KwLength minimum(0), maximum(0), weight(0);
        for (int32_t row = 1; row <= impl.rowCount; ++row) {
            FObject* cell = impl.getCellAt(row, k);
            const TableCellImpl* rec = cell ? cell->getTableCellImpl() : nullptr;
            if (!rec)
                continue;
            // A spanning cell says nothing about one column alone, so its widths wait for the
            // second pass. Its weight is still added to each column and row where the grid returns
            // it.
            if (rec->columnsSpanned <= 1) {
                raiseTo(minimum, rec->minimumWidth);
                raiseTo(maximum, rec->maximumWidth);
            }
            weight += rec->weight;
        }
        // A given column keeps its optimum, maximum and length; cells can only raise its minimum.
        if (given[size_t(k - 1)]) {
            if (minimum > entry.range.getMinimum())
                entry.range = RyLengthRange(minimum, entry.range.getOptimum(),
                    entry.range.getMaximum(), entry.range.getLength());
        } else {
            // A column without unspanned cells gets zero widths here and can grow only through
            // spanning cells.
            const KwLength maxWidth = std::max(maximum, minimum);
            entry.range = RyLengthRange(minimum, maxWidth, maxWidth, maxWidth);
        }
        entry.weight = weight;
    }
    // Spanning cells widen the non-fixed columns they span, in order of
    // their first column, then row.
    for (int32_t k = 1; k < n; ++k) {
        for (int32_t row = 1; row <= impl.rowCount; ++row) {
            FObject* cell = impl.getCellAt(row, k);
            const TableCellImpl* rec = cell ? cell->getTableCellImpl() : nullptr;
            // The grid can return the same cell at several positions. Only the one matching its
            // own first row and column is used, so a deficit is not shared out twice.
            if (!rec || rec->columnNumber != k || rec->rowNumber != row || rec->columnsSpanned <= 1)
                continue;
            // A span running past the last column is cut to the columns that exist: a span of 4
            // from column 3 of 5 covers 3.
            const int32_t m = std::min(rec->columnsSpanned, n - k + 1);
            KwLength minima(0), maxima(0);
            int32_t fixed = 0;
            for (int32_t j = k; j < k + m; ++j) {
                const TableColumnEntry& e = impl.columns[size_t(j - 1)];
                minima += e.range.getMinimum();
                maxima += e.range.getMaximum();
                fixed += given[size_t(j - 1)] ? 1 : 0;
            }
            // With all spanned columns given there is nothing to widen. Leaving here also keeps
            // the divisor m - fixed below from being zero.
            if (fixed >= m)
                continue;
            // The m - 1 gaps inside the span are covered by the cell too, so they count toward the
            // width it already has.
            if (impl.separateBorders) {
                minima += impl.borderSeparationInline * float(m - 1);
                maxima += impl.borderSeparationInline * float(m - 1);
            }
            // What the cell needs beyond its columns is split evenly among those not given. A
            // minimum of 100 over minima of 30 and 40 lacks 30, so they become 45 and 55; if one
            // column is given, the other takes all 30. A deficit of zero or less changes nothing.
            const KwLength minDeficit = rec->minimumWidth - minima;
            const KwLength maxDeficit = rec->maximumWidth - maxima;
            for (int32_t j = k; j < k + m; ++j) {
                TableColumnEntry& e = impl.columns[size_t(j - 1)];
                if (given[size_t(j - 1)])
                    continue;
                KwLength lo = e.range.getMinimum();
                KwLength hi = e.range.getMaximum();
                if (minDeficit > KwLength(0))
                    lo += minDeficit / float(m - fixed);
                if (maxDeficit > KwLength(0))
                    hi += maxDeficit / float(m - fixed);
                // The raised minimum can pass the old maximum. std::clamp needs lo to be no
                // greater than hi, so this must come first.
                hi = std::max(hi, lo);
                e.range = RyLengthRange(lo, std::clamp(e.range.getOptimum(), lo, hi), hi,
                    std::clamp(e.range.getOptimum(), lo, hi));
            }
        }
    }
}

// Settles the final column widths from the collected ranges, then stores the total on both the
// viewport and the table area. The target falls into one of three cases: at or below the sum of
// minima, at or above the sum of maxima, or between them, where weights decide. Without a viewport
// nothing is assigned.
void distributeColumnWidths(TableImpl& impl, Area* tableArea)
{
    const int32_t n = int32_t(impl.columns.size());
    // Separate borders put a gap between columns and at both outer edges: three columns with a
    // separation of 2 take 8.
    const KwLength b = impl.separateBorders ? impl.borderSeparationInline * float(n + 1) : KwLength(0);
    KwLength sumMin = b, sumMax = b;
    for (const TableColumnEntry& e : impl.columns) {
        sumMin += e.range.getMinimum();
        sumMax += e.range.getMaximum();
    }
    Area* viewport = tableArea ? tableArea->getParentArea() : nullptr;
    if (!viewport)
        return;
    // When the table's inline direction runs across the viewport's, the table's width is the
    // viewport's block dimension, both when read here and when written back at the end.
    const bool swapped = tableArea->isBpIpSwapped() != viewport->isBpIpSwapped();
    // The viewport's own width when the table gives one, else the width
    // the table area has where it stands.
    RyLengthRange range = swapped ? viewport->getStoredBPDimRange() : viewport->getStoredIPDimRange();
    const bool wasAuto = range.getLength().isAuto();
    if (wasAuto) {
        // If the table area has no width either, the sum of minima becomes the target, so the
        // first case below applies and the columns take their minima.
        const KwLength own = tableArea->getIPDimRange().getLength();
        range = own.isAuto() ? RyLengthRange(sumMin) : RyLengthRange(own);
        if (own.isAuto())
            tableArea->setIPDim(sumMin);
    }
    const KwLength t = range.getOptimum();
    KwLength result = t;
    // The table is never made narrower than its minima: a smaller target is replaced by their sum,
    // so the result can be wider than asked.
    if (t <= sumMin) {
        result = sumMin;
        for (TableColumnEntry& e : impl.columns)
            e.assign(e.range.getMinimum());
    } else if (t >= sumMax) {
        // A width the table did not give itself does not stretch columns past their maxima.
        if (wasAuto) {
            for (TableColumnEntry& e : impl.columns)
                e.assign(e.range.getMaximum());
        } else {
            // The surplus goes to the flexible columns in proportion to their maxima: with maxima
            // of 100 and 300 and a surplus of 80 they gain 20 and 60, while fixed columns keep
            // theirs. If all are fixed, they share it by the same rule. Zero maxima would divide
            // by zero, so the split is then even.
            const KwLength d = t - sumMax;
            const KwLength m = sumMax - b;
            KwLength mv(0);
            int32_t flexible = 0;
            for (const TableColumnEntry& e : impl.columns) {
                if (!e.isFixed()) {
                    mv += e.range.getMaximum();
                    ++flexible;
                }
            }
            for (TableColumnEntry& e : impl.columns) {
                const KwLength max = e.range.getMaximum();
                if (flexible > 0) {
                    if (e.isFixed())
                        e.assign(max);
                    else
                        e.assign(max + (mv.isZero() ? d / float(flexible) : d * (max / mv)));
                } else {
                    e.assign(max + (m.isZero() ? d / float(n) : d * (max / m)));
                }
            }
        }
    } else {
        std::vector<bool> taking(static_cast<size_t>(n));
        KwLength g(0);
        for (int32_t k = 0; k < n; ++k) {
            TableColumnEntry& e = impl.columns[size_t(k)];
            // Only columns with room between minimum and maximum take part, and only their weights
            // enter the total g.
            taking[size_t(k)] = e.range.getMaximum() > e.range.getMinimum();
            if (taking[size_t(k)])
                g += e.weight;
        }
        if (g > KwLength(0)) {
            for (int32_t k = 0; k < n; ++k) {
                TableColumnEntry& e = impl.columns[size_t(k)];
                // A column without weight would get no share in any round, so it is settled at its
                // minimum.
                if (taking[size_t(k)] && e.weight <= KwLength(0)) {
                    taking[size_t(k)] = false;
                    e.range = RyLengthRange(e.range.getMinimum(), e.range.getMinimum(),
                        e.range.getMinimum(), e.range.getMinimum());
                }
            }
            KwLength rest = t - sumMin;
            std::vector<KwLength> grown(static_cast<size_t>(n));
            for (int32_t k = 0; k < n; ++k)
                grown[size_t(k)] = impl.columns[size_t(k)].range.getMinimum();
            bool capped = true;
            // Shares the rest by weight in rounds. Columns A (10 to 20) and B (10 to 100) with
            // equal weights and a rest of 60 are due 30 each; A stops after 10 and B takes 30. A
            // leaves, and the next round gives B the remaining 20, ending at 20 and 60. Another
            // round is needed only if a column was capped, and a capped column either drops out or
            // uses up the rest, so the loop ends.
            while (capped && g > KwLength(0) && !rest.isAlmostZero(kEpsilon)) {
                capped = false;
                const float unit = rest / g;
                for (int32_t k = 0; k < n && !rest.isAlmostZero(kEpsilon); ++k) {
                    if (!taking[size_t(k)])
                        continue;
                    TableColumnEntry& e = impl.columns[size_t(k)];
                    KwLength step = e.weight * unit;
                    const KwLength room = e.range.getMaximum() - grown[size_t(k)];
                    if (step > room) {
                        step = room;
                        capped = true;
                    }
                    // The rest shrinks within a round while unit stays as computed, so this keeps
                    // rounding from handing out more than is left.
                    step = std::min(step, rest);
                    grown[size_t(k)] += step;
                    rest -= step;
                    // Snapping to the exact maximum within the tolerance removes the column and
                    // its weight together; g must match the columns still taking, or the next unit
                    // would be wrong.
                    if (grown[size_t(k)].isAlmostEqual(e.range.getMaximum(), kEpsilon)) {
                        grown[size_t(k)] = e.range.getMaximum();
                        taking[size_t(k)] = false;
                        g -= e.weight;
                    }
                }
            }
            for (int32_t k = 0; k < n; ++k)
                impl.columns[size_t(k)].assign(grown[size_t(k)]);
        } else {
            for (TableColumnEntry& e : impl.columns)
                e.assign(e.range.getMinimum());
        }
    }
    const RyLengthRange settled(result, result, result, result);
    if (swapped)
        viewport->setBPDimRange(settled);
    else
        viewport->setIPDimRange(settled);
    tableArea->setIPDim(result);
}

} // namespace RynEngine::TableLayout
