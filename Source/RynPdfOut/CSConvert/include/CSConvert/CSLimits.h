#pragma once

// The caps that the colour-conversion classes put on outside input: ICC
// profile bytes come from documents and image files, calculator code and
// sample tables from documents.

#include <cstddef>
#include <cstdint>

namespace CSConvertNS {

// Profile bytes beyond this are refused before Little CMS reads them.
inline constexpr size_t kMaxProfileBytes = 64u << 20;

// Inputs and outputs of a function: domain and range pairs, sizes.
inline constexpr int kMaxFunctionPairs = 8;

// Output components a tint transform may give (an alternate space has at
// most four; DeviceN spaces name at most eight colorants).
inline constexpr int kMaxTintOutputs = 16;

// Calculator code longer than this is refused uncompiled.
inline constexpr size_t kMaxCalculatorCode = 64u << 10;

// Conditional blocks nested deeper than this end the compiling.
inline constexpr int kMaxCalculatorNesting = 100;

// Operand stack of the calculator.
inline constexpr int kCalculatorStackSize = 100;

// Sample values a sampled function may hold (outputs times the product of
// the sizes): 16 Mi doubles, 128 MB.
inline constexpr uint64_t kMaxSampleValues = 16u << 20;

} // namespace CSConvertNS
