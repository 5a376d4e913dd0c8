#include "PdfShadingUse.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfFunctionLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <algorithm>

namespace RynRender {

std::array<float, 3> pdfShadingRgb(KwCommonNS::KwColor color)
{
    const uint32_t rgb = color.getRGB();
    return { static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
        static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f };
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
    f->n = 1;
    int function = 0;
    const PL_ERROR made = pl_CreateFunction(doc, f, function);
    pl_FreeFunction(doc, &f);
    if (made)
        return made;
    PL_ShadingTD s {};
    s.shadingType = geometry.type;
    s.colorFamily = components == 1 ? PL_CS_DeviceGray : PL_CS_DeviceRGB;
    s.coordsCount = geometry.type == 3 ? 6 : 4;
    std::copy(geometry.coords, geometry.coords + 6, s.coords);
    s.extend[0] = geometry.extend[0];
    s.extend[1] = geometry.extend[1];
    s.functionCount = 1;
    s.functions = &function;
    return pl_CreateShading(doc, &s, handle);
}

} // namespace RynRender
