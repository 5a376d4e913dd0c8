#pragma once

// Annotations, actions, form fields and tagged-PDF structure of the flat
// interface. The calls check their arguments and the order of the calls;
// the writers behind them are not offered yet and answer 3399
// "Unsupported Feature Error" with the feature. Records whose fields only
// those writers read are declared here and defined with them.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfNavigationLib.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// Annotation kinds: 1 text, 2 sound, 3 movie, 12 file attachment, ...
enum PL_AnnotTypeE : int32_t {};
// Kinds of link target of pl_Annot_SetLinkOther.
enum PL_LinkTypeE : int32_t {};

// The rectangle of an annotation; the other common data come with the
// annotation writer.
struct PL_CommDataTD {
    float x1, y1, x2, y2;
};
// A link to a destination of this document, with its title.
struct PL_AtLinkDestTD {
    const char16_t* title;
    PL_DestTD dest;
};
// A link that runs an action, with its title.
struct PL_AtLinkDestActionTD {
    const char16_t* title;
    unsigned int action;
};

struct PL_MarkupDataTD;
struct PL_AtTextTD;
struct PL_AtLineTD;
struct PL_AtRStampTD;
struct PL_AtInkTD;
struct PL_AtCircleTD;
struct PL_AtSquareTD;
struct PL_AtFAttcTD;
struct PL_AtSoundTD;
struct PL_AtFTextTD;
struct PL_AtHighLTD;
struct PL_AtStrikeTD;
struct PL_AtUnderLTD;
struct PL_AtSquigglyTD;
struct PL_AtPolyLineTD;
struct PL_AtPolygonTD;
struct PL_AtCaretTD;
struct PL_AtMovieTD;
struct PL_AtPopUpTD;
struct PL_PopUpContentTD;
struct PL_ActionGotoTD;
struct PL_ActionGotoRTD;
struct PL_ActionUriTD;
struct PL_ActionNamedTD;
struct PL_ActionJspTD;
struct PL_ActionImpDataTD;
struct PL_ActionLaunchTD;
struct PL_ActionSHFieldTD;
struct PL_ActionSubmitFormTD;
struct PL_ActionResetFormTD;
struct PL_ActionThreadTD;
struct tag_PL_ActionSoundTD;
struct tag_PL_ActionMovieTD;
struct PL_WCommDataTD;
struct PL_TextFieldTD;
struct PL_RadioChkBtnTD;
struct PL_PushBtnTD;
struct PL_ChoiceFieldTD;
struct PL_FormGroupTD;
struct PL_MK_StdElemTD;
struct PL_MK_SAHandleArrayTD;
struct PL_LayoutAttrBLSETD;
struct PL_LayoutAttrILSETD;
struct PL_LayoutAttrILLUETD;
struct PL_ListAttrTD;
struct PL_TblAttrTD;

