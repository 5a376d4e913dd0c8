#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

// The options of SVG output. So far the section's identity.
class RYNENGINE_API SVGSettings : public KwRCObject {
    KW_DECLARE_TYPE(SVGSettings, KwRCObject, 0x1B32CF1Cu)

public:
    SVGSettings();

protected:
    ~SVGSettings() override;
};

} // namespace RynEngine
