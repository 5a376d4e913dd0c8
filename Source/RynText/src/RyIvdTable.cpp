/*
 * Finds the CID for a base character and variation selector by binary search in a constant table.
 */
#include "RyIvdTable.h"

#include <algorithm>
#include <iterator>

namespace RynText::IvdTable {

namespace {

struct Record {
    uint32_t base;
    uint16_t selector; // low 16 bits of U+E0100..U+E01EF
    uint16_t cid;
};
static_assert(sizeof(Record) == 8);

// The included records must be sorted by base, then selector, or lower_bound misses entries.
constexpr Record kRecords[] = {
#include "IvdAdobeJapan1.inc"
};

} // namespace

uint16_t findCID(int32_t base, int32_t selector)
{
    // Checked before the selector is cut to 16 bits; otherwise 0x0100 would match U+E0100.
    if (selector < 0xE0100 || selector > 0xE01EF || base < 0)
        return 0;
    const uint16_t low = static_cast<uint16_t>(selector & 0xFFFF);
    auto it = std::lower_bound(std::begin(kRecords), std::end(kRecords), Record { static_cast<uint32_t>(base), low, 0 },
        [](const Record& a, const Record& b) {
            return a.base != b.base ? a.base < b.base : a.selector < b.selector;
        });
    // lower_bound may stop at a larger record, so both keys are compared again.
    if (it == std::end(kRecords) || it->base != static_cast<uint32_t>(base) || it->selector != low)
        return 0;
    return it->cid;
}

int size()
{
    return static_cast<int>(std::size(kRecords));
}

} // namespace RynText::IvdTable
