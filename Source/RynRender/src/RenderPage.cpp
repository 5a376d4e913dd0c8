#include <RynRender/RenderDevice.h>

#include <KwCommon/KwDrawingScope.h>

#include "BackgroundImage.h"
#include "LeaderRule.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Forms/FormAreas.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Tables/TableAreas.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace RynRender {

using namespace KwCommonNS;

using RynEngine::RyBorderInfo;
using RynEngine::RySide;

namespace {

// At most this many shadows of one box are drawn.
constexpr int kMaxShadows = 32;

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

using Radius = KwSizeT<KwLength>;

// The corner radii of an area's border rectangle (top left, top right,
// bottom left, bottom right), scaled down alike where two corners of one
// side would overlap; false when every corner is square.
bool cornerRadii(const RynEngine::RyBorder* border, const LengthRect& r, Radius radii[4])
{
    bool any = false;
    for (int c = 0; c < 4; ++c) {
        radii[c] = border->getBorderRadius(static_cast<RynEngine::RyBorder::Corner>(c));
        if (!(radii[c].width.getValue() > 0) || !(radii[c].height.getValue() > 0))
            radii[c] = Radius(KwLength(0), KwLength(0));
        else
            any = true;
    }
    if (!any)
        return false;
    const float width = (r.right - r.left).getValue(), height = (r.bottom - r.top).getValue();
    float scale = 1;
    const auto fit = [&](float side, float a, float b) {
        if (a + b > side && a + b > 0)
            scale = std::min(scale, std::max(side, 0.0f) / (a + b));
    };
    fit(width, radii[0].width.getValue(), radii[1].width.getValue());
    fit(width, radii[2].width.getValue(), radii[3].width.getValue());
    fit(height, radii[0].height.getValue(), radii[2].height.getValue());
    fit(height, radii[1].height.getValue(), radii[3].height.getValue());
    if (scale < 1) {
        for (int c = 0; c < 4; ++c)
            radii[c] = Radius(KwLength::fromPoints(radii[c].width.getValue() * scale),
                KwLength::fromPoints(radii[c].height.getValue() * scale));
    }
    return scale > 0;
}

// How many border widths deep the inner point of a corner lies along its
// mitre line, (wx, wy) the widths of the corner's vertical and horizontal
// sides: deep enough to pass the corner's curve, at most to the middle of
// the rectangle.
float cornerReach(const Radius& radius, float wx, float wy, float halfWidth, float halfHeight)
{
    float reach = 1;
    if (wx > 0)
        reach = std::max(reach, radius.width.getValue() / wx);
    if (wy > 0)
        reach = std::max(reach, radius.height.getValue() / wy);
    if (wx > 0)
        reach = std::min(reach, std::max(1.0f, halfWidth / wx));
    if (wy > 0)
        reach = std::min(reach, std::max(1.0f, halfHeight / wy));
    return reach;
}

void drawBorders(RenderDevice* device, const Area* area, const RynEngine::RyBorder* border,
    const Radius radii[4], bool rounded)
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
    // Each corner's reach along its mitre line (1: the inner corner).
    float k[4] = { 1, 1, 1, 1 };
    if (rounded) {
        const float hw = (rr - l) / 2, hh = (b - t) / 2;
        k[0] = cornerReach(radii[0], wl, wt, hw, hh);
        k[1] = cornerReach(radii[1], wr, wt, hw, hh);
        k[2] = cornerReach(radii[2], wl, wb, hw, hh);
        k[3] = cornerReach(radii[3], wr, wb, hw, hh);
        // The border is the ring between the rounded border rectangle and
        // the rounded inner rectangle, whose radii are less by the widths.
        const auto inner = [](const Radius& rad, float wx, float wy) {
            return Radius(KwLength::fromPoints(std::max(0.0f, rad.width.getValue() - wx)),
                KwLength::fromPoints(std::max(0.0f, rad.height.getValue() - wy)));
        };
        const Radius innerRadii[4] = { inner(radii[0], wl, wt), inner(radii[1], wr, wt),
            inner(radii[2], wl, wb), inner(radii[3], wr, wb) };
        device->saveDevice(false);
        device->clearPath();
        device->roundedRectangle(r, radii);
        device->roundedRectangle(
            LengthRect(KwLength::fromPoints(l + wl), KwLength::fromPoints(t + wt),
                KwLength::fromPoints(rr - wr), KwLength::fromPoints(b - wb)),
            innerRadii);
        device->setFillMode(FILLMODE_EVENODD);
        device->clipPath();
        device->setFillMode(FILLMODE_NONZERO);
    }
    // A collapsed cell's side that runs through a corner reaches the
    // corner square: its inner point moves onto the outer edge's line.
    // The joins were kept when the page was finished (TableCellArea::
    // keepForDrawing): finding them walks the table's grid.
    bool square[8] = {};
    if (const auto* cell = kw_cast<RynEngine::TableCellArea>(const_cast<Area*>(area)); cell && !rounded)
        for (int i = 0; i < 8; ++i)
            square[i] = (cell->getSquareJoins() >> i) & 1;
    const float sq[8] = { square[0] ? 0.0f : 1.0f, square[1] ? 0.0f : 1.0f, square[2] ? 0.0f : 1.0f,
        square[3] ? 0.0f : 1.0f, square[4] ? 0.0f : 1.0f, square[5] ? 0.0f : 1.0f,
        square[6] ? 0.0f : 1.0f, square[7] ? 0.0f : 1.0f };
    std::vector<KwLength> parts;
    const auto side
        = [&](const RyBorderInfo& info, RynEngine::RySideEnum s, const BorderPoints& p) {
              if (!info.isVisible())
                  return;
              border->getBorderParts(RySide(s), parts);
              device->drawBorder(p, { info, RySide(s), &parts });
          };
    // Along each side, an end's inner point goes in by the width of the
    // side that meets it there (none at a square end).
    side(top, RynEngine::RY_SIDE_TOP,
        { { pt(l, t), pt(rr, t) },
            { pt(l + sq[0] * k[0] * wl, t + k[0] * wt), pt(rr - sq[1] * k[1] * wr, t + k[1] * wt) },
            { k[0], k[1] } });
    side(right, RynEngine::RY_SIDE_RIGHT,
        { { pt(rr, t), pt(rr, b) },
            { pt(rr - k[1] * wr, t + sq[2] * k[1] * wt), pt(rr - k[3] * wr, b - sq[3] * k[3] * wb) },
            { k[1], k[3] } });
    side(bottom, RynEngine::RY_SIDE_BOTTOM,
        { { pt(l, b), pt(rr, b) },
            { pt(l + sq[4] * k[2] * wl, b - k[2] * wb), pt(rr - sq[5] * k[3] * wr, b - k[3] * wb) },
            { k[2], k[3] } });
    side(left, RynEngine::RY_SIDE_LEFT,
        { { pt(l, t), pt(l, b) },
            { pt(l + k[0] * wl, t + sq[6] * k[0] * wt), pt(l + k[2] * wl, b - sq[7] * k[2] * wb) },
            { k[0], k[2] } });
    if (rounded)
        device->restoreDevice(false);
}

