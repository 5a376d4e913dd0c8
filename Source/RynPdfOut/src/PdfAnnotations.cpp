// The annotation protocol: entries begun on a page, the entry the setters
// fill, the common data, and the writing of a page's entries when it
// closes (or, for a page kept open, when the document closes).

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfConformance.h"
#include "PdfDates.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"

#include <algorithm>

#include <RynPdfOut/PdfInteractiveLib.h>

namespace {

constexpr PL_ERROR kInvalidAnnotParameter = 3314;
constexpr PL_ERROR kAnnotOutOfOrder = 3331;
constexpr int32_t kLastAnnotType = 18;
constexpr int32_t kOtherAnnotKind = 1211;
constexpr PL_ERROR kPdfXAnnotPositionFault = 3012;
constexpr PL_ERROR kPdfAAnnotTypeFault = 3403;
constexpr PL_ERROR kPdfAAnnotFlagsFault = 3405;
constexpr PL_ERROR kPdfAAnnotColorFault = 3411;
constexpr PL_ERROR kPdfAAnnotOpacityFault = 3404;
// Annotation flags.
constexpr int32_t kAnnotInvisible = 0x1, kAnnotHidden = 0x2, kAnnotPrint = 0x4, kAnnotNoZoom = 0x8,
                  kAnnotNoRotate = 0x10, kAnnotNoView = 0x20;

// Whether two rectangles (left, bottom, right, top) share an area.
bool annotRectsOverlap(const PF_RectangleTD& a, const PF_RectangleTD& b)
{
    const float l1 = std::min(a.x1, a.x2), r1 = std::max(a.x1, a.x2);
    const float b1 = std::min(a.y1, a.y2), t1 = std::max(a.y1, a.y2);
    const float l2 = std::min(b.x1, b.x2), r2 = std::max(b.x1, b.x2);
    const float b2 = std::min(b.y1, b.y2), t2 = std::max(b.y1, b.y2);
    return std::min(r1, r2) > std::max(l1, l2) && std::min(t1, t2) > std::max(b1, b2);
}

// The lowest PDF version (minor number) of the types that came later.
int32_t versionNeeded(int32_t type)
{
    if (type == 15)
        return 4;
    return type >= 16 && type <= 18 ? 5 : 0;
}

} // namespace

PL_ERROR C_Pdf::beginAnnot(int32_t type, int32_t pageNumber, uint32_t element)
{
    if (type < 0 || type > kLastAnnotType)
        return raiseParameter(kInvalidAnnotParameter, u"AnnotType");
    std::vector<PdfAnnotEntry>* list = nullptr;
    if (pageNumber > 0) {
        const auto kept = annotations().deferredAnnots.find(pageNumber);
        if (kept == annotations().deferredAnnots.end())
            return raise(kAnnotOutOfOrder);
        list = &kept->second.entries;
    } else {
        if (!pageOpen)
            return raiseParameter(kInvalidAnnotParameter, u"LinkStr");
        list = &page.annotations;
    }
    // PDF/A: no sound, movie or file attachment.
    if (checkingPdfA() && (type == 2 || type == 3 || type == 12))
        return raise(kPdfAAnnotTypeFault);
    annotations().annotPage = pageNumber;
    PdfAnnotEntry entry;
    entry.type = type;
    entry.objectNumber = newObjectNumber();
    if (document.tagged)
        entry.structParent = attachAnnotToStructure(element, entry.objectNumber, pageNumber);
    list->push_back(std::move(entry));
    if (pageNumber == 0)
        annotations().annotIndex = static_cast<int32_t>(list->size()) - 1;
    return PL_OK;
}

