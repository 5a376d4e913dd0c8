#include "Markers/FORetrieveMarker.h"

#include "FOTree/FONodeTests.h"
#include "FOTree/FOText.h"
#include "MarkerRegistry.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include "Markers/FOMarker.h"
#include "FOTree/TableRecords.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum kRetrieveProps[] = {
    KN_retrieve_class_name, KN_retrieve_position, KN_retrieve_boundary
};
constexpr KwNameEnum kRetrieveTableProps[] = {
    KN_retrieve_class_name, KN_retrieve_position_within_table, KN_retrieve_boundary_within_table
};

bool isBlankText(const KwNode* n)
{
    return n->isText() && FOText::isWhiteSpaceOnly(n->getText());
}

bool liesInside(const KwNode* n, const KwNode* ancestor)
{
    for (; n; n = n->getParentNode())
        if (n == ancestor)
            return true;
    return false;
}

// Marks the marker as being laid out by the retrieve element for as long as
// it lives, whichever way layout leaves.
class RetrievalMark {
public:
    RetrievalMark(FOMarker* marker, FObject* retrieve)
        : marker_(marker)
    {
        marker_->setRetrievedBy(retrieve);
    }
    ~RetrievalMark() { marker_->setRetrievedBy(nullptr); }
    RetrievalMark(const RetrievalMark&) = delete;
    RetrievalMark& operator=(const RetrievalMark&) = delete;

private:
    FOMarker* marker_;
};

// Whether the context's current area is a block-level context other than
// fo:block; those take block content only, and white space between the
// marker's blocks is not content there.
bool isBlockContext(const FContext* context)
{
    const Area* current = context->getCurrentArea();
    const FObject* currentObject = current ? current->getGeneratedBy() : nullptr;
    return current && !current->isInline() && !isFONamed(currentObject, KN_block);
}

// The marker's first child to lay out, or null; the marker takes the
// writing mode of the place it is retrieved into.
KwNode* firstContent(const FObject* retrieve, const FContext* context, FOMarker* marker, bool& blockContext)
{
    blockContext = isBlockContext(context);
    KwNode* child = marker->getFirstChild();
    while (child && (!child->isFO() || (blockContext && isBlankText(child))))
        child = child->getNextSibling();
    if (!child)
        return nullptr;
    const uint32_t mode = retrieve->getFlags() & FOFlag::WRITING_MODE_BITS;
    if ((marker->getFlags() & FOFlag::WRITING_MODE_BITS) != mode) {
        marker->setFlag(FOFlag::WRITING_MODE_BITS, false);
        if (mode)
            marker->setFlag(mode, true);
    }
    return child;
}

// Walks the marker's content from the child at the loop's position.
void walkContent(FContext* context, FOMarker* marker, KwNode* child)
{
    context->previousNodeFrom(child, false);
    while (context->formatNextNode(marker)) {
        // A restart of layout elsewhere leaves the marker's content: the
        // walk of the content is over.
        if (!liesInside(context->getCurrentFONode(), marker))
            break;
    }
}

// The marker the element picks on the context's current page.
FOMarker* chooseMarker(const FORetrieveMarker* retrieve, FContext* context)
{
    const PageViewportArea* page = context->getCurrentPage();
    if (!page)
        return nullptr;
    MarkerRegistry::Query query;
    query.className = retrieve->getComputedProperty(FPName(KN_retrieve_class_name)).getNameValue();
    query.position = MarkerRegistry::positionOf(
        retrieve->getComputedProperty(FPName(KN_retrieve_position)).getNameValue());
    query.boundary = MarkerRegistry::boundaryOf(
        retrieve->getComputedProperty(FPName(KN_retrieve_boundary)).getNameValue());
    query.page = page->getAbsPageNumber();
    query.blankParityPage = page->isBlankPage();
    query.sequenceFirstPage = MarkerRegistry::sequenceFirstPage(*context);
    if (query.className.isEmpty() || query.page <= 0)
        return nullptr;
    return MarkerRegistry::choose(context->getMarkers(), query);
}

} // namespace

FORetrieveMarker::~FORetrieveMarker() = default;

KwNameList FORetrieveMarker::getSpecificProperties() const
{
    return KwNameList(kRetrieveProps);
}

void FORetrieveMarker::format()
{
    FContext* context = getFContext();
    if (!context)
        return;
    FOMarker* marker = chooseMarker(this, context);
    if (marker && !marker->isBeingRetrieved()) {
        KwPtr<FObject> hold(marker);
        RetrievalMark mark(marker, this);
        layOutContent(context, marker);
    }
    // The main walk resumes behind the element.
    context->previousNodeFrom(this, true);
}

void FORetrieveMarker::layOutContent(FContext* context, FOMarker* marker)
{
    bool blockContext = false;
    KwNode* child = firstContent(this, context, marker, blockContext);
    if (!child)
        return;
    if (blockContext && child->isInline()) {
        reportRefusedContent(child);
        return;
    }
    walkContent(context, marker, child);
}

