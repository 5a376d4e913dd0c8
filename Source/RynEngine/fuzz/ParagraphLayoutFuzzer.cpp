// Formats small XSL-FO documents of paragraphs through the Formatter to
// the end and writes the area tree as XML in memory: line breaking,
// hyphenation, justification and line finishing, and the area-tree writer,
// all see the outside input. The limits of one input are kept together
// below so that no input runs for long.

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

#include "FuzzInput.h"

#include <istream>
#include <sstream>

using namespace RynEngine;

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
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    FuzzInput buffer(data, size);
    std::istream in(&buffer);
    try {
        formatter->getFOTree()->load(&in, false, UnicodeString(u"fuzz.fo"));
    } catch (const KwError&) {
        // Malformed input: the tree read so far is formatted.
    }
    try {
        formatter->clearError();
        formatter->startFormatting();
        int pages = 0;
        for (int pulls = 0; pulls < Limits::kMaxPulls && pages < Limits::kMaxPages; ++pulls) {
            if (formatter->nextPage())
                ++pages;
            else if (formatter->hasError())
                formatter->clearError();
            else
                break;
        }
        std::ostringstream out;
        formatter->getAreaTree()->save(out);
    } catch (const KwError&) {
        // A fatal error ends the run, as it does for a caller.
    }
    formatter->clearError();
    return 0;
}
