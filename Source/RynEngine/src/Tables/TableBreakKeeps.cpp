// What binds the rows of a table together at a break: the keeps of the
// table, its row groups and rows, cells spanning the boundary, the forced
// breaks between rows and the omission of header and footer rows.
#include "../FOTree/FONodeTests.h"
#include "TableGridSupport.h"
#include "TableRowSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/RyKeep.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableBreaking.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine::TableBreaking {

namespace {

using TableGridSupport::firstFOChild;
using TableGridSupport::nextFOSibling;

// 0.001 mm: content reaching no further than this below a boundary fits.
constexpr float kTrialTolerance = 0.001f * 72.0f / 25.4f;

bool isNamed(const FObject* fo, KwNameEnum name)
{
    return isFONamed(fo, name);
}

// A keep property of the object by the strength rule for the area.
int32_t strengthOf(const FObject* fo, KwNameEnum property, const Area* where)
{
    if (!fo)
        return INT_MIN;
    const RyKeep keep(fo->getComputedProperty(FPName(property)));
    if (keep.withinPage > keep.withinColumn && where && where->isLastColumn())
        return keep.withinPage;
    return keep.withinColumn;
}

FObject* parentFO(const FObject* fo)
{
    return fo ? asFO(fo->getParentNode()) : nullptr;
}

// The fo:table-row that made the row area; null for the implicit rows of
// cells that stand directly in a row group.
FObject* rowElement(const TableRowArea* row)
{
    FObject* fo = row ? row->getGeneratedBy() : nullptr;
    return isNamed(fo, KN_table_row) ? fo : nullptr;
}

// The row group (table-header, -footer or -body) of the row.
FObject* rowGroupOf(const TableRowArea* row)
{
    FObject* fo = row ? row->getGeneratedBy() : nullptr;
    return isNamed(fo, KN_table_row) ? parentFO(fo) : fo;
}

TableRowArea* previousRow(const TableRowArea* row)
{
    for (Area* a = row->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a))
            return r;
    return nullptr;
}

FObject* tableOf(const Area* piece)
{
    FObject* fo = piece ? piece->getGeneratedBy() : nullptr;
    return isNamed(fo, KN_table) ? fo : nullptr;
}

const Area* tablePieceOf(const Area* area)
{
    for (const Area* a = area; a; a = a->getParentArea())
        if (kw_cast<TableArea>(a))
            return a;
    return nullptr;
}

// A cell of an earlier row reaching across the boundary before the row
// that cannot be cut there: its keep-together forbids it, or, where its
// content reaches below the boundary, a trial cut keeps nothing of it
// above the boundary or more than the room (a block kept together, a
// single tall line).
bool keptCellSpansInto(const TableRowArea* row)
{
    const int32_t n = row->getTableRowNumber();
    const RySide before(RY_SIDE_BEFORE);
    for (const TableRowArea* r = previousRow(row); r; r = previousRow(r)) {
        for (Area* c = r->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            auto* cell = kw_cast<TableCellArea>(c);
            if (!cell)
                continue;
            if (c->getTableRowNumber() + c->getRowspan() - 1 < n)
                continue;
            if (c->isUnbreakable() || strengthOf(c->getGeneratedBy(), KN_keep_together, c) == INT_MAX)
                return true;
            // An open cell's content is still growing: it is tried once it
            // is finished.
            if (!cell->isFinished() || cell->getFlag(AreaFlag::CONTINUED))
                continue;
            const KwLength above = row->getOffsetRange().getLength() - r->getOffsetRange().getLength();
            const KwLength room = above - cell->getOffset(before) - cell->getRetainedAfterOffset(false);
            const KwLength reach = cell->getContentAmount().getLength() + KwLength::fromPoints(kTrialTolerance);
            if (room < reach && !TableLayout::contentSplitsAt(cell, room))
                return true;
        }
        if (!r->isBodyRow())
            break;
    }
    return false;
}

// The table-row before the row's element among its siblings, or the last
// table-row of the body before when the row is the first of its body.
FObject* previousRowElement(FObject* row)
{
    FObject* prev = nullptr;
    FObject* group = parentFO(row);
    for (FObject* c = firstFOChild(group, true); c && c != row; c = nextFOSibling(c))
        if (isNamed(c, KN_table_row))
            prev = c;
    if (prev)
        return prev;
    FObject* table = parentFO(group);
    FObject* previousBody = nullptr;
    for (FObject* g = firstFOChild(table, true); g && g != group; g = nextFOSibling(g))
        if (isNamed(g, KN_table_body))
            previousBody = g;
    if (!previousBody || !isNamed(group, KN_table_body))
        return nullptr;
    for (FObject* c = firstFOChild(previousBody, true); c; c = nextFOSibling(c))
        if (isNamed(c, KN_table_row))
            prev = c;
    return prev;
}

