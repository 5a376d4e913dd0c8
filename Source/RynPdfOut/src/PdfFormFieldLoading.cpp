// Loading form fields into the document's collection and placing them in
// the field hierarchy and on pages. Placed fields are written at document
// close; fields only loaded write nothing.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFormLimits.h"
#include "PdfImages.h"
#include "PdfInterfaceGuard.h"
#include "PdfStructure.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <algorithm>

namespace {

constexpr PL_ERROR kPdfXFieldPositionFault = 3013;
constexpr PL_ERROR kFieldEmpty = 3201;
constexpr PL_ERROR kFieldInvalidParent = 3202;
constexpr PL_ERROR kFieldParentNotPlaced = 3203;
constexpr PL_ERROR kFieldEmptyFontName = 3313;
constexpr PL_ERROR kPdfATriggerFault = 3417;

// The load checks shared by fields with a widget.
PL_ERROR fieldLoadChecks(C_Pdf& doc, const PL_WCommDataTD& common)
{
    const PF_RectangleTD rect { doc.precision, common.x1, common.y1, common.x2, common.y2 };
    if (PL_ERROR e = doc.checkPdfXFieldPosition(rect))
        return e;
    return doc.checkPdfATriggers(common);
}

// Builds the field, stores it (or finds its equal) and answers its handle.
template <class T> PL_ERROR fieldLoad(C_Pdf& doc, T field, unsigned int& handle)
{
    if (doc.annotations().formFields.count() >= PdfFormLimits::kMaxFields)
        return doc.raise(PL_ERR_TOO_MANY_OBJECTS);
    handle = doc.storeFormField(field);
    return PL_OK;
}

} // namespace

PL_ERROR C_Pdf::checkPdfXFieldPosition(const PF_RectangleTD& rect)
{
    // Nothing interactive may lie where a PDF/X page prints: its bleed box
    // (the page size when no box was set).
    if (!checkingPdfX())
        return PL_OK;
    PF_RectangleTD box = page.boxes[PdfPageBoxes::kBleedBox];
    if (PdfIsZeroBox(box)) {
        const auto [width, height] = pageSize();
        box = PF_RectangleTD { precision, 0, 0, width, height };
    }
    const float left = std::max(std::min(rect.x1, rect.x2), std::min(box.x1, box.x2));
    const float right = std::min(std::max(rect.x1, rect.x2), std::max(box.x1, box.x2));
    const float bottom = std::max(std::min(rect.y1, rect.y2), std::min(box.y1, box.y2));
    const float top = std::min(std::max(rect.y1, rect.y2), std::max(box.y1, box.y2));
    if (right > left && top > bottom)
        return raise(kPdfXFieldPositionFault);
    return PL_OK;
}

PL_ERROR C_Pdf::checkPdfATriggers(const PL_WCommDataTD& record)
{
    if (!checkingPdfA())
        return PL_OK;
    for (uint32_t trigger : record.triggers)
        if (trigger != 0)
            return raise(kPdfATriggerFault);
    return PL_OK;
}

template <class T> uint32_t C_Pdf::storeFormField(T& field)
{
    // The object number is reserved before the look-up, as for a new
    // field; an equal field's load leaves it unused.
    return annotations().formFields.store(field, static_cast<uint32_t>(newObjectNumber()));
}

