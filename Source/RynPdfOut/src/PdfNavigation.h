#pragma once

// The navigation part of the document: outlines, destinations and names,
// the bookmarks requested and the open levels of the outline, the page
// heights that top-down destinations are placed by, and named links with
// their targets. Its members are defined by the outline, destination and
// link files (PdfOutlines.cpp, PdfNamedDestinations.cpp, PdfLinkAnnots.cpp)
// and kept by the page and document-file writers; a file that does not use
// them does not include this header.

#include "C_Pdf.h"
#include "PdfAnnotRecords.h"
#include "PdfOutlineRecords.h"

#include <cstdint>
#include <map>
#include <vector>

struct PdfNavigation {
    std::vector<PdfOutlineRequest> outlineRequests;
    std::vector<PdfOutlineItem> outlineStack;
    // Height of each written page (by page index), for top-down
    // destinations.
    std::vector<float> pageHeights;
    // Named links: targets in the order defined, sources waiting for one.
    std::vector<PdfLinkTarget> linkTargets;
    std::vector<PdfPendingLink> pendingLinks;
    std::map<int32_t, int32_t> pageLinks;
    std::map<int32_t, int32_t> destinations;
};
