#include "BlockLayout/NormalAreaWalker.h"

#include "BreakServices.h"
#include "InlineBreakOpportunity.h"
#include "StackingSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineQueries.h"
#include <RynEngine/Tables/TableAreas.h>

#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Lists/ListAreas.h"

#include <algorithm>

namespace RynEngine {

namespace {

KwName breakNameOf(const KwValue& v)
{
    const KwName name = v.isNull() ? KwName() : v.getNameValue();
    return name.isEmpty() ? KwName(KN_auto) : name;
}

int32_t integerTrait(const Area* area, KwNameEnum name, int32_t fallback)
{
    const KwValue v = area->getTrait(FPName(name));
    return v.isNull() ? fallback : v.getIntegerValue();
}

bool isWhiteSpaceText(const UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    }
    return true;
}

// Nodes that lay nothing out at the place they stand: non-objects,
// change-bar begin and end objects, markers, and empty or white-space text.
bool isSignificant(const KwNode* node)
{
    if (!node->isFO())
        return false;
    const auto* fo = static_cast<const FObject*>(node);
    if (fo->isChangeBar() || fo->isMarker())
        return false;
    return !(node->isText() && isWhiteSpaceText(node->getText()));
}

FObject* firstSignificantChild(const KwNode* node)
{
    for (KwNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        if (isSignificant(c))
            return static_cast<FObject*>(c);
    }
    return nullptr;
}

FObject* lastSignificantChild(const KwNode* node)
{
    for (KwNode* c = node->getLastChild(); c; c = c->getPreviousSibling()) {
        if (isSignificant(c))
            return static_cast<FObject*>(c);
    }
    return nullptr;
}

FObject* previousSignificantSibling(const KwNode* node)
{
    for (KwNode* s = node->getPreviousSibling(); s; s = s->getPreviousSibling()) {
        if (isSignificant(s))
            return static_cast<FObject*>(s);
    }
    return nullptr;
}

FObject* parentFO(const KwNode* node)
{
    KwNode* p = node->getParentNode();
    return p && p->isFO() ? static_cast<FObject*>(p) : nullptr;
}

// Consecutive line stops from w onwards (or backwards).
int32_t countLines(NormalAreaWalker w, bool forward)
{
    int32_t n = 0;
    while (w.area && w.area->isLineArea()) {
        if (w.stop == NormalAreaWalker::StopLine)
            ++n;
        forward ? w.next() : w.previous();
    }
    return n;
}

// Whether the area and its next piece stand side by side in one flow with
// a side float marked to move on between them. A row of columns joined
// back into its first column for balancing leaves them so: the float had
// moved on to the head of the later column, where the area went on, and
// keeps the pieces from joining. They are one area's content, split where
// the columns met; the float goes on at the next break.
bool piecesAroundFloatMovingOn(const Area* area)
{
    const Area* next = area ? area->getNextContinued() : nullptr;
    if (!next || next->getParentArea() != area->getParentArea())
        return false;
    bool moving = false;
    for (const Area* c = area->getNextSiblingArea(); c && c != next; c = c->getNextSiblingArea()) {
        if (c->isNormalArea())
            return false;
        if (kw_cast<RelativeFloatArea>(c) && BreakServices::getFloatState(c) >= Floats::kMovesOn)
            moving = true;
    }
    if (!moving)
        return false;
    // The later piece was laid out beside the float: its first line was
    // narrowed by it.
    const Area* line = next;
    while (line && !line->isLineArea())
        line = line->getFirstChildNormalArea();
    return line && line->hasSideFloatIntrusion();
}

// The run of lines at the area's end (or start), looked for down its last
// (first) normal children.
int32_t linesAtEdge(Area* area, bool atEnd)
{
    Area* line = area;
    while (line && !line->isLineArea())
        line = atEnd ? line->getLastChildNormalArea() : line->getFirstChildNormalArea();
    return line ? countLines(NormalAreaWalker::at(line, NormalAreaWalker::StopLine, false), !atEnd) : 0;
}

} // namespace

RyKeep NormalAreaWalker::getStopKeep() const
{
    if (!isEdge())
        return RyKeep();
    const KwNameEnum name = stop == StopBefore ? KN_keep_with_previous : KN_keep_with_next;
    return RyKeep(area->getTrait(FPName(name)));
}

KwName NormalAreaWalker::getStopBreak() const
{
    if (inlineMode || !isEdge())
        return KwName(KN_auto);
    if (stop == StopBefore && (area->isFirst() || area->isLineArea()))
        return breakNameOf(area->getTrait(FPName(KN_break_before)));
    if (stop == StopAfter && (area->isLast() || area->isLineArea()))
        return breakNameOf(area->getTrait(FPName(KN_break_after)));
    return KwName(KN_auto);
}

