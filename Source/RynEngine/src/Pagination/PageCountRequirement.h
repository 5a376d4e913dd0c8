#pragma once

// The page count a sequence must end with (force-page-count), and the
// sequence that follows another in document order.

#include <cstdint>

namespace RynEngine {

class FContext;
class FObject;
class FOPageSequence;

struct PageCountRequirement {
    // 0 none; 1 counts the sequence's pages; 2 the last page number; 3 the
    // document's pages.
    int32_t mode = 0;
    int32_t modulus = 1;
    int32_t remainder = 0;
    bool unmet = false;

    int32_t counter(const FContext* context) const;
    // Whether the counter meets the requirement.
    bool isMetBy(int32_t counter) const;
    // The pages still to add for the counter: the missing residue, or a
    // whole modulus when none is missing or nothing is required.
    int32_t pagesToAdd(int32_t counter) const;
};

// The requirement of the sequence's force-page-count; a malformed token
// list is reported (0x2A09) and requires nothing.
PageCountRequirement evaluateForcePageCount(FOPageSequence* sequence, int32_t firstPageNumber);

// The next fo:page-sequence in document order, entering page-sequence
// wrappers; null when none follows.
FOPageSequence* findNextPageSequence(const FObject* sequence);

} // namespace RynEngine
