#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <map>

namespace RynSvgOutNS {

using icu::UnicodeString;

// The ids of the definitions of one root document: a prefix per kind and a
// counter per kind, so the ids run p0, p1 ... for page views, g0, g1 ... for
// gradients, and so on.
class SVGRefIDManager {
public:
    enum Kind : int32_t {
        KIND_PAGE = 0,     // "p"
        KIND_PATTERN = 1,  // "t"
        KIND_GRADIENT = 2, // "g"
        KIND_M = 3,        // "m", unused
        KIND_CLIP = 4,     // "c"
        KIND_IMAGE = 5,    // "i", masks and images
    };

    // The kind's prefix and its next number; a kind beyond these has the
    // prefix "xxx" and a counter of its own.
    UnicodeString newId(int32_t kind);
    // The number of an id of the kind.
    static int32_t getIdNumber(int32_t kind, const UnicodeString& id);
    static UnicodeString getPrefix(int32_t kind);

private:
    std::map<int32_t, int32_t> counters_{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
};

} // namespace RynSvgOutNS
