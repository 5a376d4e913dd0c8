// List boxes and combo boxes: the field made from the caller's records
// (its options cleaned), its load into the document's collection, and its
// object at document close: the widget entries, /DA, the selected
// indices, the option list and the normal appearance.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfErrors.h"
#include "PdfFormLimits.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <map>

namespace {

UnicodeString choiceText(const char16_t* text)
{
    return text ? UnicodeString(text) : UnicodeString();
}

// Display texts ordered by their UTF-16 code units.
struct ChoiceTextLess {
    bool operator()(const UnicodeString& a, const UnicodeString& b) const { return a.compare(b) < 0; }
};

} // namespace

C_ChoiceField::C_ChoiceField(const PL_ChoiceFieldTD& r, const PL_WCommDataTD& common, int32_t prec)
{
    C_WCommData made(common, prec);
    made.font.assign(r.font, prec);
    made.addFieldFlags(kPdfFfCombo * r.combo);
    if (r.combo) {
        if (r.edit) {
            made.addFieldFlags(kPdfFfEdit);
            if (r.doNotSpellCheck)
                made.addFieldFlags(kPdfFfDoNotSpellCheck);
        }
    } else if (r.multipleSelection) {
        made.addFieldFlags(kPdfFfMultiSelect);
    }
    if (r.sort)
        made.addFieldFlags(kPdfFfSort);
    if (r.commitOnSelChange)
        made.addFieldFlags(kPdfFfCommitOnSelChange);
    C_WCommData::operator=(made);

    // Without multiple selection only the first marked option keeps its
    // mark.
    const bool multiple = (fieldFlags & kPdfFfMultiSelect) != 0;
    const int32_t count = r.items && r.itemCount > 0 ? r.itemCount : 0;
    std::vector<PF_ItemTD> given;
    given.reserve(static_cast<size_t>(count));
    bool marked = false;
    for (int32_t i = 0; i < count; ++i) {
        const PL_ChoiceItemTD& option = r.items[i];
        PF_ItemTD& item = given.emplace_back();
        item.displayText = choiceText(option.text);
        item.exportValue = choiceText(option.exportValue);
        item.selected = option.selected && (multiple || !marked);
        marked = marked || item.selected;
    }
    // The first option of a display text stays, with its export value,
    // its mark and its place; the list is sorted by display text when
    // asked, else kept in the given order.
    std::map<UnicodeString, size_t, ChoiceTextLess> byText;
    for (size_t i = 0; i < given.size(); ++i)
        byText.emplace(given[i].displayText, i);
    items.reserve(byText.size());
    if (r.sort) {
        for (const auto& [text, at] : byText)
            items.push_back(std::move(given[at]));
    } else {
        for (size_t i = 0; i < given.size(); ++i) {
            const auto kept = byText.find(given[i].displayText);
            if (kept->second == i)
                items.push_back(std::move(given[i]));
        }
    }
    setFieldType((fieldFlags & kPdfFfCombo) ? PL_Field_ComboBox : PL_Field_ListBox);
    PdfFillWidgetData(appearance, *this);
    displayItems = items;
    state = 0;
    const UnicodeString* shown = valueText();
    value = shown ? *shown : UnicodeString();
}

PL_ERROR pl_AcroForm_LoadChoiceField(
    C_Pdf* doc, const PL_WCommDataTD& common, const PL_ChoiceFieldTD& record, unsigned int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (PL_ERROR e = doc->checkPdfXFieldPosition(
                PF_RectangleTD { doc->precision, common.x1, common.y1, common.x2, common.y2 }))
            return e;
        if (PL_ERROR e = doc->checkPdfATriggers(common))
            return e;
        if (record.itemCount > PdfFormLimits::kMaxChoiceOptions)
            return doc->raise(PL_ERR_OUT_OF_MEMORY);
        if (doc->annotations().formFields.count() >= PdfFormLimits::kMaxFields)
            return doc->raise(PL_ERR_TOO_MANY_OBJECTS);
        C_ChoiceField field(record, common, doc->precision);
        // The object number is reserved before the look-up, as for a new
        // field; an equal field's load leaves it unused.
        handle = doc->annotations().formFields.store(field, static_cast<uint32_t>(doc->newObjectNumber()));
        return PL_OK;
    });
}

PL_ERROR C_Pdf::writeChoiceField(C_ChoiceField& field)
{
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = addFormatScripts(field)) || (e = writeWidgetEntries(field))
        || (e = writeDefaultAppearance(field.font, false)))
        return e;
    if (!field.items.empty()) {
        if ((e = writeName("I")) || (e = writeToken("[")))
            return e;
        for (size_t i = 0; i < field.items.size(); ++i)
            if (field.items[i].selected && (e = writeInt(static_cast<int32_t>(i))))
                return e;
        if ((e = writeToken("]", 'r')) || (e = writeName("Opt")) || (e = writeToken("[")))
            return e;
        // An empty text is written as the empty string: left out, it
        // would shift every later option against the selected indices.
        const auto text = [this](const UnicodeString& t) {
            return t.isEmpty() ? writeStringValue({}) : writeTextString(t, nullptr, 's');
        };
        for (const PF_ItemTD& item : field.items) {
            if (item.exportValue.isEmpty()) {
                if ((e = text(item.displayText)))
                    return e;
                continue;
            }
            if ((e = writeToken("[")) || (e = text(item.exportValue)) || (e = text(item.displayText))
                || (e = writeToken("]")))
                return e;
        }
        if ((e = writeToken("]", 'r')))
            return e;
    }
    const int32_t number = newObjectNumber();
    PdfFieldFace face;
    face.items = &field.displayItems;
    if ((e = writeFieldAppearance(number, field.appearance, face)))
        return e;
    if ((e = writeRaw("/AP << /N")) || (e = writeObjectRef(number, 0)) || (e = writeToken(">>", 'r')))
        return e;
    return writeToken(">>", 'r');
}
