#pragma once

// Content that a complete page cannot show because it lies beyond the
// page's edges: a box of fixed height taller than its page (a
// block-container, a float, an inline-container, a table row kept
// together) is not split, runs past the page foot and is cut there by the
// edge of the sheet. The run reports it rather than lose it silently.

namespace RynEngine {

class Area;

namespace PageEdgeCutoff {

// Looks at the text and graphics of the complete page and issues one
// information message (0x3B84) for each element whose content is cut off by the page's
// edges, naming the element and the page and saying how much is lost: the
// words of text reaching beyond an edge, and graphics wholly off the sheet
// (one that bleeds off it is shown in part, as designed). The content
// stays laid out and the page is written as it is; past the run's cap the
// reports are counted (Formatter::listCutoffReport).
// Content that a viewport clips on purpose (overflow hidden, scroll,
// replace, condense) is left alone. Call it on the formatting thread,
// holding the page list, on a page just completed: like the hand-over to a
// renderer it keeps the page's relative offsets (Area::settleForDrawing).
void reportCutContent(Area* page);

} // namespace PageEdgeCutoff

} // namespace RynEngine
