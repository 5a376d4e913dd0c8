// The table steps around the rows: a table and its caption, a footer
// written before the body but laid out after it, the finish steps of row
// groups and footers, the background areas of columns and row groups, and
// the second layout of header and footer for tables that retrieve table
// markers.
#include "TableGridSupport.h"
#include "TableRowSupport.h"

#include "../FOTree/FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <algorithm>
#include <vector>

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

FObject* parentFO(const KwNode* n)
{
    KwNode* p = n ? n->getParentNode() : nullptr;
    return p && p->isFO() ? static_cast<FObject*>(p) : nullptr;
}

// before or after: bottom and end put the caption after its table, every
// other side before it.
bool captionAfter(const FObject* caption)
{
    const KwName side = caption->getComputedProperty(FPName(KN_caption_side)).getNameValue();
    return side == KN_after || side == KN_bottom || side == KN_end;
}

FObject* captionOfTableAndCaption(const FObject* e)
{
    FObject* first = firstFOChild(e, true);
    return isFONamed(first, KN_table_caption) ? first : nullptr;
}

FObject* tableOfTableAndCaption(const FObject* e)
{
    FObject* first = firstFOChild(e, true);
    if (isFONamed(first, KN_table_caption))
        first = nextFOSibling(first);
    return isFONamed(first, KN_table) ? first : nullptr;
}

// Whether an area was made for the element or for something inside it.
bool belongsTo(const Area* area, const FObject* element)
{
    for (const KwNode* n = area ? area->getGeneratedBy() : nullptr; n; n = n->getParentNode())
        if (n == element)
            return true;
    return false;
}

// Whether another body follows the row group.
bool bodyFollows(const FObject* group)
{
    for (FObject* n = nextFOSibling(group); n; n = nextFOSibling(n))
        if (isFONamed(n, KN_table_body))
            return true;
    return false;
}

} // namespace

// --- Table and caption -----------------------------------------------------------------

void formatTableAndCaption(FObject* tableAndCaption)
{
    FContext* context = tableAndCaption->getFContext();
    if (!context)
        return;
    KwPtr<Area> area
        = tableAndCaption->createArea(KwName(KN_TableAndCaptionArea), context->getCurrentArea());
    if (!area)
        return;
    context->pushArea(area.get());
    // A caption placed after its table: the table is laid out first, and
    // its finish step sends the loop back to the caption.
    FObject* caption = captionOfTableAndCaption(tableAndCaption);
    FObject* table = tableOfTableAndCaption(tableAndCaption);
    if (caption && table && captionAfter(caption))
        context->previousNodeFrom(table, false);
}

void finishTableAndCaption(FObject* tableAndCaption)
{
    FContext* context = tableAndCaption->getFContext();
    if (context && context->getCurrentArea()
        && context->getCurrentArea()->getGeneratedBy() == tableAndCaption)
        context->popArea();
}

void formatTableCaption(FObject* caption)
{
    FContext* context = caption->getFContext();
    if (!context)
        return;
    KwPtr<Area> viewport
        = caption->createArea(KwName(KN_TableCaptionViewportArea), context->getCurrentArea());
    if (!viewport) {
        context->previousNodeFrom(caption, true);
        return;
    }
    // The caption keeps with its table.
    const bool after = captionAfter(caption);
    viewport->setTrait(FPName(after ? KN_keep_with_previous : KN_keep_with_next),
                       KwValue(KwName(KN_always)));
    context->pushArea(viewport.get());
    KwPtr<Area> area = caption->createArea(KwName(KN_TableCaptionArea), viewport.get());
    if (area)
        context->pushArea(area.get());
}

void finishTableCaption(FObject* caption)
{
    FContext* context = caption->getFContext();
    if (!context)
        return;
    while (Area* current = context->getCurrentArea()) {
        if (!belongsTo(current, caption))
            break;
        if (kw_cast<LineArea>(current))
            context->closeLine();
        else
            context->popArea();
    }
    if (captionAfter(caption))
        if (FObject* parent = parentFO(caption))
            context->previousNodeFrom(parent, true);
}

