#include <RynRender/RenderDevice.h>
#include <RynRender/RenderError.h>

#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

namespace RynRender {

RenderDevice::RenderDevice(Formatter* formatter)
    : formatter_(formatter)
{
}

RenderDevice::~RenderDevice() = default;

void RenderDevice::startPage(const Area*) {}

void RenderDevice::endPage(const Area*) {}

void renderPage(RenderDevice* device, const Area* page)
{
    // The walk over the page's areas comes with the drawing devices; so far
    // a page is its bracket.
    device->startPage(page);
    device->endPage(page);
}

void raiseRenderError(int32_t code, const UnicodeString& detail)
{
    UnicodeString text;
    switch (code) {
    case RENDERERR_PRINT_CANCELED:
        text = u"Printing was canceled.";
        break;
    case RENDERERR_PRINTER_OPEN:
        text = u"Cannot open the printer.";
        break;
    case RENDERERR_OUTPUT_NOT_SUPPORTED:
        text = u"Output not supported.";
        break;
    default:
        text = u"Rendering error.";
        break;
    }
    if (!detail.isEmpty())
        text += UnicodeString(u"\n") + detail;
    throw KwCommonNS::KwError(code, text, u"RynRender");
}

} // namespace RynRender
