/*
 * Draws a laid-out formula onto a render device. A renderer is obtained through of, which keeps it
 * with the graphic as its render object, and render then fits the root element's border box to a
 * page rectangle by one transform. Under that transform drawElement walks the element tree,
 * parents before children, and hands backgrounds, text, polygons and line records to the device in
 * the formula's own layout units. A Pass carries the device, the mapping and the default colour
 * through the walk and gathers links in page coordinates, which go to the device after its state
 * is restored.
 */
#include "MathMLRenderer.h"

#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/MathMLDraw.h>
#include <RynGraphic/MathMLElement.h>
#include <RynGraphic/RyGraphicMathML.h>

#include <KwCommon/KwNameEnum.h>

#include <cmath>
#include <vector>

namespace RynRender {

using RynGraphicMathML::MathMLElement;
using RynGraphicMathML::MathMLPoint;
using RynGraphicMathML::MathMLRect;

namespace {

// The share of a quarter ellipse's radius at which the control points of
// its cubic curve lie.
constexpr double kQuarterArc = 0.5522847498307936;

KwCommonNS::KwName name(const char16_t* text) { return KwCommonNS::KwName(text); }

bool finitePoint(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

LengthPoint at(double x, double y) { return LengthPoint(KwLength(float(x)), KwLength(float(y))); }

// A colour attribute of an element, or none when it is absent, empty or
// no colour.
bool colourOf(const MathMLElement* e, const char16_t* attribute, KwColor& out)
{
    const KwCommonNS::KwValue v = e->getAttribute(name(attribute));
    if (v.isNull() || v.toString().isEmpty())
        return false;
    // On every false return out keeps its value, so callers load it with their default beforehand.
    const KwColor c(v);
    if (c.isInvalid())
        return false;
    out = c;
    return true;
}

} // namespace

// One drawing of the formula: the device, the mapping of ems onto the page
// and the links met on the way.
struct MathMLRenderer::Pass {
    RenderDevice* device;
    // A layout point (x, y) lies on the page at (ex + sx * x, ey + sy * y).
    double sx, sy, ex, ey;
    // Used for elements that carry no valid mathcolor of their own.
    KwColor color;
    struct Link {
        UnicodeString href;
        LengthRect rect;
    };
    std::vector<Link> links;

