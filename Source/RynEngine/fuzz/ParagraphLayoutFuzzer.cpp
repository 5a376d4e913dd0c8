// Formats small XSL-FO documents of paragraphs through the Formatter to
// the end and writes the area tree as XML in memory: line breaking,
// hyphenation, justification and line finishing, and the area-tree writer,
// all see the outside input. The limits of one input are kept together
// below so that no input runs for long.

#include "FuzzFormatting.h"

namespace {

struct Limits {
    // Larger inputs are not read: a page of text is far smaller.
    static constexpr size_t kMaxInputBytes = 64 * 1024;
    static constexpr int kMaxPages = 50;
    static constexpr int kMaxPulls = 500;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > Limits::kMaxInputBytes)
        return 0;
    FuzzFormatting {Limits::kMaxPages, Limits::kMaxPulls, false, true}.run(data, size);
    return 0;
}
