#pragma once

#include <array>
#include <string>
#include <vector>

namespace RynPageImportNS {

// The six numbers a b c d e f of a placement matrix.
using Matrix6 = std::array<float, 6>;
// x1 y1 x2 y2.
using Rect4 = std::array<float, 4>;

// (a·x + c·y + e, b·x + d·y + f) in single precision, for each point of a
// list of x y pairs.
void transformPoints(std::vector<float>& xy, const Matrix6& m);
// Both corners transformed; values within 0.0001 of 0 become 0; with
// normalize the corners are ordered.
Rect4 transformRect(const Rect4& r, const Matrix6& m, bool normalize);
// The rectangle turned about its upper-left corner as a NoRotate
// annotation turns on a page rotated by rotation degrees.
Rect4 rotateForNoRotate(const Rect4& r, int rotation);
// The linear part of m applied before the matrix mm (six numbers).
Matrix6 multiplyLinear(const Matrix6& m, const Matrix6& mm);
// The font sizes of a default-appearance string's Tf operators scaled by
// the matrix's scale (the first non-zero of a, d, b, c).
void scaleFontSize(std::string& appearance, const Matrix6& m);
// A number as the copy writes it: six significant digits, general form.
void appendGeneral(std::string& text, float value);

} // namespace RynPageImportNS