    // Repeats in numbers the mapping the device applies by its transform, for rectangles used
    // outside it: with sx 10 and ex 95, a left edge of 0.5 becomes 100.
    LengthRect onPage(const MathMLRect& r) const
    {
        return LengthRect(KwLength(float(ex + sx * r.left)), KwLength(float(ey + sy * r.top)),
            KwLength(float(ex + sx * r.right)), KwLength(float(ey + sy * r.bottom)));
    }
    void polygon(const RynGraphicMathML::MathMLPolygon& points) const
    {
        // Points are checked before the first moveTo, so that a bad one leaves no half-built
        // outline in the path.
        for (const MathMLPoint& p : points)
            if (!finitePoint(p.x, p.y))
                return;
        for (size_t i = 0; i < points.size(); ++i)
            i == 0 ? device->moveTo(at(points[i].x, points[i].y)) : device->lineTo(at(points[i].x, points[i].y));
        device->closePath();
    }
    // Four cubic quarters, from the right end through bottom, left and top (y runs down). For a
    // radius of 10 the control points lie about 5.52 from the axis points, along the tangents.
    void ellipse(double left, double top, double right, double bottom) const
    {
        const double cx = (left + right) / 2, cy = (top + bottom) / 2;
        const double rx = (right - left) / 2, ry = (bottom - top) / 2;
        const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
        device->moveTo(at(right, cy));
        device->curveTo(at(right, cy + ky), at(cx + kx, bottom), at(cx, bottom));
        device->curveTo(at(cx - kx, bottom), at(left, cy + ky), at(left, cy));
        device->curveTo(at(left, cy - ky), at(cx - kx, top), at(cx, top));
        device->curveTo(at(cx + kx, top), at(right, cy - ky), at(right, cy));
        device->closePath();
    }
    // The curve from s through m to e: the quadratic through the three
    // points, drawn as a cubic.
    void arc(const MathMLPoint& s, const MathMLPoint& m, const MathMLPoint& e) const
    {
        // A quadratic passes its middle at s/4 + c/2 + e/4; solving for c makes the curve go
        // through m. With y values 0, 1, 0 the control point gets y 2.
        const double cx = 2 * m.x - (s.x + e.x) / 2, cy = 2 * m.y - (s.y + e.y) / 2;
        device->moveTo(at(s.x, s.y));
        // The cubic equal to a quadratic has its controls two thirds of the way from each end to
        // c: y 1.33 for both in that case, which brings the middle back to 1.
        device->curveTo(at(s.x + 2.0 / 3 * (cx - s.x), s.y + 2.0 / 3 * (cy - s.y)),
            at(e.x + 2.0 / 3 * (cx - e.x), e.y + 2.0 / 3 * (cy - e.y)), at(e.x, e.y));
    }
};

MathMLRenderer::MathMLRenderer(RynGraphic::RyGraphicMathML* graphic)
    : graphic_(graphic)
{
}

MathMLRenderer::~MathMLRenderer() = default;

MathMLRenderer* MathMLRenderer::of(RynGraphic::RyGraphicMathML* graphic)
{
    // Without a math root there is nothing to draw, and the caller gets null.
    if (!graphic || !graphic->getDocument() || !graphic->getDocument()->getMathRoot())
        return nullptr;
    if (auto* cached = kw_cast<MathMLRenderer>(graphic->getRenderObject(TYPE_ID)))
        return cached;
    const auto made = KwCommonNS::makeKw<MathMLRenderer>(graphic);
    graphic->setRenderObject(made.get());
    // Read back from the graphic, since the local holder ends with this call.
    return kw_cast<MathMLRenderer>(graphic->getRenderObject(TYPE_ID));
}

void MathMLRenderer::render(RenderDevice* device, const LengthRect& rect, KwColor color) const
{
    const RynGraphicMathML::MathMLDocument* document = graphic_->getDocument();
    const MathMLElement* root = document ? document->getMathRoot() : nullptr;
    if (!device || !root)
        return;
    const MathMLRect& box = root->getBorderRect();
    const double w = box.right - box.left, h = box.bottom - box.top;
    // The negated comparisons also turn away NaN; infinite sizes need the separate test.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    // The axes scale independently, so a rectangle of other proportions stretches the formula. A
    // box from 0.5 to 4.5 on a rectangle from 100 to 140 gives sx 10 and, below, ex 100 - 10 * 0.5
    // = 95.
    Pass pass { device, (rect.right - rect.left).getValue() / w, (rect.bottom - rect.top).getValue() / h, 0, 0,
        color, {} };
    pass.ex = rect.left.getValue() - pass.sx * box.left;
    pass.ey = rect.top.getValue() - pass.sy * box.top;
    if (!std::isfinite(pass.sx) || !std::isfinite(pass.sy) || !std::isfinite(pass.ex) || !std::isfinite(pass.ey))
        return;
    device->saveDevice(false);
    device->transform(float(pass.sx), 0, 0, float(pass.sy), KwLength(float(pass.ex)), KwLength(float(pass.ey)));
    // Starting from transparent, the first visible mathbackground counts as a change and is
    // painted.
    drawElement(pass, root, KwColor::getTransparent());
    device->restoreDevice(false);
    // The link rectangles already contain the mapping, so they are passed on only once the
    // transform is gone.
    for (const Pass::Link& link : pass.links)
        device->linkExternal(link.href, name(u"auto"), link.rect, name(u"none"));
}

void MathMLRenderer::drawElement(Pass& pass, const MathMLElement* e, KwColor background) const
{
    RenderDevice* device = pass.device;
    const MathMLRect& border = e->getBorderRect();
    // Guards only the background and the link; text, lines and children are still drawn when the
    // box is not finite.
    const bool boxFinite = finitePoint(border.left, border.top) && finitePoint(border.right, border.bottom);

    // The background over the border box, where it changes.
    KwColor own = background;
    // own goes down to the children, so a child repeating its parent's background does not paint
    // it again.
    if (colourOf(e, u"mathbackground", own) && !own.isTransparent() && !(own == background) && boxFinite) {
        device->setFillColor(own);
        device->rectangle(LengthRect(KwLength(float(border.left)), KwLength(float(border.top)),
            KwLength(float(border.right)), KwLength(float(border.bottom))));
        device->fillPath();
    }
    KwColor color = pass.color;
    colourOf(e, u"mathcolor", color);

    // Text runs; a drawn delimiter's run (U+0000) is drawn as polygons.
    for (int32_t i = 0; i < e->getLayoutTextCount(); ++i) {
        const UnicodeString text = e->getLayoutText(i);
        RynFont::RyFont* font = e->getLayoutTextFont(i);
        if (text.isEmpty() || text[0] == 0 || !font)
            continue;
        const RynGraphicMathML::MathMLScale scale = e->getLayoutTextScale(i);
        // A stored y of 1.5 under a vertical scale of 2 is drawn at 3.
        const MathMLPoint p = e->getLayoutTextBasePoint(i);
        const double size = e->getLayoutTextFontSize(i);
        // The stored y lies in the run's vertically scaled space.
        const double y = p.y * scale.getScaleY();
        if (!finitePoint(p.x, y) || !std::isfinite(size) || !(size > 0) || !std::isfinite(scale.getScaleX())
            || !std::isfinite(scale.getScaleY()))
            continue;
        device->showText(text, font, KwLength(float(size)), at(p.x, y), color, float(scale.getScaleX()),
            float(scale.getScaleY()));
    }

    // Filled polygons, then the stroked and filled records by path.
    for (int32_t i = 0; const RynGraphicMathML::MathMLPolygon* polygon = e->getFillDraw(i); ++i) {
        device->setFillColor(color);
        pass.polygon(*polygon);
        device->fillPath();
    }
    double width = 0;
    for (int32_t i = 0; i < e->getNumberOfDrawInfo(); ++i) {
        const RynGraphicMathML::MathMLDrawInfo* info = e->getDrawInfo(i);
        // Records up to an end mark build one path. The first record starts a path even when
        // unmarked, and the line width is taken from the record that starts it.
        if (info->isBeginPath() || i == 0) {
            device->clearPath();
            width = info->getLineWidth();
        }
        using namespace RynGraphicMathML;
        if (const auto* line = mathMLDrawInfoCast<MathMLDrawInfoLine>(info)) {
            bool first = true;
            for (const KwCommonNS::KwPointT<double>& p : line->getPoints()) {
                // The points before a bad one stay in the path; the rest of this record is
                // dropped.
                if (!finitePoint(p.x, p.y))
                    break;
                first ? device->moveTo(at(p.x, p.y)) : device->lineTo(at(p.x, p.y));
                first = false;
            }
        } else if (const auto* r = mathMLDrawInfoCast<MathMLDrawInfoRectangle>(info)) {
            const MathMLDrawBox& b = r->getBox();
            device->rectangle(LengthRect(b.left, b.top, b.right, b.bottom));
        } else if (const auto* rr = mathMLDrawInfoCast<MathMLDrawInfoRoundrect>(info)) {
            const MathMLDrawBox& b = rr->getBox();
            // At most half the shorter side, so that corners cannot overlap: radius 3 on a 10 by 4
            // box becomes 2. A NaN radius also yields that half, as fmin passes over NaN.
            const float radius = std::fmin(rr->getRadius(),
                std::fmin((b.right - b.left).getValue(), (b.bottom - b.top).getValue()) / 2);
            const KwCommonNS::KwSizeT<KwLength> corner(KwLength(std::fmax(radius, 0.0f)), KwLength(std::fmax(radius, 0.0f)));
            const KwCommonNS::KwSizeT<KwLength> radii[4] = { corner, corner, corner, corner };
            device->roundedRectangle(LengthRect(b.left, b.top, b.right, b.bottom), radii);
        } else if (const auto* el = mathMLDrawInfoCast<MathMLDrawInfoEllipse>(info)) {
            const MathMLDrawBox& b = el->getBox();
            pass.ellipse(b.left.getValue(), b.top.getValue(), b.right.getValue(), b.bottom.getValue());
        } else if (const auto* arc = mathMLDrawInfoCast<MathMLDrawInofLongdivArc>(info)) {
            const auto& p = arc->getPoints();
            pass.arc(MathMLPoint(p[0].x.getValue(), p[0].y.getValue()), MathMLPoint(p[1].x.getValue(), p[1].y.getValue()),
                MathMLPoint(p[2].x.getValue(), p[2].y.getValue()));
        }
        // The last record closes off a path left without an end mark; whether it is filled, or
        // stroked closed, is read from the record that ends it.
        if (info->isEndPath() || i + 1 == e->getNumberOfDrawInfo()) {
            if (info->isFilled()) {
                device->setFillColor(color);
                device->fillPath();
            } else {
                device->setStrokeLine(color, KwLength(float(width)), nullptr, 0, KwLength(0));
                device->strokePath(info->isClosed());
            }
        }
    }
    // This arc is kept apart from the draw records, so it needs a path and width of its own.
    if (e->hasLongdiv()) {
        MathMLPoint s, m, end;
        double w = 0;
        e->getLongdiv(&s, &m, &end, &w);
        if (finitePoint(s.x, s.y) && finitePoint(m.x, m.y) && finitePoint(end.x, end.y) && std::isfinite(w)) {
            device->clearPath();
            pass.arc(s, m, end);
            device->setStrokeLine(color, KwLength(float(w)), nullptr, 0, KwLength(0));
            device->strokePath(false);
        }
    }

    const KwCommonNS::KwValue href = e->getHref();
    // Added before the children are visited, so an outer link precedes the links nested in it.
    if (!href.isNull() && !href.toString().isEmpty() && boxFinite)
        pass.links.push_back({ href.toString(), pass.onPage(border) });

    // Children come last and therefore lie over this element's background; the first null index
    // ends the list.
    for (int32_t i = 0; const MathMLElement* child = e->getArgumentElement(i); ++i)
        drawElement(pass, child, own);
}

} // namespace RynRender
