#pragma once

#include <RynEngine/Properties/FPTableRow.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

// The property-definition table and its parallel tables (built once, then
// read without locks).
namespace FPTable {

int32_t rowCount();
const FPTableRow* row(int32_t index);
inline int32_t indexOf(const FPTableRow* r) { return static_cast<int32_t>(r - row(0)); }

// Builds the tables when they are not built (once per process, or again
// after release).
void ensureBuilt();
// Frees the initial values, keyword lists and the index map.
void release();

// The row of (name, kind), or 0.
int32_t find(int32_t nameId, int32_t kind);
// The row of a formatting-object look-up: kinds 1, 0 and 7 in that order.
int32_t findFO(int32_t nameId);
const KwValue& initialValue(int32_t index);
// The keywords of a row; count 0 when it has none.
const KwName* keywords(int32_t index, int32_t& count);
KwName groupName(int32_t group);
KwName traitMappingName(int32_t mapping);

// The trait prefix and the namespace of traits.
constexpr KwNameEnum TRAIT_PREFIX = KN_trait;
constexpr KwNameEnum TRAIT_NAMESPACE = KN_ns_trait;
// The CSS property namespace.
constexpr KwNameEnum CSS_NAMESPACE = KN_ns_css;

} // namespace FPTable

} // namespace RynEngine
