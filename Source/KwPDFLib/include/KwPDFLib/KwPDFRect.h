#pragma once

namespace KwPDFNS {

// The four numbers of a PDF rectangle array in the order read (x1, y1, x2,
// y2), not normalised.
struct KwPDFRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    KwPDFRect() = default;
    KwPDFRect(float a, float b, float c, float d)
        : x1(a)
        , y1(b)
        , x2(c)
        , y2(d)
    {
    }
    friend bool operator==(const KwPDFRect& a, const KwPDFRect& b)
    {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    }
    friend bool operator!=(const KwPDFRect& a, const KwPDFRect& b) { return !(a == b); }
};

// One circle of a radial shading.
struct KwPDFRadial {
    float x = 0, y = 0, radius = 0;
};

} // namespace KwPDFNS
