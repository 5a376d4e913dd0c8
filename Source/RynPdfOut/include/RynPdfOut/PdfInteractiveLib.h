#pragma once

// Annotations, actions, form fields and tagged-PDF structure of the flat
// interface. Actions, every annotation type and the tagged-PDF structure
// are written; the form-field calls check their arguments and the order of
// the calls and answer 3399 "Unsupported Feature Error" with the feature.
// Records whose fields only those writers read are declared here and
// defined with them.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfFormFieldTypes.h>
#include <RynPdfOut/PdfNavigationLib.h>
#include <RynPdfOut/PdfStructureTypes.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// Annotation types. Squiggly needs PDF 1.4, PolyLine, Polygon and Caret
// PDF 1.5: below it they are accepted and write nothing.
enum PL_AnnotTypeE : int32_t {
    PL_Annot_Link = 0,
    PL_Annot_Text = 1,
    PL_Annot_Sound = 2,
    PL_Annot_Movie = 3,
    PL_Annot_Stamp = 4,
    PL_Annot_Line = 5,
    PL_Annot_Square = 6,
    PL_Annot_Circle = 7,
    PL_Annot_StrikeOut = 8,
    PL_Annot_Highlight = 9,
    PL_Annot_Underline = 10,
    PL_Annot_Ink = 11,
    PL_Annot_FileAttachment = 12,
    PL_Annot_FreeText = 13,
    PL_Annot_Popup = 14,
    PL_Annot_Squiggly = 15,
    PL_Annot_PolyLine = 16,
    PL_Annot_Polygon = 17,
    PL_Annot_Caret = 18,
};
// Kinds of link target of pl_Annot_SetLinkOther: 2 launches a file, every
// other value opens a URI.
enum PL_LinkTypeE : int32_t {
    PL_Link_Uri = 0,
    PL_Link_Launch = 2,
};

// The entries every annotation has. flags: bit 0 the colour is given, bit 1
// the border is given (else the border width is 0). The colour is RGB.
// Border styles: 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underline.
// Highlight modes: 0 none written, 1 N, 2 O, 3 P.
struct PL_CommDataTD {
    uint8_t flags;
    float x1, y1, x2, y2;
    int32_t reserved;
    float color[4];
    int32_t borderStyle;
    float borderWidth;
    int32_t dashCount;
    const float* dashes;
    float dashPhase;
    const char16_t* contents; // null or empty: none
    uint32_t annotFlags;
    int32_t highlight;
};
// A named-link target with an explicit destination.
struct PL_AtLinkDestTD {
    const char16_t* title;
    PL_DestTD dest;
};
// A named-link target that runs an action.
struct PL_AtLinkDestActionTD {
    const char16_t* title;
    unsigned int action;
};
// The pop-up of a markup annotation, and the text of a pop-up annotation.
struct PL_AtPopUpTD {
    float x1, y1, x2, y2;
    bool open;
};
struct PL_PopUpContentTD {
    const char16_t* text;
};
// What markup annotations add: flags bit 0 the opacity is given.
struct PL_MarkupDataTD {
    uint32_t flags;
    PL_AtPopUpTD* popup; // null: none
    const char16_t* title;
    float opacity;
    const char16_t* subject;
};

// Actions. Strings are read during the creating call only; a null string
// counts as empty where it is not required.
struct PL_ActionUriTD {
    const char16_t* uri;
    bool isMap;
};
// A named destination (used when not empty), else the explicit one.
struct PL_ActionGotoTD {
    const char16_t* destName;
    PL_DestTD dest;
};
// Another document; dest.page counts that document's pages.
struct PL_ActionGotoRTD {
    const char16_t* file;
    const char16_t* destName;
    PL_DestTD dest;
    bool newWindow;
};
struct PL_ActionNamedTD {
    const char16_t* name;
};
struct PL_ActionJspTD {
    const char16_t* script;
};
struct PL_ActionImpDataTD {
    const char16_t* file;
};
struct tag_PL_ActionSoundTD {
    const char16_t* sound;
    float volume;
    bool synchronous;
    bool repeat;
    bool mix;
};
struct tag_PL_ActionMovieTD {
    const char16_t* title;
    uint32_t operation;
};
struct PL_ActionLaunchTD {
    const char16_t* file;
    bool newWindow;
};
struct PL_ActionSHFieldTD {
    const char16_t* fieldName;
    bool hide;
};
struct PL_ActionSubmitFormTD {
    const char16_t* url;
    const char16_t* const* fields;
    int32_t fieldCount;
    int32_t flags;
};
struct PL_ActionResetFormTD {
    const char16_t* const* fields;
    int32_t fieldCount;
    int32_t flags;
};
struct PL_ActionThreadTD {
    const char16_t* file;
    int32_t thread;
    int32_t bead;
};