// Sends the loop to an fo:table-and-caption's caption placed after the
// table, once the table is finished.
void continueWithCaptionAfter(FObject* table)
{
    FObject* parent = parentFO(table);
    if (!isFONamed(parent, KN_table_and_caption))
        return;
    FObject* caption = captionOfTableAndCaption(parent);
    if (caption && captionAfter(caption))
        if (FContext* context = table->getFContext())
            context->previousNodeFrom(caption, false);
}

// --- Footer deferral -------------------------------------------------------------------

void initTableFooter(FObject* footer)
{
    FContext* context = footer->getFContext();
    if (!context || context->tableFlags().footerPending
        || context->tableFlags().headerFooterReformatting)
        return;
    FObject* table = parentFO(footer);
    if (!isFONamed(table, KN_table) || !omitsAtBreak(table, true) || !getTableFooter(table))
        return;
    FObject* body = getFirstTableBody(table);
    if (!body)
        return;
    // The footer is laid out after the body: the loop goes on from the
    // body, and the footer's format step does not run now.
    context->previousNodeFrom(body, false);
    context->tableFlags().footerPending = true;
    throw body;
}

void finishTableRowGroup(FObject* body)
{
    FContext* context = body->getFContext();
    if (!context || !context->tableFlags().footerPending)
        return;
    // The deferred footer follows the last body laid out.
    if (bodyFollows(body))
        return;
    if (FObject* footer = getTableFooter(parentFO(body)))
        context->previousNodeFrom(footer, false);
}

void finishTableFooter(FObject* footer)
{
    FContext* context = footer->getFContext();
    if (!context || !context->tableFlags().footerPending
        || context->tableFlags().headerFooterReformatting)
        return;
    if (FObject* table = parentFO(footer))
        context->previousNodeFrom(table, true);
    context->tableFlags().footerPending = false;
}

// --- Background areas ------------------------------------------------------------------

void createBackgroundAreas(TableImpl& impl, FObject* table, Area* tableArea)
{
    if (!table || !tableArea)
        return;
    std::vector<Area*> old;
    for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (kw_cast<TableColumnArea>(a) || kw_cast<TableRowGroupArea>(a))
            old.push_back(a);
    for (Area* a : old)
        tableArea->removeChild(a);
    Area* first = tableArea->getFirstChildArea();
    auto insert = [&](Area* a) {
        if (first)
            tableArea->insertBefore(a, first);
        else
            tableArea->appendChild(a);
    };

    // Columns whose elements carry a background, one area per repetition.
    for (FObject* column = firstFOChild(table, true); column; column = nextFOSibling(column)) {
        if (isFONamed(column, KN_table_caption))
            continue;
        const TableColumnImpl* record = column->getTableColumnImpl();
        if (!record)
            break;
        if (!column->getFlag(FOFlag::BACKGROUND))
            continue;
        int32_t f = record->columnNumber;
        const int32_t s = std::max(1, record->columnsSpanned);
        for (int32_t k = 0; k < std::max(1, record->columnsRepeated) && f >= 1; ++k, f += s) {
            KwPtr<Area> area = column->createArea(KwName(KN_TableColumnArea), nullptr);
            if (!area)
                continue;
            insert(area.get());
            area->begin();
            KwLength start = impl.borderSeparationInline * float(f);
            for (int32_t j = 1; j < f && size_t(j) <= impl.columns.size(); ++j)
                start += impl.columns[size_t(j - 1)].range.getLength();
            area->setPosition(RySide(RY_SIDE_START), start);
            area->setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
            area->setIPDim(getSpannedColumnsWidth(impl, f, s));
            area->setPosition(RySide(RY_SIDE_BEFORE), impl.borderSeparationBlock);
            area->setPosition(RySide(RY_SIDE_AFTER), impl.borderSeparationBlock);
            area->finish();
        }
    }

    // Row groups with a background, over the row areas each one holds.
    Area* open = nullptr;
    const FObject* openGroup = nullptr;
    const TableRowArea* lastOfGroup = nullptr;
    auto close = [&] {
        if (!open)
            return;
        const KwLength end = lastOfGroup->getOffsetRange().getLength()
            + rowBlockExtent(lastOfGroup).getLength();
        open->setBPDim(end - open->getPosition(RySide(RY_SIDE_BEFORE)));
        open->setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
        open->finish();
        open = nullptr;
    };
    for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        auto* row = kw_cast<TableRowArea>(a);
        if (!row)
            continue;
        FObject* group = row->getRowGroupObject();
        if (group != openGroup || !openGroup) {
            close();
            openGroup = group;
            if (group && group->getFlag(FOFlag::BACKGROUND)) {
                KwPtr<Area> area = group->createArea(KwName(KN_TableRowGroupArea), nullptr);
                if (area) {
                    tableArea->insertBefore(area.get(), row);
                    area->begin();
                    area->setPosition(RySide(RY_SIDE_BEFORE), row->getOffsetRange().getLength());
                    area->setPosition(RySide(RY_SIDE_START), impl.borderSeparationInline);
                    area->setPosition(RySide(RY_SIDE_END), impl.borderSeparationInline);
                    open = area.get();
                }
            }
        }
        lastOfGroup = row;
    }
    close();
}

