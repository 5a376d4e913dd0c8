// The column list of a table from its column elements, and the look-ups
// that find the column element of a grid column or of a cell.
#include "TableGridSupport.h"
#include "TableLimits.h"

#include "../FOTree/FONodeTests.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>
#include "Tables/TableLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

// The column elements of a table in order: they follow its leading
// markers and caption, and the first other child ends them.
FObject* firstColumnElement(const FObject* table)
{
    for (FObject* c = firstFOChild(table, true); c; c = nextFOSibling(c)) {
        if (isColumnElement(c))
            return c;
        if (!isFONamed(c, KN_table_caption))
            return nullptr;
    }
    return nullptr;
}

FObject* nextColumnElement(const FObject* column)
{
    FObject* n = nextFOSibling(column);
    return isColumnElement(n) ? n : nullptr;
}

// First column, columns spanned and repeats of a column element.
struct Coverage {
    int32_t first = 0;
    int32_t span = 1;
    int32_t repeats = 1;
};

Coverage coverageOf(const FObject* column)
{
    const TableColumnImpl* record = column->getTableColumnImpl();
    Coverage c;
    if (record) {
        c.first = record->columnNumber;
        c.span = std::max(1, record->columnsSpanned);
        c.repeats = std::max(1, record->columnsRepeated);
    }
    return c;
}

// Whether one of the element's repeats starts at the column.
bool startsAt(const Coverage& c, int64_t column)
{
    const int64_t offset = column - c.first;
    return offset >= 0 && offset % c.span == 0 && offset / c.span < c.repeats;
}

// Whether one of the element's repeats covers the column past its start.
bool coversInside(const Coverage& c, int64_t column)
{
    const int64_t offset = column - c.first;
    return offset > 0 && offset % c.span != 0 && offset / c.span < c.repeats;
}

// Reads the whole-number properties of a column element into its record
// and answers the last column it covers (within the table's bound).
int32_t placeColumnElement(FObject* column, int32_t counter)
{
    const int32_t number = cappedNumber(column, KN_column_number, TableLimits::MAX_COLUMNS);
    if (number > 0)
        counter = number;
    const int32_t span = std::max(1, cappedNumber(column, KN_number_columns_spanned, TableLimits::MAX_COLUMNS));
    int32_t repeats = std::max(1, cappedNumber(column, KN_number_columns_repeated, TableLimits::MAX_COLUMNS));
    const int64_t last = int64_t(counter) + int64_t(repeats) * span - 1;
    if (last > TableLimits::MAX_COLUMNS) {
        // The repeats stop at the table's last possible column.
        const FPName repeated(KN_number_columns_repeated);
        column->reportError(TableLimits::VALUE_CAPPED, repeated.getLocalName().toString(),
            column->hasExplicitProperty(repeated) ? column->getExplicitProperty(repeated).toValueText()
                                                  : UnicodeString(u"1"),
            column->getNodeName());
        repeats = std::max(int32_t(0), (TableLimits::MAX_COLUMNS - counter + 1) / span);
    }
    if (TableColumnImpl* record = column->getTableColumnImpl()) {
        record->columnNumber = counter;
        record->columnsSpanned = span;
        record->columnsRepeated = repeats;
    }
    return counter + repeats * span - 1;
}

// Indexes the column elements by the grid columns their repeats start at,
// end at and cover past a start, so that a cell's look-up does not walk a
// list that may hold thousands of elements. An index that would grow far
// beyond the columns and elements (many elements over the same columns) is
// not made: the look-ups then walk the list.
void indexColumnElements(TableImpl& impl, const FObject* table)
{
    TableImpl::ColumnIndex& index = impl.columnIndex;
    index = TableImpl::ColumnIndex();
    int64_t last = 0;
    int64_t entries = 0;
    int64_t elements = 0;
    for (FObject* e = firstColumnElement(table); e; e = nextColumnElement(e)) {
        const Coverage c = coverageOf(e);
        ++elements;
        if (c.first < 1)
            continue;
        const int64_t end = int64_t(c.first) + int64_t(c.span) * c.repeats - 1;
        last = std::max(last, end);
        entries += int64_t(c.repeats) * 2 + (c.span > 1 ? int64_t(c.span - 1) * c.repeats : 0);
    }
    if (last > TableLimits::MAX_COLUMNS || entries > 4 * (last + elements) + 1024)
        return;
    index.starting.resize(size_t(last) + 1);
    index.ending.resize(size_t(last) + 1);
    index.coveringInside.assign(size_t(last) + 1, nullptr);
    for (FObject* e = firstColumnElement(table); e; e = nextColumnElement(e)) {
        const Coverage c = coverageOf(e);
        if (c.first < 1)
            continue;
        for (int64_t i = 0; i < c.repeats; ++i) {
            const int64_t start = int64_t(c.first) + i * c.span;
            index.starting[size_t(start)].push_back(e);
            index.ending[size_t(start + c.span - 1)].push_back(e);
            for (int64_t k = start + 1; k < start + c.span; ++k)
                if (!index.coveringInside[size_t(k)])
                    index.coveringInside[size_t(k)] = e;
        }
    }
    index.built = true;
}

