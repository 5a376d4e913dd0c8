// The column answers of an area: the number, count and span of the column
// it stands in.
#include "Columns/ColumnReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <cstdint>

namespace RynEngine {

namespace {

// The walk starts at the parent, so a column passed in is never its own answer; null means no
// column encloses the area.
const ColumnReferenceArea* nearestColumn(const Area* area)
{
    for (const Area* a = area->getParentArea(); a; a = a->getParentArea()) {
        if (const ColumnReferenceArea* c = kw_cast<ColumnReferenceArea>(a))
            return c;
    }
    return nullptr;
}

// A column answer of a detached area: the integer its file recorded.
int32_t columnAnswer(const Area* area, int32_t (Area::*query)() const, KwNameEnum attribute)
{
    if (const ColumnReferenceArea* column = nearestColumn(area))
        return (column->*query)();
    // An area still in a tree but outside any column answers 0, without a look at the attribute.
    if (area->getParentNode())
        return 0;
    return area->getAttribute(KwName(attribute)).getIntegerValue();
}

} // namespace

// --- Columns -----------------------------------------------------------------

int32_t Area::getColumnNumber() const
{
    return columnAnswer(this, &Area::getColumnNumber, KN_column_number);
}

int32_t Area::getColumnCount() const
{
    return columnAnswer(this, &Area::getColumnCount, KN_column_count);
}

int32_t Area::getColumnSpan() const
{
    // Unlike number and count, the span has no fallback to a recorded attribute.
    const ColumnReferenceArea* column = nearestColumn(this);
    return column ? column->getColumnSpan() : 0;
}

bool Area::isLastColumn() const
{
    // The area itself is tried first, because nearestColumn looks only above it.
    const Area* column = kw_cast<ColumnReferenceArea>(this);
    if (!column)
        column = nearestColumn(this);
    if (!column)
        return false;
    const int32_t count = column->getColumnCount();
    if (count == 1)
        return true;
    const int32_t number = column->getColumnNumber();
    const int32_t span = column->getColumnSpan();
    // Span 0 takes one column: number 3 of 3 is last, number 4 of 3 is not.
    if (span == 0)
        return number == count;
    if (span == INT32_MAX)
        return true;
    // Number 2 with span 2 ends at column 3, so of 3 columns it is last: 2 + 2 == 3 + 1. The
    // 64-bit sums cannot overflow.
    return static_cast<int64_t>(number) + span == static_cast<int64_t>(count) + 1;
}

} // namespace RynEngine
