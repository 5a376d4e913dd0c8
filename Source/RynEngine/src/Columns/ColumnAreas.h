#pragma once

// Finding columns and their flows, distances in column units, and the keep
// strengths that bind content across a column boundary.

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class ColumnReferenceArea;
class FObject;
class FlowReferenceArea;

// Each search stops with null at the first sibling that is not an area.
// The first flow reference area child that is not a float.
RYNENGINE_API FlowReferenceArea* getFirstFlowReferenceArea(const Area* area);
// The first (last) child that is a column reference area (span areas
// included).
RYNENGINE_API ColumnReferenceArea* getFirstColumnReferenceArea(const Area* area);
RYNENGINE_API ColumnReferenceArea* getLastColumnReferenceArea(const Area* area);
RYNENGINE_API ColumnReferenceArea* getNextColumnReferenceArea(const Area* column);
// From the start column (null: the last column) back to the column
// numbered 1 of its set.
RYNENGINE_API ColumnReferenceArea* findFirstColumnOfLastSet(const Area* multiColumn,
                                                            const Area* start = nullptr);
// The forced break the area's first flow starts with; auto without a flow.
RYNENGINE_API KwName getFirstFlowBreakKind(const Area* area);

// Column units: 0 to 1 is the first column, 1 to 2 the first gap, 2 to 3
// the second column, and so on.
RYNENGINE_API KwLength columnUnitsToLength(const Area* area, float value);
RYNENGINE_API float lengthToColumnUnits(const Area* area, KwLength length);

// The strength that binds the end of the previous column to the start of
// this one (INT_MIN no keep, INT_MAX no break); fo, when given, is the
// object about to start the column.
RYNENGINE_API int32_t columnBoundaryKeep(const ColumnReferenceArea* column, const FObject* fo);
// The keep that binds a column set's start to the set before it.
RYNENGINE_API int32_t keepAtColumnSetStart(const ColumnReferenceArea* column, int32_t limit);
// The weakest keep inside an area, or limit when nothing is weaker.
RYNENGINE_API int32_t innerKeepStrength(const Area* area, int32_t limit);

// Fits the content of the column's flow: breaks what does not fit into
// following columns (and pages), balancing the columns when asked; answers
// the number of columns the content occupies (1 when it fits).
RYNENGINE_API int32_t reflowFlowReferenceArea(Area* column, bool withFloats, bool balancing,
                                              bool noEarlyExit, FObject* nextFO, bool checkAll,
                                              int32_t keepLimit);

} // namespace RynEngine