// findTableColumnElement through the index: the same answer, since the
// elements of each list stand in document order.
FObject* findIndexedColumnElement(const TableImpl::ColumnIndex& index, int32_t column,
                                  int32_t span, bool exact, bool endAligned, bool spanning)
{
    const auto at = [&index](const std::vector<std::vector<FObject*>>& lists, int64_t k)
        -> const std::vector<FObject*>* {
        return k >= 1 && size_t(k) < lists.size() ? &lists[size_t(k)] : nullptr;
    };
    const auto counts = [spanning](const FObject* e) { return !spanning || coverageOf(e).span > 1; };
    if (endAligned && !exact) {
        if (const auto* list = at(index.ending, int64_t(column) + span - 1))
            for (FObject* e : *list)
                if (counts(e))
                    return e;
        return nullptr;
    }
    FObject* startingHere = nullptr;
    if (const auto* list = at(index.starting, column)) {
        for (FObject* e : *list) {
            if (!counts(e))
                continue;
            if (exact && endAligned) {
                if (coverageOf(e).span == span)
                    return e;
                continue;
            }
            if (exact || coverageOf(e).span == span)
                return e;
            if (!startingHere)
                startingHere = e;
        }
    }
    if (exact)
        return nullptr;
    if (startingHere)
        return startingHere;
    // An element covering the column past a start spans several columns.
    return column >= 1 && size_t(column) < index.coveringInside.size()
        ? index.coveringInside[size_t(column)]
        : nullptr;
}

} // namespace

int32_t getAutoLayoutLimit(const FObject* table)
{
    const KwValue v = table->getComputedProperty(FPName(KN_table_auto_layout_limit));
    if (v.isNumeric()) {
        const double d = v.getRealValue();
        if (d >= 0 && d == std::floor(d) && d <= double(INT32_MAX))
            return int32_t(d);
    }
    const Formatter* formatter = table->getFormatter();
    const RySettings* settings = formatter ? formatter->getSettings() : nullptr;
    return settings ? settings->getTableAutoLayoutLimit() : 100;
}

void buildColumns(TableImpl& impl, FObject* table, bool countOnly)
{
    if (!countOnly && impl.separateBorders && impl.columnCount == 0)
        buildColumns(impl, table, true);
    impl.proportionalSum = 0;
    impl.hasFlexibleColumns = false;
    impl.columns.clear();
    impl.columns.resize(size_t(impl.columnCount));
    int32_t counter = 1;
    for (FObject* column = firstColumnElement(table); column; column = nextColumnElement(column)) {
        if (counter > TableLimits::MAX_COLUMNS)
            break;
        impl.proportionalUnit = KwLength(0);
        impl.proportionalFactor = 0;
        // Evaluating column-width counts the factors of its
        // proportional-column-width() calls.
        column->refineProperties();
        const int32_t last = placeColumnElement(column, counter);
        const Coverage cover = coverageOf(column);
        if (last > impl.columnCount) {
            impl.columnCount = last;
            if (!countOnly)
                impl.columns.resize(size_t(last));
        }
        counter = last + 1;
        if (countOnly)
            continue;
        // A CSS column gives its width as its inline extent.
        const FPName widthName(column->isCSS() ? KN_inline_progression_dimension : KN_column_width);
        const KwValue width = column->getComputedProperty(widthName);
        const RyLengthRange range = width.isNull() || width.isName()
            ? TableColumnEntry().range
            : RyLengthRange(width);
        if (!range.isFixed())
            impl.hasFlexibleColumns = true;
        // A percentage width of a CSS column in fixed layout may later
        // stretch between half and twice its length.
        const bool percentage = impl.fixedLayout && column->isCSS()
            && column->getSpecifiedPropertyValue(widthName, nullptr, nullptr).isPercentage();
        if (cover.span == 1) {
            for (int32_t k = cover.first; k < cover.first + cover.repeats; ++k) {
                TableColumnEntry& entry = impl.columns[size_t(k - 1)];
                entry.range = range;
                entry.weight = KwLength(0);
                entry.isPercentage = percentage;
            }
            impl.proportionalSum += float(cover.repeats) * impl.proportionalFactor;
        }
    }
    indexColumnElements(impl, table);
}

