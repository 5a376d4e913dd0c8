#pragma once

#include <cstdint>

namespace RynGraphic {

// The format of a graphic, as detection decides it and a graphic answers
// it; 0 is "not recognised".
enum RyGraphicType : int32_t {
    RYGRAPHIC_NONE = 0,
    RYGRAPHIC_BMP = 1,
    RYGRAPHIC_PNG = 2,
    RYGRAPHIC_GIF = 3,
    RYGRAPHIC_TIFF = 4,
    RYGRAPHIC_JPEG = 5,
    RYGRAPHIC_WMF = 6,
    RYGRAPHIC_EMF = 7,
    RYGRAPHIC_EPS = 8,
    RYGRAPHIC_SVG = 9,
    RYGRAPHIC_CGM = 10,
    RYGRAPHIC_MATHML = 11,
    RYGRAPHIC_PDF = 12,
    RYGRAPHIC_JP2 = 13,
    RYGRAPHIC_JPX = 14,
    RYGRAPHIC_U3D = 16,
    RYGRAPHIC_CHARTML = 32,
    RYGRAPHIC_EXCEL = 34,
    RYGRAPHIC_PDFEMBED = -2,
    RYGRAPHIC_WINGDI = -3,
};

} // namespace RynGraphic
