#pragma once

#include <RynGraphic/MathMLDraw.h>
#include <RynGraphic/MathMLScale.h>

#include <unicode/unistr.h>

#include <vector>

namespace RynGraphicMathML {

// Eleven delimiters are drawn as filled polygons rather than as glyphs, so
// that they stay crisp at any height and width: the double vertical bar,
// the top and bottom brackets, both square brackets, floors, ceilings and
// angle brackets. The text layout asks isDrawnDelimiter of a run's text,
// builds the shape with layoutDrawnDelimiter, appends the polygons to the
// element's draw list and takes the returned width as the run's advance.
//
// The table of the eleven characters is constant: no lock, nothing built
// at run time.

// The ascent share of the delimiter's box that the text layout passes.
constexpr double kDrawnDelimiterAscent = 0.7836909890174866;

// Whether the whole text is one of the eleven characters.
bool isDrawnDelimiter(const icu::UnicodeString& text);

// Replaces the polygons with the shape of the delimiter text at point P
// (the baseline start, y downward) and answers its advance width. size is
// the run's em size in layout units (the top bracket's only), a the ascent
// share, b the element's em ratio, and the scale's horizontal and vertical
// factors stretch the shape. A text that is no drawn delimiter leaves the
// polygons alone and answers 0.
double layoutDrawnDelimiter(std::vector<MathMLPolygon>& polygons, const icu::UnicodeString& text,
    const MathMLPoint& point, double size, double a, double b, const MathMLScale& scale);

} // namespace RynGraphicMathML
