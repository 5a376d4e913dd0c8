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

void RenderFileDevice::finish() {}

void RenderFileDevice::abort() {}

RenderPDF::RenderPDF(Formatter* formatter)
    : RenderFileDevice(formatter, u"PDF")
{
}

void RenderPDF::open(std::ostream*, const KwCommonNS::KwLength&, const KwCommonNS::KwLength&)
{
    refuse();
}

void RenderPDF::open(const UnicodeString&, const KwCommonNS::KwLength&, const KwCommonNS::KwLength&)
{
    refuse();
}

void RenderPDF::setOutputScale(const KwCommonNS::KwValue& width, const KwCommonNS::KwValue& height)
{
    outputWidth_ = width;
    outputHeight_ = height;
}

void RenderPDF::separateVolume(bool on, int32_t first, int32_t last)
{
    separateVolume_ = on;
    firstVolume_ = first;
    lastVolume_ = last;
}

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
