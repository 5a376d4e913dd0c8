// Column, span and main reference areas: column geometry and numbering,
// placing columns side by side, content amounts of columns, columns that
// count as pages, and distances in column units.
#include "Columns/ColumnAreas.h"
#include "Columns/ColumnGeometry.h"
#include "Floats/FloatReferenceAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Properties/RyCompoundRect.h>

#include "BlockLayout/AfterEdge.h"
#include "Columns/ColumnPageNumbers.h"
#include "BlockLayout/FlowAreaFields.h"

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace RynEngine {

namespace {

// Layout's tolerance: 0.001 mm in points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

KwLength lengthTrait(const Area* area, KwNameEnum name)
{
    const KwValue v = area->getTrait(FPName(name));
    if (!v.isNumeric())
        return KwLength(0);
    const KwLength length(v);
    return length.isAuto() ? KwLength(0) : length;
}

RyLengthRange allParts(KwLength length)
{
    return RyLengthRange(length, length, length, length);
}

bool isEvenPage(int32_t n)
{
    return n % 2 == 0;
}

// The next even (odd) number after n.
int32_t nextOfParity(int32_t n, bool even)
{
    const int32_t next = n + 1;
    return isEvenPage(next) == even ? next : next + 1;
}

// The first area of the class (that the test accepts) from the node on,
// forward or backward; the scan stops at the first node that is not an area.
template <class T, class Accept = bool (*)(const T*)>
T* scanSiblings(KwNode* n, bool forward, Accept accept = [](const T*) { return true; })
{
    for (; n; n = forward ? n->getNextSibling() : n->getPreviousSibling()) {
        if (!n->isArea())
            return nullptr;
        if (T* t = kw_cast<T>(n); t && accept(t))
            return t;
    }
    return nullptr;
}

// The wished count of the area's columns, fewer where the gaps do not fit
// in its width (down to one).
int32_t fittingCount(const Area* area, int32_t wished)
{
    if (wished <= 1)
        return 1;
    const KwLength room = area->getIPDimRange().getLength();
    if (room.isAuto())
        return wished;
    return Columns::computeColumns(room, KwLength::getAuto(), wished, area->getColumnGap()).count;
}

} // namespace

// --- Navigation --------------------------------------------------------------

FlowReferenceArea* getFirstFlowReferenceArea(const Area* area)
{
    return scanSiblings<FlowReferenceArea>(area ? area->getFirstChild() : nullptr, true,
                                           [](const FlowReferenceArea* flow) {
                                               return !kw_cast<FloatReferenceArea>(
                                                   const_cast<FlowReferenceArea*>(flow));
                                           });
}

ColumnReferenceArea* getFirstColumnReferenceArea(const Area* area)
{
    return scanSiblings<ColumnReferenceArea>(area ? area->getFirstChild() : nullptr, true);
}

ColumnReferenceArea* getLastColumnReferenceArea(const Area* area)
{
    return scanSiblings<ColumnReferenceArea>(area ? area->getLastChild() : nullptr, false);
}

ColumnReferenceArea* getNextColumnReferenceArea(const Area* column)
{
    return scanSiblings<ColumnReferenceArea>(column ? column->getNextSibling() : nullptr, true);
}

ColumnReferenceArea* ColumnReferenceArea::findPreviousColumn() const
{
    return scanSiblings<ColumnReferenceArea>(getPreviousSibling(), false);
}

ColumnReferenceArea* findFirstColumnOfLastSet(const Area* multiColumn, const Area* start)
{
    auto* column = start ? kw_cast<ColumnReferenceArea>(const_cast<Area*>(start))
                         : getLastColumnReferenceArea(multiColumn);
    while (column && column->getColumnNumber() != 1) {
        ColumnReferenceArea* previous = column->findPreviousColumn();
        if (!previous)
            break;
        column = previous;
    }
    return column;
}

KwName getFirstFlowBreakKind(const Area* area)
{
    Area* flow = getFirstFlowReferenceArea(area);
    return flow ? flowBreakKind(flow) : KwName(KN_auto);
}

// --- Measures ------------------------------------------------------------------

KwLength Area::getColumnGap() const
{
    // normal: one em of the area's font.
    const KwValue gapValue = getTrait(FPName(KN_column_gap));
    const bool normal = (gapValue.isName() && gapValue.getNameValue() == KN_normal)
        || (gapValue.isNumeric() && KwLength(gapValue).isAuto());
    KwLength gap = normal ? getFontSize() : lengthTrait(this, KN_column_gap);
    const KwValue style = getTrait(FPName(KN_column_rule_style));
    const KwName styleName = style.isName() ? style.getNameValue() : KwName();
    if (!styleName.isEmpty() && styleName != KN_none) {
        const KwLength rule = lengthTrait(this, KN_column_rule_width);
        if (rule.getValue() > 0)
            gap += rule;
    }
    return gap;
}

KwLength Area::getColumnWidth() const
{
    const KwLength ipd = getIPDimRange().getLength();
    const int32_t n = std::max<int32_t>(getColumnCount(), 1);
    // Gaps wider than the room leave no negative width: the columns share
    // what there is.
    const KwLength width = (ipd - getColumnGap() * (n - 1)) / n;
    return width.getValue() < 0 ? KwLength(0) : width;
}

const FObject* MultiColumnReferenceArea::columnCountSource() const
{
    FObject* fo = getGeneratedBy();
    if (!fo)
        return nullptr;
    // The trait rules: a main reference area of a region reads the region's
    // setup, a multi-column container its own object.
    if (getAreaLocalName() == KN_MainReferenceArea && fo->getFOName() != KN_block_container)
        return regionSetupOf(FPName(KN_column_count));
    return fo;
}

int32_t MultiColumnReferenceArea::getColumnCount() const
{
    // Column areas ask for the count at every look at their extent. An own
    // value, and a loaded area's, are read as they stand; else the value of
    // the source object is kept while that object stays the source (its
    // properties are settled before its areas exist).
    const FObject* source = nullptr;
    if (!isLoaded() && getAttribute(KwName(KN_column_count)).isNull())
        source = columnCountSource();
    if (source) {
        const KeptCount* kept = keptCount_.load(std::memory_order_acquire);
        if (kept && kept->source == source)
            return fittingCount(this, kept->count);
    }
    const KwValue count = getTrait(FPName(KN_column_count));
    int32_t n = count.isNumeric() ? count.getIntegerValue() : 1;
    n = std::clamp(n, int32_t(1), Columns::MAX_COLUMNS);
    if (source && !keptCount_.load(std::memory_order_acquire)) {
        auto made = std::make_unique<const KeptCount>(KeptCount{source, n});
        const KeptCount* none = nullptr;
        if (keptCount_.compare_exchange_strong(none, made.get(), std::memory_order_acq_rel))
            keptCountOwner_ = std::move(made);
    }
    return fittingCount(this, n);
}

int32_t ColumnReferenceArea::getColumnNumber() const
{
    const int32_t span = getColumnSpan();
    int32_t number = 1;
    for (ColumnReferenceArea* c = findPreviousColumn(); c && c->getColumnSpan() == span;
         c = c->findPreviousColumn())
        ++number;
    return number;
}

int32_t ColumnReferenceArea::getColumnCount() const
{
    const Area* parent = getParentArea();
    return parent ? parent->getColumnCount() : 1;
}

RyLengthRange ColumnReferenceArea::getBPDimRange() const
{
    const RyLengthRange& own = getStoredBPDimRange();
    if (!own.isAuto())
        return own;
    const Area* parent = getParentArea();
    if (getColumnNumber() > getColumnCount() && kw_cast<MainReferenceArea>(parent)) {
        if (const Area* region = parent->getParentArea(); kw_cast<RegionReferenceArea>(region))
            return region->getBPDimRange();
    }
    return AbsoluteReferenceArea::getBPDimRange();
}

void MultiColumnReferenceArea::copyFieldsTo(Area* copy) const
{
    AbsoluteReferenceArea::copyFieldsTo(copy);
    if (auto* other = kw_cast<MultiColumnReferenceArea>(copy))
        other->manager_ = manager_;
}

// --- Placing columns -------------------------------------------------------------

void MultiColumnReferenceArea::positionColumns()
{
    placed_ = PlacedColumns();
    positionColumnsFrom(nullptr);
}

void MultiColumnReferenceArea::positionColumnsFrom(ColumnReferenceArea* split)
{
    const KwLength gap = getColumnGap();
    const int32_t n = std::max<int32_t>(getColumnCount(), 1);
    const KwLength width = getColumnWidth();
    // Where the placing starts: after the column placed last, when the
    // split column is that one or follows it; else at the first column.
    KwNode* first = nullptr;
    if (split && split->getParentNode() == this && placed_.last && placed_.last->getParentNode() == this
        && placed_.count == n && placed_.width == width && placed_.gap == gap) {
        for (ColumnReferenceArea* c = split; c; c = c->findPreviousColumn()) {
            if (c == placed_.last.get()) {
                first = c->getNextSibling();
                break;
            }
        }
        // The split column itself may be the last placed one: it is placed
        // again with the new one after it.
        if (split == placed_.last.get())
            first = split;
    }
    if (!first) {
        for (KwNode* c = getFirstChild(); c && !first; c = c->getNextSibling())
            if (kw_cast<ColumnReferenceArea>(c))
                first = c;
    }
    if (!first)
        return;
    const ColumnReferenceArea* previous = nullptr;
    int32_t number = 0;
    for (KwNode* c = first; c; c = c->getNextSibling()) {
        if (!c->isArea()) {
            previous = nullptr;
            continue;
        }
        auto* column = kw_cast<ColumnReferenceArea>(c);
        if (!column)
            continue;
        placed_.last = column;
        const int32_t span = column->getColumnSpan();
        if (!previous)
            number = column->getColumnNumber();
        else
            number = previous->getColumnSpan() == span ? number + 1 : 1;
        previous = column;
        Area* flow = getFirstFlowReferenceArea(column);
        if (span >= 2 && span < INT_MAX && n > 1) {
            // A part across some of the columns starts at the first.
            const KwLength across = width * float(std::min(span, n)) + gap * float(std::min(span, n) - 1);
            for (Area* a : { static_cast<Area*>(column), flow }) {
                if (!a)
                    continue;
                a->setPosition(RySide(KN_start), KwLength(0));
                a->setPosition(RySide(KN_end), KwLength::getAuto());
                a->setIPDim(across);
            }
            continue;
        }
        if (n == 1 || span != 0) {
            for (Area* a : { static_cast<Area*>(column), flow }) {
                if (!a)
                    continue;
                a->setPosition(RySide(KN_start), KwLength(0));
                a->setPosition(RySide(KN_end), KwLength(0));
                a->setIPDim(KwLength::getAuto());
            }
            continue;
        }
        int32_t k = number;
        if (k > n)
            k = (k - 1) % n + 1;
        column->setPosition(RySide(KN_start), (width + gap) * (k - 1));
        column->setPosition(RySide(KN_end), KwLength::getAuto());
        column->setIPDim(width);
        if (flow) {
            flow->setPosition(RySide(KN_start), KwLength(0));
            flow->setPosition(RySide(KN_end), KwLength::getAuto());
            flow->setIPDim(width);
        }
    }
    placed_.count = n;
    placed_.width = width;
    placed_.gap = gap;
}

// --- Content amounts -----------------------------------------------------------------

RyLengthRange MainReferenceArea::getTallestColumnAmount(int32_t last) const
{
    RyLengthRange tallest(KwLength(0));
    for (ColumnReferenceArea* c = getLastColumnReferenceArea(this); c; c = c->findPreviousColumn()) {
        const int32_t number = c->getColumnNumber();
        if (last == -1 || number <= last) {
            const KwLength before = c->getPosition(RySide(KN_before));
            tallest.toLargerEachValue(c->getContentAmount() + allParts(before.isAuto() ? KwLength(0) : before));
        }
        if (number == 1)
            break;
    }
    return tallest;
}

RyLengthRange MainReferenceArea::getContentAmount() const
{
    return getTallestColumnAmount(-1);
}

RyLengthRange MultiColumnReferenceArea::getContentAmount() const
{
    RyLengthRange tallest(KwLength(0));
    for (ColumnReferenceArea* c = getFirstColumnReferenceArea(this); c; c = getNextColumnReferenceArea(c))
        tallest.toLargerEachValue(c->getContentAmount());
    return tallest;
}

RyLengthRange ColumnReferenceArea::getContentAmount() const
{
    Area* flow = getFirstFlowReferenceArea(this);
    if (flow && flow->hasAbsoluteFloatArea(nullptr)) {
        // The flow's own amount, extended by how far the side floats placed
        // in the parent's flow reach beyond the flow on the after side.
        Area* parent = getParentArea();
        RyLengthRange amount = flow->getContentAmount();
        const KwLength offset = flow->getPosition(RySide(KN_before));
        if (!offset.isAuto())
            amount -= allParts(offset);
        // Only floats placed in the parent reach past the flow from there:
        // without any, the parent's shape is its whole rectangle, and its
        // room below a flow cut to its content (a span closed at its
        // height, a column before one) counted as content.
        if (parent && parent->hasAbsoluteFloatArea(nullptr)) {
            const RyLengthRange saved = parent->getBPDimRange();
            parent->setBPDimRange(getBPDimRange());
            const RyCompoundRect::Rect floats = parent->getFlowCompoundRect(true, nullptr).getOuterRect();
            const RyCompoundRect::Rect own = flow->getFlowRect();
            parent->setBPDimRange(saved);
            const KwLength reach = reachBeyondAfterEdge(own, floats, getWritingMode());
            if (reach.getValue() > 0)
                amount += allParts(reach);
        }
        return amount;
    }
    RyLengthRange sum(KwLength(0));
    for (Area* a = getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        // The flows stacked in the column: its normal flow and its note
        // areas; floats and rules stand beside them.
        if (!a->isFlowReferenceArea() || kw_cast<FloatReferenceArea>(a)
            || kw_cast<BarReferenceArea>(a))
            continue;
        sum += a->getContentAmount();
    }
    return sum;
}

// --- Columns as pages ------------------------------------------------------------------

// Numbers the run of columns that ends with the given one, from its first
// column on, each page following from the one before; stops early, with
// the number reached, once that passes the limit (the numbers never fall
// along a run).
static int32_t columnAreasNumberPages(const ColumnReferenceArea* last, int32_t limit)
{
    const ColumnReferenceArea* first = last;
    for (const ColumnReferenceArea* c = last->findPreviousColumn(); c; c = c->findPreviousColumn())
        first = c;
    // A spanning part counts as a set of one column.
    const Area* parent = last->getParentArea();
    const int32_t setCount = parent ? parent->getColumnCount() : 1;
    int32_t page = columnPageNumberAfter(first, nullptr, 0, 0, 1);
    int32_t number = 1;
    for (const ColumnReferenceArea* c = first; c != last && page <= limit;) {
        const ColumnReferenceArea* next = getNextColumnReferenceArea(c);
        if (!next)
            break;
        const int32_t count = kw_cast<SpanReferenceArea>(const_cast<ColumnReferenceArea*>(c)) ? c->getColumnCount() : setCount;
        page = columnPageNumberAfter(next, c, page, number, count);
        number = c->getColumnSpan() == next->getColumnSpan() ? number + 1 : 1;
        c = next;
    }
    return page;
}

int32_t ColumnReferenceArea::getPageNumber() const
{
    return columnAreasNumberPages(this, INT_MAX);
}

bool ColumnReferenceArea::isOnLaterPageThan(int32_t page) const
{
    return columnAreasNumberPages(this, page) > page;
}

int32_t columnPageNumberAfter(const ColumnReferenceArea* column, const ColumnReferenceArea* previous,
                              int32_t previousNumber)
{
    return columnPageNumberAfter(column, previous, previousNumber,
                                 previous ? previous->getColumnNumber() : 0,
                                 previous ? previous->getColumnCount() : 1);
}

int32_t columnPageNumberAfter(const ColumnReferenceArea* column, const ColumnReferenceArea* previous,
                              int32_t previousNumber, int32_t previousColumnNumber, int32_t columnCount)
{
    const KwName kind = getFirstFlowBreakKind(column);
    if (previous && previous->getColumnSpan() == column->getColumnSpan()) {
        const int32_t p = previousNumber;
        switch (static_cast<int32_t>(kind.getID())) {
        case KN_even_page:
            return nextOfParity(p, true);
        case KN_odd_page:
            return nextOfParity(p, false);
        case KN_page:
            return p + 1;
        default: {
            const bool endsSet = columnCount != 1 && previousColumnNumber == columnCount;
            return endsSet ? p + 1 : p;
        }
        }
    }
    const int32_t p = previous ? previousNumber : 0;
    const Area* parent = column->getParentArea();
    if (!parent)
        return 0;
    const int32_t r = std::max(parent->getPageNumber(), p);
    if ((kind == KN_odd_page && isEvenPage(r)) || (kind == KN_even_page && !isEvenPage(r)))
        return r + 1;
    if (!previous || kind != KN_page)
        return r;
    const KwLength before = column->getPosition(RySide(KN_before));
    const KwLength previousBefore = previous->getPosition(RySide(KN_before));
    if ((!before.isAuto() && !before.isZero()) || (!previousBefore.isAuto() && !previousBefore.isZero()))
        return r + 1;
    return previous->getBPDim().isZero() ? r : r + 1;
}

int32_t ColumnReferenceArea::getAbsPageNumber() const
{
    return getPageNumber() + AbsoluteReferenceArea::getAbsPageNumber()
        - AbsoluteReferenceArea::getPageNumber();
}

// --- Column units ------------------------------------------------------------------------

KwLength columnUnitsToLength(const Area* area, float value)
{
    const double w = area->getColumnWidth().getValue();
    const double g = area->getColumnGap().getValue();
    const double v = value;
    const double k = std::floor(v);
    const double f = v - k;
    double length;
    if (KwUtil::saturatingCast<int64_t>(k) % 2 == 0)
        length = (std::floor((v + 1) / 2) + f) * w + std::floor(v / 2) * g;
    else
        length = (std::floor(v / 2) + f) * g + std::floor((v + 1) / 2) * w;
    return KwLength::fromPoints(static_cast<float>(length));
}

float lengthToColumnUnits(const Area* area, KwLength length)
{
    const double w = area->getColumnWidth().getValue();
    const double g = area->getColumnGap().getValue();
    const double c = w + g;
    if (c <= 0)
        return 0;
    const double l = length.getValue();
    const double b = std::fmod(l, c);
    const double d = (l - b) / c;
    const int f = b >= w ? 1 : 0;
    const double rest = f ? b - w : b;
    const double units = 2 * d + f;
    const double divisor = KwUtil::saturatingCast<int64_t>(units) % 2 != 0 ? g : w;
    return static_cast<float>(units + (divisor > 0 ? rest / divisor : 0));
}

KwLength MultiColumnReferenceArea::getColumnUnitLength(float value, RySide side, KwLength origin) const
{
    const RySide relative = side.isAbsolute() ? side.toRelative(getWritingMode()) : side;
    if (relative.getIndex() == RY_SIDE_BEFORE || relative.getIndex() == RY_SIDE_AFTER)
        return AbsoluteReferenceArea::getColumnUnitLength(value, side, origin);
    const ColumnReferenceArea* first = getFirstColumnReferenceArea(this);
    if (first && first->getColumnSpan() != 0)
        return AbsoluteReferenceArea::getColumnUnitLength(value, side, origin);
    KwLength distance = columnUnitsToLength(this, lengthToColumnUnits(this, origin) + value) - origin;
    const KwLength ipd = getIPDim();
    if (!ipd.isAuto() && origin + distance > ipd)
        distance = ipd - origin;
    return distance.getValue() <= kTolerance ? KwLength(0) : distance;
}

// --- Changed floats ------------------------------------------------------------------------

void ColumnReferenceArea::notifyFloatsChanged()
{
    AbsoluteReferenceArea::notifyFloatsChanged();
    Area* flow = getFirstFlowReferenceArea(this);
    if (!flow)
        return;
    flow->notifyAddFloatReferenceArea();
    if (!flow->getFirstChildNormalArea())
        return;
    FContext* context = getFContext();
    if (!context)
        return;
    if (getColumnNumber() > getColumnCount()) {
        const Area* parent = getParentArea();
        if (parent && parent->hasSideFloatIntrusion())
            context->setRestartArea(flow);
        return;
    }
    context->flushPendingReflow();
    const Area* previousFlow = flow->getPreviousContinued();
    const bool ownFloats = !getPlacedFloats().empty();
    if (hasSideFloatIntrusion() || ownFloats || (previousFlow && previousFlow->hasSideFloatIntrusion()))
        context->checkReflow(flow);
}

} // namespace RynEngine
