/*
 * Gives the file-output devices a common base whose open calls end in an error that names the
 * format. Each derived constructor hands its format's name to the base, and refuse() reports that
 * name, so the devices need no error code of their own.
 */
#include <RynRender/RenderDevices.h>
#include <RynRender/RenderError.h>

namespace RynRender {

RenderFileDevice::RenderFileDevice(Formatter* formatter, const char16_t* format)
    : RenderDevice(formatter)
    , format_(format)
{
}

void RenderFileDevice::refuse() const
{
    raiseRenderError(RENDERERR_OUTPUT_NOT_SUPPORTED, format_);
}

// No writer is available yet: every format refuses to open.
void RenderFileDevice::open(std::ostream*)
{
    refuse();
}

void RenderFileDevice::open(const UnicodeString&)
{
    refuse();
}

// Nothing to complete, since the open calls above acquire nothing; RenderPDF, which owns a writer,
// defines its own finish and abort.
void RenderFileDevice::finish() {}

void RenderFileDevice::abort() {}

RenderPS::RenderPS(Formatter* formatter)
    : RenderFileDevice(formatter, u"PostScript")
{
}

RenderXPS::RenderXPS(Formatter* formatter)
    : RenderFileDevice(formatter, u"XPS")
{
}

RenderINX::RenderINX(Formatter* formatter)
    : RenderFileDevice(formatter, u"INX")
{
}

RenderMIF::RenderMIF(Formatter* formatter)
    : RenderFileDevice(formatter, u"MIF")
{
}

RenderModca::RenderModca(Formatter* formatter)
    : RenderFileDevice(formatter, u"MO:DCA")
{
}

RenderText::RenderText(Formatter* formatter)
    : RenderFileDevice(formatter, u"TEXT")
{
}

// The page range is stored as given, without checking its order or bounds.
RenderSVG::RenderSVG(Formatter* formatter, int32_t firstPage, int32_t lastPage)
    : RenderFileDevice(formatter, u"SVG")
    , firstPage_(firstPage)
    , lastPage_(lastPage)
{
}

void RenderSVG::open(const char*)
{
    refuse();
}

} // namespace RynRender