bool isForcedBreakValue(KwName value)
{
    switch (static_cast<int32_t>(value.getID())) {
    case KN_column:
    case KN_page:
    case KN_even_page:
    case KN_odd_page:
        return true;
    default:
        return false;
    }
}

KwName combineBreak(KwName result, KwName value)
{
    if (value.isEmpty() || value == KN_auto)
        return result;
    if (result.isEmpty() || result == KN_auto || result == KN_column)
        return value;
    if (value == KN_even_page || value == KN_odd_page)
        return value;
    return result;
}

int32_t evaluateKeepsBetween(const NormalAreaWalker& w, const LineBreakRules* rules)
{
    const bool inl = w.inlineMode;
    const bool lastColumn = !inl && w.area && w.area->isLastColumn();
    auto strength = [&](const RyKeep& k) {
        if (inl)
            return k.withinLine;
        return lastColumn && k.withinPage > k.withinColumn ? k.withinPage : k.withinColumn;
    };

    // Never just before an after edge, nor first thing inside an area.
    if (w.stop == NormalAreaWalker::StopAfter)
        return INT_MAX;
    const NormalAreaWalker before = w.peekPrevious();
    if (before.atEnd() || before.stop == NormalAreaWalker::StopBefore)
        return INT_MAX;
    // A list item's label and body stay together.
    if (before.stop == NormalAreaWalker::StopAfter && kw_cast<ListItemLabelArea>(before.area))
        return INT_MAX;

    int32_t max = INT_MIN;
    // Between two pieces of one area (see piecesAroundFloatMovingOn) the
    // position lies inside the area: its keeps with the areas before and
    // after it do not hold there, its orphans and widows do.
    bool betweenPieces = false;
    // What ends before the position: keep-with-next.
    for (NormalAreaWalker p = before; p.stop == NormalAreaWalker::StopAfter; p.previous()) {
        if (!inl && piecesAroundFloatMovingOn(p.area)) {
            if (!betweenPieces) {
                betweenPieces = true;
                if (linesAtEdge(p.area, true) < integerTrait(p.area, KN_orphans, 2)
                    || linesAtEdge(p.area->getNextContinued(), false) < integerTrait(p.area, KN_widows, 2))
                    max = RyKeep::STRONG;
            }
            continue;
        }
        int32_t g = strength(p.getStopKeep());
        if (!inl && kw_cast<BlockAnchorArea>(p.area)) {
            if (g < RyKeep::STRONG) {
                // Anchors alone at the start of their block hold on to what
                // follows: a break there would leave a float's anchor, of no
                // height, at the foot of a page whose paragraph starts on
                // the next one, and the float with it.
                KwNode* s = p.area->getPreviousSibling();
                while (s && s->isArea() && kw_cast<BlockAnchorArea>(s))
                    s = s->getPreviousSibling();
                if (!s || !s->isArea())
                    g = RyKeep::STRONG;
            }
            if (g >= RyKeep::STRONG) {
                // Unless what follows was moved past floats or starts with
                // an anchor itself.
                if (w.area->hasSideFloatCleared()) {
                    g = INT_MIN;
                } else {
                    Area* d = w.area;
                    while (d && d->isBlock() && !d->isLineArea() && !kw_cast<BlockAnchorArea>(d))
                        d = d->getFirstChildArea();
                    if (d && kw_cast<BlockAnchorArea>(d))
                        g = INT_MIN;
                }
            }
        }
        if (g == INT_MAX)
            return INT_MAX;
        max = std::max(max, g);
    }

    // What starts after the position: keep-with-previous.
    NormalAreaWalker q = w;
    for (; q.stop == NormalAreaWalker::StopBefore; q.next()) {
        if (betweenPieces && piecesAroundFloatMovingOn(q.area->getPreviousContinued()))
            continue;
        const int32_t g = strength(q.getStopKeep());
        if (g == INT_MAX)
            return INT_MAX;
        max = std::max(max, g);
    }
    // Content not laid out yet: the keep-with-previous of the first leaf
    // of the open area's object.
    if (q.area && q.stop == NormalAreaWalker::StopAfter && !q.area->isFinished()) {
        if (FObject* fo = q.area->getGeneratedBy()) {
            for (FObject* c = firstSignificantChild(fo); c; c = firstSignificantChild(c)) {
                c->prepareProperties(0);
                const int32_t g = strength(RyKeep(c->getComputedProperty(FPName(KN_keep_with_previous))));
                if (g == INT_MAX)
                    return INT_MAX;
                max = std::max(max, g);
            }
        }
    }

    // keep-together of the smallest area holding both sides.
    KwNode* common = w.area->getCommonAncestorOrSelf(before.area);
    if (common && common->isArea()) {
        Area* c = static_cast<Area*>(common);
        if (c->isUnbreakable())
            return INT_MAX;
        const int32_t g = strength(RyKeep(c->getTrait(FPName(KN_keep_together))));
        if (g == INT_MAX)
            return INT_MAX;
        max = std::max(max, g);
        FObject* a = w.area->getGeneratedBy();
        FObject* b = before.area->getGeneratedBy();
        if (inl && c->isLineArea() && a && b && a != b) {
            KwNode* f = a->getCommonAncestorOrSelf(b);
            if (f && f->isFO()) {
                auto* fo = static_cast<FObject*>(f);
                if (fo->getComputedProperty(FPName(KN_wrap_option)).getNameValue() == KN_no_wrap)
                    return INT_MAX;
                const int32_t k = RyKeep(fo->getComputedProperty(FPName(KN_keep_together))).withinLine;
                if (k == INT_MAX)
                    return INT_MAX;
                max = std::max(max, k);
            }
        }
    }

    // Between two lines: hyphenation keep, orphans and widows.
    if (!inl && before.area->isLineArea() && w.area->isLineArea()) {
        if (!w.area->isFirst()) {
            const KwName keep = breakNameOf(w.area->getTrait(FPName(KN_hyphenation_keep)));
            if ((keep == KN_column || keep == KN_page) && LineQueries::endsWithHyphen(before.area)) {
                if (keep == KN_column || lastColumn)
                    return INT_MAX;
            }
        }
        if (countLines(before, false) < integerTrait(w.area, KN_orphans, 2))
            return RyKeep::STRONG;
        if (countLines(w, true) < integerTrait(w.area, KN_widows, 2))
            return RyKeep::STRONG;
    }

    if (inl)
        return inlineBreakOpportunity(w, before, max, rules);
    return max;
}

