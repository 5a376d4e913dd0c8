#pragma once

#include <RynEngine/FOTree/FObject.h>

#include <cstdint>

namespace RynEngine::FOFlag {

// Bit 2 of a formatting object's writing-mode index (lr-bt, rl-bt, tb-lr,
// bt-lr: the block progression is reversed), beside bits 0 and 1 at
// WRITING_MODE_SHIFT; bit 12 is taken, so it lies apart from them. No other
// node flag of formatting objects may use this bit.
constexpr uint32_t WRITING_MODE_BLOCK_REVERSED = 0x2000000;
// All three bits of the writing-mode index.
constexpr uint32_t WRITING_MODE_BITS = WRITING_MODE_MASK | WRITING_MODE_BLOCK_REVERSED;

} // namespace RynEngine::FOFlag
