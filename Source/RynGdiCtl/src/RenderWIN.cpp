/*
 * Stands in for the platform's drawing surfaces: settings are accepted and stored, but starting a
 * page or opening a printer raises a render error. The metafile and printer devices do not
 * override the page start, so they fail in the same way.
 */
#include <RynGdiCtl/RenderPRN.h>
#include <RynGdiCtl/RenderWIN.h>
#include <RynGdiCtl/RyGpGraphics.h>

#include <RynRender/RenderError.h>

namespace RynGdiCtl {

bool RyGpGraphics::isGdiplusAvailable()
{
    return false;
}

void RyGpGraphics::terminateGdiplus() {}

RenderWIN::RenderWIN(Formatter* formatter)
    : RenderDevice(formatter)
{
}

void RenderWIN::startPage(const Area*)
{
    // The page is never looked at; the error always carries "EMF", whichever derived device was
    // asked.
    RynRender::raiseRenderError(RynRender::RENDERERR_OUTPUT_NOT_SUPPORTED, u"EMF");
}

void RenderWIN::setupGdiPlus(bool textAntialias, bool lineartSmoothing, bool imageSmoothing)
{
    textAntialias_ = textAntialias;
    lineartSmoothing_ = lineartSmoothing;
    imageSmoothing_ = imageSmoothing;
}

RenderEMF::RenderEMF(Formatter* formatter)
    : RenderWIN(formatter)
{
}

void RenderEMF::setOutputFile(const UnicodeString& path, const UnicodeString&, bool severalFiles)
{
    path_ = path;
    severalFiles_ = severalFiles;
}

RenderEMFExt::RenderEMFExt(Formatter* formatter)
    : RenderEMF(formatter)
{
}

UnicodeString RenderPRN::getDefaultPrinter()
{
    return UnicodeString();
}

void* RenderPRN::getPrinterDevice(UnicodeString& printerName, Formatter*, int32_t&, int32_t&,
    int32_t&, bool*, bool, const void*)
{
    // The name is the caller's own variable, so "@STDPRN" is replaced there too, by an empty name.
    if (printerName.isEmpty() || printerName == u"@STDPRN")
        printerName = getDefaultPrinter();
    RynRender::raiseRenderError(RynRender::RENDERERR_PRINTER_OPEN, printerName);
}

} // namespace RynGdiCtl
