#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

// The XSLT processor and its style-sheet parameters. So far the section's
// identity.
class RYNENGINE_API XSLTSettings : public KwRCObject {
    KW_DECLARE_TYPE(XSLTSettings, KwRCObject, 0x3285026Bu)

public:
    XSLTSettings();

protected:
    ~XSLTSettings() override;
};

// The command line of the external template tool. So far the section's
// identity.
class RYNENGINE_API TPLSettings : public KwRCObject {
    KW_DECLARE_TYPE(TPLSettings, KwRCObject, 0xD976DFBCu)

public:
    TPLSettings();

protected:
    ~TPLSettings() override;
};

} // namespace RynEngine
