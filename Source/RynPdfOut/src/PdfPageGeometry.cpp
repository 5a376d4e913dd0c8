// Page boxes set by rectangle, paper size and offsets, the per-page
// BleedBox list, and the conversion of top-down coordinates.

#include "C_Pdf.h"
#include "PdfTolerance.h"

namespace {

using Slot = PdfPageBoxes::Slot;

// base grown by the offsets; an offset below -tolerance counts as 0.
PF_RectangleTD grow(
    const PF_RectangleTD& base, float top, float right, float bottom, float left, int32_t precision)
{
    const float t = PdfTolerance(precision);
    auto offset = [t](float v) { return v < -t ? 0.0f : v; };
    // Offsets push outwards. A base of 0, 0, 100, 200 with top 10, right 20, bottom 5 and left 3
    // becomes -3, -5, 120, 210.
    return PF_RectangleTD {precision, base.x1 - offset(left), base.y1 - offset(bottom),
        base.x2 + offset(right), base.y2 + offset(top)};
}

// The smallest box around a and b, keeping a's values within a's tolerance.
PF_RectangleTD unite(const PF_RectangleTD& a, const PF_RectangleTD& b)
{
    // For example 0, 0, 100, 100 and 10, -5, 120, 90 give 0, -5, 120, 100. An unset box of zeros
    // counts as a point at the origin, so it does not change a box that starts there.
    const float t = PdfTolerance(a.precision);
    return PF_RectangleTD {a.precision, a.x1 - b.x1 > t ? b.x1 : a.x1,
        a.y1 - b.y1 > t ? b.y1 : a.y1, a.x2 - b.x2 > t ? a.x2 : b.x2,
        a.y2 - b.y2 > t ? a.y2 : b.y2};
}

// A zero base takes the box just set.
void fillBase(PdfPageBoxes& boxes, Slot slot)
{
    // The first box stored becomes the base for later offsets; further stores leave it alone.
    if (PdfIsZeroBox(boxes[PdfPageBoxes::kBase]))
        boxes[PdfPageBoxes::kBase] = boxes[slot];
}

void store(PdfPageBoxes& boxes, Slot slot, const PF_RectangleTD& box)
{
    boxes[slot] = box;
    fillBase(boxes, slot);
}

} // namespace

void C_Pdf::setPageBleedEntry(const PF_RectangleTD& bleed)
{
    // An index equal to the list's size appends the entry of a new page; a smaller one replaces
    // the entry already there.
    const auto index = static_cast<size_t>(pageIndex);
    if (index < pageBoxes.size())
        pageBoxes[index] = bleed;
    else
        pageBoxes.push_back(bleed);
}

void C_Pdf::setPagePaper(float width, float height)
{
    // This sets the base too, so later offsets grow from the paper.
    page.boxes.setAll(width, height, precision);
    setPageBleedEntry(page.boxes[PdfPageBoxes::kBleedBox]);
}

void C_Pdf::setBoundingBox(float x, float y, float width, float height, int32_t mode)
{
    // Position and size become corners: x 10 with width 100 gives x2 110.
    const PF_RectangleTD box {precision, x, y, x + width, y + height};
    PdfPageBoxes& b = page.boxes;
    switch (mode) {
    case 1:
        // The two partial crop boxes are set along with the CropBox, because setBoxOffsets
        // rebuilds it from them and would otherwise lose this box.
        for (Slot s :
            {PdfPageBoxes::kCropBox, PdfPageBoxes::kCropFromBleed, PdfPageBoxes::kCropFromOffsets})
            store(b, s, box);
        break;
    case 2:
        // The BleedBox is rebuilt from the three other slots, so they must carry the same box.
        for (Slot s : {PdfPageBoxes::kBleedBox, PdfPageBoxes::kBleedFromOffsets,
                 PdfPageBoxes::kBleedFromArt, PdfPageBoxes::kBleedFourth})
            store(b, s, box);
        break;
    case 3:
        store(b, PdfPageBoxes::kTrimBox, box);
        break;
    case 4:
        store(b, PdfPageBoxes::kArtBox, box);
        break;
    default:
        store(b, PdfPageBoxes::kMediaBox, box);
        break;
    }
}

void C_Pdf::setBoxOffsets(
    int kind, float top, float right, float bottom, float left, int32_t target)
{
    // A target of 0 means the open page; with no page open, or with another target, the current
    // pages node is changed.
    PdfPageBoxes* set = target == 0 && pageOpen ? &page.boxes
        : pagesNode                             ? &pagesNode->boxes
                                                : nullptr;
    // Offsets for a node need an open node.
    if (!set)
        return;
    PdfPageBoxes b = *set;
    // Growth starts from the base, not from the last result, so repeating a call with a base
    // already set does not enlarge the boxes again.
    const PF_RectangleTD grown = grow(b[PdfPageBoxes::kBase], top, right, bottom, left, precision);
    switch (kind) {
    case 0: // crop
        store(b, PdfPageBoxes::kCropFromOffsets, grown);
        store(b, PdfPageBoxes::kCropBox,
            unite(b[PdfPageBoxes::kCropFromBleed], b[PdfPageBoxes::kCropFromOffsets]));
        // The MediaBox follows the CropBox, so that it encloses the visible area.
        store(b, PdfPageBoxes::kMediaBox, b[PdfPageBoxes::kCropBox]);
        *set = b;
        return;
    case 1: // bleed
        store(b, PdfPageBoxes::kBleedFromOffsets, grown);
        break;
    case 2: // art
        store(b, PdfPageBoxes::kArtBox, grown);
        // The art box also feeds the bleed union below; a trim box does not.
        store(b, PdfPageBoxes::kBleedFromArt, grown);
        break;
    default: // trim
        store(b, PdfPageBoxes::kTrimBox, grown);
        break;
    }
    // The order matters: the bleed is united first, the crop is built from it, and the media is
    // copied from the crop.
    store(b, PdfPageBoxes::kBleedBox,
        unite(b[PdfPageBoxes::kBleedFromOffsets],
            unite(b[PdfPageBoxes::kBleedFromArt], b[PdfPageBoxes::kBleedFourth])));
    store(b, PdfPageBoxes::kCropFromBleed, b[PdfPageBoxes::kBleedBox]);
    setPageBleedEntry(b[PdfPageBoxes::kBleedBox]);
    store(b, PdfPageBoxes::kCropBox,
        unite(b[PdfPageBoxes::kCropFromBleed], b[PdfPageBoxes::kCropFromOffsets]));
    store(b, PdfPageBoxes::kMediaBox, b[PdfPageBoxes::kCropBox]);
    *set = b;
}

void C_Pdf::flipY(float& y)
{
    if (!(flags & kPdfFlagTopDown))
        return;
    const PdfContentContext* context = currentContext();
    // Inside a form or pattern y stays as given unless the context asks for top-down coordinates.
    if ((flags & (kPdfFlagForm | kPdfFlagPattern)) && !(context && context->keepsTopDown))
        return;
    const PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return;
    // On a page 841 high, y 100 becomes 741 while cmCount is 0; after that only the sign turns,
    // giving -100.
    if (gs->cmCount == 0)
        y = pageSize().second - y;
    else
        y = -y;
}
