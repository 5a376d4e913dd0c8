#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// The options that steer formatting itself, whatever the output. The
// settings root reads and writes the fields; setters apply the acceptance
// rules of each option and leave a refused value's option unchanged.
class RYNENGINE_API FormatterSettings : public KwRCObject {
    KW_DECLARE_TYPE(FormatterSettings, KwRCObject, 0x27AC5A24u)

public:
    // Every member empty; init gives the defaults.
    FormatterSettings();
    FormatterSettings(const FormatterSettings& other);

protected:
    ~FormatterSettings() override;

private:
    friend class RySettings;

    void init();

    void setHtmlDefaultCharset(const UnicodeString& charset) { htmlDefaultCharset_ = charset; }
    // Only the names html and xhtml are stored.
    void setAutoFormatterType(KwName type);

    UnicodeString htmlDefaultCharset_;
    KwName autoFormatterType_;
};

} // namespace RynEngine
