#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

// The layout options of MathML, kept in the graphic control's setting map;
// its error queue is the queue of the settings.
class RYNENGINE_API MathMLSettings : public KwRCObject {
    KW_DECLARE_TYPE(MathMLSettings, KwRCObject, 0xDC262C22u)

public:
    MathMLSettings();

protected:
    ~MathMLSettings() override;
};

} // namespace RynEngine
