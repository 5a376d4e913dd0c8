#pragma once

// Storage of the built-in hyphenation lists. A table holds the lists of one
// language and list kind, bucket after bucket; each list is one or more
// NUL-terminated strings of whole entries, ended by the end marker ':'
// where the next entry would begin. The shipped tables are generated from
// the list files at build time; tests give the core tables of their own
// through a list set.

#include "TarnLanguages.h"

#include <array>
#include <cstdint>

namespace RynHyphen {

struct TarnListTable {
    // Buckets in the table: factor x alphabet size, 1 for a single list.
    int bucketCount = 0;
    // The strings, each NUL-terminated, one after the other.
    const char* pool = nullptr;
    // Offset in pool of each string.
    const std::uint32_t* stringStarts = nullptr;
    // Bucket b owns the strings from bucketRanges[2b] up to, not including,
    // bucketRanges[2b + 1] (empty buckets may share one string ":").
    const std::uint32_t* bucketRanges = nullptr;
};

// The tables of one language by list kind; null where it has none.
struct TarnLanguageLists {
    std::array<const TarnListTable*, kTarnListKindCount> tables {};

    const TarnListTable* operator[](TarnListKind kind) const { return tables[static_cast<int>(kind)]; }
};

// The lists of every language, by language number.
struct TarnListSet {
    std::array<const TarnLanguageLists*, kTarnLanguageSlots> languages {};
};

// The lists compiled from the list files of the library.
const TarnListSet& tarnShippedLists();

} // namespace RynHyphen
