#pragma once

#include "sfnt/FS_CffDict.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace KwFontService_NS {

// Key ids of the Private DICT entries (continuing FS_CffKey).
enum FS_CffPrivateKey : int {
    kCffBlueValues = 92,
    kCffOtherBlues,
    kCffFamilyBlues,
    kCffFamilyOtherBlues,
    kCffBlueScale,
    kCffBlueShift,
    kCffBlueFuzz,
    kCffStdHW,
    kCffStdVW,
    kCffStemSnapH,
    kCffStemSnapV,
    kCffForceBold,
    kCffLanguageGroup,
    kCffExpansionFactor,
    kCffInitialRandomSeed,
    kCffSubrs,
    kCffDefaultWidthX,
    kCffNominalWidthX, // 109
};

// The entries of a CFF Private DICT that a converted font needs, by key id.
// Arrays (the blue zones and stem snaps) hold absolute values, the delta
// encoding undone; every other key holds its last operand. ForceBold holds
// 1 for true and 0 for false.
struct FS_CffPrivate {
    std::map<int, std::vector<FS_CffOperand>> values;

    bool has(int key) const { return values.count(key) != 0; }
    // The integer value of a single-value key, 0 when absent.
    int32_t intValue(int key) const;
};

// Reads a Private DICT. False for operands that run past its end, more
// operands before one operator than the DICT limit, or an escape byte at
// the very end.
bool fsParseCffPrivate(std::span<const uint8_t> dict, FS_CffPrivate& out);

} // namespace KwFontService_NS