PL_ERROR C_Pdf::currentAnnotEntry(PdfAnnotEntry*& entry)
{
    entry = nullptr;
    if (annotations().annotPage != 0) {
        const auto kept = annotations().deferredAnnots.find(annotations().annotPage);
        if (kept == annotations().deferredAnnots.end() || kept->second.entries.empty())
            return raise(kAnnotOutOfOrder);
        entry = &kept->second.entries.back();
        return PL_OK;
    }
    // A setter needs an entry begun on the open page since it was opened.
    if (!pageOpen || annotations().annotIndex < 0 || static_cast<size_t>(annotations().annotIndex) >= page.annotations.size())
        return raise(kAnnotOutOfOrder);
    entry = &page.annotations[static_cast<size_t>(annotations().annotIndex)];
    return PL_OK;
}

PL_ERROR C_Pdf::setAnnotCommData(const PL_CommDataTD& data)
{
    PdfAnnotEntry* entry = nullptr;
    if (PL_ERROR e = currentAnnotEntry(entry))
        return e;
    const int32_t onPage = annotations().annotPage > 0 ? annotations().annotPage : pageIndex + 1;
    if (PL_ERROR e = checkAnnotPosition(data.x1, data.y1, data.x2, data.y2))
        return e;
    PdfWidgetRec& common = entry->common;
    common = PdfWidgetRec {};
    common.rect = PF_RectangleTD {precision, data.x1, data.y1, data.x2, data.y2};
    common.color.precision = precision;
    if (data.flags & 1) {
        common.color.kind = kPdfColorRGB;
        common.color.c1 = data.color[0];
        common.color.c2 = data.color[1];
        common.color.c3 = data.color[2];
        common.color.c4 = data.color[3];
    }
    if (data.flags & 2) {
        common.border.style = data.borderStyle;
        common.border.width = data.borderWidth;
        if (data.dashes && data.dashCount > 0)
            common.border.dash.values.assign(data.dashes, data.dashes + data.dashCount);
        common.border.dash.extra = data.dashPhase;
    } else {
        common.border.width = 0;
    }
    if (data.contents)
        common.contents = UnicodeString(data.contents);
    common.flags = data.annotFlags;
    common.highlight = data.highlight;
    PdfNowDate(common.date);
    // Annotation rectangles lie in the page's own space, whatever its
    // content stream has done to its coordinates.
    common.rect.y1 = destinationY(onPage, common.rect.y1);
    common.rect.y2 = destinationY(onPage, common.rect.y2);
    // PDF/A: annotations print, stay visible, and text notes neither zoom
    // nor rotate; their colour needs an intent of its space.
    if (PdfIsOneOrTwo(conformance().pdfaMode)) {
        common.flags |= kAnnotPrint;
        if (checkingPdfA()) {
            const int32_t f = common.flags;
            if ((f & (kAnnotInvisible | kAnnotHidden | kAnnotNoView))
                || (entry->type == 1 && (f & (kAnnotNoZoom | kAnnotNoRotate)) != (kAnnotNoZoom | kAnnotNoRotate)))
                return raise(kPdfAAnnotFlagsFault);
            if (common.color.kind == kPdfColorRGB && !hasRGBIntent(true))
                return raiseLine(kPdfAAnnotColorFault);
        }
    }
    return PL_OK;
}

PL_ERROR C_Pdf::checkAnnotPosition(float x1, float y1, float x2, float y2)
{
    // PDF/X: nothing interactive where the page prints (its bleed box).
    if (!checkingPdfX())
        return PL_OK;
    const int32_t onPage = annotations().annotPage > 0 ? annotations().annotPage : pageIndex + 1;
    const PF_RectangleTD* bleed = annotations().annotPage == 0 ? &page.boxes[PdfPageBoxes::kBleedBox]
        : static_cast<size_t>(annotations().annotPage) <= pageBoxes.size() ? &pageBoxes[static_cast<size_t>(annotations().annotPage) - 1]
                                                              : nullptr;
    const PF_RectangleTD placed {precision, x1, destinationY(onPage, y1), x2, destinationY(onPage, y2)};
    // A page whose boxes were never set is the document's page size.
    PF_RectangleTD whole {precision, 0, 0, 0, 0};
    if (bleed && PdfIsZeroBox(*bleed)) {
        const auto [width, height] = pageSize();
        whole.x2 = width;
        whole.y2 = height;
        bleed = &whole;
    }
    if (bleed && annotRectsOverlap(placed, *bleed))
        return raise(kPdfXAnnotPositionFault);
    return PL_OK;
}

