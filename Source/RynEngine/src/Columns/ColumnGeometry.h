#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>

#include <cstdint>

// How many columns a multi-column element gets and how wide each is, from
// its column-count, column-width and column-gap and the inline room it has;
// and the walks that find the neighbouring content of an element.
namespace KwCommonNS {
class KwNode;
}

namespace RynEngine::Columns {

using KwCommonNS::KwLength;
using KwCommonNS::KwNode;


// The most columns one row may have: a larger count is cut to it, so that
// no property value makes columns too narrow to hold anything or loops
// over columns without end.
inline constexpr int32_t MAX_COLUMNS = 1000;

struct ColumnSet {
    int32_t count = 1;
    KwLength width;
};

// available: the inline room; width: the wished column width (auto for
// none); count: the wished count (0 or less for auto); gap: the room
// between two columns (auto and negative count as 0). The count is at
// least 1 and at most MAX_COLUMNS; a gap or width that does not fit gives
// fewer columns, down to one.
RYNENGINE_API ColumnSet computeColumns(KwLength available, KwLength width, int32_t count, KwLength gap);

// The nearest significant node before the node (its previous siblings),
// the last and the first significant child: elements and non-blank text,
// never a marker or a table column. Null when there is none.
RYNENGINE_API KwNode* previousSignificantSibling(const KwNode* node);
RYNENGINE_API KwNode* lastSignificantChild(const KwNode* node);
RYNENGINE_API KwNode* firstSignificantChild(const KwNode* node);

} // namespace RynEngine::Columns