// --- Header and footer laid out again ------------------------------------------------------

void reformatHeaderFooter(TableImpl& impl, FObject* table, Area* tableArea)
{
    FContext* context = table ? table->getFContext() : nullptr;
    if (!context || !tableArea)
        return;
    const bool omitHeader = tableArea->getFlag(AreaFlag::CONTINUES) && omitsAtBreak(table, false);
    const bool omitFooter = tableArea->getFlag(AreaFlag::CONTINUED) && omitsAtBreak(table, true);

    std::vector<Area*> stale;
    for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* row = kw_cast<TableRowArea>(a); row && !row->isBodyRow())
            stale.push_back(a);
    for (Area* a : stale)
        tableArea->removeChild(a);

    bool retrieved = false;
    // Header, footer and retrieved rows all come before the first body: the
    // walk ends there, so that the bodies still being read stay unread.
    for (FObject* child = firstFOChild(table, true); child && !isFONamed(child, KN_table_body);
         child = nextFOSibling(child)) {
        const bool header = isFONamed(child, KN_table_header);
        const bool footer = isFONamed(child, KN_table_footer);
        if (!(header && !omitHeader) && !(footer && !omitFooter)
            && !isFONamed(child, KN_retrieve_table_marker))
            continue;
        FContextSaver saver(context, false);
        saver.enter(context, true);
        context->tableFlags().headerFooterReformatting = true;
        context->previousNodeFrom(child, false);
        context->setCurrentArea(tableArea);
        context->setCurrentFlow(nullptr);
        for (;;) {
            FObject* node = context->formatNextNode();
            if (!node)
                break;
            if (isFONamed(node, KN_retrieve_table_marker) && !impl.separateBorders)
                retrieved = true;
            if (node == child && context->isAtPostVisit())
                break;
        }
        saver.restore();
    }

    if (retrieved && !impl.separateBorders) {
        // The cells' borders are resolved again against the new rows.
        bool footerRow = false;
        for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (auto* row = kw_cast<TableRowArea>(a); row && row->isFooterRow())
                footerRow = true;
        impl.footerRetrievedWithoutRows = !footerRow;
        if (auto* t = kw_cast<TableArea>(tableArea))
            for (int side = 0; side < 4; ++side)
                t->setSideResolved(side, false);
        for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
            if (!kw_cast<TableRowArea>(a))
                continue;
            for (Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea())
                if (auto* cellArea = kw_cast<TableCellArea>(c))
                    resolveCellBordersAgain(cellArea);
        }
    }

    // Header and footer rows made after the first body row go before it.
    TableRowArea* firstBody = nullptr;
    std::vector<Area*> moved;
    for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        auto* row = kw_cast<TableRowArea>(a);
        if (!row)
            continue;
        if (row->isBodyRow() && !firstBody)
            firstBody = row;
        else if (firstBody && !row->isBodyRow())
            moved.push_back(a);
    }
    for (Area* a : moved)
        tableArea->insertBefore(a, firstBody);
}

} // namespace RynEngine::TableLayout
