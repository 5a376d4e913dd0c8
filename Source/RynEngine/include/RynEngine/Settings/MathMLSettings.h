#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwObject.h>

#include <memory>

namespace RynGraphic {
class MathMLSettingMap;
}

namespace RynEngine {

using namespace KwCommonNS;

// The layout options of MathML, kept in the graphic library's setting map,
// which is handed to the graphic loader. The map's error queue is the
// queue of the settings.
class RYNENGINE_API MathMLSettings : public KwRCObject {
    KW_DECLARE_TYPE(MathMLSettings, KwRCObject, 0xDC262C22u)

public:
    // A map with its defaults.
    MathMLSettings();

    RynGraphic::MathMLSettingMap* getSettingMap() const { return map_.get(); }

    void pushError(const KwError& error);
    bool hasError() const;
    KwError getError() const;
    KwError popError();
    void clearError();

protected:
    ~MathMLSettings() override;

private:
    std::unique_ptr<RynGraphic::MathMLSettingMap> map_;
};

} // namespace RynEngine