void FORetrieveMarker::reportRefusedContent(const KwNode* child)
{
    // Inline content has no line to stand in here; it is left out, once
    // said per retrieve element.
    if (refusalReported_)
        return;
    refusalReported_ = true;
    const KwNode* place = getParentNode();
    const UnicodeString placeName = place ? place->getNodeName() : UnicodeString();
    if (child->isText())
        reportError(10760, FOText::trimmed(child->getText()), UnicodeString(), placeName);
    else
        reportError(10756, child->getNodeName(), placeName);
}

namespace {

// retrieve-position-within-table; the page-level keywords count as their
// table-level counterparts.
enum class TablePosition : uint8_t { FirstStarting, FirstIncludingCarryover, LastStarting, LastEnding };

TablePosition tablePositionOf(KwName keyword)
{
    switch (static_cast<int32_t>(keyword.getID())) {
    case KN_first_including_carryover:
        return TablePosition::FirstIncludingCarryover;
    case KN_last_starting:
    case KN_last_starting_within_page:
        return TablePosition::LastStarting;
    case KN_last_ending:
    case KN_last_ending_within_page:
        return TablePosition::LastEnding;
    default:
        return TablePosition::FirstStarting;
    }
}

// retrieve-boundary-within-table.
enum class TableBoundary : uint8_t { Table, Fragment, Page };

TableBoundary tableBoundaryOf(KwName keyword)
{
    switch (static_cast<int32_t>(keyword.getID())) {
    case KN_table_fragment:
        return TableBoundary::Fragment;
    case KN_page:
        return TableBoundary::Page;
    default:
        return TableBoundary::Table;
    }
}

int32_t lastFragmentOf(const FOMarker* m)
{
    return m->getLastFragment() == 0 ? INT32_MAX : m->getLastFragment();
}

struct TableQuery {
    KwName className;
    TablePosition position = TablePosition::FirstStarting;
    TableBoundary boundary = TableBoundary::Table;
    const KwNode* table = nullptr;
    int32_t fragment = 0; // the piece being laid out (H)
    int32_t page = 0;
};

// The marker of the table picked for the piece: by where its parent begins
// (first, last starting) or ends (last ending) among the table's pieces; a
// parent that began before the piece and reaches into it carries over.
FOMarker* chooseTableMarker(const MarkerRegistry::Entries& registry, const TableQuery& q)
{
    const int32_t h = q.fragment;
    FOMarker* choice = nullptr;
    FOMarker* fallback = nullptr;
    for (const KwPtr<FObject>& entry : registry) {
        auto* m = static_cast<FOMarker*>(entry.get());
        if (m->getMarkerClassName() != q.className || m->getTable() != q.table)
            continue;
        const int32_t u = m->getFirstFragment();
        const int32_t v = lastFragmentOf(m);
        if (u <= 0 || u > h)
            continue; // not in this table's pieces so far
        const bool carried = u < h && v >= h;
        switch (q.position) {
        case TablePosition::FirstStarting:
            if (u == h)
                return m;
            if (carried && !fallback)
                fallback = m;
            break;
        case TablePosition::FirstIncludingCarryover:
            if (u == h || carried)
                return m;
            break;
        case TablePosition::LastStarting:
            if (u == h)
                choice = m;
            else if (carried)
                fallback = m;
            break;
        case TablePosition::LastEnding:
            if (v == h)
                choice = m;
            else if (v > h)
                fallback = m;
            break;
        }
    }
    if (choice)
        return choice;
    if (fallback || q.boundary == TableBoundary::Fragment)
        return fallback;
    // Nothing in this piece: the newest marker of the table that began
    // (for last-ending: ended) in an earlier piece; within the page only
    // where the boundary is the page.
    FOMarker* before = nullptr;
    for (const KwPtr<FObject>& entry : registry) {
        auto* m = static_cast<FOMarker*>(entry.get());
        if (m->getMarkerClassName() != q.className || m->getTable() != q.table)
            continue;
        const bool ending = q.position == TablePosition::LastEnding;
        const int32_t key = ending ? lastFragmentOf(m) : m->getFirstFragment();
        if (key <= 0 || key >= h)
            continue;
        if (q.boundary == TableBoundary::Page && (ending ? m->getLastPage() : m->getFirstPage()) != q.page)
            continue;
        before = m;
    }
    return before;
}

// The first marker of the class in the table's subtree, in document
// order: what the table shows before any of its markers was laid out.
FOMarker* firstMarkerOfTable(FObject* table, KwName className)
{
    KwNode* n = table->getFirstChild();
    while (n) {
        if (isFONamed(n, KN_marker)) {
            auto* m = static_cast<FOMarker*>(n);
            m->readClassName();
            if (m->getMarkerClassName() == className)
                return m;
        } else if (n->isFO() && n->getFirstChild()) {
            n = n->getFirstChild();
            continue;
        }
        while (n != table && !n->getNextSibling())
            n = n->getParentNode();
        if (n == table)
            break;
        n = n->getNextSibling();
    }
    return nullptr;
}

TableArea* enclosingTableArea(Area* area)
{
    for (Area* a = area; a; a = a->getParentArea())
        if (auto* piece = kw_cast<TableArea>(a))
            return piece;
    return nullptr;
}

// Sets the context's no-break flag for a nested pass and restores it.
class NoBreakPass {
public:
    explicit NoBreakPass(FContext* context)
        : context_(context)
        , saved_(context->isNoPageBreak())
    {
        context_->setNoPageBreak(true);
    }
    ~NoBreakPass() { context_->setNoPageBreak(saved_); }
    NoBreakPass(const NoBreakPass&) = delete;
    NoBreakPass& operator=(const NoBreakPass&) = delete;

private:
    FContext* context_;
    bool saved_;
};

} // namespace

