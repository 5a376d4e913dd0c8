#pragma once

#include <cstdint>
#include <vector>

// A coded row as the facsimile coders see it: the ascending positions at
// which the colour changes, starting in white before the first pixel (an
// even index is a change to black, an odd one a change to white). Lists
// handed to the reference-line searches end with kLinePadding entries of
// the row width, so that b1 and b2 always exist.
namespace FtCcitt {

inline constexpr int kLinePadding = 4;

// Appends a change; a change at the position of the last one cancels it
// (a run of length 0 in the middle of a row changes nothing).
inline void addChange(std::vector<int32_t>& changes, int32_t position)
{
    if (!changes.empty() && changes.back() == position)
        changes.pop_back();
    else
        changes.push_back(position);
}

// The index of b1 on the reference line: the first change to the right of
// a0 whose parity is that of a change away from the colour (0 white,
// 1 black). Starts from the previous index and moves either way, since a
// vertical mode to the left can make an earlier change the next one.
inline size_t findB1(const std::vector<int32_t>& reference, size_t index, int32_t a0, int colour)
{
    while (index > 0 && reference[index - 1] > a0)
        --index;
    while (reference[index] <= a0)
        ++index;
    if ((index & 1u) != static_cast<size_t>(colour))
        ++index;
    return index;
}

// Sets the bits of [from, to) in a packed row (most significant bit first).
inline void setBits(uint8_t* row, int32_t from, int32_t to)
{
    if (from >= to)
        return;
    int32_t firstByte = from >> 3;
    int32_t lastByte = (to - 1) >> 3;
    uint8_t firstMask = static_cast<uint8_t>(0xFFu >> (from & 7));
    uint8_t lastMask = static_cast<uint8_t>(0xFFu << (7 - ((to - 1) & 7)));
    if (firstByte == lastByte) {
        row[firstByte] |= static_cast<uint8_t>(firstMask & lastMask);
        return;
    }
    row[firstByte] |= firstMask;
    for (int32_t i = firstByte + 1; i < lastByte; ++i)
        row[i] = 0xFF;
    row[lastByte] |= lastMask;
}

// Paints a row from its changes: white (1 bits) wherever the colour is white.
inline void paintRow(uint8_t* row, const std::vector<int32_t>& changes, int32_t columns)
{
    int32_t start = 0;
    size_t i = 0;
    for (; i < changes.size(); i += 2) {
        int32_t end = changes[i] < columns ? changes[i] : columns;
        setBits(row, start, end);
        if (i + 1 >= changes.size())
            return;
        start = changes[i + 1];
        if (start >= columns)
            return;
    }
    setBits(row, start, columns);
}

// The first position from `from` on whose pixel is not of the colour
// (0 white, 1 black), or columns. White pixels are 1 bits.
inline int32_t findPixelNot(const uint8_t* row, int32_t from, int32_t columns, int colour)
{
    const uint8_t same = colour == 0 ? 0xFF : 0x00;
    int32_t x = from;
    while (x < columns) {
        if ((x & 7) == 0 && x + 8 <= columns && row[x >> 3] == same) {
            x += 8;
            continue;
        }
        int bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
        if (bit == colour) // white is 1: a pixel of colour 0 has bit 1
            return x;
        ++x;
    }
    return columns;
}

// The changes of a packed row, without padding.
inline void changesOf(const uint8_t* row, int32_t columns, std::vector<int32_t>& changes)
{
    changes.clear();
    int colour = 0;
    int32_t x = 0;
    for (;;) {
        x = findPixelNot(row, x, columns, colour);
        if (x >= columns)
            return;
        changes.push_back(x);
        colour ^= 1;
    }
}

inline void pad(std::vector<int32_t>& changes, int32_t columns)
{
    for (int i = 0; i < kLinePadding; ++i)
        changes.push_back(columns);
}

} // namespace FtCcitt
