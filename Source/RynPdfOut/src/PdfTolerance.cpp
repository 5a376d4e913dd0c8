/*
 * Compares floats within a tolerance picked by a precision index: 0 demands equality, while 2
 * allows 0.01, so 1.0 and 1.005 count as equal.
 */
#include "PdfTolerance.h"

namespace {
constexpr float kTolerance[kPdfMaxPrecision + 1] = {0.0f, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f};
}

float PdfTolerance(int index)
{
    return kTolerance[PdfClampPrecision(index)];
}

bool PdfNearlyEqual(float a, float b, int index)
{
    const float e = PdfTolerance(index);
    return a - b <= e && b - a <= e;
}

int PdfCompareReal(float a, float b, int index)
{
    const float e = PdfTolerance(index);
    if (b - a > e)
        return -1;
    if (a - b > e)
        return 1;
    return 0;
}
