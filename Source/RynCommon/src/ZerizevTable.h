#pragma once

#include <cstdint>

namespace RynCommon {

// One run of a Zerizev range's mapping: the code points from..to map one
// by one onto target, target + step, ...; or, with a table, onto the
// table's values in order. second, when not 0, follows each mapped code
// point.
struct ZerizevRun {
    uint16_t from;
    uint16_t to;
    int32_t target;
    int32_t step;
    int32_t second;
    const int32_t* table;
};

// One row of the Zerizev range table.
struct ZerizevRow {
    uint16_t first;
    uint16_t last;
    const ZerizevRun* runs; // null: the range has no mapping
    int32_t runCount;
    int32_t script;         // UScriptCode, or -1 for none
    bool removedByCompatible;
};

// The row that holds c, or null. Code points above U+FFFF match no row.
const ZerizevRow* findZerizevRow(int c);
// The mapping of c inside its row; both 0 when the row has none.
void mapZerizev(const ZerizevRow& row, int c, int& first, int& second);

} // namespace RynCommon
