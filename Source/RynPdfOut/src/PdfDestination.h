#pragma once

#include <cstdint>
#include <limits>

// Fit types of a destination.
enum PdfDestType : int32_t {
    kPdfDestXYZ = 1,
    kPdfDestFit = 2,
    kPdfDestFitH = 3,
    kPdfDestFitV = 4,
    kPdfDestFitR = 5,
    kPdfDestFitB = 6,
    kPdfDestFitBH = 7,
    kPdfDestFitBV = 8,
};

// Marks an unset coordinate or zoom.
constexpr float kPdfDestUnset = std::numeric_limits<float>::max();

// A destination as the writer keeps it, already in PDF space.
struct PF_DestTD {
    int32_t precision = 5;
    int32_t pageObject = 0; // 0: no page object
    int32_t pageGeneration = 0;
    int32_t type = kPdfDestFit;
    float numbers[4] = {0, 0, 0, 0};
    int32_t pageIndex = 0; // 1-based
    bool byIndex = false; // written with the page index (another file)
};

// How many of the numbers a fit type uses: XYZ 3, FitR 4, FitH, FitV, FitBH
// and FitBV 1, the others none.
int PdfDestNumberCount(int32_t type);

// Whether two destinations differ: page reference, type, page index, flag,
// and the numbers of the type within the tolerance of the left record.
bool PdfDestDiffers(const PF_DestTD& left, const PF_DestTD& right);
