#pragma once

#include "BlockLayout/NormalAreaWalker.h"

#include <cstdint>

namespace RynEngine {

// The line-break test between the texts on both sides of an inline
// position: the strong keep when the texts offer no break opportunity
// there, else max unchanged (INT_MAX when there is no unit before).
int32_t inlineBreakOpportunity(const NormalAreaWalker& w, const NormalAreaWalker& before,
                               int32_t max, const LineBreakRules* rules);

} // namespace RynEngine
