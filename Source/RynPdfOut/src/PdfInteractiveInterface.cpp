// Annotations, form fields and structure elements of the flat interface:
// the checks and the order of the calls. Links, pop-ups and actions have
// their own files, as has the tagged-PDF structure; the writers of the
// other annotation types and of fields are not offered yet: each refuses
// with 3399 and names its feature, so that no caller takes them for
// written.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfInteractiveLib.h>

namespace {

constexpr PL_ERROR kAnnotOutOfOrder = 3331;
constexpr PL_ERROR kEmptyAcroForm = 3201;

PL_ERROR unsupported(C_Pdf* doc, const char16_t* feature)
{
    return PdfGuarded(doc, [&] { return doc->raiseUnsupported(feature); });
}

// The setters of the annotation types whose writers are not built: they
// find the entry as every setter does, then refuse.
PL_ERROR annotSetter(C_Pdf* doc)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfAnnotEntry* entry = nullptr;
        if (PL_ERROR e = doc->currentAnnotEntry(entry))
            return e;
        return doc->raiseUnsupported(u"markup, file-attachment, sound, movie and free-text annotations");
    });
}

// Setters of annotation kinds that came with a later PDF version do nothing
// below it.
PL_ERROR annotSetterFrom(C_Pdf* doc, int32_t version)
{
    if (doc->document.version < version)
        return PL_OK;
    return annotSetter(doc);
}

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

PL_ERROR pl_Annot_SetText(C_Pdf* doc, PL_AtTextTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetLine(C_Pdf* doc, PL_AtLineTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetStamp(C_Pdf* doc, PL_AtRStampTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetInk(C_Pdf* doc, PL_AtInkTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetCirle(C_Pdf* doc, PL_AtCircleTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetSquare(C_Pdf* doc, PL_AtSquareTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetAttFile(C_Pdf* doc, PL_AtFAttcTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetSound(C_Pdf* doc, PL_AtSoundTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetFText(C_Pdf* doc, PL_AtFTextTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetHighlight(C_Pdf* doc, PL_AtHighLTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetStrike(C_Pdf* doc, PL_AtStrikeTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetUnderline(C_Pdf* doc, PL_AtUnderLTD*, PL_MarkupDataTD*) { return annotSetter(doc); }
PL_ERROR pl_Annot_SetPolyLine(C_Pdf* doc, PL_AtPolyLineTD*, PL_MarkupDataTD*) { return annotSetterFrom(doc, 5); }
PL_ERROR pl_Annot_SetPolygon(C_Pdf* doc, PL_AtPolygonTD*, PL_MarkupDataTD*) { return annotSetterFrom(doc, 5); }
PL_ERROR pl_Annot_SetCaret(C_Pdf* doc, PL_AtCaretTD*, PL_MarkupDataTD*) { return annotSetterFrom(doc, 5); }
PL_ERROR pl_Annot_SetSquiggly(C_Pdf* doc, PL_AtSquigglyTD*, PL_MarkupDataTD*) { return annotSetterFrom(doc, 4); }
PL_ERROR pl_Annot_SetMovie(C_Pdf* doc, PL_AtMovieTD*) { return annotSetter(doc); }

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
    doc->annotPage = 0;
}

#define PDF_REFUSED_FIELD(Name, Record)                                                           \
    PL_ERROR Name(C_Pdf* doc, const PL_WCommDataTD&, const Record&, unsigned int&)              \
    {                                                                                           \
        return unsupported(doc, u"form fields");                                                \
    }
PDF_REFUSED_FIELD(pl_AcroForm_LoadTextField, PL_TextFieldTD)
PDF_REFUSED_FIELD(pl_AcroForm_LoadRadioCheckButton, PL_RadioChkBtnTD)
PDF_REFUSED_FIELD(pl_AcroForm_LoadPushButton, PL_PushBtnTD)
PDF_REFUSED_FIELD(pl_AcroForm_LoadChoiceField, PL_ChoiceFieldTD)
#undef PDF_REFUSED_FIELD

PL_ERROR pl_AcroForm_LoadFormGroup(C_Pdf* doc, const PL_FormGroupTD&, unsigned int&)
{
    return unsupported(doc, u"form fields");
}

PL_ERROR pl_AcroForm_Set(C_Pdf* doc, unsigned int, unsigned int, int, unsigned int)
{
    // No field can be made yet, so neither handle names one.
    return PdfGuarded(doc, [&] { return doc->raise(kEmptyAcroForm); });
}
