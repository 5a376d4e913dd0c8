/*
 * Shares out a container's area among its children and draws a form as an icon within its bounds.
 * The two directional layouts work in two passes: children with a preferred size are placed first,
 * then the filling ones take what is left. Bounds must be set before draw(), which computes scale,
 * position and clipping from them.
 */
#include "PdfAcroFormLayout.h"

#include <RynPdfOut/PdfFormFieldTypes.h>
#include <RynPdfOut/PdfPageLib.h>

#include <cmath>

namespace PDFAcroForm {

void CenterLayout::layout(Container& container)
{
    // The children are laid over one another, each with the whole area.
    for (Component* child : container.children)
        child->bounds = container.bounds;
}

void HorizonLayout::layout(Container& container)
{
    const Bounds& area = container.bounds;
    float used = 0;
    for (Component* child : container.children) {
        if (child->fill)
            continue;
        const float width = child->getPreferredSize().first;
        // From the right, the first child stands at the right edge: in an area 100 wide, widths 20
        // and 30 start at 80 and 50.
        const float x = fromLeft_ ? area.x + used : area.x + area.w - width - used;
        child->bounds = { x, area.y, width, area.h };
        used += width;
    }
    for (Component* child : container.children) {
        if (!child->fill)
            continue;
        // The first filling child takes all the remaining width, so any further one gets 0. Beside
        // a child of 30 in an area of 100 it is 70 wide.
        const float width = area.w - used;
        const float x = fromLeft_ ? area.x + used : area.x + area.w - width - used;
        child->bounds = { x, area.y, width, area.h };
        used += width;
    }
}

void VerticalLayout::layout(Container& container)
{
    const Bounds& area = container.bounds;
    float used = 0;
    for (Component* child : container.children) {
        if (child->fill)
            continue;
        const float height = child->getPreferredSize().second;
        // y points up, so from the top the first child ends at the upper edge of the area.
        const float y = fromBottom_ ? area.y + used : area.y + area.h - height - used;
        child->bounds = { area.x, y, area.w, height };
        used += height;
    }
    for (Component* child : container.children) {
        if (!child->fill)
            continue;
        const float height = area.h - used;
        const float y = fromBottom_ ? area.y + used : area.y + area.h - height - used;
        child->bounds = { area.x, y, area.w, height };
        used += height;
    }
}

void CIconForm::draw()
{
    if (param_.captionPosition == PL_IconText_CaptionOnly)
        return;
    PF_RectangleTD box;
    painter_->formBox(param_.form, box);
    // The natural size is the box's upper-right corner.
    const float fw = box.x2, fh = box.y2;
    const Bounds& b = bounds;
    bool scale = true;
    // 1 scales only a form at least as large as the area in both directions, 2 only one no larger
    // in both, 3 none; other values always scale.
    switch (param_.fit.scaleWhen) {
    case 1:
        scale = fw >= b.w && fh >= b.h;
        break;
    case 2:
        scale = fw <= b.w && fh <= b.h;
        break;
    case 3:
        scale = false;
        break;
    default:
        break;
    }
    float sx = 1, sy = 1;
    if (scale) {
        if (param_.fit.scaleType == 0) {
            sx = b.w / fw;
            sy = b.h / fh;
        } else {
            // The smaller of the two ratios keeps the whole form inside: 100 by 50 in an area of
            // 60 by 60 is scaled by 0.6 to 60 by 30.
            sx = sy = fw / fh <= b.w / b.h ? b.h / fh : b.w / fw;
        }
    }
    const float dw = fw * sx, dh = fh * sy;
    // The alignment is the share of the free space left of and below the icon; with 30 free in
    // height and 0.5 it moves up by 15.
    const float ox = (b.w - dw) * param_.fit.alignX, oy = (b.h - dh) * param_.fit.alignY;
    painter_->pushState();
    // An unscaled form can be larger than the area, so it is clipped to it.
    painter_->rect(b.x, b.y, b.w, b.h);
    painter_->clip(PL_Op_W);
    // A box without extent gives no finite size; such an icon shows
    // nothing rather than a placement the writer cannot complete.
    if (std::isfinite(dw) && std::isfinite(dh) && std::isfinite(b.x + ox) && std::isfinite(b.y + oy))
        painter_->putForm(param_.form, b.x + ox, b.y + oy, dw, dh);
    // Stands outside the test so that the saved state is restored, and the clipping ended, even
    // when no form was placed.
    painter_->popState();
}

} // namespace PDFAcroForm
