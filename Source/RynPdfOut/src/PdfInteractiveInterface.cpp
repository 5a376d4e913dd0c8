// Annotations of the flat interface: the checks and the order of the
// calls. Links, actions, the setters of the other annotation types, form
// fields and the tagged-PDF structure have their own files.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfInteractiveLib.h>

namespace {

constexpr PL_ERROR kAnnotOutOfOrder = 3331;

} // namespace

PL_ERROR pl_Annot_Bgn(C_Pdf* doc, PL_AnnotTypeE type, int page, unsigned int element)
{
    return PdfGuarded(doc, [&] { return doc->beginAnnot(type, page, element); });
}

PL_ERROR pl_Annot_SetCommData(C_Pdf* doc, PL_CommDataTD* data)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!data)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return doc->setAnnotCommData(*data);
    });
}

PL_ERROR pl_Annot_SetPopUp(C_Pdf* doc, PL_AtPopUpTD* popup, PL_PopUpContentTD* content)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!popup)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        PdfAnnotEntry* entry = nullptr;
        if (PL_ERROR e = doc->currentAnnotEntry(entry))
            return e;
        if (entry->type != PL_Annot_Popup)
            return doc->raise(kAnnotOutOfOrder);
        entry->popup.rect = PF_RectangleTD {doc->precision, popup->x1, popup->y1, popup->x2, popup->y2};
        entry->popup.open = popup->open ? 1 : 0;
        if (content && content->text)
            entry->markup.title = UnicodeString(content->text);
        return PL_OK;
    });
}

void pl_Annot_End(C_Pdf* doc)
{
    doc->annotations().annotPage = 0;
}
