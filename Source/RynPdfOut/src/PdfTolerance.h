#pragma once

// Reals of the PDF writer are written with a number of decimals, the
// precision (0 to 5), and compare within the tolerance of a precision index:
// 0.0, 0.1, 0.01, 0.001, 0.0001 or 0.00001.

constexpr int kPdfMaxPrecision = 5;

// The precision clamped to 0..5.
constexpr int PdfClampPrecision(int precision)
{
    return precision < 0 ? 0 : precision > kPdfMaxPrecision ? kPdfMaxPrecision : precision;
}

// The tolerance of a precision index; an index outside 0..5 is clamped.
float PdfTolerance(int index);

// True when a - b and b - a are both at most the tolerance of index.
bool PdfNearlyEqual(float a, float b, int index);

// -1 when b exceeds a by more than the tolerance of index, 1 when a exceeds
// b by more, else 0.
int PdfCompareReal(float a, float b, int index);
