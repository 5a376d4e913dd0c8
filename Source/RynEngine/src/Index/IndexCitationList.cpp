// The format step of an index page-citation list: the pages of the keys its
// references name, arranged and laid out with separators, prefixes,
// suffixes and links.
#include "Index/IndexCitationList.h"

#include "IndexLimits.h"
#include "IndexNames.h"
#include "Markers/PageNumberText.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Index/FOIndexElements.h"
#include <RynEngine/Formatter/FContext.h>
#include "Index/IndexCitations.h"
#include "Index/IndexKeyRegistry.h"

#include <KwCommon/KwNameEnum.h>

#include <string>
#include <unordered_set>

namespace RynEngine::Index {

namespace {

constexpr int32_t UNRESOLVED_INDEX_KEY = 0x2A19;

// Any other value leaves the merging off.
bool mergesBy(const FObject* list, KwNameEnum property)
{
    return indexNameOf(list, property).toString() == UnicodeString(u"merge");
}

// Looks at direct children only. Null means the document gave no such element, and the callers
// then use default text or write nothing.
template <class T>
T* firstIndexChild(const FObject* parent)
{
    for (KwNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (T* found = kw_cast<T>(n))
            return found;
    return nullptr;
}

// The pages of the closed entries of one key for one reference; each page
// once (the later citations of a page by the same reference go anyway).
void collectKey(const IndexKeyRegistry& registry, FOIndexKeyReference* reference,
    int32_t order, std::vector<IndexCitation>& out)
{
    const KwName key = indexNameOf(reference, KN_ref_index_key);
    bool found = false;
    std::unordered_set<int32_t> pages;
    for (const IndexKeyRegistry::Entry& entry : registry.closedEntries()) {
        // Names are compared first, and their text only when they differ, so equal keys held as
        // different names still match.
        if (entry.key != key && entry.key.toString() != key.toString())
            continue;
        // Set before the page checks, so a key whose entries are all skipped below is not reported
        // as unresolved.
        found = true;
        const int32_t s = entry.first->getAbsPageNumber();
        const int32_t e = entry.last->getAbsPageNumber();
        // Skips an entry whose start page is not positive or whose end precedes its start. The
        // last test lets through at most MAX_RANGE_PAGES pages, which bounds the loop below.
        if (s <= 0 || e < s || e - s >= IndexLimits::MAX_RANGE_PAGES)
            continue;
        for (int32_t p = s; p <= e; ++p) {
            // The set covers all entries of this key for this reference: after pages 3 to 5, an
            // entry for 5 to 6 adds only page 6.
            if (!pages.insert(p).second)
                continue;
            // Only the last page of a range takes the entry's last area. For 3 to 5, pages 3 and 4
            // carry the first area, so a cited page can differ from its area's page.
            Area* area = p == e && e != s ? entry.last.get() : entry.first.get();
            // The end is left empty, so each page starts as a single citation. The area is kept as
            // a plain pointer and must stay alive until the citations are written.
            out.push_back({ { p, area, entry.indexClass, reference, order }, {} });
        }
    }
    if (!found)
        reference->reportError(UNRESOLVED_INDEX_KEY, key.toString());
}

// Lays the arranged citations out as inline areas under the context's current area. Each piece
// pushes its own area, formats into it and pops it, so the next piece again finds the parent as
// current.
class CitationWriter {
public:
    CitationWriter(FOIndexPageCitationList* list, FContext* context)
        : list_(list)
        , context_(context)
        , listSeparator_(firstIndexChild<FOIndexPageCitationListSeparator>(list))
        , rangeSeparator_(firstIndexChild<FOIndexPageCitationRangeSeparator>(list))
    {
    }

    void write(const std::vector<IndexCitation>& citations)
    {
        bool first = true;
        for (const IndexCitation& c : citations) {
            // collectKey adds no page 0, so here it marks a citation dropped while arranging.
            // Skipping it before touching the flag avoids a stray separator.
            if (c.start.page == 0)
                continue;
            if (!first)
                separator(listSeparator_, u", ", true, false);
            first = false;
            citation(c.start);
            if (c.isRange()) {
                separator(rangeSeparator_, u"\u2013", true, true);
                citation(c.end);
            }
        }
    }

private:
    // An inline area of the generator, kept with its neighbours as asked,
    // holding the holder's content or else the text.
    void inlinePiece(FObject* generator, FObject* holder, const char16_t* text, bool keepPrevious,
        bool keepNext)
    {
        Area* current = context_->getCurrentArea();
        if (!current)
            return;
        KwPtr<Area> area = generator->createArea(KwName(KN_InlineArea), current);
        if (!area)
            return;
        if (keepPrevious)
            area->setTrait(FPName(KN_keep_with_previous), KwValue(KN_always));
        if (keepNext)
            area->setTrait(FPName(KN_keep_with_next), KwValue(KN_always));
        // Pushed first so that the text or the holder's content lands inside this area.
        context_->pushArea(area.get());
        if (holder)
            formatInPlace(holder);
        else if (text)
            context_->formatText(UnicodeString(text), list_);
        // Formatting may have left another area current. Popping without this test could close an
        // area that is not this one.
        if (context_->getCurrentArea() == area.get())
            context_->popArea();
    }

    // The content of a separator, prefix or suffix, laid out where the
    // citation stands.
    void formatInPlace(FObject* holder)
    {
        // Leading nodes that are not formatting objects are passed over; a holder without any
        // formatting object gives an empty piece.
        KwNode* first = holder->getFirstChild();
        while (first && !kw_cast<FObject>(first))
            first = first->getNextSibling();
        if (!first)
            return;
        context_->previousNodeFrom(first, false);
        // The body is empty because formatNextNode does the work in the condition and returns
        // false at the end.
        while (context_->formatNextNode(holder)) {
        }
    }

    // Without a holder the list itself generates the piece, and the default comma is kept with the
    // number before it.
    void separator(FObject* holder, const char16_t* text, bool keepPrevious, bool keepNext)
    {
        // A separator of the document's keeps only what it says itself;
        // the range separator always stays with both numbers.
        inlinePiece(holder ? holder : static_cast<FObject*>(list_), holder, text,
            keepPrevious && (!holder || keepNext), keepNext);
    }

    void citation(const CitedPage& cited)
    {
        // The cast relies on collectKey, which stores only key references in this field.
        auto* reference = static_cast<FOIndexKeyReference*>(cited.reference);
        Area* area = cited.area;
        if (auto* prefix = firstIndexChild<FOIndexPageNumberPrefix>(reference))
            inlinePiece(prefix, prefix, nullptr, false, true);

        const int32_t parts = PageNumberText::partsOf(reference, area);
        const bool absolute = PageNumberText::isTrue(reference, KN_kwr_absolute_page_number);
        // Page p in the numbering of the indexed area's page: counted on
        // from that page.
        const int32_t offset = area->getAbsPageNumber() - cited.page;
        UnicodeString number;
        if (parts & PageNumberText::kPagePart) {
            // For an area on page 3 and a cited page 5 the offset passed is -2.
            number = area->getFormattedPageNumber(
                nullptr, nullptr, absolute ? Area::PNT_ABS_PAGE : Area::PNT_PAGE, offset);
            reference->transformText(number);
        }
        // The column text is joined straight onto the page number, after its own transformation.
        if (parts & PageNumberText::kColumnPart) {
            UnicodeString column = area->getFormattedPageNumber(nullptr, nullptr, Area::PNT_COLUMN, 0);
            reference->transformText(column);
            number += column;
        }

        Area* current = context_->getCurrentArea();
        KwPtr<Area> numberArea
            = current ? reference->createArea(KwName(KN_InlineArea), current) : KwPtr<Area>();
        if (numberArea) {
            // Keeps the number in one piece.
            numberArea->setFlag(AreaFlag::KEEP_TOGETHER, true);
            context_->pushArea(numberArea.get());
            reference->formatNumberText(UnicodeString(), number, area);
            if (context_->getCurrentArea() == numberArea.get())
                context_->popArea();
            if (indexNameOf(reference, KN_page_number_treatment) == KwName(KN_link))
                link(numberArea.get(), cited);
        }

        if (auto* suffix = firstIndexChild<FOIndexPageNumberSuffix>(reference))
            inlinePiece(suffix, suffix, nullptr, true, false);
    }

    // The number links to the indexed area on its own page, else to the
    // page.
    void link(Area* numberArea, const CitedPage& cited)
    {
        numberArea->setFlag(AreaFlag::LINK, true);
        Area* target = cited.area;
        const KwName id = target->getID();
        // For page 4 of a range starting on page 3 the area lies elsewhere, so its id would lead
        // to the wrong page; the page number then serves as the destination.
        if (target->getAbsPageNumber() == cited.page && !id.isEmpty()) {
            numberArea->setTrait(FPName(KN_internal_destination), KwValue(id));
            // The id is registered for the target area so that the destination named above can be
            // resolved.
            context_->setAreaId(id, target);
            target->setFlag(AreaFlag::LINK_DESTINATION, true);
            return;
        }
        const std::string page = std::to_string(cited.page);
        numberArea->setTrait(
            FPName(KN_internal_destination), KwValue(KwName(UnicodeString::fromUTF8(page))));
    }

    FOIndexPageCitationList* list_;
    FContext* context_;
    // Null when the list has no such child; write then falls back to a comma or an en dash.
    FObject* listSeparator_;
    FObject* rangeSeparator_;
};

} // namespace

void formatIndexCitationList(FOIndexPageCitationList* list, FContext* context)
{
    // The list's children are read here, not formatted by the loop.
    context->previousNodeFrom(list, true);
    std::vector<IndexCitation> citations;
    // Numbers the references in document order, so each collected page still shows which reference
    // it came from.
    int32_t order = 0;
    for (KwNode* n = list->getFirstChild(); n; n = n->getNextSibling())
        if (auto* reference = kw_cast<FOIndexKeyReference>(n))
            collectKey(context->getIndexKeyRegistry(), reference, order++, citations);

    IndexMergeRules rules;
    rules.sequentialPages = mergesBy(list, KN_merge_sequential_page_numbers);
    rules.rangesAcrossReferences = mergesBy(list, KN_merge_ranges_across_index_key_references);
    rules.pagesAcrossReferences = mergesBy(list, KN_merge_pages_across_index_key_references);
    // Arranging must come after all references are collected, since the rules can merge across
    // them.
    arrangeIndexCitations(citations, rules);

    CitationWriter(list, context).write(citations);
    // Writing separators, prefixes and suffixes moved the context's position into their content.
    // This puts it back at the list, so the formatting loop does not go on from inside a holder.
    context->previousNodeFrom(list, true);
}

} // namespace RynEngine::Index
