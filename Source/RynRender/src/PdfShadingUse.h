#pragma once

// Two-colour shadings of the render layer as the PDF writer takes them: an
// exponential function from one colour to the other (RGB, or gray for the
// opacity of a soft mask) over an axial or radial shading.

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwColor.h>

#include <array>

namespace RynRender {

// An axial (type 2: x0 y0 x1 y1) or radial (type 3: x0 y0 r0 x1 y1 r1)
// geometry in the writer's user space, and its extend flags.
struct PdfShadingGeometry {
    int32_t type = 2;
    float coords[6] = {};
    bool extend[2] = { false, false };
};

// The display colour of a KwColor as RGB components 0 to 1.
std::array<float, 3> pdfShadingRgb(KwCommonNS::KwColor color);

// The end colours of a shading as the level writes them: RGB, or CMYK
// (four components) when the RGB conversion turns every colour to CMYK.
struct PdfShadingEnds {
    std::array<float, 4> from {}, to {};
    int components = 3;
};
PdfShadingEnds pdfShadingEnds(KwCommonNS::KwColor start, KwCommonNS::KwColor end, int32_t rgbConversion);

// Registers the shading from one colour to the other (components 1 for
// gray, 3 for RGB, 4 for CMYK) in the current stream; handle receives it. The
// writer's error otherwise.
PL_ERROR pdfTwoColourShading(C_Pdf* doc, const PdfShadingGeometry& geometry, const float* from,
    const float* to, int components, int& handle);

} // namespace RynRender
