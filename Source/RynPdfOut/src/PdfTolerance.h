#pragma once

// Reals of the PDF writer are written with a number of decimals, the
// precision (0 to 5), and compare within the tolerance of a precision index:
// 0.0, 0.1, 0.01, 0.001, 0.0001 or 0.00001. The comparisons run for every
// piece of text and every graphics state change: inline.

constexpr int kPdfMaxPrecision = 5;

// The precision clamped to 0..5.
constexpr int PdfClampPrecision(int precision)
{
    return precision < 0 ? 0 : precision > kPdfMaxPrecision ? kPdfMaxPrecision : precision;
}

// The tolerance of a precision index; an index outside 0..5 is clamped.
inline float PdfTolerance(int index)
{
    constexpr float kTolerance[kPdfMaxPrecision + 1] = {0.0f, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f};
    return kTolerance[PdfClampPrecision(index)];
}

// True when a - b and b - a are both at most the tolerance of index.
inline bool PdfNearlyEqual(float a, float b, int index)
{
    const float e = PdfTolerance(index);
    return a - b <= e && b - a <= e;
}

// -1 when b exceeds a by more than the tolerance of index, 1 when a exceeds
// b by more, else 0.
inline int PdfCompareReal(float a, float b, int index)
{
    const float e = PdfTolerance(index);
    if (b - a > e)
        return -1;
    if (a - b > e)
        return 1;
    return 0;
}
