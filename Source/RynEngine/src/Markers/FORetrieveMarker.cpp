#include <RynEngine/Markers/FORetrieveMarker.h>

#include "FOTree/FONodeTests.h"
#include "FOTree/FOText.h"
#include "MarkerRegistry.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Markers/FOMarker.h>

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

// Marks the marker as being laid out for as long as it lives, whichever
// way layout leaves.
class RetrievalMark {
public:
    explicit RetrievalMark(FOMarker* marker)
        : marker_(marker)
    {
        marker_->setBeingRetrieved(true);
    }
    ~RetrievalMark() { marker_->setBeingRetrieved(false); }
    RetrievalMark(const RetrievalMark&) = delete;
    RetrievalMark& operator=(const RetrievalMark&) = delete;

private:
    FOMarker* marker_;
};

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
        RetrievalMark mark(marker);
        layOutContent(context, marker);
    }
    // The main walk resumes behind the element.
    context->previousNodeFrom(this, true);
}

void FORetrieveMarker::layOutContent(FContext* context, FOMarker* marker)
{
    // Block-level contexts other than fo:block take block content only:
    // white space between the marker's blocks is not content there.
    const Area* current = context->getCurrentArea();
    const FObject* currentObject = current ? current->getGeneratedBy() : nullptr;
    const bool blockContext = current && !current->isInline() && !isFONamed(currentObject, KN_block);

    KwNode* child = marker->getFirstChild();
    while (child && (!child->isFO() || (blockContext && isBlankText(child))))
        child = child->getNextSibling();
    if (!child)
        return;

    // The content is laid out in the writing mode of the place it is
    // retrieved into.
    const uint32_t mode = getFlags() & FOFlag::WRITING_MODE_MASK;
    if ((marker->getFlags() & FOFlag::WRITING_MODE_MASK) != mode) {
        marker->setFlag(FOFlag::WRITING_MODE_MASK, false);
        if (mode)
            marker->setFlag(mode, true);
    }

    if (blockContext && child->isInline()) {
        reportRefusedContent(child);
        return;
    }
    context->previousNodeFrom(child, false);
    while (context->formatNextNode(marker)) {
        // A restart of layout elsewhere leaves the marker's content: the
        // walk of the content is over.
        if (!liesInside(context->getCurrentFONode(), marker))
            break;
    }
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

FORetrieveTableMarker::~FORetrieveTableMarker() = default;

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
