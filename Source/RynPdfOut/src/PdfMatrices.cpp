// Matrix operations and colour-kind tables shared by the graphics writers.

#include "PdfContentRecords.h"
#include "PdfTolerance.h"

// Supplies small helpers for matrices and for codes of colour kinds, image colour types and PDF/X
// modes. They keep no state and can be called in any order. The concatenation uses row vectors and
// gives m2 × m1: a point goes through m2 first and then through m1.
void PdfMatrixConcat(const CmTD& m1, const CmTD& m2, CmTD& out)
{
    // Built in a local, so out may be the same object as m1 or m2.
    CmTD r;
    r.precision = m1.precision;
    r.a = m2.a * m1.a + m2.b * m1.c;
    r.b = m2.a * m1.b + m2.b * m1.d;
    r.c = m2.c * m1.a + m2.d * m1.c;
    r.d = m2.c * m1.b + m2.d * m1.d;
    // m2's offset passes through m1: if m1 scales by 2 and m2 moves by 10, e = 10 * 2 + 0 + 0 =
    // 20.
    r.e = m2.e * m1.a + m2.f * m1.c + m1.e;
    r.f = m2.e * m1.b + m2.f * m1.d + m1.f;
    out = r;
}

void PdfMatrixMultiplyInPlace(float* p, const float* q, int n)
{
    // Rows of p are replaced one at a time, so one row of scratch suffices.
    float row[16];
    // Sizes that the scratch row cannot hold leave p untouched.
    if (n <= 0 || n > 16)
        return;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            float sum = 0;
            for (int k = 0; k < n; ++k)
                sum += p[i * n + k] * q[k * n + j];
            row[j] = sum;
        }
        // Row i is read in full before it is replaced. q must not overlap p, or later rows would
        // read changed values.
        for (int j = 0; j < n; ++j)
            p[i * n + j] = row[j];
    }
}

bool PdfMatrixIsUnset(const CmTD& m)
{
    const int p = m.precision;
    return PdfNearlyEqual(m.a, 0, p) && PdfNearlyEqual(m.b, 0, p) && PdfNearlyEqual(m.c, 0, p)
        && PdfNearlyEqual(m.d, 0, p) && PdfNearlyEqual(m.e, 0, p);
}

int PdfColorKindComponents(int32_t kind, int iccCount)
{
    switch (kind) {
    case -100: // DeviceRGB
    case -94: // CalRGB
    case -93: // Lab
        return 3;
    case -99: // DeviceGray
    case -96: // Separation
    case -95: // CalGray
        return 1;
    case -98: // DeviceCMYK
        return 4;
    case -92: // ICCBased
        // An ICC profile has no fixed count, so the caller's number is passed through.
        return iccCount;
    default:
        return 0;
    }
}

bool PdfIsStrictPdfXMode(int32_t mode)
{
    // Mode 3 is not among them, so this cannot become a range test.
    return mode == 1 || mode == 2 || mode == 4;
}

int PdfImageColorClass(int32_t colorType)
{
    switch (colorType) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 3;
    case 5:
    case 11:
        return 2;
    case 7:
        return 5;
    case 8:
        return 7;
    default:
        return 1;
    }
}

bool PdfMatrixEquals(const CmTD& a, const CmTD& b)
{
    // Exact comparison without a tolerance; precision is not compared.
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}
