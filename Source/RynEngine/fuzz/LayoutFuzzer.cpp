// Formats arbitrary bytes as an XSL-FO document to its end through the page
// pull: parsing, page sequences, master selection, page construction and
// region filling all see outside input. Errors are drained as they come;
// pages and loop steps are capped so that one input cannot run for long.

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

#include "FuzzInput.h"

#include <istream>

using namespace RynEngine;

namespace {

// The caps of one input.
constexpr int kMaxPages = 200;
constexpr int kMaxPulls = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
        for (int pulls = 0; pulls < kMaxPulls && pages < kMaxPages; ++pulls) {
            if (formatter->nextPage()) {
                ++pages;
                formatter->setDoneOutput(formatter->getPage());
            } else if (formatter->hasError()) {
                formatter->clearError();
            } else {
                break;
            }
        }
    } catch (const KwError&) {
        // A fatal error ends the run, as it does for a caller.
    }
    formatter->clearError();
    return 0;
}
