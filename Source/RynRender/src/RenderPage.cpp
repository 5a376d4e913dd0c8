#include <RynRender/RenderDevice.h>

#include <RynEngine/AreaTree/Area.h>

#include <algorithm>
#include <vector>

namespace RynRender {

using namespace KwCommonNS;

using RynEngine::RyBorderInfo;
using RynEngine::RySide;

namespace {

LengthPoint pt(float x, float y)
{
    return LengthPoint(KwLength::fromPoints(x), KwLength::fromPoints(y));
}

// The four sides of an area's border, each a trapezoid mitred by the
// widths of its neighbours.
void drawBorders(RenderDevice* device, const Area* area, const RynEngine::RyBorder* border)
{
    const RyBorderInfo top(border, RySide(RynEngine::RY_SIDE_TOP));
    const RyBorderInfo right(border, RySide(RynEngine::RY_SIDE_RIGHT));
    const RyBorderInfo bottom(border, RySide(RynEngine::RY_SIDE_BOTTOM));
    const RyBorderInfo left(border, RySide(RynEngine::RY_SIDE_LEFT));
    if (!top.isVisible() && !right.isVisible() && !bottom.isVisible() && !left.isVisible())
        return;
    const LengthRect r = area->getBorderRect();
    const float l = r.left.getValue(), t = r.top.getValue();
    const float rr = r.right.getValue(), b = r.bottom.getValue();
    const float wt = top.getWidth().getValue(), wr = right.getWidth().getValue();
    const float wb = bottom.getWidth().getValue(), wl = left.getWidth().getValue();
    if (top.isVisible())
        device->drawBorder({ { pt(l, t), pt(rr, t) }, { pt(l + wl, t + wt), pt(rr - wr, t + wt) } },
            { top, RySide(RynEngine::RY_SIDE_TOP) });
    if (right.isVisible())
        device->drawBorder({ { pt(rr, t), pt(rr, b) }, { pt(rr - wr, t + wt), pt(rr - wr, b - wb) } },
            { right, RySide(RynEngine::RY_SIDE_RIGHT) });
    if (bottom.isVisible())
        device->drawBorder({ { pt(l, b), pt(rr, b) }, { pt(l + wl, b - wb), pt(rr - wr, b - wb) } },
            { bottom, RySide(RynEngine::RY_SIDE_BOTTOM) });
    if (left.isVisible())
        device->drawBorder({ { pt(l, t), pt(l, b) }, { pt(l + wl, t + wt), pt(l + wl, b - wb) } },
            { left, RySide(RynEngine::RY_SIDE_LEFT) });
}

void drawArea(RenderDevice* device, const Area* area);

// Children in tree order; positioned areas with a z-index other than 0
// follow in a second pass, stably sorted by their z-index.
void drawChildren(RenderDevice* device, const Area* area)
{
    std::vector<const Area*> stacked;
    for (const Area* child = area->getFirstChildArea(); child; child = child->getNextSiblingArea()) {
        if (child->isGlyphArea())
            continue;
        if (child->isAbsolute() && child->getZIndex() != 0) {
            stacked.push_back(child);
            continue;
        }
        drawArea(device, child);
    }
    std::stable_sort(stacked.begin(), stacked.end(),
        [](const Area* a, const Area* b) { return a->getZIndex() < b->getZIndex(); });
    for (const Area* child : stacked)
        drawArea(device, child);
}

void drawArea(RenderDevice* device, const Area* area)
{
    if (area->isSuppressed())
        return;
    const bool shown = area->getVisibility() != KwName(KN_hidden);
    if (shown) {
        device->setAreaInfo(area);
        if (const RynEngine::RyBackground* background = area->getBackground()) {
            const KwColor color = background->getColor();
            if (!color.isTransparent())
                device->drawFillRect(background->getClipRect(0), color);
        }
        if (const RynEngine::RyBorder* border = area->getBorder())
            drawBorders(device, area, border);
        if (!device->getTestBorderColor().isTransparent())
            device->drawTestBorder(area->getBorderRect());
        if (area->isText()) {
            device->drawTextArea(area);
            return;
        }
    }
    drawChildren(device, area);
}

} // namespace

void renderPage(RenderDevice* device, const Area* page)
{
    device->startPage(page);
    drawArea(device, page);
    device->endPage(page);
}

} // namespace RynRender
