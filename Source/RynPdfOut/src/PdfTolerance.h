#pragma once

#include <charconv>
#include <cmath>
#include <string_view>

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

// The text of a real with a precision index as the writer writes it: fixed
// notation with that many decimals (6 for precision 0), "0" for a value
// within the tolerance (other than at precision 0), trailing zeros and a
// trailing point removed. Built in buffer; empty when the value has no
// such text (not finite, or too long).
inline std::string_view PdfRealText(float value, int precision, char (&buffer)[64])
{
    if (!std::isfinite(value))
        return {};
    const int p = PdfClampPrecision(precision);
    // Fixed notation as "%.*f" writes it: to_chars rounds the same way
    // without the cost of printf.
    std::string_view text = "0";
    if (p == 0 || std::fabs(value) > PdfTolerance(p)) {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
            std::chars_format::fixed, p == 0 ? 6 : p);
        if (r.ec != std::errc())
            return {};
        text = std::string_view(buffer, static_cast<size_t>(r.ptr - buffer));
    }
    if (text.find('.') != std::string_view::npos) {
        while (text.size() > 1 && text.back() == '0')
            text.remove_suffix(1);
        if (text.size() > 1 && text.back() == '.')
            text.remove_suffix(1);
    }
    return text;
}
