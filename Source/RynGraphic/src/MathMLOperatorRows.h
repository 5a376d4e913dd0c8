#pragma once

#include <cstdint>

namespace RynGraphicMathML::OperatorRows {

enum class OperatorForm : uint8_t { Prefix, Infix, Postfix };
enum class OperatorValueKind : uint8_t { Name, Em, Integer };

struct OperatorAttribute {
    const char* name;
    OperatorValueKind kind;
    float number; // Em and Integer
    const char* text; // Name
};

// One row of the operator dictionary data file.
struct OperatorRow {
    const char16_t* op;
    OperatorForm form;
    uint8_t count;
    OperatorAttribute attributes[6];
};

} // namespace RynGraphicMathML::OperatorRows
