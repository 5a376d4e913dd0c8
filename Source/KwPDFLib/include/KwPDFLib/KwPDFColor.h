#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

namespace KwPDFNS {

using icu::UnicodeString;

// A colour value of the library: one KwColor. The base of the CIE-based,
// ICC-based, Separation, DeviceN and Pattern colours. Each constructor
// makes the KwColor from the same arguments.
class KWPDF_API KwPDFColor : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFColor, KwCommonNS::KwRCObject)
public:
    using KwColor = KwCommonNS::KwColor;

    KwPDFColor() = default;
    explicit KwPDFColor(unsigned int packed);
    explicit KwPDFColor(KwColor::RGBCOLOR rgb);
    KwPDFColor(int r, int g, int b);
    explicit KwPDFColor(const KwCommonNS::KwValue& value);
    explicit KwPDFColor(KwCommonNS::KwName name);
    explicit KwPDFColor(float gray);
    KwPDFColor(float c, float m, float y, float k);
    // CMYK whose display colour is packedRgb.
    KwPDFColor(float c, float m, float y, float k, unsigned int packedRgb);
    // An alternate colour and a tint, or four values.
    KwPDFColor(const KwColor& alternate, float tint);
    KwPDFColor(const KwColor& alternate, float v1, float v2, float v3, float v4);
    // Separations: alternate, colourant name and one, four or five values.
    KwPDFColor(const KwColor& alternate, const UnicodeString& name, float tint);
    KwPDFColor(const KwColor& alternate, const UnicodeString& name, float v1, float v2, float v3, float v4);
    KwPDFColor(const KwColor& alternate, const UnicodeString& name, float v1, float v2, float v3, float v4,
        float v5);
    KwPDFColor(const UnicodeString& name, float tint);
    KwPDFColor(const UnicodeString& name, float v1, float v2, float v3, float v4, float v5);

    const KwColor& getColor() const { return color_; }
    // The colour's first word is a plain RGB value (colour kind 0).
    bool isRGBColorValue() const { return color_.getValue() < 0x1000000u; }
    // x × 255 in 8.8 fixed point: 0 for x ≤ 0, 0xFF00 for x ≥ 1, else
    // x × 255 × 256 truncated.
    static int roundFixpoint(float x);

protected:
    ~KwPDFColor() override = default;

private:
    KwColor color_;
};

} // namespace KwPDFNS