// The box's shadows under it, the last of the list lowest: each the border
// rectangle with its corners, moved by its offsets, in its colour, drawn
// only outside the box itself. Blur is not drawn (DESIGN.md).
void drawShadows(RenderDevice* device, const RynEngine::RyBorder* border, const LengthRect& box,
    const Radius radii[4])
{
    std::vector<RynEngine::RyBorder::BoxShadow> shadows;
    for (int i = 0; i < kMaxShadows; ++i) {
        RynEngine::RyBorder::BoxShadow s = border->getBoxShadow(i);
        if (!s.present)
            break;
        shadows.push_back(s);
    }
    if (shadows.empty())
        return;
    // Everything the shadows may cover, with the box cut out.
    float reachX = 0, reachY = 0;
    for (const auto& s : shadows) {
        reachX = std::max(reachX, std::fabs(s.horizontal.getValue()));
        reachY = std::max(reachY, std::fabs(s.vertical.getValue()));
    }
    const LengthRect around(box.left - KwLength::fromPoints(reachX + 1),
        box.top - KwLength::fromPoints(reachY + 1), box.right + KwLength::fromPoints(reachX + 1),
        box.bottom + KwLength::fromPoints(reachY + 1));
    device->saveDevice(false);
    device->clearPath();
    device->rectangle(around);
    device->roundedRectangle(box, radii);
    device->setFillMode(FILLMODE_EVENODD);
    device->clipPath();
    device->setFillMode(FILLMODE_NONZERO);
    for (auto s = shadows.rbegin(); s != shadows.rend(); ++s) {
        if (s->color.isTransparent())
            continue;
        device->setFillColor(s->color);
        device->clearPath();
        device->roundedRectangle(LengthRect(box.left + s->horizontal, box.top + s->vertical,
                                     box.right + s->horizontal, box.bottom + s->vertical),
            radii);
        device->fillPath();
    }
    device->restoreDevice(false);
}

// A viewport whose overflow is hidden or scroll shows its content only
// inside its clip rectangle: the clip property's when given (relative to
// the content rectangle), else the padding rectangle. So does one whose
// content was replaced or condensed to fit: what still does not fit (a
// first line taller than the box, a font at its condensing limit) stays
// inside. Answers whether a clip was set, inside a saved state the caller
// restores.
bool clipViewport(RenderDevice* device, const Area* area)
{
    if (!area->isViewportArea())
        return false;
    const KwName overflow = area->getOverflow();
    if (overflow != KwName(KN_hidden) && overflow != KwName(KN_scroll)
        && overflow != KwName(KN_replace) && overflow != KwName(KN_condense))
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
    const Area* area = nullptr;
    const Area* next = nullptr; // the next child of the first pass
    std::vector<const Area*> stacked;
    size_t stackedNext = 0;
    bool sorted = false;
    bool clipped = false;
    bool turned = false;
    LengthPoint frame;
    FrameTurn turn;
};

