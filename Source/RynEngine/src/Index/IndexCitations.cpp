// Sorting, de-duplicating and merging the pages of an index citation list.
#include "Index/IndexCitations.h"

#include <algorithm>

namespace RynEngine::Index {

namespace {

void dropRepeatedPages(std::vector<IndexCitation>& list, const IndexMergeRules& rules)
{
    std::vector<IndexCitation> kept;
    kept.reserve(list.size());
    for (IndexCitation& c : list) {
        bool repeated = false;
        // Only the pages kept last can be the same page: the list is sorted.
        for (auto it = kept.rbegin(); it != kept.rend() && it->start.page == c.start.page; ++it) {
            if (rules.pagesAcrossReferences || it->start.reference == c.start.reference) {
                repeated = true;
                break;
            }
        }
        if (!repeated)
            kept.push_back(std::move(c));
    }
    list.swap(kept);
}

bool sameRun(const CitedPage& a, const CitedPage& b, const IndexMergeRules& rules)
{
    return a.indexClass == b.indexClass
        && (rules.rangesAcrossReferences || a.reference == b.reference);
}

// Joins consecutive pages: a page right after a range of its run extends
// it; a page with the two pages before it (of its run) makes a range of
// the three.
void mergeSequentialPages(std::vector<IndexCitation>& list, const IndexMergeRules& rules)
{
    std::vector<IndexCitation> kept;
    kept.reserve(list.size());
    for (IndexCitation& p : list) {
        const int32_t page = p.start.page;
        bool absorbed = false;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (it->isRange() && it->end.page + 1 >= page && sameRun(it->start, p.start, rules)) {
                if (it->end.page + 1 == page)
                    it->end = p.start;
                absorbed = true;
                break;
            }
        }
        if (absorbed)
            continue;
        // The earliest matching single page two before, and whether one
        // page before matches too.
        std::ptrdiff_t twoBefore = -1;
        bool oneBefore = false;
        for (std::ptrdiff_t i = std::ssize(kept) - 1; i >= 0; --i) {
            const IndexCitation& e = kept[static_cast<size_t>(i)];
            if (e.start.page < page - 2)
                break;
            if (e.isRange() || !sameRun(e.start, p.start, rules))
                continue;
            if (e.start.page == page - 1)
                oneBefore = true;
            else if (e.start.page == page - 2)
                twoBefore = i;
        }
        if (twoBefore < 0 || !oneBefore) {
            kept.push_back(std::move(p));
            continue;
        }
        IndexCitation& range = kept[static_cast<size_t>(twoBefore)];
        range.end = p.start;
        // The matching single pages between the range's start and p go.
        const CitedPage head = range.start;
        auto from = kept.begin() + twoBefore + 1;
        kept.erase(std::remove_if(from, kept.end(),
                       [&](const IndexCitation& e) {
                           return !e.isRange() && e.start.page > head.page
                               && e.start.page < page && sameRun(e.start, head, rules);
                       }),
            kept.end());
    }
    list.swap(kept);
}

} // namespace

void arrangeIndexCitations(std::vector<IndexCitation>& citations, const IndexMergeRules& rules)
{
    std::stable_sort(citations.begin(), citations.end(),
        [](const IndexCitation& a, const IndexCitation& b) {
            if (a.start.page != b.start.page)
                return a.start.page < b.start.page;
            return a.start.referenceOrder < b.start.referenceOrder;
        });
    dropRepeatedPages(citations, rules);
    if (rules.sequentialPages)
        mergeSequentialPages(citations, rules);
}

} // namespace RynEngine::Index
