#include <RynRender/RenderDevice.h>

#include "LeaderRule.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/LineLayout/TextArea.h>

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
LengthRect onPage(const RenderDevice* device, const LengthRect& r)
{
    const LengthPoint& o = device->getFrameOrigin();
    return LengthRect(r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y);
}

void drawBorders(RenderDevice* device, const Area* area, const RynEngine::RyBorder* border)
{
    const RyBorderInfo top(border, RySide(RynEngine::RY_SIDE_TOP));
    const RyBorderInfo right(border, RySide(RynEngine::RY_SIDE_RIGHT));
    const RyBorderInfo bottom(border, RySide(RynEngine::RY_SIDE_BOTTOM));
    const RyBorderInfo left(border, RySide(RynEngine::RY_SIDE_LEFT));
    if (!top.isVisible() && !right.isVisible() && !bottom.isVisible() && !left.isVisible())
        return;
    const LengthRect r = onPage(device, area->getBorderRect());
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

// A viewport whose overflow is hidden or scroll shows its content only
// inside its clip rectangle: the clip property's when given (relative to
// the content rectangle), else the padding rectangle. Answers whether a
// clip was set, inside a saved state the caller restores.
bool clipViewport(RenderDevice* device, const Area* area)
{
    if (!area->isViewportArea())
        return false;
    const KwName overflow = area->getOverflow();
    if (overflow != KwName(KN_hidden) && overflow != KwName(KN_scroll))
        return false;
    LengthRect clip = area->getClipRect();
    if (clip.right < clip.left || clip.bottom < clip.top) {
        clip = area->getPaddingRect();
    } else {
        const LengthRect content = area->getContentRect();
        clip = LengthRect(content.left + clip.left, content.top + clip.top, content.left + clip.right,
            content.top + clip.bottom);
    }
    device->saveDevice(false);
    device->clearPath();
    device->rectangle(onPage(device, clip));
    device->clipPath();
    return true;
}

// The text that stands for an inline object (U+FFFC) beside the object's
// own areas: line layout measures the junctions with it, and the object
// draws itself. Read back from an area-tree file it is known by its text
// standing directly in the object's viewport (real text lies in lines).
bool isObjectPlaceholder(const Area* area)
{
    if (const auto* text = kw_cast<RynEngine::TextArea>(area))
        if (text->hasTextFlag(RynEngine::TextAreaFlag::OBJECT_PLACEHOLDER))
            return true;
    const Area* parent = area->getParentArea();
    return area->isLoaded() && parent && parent->isViewportArea()
        && area->getText() == UnicodeString(char16_t(0xFFFC));
}

// The children of an area being drawn: the frame and clip it set for them,
// and how far they are drawn. Children come in tree order; positioned
// areas with a z-index other than 0 follow in a second pass, stably sorted
// by their z-index. The children of a reference area are placed in its
// content rectangle.
struct OpenArea {
    const Area* next = nullptr; // the next child of the first pass
    std::vector<const Area*> stacked;
    size_t stackedNext = 0;
    bool sorted = false;
    bool clipped = false;
    LengthPoint frame;
};

// Draws the area's own background, borders and text; answers whether its
// children are to be drawn.
bool drawOwn(RenderDevice* device, const Area* area)
{
    if (area->isSuppressed() || (area->isText() && isObjectPlaceholder(area)))
        return false;
    const bool shown = area->getVisibility() != KwName(KN_hidden);
    if (shown) {
        device->setAreaInfo(area);
        if (const RynEngine::RyBackground* background = area->getBackground()) {
            const KwColor color = background->getColor();
            if (!color.isTransparent())
                device->drawFillRect(onPage(device, background->getClipRect(0)), color);
        }
        if (const RynEngine::RyBorder* border = area->getBorder())
            drawBorders(device, area, border);
        if (!device->getTestBorderColor().isTransparent())
            device->drawTestBorder(onPage(device, area->getBorderRect()));
        if (area->isText()) {
            device->drawTextArea(area);
            return false;
        }
        // A rule leader is drawn from its traits; the other patterns are
        // text and areas inside the leader.
        if (const RynEngine::RyLeader* leader = area->getLeader();
            leader && leader->getLeaderPattern() == KwName(KN_rule))
            drawLeaderRule(device, onPage(device, area->getContentRect()), leader->getRuleStyle(),
                area->getColor());
    }
    return true;
}

// Draws an area and everything in it. Areas nest as deep as the document's
// elements, so the walk keeps the open areas in a list of its own instead
// of the call stack.
void drawTree(RenderDevice* device, const Area* root)
{
    std::vector<OpenArea> open;
    const auto enter = [&](const Area* area) {
        if (!drawOwn(device, area))
            return;
        OpenArea o;
        o.clipped = clipViewport(device, area);
        o.frame = device->getFrameOrigin();
        if (area->isReferenceArea()) {
            const LengthRect content = area->getContentRect();
            // An edge not yet known (auto) places the frame at its parent's.
            const KwLength x = content.left.isAuto() ? KwLength(0) : content.left;
            const KwLength y = content.top.isAuto() ? KwLength(0) : content.top;
            device->setFrameOrigin(LengthPoint(o.frame.x + x, o.frame.y + y));
        }
        o.next = area->getFirstChildArea();
        open.push_back(std::move(o));
    };
    enter(root);
    while (!open.empty()) {
        OpenArea& o = open.back();
        const Area* child = nullptr;
        while (o.next && !child) {
            const Area* c = o.next;
            o.next = c->getNextSiblingArea();
            if (c->isGlyphArea())
                continue;
            if (c->isAbsolute() && c->getZIndex() != 0)
                o.stacked.push_back(c);
            else
                child = c;
        }
        if (!child && !o.sorted) {
            std::stable_sort(o.stacked.begin(), o.stacked.end(),
                [](const Area* a, const Area* b) { return a->getZIndex() < b->getZIndex(); });
            o.sorted = true;
        }
        if (!child && o.stackedNext < o.stacked.size())
            child = o.stacked[o.stackedNext++];
        if (child) {
            enter(child); // may move the list: o is not used after it
            continue;
        }
        device->setFrameOrigin(o.frame);
        if (o.clipped)
            device->restoreDevice(false);
        open.pop_back();
    }
}

} // namespace

void renderPage(RenderDevice* device, const Area* page)
{
    device->clearReports();
    device->startPage(page);
    device->setFrameOrigin(LengthPoint());
    drawTree(device, page);
    device->endPage(page);
}

} // namespace RynRender
