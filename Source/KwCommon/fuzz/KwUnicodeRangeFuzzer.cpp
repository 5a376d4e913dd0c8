// Reads outside unicode-range lists and checks that the set stays sorted,
// disjoint and merged.

#include "FuzzText.h"

#include <KwCommon/KwUnicodeRange.h>

#include <cstdlib>

using namespace KwCommonNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    uint8_t flags = in.byte();
    UnicodeString text = in.rest(flags & 0x80);
    // The parser gets no length, so the text needs a terminating zero. The pointer holds only
    // while text is unchanged.
    const char16_t* chars = text.getTerminatedBuffer();

    KwUnicodeRange::URange one;
    const char16_t* end = nullptr;
    KwUnicodeRange::parseUnicodeRange(one, chars, &end);
    if (end < chars || end > chars + text.length())
        std::abort();

    KwUnicodeRange set;
    end = nullptr;
    set.parseUnicodeRange(chars, &end);
    // Here end may stay null, but if set it must point into the text or just past it.
    if (end && (end < chars || end > chars + text.length()))
        std::abort();
    const auto& ranges = set.ranges();
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].first > ranges[i].last)
            std::abort();
        // Adjacent ranges must have been merged too: after one ending at 0x45, the next may start
        // at 0x47 but not at 0x46.
        if (i > 0 && int64_t(ranges[i - 1].last) + 1 >= ranges[i].first)
            std::abort();
    }
    for (int c : { 0, 0x41, 0xFFFF, 0x10FFFF })
        set.inRange(c);
    return 0;
}