FObject* findTableColumnElement(const FObject* table, int32_t column, int32_t span, bool exact,
                                bool endAligned, bool spanningOnly)
{
    const bool spanning
        = spanningOnly || (exact && (!endAligned || span != 1)) || (!exact && endAligned);
    if (const TableImpl* impl = table ? table->getTableImpl() : nullptr; impl && impl->columnIndex.built)
        return findIndexedColumnElement(impl->columnIndex, column, span, exact, endAligned, spanning);
    FObject* startingHere = nullptr;
    FObject* covering = nullptr;
    for (FObject* element = table ? firstColumnElement(table) : nullptr; element;
         element = nextColumnElement(element)) {
        const Coverage c = coverageOf(element);
        if (c.first < 1 || (spanning && c.span <= 1))
            continue;
        // The element's repeats start at first, first + span, ...: one of
        // them at most starts at (or covers) a given column, found by
        // division rather than by walking the repeats (a table may hold a
        // thousand columns and this is asked for every cell area).
        if (exact && endAligned) {
            if (c.span == span && startsAt(c, column))
                return element;
        } else if (exact) {
            if (startsAt(c, column))
                return element;
        } else if (endAligned) {
            if (startsAt(c, int64_t(column) + span - c.span))
                return element;
        } else {
            if (startsAt(c, column)) {
                if (c.span == span)
                    return element;
                if (!startingHere)
                    startingHere = element;
            }
            if (!covering && coversInside(c, column))
                covering = element;
        }
    }
    return startingHere ? startingHere : covering;
}

FObject* findColumnElementForCell(const FObject* table, int32_t lastColumn, int32_t column,
                                  int32_t span)
{
    FObject* element = findTableColumnElement(table, column, span, false, false, false);
    if (!element)
        return nullptr;
    const int32_t last = lastColumn ? lastColumn : column + span - 1;
    const Coverage c = coverageOf(element);
    return last >= c.first && last < c.first + c.span * c.repeats ? element : nullptr;
}

FObject* findBackgroundColumnForCell(const FObject* table, int32_t column, int32_t span,
                                     int32_t columnCount)
{
    // The search asks, from column j = column leftwards with span k growing
    // as j moves left, for the element of (j, w) with w from k up to the
    // last column: what findColumnElementForCell answers for each. For one
    // j that is the first element starting at j with span w, else one
    // default element (the first starting at j, else the first covering
    // j). So each j needs one walk over the elements instead of one per w.
    auto qualifies = [column](const FObject* e) {
        if (!e || !e->getFlag(FOFlag::BACKGROUND))
            return false;
        const Coverage c = coverageOf(e);
        return column >= c.first && int64_t(column) < int64_t(c.first) + int64_t(c.span) * c.repeats;
    };
    // Only an element with a background covering the cell's column can be
    // the answer, and only from a column at or after its first: the search
    // ends at the leftmost such first column (at once when there is none).
    int32_t leftmost = INT32_MAX;
    for (FObject* e = table ? firstColumnElement(table) : nullptr; e; e = nextColumnElement(e)) {
        if (qualifies(e))
            leftmost = std::min(leftmost, coverageOf(e).first);
    }
    if (leftmost == INT32_MAX)
        return nullptr;
    std::vector<std::pair<int32_t, FObject*>> exact; // span, first element with it
    for (int32_t j = column, k = std::max(1, span); j >= std::max(1, leftmost); --j, ++k) {
        const int32_t widest = std::max(k, columnCount - j + 1);
        exact.clear();
        FObject* startingHere = nullptr;
        FObject* covering = nullptr;
        for (FObject* e = firstColumnElement(table); e; e = nextColumnElement(e)) {
            const Coverage c = coverageOf(e);
            if (c.first < 1)
                continue;
            if (startsAt(c, j)) {
                if (!startingHere)
                    startingHere = e;
                if (std::none_of(exact.begin(), exact.end(), [&](const auto& x) { return x.first == c.span; }))
                    exact.emplace_back(c.span, e);
            } else if (!covering && coversInside(c, j)) {
                covering = e;
            }
        }
        int32_t bestWidth = INT32_MAX;
        FObject* best = nullptr;
        for (const auto& [w, e] : exact) {
            if (w >= k && w <= widest && w < bestWidth && qualifies(e)) {
                bestWidth = w;
                best = e;
            }
        }
        FObject* fallback = startingHere ? startingHere : covering;
        if (qualifies(fallback)) {
            // The first width no element starts at j with.
            std::sort(exact.begin(), exact.end());
            int32_t w = k;
            for (const auto& x : exact) {
                if (x.first == w)
                    ++w;
                else if (x.first > w)
                    break;
            }
            if (w <= widest && w < bestWidth)
                best = fallback;
        }
        if (best)
            return best;
    }
    return nullptr;
}

KwLength getSpannedColumnsWidth(const TableImpl& impl, int32_t firstColumn, int32_t span)
{
    if (span <= 0 || firstColumn <= 0 || size_t(firstColumn) > impl.columns.size())
        return KwLength(0);
    KwLength width = impl.columns[size_t(firstColumn - 1)].range.getLength();
    for (int32_t k = firstColumn + 1; k < firstColumn + span && size_t(k) <= impl.columns.size(); ++k)
        width += impl.borderSeparationInline + impl.columns[size_t(k - 1)].range.getLength();
    return width;
}

} // namespace RynEngine::TableLayout
