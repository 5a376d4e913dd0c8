#pragma once

#include "KwFontServiceLimits.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KwFontService_NS {

// One decoded DICT operand of a CFF font: an integer, or a real number
// kept as read (isReal set).
struct FS_CffOperand {
    double value = 0;
    bool isReal = false;

    // The integer value: a real is truncated toward zero and held at the
    // ends of the 32-bit range.
    int32_t intValue() const;
};

// Decodes the operand that starts at data[pos] (data holds size bytes),
// advances pos past it and stores the value. False, with pos unchanged,
// when the operand runs past the end or its first byte is an operator.
bool fsReadCffOperand(const uint8_t* data, size_t size, size_t& pos, FS_CffOperand& out);

// Walks the operands and operators of a DICT: for each operator calls
// onOperator(op, operands), op being the operator byte or 1200 + the second
// byte of an escaped operator, operands those since the previous operator.
// False for an operand cut off by the DICT's end, more operands before one
// operator than the DICT limit, or an escape byte at the very end.
template <class OnOperator>
bool fsWalkCffDict(const uint8_t* data, size_t size, OnOperator&& onOperator)
{
    std::vector<FS_CffOperand> operands;
    size_t pos = 0;
    while (pos < size) {
        uint8_t b0 = data[pos];
        if (b0 >= 28) {
            FS_CffOperand v;
            if (operands.size() >= FS_Limits::kMaxCffDictOperands
                || !fsReadCffOperand(data, size, pos, v))
                return false;
            operands.push_back(v);
            continue;
        }
        int op = b0;
        ++pos;
        if (b0 == 12) {
            if (pos >= size)
                return false;
            op = 1200 + data[pos++];
        }
        onOperator(op, operands);
        operands.clear();
    }
    return true;
}

// The bounds of one INDEX inside a table of tableSize bytes: the count, the
// position of its data (offset 1 of the INDEX) and the offsets, each
// checked to ascend and to stay inside the table.
struct FS_CffIndexBounds {
    uint32_t count = 0;
    uint64_t dataStart = 0;
    std::vector<uint32_t> offsets; // count + 1 entries, the first 1
    uint64_t end = 0;              // first byte after the INDEX

    // Position and length (in the table) of entry i < count.
    uint64_t entryStart(uint32_t i) const { return dataStart + offsets[i] - 1; }
    uint64_t entryLength(uint32_t i) const { return uint64_t(offsets[i + 1]) - offsets[i]; }
};

} // namespace KwFontService_NS
