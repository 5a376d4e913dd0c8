#pragma once

#include <cstdint>
#include <ostream>

// Positions a stream at its end.
void PdfSeekEnd(std::ostream& stream);

// Font kinds of the font service: Type 1 kinds are 3, 4 and 7; TrueType
// kinds 5, 6, 8 and 9.
constexpr bool PdfIsType1Kind(int32_t kind)
{
    return kind == 3 || kind == 4 || kind == 7;
}
constexpr bool PdfIsTrueTypeKind(int32_t kind)
{
    return kind == 5 || kind == 6 || kind == 8 || kind == 9;
}
