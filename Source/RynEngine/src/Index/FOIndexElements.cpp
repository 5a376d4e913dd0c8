// The index elements: content models, the anchor of a range start and the
// format step of citation lists.
#include "FOIndexElements.h"
#include "FOTree/FONodeTests.h"

#include <RynEngine/Formatter/FContext.h>
#include "Index/IndexCitationList.h"

namespace RynEngine {

namespace {

constexpr KwNameEnum rangeBeginProps[] = { KN_id, KN_index_class, KN_index_key };
constexpr KwNameEnum rangeEndProps[] = { KN_ref_id };
constexpr KwNameEnum keyReferenceProps[] = { KN_page_number_treatment, KN_ref_index_key,
    KN_kwr_number_type, KN_kwr_absolute_page_number };
constexpr KwNameEnum citationListProps[] = {
    KN_merge_sequential_page_numbers, KN_merge_ranges_across_index_key_references,
    KN_merge_pages_across_index_key_references,
};

} // namespace

FOIndexRangeBegin::~FOIndexRangeBegin() = default;

KwNameList FOIndexRangeBegin::getSpecificProperties() const
{
    return KwNameList(rangeBeginProps);
}

// A range mark is an empty element, so every child is refused.
bool FOIndexRangeBegin::isValidChild(KwNode*, KwNode*) const
{
    return false;
}

// Only the start of a range makes an area; the range end has no format step of its own.
void FOIndexRangeBegin::format()
{
    createAnchorArea();
}

FOIndexRangeEnd::~FOIndexRangeEnd() = default;

KwNameList FOIndexRangeEnd::getSpecificProperties() const
{
    return KwNameList(rangeEndProps);
}

bool FOIndexRangeEnd::isValidChild(KwNode*, KwNode*) const
{
    return false;
}

FOIndexKeyReference::~FOIndexKeyReference() = default;

KwNameList FOIndexKeyReference::getSpecificProperties() const
{
    return KwNameList(keyReferenceProps);
}

// Enforces an optional prefix followed by an optional suffix, each at most once. A prefix after a
// suffix is refused because it then has a previous sibling.
bool FOIndexKeyReference::isValidChild(KwNode* child, KwNode* previous) const
{
    if (isFONamed(child, KN_index_page_number_prefix))
        return !previous;
    // Allowing only the prefix before it also rules out a second suffix.
    if (isFONamed(child, KN_index_page_number_suffix))
        return !previous || isFONamed(previous, KN_index_page_number_prefix);
    return false;
}

FOIndexPageCitationList::~FOIndexPageCitationList() = default;

KwNameList FOIndexPageCitationList::getSpecificProperties() const
{
    return KwNameList(citationListProps);
}

// The order is list separator, range separator, then key references. Both separators are optional
// and cannot repeat, because neither accepts its own kind as the previous sibling.
bool FOIndexPageCitationList::isValidChild(KwNode* child, KwNode* previous) const
{
    if (isFONamed(child, KN_index_page_citation_list_separator))
        return !previous;
    if (isFONamed(child, KN_index_page_citation_range_separator))
        return !previous || isFONamed(previous, KN_index_page_citation_list_separator);
    // References may follow one another, so a list can name several keys, but no separator can
    // come after the first reference.
    if (isFONamed(child, KN_index_key_reference))
        return !previous || isFONamed(previous, KN_index_page_citation_list_separator)
            || isFONamed(previous, KN_index_page_citation_range_separator)
            || isFONamed(previous, KN_index_key_reference);
    return false;
}

// Does nothing without a formatting context. Otherwise the whole list, children included, is
// handled in one call.
void FOIndexPageCitationList::format()
{
    if (FContext* ctx = getFContext())
        Index::formatIndexCitationList(this, ctx);
}

FOIndexTextHolder::~FOIndexTextHolder() = default;

// Position does not matter here, and elements the engine has not built are let in too. The child
// must not be null.
bool FOIndexTextHolder::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return child->isInline() || child->isNeutral() || isUnbuiltElement(child);
}

// Supplies the destructor and an empty property list for each holder class. The header declares
// the classes with a macro of the same name, undefined there, so adding a holder needs a line in
// both places.
#define RYN_INDEX_TEXT_HOLDER(cls)                                                                 \
    cls::~cls() = default;                                                                         \
    KwNameList cls::getSpecificProperties() const { return KwNameList(); }
RYN_INDEX_TEXT_HOLDER(FOIndexPageCitationListSeparator)
RYN_INDEX_TEXT_HOLDER(FOIndexPageCitationRangeSeparator)
RYN_INDEX_TEXT_HOLDER(FOIndexPageNumberPrefix)
RYN_INDEX_TEXT_HOLDER(FOIndexPageNumberSuffix)
#undef RYN_INDEX_TEXT_HOLDER

} // namespace RynEngine
