#pragma once

#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

#include <cstdint>

namespace KwPDFNS {

// The parameters of a colour space. The three device spaces have no
// parameters, so one object of each is made per process and shared (see
// KwPDFSharedObjects.h); the conversions come with the colour code.
class KwPDFColorSpaceParam : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFColorSpaceParam, KwCommonNS::KwRCObject)
public:
    // Colour components of the space.
    virtual int32_t componentCount() const = 0;

protected:
    ~KwPDFColorSpaceParam() override = default;
};

class KwPDFColorSpaceParamDeviceRGB : public KwPDFColorSpaceParam {
public:
    int32_t componentCount() const override { return 3; }
};

class KwPDFColorSpaceParamDeviceCMYK : public KwPDFColorSpaceParam {
public:
    int32_t componentCount() const override { return 4; }
};

class KwPDFColorSpaceParamDeviceGray : public KwPDFColorSpaceParam {
public:
    int32_t componentCount() const override { return 1; }
};

} // namespace KwPDFNS
