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
// warning (0x3A03) for each element whose content is cut off by the page's
// edges, naming the element and the page and saying how much is lost.
// Content that a viewport clips on purpose (overflow hidden, scroll,
// replace, condense) and content turned by a reference orientation or
// written vertically are left alone.
void reportCutContent(const Area* page);

} // namespace PageEdgeCutoff

} // namespace RynEngine
