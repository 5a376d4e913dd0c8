#pragma once

#include <RynRender/RynRenderExport.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

namespace RynEngine {
class Area;
class Formatter;
}

namespace RynRender {

using icu::UnicodeString;
using RynEngine::Area;
using RynEngine::Formatter;

// The base of every output device: it holds the formatter whose pages it
// draws (counted, until destruction). A device is used by one thread and
// takes no lock.
class RYNRENDER_API RenderDevice {
public:
    explicit RenderDevice(Formatter* formatter);
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    Formatter* getFormatter() const { return formatter_.get(); }

    // A page begins and ends; renderPage brackets every page with them.
    virtual void startPage(const Area* page);
    virtual void endPage(const Area* page);

    // Resolves relative links of the output; set before a PDF or printer
    // device is opened.
    UnicodeString baseURI;

private:
    KwCommonNS::KwPtr<Formatter> formatter_;
};

// Draws one complete page on the device, on the caller's thread. Keeps no
// pointer into the page once it returns.
RYNRENDER_API void renderPage(RenderDevice* device, const Area* page);

} // namespace RynRender
