#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

// The options of SVG output. So far the section's identity and its gzip
// compression switch.
class RYNENGINE_API SVGSettings : public KwRCObject {
    KW_DECLARE_TYPE(SVGSettings, KwRCObject, 0x1B32CF1Cu)

public:
    SVGSettings();

    // Whether SVG files are written gzip-compressed (default false).
    bool isGzipCompression() const { return gzipCompression_; }
    void setGzipCompression(bool on) { gzipCompression_ = on; }

protected:
    ~SVGSettings() override;

private:
    bool gzipCompression_ = false;
};

} // namespace RynEngine
