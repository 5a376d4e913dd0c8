#pragma once

// A side float raised to the top of a row's last column whose own block
// opens that column, standing past the foot the page's notes leave it:
// the notes cited in the row's earlier columns stay on this page, and a
// fresh page, holding only the notes the column's content cites, holds
// the float. The column's content goes on with it, leaving the column
// empty, rather than leave the float standing over the notes.

namespace RynEngine {

class Area;
class FlowReferenceArea;

namespace Floats::RaisedFloatOverNotes {

// The first line of `flow`, a later column of a row at the main area's top
// that ends the row, where the break before it sends the content on with a
// side float as above; null otherwise.
Area* openingLineToSendOn(FlowReferenceArea& flow);

// The first line of the block of a side float raised above that block,
// which does not open `flow`, a page-wide flow (a page of one column, or a
// span opening the page), where the float stands past the foot the page's
// notes leave it and a fresh page, without the notes cited above the
// block, holds it: the break before that line sends the block on with its
// float. Null otherwise.
Area* anchorBlockLineToSendOn(FlowReferenceArea& flow);

} // namespace Floats::RaisedFloatOverNotes

} // namespace RynEngine
