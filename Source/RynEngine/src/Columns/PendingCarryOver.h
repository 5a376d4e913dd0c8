#pragma once

// Column keep chains and the main area's shrinking for columns.

#include <KwCommon/KwLength.h>

namespace RynEngine {

class Area;

// The column from which a chain of keeps binds content down to the column
// (null: no chain); a first column alone in its row is split where the
// content that must go along begins.
Area* findKeepChainColumn(Area* column);

// The first line of a continuation gives up the side-float intrusion its
// previous piece left it; true when it had one (it is laid out again).
bool resetContinuedLineIntrusion(Area* area);

// Whether the flow's leading block or line stands moved down past floats
// (a clearance taken where the flow stood when it was laid out).
bool leadsWithClearedContent(const Area* flow);

// Makes the main area above the column 10pt shorter and restarts layout
// from the first column with content, down to a main area of 20pt.
void shrinkMainAreaForColumns(Area* column);

// What the column needs at its top before the first break that its first
// block allows: from the top of the flow to the foot of the first lines
// that orphans and widows hold together, or of another unbreakable leaf.
KwLength columnFirstPieceExtent(const Area* column);

} // namespace RynEngine
