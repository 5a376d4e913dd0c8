// The table area piece: its rows stacked one below the other (header rows
// first, footer rows reserved after them while the piece fills and moved
// after the body rows when it is finished), its content amount, its height
// once finished, and the look-ups of rows and cells that rows, cells and
// the break search use.
#include "TableRowSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "Markers/FOMarker.h"
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include "AreaTree/AreaClassSupport.h"

#include <algorithm>
#include <vector>

namespace RynEngine {

namespace {

RyLengthRange uniform(KwLength l)
{
    return RyLengthRange(l, l, l, l);
}

TableImpl* implOf(const Area* tableArea)
{
    FObject* fo = tableArea ? tableArea->getGeneratedBy() : nullptr;
    return fo ? fo->getTableImpl() : nullptr;
}

KwLength blockSeparation(const Area* tableArea)
{
    const TableImpl* impl = implOf(tableArea);
    return impl && impl->separateBorders ? impl->borderSeparationBlock : KwLength(0);
}

template <class Pred>
TableRowArea* firstRowWhere(const Area* table, Pred p)
{
    for (Area* a = table->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* row = kw_cast<TableRowArea>(a); row && p(row))
            return row;
    return nullptr;
}

// Where an upper and a lower row meet, their cells' borders are chosen
// again and the cells' content moves below their new before offsets; a
// row grows where a cell of it no longer fits with its new offsets.
void settleCollapsedBoundary(TableRowArea* upper, TableRowArea* lower)
{
    const RySide after(RY_SIDE_AFTER);
    const RySide before(RY_SIDE_BEFORE);
    const auto settle = [&](TableRowArea* row) {
        const KwLength height = TableLayout::rowBlockExtent(row).getLength();
        KwLength needed = height;
        for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            auto* cell = kw_cast<TableCellArea>(c);
            if (!cell)
                continue;
            TableLayout::resolveCellBordersAgain(cell);
            if (cell->getRowspan() > 1)
                continue;
            KwLength content = cell->getContentAmount().getLength();
            if (cell->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
                const KwLength given = cell->getStoredBPDimRange().getLength();
                if (!given.isAuto() && given > content)
                    content = given;
            }
            needed = std::max(needed, cell->getOffset(before) + content + cell->getOffset(after));
        }
        if (needed > height)
            row->setBPDimRange(uniform(needed));
    };
    settle(upper);
    settle(lower);
}

} // namespace

namespace TableLayout {

bool applySpecifiedTableHeight(const TableImpl& impl, TableArea* tableArea)
{
    const FObject* table = tableArea->getGeneratedBy();
    Area* viewport = tableArea->getParentArea();
    if (!table || !tableArea->getFlag(AreaFlag::BPDIM_SPECIFIED))
        return false;
    const RyLengthRange given(table->getComputedProperty(FPName(KN_block_progression_dimension)));
    KwLength target = given.getLength().isAuto() ? given.getMinimum() : given.getOptimum();
    if (target.isAuto())
        return false;
    if (viewport && viewport->getFlag2(AreaFlag2::BORDER_BOX))
        target -= viewport->getBorderPlusPadding(RySide(RY_SIDE_BEFORE))
            + viewport->getBorderPlusPadding(RySide(RY_SIDE_AFTER));
    const KwLength s = impl.separateBorders ? impl.borderSeparationBlock : KwLength(0);
    target -= s * 2.0f;
    TableRowArea* first = nullptr;
    int32_t rows = 0;
    for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* row = kw_cast<TableRowArea>(a)) {
            first = first ? first : row;
            ++rows;
        }
    TableRowArea* last = tableArea->lastRow();
    if (!first || !last)
        return false;
    const KwLength used = last->getOffsetRange().getLength() + rowBlockExtent(last).getLength()
        - first->getOffsetRange().getLength();
    const KwLength extra = target - used;
    KwLength result;
    if (extra < KwLength(0)) {
        result = used + s;
    } else if (tableArea->isCSS()) {
        // The rows share what is left equally; cells spanning rows take
        // the shares of all their rows.
        const KwLength share = extra / float(rows);
        KwLength running = first->getOffsetRange().getLength();
        for (Area* a = first; a; a = a->getNextSiblingArea()) {
            auto* row = kw_cast<TableRowArea>(a);
            if (!row)
                continue;
            const KwLength height = rowBlockExtent(row).getLength() + share;
            row->setOffsetRange(RyLengthRange(running, running, running, running));
            row->setPosition(RySide(RY_SIDE_BEFORE), running);
            row->setBPDimRange(RyLengthRange(height, height, height, height));
            running += height + s;
            for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                if (!kw_cast<TableCellArea>(c))
                    continue;
                const RyLengthRange& own = c->getStoredBPDimRange();
                if (c->getRowspan() > 1 && !own.getLength().isAuto())
                    c->setBPDimRange(own + uniform(share * float(c->getRowspan())));
                else if (c->getRowspan() <= 1)
                    c->setBPDimRange(uniform(KwLength::getAuto()));
                c->refinish();
            }
        }
        result = running;
    } else {
        result = target + s * 2.0f;
    }
    tableArea->setBPDimRange(uniform(result));
    if (viewport) {
        if (viewport->isBpIpSwapped() != tableArea->isBpIpSwapped())
            viewport->setIPDim(result);
        else
            viewport->setBPDim(result);
    }
    return true;
}

} // namespace TableLayout

