/*
 * Prepares two-colour gradients for the PDF writer. pdfShadingEnds turns the two colours into
 * float components, three for RGB or four for CMYK, and pdfTwoColourShading takes such components,
 * registers a function between them and then a shading that refers to it. The component count has
 * to travel with the colours, because it sets both the length of the arrays read and the colour
 * space.
 */
#include "PdfShadingUse.h"

#include "PdfLevelPolicy.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfFunctionLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <algorithm>

namespace RynRender {

std::array<float, 3> pdfShadingRgb(KwCommonNS::KwColor color)
{
    // Each channel is one byte of the packed value: 0xFF8000 gives 1, about 0.502 and 0.
    const uint32_t rgb = color.getRGB();
    return { static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
        static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f };
}

PdfShadingEnds pdfShadingEnds(KwCommonNS::KwColor start, KwCommonNS::KwColor end, int32_t rgbConversion)
{
    PdfShadingEnds ends;
    const std::array<float, 3> from = pdfShadingRgb(start), to = pdfShadingRgb(end);
    // Three values are copied into four places; for RGB the last stays 0 and components stays 3.
    std::copy(from.begin(), from.end(), ends.from.begin());
    std::copy(to.begin(), to.end(), ends.to.begin());
    // Under a CMYK-only level an RGB shading would be refused: its ends
    // are separated as every other colour of the document is.
    if (rgbConversion >= 3) {
        const PL_ColorTD a = convertRgbColorRecord(PL_ColorTD { -100, from[0], from[1], from[2], 0 }, rgbConversion);
        const PL_ColorTD b = convertRgbColorRecord(PL_ColorTD { -100, to[0], to[1], to[2], 0 }, rgbConversion);
        ends.from = { a.c1, a.c2, a.c3, a.c4 };
        ends.to = { b.c1, b.c2, b.c3, b.c4 };
        ends.components = 4;
    }
    return ends;
}

PL_ERROR pdfTwoColourShading(C_Pdf* doc, const PdfShadingGeometry& geometry, const float* from,
    const float* to, int components, int& handle)
{
    handle = 0;
    PL_FunctionTD* f = nullptr;
    if (PL_ERROR e = pl_InitFunction(doc, PL_FunExponential, 1, components, &f))
        return e;
    f->domain[1] = 1;
    f->flags = PL_FunC0 | PL_FunC1;
    std::copy(from, from + components, f->c0);
    std::copy(to, to + components, f->c1);
    // Exponent 1 makes the function a straight line: from 0.2 to 0.8 it gives 0.5 halfway.
    f->n = 1;
    int function = 0;
    const PL_ERROR made = pl_CreateFunction(doc, f, function);
    // Freed before the result is looked at, so that a failed creation releases the record too.
    pl_FreeFunction(doc, &f);
    if (made)
        return made;
    PL_ShadingTD s {};
    s.shadingType = geometry.type;
    s.colorFamily = components == 1 ? PL_CS_DeviceGray
        : components == 4           ? PL_CS_DeviceCMYK
                                    : PL_CS_DeviceRGB;
    s.coordsCount = geometry.type == 3 ? 6 : 4;
    std::copy(geometry.coords, geometry.coords + 6, s.coords);
    s.extend[0] = geometry.extend[0];
    s.extend[1] = geometry.extend[1];
    s.functionCount = 1;
    s.functions = &function;
    return pl_CreateShading(doc, &s, handle);
}

} // namespace RynRender
