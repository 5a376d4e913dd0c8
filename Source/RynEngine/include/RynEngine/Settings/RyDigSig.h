#pragma once

#include <RynEngine/RynEngineExport.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwObject.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

// The door to the separately installed signing module and its settings
// program. Neither is installed on this platform, so every query answers
// that signing is not available and nothing is signed.
class RYNENGINE_API RyDigSig : public KwRCObject {
    KW_DECLARE_TYPE(RyDigSig, KwRCObject, 0x69C0F3FEu)

public:
    RyDigSig() = default;

    // The settings program was found (never here).
    bool isEnableEXE() const { return !settingExe_.isEmpty(); }
    UnicodeString getSealSettingExe() const { return settingExe_.getLocalPath(); }
    // A module is bound and its status is not negative (never here).
    bool isEnableAPI() const { return false; }
    // The status of the module's settings: 1 (not loaded) without a module.
    int32_t loadSettings(bool force);

protected:
    ~RyDigSig() override;

private:
    RynCommon::RyUri settingExe_;
    int32_t status_ = 1;
};

} // namespace RynEngine
