// The page functions of the flat interface.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfPageLib.h>

// Forwards page calls to C_Pdf or stores their values in its current page and page-order settings.
// Calls that create nodes, write objects or may grow a list run inside PdfGuarded, while plain
// assignments act on the document directly. The four offset calls share one helper and differ only
// in the kind they pass. The order settings take effect when a pages node is closed and its kids
// are written, so they have to be made before pl_ClosePages.
PL_ERROR pl_CreatePages(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] {
        doc->createPagesNode();
        return PL_OK;
    });
}

PL_ERROR pl_ClosePages(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->closePagesNode(); });
}

PL_ERROR pl_CreatePage(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->createPage(); });
}

PL_ERROR pl_ClosePage(C_Pdf* doc, bool deferAnnots, bool beadArray)
{
    return PdfGuarded(doc, [&] { return doc->closePage(deferAnnots, beadArray, false); });
}

PL_ERROR pl_SetPagePaper(C_Pdf* doc, float width, float height)
{
    return PdfGuarded(doc, [&] {
        doc->setPagePaper(width, height);
        return PL_OK;
    });
}

// The mode is not checked: a value outside 1 to 4 sets the MediaBox.
PL_ERROR pl_SetBoundingBox(
    C_Pdf* doc, float x, float y, float width, float height, PL_PageBoxModeE mode)
{
    doc->setBoundingBox(x, y, width, height, mode);
    return PL_OK;
}

namespace {

// The kinds are 0 for crop, 1 for bleed, 2 for art and 3 for trim, matching the switch in
// setBoxOffsets. PL_OK also comes back when neither a page nor a node is open and nothing was
// changed.
PL_ERROR offsets(
    C_Pdf* doc, int kind, float top, float right, float bottom, float left, PL_BoxObjE target)
{
    return PdfGuarded(doc, [&] {
        doc->setBoxOffsets(kind, top, right, bottom, left, target);
        return PL_OK;
    });
}

} // namespace

PL_ERROR pl_SetCropOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target)
{
    return offsets(doc, 0, top, right, bottom, left, target);
}

PL_ERROR pl_SetBleedOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target)
{
    return offsets(doc, 1, top, right, bottom, left, target);
}

PL_ERROR pl_SetArtOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target)
{
    return offsets(doc, 2, top, right, bottom, left, target);
}

PL_ERROR pl_SetTrimOffset(
    C_Pdf* doc, float top, float right, float bottom, float left, PL_BoxObjE target)
{
    return offsets(doc, 3, top, right, bottom, left, target);
}

PL_ERROR pl_SetPageRotate(C_Pdf* doc, int degrees)
{
    // Integer division cuts towards zero to a quarter turn: 100 gives 90 and -100 gives -90. Full
    // turns stay, so 450 remains 450.
    doc->page.rotation = degrees / 90 * 90;
    return PL_OK;
}

// A NaN fails both comparisons and so gives 1.0 as well.
PL_ERROR pl_SetPageUserUnit(C_Pdf* doc, float unit)
{
    // A unit of 0 or less is no size at all, also where the tolerance is 0.
    doc->page.userUnit = unit >= PdfTolerance(doc->precision) && unit > 0 ? unit : 1.0f;
    return PL_OK;
}

PL_ERROR pl_SetPagePresentation(C_Pdf* doc, const PL_PresentationTD& in)
{
    PdfPresentation& p = doc->page.presentation;
    p.precision1 = doc->precision;
    p.duration = in.duration;
    p.precision2 = doc->precision;
    p.style = in.style;
    p.transitionDuration = in.transitionDuration;
    p.dimension = in.dimension;
    p.motion = static_cast<int32_t>(in.motion);
    p.scale = in.scale;
    p.direction = in.direction;
    p.opaque = in.opaque;
    doc->page.presentationSet = true;
    return PL_OK;
}

PL_ERROR pl_SetPageOrder(C_Pdf* doc, bool reverse)
{
    doc->reversePages = reverse;
    return PL_OK;
}

// Ranges add up over calls and count from 1 within the kids of each node. A pair whose last is not
// above its first is accepted here and dropped by PdfKidOrder.
PL_ERROR pl_SetReversePage(C_Pdf* doc, int first, int last)
{
    return PdfGuarded(doc, [&] {
        doc->reverseRanges.emplace_back(first, last);
        return PL_OK;
    });
}