// Markup annotation records. Names are narrow (UTF-8) and read during the
// setter only; a null name counts as none. Line endings: 0 None, 1 Square,
// 2 Circle, 3 Diamond, 4 OpenArrow, 5 ClosedArrow, then from PDF 1.5 6 Butt,
// 7 ROpenArrow, 8 RClosedArrow; other values count as 0. Interior colours
// are RGB. Border effects: 0 none (S), 1 cloudy (C); other styles are
// refused with 3314.
struct PL_AtTextTD {
    const char* icon;
};
struct PL_AtRStampTD {
    const char* name;
};
struct PL_AtLineTD {
    float x1, y1, x2, y2;
    int32_t interiorKind; // 0: no interior colour
    float interior[4];
    int32_t startEnding, endEnding;
    int32_t borderStyle;
    float borderWidth;
    int32_t dashCount;
    const float* dashes;
    float dashPhase;
};
struct PL_AtSquareTD {
    int32_t interiorKind; // 0: no interior colour
    float interior[4];
    float rectDiff[4]; // left, bottom, right, top insets of the drawing
    int32_t effectStyle;
    float effectIntensity;
};
struct PL_AtCircleTD : PL_AtSquareTD {};
// Quadrilaterals of eight numbers each: x1 y1 x2 y2 x3 y3 x4 y4.
struct PL_AtHighLTD {
    int32_t count;
    const float* quads;
};
struct PL_AtStrikeTD : PL_AtHighLTD {};
struct PL_AtUnderLTD : PL_AtHighLTD {};
struct PL_AtSquigglyTD : PL_AtHighLTD {};
// An ink path: count points of two numbers (x, y) each.
struct PL_InkPathTD {
    int32_t count;
    const float* points;
};
struct PL_AtInkTD {
    int32_t count;
    const PL_InkPathTD* paths;
};
struct PL_AtPolyLineTD {
    int32_t count; // vertices of two numbers each
    const float* vertices;
    int32_t startEnding, endEnding;
    int32_t borderStyle;
    float borderWidth;
    int32_t dashCount;
    const float* dashes;
    float dashPhase;
    int32_t reserved;
    float interior[4];
};
struct PL_AtPolygonTD {
    int32_t count;
    const float* vertices;
    int32_t borderStyle;
    float borderWidth;
    int32_t dashCount;
    const float* dashes;
    float dashPhase;
    int32_t reserved;
    float interior[4];
    int32_t effectStyle;
    float effectIntensity;
};
// symbol: 0 none, 1 paragraph (P); others are refused with 3314.
struct PL_AtCaretTD {
    float rectDiff[4];
    int32_t symbol;
};
// A file embedded in the document: the UTF-16 name when given, else the
// narrow one; dates that are not valid are left out.
struct PL_AtFAttcTD {
    const char* file;
    const char16_t* wideFile;
    const char* icon;
    PdfDateFields creationDate;
    PdfDateFields modDate;
};
// A sound: source 0 carries the samples; any other source names a sound
// file. compression 0 none, 1 FlateDecode, 2 ASCIIHexDecode,
// 3 ASCII85Decode, 4 LZWDecode, 5 RunLengthDecode, 6 CCITTFaxDecode,
// 7 DCTDecode; encoding 0 Raw, 1 Signed, 2 muLaw, 3 ALaw. Other values are
// refused with 3314.
struct PL_AtSoundTD {
    int32_t source;
    const char* file;
    const char16_t* wideFile;
    int32_t compression;
    float rate;
    int32_t channels;
    int32_t bits;
    int32_t encoding;
    int32_t reserved;
    const uint8_t* samples;
    int32_t sampleLength;
    const char* icon;
};
// A movie file and how it plays. mode 0 Once, 1 Open, 2 Repeat,
// 3 Palindrome. With activation the play settings are written as an
// activation dictionary, else /A is the play flag.
struct PL_AtMovieTD {
    const char* file;
    const char16_t* wideFile;
    float aspectWidth, aspectHeight;
    int32_t rotation;
    bool poster;
    bool showControls;
    int32_t mode;
    bool synchronous;
    float start, duration, rate, volume;
    float scaleSecond, scaleFirst;
    float reserved[2];
    bool play;
    bool activation;
};
// Free text: its font and alignment (0 left, 1 centre, 2 right).
struct PL_AtFTextTD {
    PL_FontTD font;
    int32_t alignment;
};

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

// Actions: each creation answers a new handle (1, 2 ... per document, all
// kinds counted together); nothing is written until something uses the
// action, and then at document close. pl_Action_AddAction appends a copy of
// the child's chain under the first action of the root's chain whose
// handle is the parent (else under the root).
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
    C_Pdf* doc, unsigned int root, unsigned int parent, unsigned int child);

// Form fields. A load answers the field's handle (equal records share
// one); pl_AcroForm_Set places a field under a parent (0: at the top of
// the form) with its widget on the page being built; page and element tie
// the widget into the structure of a tagged document. Fields are not
// written yet: closing a document with placed fields fails with 3399.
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
    C_Pdf* doc, unsigned int field, unsigned int parent, int page, unsigned int element);

// Tagged-PDF structure. Outside tagged mode every call answers 3102,
// or 0 and does nothing when the tagged option has the bit of value 2.
// Elements nest; an element's marked content is cut with the leaf calls
// around its child elements and page breaks. 3101 ends an element twice,
// 3103 names no element, 3104 activates an ended one and 3105 a pseudo
// element. Attribute sets are loaded once: equal sets share a handle.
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