PL_ERROR C_Pdf::applyAnnotMarkup(PdfAnnotEntry& entry, const PL_MarkupDataTD* data)
{
    if (!data) {
        entry.noMarkup = 1;
        return PL_OK;
    }
    PdfMarkupRec markup;
    markup.popupRect.precision = precision;
    if (data->popup) {
        markup.hasPopup = 1;
        markup.popupRect = PF_RectangleTD {precision, data->popup->x1, data->popup->y1, data->popup->x2,
            data->popup->y2};
        markup.popupOpen = data->popup->open ? 1 : 0;
    }
    if (data->title)
        markup.title = UnicodeString(data->title);
    if (data->subject)
        markup.subject = UnicodeString(data->subject);
    markup.flags = data->flags;
    markup.opacity = (data->flags & 1) ? data->opacity : 1.0f;
    entry.markup = markup;
    entry.noMarkup = 0;
    if (markup.hasPopup) {
        PF_RectangleTD& r = entry.markup.popupRect;
        if (PL_ERROR e = checkAnnotPosition(r.x1, r.y1, r.x2, r.y2))
            return e;
        // The pop-up lies in the page's own space, as the annotation's
        // rectangle does: with top-down coordinates it would otherwise
        // stand mirrored on the page.
        const int32_t onPage = annotations().annotPage > 0 ? annotations().annotPage : pageIndex + 1;
        r.y1 = destinationY(onPage, r.y1);
        r.y2 = destinationY(onPage, r.y2);
    }
    if (checkingPdfA()) {
        if (!PdfNearlyEqual(markup.opacity, 1, precision))
            return raise(kPdfAAnnotOpacityFault);
        if (markup.hasPopup && PdfIsZeroBox(markup.popupRect))
            return raiseParameter(kInvalidAnnotParameter, u"Rect");
    }
    return PL_OK;
}

PL_ERROR C_Pdf::writePageAnnots(std::vector<PdfAnnotEntry>& entries, int32_t pageNumber)
{
    for (PdfAnnotEntry& entry : entries) {
        PL_ERROR e = entry.type == 0 ? writeLinkAnnot(entry, pageNumber) : writeAnnot(entry);
        if (e)
            return e;
    }
    // The appearance forms the entries used; also at document close, so
    // that an Ink annotation of a page kept open refers to a written form.
    return writeAnnotAppearances();
}

PL_ERROR C_Pdf::writeAnnot(PdfAnnotEntry& entry)
{
    // Types the document's version lacks write nothing.
    if (document.version < versionNeeded(entry.type))
        return PL_OK;
    entry.refs.push_back(PdfObjRef {entry.objectNumber, 0});
    PdfWriterState save;
    beginObject(kOtherAnnotKind, entry.objectNumber, save);
    PL_ERROR e;
    switch (entry.type) {
    case 14:
        e = writePopupAnnot(entry);
        break;
    case 2:
    case 3:
    case 12:
        e = writeMediaAnnot(entry);
        break;
    case 13:
        e = writeFreeTextAnnot(entry);
        break;
    default:
        e = writeMarkupAnnot(entry);
        break;
    }
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}

PL_ERROR C_Pdf::writeLateAnnots()
{
    for (auto& [pageNumber, kept] : annotations().deferredAnnots) {
        if (PL_ERROR e = writePageAnnots(kept.entries, pageNumber))
            return e;
        for (const PdfAnnotEntry& entry : kept.entries)
            kept.refs.insert(kept.refs.end(), entry.refs.begin(), entry.refs.end());
        std::vector<PdfAnnotEntry>().swap(kept.entries);
    }
    // Appearance forms used by a page without annotations of its own.
    return writeAnnotAppearances();
}