KwName getBreakBetween(const NormalAreaWalker& w, FObject* nextFO)
{
    KwName r(KN_auto);
    if (w.area && w.stop == NormalAreaWalker::StopAfter) {
        // The break-after of every area that ends here, down the last
        // descendants.
        NormalAreaWalker p = w;
        while (p.area && p.stop == NormalAreaWalker::StopAfter) {
            r = combineBreak(r, p.getStopBreak());
            if (kw_cast<TableViewportArea>(p.area)) {
                // The table's last body row.
                Area* table = p.area->getLastChildArea();
                Area* row = table ? table->getLastChildArea() : nullptr;
                while (row && row->getGeneratedBy()) {
                    FObject* group = parentFO(row->getGeneratedBy());
                    if (group && group->getLocalName() == KN_table_body)
                        break;
                    row = row->getPreviousSiblingArea();
                }
                if (row)
                    r = combineBreak(r, breakNameOf(row->getTrait(FPName(KN_break_after))));
            }
            KwNode* child = p.stop == NormalAreaWalker::StopBefore ? p.area->getFirstChild()
                                                                  : p.area->getLastChild();
            const bool enter = child && child->isArea() && static_cast<Area*>(child)->isNormalArea()
                               && (p.area->isSimpleNormalArea()
                                   || p.area->isSpecialNonReferenceNormalArea());
            if (enter)
                p.area = static_cast<Area*>(child);
            else
                p.previous();
        }
    } else if (nextFO) {
        nextFO->prepareProperties(0);
        if (nextFO->getLocalName() == KN_table_row) {
            FObject* previousRow = previousSignificantSibling(nextFO);
            if (!previousRow) {
                FObject* group = parentFO(nextFO);
                FObject* earlier = group ? previousSignificantSibling(group) : nullptr;
                previousRow = earlier ? lastSignificantChild(earlier) : nullptr;
            }
            if (previousRow && previousRow->getLocalName() == KN_table_row)
                r = breakNameOf(previousRow->getComputedProperty(FPName(KN_break_after)));
        } else {
            // The content that ended just before nextFO, down to its last
            // leaf.
            for (KwNode* n = nextFO; n;) {
                if (FObject* s = previousSignificantSibling(n)) {
                    for (FObject* c = s; c; c = lastSignificantChild(c)) {
                        if (c->hasExplicitProperty(FPName(KN_break_after)))
                            r = combineBreak(r, breakNameOf(c->getComputedProperty(FPName(KN_break_after))));
                    }
                    break;
                }
                FObject* parent = parentFO(n);
                if (!parent || parent->getLocalName() == KN_flow || parent->isReferenceAreaGenerator())
                    break;
                n = parent;
            }
        }
    }
    // break-before of nextFO and of the ancestors it starts.
    for (FObject* o = nextFO; o; o = parentFO(o)) {
        if (o->hasExplicitProperty(FPName(KN_break_before)))
            r = combineBreak(r, breakNameOf(o->getComputedProperty(FPName(KN_break_before))));
        if (previousSignificantSibling(o))
            break;
    }
    return r;
}

FObject* outermostStartedBy(FObject* nextFO)
{
    FObject* top = nextFO;
    for (FObject* o = nextFO; o; o = parentFO(o)) {
        top = o;
        if (previousSignificantSibling(o))
            break;
    }
    return top;
}

} // namespace RynEngine