// --- Look-ups -----------------------------------------------------------------------

TableRowArea* TableArea::firstHeaderRow() const
{
    return firstRowWhere(this, [](const TableRowArea* r) { return r->isHeaderRow(); });
}

TableRowArea* TableArea::firstFooterRow() const
{
    return firstRowWhere(this, [](const TableRowArea* r) { return r->isFooterRow(); });
}

TableRowArea* TableArea::firstBodyRow() const
{
    return firstRowWhere(this, [](const TableRowArea* r) { return r->isBodyRow(); });
}

TableRowArea* TableArea::lastRow() const
{
    for (Area* a = getLastChildArea(); a; a = a->getPreviousSiblingArea())
        if (auto* row = kw_cast<TableRowArea>(a))
            return row;
    return nullptr;
}

TableRowArea* TableArea::findRowByNumber(int32_t n) const
{
    return firstRowWhere(this, [n](const TableRowArea* r) { return r->getTableRowNumber() == n; });
}

TableCellArea* TableArea::findCellArea(int32_t rowNumber, int32_t column) const
{
    for (Area* a = getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        auto* row = kw_cast<TableRowArea>(a);
        if (!row || row->getTableRowNumber() != rowNumber)
            continue;
        for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (auto* cell = kw_cast<TableCellArea>(c); cell && cell->getTableColumnNumber() == column)
                return cell;
    }
    return nullptr;
}

TableCellArea* TableArea::findCellAreaAtGrid(int32_t rowNumber, int32_t column) const
{
    const TableImpl* impl = implOf(this);
    const FObject* cell = impl ? impl->getCellAt(rowNumber, column) : nullptr;
    const TableCellImpl* record = cell ? cell->getTableCellImpl() : nullptr;
    if (!record)
        return nullptr;
    return findCellArea(record->rowNumber, record->columnNumber);
}

KwLength TableArea::footerRowsHeight() const
{
    const KwLength s = blockSeparation(this);
    KwLength sum(0);
    for (Area* a = getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* row = kw_cast<TableRowArea>(a); row && row->isFooterRow())
            sum += TableLayout::rowBlockExtent(row).getLength() + s;
    return sum;
}

bool TableArea::hasCompleteLastRow() const
{
    const TableImpl* impl = implOf(this);
    const TableRowArea* last = lastRow();
    if (!last)
        return impl && impl->rowCount > 0;
    if (!impl)
        return true;
    for (int32_t column = impl->columnCount; column >= 1; --column)
        if (impl->getCellAt(last->getTableRowNumber(), column))
            return findCellAreaAtGrid(last->getTableRowNumber(), column) != nullptr;
    return true;
}

KwLength TableArea::getIPDimWithoutBorderPaddingSpacing() const
{
    const KwLength width = getIPDimRange().getLength();
    const TableImpl* impl = implOf(this);
    if (width.isAuto() || !impl || !impl->separateBorders)
        return width;
    return width - impl->borderSeparationInline * float(impl->columnCount + 1);
}

bool TableArea::isBorderOverridden(RySide side) const
{
    const RySide relative = side.isAbsolute() ? side.toRelative(getWritingMode()) : side;
    return !isBorderSeparate() && isSideResolved(relative.getIndex());
}

// --- Stacking -----------------------------------------------------------------------

RyLengthRange TableArea::getContentAmount() const
{
    const KwLength s = blockSeparation(this);
    const TableRowArea* last = lastRow();
    if (!last)
        return uniform(s);
    RyLengthRange extent = last->getStoredBPDimRange();
    if (extent.getLength().isAuto() || last->isPending())
        extent = last->getContentAmount();
    RyLengthRange amount = last->getOffsetRange() + extent;
    if (!isCSS())
        amount += uniform(s);
    return amount;
}

