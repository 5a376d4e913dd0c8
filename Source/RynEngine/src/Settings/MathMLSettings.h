#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <memory>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS

namespace RynGraphic {
class MathMLSettingMap;
}

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// The layout options of MathML, kept in the graphic library's setting map,
// which is handed to the graphic loader. The map's error queue is the
// queue of the settings.
class RYNENGINE_API MathMLSettings : public KwRCObject {
    KW_DECLARE_TYPE(MathMLSettings, KwRCObject, 0xDC262C22u)

public:
    // A map with its defaults.
    MathMLSettings();

    RynGraphic::MathMLSettingMap* getSettingMap() const { return map_.get(); }
    const RynGraphic::MathMLSettingMap* getMathMLSetting() const { return map_.get(); }
    // The map's value of the key in the group; the null value when absent.
    KwValue getSettingValue(const UnicodeString& group, KwName key) const;
    // The map's built-in defaults; its error queue stays.
    void init();
    // Reads the "mathml" element with the parser on its start tag, from
    // the defaults: options the section leaves out take their defaults.
    // Stops at the element's end tag. User dictionaries that fail to load
    // are queued as errors.
    void load(KwXmlParser* parser);
    // Writes the whole "mathml" element.
    void save(KwXmlSerializer* serializer) const;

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
