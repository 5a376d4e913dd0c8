#pragma once

// Pixels of a page drawn through the writer, as pdftoppm renders it at 72
// dpi on a 200 by 200 point page: pixel (x, y) covers the point (x + 0.5,
// 199.5 - y).

#include "PdfPageDoc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>

namespace PdfPixels {

using Rgb = std::array<int, 3>;
constexpr Rgb kWhite { 255, 255, 255 };
constexpr Rgb kBlack { 0, 0, 0 };

// The colour at point (x, y) of the page, y from the bottom.
inline Rgb at(const PpmImage& image, int x, int y)
{
    return image.rgb(x, 199 - y);
}

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 2)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    }
    return true;
}

inline ::testing::AssertionResult pixelIs(
    const PpmImage& image, int x, int y, const Rgb& want, int tolerance = 2)
{
    const Rgb got = at(image, x, y);
    if (near(got, want, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "pixel at (" << x << ", " << y << ") is " << got[0] << " " << got[1] << " " << got[2]
        << ", want " << want[0] << " " << want[1] << " " << want[2];
}

// Draws one page of 200 by 200 points and renders it.
inline bool draw(const std::string& name, PpmImage& image,
    const std::function<void(C_Pdf*)>& drawing, PL_CoordTypeE coord = PL_CoordBottomUp)
{
    PdfPageDoc d(coord, 200, 200);
    EXPECT_EQ(pl_CreatePage(d.doc), 0);
    drawing(d.doc);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    return renderFirstPage(d.close(), name, image);
}

} // namespace PdfPixels

#define DRAW_OR_SKIP(name, image, ...)                                                             \
    if (!PdfPixels::draw(name, image, __VA_ARGS__))                                                \
    GTEST_SKIP() << "qpdf or pdftoppm is not installed"
