#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>

#include <cstdint>
#include <vector>

namespace RynEngine {

class Area;
class FObject;

namespace Index {

using KwCommonNS::KwName;

// One end of a citation: the page, the indexed area that stands for it,
// its index class and the key reference that cited it (with the
// reference's position among the list's references).
struct CitedPage {
    int32_t page = 0;
    Area* area = nullptr;
    KwName indexClass;
    FObject* reference = nullptr;
    int32_t referenceOrder = 0;
};

// A page, or a range of pages when end.page is not 0.
struct IndexCitation {
    CitedPage start;
    CitedPage end;
    bool isRange() const { return end.page != 0; }
};

// The list's merge properties, each true for "merge".
struct IndexMergeRules {
    bool sequentialPages = true;
    bool rangesAcrossReferences = true;
    bool pagesAcrossReferences = true;
};

// Puts the collected citations in page order (key references in document
// order on one page), drops repeated pages and, when sequential pages
// merge, joins three or more consecutive pages of one index class into a
// range. Two consecutive pages stay separate.
RYNENGINE_API void arrangeIndexCitations(
    std::vector<IndexCitation>& citations, const IndexMergeRules& rules);

} // namespace Index

} // namespace RynEngine
