// Annotations, actions, form fields and structure elements of the flat
// interface: the checks and the order of the calls. The writers behind them
// are not offered yet: each refuses with 3399 and names its feature, so
// that no caller takes an annotation, action, field or structure element
// for written.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfInteractiveLib.h>

namespace {

constexpr PL_ERROR kInvalidAnnotParameter = 3314;
constexpr PL_ERROR kAnnotOutOfOrder = 3331;
constexpr PL_ERROR kEmptyAcroForm = 3201;

PL_ERROR unsupported(C_Pdf* doc, const char16_t* feature)
{
    return PdfGuarded(doc, [&] { return doc->raiseUnsupported(feature); });
}

// The annotation being defined. None can be begun while the annotation
// writer is missing, so every setter finds the calls out of order.
PL_ERROR currentAnnotEntry(C_Pdf* doc)
{
    return doc->raise(kAnnotOutOfOrder);
}

PL_ERROR annotSetter(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return currentAnnotEntry(doc); });
}

// Setters of annotation kinds that came with a later PDF version do nothing
// below it.
PL_ERROR annotSetterFrom(C_Pdf* doc, int32_t version)
{
    if (doc->document.version < version)
        return PL_OK;
    return annotSetter(doc);
}

PL_ERROR missingLinkText(C_Pdf* doc)
{
    return doc->raiseParameter(kInvalidAnnotParameter, u"LinkStr");
}

} // namespace

PL_ERROR pl_Annot_Bgn(C_Pdf* doc, PL_AnnotTypeE, int page, unsigned int)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        // Pages are not kept for later annotations yet.
        if (page != 0)
            return doc->raise(kAnnotOutOfOrder);
        if (!doc->pageOpen)
            return missingLinkText(doc);
        return doc->raiseUnsupported(u"annotations");
    });
}

PL_ERROR pl_Annot_SetCommData(C_Pdf* doc, PL_CommDataTD* data)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!data)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return currentAnnotEntry(doc);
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
PL_ERROR pl_Annot_SetPopUp(C_Pdf* doc, PL_AtPopUpTD*, PL_PopUpContentTD*) { return annotSetter(doc); }

PL_ERROR pl_Annot_SetLinkSrc(C_Pdf* doc, const char16_t* source)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!source)
            return missingLinkText(doc);
        return currentAnnotEntry(doc);
    });
}

PL_ERROR pl_Annot_SetLinkOther(C_Pdf* doc, const char16_t* target, PL_LinkTypeE, PL_NewWindowE)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!target || !*target)
            return missingLinkText(doc);
        return currentAnnotEntry(doc);
    });
}

PL_ERROR pl_Annot_SetRemoteLink(
    C_Pdf* doc, const char16_t*, const unsigned char*, PL_DestTD*, PL_NewWindowE)
{
    return annotSetter(doc);
}

PL_ERROR pl_Annot_SetLinkDest(C_Pdf* doc, PL_AtLinkDestTD* record)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (PL_ERROR e = currentAnnotEntry(doc))
            return e;
        if (!record || !record->title || !*record->title)
            return missingLinkText(doc);
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetLinkDestByActHandle(C_Pdf* doc, const PL_AtLinkDestActionTD& record)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!record.title || !*record.title)
            return missingLinkText(doc);
        if (PL_ERROR e = currentAnnotEntry(doc))
            return e;
        return doc->useAction(record.action);
    });
}

PL_ERROR pl_Annot_SetLinkByActHandle(C_Pdf* doc, const unsigned int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (PL_ERROR e = doc->useAction(handle))
            return e;
        return currentAnnotEntry(doc);
    });
}

PL_ERROR pl_Annot_SetLocalLink(C_Pdf* doc, const unsigned char*, PL_DestTD*)
{
    return annotSetter(doc);
}

void pl_Annot_End(C_Pdf* doc)
{
    doc->annotPage = 0;
}

#define PDF_REFUSED_ACTION(Name, Record)                                                          \
    PL_ERROR Name(C_Pdf* doc, Record, unsigned int&) { return unsupported(doc, u"actions"); }
PDF_REFUSED_ACTION(pl_Action_CreateGoto, const PL_ActionGotoTD&)
PDF_REFUSED_ACTION(pl_Action_CreateGotoR, const PL_ActionGotoRTD&)
PDF_REFUSED_ACTION(pl_Action_CreateUri, const PL_ActionUriTD&)
PDF_REFUSED_ACTION(pl_Action_CreateNamed, const PL_ActionNamedTD&)
PDF_REFUSED_ACTION(pl_Action_CreateJavaScript, const PL_ActionJspTD&)
PDF_REFUSED_ACTION(pl_Action_CreateImpData, const PL_ActionImpDataTD&)
PDF_REFUSED_ACTION(pl_Action_CreateLaunch, const PL_ActionLaunchTD&)
PDF_REFUSED_ACTION(pl_Action_CreateSHField, const PL_ActionSHFieldTD&)
PDF_REFUSED_ACTION(pl_Action_CreateSubmitForm, const PL_ActionSubmitFormTD&)
PDF_REFUSED_ACTION(pl_Action_CreateResetForm, const PL_ActionResetFormTD&)
PDF_REFUSED_ACTION(pl_Action_CreateThread, const PL_ActionThreadTD&)
PDF_REFUSED_ACTION(pl_Action_CreateSound, tag_PL_ActionSoundTD&)
PDF_REFUSED_ACTION(pl_Action_CreateMovie, tag_PL_ActionMovieTD&)
#undef PDF_REFUSED_ACTION

PL_ERROR pl_Action_AddAction(C_Pdf* doc, unsigned int, unsigned int, unsigned int)
{
    return unsupported(doc, u"actions");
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

PL_ERROR pl_BgnMKContent(
    C_Pdf* doc, const PL_MK_StdElemTD&, const PL_MK_SAHandleArrayTD&, unsigned int&)
{
    return unsupported(doc, u"tagged PDF");
}

#define PDF_REFUSED_STRUCTURE(Name, Argument)                                                     \
    PL_ERROR Name(C_Pdf* doc, Argument) { return unsupported(doc, u"tagged PDF"); }
PDF_REFUSED_STRUCTURE(pl_EndMKContent, unsigned int)
PDF_REFUSED_STRUCTURE(pl_BgnMKContentLeaf, unsigned int)
PDF_REFUSED_STRUCTURE(pl_EndMKContentLeaf, unsigned int)
PDF_REFUSED_STRUCTURE(pl_ActivateMKElement, unsigned int)
#undef PDF_REFUSED_STRUCTURE

#define PDF_REFUSED_ATTRIBUTE(Name, Record)                                                       \
    PL_ERROR Name(C_Pdf* doc, const Record&, unsigned int&) { return unsupported(doc, u"tagged PDF"); }
PDF_REFUSED_ATTRIBUTE(pl_LoadLayoutAttr_BLSE, PL_LayoutAttrBLSETD)
PDF_REFUSED_ATTRIBUTE(pl_LoadLayoutAttr_ILSE, PL_LayoutAttrILSETD)
PDF_REFUSED_ATTRIBUTE(pl_LoadLayoutAttr_ILLUE, PL_LayoutAttrILLUETD)
PDF_REFUSED_ATTRIBUTE(pl_LoadListAttr, PL_ListAttrTD)
PDF_REFUSED_ATTRIBUTE(pl_LoadTblAttr, PL_TblAttrTD)
#undef PDF_REFUSED_ATTRIBUTE
