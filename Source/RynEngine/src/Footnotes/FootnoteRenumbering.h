#pragma once

namespace RynEngine {

class Area;

namespace FootnoteRenumbering {

// On a page being completed, where footnote numbers restart on it (reset
// page or column, or even-page / odd-page on a page of that parity):
// citations that came to the page or column after they were numbered (a
// note that took its citation along, lines moved on by a break) are
// numbered again in their order on the page, or in their column, and the
// note bodies that show those numbers follow.
// Links to the citations stay valid: the number areas keep their ids.
void renumberPage(Area* page);

} // namespace FootnoteRenumbering
} // namespace RynEngine
