#pragma once

#include <cstdint>

namespace RynEngine::FPEvalLimits {

// Arguments of a function call kept by position.
inline constexpr int32_t MAX_POSITIONAL_ARGUMENTS = 10;

} // namespace RynEngine::FPEvalLimits
