#pragma once

// Column filling: breaking the content of a column's flow into following
// columns (and, for the page's normal flow, pages), balancing the columns
// of multi-column containers, and the rules drawn between columns.

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwWritingMode.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class FObject;
class MultiColumnReferenceArea;

// The column-filling loop itself, reflowFlowReferenceArea, is declared
// with the column queries (ColumnAreas.h).

// Undoes the splits of the column (the area's first column when null) and
// fills the columns again, balanced.
RYNENGINE_API void refinishColumnFlow(MultiColumnReferenceArea* area, Area* column);

// False when side floats narrow the column or reach into its flow other
// than as its float list records.
RYNENGINE_API bool isColumnFreeOfIntrusion(const Area* column);

// The spaces that a column whose flow holds one chain of single children
// keeps at a break.
RYNENGINE_API KwLength retainedSpacesOfLoneChain(const Area* column);

// Draws one column rule into the column: style, width and colour of the
// rule, the column gap, the rule's block alignment (before, center, after,
// top, middle, bottom), its length, the column's extent, how far the rule
// reaches beyond the column's before and after edges, its inline offset,
// and the flow's intrusion rectangle (empty when no side float narrows it).
RYNENGINE_API void createColumnRule(Area* column, KwWritingMode mode, KwName style,
                                    KwLength width, KwColor color, KwLength gap,
                                    KwName alignment, KwLength length, KwLength extent,
                                    KwLength beforeExtension, KwLength afterExtension,
                                    KwLength offset, const KwRectT<KwLength>& intrusion);

} // namespace RynEngine
