#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

// The small sections of the text, PostScript, MIF and INX outputs and of
// the scaling of CGM pictures. So far their identities.

class RYNENGINE_API TEXTSettings : public KwRCObject {
    KW_DECLARE_TYPE(TEXTSettings, KwRCObject, 0x5AECF5DDu)

public:
    TEXTSettings();

protected:
    ~TEXTSettings() override;
};

class RYNENGINE_API PSSettings : public KwRCObject {
    KW_DECLARE_TYPE(PSSettings, KwRCObject, 0xC5B522CFu)

public:
    PSSettings();

protected:
    ~PSSettings() override;
};

class RYNENGINE_API MIFSettings : public KwRCObject {
    KW_DECLARE_TYPE(MIFSettings, KwRCObject, 0x9CA3E19Cu)

public:
    MIFSettings();

protected:
    ~MIFSettings() override;
};

class RYNENGINE_API INXSettings : public KwRCObject {
    KW_DECLARE_TYPE(INXSettings, KwRCObject, 0xEE0137DCu)

public:
    INXSettings();

protected:
    ~INXSettings() override;
};

class RYNENGINE_API CgmSettings : public KwRCObject {
    KW_DECLARE_TYPE(CgmSettings, KwRCObject, 0xB877F5B4u)

public:
    CgmSettings();

protected:
    ~CgmSettings() override;
};

} // namespace RynEngine
