#pragma once

// One class per PDF colour-space family, each turning its components
// (doubles, nominally 0 to 1) into RGB or CMYK through a converter. The
// families that convert through another space (ICCBased, Indexed,
// Separation, DeviceN) use a fresh default instance of it.

#include <CSConvert/Function.h>

#include <memory>
#include <string>
#include <vector>

namespace CSConvertNS {

class CSCMYConvert;

enum GfxColorSpaceMode : int {
    kCsDeviceGray = 0,
    kCsCalGray = 1,
    kCsDeviceRGB = 2,
    kCsCalRGB = 3,
    kCsDeviceCMYK = 4,
    kCsLab = 5,
    kCsICCBased = 6,
    kCsIndexed = 7,
    kCsSeparation = 8,
    kCsDeviceN = 9,
    kCsNone = 11,
};

class GfxColorSpace {
public:
    virtual ~GfxColorSpace() = default;
    virtual int getMode() const = 0;
    // False without a converter or when the space cannot convert.
    virtual bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const = 0;
    virtual bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const = 0;
    virtual int getNComps() const = 0;
    // Low 0 and range 1 for every component.
    virtual void getDefaultRanges(double* low, double* range) const;
    virtual const uint8_t* getLookup() const { return nullptr; }
    virtual int getLookupLength() const { return 0; }
    virtual int getBaseMode() const { return kCsNone; }

    // A fresh default instance of modes 0 to 5; null for the others.
    static std::unique_ptr<GfxColorSpace> create(int mode);

protected:
    GfxColorSpace() = default;
};

class GfxDeviceGrayColorSpace final : public GfxColorSpace {
public:
    int getMode() const override { return kCsDeviceGray; }
    bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const override;
    bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const override;
    int getNComps() const override { return 1; }
};

class GfxDeviceRGBColorSpace final : public GfxColorSpace {
public:
    int getMode() const override { return kCsDeviceRGB; }
    bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const override;
    bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const override;
    int getNComps() const override { return 3; }
};

class GfxDeviceCMYKColorSpace final : public GfxColorSpace {
public:
    int getMode() const override { return kCsDeviceCMYK; }
    bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const override;
    bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const override;
    int getNComps() const override { return 4; }
};

// The CIE-based families: their colour becomes XYZ, then sRGB; CMYK is the
// converter's RGB-to-CMYK of that.
class GfxCIEBasedColorSpace : public GfxColorSpace {
public:
    bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const override;
    bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const override;

    double whitePoint[3] = { 0, 0, 0 };
    double blackPoint[3] = { 0, 0, 0 };

protected:
    virtual void toXYZ(const double* in, double xyz[3]) const = 0;
};

class GfxCalGrayColorSpace final : public GfxCIEBasedColorSpace {
public:
    int getMode() const override { return kCsCalGray; }
    int getNComps() const override { return 1; }
    double gamma = 1;

protected:
    void toXYZ(const double* in, double xyz[3]) const override;
};

class GfxCalRGBColorSpace final : public GfxCIEBasedColorSpace {
public:
    int getMode() const override { return kCsCalRGB; }
    int getNComps() const override { return 3; }
    double gamma[3] = { 1, 1, 1 };
    // XA YA ZA XB YB ZB XC YC ZC
    double matrix[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };

protected:
    void toXYZ(const double* in, double xyz[3]) const override;
};

class GfxLabColorSpace final : public GfxCIEBasedColorSpace {
public:
    int getMode() const override { return kCsLab; }
    int getNComps() const override { return 3; }
    // amin amax bmin bmax
    double ranges[4] = { 0, 0, 0, 0 };

protected:
    void toXYZ(const double* in, double xyz[3]) const override;
};

// Converts through its alternate; without one, by its component count.
class GfxICCBasedColorSpace final : public GfxColorSpace {
public:
    GfxICCBasedColorSpace(int components, int alternateMode)
        : components_(components)
        , alternate_(alternateMode)
    {
    }
    int getMode() const override { return kCsICCBased; }
    bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const override;
    bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const override;
    int getNComps() const override { return components_; }

private:
    std::unique_ptr<GfxColorSpace> alternate() const;
    int components_;
    int alternate_;
};

// A step applied to a palette's bytes (a decoding filter).
class LookupFilter {
public:
    virtual ~LookupFilter() = default;
    virtual bool apply(std::vector<uint8_t>& bytes) const = 0;
};

class GfxIndexedColorSpace final : public GfxColorSpace {
public:
    GfxIndexedColorSpace(int baseMode, int highest)
        : base_(baseMode)
        , highest_(highest)
    {
    }
    int getMode() const override { return kCsIndexed; }
    // The components are those of the base (the palette entry already
    // looked up).
    bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const override;
    bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const override;
    int getNComps() const override { return 1; }
    const uint8_t* getLookup() const override { return lookup_.data(); }
    int getLookupLength() const override { return static_cast<int>(lookup_.size()); }
    int getBaseMode() const override { return base_; }
    int highest() const { return highest_; }

    // hex: two characters a byte (a non-digit counts as 0), when the space
    // has no filters; otherwise the bytes, then each filter in order. False
    // when a filter fails.
    bool setLookup(size_t length, const uint8_t* bytes, bool hex);
    void addFilter(std::unique_ptr<LookupFilter> filter) { filters_.push_back(std::move(filter)); }
    std::string name;

private:
    int base_;
    int highest_;
    std::vector<uint8_t> lookup_;
    std::vector<std::unique_ptr<LookupFilter>> filters_;
};

// Separation (one colorant) and DeviceN (several): the tint function maps
// the components to the alternate's, which converts them.
class GfxSeparationColorSpace : public GfxColorSpace {
public:
    GfxSeparationColorSpace(std::string colorant, int alternateMode, std::unique_ptr<Function> tint)
        : alternate_(alternateMode)
        , tint_(std::move(tint))
    {
        names_.push_back(std::move(colorant));
    }
    int getMode() const override { return kCsSeparation; }
    bool toCMYK(const double* in, double out[4], CSCMYConvert* converter) const override;
    bool toRGB(const double* in, double out[3], CSCMYConvert* converter) const override;
    int getNComps() const override { return 1; }
    int getAltMode() const { return alternate_; }
    const std::string& colorant(int i = 0) const { return names_.at(static_cast<size_t>(i)); }

protected:
    GfxSeparationColorSpace(
        std::vector<std::string> names, int alternateMode, std::unique_ptr<Function> tint)
        : names_(std::move(names))
        , alternate_(alternateMode)
        , tint_(std::move(tint))
    {
    }
    // The alternate's components for in; null when the function fails.
    std::unique_ptr<GfxColorSpace> tintToAlternate(const double* in, double* alt) const;
    std::vector<std::string> names_;
    int alternate_;
    std::unique_ptr<Function> tint_;
};

class GfxDeviceNColorSpace final : public GfxSeparationColorSpace {
public:
    // At most eight colorants.
    GfxDeviceNColorSpace(
        std::vector<std::string> colorants, int alternateMode, std::unique_ptr<Function> tint)
        : GfxSeparationColorSpace(std::move(colorants), alternateMode, std::move(tint))
    {
        if (names_.size() > 8)
            names_.resize(8);
    }
    int getMode() const override { return kCsDeviceN; }
    int getNComps() const override { return static_cast<int>(names_.size()); }
};

} // namespace CSConvertNS
