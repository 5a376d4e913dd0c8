/*
 * Splits a version code into its minor PDF version, PDF/X part and PDF/A part, and tests codes for
 * either standard by their bits.
 */
#include "PdfVersion.h"

#include <RynPdfOut/PdfLib.h>

namespace {

struct KnownCode {
    int32_t code;
    int32_t pdfx;
    int32_t pdfa;
};

constexpr KnownCode kKnownCodes[] = {
    {0x103, 1, 0},
    {0x203, 2, 0},
    {0x303, 3, 0},
    {0x404, 4, 0},
    {0x504, 5, 0},
    {0x604, 6, 0},
    {0xF00, 1, 0},
    {0x1004, 0, 1},
    {0x2004, 0, 2},
    {0xF000, 0, 1},
    {0x1404, 4, 1},
    {0x2404, 4, 2},
    {0x1504, 5, 1},
    {0x2504, 5, 2},
    {0x1604, 6, 1},
    {0x2604, 6, 2},
};

} // namespace

PdfVersionParts PdfSplitVersion(PL_Version code)
{
    PdfVersionParts parts;
    if (code < 0)
        return parts;
    if (code <= 7) {
        parts.version = code;
        return parts;
    }
    // Codes above 7 get their version by threshold, listed or not: 0x203 gives 3, and 0x1404 gives
    // 4 with parts 4 and 1. An unlisted code keeps both parts at 0.
    parts.version = code <= 0x303 ? 3 : 4;
    for (const KnownCode& known : kKnownCodes) {
        if (known.code == code) {
            parts.pdfx = known.pdfx;
            parts.pdfa = known.pdfa;
            break;
        }
    }
    return parts;
}

void PdfSupportedVersionRange(int32_t& lowest, int32_t& highest)
{
    lowest = 3;
    highest = 7;
}

bool pl_IsPDFX(PL_Version version)
{
    return (version & 0xF00) != 0;
}

bool pl_IsPDFA(PL_Version version)
{
    return (version & 0xF000) != 0;
}
