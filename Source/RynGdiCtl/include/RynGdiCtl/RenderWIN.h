#pragma once

#include <RynGdiCtl/RynGdiCtlExport.h>

#include <RynRender/RenderDevice.h>

#include <cstdint>
#include <iosfwd>

namespace RynGdiCtl {

using icu::UnicodeString;
using RynEngine::Area;
using RynEngine::Formatter;

// A device that draws on the platform's screen, printer or metafile
// surfaces. None is available here: drawing a page raises the render
// layer's "output not supported".
class RYNGDICTL_API RenderWIN : public RynRender::RenderDevice {
public:
    explicit RenderWIN(Formatter* formatter);

    void startPage(const Area* page) override;

    // Drawing quality: text antialiasing, line-art and image smoothing.
    void setupGdiPlus(bool textAntialias, bool lineartSmoothing, bool imageSmoothing);
    void setCharacterDevice(bool on) { characterDevice_ = on; }
    bool isCharacterDevice() const { return characterDevice_; }

private:
    bool characterDevice_ = false;
    bool textAntialias_ = false;
    bool lineartSmoothing_ = false;
    bool imageSmoothing_ = false;
};

// Pages drawn into an enhanced metafile, in memory or in files.
class RYNGDICTL_API RenderEMF : public RenderWIN {
public:
    explicit RenderEMF(Formatter* formatter);

    void setOutputStream(std::ostream* stream) { stream_ = stream; }
    void setOutputFile(const UnicodeString& path, const UnicodeString& extra, bool severalFiles);
    void setClipAutoShape(bool on) { clipAutoShape_ = on; }
    void setFrameSize(bool on) { frameSize_ = on; }
    void setDrawPaper(bool on) { drawPaper_ = on; }
    // Stops the device after a failure.
    void abort() {}

private:
    std::ostream* stream_ = nullptr;
    UnicodeString path_;
    bool severalFiles_ = false;
    bool clipAutoShape_ = false;
    bool frameSize_ = false;
    bool drawPaper_ = false;
};

class RYNGDICTL_API RenderEMFExt : public RenderEMF {
public:
    explicit RenderEMFExt(Formatter* formatter);
};

} // namespace RynGdiCtl