// A reference area places its children in its content rectangle; a turned
// one (reference-orientation other than 0) turns them with it, about that
// rectangle, inside a saved state the caller restores. Answers whether it
// turned them; false leaves the children's frame at the rectangle's start.
bool enterFrame(RenderDevice* device, const Area* area)
{
    const LengthRect content = area->getContentRect();
    // An edge not yet known (auto) places the frame at its parent's.
    const KwLength x = content.left.isAuto() ? KwLength(0) : content.left;
    const KwLength y = content.top.isAuto() ? KwLength(0) : content.top;
    const KwCommonNS::KwOrientation orientation = area->getReferenceOrientation();
    if (orientation.getNormalized() != 0) {
        // The turned rectangle on the parent's frame: a quarter turn
        // exchanges the content's width and height (as does vertical
        // writing).
        KwLength width = area->getIPDim(), height = area->getBPDim();
        if (area->isVerticalText() != orientation.isPerpendicular())
            std::swap(width, height);
        device->saveDevice(false);
        if (device->rotateWorld(orientation.getDegrees(), onPage(device, LengthRect(x, y, x + width, y + height)))) {
            device->setFrameOrigin(LengthPoint());
            return true;
        }
        device->restoreDevice(false);
    }
    const LengthPoint& frame = device->getFrameOrigin();
    device->setFrameOrigin(LengthPoint(frame.x + x, frame.y + y));
    return false;
}

// Draws the area's own background, borders and text; answers whether its
// children are to be drawn.
bool drawOwn(RenderDevice* device, const Area* area)
{
    if (area->isSuppressed() || (area->isText() && isObjectPlaceholder(area)))
        return false;
    const bool shown = area->getVisibility() != KwName(KN_hidden);
    if (shown) {
        device->setAreaInfo(area);
        if (kw_cast<RynEngine::FormFieldArea>(area) && device->drawFormField(area))
            return false;
        // An empty cell hidden by empty-cells="hide" shows neither its
        // borders nor its background.
        const bool boxHidden = area->getFlag2(RynEngine::AreaFlag2::EMPTY_HIDDEN_CELL);
        const RynEngine::RyBorder* border = boxHidden ? nullptr : area->getBorder();
        Radius radii[4];
        bool rounded = false;
        if (border) {
            const LengthRect box = onPage(device, area->getBorderRect());
            rounded = cornerRadii(border, box, radii);
            if (area->getFlag(RynEngine::AreaFlag::BORDER_DECORATION))
                drawShadows(device, border, box, radii);
        }
        if (const RynEngine::RyBackground* background = boxHidden ? nullptr : area->getBackground()) {
            const KwColor color = background->getColor();
            const bool image = background->getGraphicImage() != nullptr;
            if (!color.isTransparent() || image) {
                // Rounded corners clip the background to the rounded
                // border rectangle.
                if (rounded) {
                    device->saveDevice(false);
                    device->clearPath();
                    device->roundedRectangle(onPage(device, area->getBorderRect()), radii);
                    device->clipPath();
                }
                const LengthRect clip = onPage(device, background->getClipRect(0));
                if (!color.isTransparent())
                    device->drawFillRect(clip, color);
                if (image)
                    drawBackgroundImage(device, background, clip, onPage(device, background->getOriginRect(0)), area);
                if (rounded)
                    device->restoreDevice(false);
            }
        }
        if (border)
            drawBorders(device, area, border, radii, rounded);
        if (!device->getTestBorderColor().isTransparent())
            device->drawTestBorder(onPage(device, area->getBorderRect()));
        if (area->isText()) {
            device->drawTextArea(area);
            // An emphasised character carries its mark as a text child.
            for (const Area* c = area->getLastChildArea(); c && !c->isGlyphArea();
                 c = c->getPreviousSiblingArea())
                if (c->isText()) {
                    device->setAreaInfo(c);
                    device->drawTextArea(c);
                }
            return false;
        }
        if (area->isGraphic())
            if (RynGraphic::RyGraphicImage* graphic = area->getGraphicImage())
                device->drawGraphic(graphic, onPage(device, area->getContentRect()), area);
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
        device->beginLogical(area);
        if (!drawOwn(device, area)) {
            device->endLogical(area);
            return;
        }
        OpenArea o;
        o.area = area;
        o.clipped = clipViewport(device, area);
        o.frame = device->getFrameOrigin();
        o.turn = device->getFrameTurn();
        if (area->isReferenceArea())
            o.turned = enterFrame(device, area);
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
        if (o.turned) {
            device->restoreDevice(false);
            device->setFrameTurn(o.turn);
        }
        if (o.clipped)
            device->restoreDevice(false);
        device->endLogical(o.area);
        open.pop_back();
    }
}

} // namespace

void renderPage(RenderDevice* device, const Area* page)
{
    // The page is finished: drawing reads it and allocates nothing in the
    // trees' arenas.
    const KwCommonNS::KwDrawingScope drawing;
    device->clearReports();
    device->startPage(page);
    device->setFrameOrigin(LengthPoint());
    drawTree(device, page);
    device->endPage(page);
}

} // namespace RynRender
