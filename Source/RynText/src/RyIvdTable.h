#pragma once

#include <cstdint>

namespace RynText::IvdTable {

// The Adobe-Japan1 CID of an ideographic variation sequence (base
// character, selector U+E0100..U+E01EF); 0 when the collection has none.
uint16_t findCID(int32_t base, int32_t selector);
// The number of sequences in the table.
int size();

} // namespace RynText::IvdTable
