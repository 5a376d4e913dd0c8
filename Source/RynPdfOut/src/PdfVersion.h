#pragma once

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// The parts of a version code: the minor PDF version (0 to 7 for 1.0 to
// 1.7), the PDF/X part (0 none, 1 to 6) and the PDF/A part (0 none, 1 or 2).
struct PdfVersionParts {
    int32_t version = -1; // -1: the code gives no version (negative codes)
    int32_t pdfx = 0;
    int32_t pdfa = 0;
};

PdfVersionParts PdfSplitVersion(PL_Version code);

// The minor versions the writer accepts: 3 and 7 (PDF 1.3 to 1.7).
void PdfSupportedVersionRange(int32_t& lowest, int32_t& highest);

// Whether a PDF/A part asks for PDF/A checking (1 or 2).
constexpr bool PdfIsOneOrTwo(int32_t value)
{
    return value == 1 || value == 2;
}
