// Formats arbitrary bytes as an XSL-FO document to its end through the page
// pull: parsing, page sequences, master selection, page construction,
// region filling and the table driver (grid, columns, trial layout of
// cells) all see outside input. Errors are drained as they come;
// pages and loop steps are capped so that one input cannot run for long.

#include "FuzzFormatting.h"

namespace {

// The caps of one input.
constexpr int kMaxPages = 200;
constexpr int kMaxPulls = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFormatting {kMaxPages, kMaxPulls, true, false}.run(data, size);
    return 0;
}
