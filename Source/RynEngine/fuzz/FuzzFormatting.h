#pragma once

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

#include "FuzzInput.h"

#include <istream>
#include <sstream>

// Formats the fuzzer's bytes as an XSL-FO document through the page pull,
// as a caller would: a malformed document is formatted as far as it was
// read, errors are drained as they come, and pages and loop steps are capped
// so that one input cannot run for long.
struct FuzzFormatting {
    int maxPages;
    int maxPulls;
    // Marks each page as output, so that it is freed with its objects.
    bool releasePages;
    // Writes the whole area tree as XML in memory at the end.
    bool saveAreaTree;

    void run(const uint8_t* data, size_t size) const
    {
        using namespace RynEngine;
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
            for (int pulls = 0; pulls < maxPulls && pages < maxPages; ++pulls) {
                if (formatter->nextPage()) {
                    ++pages;
                    if (releasePages)
                        formatter->setDoneOutput(formatter->getPage());
                } else if (formatter->hasError()) {
                    formatter->clearError();
                } else {
                    break;
                }
            }
            if (saveAreaTree) {
                std::ostringstream out;
                formatter->getAreaTree()->save(out);
            }
        } catch (const KwError&) {
            // A fatal error ends the run, as it does for a caller.
        }
        formatter->clearError();
    }
};
