#include <RynRender/RenderDevice.h>
#include <RynRender/RenderError.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

namespace RynRender {

using namespace KwCommonNS;

RenderDevice::RenderDevice(Formatter* formatter)
    : formatter_(formatter)
{
}

RenderDevice::~RenderDevice() = default;

void RenderDevice::reportNonFinite(const Area* area)
{
    if (area == lastNonFinite_)
        return;
    lastNonFinite_ = area;
    Formatter* formatter = getFormatter();
    if (!formatter)
        return;
    UnicodeString text(u"A coordinate is not a finite number; the drawing was skipped: ");
    int32_t line = -1, column = -1;
    if (const RynEngine::FObject* fo = area ? area->getGeneratedBy() : nullptr) {
        text += fo->getNodeName();
        line = fo->getSourceLineNumber();
        column = fo->getSourceColumnNumber();
    } else if (area) {
        // An area read from an area-tree file is an element of that file.
        text += area->getAreaLocalName().toString();
        line = area->getSourceLineNumber();
        column = area->getSourceColumnNumber();
    }
    formatter->pushError(KwError(RENDERERR_NON_FINITE, text, u"RynRender", line, column));
}

void RenderDevice::startPage(const Area*) {}
void RenderDevice::endPage(const Area*) {}
void RenderDevice::saveDevice(bool) {}
void RenderDevice::restoreDevice(bool) {}
bool RenderDevice::isVisible(const LengthRect&) const { return true; }
void RenderDevice::setAreaInfo(const Area*) {}
void RenderDevice::drawTextArea(const Area*) {}
void RenderDevice::drawFillRect(const LengthRect&, KwColor) {}
void RenderDevice::clearPath() {}
void RenderDevice::closePath() {}
void RenderDevice::moveTo(const LengthPoint&) {}
void RenderDevice::lineTo(const LengthPoint&) {}
void RenderDevice::setFillMode(FILLMODE) {}
void RenderDevice::setFillColor(KwColor) {}
void RenderDevice::setStrokeLine(KwColor, KwLength, const KwLength*, int, KwLength) {}
void RenderDevice::setLineCap(LINECAP) {}
void RenderDevice::setLineJoin(LINEJOIN) {}
void RenderDevice::strokePath(bool) {}
void RenderDevice::fillPath() {}
void RenderDevice::clipPath() {}

void RenderDevice::rectangle(const LengthRect& rect)
{
    moveTo(LengthPoint(rect.left, rect.top));
    lineTo(LengthPoint(rect.right, rect.top));
    lineTo(LengthPoint(rect.right, rect.bottom));
    lineTo(LengthPoint(rect.left, rect.bottom));
    closePath();
}

void RenderDevice::drawTestBorder(const LengthRect& rect)
{
    if (testBorderColor_.isTransparent())
        return;
    clearPath();
    setStrokeLine(testBorderColor_, KwLength::fromPoints(0.5f), nullptr, 0, KwLength(0));
    rectangle(rect);
    strokePath(false);
}

namespace {

LengthPoint between(const LengthPoint& a, const LengthPoint& b, float t)
{
    return LengthPoint(KwLength::fromPoints(a.x.getValue() + (b.x.getValue() - a.x.getValue()) * t),
        KwLength::fromPoints(a.y.getValue() + (b.y.getValue() - a.y.getValue()) * t));
}

void quad(RenderDevice* d, const LengthPoint& a, const LengthPoint& b, const LengthPoint& c,
    const LengthPoint& e)
{
    d->clearPath();
    d->moveTo(a);
    d->lineTo(b);
    d->lineTo(c);
    d->lineTo(e);
    d->closePath();
}

// The band of the side's trapezoid between the fractions from and to of
// its width (0 the outer edge, 1 the inner edge).
void band(RenderDevice* d, const BorderPoints& p, float from, float to)
{
    quad(d, between(p.outer[0], p.inner[0], from), between(p.outer[1], p.inner[1], from),
        between(p.outer[1], p.inner[1], to), between(p.outer[0], p.inner[0], to));
    d->fillPath();
}

} // namespace

void RenderDevice::drawBorder(const BorderPoints& p, const BorderInfo& info)
{
    const RynEngine::RyBorderInfo& b = info.border;
    if (!b.isVisible())
        return;
    const float width = b.getWidth().getValue();
    const KwName style = b.getStyle();
    setFillColor(b.getColor());
    if (style == KwName(KN_double) && width >= 3 * 0.25f) {
        band(this, p, 0, 1.0f / 3);
        band(this, p, 2.0f / 3, 1);
        return;
    }
    const bool dashed = style == KwName(KN_dashed);
    if (!dashed && style != KwName(KN_dotted)) {
        // Solid, and the three-dimensional styles drawn flat.
        band(this, p, 0, 1);
        return;
    }
    // Dashes and dots run along the middle of the side, clipped to the
    // trapezoid so that the corners stay mitred.
    saveDevice(false);
    quad(this, p.outer[0], p.outer[1], p.inner[1], p.inner[0]);
    clipPath();
    const RynEngine::RySideEnum side = info.side.getIndex();
    const bool horizontal = side == RynEngine::RY_SIDE_TOP || side == RynEngine::RY_SIDE_BOTTOM;
    LengthPoint from = p.outer[0], to = p.outer[1];
    if (horizontal) {
        from.y = to.y = KwLength::fromPoints((p.outer[0].y.getValue() + p.inner[0].y.getValue()) / 2);
    } else {
        from.x = to.x = KwLength::fromPoints((p.outer[0].x.getValue() + p.inner[0].x.getValue()) / 2);
    }
    KwLength pattern[2];
    if (dashed) {
        pattern[0] = pattern[1] = KwLength::fromPoints(3 * width);
        setLineCap(LINECAP_BUTT);
    } else {
        pattern[0] = KwLength(0);
        pattern[1] = KwLength::fromPoints(2 * width);
        setLineCap(LINECAP_ROUND);
    }
    setStrokeLine(b.getColor(), b.getWidth(), pattern, 2, KwLength(0));
    clearPath();
    moveTo(from);
    lineTo(to);
    strokePath(false);
    restoreDevice(false);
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
    case RENDERERR_OUTPUT_OPEN:
        text = u"Cannot open the output.";
        break;
    case RENDERERR_WRITER:
        text = u"The output writer failed.";
        break;
    case RENDERERR_NOT_AVAILABLE:
        text = u"Not available on this platform.";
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
