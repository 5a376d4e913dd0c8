#pragma once

// The line layout of free-text appearances: tokens, lines that fill a
// width, and the offset of a line by its alignment. Kept apart from the
// writer so that tests and the fuzzer can drive it with any measure.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Splits text into tokens (views into text): each character from U+3000
// to U+FB00, each line feed, carriage return and space stands alone; any
// other run of characters is one token.
void PdfSplitWords(std::u16string_view text, std::vector<std::u16string_view>& tokens);

// Fills line with the tokens from `from` that fit into limit by measure:
// a line break token is consumed and ends the line; a token that does not
// fit ends a line that holds something, except a space, which is added
// anyway; a token that does not fit an empty line is broken after the
// character (code point) with which the line reaches the limit, and its
// rest replaces it in tokens. Answers the index the next line starts at;
// lineWidth receives the sum of the widths on the line. Always makes
// progress while tokens remain.
size_t PdfFillTextLine(std::vector<std::u16string_view>& tokens, size_t from, float limit,
    const std::function<float(std::u16string_view)>& measure, std::vector<std::u16string_view>& line,
    float& lineWidth);

// The x offset of a line in a box of width: 3 for alignment 0 (left), the
// centring offset for 1, the right-aligning offset for 2, else 0.
float PdfLineOffset(int32_t alignment, float width, float lineWidth);