void TableArea::stackRows(bool final, bool keepHeader)
{
    TableImpl* impl = implOf(this);
    FObject* table = getGeneratedBy();
    if (final && !keepHeader && impl && impl->retrievesTableMarkers && hasCompleteLastRow()) {
        setHeaderSettled(true, false);
        // The piece's rows are all there: the footer retrieves the markers
        // of its last rows.
        FOMarker::registerMarkers(this, true);
        setFooterPass(getFlag(AreaFlag::CONTINUED) ? FooterPass::AtBreak : FooterPass::AtEnd);
        TableLayout::reformatHeaderFooter(*impl, table, this);
        setFooterPass(FooterPass::None);
    }
    std::vector<TableRowArea*> headers;
    std::vector<TableRowArea*> footers;
    std::vector<TableRowArea*> bodies;
    std::vector<TableRowArea*> current;
    for (Area* a = getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        auto* row = kw_cast<TableRowArea>(a);
        if (!row)
            continue;
        current.push_back(row);
        (row->isHeaderRow() ? headers : row->isFooterRow() ? footers : bodies).push_back(row);
    }
    if (current.empty())
        return;
    // The order the rows stand in: header rows, then footer rows while
    // the piece fills (their room reserved above the body), else after
    // the body rows.
    std::vector<TableRowArea*> order = headers;
    if (!final)
        order.insert(order.end(), footers.begin(), footers.end());
    order.insert(order.end(), bodies.begin(), bodies.end());
    if (final)
        order.insert(order.end(), footers.begin(), footers.end());
    if (order != current) {
        // Rows move behind whatever follows the last of them; background
        // areas keep their places before the rows.
        Area* after = current.back()->getNextSiblingArea();
        for (TableRowArea* row : order) {
            KwPtr<Area> hold(row);
            removeChild(row);
            if (after)
                insertBefore(row, after);
            else
                appendChild(row);
        }
    }

    const KwLength s = blockSeparation(this);
    const RyLengthRange step = uniform(s);
    RyLengthRange running = step;
    auto place = [&](TableRowArea* row) {
        row->setOffsetRange(running);
        row->setPosition(RySide(RY_SIDE_BEFORE), running.getLength());
        row->setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
        running += TableLayout::rowBlockExtent(row);
        running += step;
    };
    const bool omitFooter = table && TableLayout::omitsAtBreak(table, true);
    for (TableRowArea* row : order) {
        if (!final && row->isFooterRow() && omitFooter) {
            // No room is reserved for a footer left out where the piece
            // breaks: the body rows take its place.
            const RyLengthRange keep = running;
            place(row);
            running = keep;
            continue;
        }
        place(row);
    }

    // The header and footer rows of a broken table's pieces meet body
    // rows other than the ones they met where they were laid out (a
    // header laid out again for a piece stands below its body rows until
    // it is stacked): the collapsed borders between them are chosen again
    // and the rows placed anew.
    if (final && impl && !impl->separateBorders
        && (getFlag(AreaFlag::CONTINUES) || getFlag(AreaFlag::CONTINUED))
        && !bodies.empty() && (!headers.empty() || !footers.empty())) {
        if (!headers.empty())
            settleCollapsedBoundary(headers.back(), bodies.front());
        if (!footers.empty())
            settleCollapsedBoundary(bodies.back(), footers.front());
        running = step;
        for (Area* a = getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (auto* row = kw_cast<TableRowArea>(a))
                place(row);
    }
}

void TableArea::finish()
{
    TableImpl* impl = implOf(this);
    FObject* table = getGeneratedBy();
    if (impl && table) {
        // A table with no rows at all (its bodies empty) is as tall as its
        // border separation. Left open, it would take the rest of its
        // column, and the content before it would seem to fit whatever
        // room the column kept.
        const bool noRows = !lastRow() && impl->gridComplete && impl->rowCount == 0;
        if (hasCompleteLastRow() || noRows) {
            // The last row keeps no more room than its content needs
            // where its height is still open.
            if (TableRowArea* last = lastRow(); last && !last->isPending()) {
                RyLengthRange range = last->getStoredBPDimRange();
                range.intersectRange(last->getContentAmount());
                last->setBPDimRange(range);
            }
            stackRows(true, false);
            if (!TableLayout::applySpecifiedTableHeight(*impl, this)) {
                const KwLength amount = getContentAmount().getLength();
                KwLength height = amount;
                const KwLength s = blockSeparation(this);
                if (isCSS() && !getFlag(AreaFlag::CONTINUED) && !s.isZero())
                    height += s;
                setBPDimRange(uniform(height));
            }
        }
        TableLayout::createBackgroundAreas(*impl, table, this);
    }
    AbsoluteReferenceArea::finish();
}

void TableArea::refinish()
{
    // The cells of the last row reach the piece's end: when the piece is
    // settled again they take their new extent.
    const TableRowArea* last = lastRow();
    const TableImpl* impl = implOf(this);
    if (last && impl) {
        const TableCellArea* previous = nullptr;
        for (int32_t column = 1; column <= impl->columnCount; ++column) {
            TableCellArea* cell = findCellAreaAtGrid(last->getTableRowNumber(), column);
            if (cell && cell != previous && cell->isFinished())
                cell->refinish();
            previous = cell;
        }
    }
    AbsoluteReferenceArea::refinish();
}

namespace {

// The nearest table area at or above the area's parent.
const Area* enclosingTableArea(const Area* area)
{
    for (const Area* a = area->getParentArea(); a; a = a->getParentArea()) {
        if (a->isA(TableArea::getStaticTypeID()))
            return a;
    }
    return nullptr;
}

// CSS margin rule of table viewports and table-and-caption areas: the
// margin belongs to the enclosing area when that was generated by the same
// element.
bool cssTableMargin(const Area* area)
{
    if (!area->isCSS())
        return true;
    const Area* parent = area->getParentArea();
    return !parent || parent->getGeneratedBy() != area->getGeneratedBy();
}

} // namespace

bool TableAndCaptionArea::canHaveMargin() const
{
    return cssTableMargin(this);
}

bool TableViewportArea::canHaveMargin() const
{
    return cssTableMargin(this);
}

void TableViewportArea::begin()
{
    borderCollapse_ = getTrait(FPName(KN_border_collapse)).getNameValue();
    BlockViewportArea::begin();
}

void TableViewportArea::copyFieldsTo(Area* copy) const
{
    BlockViewportArea::copyFieldsTo(copy);
    if (TableViewportArea* c = copyAs<TableViewportArea>(copy)) {
        c->borderCollapse_ = borderCollapse_;
        c->second_ = second_;
    }
}

bool TableCellArea::isBorderSeparate() const
{
    const Area* table = enclosingTableArea(this);
    return table ? table->isBorderSeparate() : true;
}

namespace {

// The page a continued piece moves to when it was laid out in a later
// column set than its previous piece, which is still on the same page:
// the previous piece's page plus one; 0 when the piece stays where it is.
int32_t pageMovedTo(const TableArea* piece, bool absolute)
{
    const Area* previous = piece->isFirst() ? nullptr : piece->getPreviousContinued();
    const Area* page = piece->getContainingPage();
    if (!previous || !page || previous->getContainingPage() != page)
        return 0;
    const int32_t count = piece->getColumnCount();
    const int32_t column = piece->getColumnNumber();
    const int32_t before = previous->getColumnNumber();
    if (count < 1 || column < 1 || before < 1 || (column - 1) / count <= (before - 1) / count)
        return 0;
    return (absolute ? previous->getAbsPageNumber() : previous->getPageNumber()) + 1;
}

} // namespace

int32_t TableArea::getPageNumber() const
{
    return std::max(AbsoluteReferenceArea::getPageNumber(), pageMovedTo(this, false));
}

int32_t TableArea::getAbsPageNumber() const
{
    return std::max(AbsoluteReferenceArea::getAbsPageNumber(), pageMovedTo(this, true));
}

bool TableArea::isBorderSeparate() const
{
    const Area* parent = getParentArea();
    return parent && parent->isA(TableViewportArea::getStaticTypeID())
        && parent->isBorderSeparate();
}

void TableArea::copyFieldsTo(Area* copy) const
{
    AbsoluteReferenceArea::copyFieldsTo(copy);
    if (TableArea* c = copyAs<TableArea>(copy)) {
        c->name_ = name_;
        for (int i = 0; i < 4; ++i)
            c->sideResolved_[i] = sideResolved_[i];
        c->word_ = word_;
    }
}

namespace {

bool parentTableSeparate(const Area* area)
{
    const Area* parent = area->getParentArea();
    return parent && parent->isA(TableArea::getStaticTypeID()) && parent->isBorderSeparate();
}

} // namespace

bool TableColumnArea::isBorderSeparate() const
{
    return parentTableSeparate(this);
}

bool TableRowGroupArea::isBorderSeparate() const
{
    return parentTableSeparate(this);
}

bool TableRowArea::isBorderSeparate() const
{
    const Area* table = enclosingTableArea(this);
    return table && table->isBorderSeparate();
}

void TableRowArea::copyFieldsTo(Area* copy) const
{
    AbsoluteReferenceArea::copyFieldsTo(copy);
    if (TableRowArea* c = copyAs<TableRowArea>(copy)) {
        c->rowNumber_ = rowNumber_;
        c->rowGroupKind_ = rowGroupKind_;
        c->offsetRange_ = offsetRange_;
    }
}

} // namespace RynEngine