KwName breakProperty(const FObject* fo, KwNameEnum property)
{
    if (!fo)
        return KwName(KN_auto);
    const KwValue v = fo->getComputedProperty(FPName(property));
    return v.isName() ? v.getNameValue() : KwName(KN_auto);
}

bool omitsAtBreak(const Area* piece, bool footer)
{
    const FObject* table = tableOf(piece);
    if (!table)
        return false;
    const KwValue v = table->getComputedProperty(
        FPName(footer ? KN_table_omit_footer_at_break : KN_table_omit_header_at_break));
    const KwName value = v.isName() ? v.getNameValue() : KwName(KN_false);
    if (value != KN_column)
        return value == KN_true;
    // Shown only in the last column the piece reaches: each earlier piece
    // among its siblings moves it on by one column.
    const int32_t count = std::max<int32_t>(1, piece->getColumnCount());
    int32_t column = piece->getColumnNumber();
    for (Area* a = piece->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (kw_cast<TableArea>(a))
            column = column % count + 1;
    return column != count;
}

} // namespace

int32_t keepTogetherStrength(const Area* tablePiece)
{
    if (!tablePiece)
        return INT_MIN;
    if (tablePiece->isUnbreakable())
        return INT_MAX;
    return strengthOf(tableOf(tablePiece), KN_keep_together, tablePiece);
}

int32_t rowKeepTogetherStrength(const TableRowArea* row)
{
    if (!row)
        return INT_MIN;
    if (row->isUnbreakable())
        return INT_MAX;
    FObject* element = rowElement(row);
    return strengthOf(element ? element : rowGroupOf(row), KN_keep_together, row);
}

int32_t keepBetweenRows(const TableRowArea* row, bool omitHeader, bool omitFooter)
{
    if (!row)
        return INT_MAX;
    const Area* piece = row->getParentArea();
    const bool candidate = row->isBodyRow() || (row->isHeaderRow() && omitHeader)
        || (row->isFooterRow() && omitFooter && piece && piece->isFinished());
    if (!candidate)
        return INT_MAX;
    const TableRowArea* prev = previousRow(row);
    if (!prev)
        return INT_MAX;
    if (!prev->isBodyRow()) {
        if (!omitHeader)
            return INT_MAX;
        // Footer rows stand above the body while a piece fills.
        while (prev && prev->isFooterRow())
            prev = previousRow(prev);
        if (!prev)
            return INT_MAX;
    }
    if (keptCellSpansInto(row))
        return INT_MAX;

    int32_t strength = INT_MIN;
    FObject* element = rowElement(row);
    FObject* prevElement = rowElement(prev);
    if (element && prevElement
        && (parentFO(element) == prevElement || parentFO(element) == parentFO(prevElement)))
        strength = strengthOf(parentFO(element), KN_keep_together, row);
    if (strength == INT_MAX)
        return INT_MAX;
    strength = std::max(strength, strengthOf(element, KN_keep_with_previous, row));
    if (strength == INT_MAX)
        return INT_MAX;
    return std::max(strength, strengthOf(prevElement, KN_keep_with_next, row));
}

KwName resolvedRowBreak(const TableRowArea* row)
{
    return resolvedRowBreak(rowElement(row));
}

KwName resolvedRowBreak(FObject* element)
{
    if (!isNamed(element, KN_table_row))
        return KwName(KN_auto);
    const KwName after = breakProperty(previousRowElement(element), KN_break_after);
    const KwName before = breakProperty(element, KN_break_before);
    if (before != KN_auto
        && (after == KN_auto || after == KN_column || before == KN_even_page
            || before == KN_odd_page))
        return before;
    return after;
}

bool omitHeaderAtBreak(const Area* tablePiece)
{
    return omitsAtBreak(tablePieceOf(tablePiece), false);
}

bool omitFooterAtBreak(const Area* tablePiece)
{
    return omitsAtBreak(tablePieceOf(tablePiece), true);
}

} // namespace RynEngine::TableBreaking