FORetrieveTableMarker::~FORetrieveTableMarker() = default;

void FORetrieveTableMarker::format()
{
    FContext* context = getFContext();
    if (!context)
        return;
    if (FOMarker* marker = chooseMarker(context); marker && !marker->isBeingRetrieved()) {
        KwPtr<FObject> hold(marker);
        RetrievalMark mark(marker, this);
        NoBreakPass noBreak(context);
        layOutContent(context, marker);
    }
    context->previousNodeFrom(this, true);
}

FOMarker* FORetrieveTableMarker::chooseMarker(FContext* context)
{
    if (context->isTrialPass())
        return nullptr;
    FObject* table = getAncestorFO(KwName(KN_table));
    TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (!impl)
        return nullptr;
    // From now on the table's pieces lay their header and footer out again
    // with the markers retrieved for each.
    impl->retrievesTableMarkers = true;
    const TableArea* piece = enclosingTableArea(context->getCurrentArea());
    if (!piece || piece->getPieceNumber() <= 0)
        return nullptr;
    TableQuery query;
    query.className = getComputedProperty(FPName(KN_retrieve_class_name)).getNameValue();
    query.position = tablePositionOf(getComputedProperty(FPName(KN_retrieve_position_within_table)).getNameValue());
    query.boundary = tableBoundaryOf(getComputedProperty(FPName(KN_retrieve_boundary_within_table)).getNameValue());
    query.table = table;
    query.fragment = piece->getPieceNumber();
    const PageViewportArea* page = context->getCurrentPage();
    query.page = page ? page->getAbsPageNumber() : 0;
    if (query.className.isEmpty())
        return nullptr;
    // The last markers of a piece are known once its rows are: only when
    // the footer is laid out again at the piece's end.
    const bool last = query.position == TablePosition::LastStarting || query.position == TablePosition::LastEnding;
    if (last && piece->getFooterPass() == TableArea::FooterPass::None)
        return nullptr;
    if (FOMarker* m = chooseTableMarker(context->getMarkers(), query))
        return m;
    // Laid out with the table in the flow, before any marker of it was: the
    // table's first marker of the class.
    if (context->getCurrentFlow() && !last)
        return firstMarkerOfTable(table, query.className);
    return nullptr;
}

void FORetrieveTableMarker::layOutContent(FContext* context, FOMarker* marker)
{
    bool blockContext = false;
    KwNode* child = firstContent(this, context, marker, blockContext);
    if (!child)
        return;
    // A retrieved row takes the place of this element in the table's row
    // numbering.
    if (isFONamed(child, KN_table_row)) {
        int32_t number = rowNumber_;
        const FObject* table = getAncestorFO(KwName(KN_table));
        if (const TableImpl* impl = table ? table->getTableImpl() : nullptr; impl && number == 0) {
            // Numbered by the table's grid walk among its rows.
            auto it = impl->markerRows.find(this);
            number = it == impl->markerRows.end() ? 0 : it->second;
        }
        static_cast<FObject*>(child)->setRowNumber(number);
    }
    if (blockContext && child->isInline())
        return;
    // Blocks go only where blocks are stacked; rows and cells only into a
    // table.
    const bool tablePart = isFONamed(child, KN_table_row) || isFONamed(child, KN_table_cell);
    if (!child->isInline() && !tablePart) {
        const Area* reference = context->getCurrentReferenceArea();
        if (!reference || !reference->isFlowReferenceArea())
            return;
    }
    walkContent(context, marker, child);
}

KwNameList FORetrieveTableMarker::getSpecificProperties() const
{
    return KwNameList(kRetrieveTableProps);
}

KwNode* FORetrieveTableMarker::findInvalidParent(KwNode* parent) const
{
    for (KwNode* p = parent; p && p->isFO(); p = p->getParentNode()) {
        if (isFONamed(p, KN_table_header) || isFONamed(p, KN_table_footer))
            return nullptr;
        if (isFONamed(p, KN_table) || isFONamed(p, KN_table_body))
            return parent;
    }
    return parent;
}

} // namespace RynEngine
