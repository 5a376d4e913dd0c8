#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

class RySettings;

// The options of PDF output. So far the section's identity; its options
// and version rules come with the PDF output settings.
class RYNENGINE_API PDFSettings : public KwRCObject {
    KW_DECLARE_TYPE(PDFSettings, KwRCObject, 0x0F09F31Du)

public:
    // The settings object the section belongs to (not counted).
    explicit PDFSettings(RySettings* settings);

    RySettings* getSettings() const { return settings_; }

protected:
    ~PDFSettings() override;

private:
    RySettings* settings_;
};

} // namespace RynEngine
