#pragma once

#include <cstdint>

namespace RynEngine::FPEvalLimits {

// Property values are outside input: parentheses, function calls and signs
// nest at most this deep in one value; deeper text evaluates to nothing
// (the specified text is then kept, or refused by a strict evaluator).
inline constexpr int32_t MAX_NESTING = 48;

// Arguments of a function call kept by position.
inline constexpr int32_t MAX_POSITIONAL_ARGUMENTS = 10;

} // namespace RynEngine::FPEvalLimits
