#pragma once

#include <RynSvgOut/SVGMatrix.h>
#include <RynSvgOut/SvgExport.h>

#include <unicode/unistr.h>

namespace RynSvgOutNS {

using icu::UnicodeString;

// The text of a plain number: the shortest decimal that reads back as the
// same float.
RYNSVGOUT_API UnicodeString svgNumberText(float v);

// The text of a transform attribute for the matrix by its class:
// translate, scale, rotate, skewX, skewY or matrix; empty for the identity
// and for a transform that changes nothing.
RYNSVGOUT_API UnicodeString toTransformString(SVGMatrix m);

} // namespace RynSvgOutNS