PL_ERROR C_Pdf::placeFormField(uint32_t handle, uint32_t parentHandle, int32_t pageNumber, uint32_t element)
{
    if (handle == parentHandle)
        return raise(kFieldInvalidParent);
    C_WCommData* parent = nullptr;
    if (parentHandle != 0) {
        parent = annotations().formFields.lookUp(parentHandle);
        if (!parent)
            return raise(kFieldEmpty);
        if (!parent->placed)
            return raise(kFieldParentNotPlaced);
    }
    C_WCommData* field = annotations().formFields.lookUp(handle);
    if (!field)
        return raise(kFieldEmpty);
    if (parent && PdfFormFields::isGroup(parentHandle)) {
        // The widgets of a group carry its name and its kind.
        const auto& group = static_cast<const C_FormGroup&>(*parent);
        if (field->partialName != group.name || field->fieldType != group.kind)
            return raise(kFieldInvalidParent);
    }
    if (!field->placed)
        annotations().formFields.notePlaced();
    field->placed = true;
    const PdfObjRef ref { static_cast<int32_t>(field->objectNumber), 0 };
    if (parent) {
        parent->kidRefs.push_back(ref);
        field->parentRef = PdfObjRef { static_cast<int32_t>(parent->objectNumber),
            static_cast<int32_t>(parent->objectGeneration) };
    }
    if (!PdfFormFields::isGroup(handle))
        annotations().formFields.pageWidgets[page.objectNumber].push_back(ref);
    if (!parent)
        annotations().formFields.topFields.push_back(ref);
    if (document.tagged) {
        if (element != 0) {
            field->structParent = attachAnnotToStructure(element, ref.number, pageNumber);
        } else {
            // The widget joins the parent of the current element.
            const int32_t key = addParentTreeEntry();
            field->structParent = key;
            const int32_t pageRef = pageNumber > 0 ? objectNumberFor(pageNumber - 1) : page.objectNumber;
            // Found through the elements' index by object number: a scan
            // of every element for every field grows with their product.
            if (structure().structTree.current >= 0) {
                const int32_t parentRef = structure().structTree.elements[static_cast<size_t>(structure().structTree.current)].parentRef;
                const auto parentAt = structure().structTree.byObjectNumber.find(parentRef);
                if (parentRef != 0 && parentAt != structure().structTree.byObjectNumber.end())
                    structure().structTree.elements[parentAt->second].kids.push_back(PdfStructKid { 2, ref.number, pageRef });
            }
        }
    }
    if (parent)
        parent->kids.push_back(field);
    return PL_OK;
}

PL_ERROR pl_AcroForm_LoadTextField(
    C_Pdf* doc, const PL_WCommDataTD& common, const PL_TextFieldTD& record, unsigned int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (PL_ERROR e = fieldLoadChecks(*doc, common))
            return e;
        return fieldLoad(*doc, C_TextField(record, common, doc->precision), handle);
    });
}

PL_ERROR pl_AcroForm_LoadRadioCheckButton(
    C_Pdf* doc, const PL_WCommDataTD& common, const PL_RadioChkBtnTD& record, unsigned int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (PL_ERROR e = fieldLoadChecks(*doc, common))
            return e;
        // PDF/A embeds every font; the standard mark font cannot be.
        return fieldLoad(
            *doc, C_RadioChkBtn(record, common, doc->precision, PdfIsOneOrTwo(doc->conformance().pdfaMode)), handle);
    });
}

PL_ERROR pl_AcroForm_LoadPushButton(
    C_Pdf* doc, const PL_WCommDataTD& common, const PL_PushBtnTD& record, unsigned int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (PL_ERROR e = fieldLoadChecks(*doc, common))
            return e;
        if (record.font.name[0] == 0)
            return doc->raise(kFieldEmptyFontName);
        if (record.textPosition != 0) {
            // Every icon must be a known form before any is used, so that
            // a refused load changes nothing.
            const uint32_t icons[3] = { record.icon, record.downIcon, record.rolloverIcon };
            for (uint32_t icon : icons)
                if (icon != 0 && doc->xobjects().forms.find(static_cast<int32_t>(icon)) == doc->xobjects().forms.end())
                    return doc->raise(PL_ERR_EMPTY_FORM);
            for (uint32_t icon : icons) {
                PdfFormRef used;
                if (icon != 0)
                    if (PL_ERROR e = doc->useForm(static_cast<int32_t>(icon), false, used))
                        return e;
            }
        }
        return fieldLoad(*doc, C_PushBtn(record, common, doc->precision), handle);
    });
}

PL_ERROR pl_AcroForm_LoadFormGroup(C_Pdf* doc, const PL_FormGroupTD& record, unsigned int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR { return fieldLoad(*doc, C_FormGroup(record), handle); });
}

PL_ERROR pl_AcroForm_Set(C_Pdf* doc, unsigned int field, unsigned int parent, int page, unsigned int element)
{
    return PdfGuarded(doc, [&] { return doc->placeFormField(field, parent, page, element); });
}
