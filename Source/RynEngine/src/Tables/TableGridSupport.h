#pragma once

#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwNameEnum.h>

// Helpers the table layout sources share.
namespace RynEngine::TableGridSupport {

// Node flag of a cell: the cell and its column are visible (set when the
// cell is put into the grid).
inline constexpr uint32_t CELL_VISIBLE = 0x200000;

bool isVisibleCell(const FObject* cell);
// A whole-number property the element specifies: its value, capped at
// limit with a warning naming element and property; 0 when it is not
// given, not a number or below 1.
int32_t cappedNumber(FObject* element, KwNameEnum property, int32_t limit);
// Formatting-object children and siblings, change bars passed over.
FObject* firstFOChild(const KwNode* node, bool skipMarkers);
FObject* nextFOSibling(const KwNode* node);
bool isChangeBarLike(const KwNode* n);
bool isColumnElement(const KwNode* n);
// The table's first child after its leading markers, caption and column
// elements (null when none is read yet).
FObject* firstAfterColumns(const FObject* table);
// Refines an element's properties unless that was done.
void refineOnce(FObject* element);

} // namespace RynEngine::TableGridSupport
