/*
 * Extracts single samples from packed rows and classifies an alpha table in one forward scan.
 */
#include "GSSamples.h"

namespace KwGraphicService_NS {

unsigned getPackedSample(const uint8_t* row, int n, int bits)
{
    switch (bits) {
    case 8:
        return row[n];
    case 1:
    case 2:
    case 4: {
        const int bit = n * bits;
        // Sample 5 at 2 bits starts at bit 10, so it lies in byte 1 and is shifted by 4.
        const int shift = 8 - bits - bit % 8;
        return (row[bit / 8] >> shift) & ((1u << bits) - 1);
    }
    default:
        return 0;
    }
}

int findTransparentRun(const uint8_t* alpha, int count, int& first, int& last)
{
    int i = 0;
    while (i < count && alpha[i] == 255)
        ++i;
    if (i == count)
        return -1;
    first = i;
    while (i < count && alpha[i] == 0)
        ++i;
    // For 255 0 0 255, first is 1, last is 2 and the answer 1.
    last = i - 1;
    while (i < count && alpha[i] == 255)
        ++i;
    return i == count ? 1 : 0;
}

} // namespace KwGraphicService_NS