// Annotations: begun on the open page (page 0; 3314 without one) or on a
// page kept for later annotations (3331 when it is not kept), filled by
// the setters (3331 when no annotation is being defined), ended by
// pl_Annot_End.
RYNPDFOUT_API PL_ERROR pl_Annot_Bgn(C_Pdf* doc, PL_AnnotTypeE type, int page, unsigned int element);
RYNPDFOUT_API PL_ERROR pl_Annot_SetCommData(C_Pdf* doc, PL_CommDataTD* data);
RYNPDFOUT_API PL_ERROR pl_Annot_SetText(C_Pdf* doc, PL_AtTextTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetLine(C_Pdf* doc, PL_AtLineTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetStamp(C_Pdf* doc, PL_AtRStampTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetInk(C_Pdf* doc, PL_AtInkTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetCirle(C_Pdf* doc, PL_AtCircleTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetSquare(C_Pdf* doc, PL_AtSquareTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetAttFile(C_Pdf* doc, PL_AtFAttcTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetSound(C_Pdf* doc, PL_AtSoundTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetFText(C_Pdf* doc, PL_AtFTextTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetHighlight(C_Pdf* doc, PL_AtHighLTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetStrike(C_Pdf* doc, PL_AtStrikeTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetUnderline(C_Pdf* doc, PL_AtUnderLTD* record, PL_MarkupDataTD* markup);
// Nothing below PDF 1.5 (squiggly: below 1.4); 0.
RYNPDFOUT_API PL_ERROR pl_Annot_SetPolyLine(C_Pdf* doc, PL_AtPolyLineTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetPolygon(C_Pdf* doc, PL_AtPolygonTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetCaret(C_Pdf* doc, PL_AtCaretTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetSquiggly(C_Pdf* doc, PL_AtSquigglyTD* record, PL_MarkupDataTD* markup);
RYNPDFOUT_API PL_ERROR pl_Annot_SetMovie(C_Pdf* doc, PL_AtMovieTD* record);
RYNPDFOUT_API PL_ERROR pl_Annot_SetPopUp(C_Pdf* doc, PL_AtPopUpTD* record, PL_PopUpContentTD* content);
// Link targets; 3314 for a missing text.
RYNPDFOUT_API PL_ERROR pl_Annot_SetLinkSrc(C_Pdf* doc, const char16_t* source);
RYNPDFOUT_API PL_ERROR pl_Annot_SetLinkOther(
    C_Pdf* doc, const char16_t* target, PL_LinkTypeE type, PL_NewWindowE newWindow);
RYNPDFOUT_API PL_ERROR pl_Annot_SetRemoteLink(C_Pdf* doc, const char16_t* file,
    const unsigned char* name, PL_DestTD* dest, PL_NewWindowE newWindow);
RYNPDFOUT_API PL_ERROR pl_Annot_SetLinkDest(C_Pdf* doc, PL_AtLinkDestTD* record);
RYNPDFOUT_API PL_ERROR pl_Annot_SetLinkDestByActHandle(C_Pdf* doc, const PL_AtLinkDestActionTD& record);
RYNPDFOUT_API PL_ERROR pl_Annot_SetLinkByActHandle(C_Pdf* doc, const unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Annot_SetLocalLink(C_Pdf* doc, const unsigned char* name, PL_DestTD* dest);
RYNPDFOUT_API void pl_Annot_End(C_Pdf* doc);

// Actions.
RYNPDFOUT_API PL_ERROR pl_Action_CreateGoto(C_Pdf* doc, const PL_ActionGotoTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateGotoR(C_Pdf* doc, const PL_ActionGotoRTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateUri(C_Pdf* doc, const PL_ActionUriTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateNamed(C_Pdf* doc, const PL_ActionNamedTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateJavaScript(C_Pdf* doc, const PL_ActionJspTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateImpData(C_Pdf* doc, const PL_ActionImpDataTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateLaunch(C_Pdf* doc, const PL_ActionLaunchTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateSHField(C_Pdf* doc, const PL_ActionSHFieldTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateSubmitForm(
    C_Pdf* doc, const PL_ActionSubmitFormTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateResetForm(
    C_Pdf* doc, const PL_ActionResetFormTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateThread(C_Pdf* doc, const PL_ActionThreadTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateSound(C_Pdf* doc, tag_PL_ActionSoundTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_CreateMovie(C_Pdf* doc, tag_PL_ActionMovieTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_Action_AddAction(
    C_Pdf* doc, unsigned int parent, unsigned int trigger, unsigned int child);

// Form fields; pl_AcroForm_Set answers 3201 for a handle that names no field.
RYNPDFOUT_API PL_ERROR pl_AcroForm_LoadTextField(
    C_Pdf* doc, const PL_WCommDataTD& widget, const PL_TextFieldTD& field, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_AcroForm_LoadRadioCheckButton(
    C_Pdf* doc, const PL_WCommDataTD& widget, const PL_RadioChkBtnTD& field, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_AcroForm_LoadPushButton(
    C_Pdf* doc, const PL_WCommDataTD& widget, const PL_PushBtnTD& field, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_AcroForm_LoadChoiceField(
    C_Pdf* doc, const PL_WCommDataTD& widget, const PL_ChoiceFieldTD& field, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_AcroForm_LoadFormGroup(C_Pdf* doc, const PL_FormGroupTD& group, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_AcroForm_Set(
    C_Pdf* doc, unsigned int parent, unsigned int field, int relation, unsigned int value);

// Tagged-PDF structure.
RYNPDFOUT_API PL_ERROR pl_BgnMKContent(C_Pdf* doc, const PL_MK_StdElemTD& element,
    const PL_MK_SAHandleArrayTD& attributes, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_EndMKContent(C_Pdf* doc, unsigned int handle);
RYNPDFOUT_API PL_ERROR pl_BgnMKContentLeaf(C_Pdf* doc, unsigned int handle);
RYNPDFOUT_API PL_ERROR pl_EndMKContentLeaf(C_Pdf* doc, unsigned int handle);
RYNPDFOUT_API PL_ERROR pl_ActivateMKElement(C_Pdf* doc, unsigned int handle);
RYNPDFOUT_API PL_ERROR pl_LoadLayoutAttr_BLSE(C_Pdf* doc, const PL_LayoutAttrBLSETD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_LoadLayoutAttr_ILSE(C_Pdf* doc, const PL_LayoutAttrILSETD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_LoadLayoutAttr_ILLUE(C_Pdf* doc, const PL_LayoutAttrILLUETD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_LoadListAttr(C_Pdf* doc, const PL_ListAttrTD& record, unsigned int& handle);
RYNPDFOUT_API PL_ERROR pl_LoadTblAttr(C_Pdf* doc, const PL_TblAttrTD& record, unsigned int& handle);
