#pragma once

// The notes of a page cited in its flow below the line of a side float's
// anchor: they shorten the flow, so a float that fits the page without
// them may stand past the foot they leave. The break before the first of
// those citations sends the notes on and leaves the float its room.

#include <KwCommon/KwNode.h>

namespace RynEngine {

using namespace KwCommonNS;

class Area;

namespace Floats::NotesCitedBelowSideFloats {

struct Citations {
    // The first citation of those notes in the flow; null where there is
    // none.
    const Area* first = nullptr;
    // The room those notes take at the page's foot.
    float room = 0;
};

// The region whose main area holds `flow`, a column or span of a page;
// null for any other flow.
const Area* regionOfPageFlow(const Area& flow);

// The notes of the page that holds `flow` (a column or span of the page's
// main area) cited in `flow` in lines after the line of `anchor` (after
// `anchor` itself where it stands outside a line), and with `inLineToo` in
// that line as well: none where notes are set in columns of their own, or
// where `anchor` is not in `flow`.
Citations citedBelowLineOf(const KwNode& anchor, const Area& flow, bool inLineToo = false);

} // namespace Floats::NotesCitedBelowSideFloats
} // namespace RynEngine
