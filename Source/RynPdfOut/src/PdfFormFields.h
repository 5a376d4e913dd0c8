#pragma once

// Form fields as the writer keeps them: the appearance characteristics of a
// widget, the appearance record of one widget appearance, the six field
// classes built from the caller's records, and the collection that gives
// each distinct field one handle. Nothing here writes to the file.

#include "PdfActionRecords.h"
#include "PdfDocumentRecords.h"
#include "PdfValueRecords.h"

#include <RynPdfOut/PdfFormFieldTypes.h>

#include <array>
#include <deque>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Field kinds.
enum PL_FieldTypeE : int32_t {
    PL_Field_PushButton = 0,
    PL_Field_RadioButton = 1,
    PL_Field_CheckBox = 2,
    PL_Field_ListBox = 3,
    PL_Field_ComboBox = 4,
    PL_Field_Text = 5,
    PL_Field_NotSet = 7,
};

// Index of an appearance state within a field: 0 the normal appearance.
using PF_AP_State = int32_t;

// Field flags (Ff) the loaders set.
enum PdfFieldFlag : uint32_t {
    kPdfFfReadOnly = 0x1,
    kPdfFfRequired = 0x2,
    kPdfFfNoExport = 0x4,
    kPdfFfMultiline = 0x1000,
    kPdfFfPassword = 0x2000,
    kPdfFfNoToggleToOff = 0x4000,
    kPdfFfRadio = 0x8000,
    kPdfFfPushButton = 0x10000,
    kPdfFfCombo = 0x20000,
    kPdfFfEdit = 0x40000,
    kPdfFfSort = 0x80000,
    kPdfFfFileSelect = 0x100000,
    kPdfFfMultiSelect = 0x200000,
    kPdfFfDoNotSpellCheck = 0x400000,
    kPdfFfDoNotScroll = 0x800000,
    kPdfFfRadiosInUnison = 0x2000000,
    kPdfFfCommitOnSelChange = 0x4000000,
};

// The Ff bits of a caller's field-flag byte.
uint32_t PdfFieldFlagsFromByte(uint8_t bits);

// Rectangles ordered by x1, x2, y1, y2 within the left one's tolerance.
bool PdfRectLess(const PF_RectangleTD& a, const PF_RectangleTD& b);

// The appearance characteristics (MK) of a widget.
struct PdfWidgetLook {
    int32_t rotation = 0;
    PF_ColorTD borderColor;
    PF_ColorTD background;
    UnicodeString caption;
    uint32_t icon = 0;
    UnicodeString rolloverCaption;
    uint32_t rolloverIcon = 0;
    UnicodeString downCaption;
    uint32_t downIcon = 0;
    PF_IconFitTD iconFit = defaultIconFit();
    int32_t textPosition = 0;

    static PF_IconFitTD defaultIconFit()
    {
        PF_IconFitTD fit;
        fit.alignX = 0.5f;
        fit.alignY = 0.5f;
        return fit;
    }
    bool operator<(const PdfWidgetLook& other) const;
};

// What one appearance of a widget is drawn from.
struct PdfWidgetData {
    PF_FontTD font;
    float borderWidth = 0;
    int32_t fieldType = PL_Field_NotSet;
    PF_RectangleTD box;
    CmTD matrix;
    At_BorderTD border = defaultBorder();
    PdfWidgetLook look;
    uint32_t fieldFlags = 0;

    static At_BorderTD defaultBorder()
    {
        At_BorderTD border;
        border.width = 1.0f;
        return border;
    }
};

// One of the six appearance states of a button.
struct PdfButtonState {
    PdfWidgetData widget;
    int32_t style = 0; // check boxes and radio buttons
    int32_t index = 0;
    UnicodeString caption; // push buttons
    uint32_t icon = 0;
    PF_IconFitTD iconFit = PdfWidgetLook::defaultIconFit();
    int32_t textPosition = 0;
    UnicodeString name;
};

class C_WCommData {
public:
    C_WCommData();
    C_WCommData(const PL_WCommDataTD& record, int32_t precision);
    C_WCommData(const C_WCommData&) = default;
    virtual ~C_WCommData() = default;

    // Takes over a fully built common part; what the document gives the
    // field (write flags, kids, date, numbers, type, placement, widget
    // data) stays this object's own.
    C_WCommData& operator=(const C_WCommData& other);

    // The field's current value text (what its appearance shows); none
    // for fields without one.
    virtual UnicodeString* valueText() { return nullptr; }

    void addFieldFlags(uint32_t bits) { fieldFlags |= bits; }
    void setFieldType(int32_t type) { fieldType = type; }
    void setObject(uint32_t number, uint32_t generation)
    {
        objectNumber = number;
        objectGeneration = generation;
    }

    // The common ordering: type, box, border, highlight, annotation flags,
    // field flags, T, TU, TM, V, font, look, structure parent; -1, 0 or 1.
    int compareCommon(const C_WCommData& other) const;

    bool writeFT = true, writeT = true, writeFf = true, writeV = true;
    std::vector<C_WCommData*> kids; // not owned
    PF_RectangleTD box;
    At_BorderTD border = PdfWidgetData::defaultBorder();
    int32_t highlight = 0;
    uint32_t annotFlags = 0;
    uint32_t fieldFlags = 0;
    UnicodeString partialName;
    UnicodeString alternateName;
    UnicodeString mappingName;
    std::string modDate;
    UnicodeString value;
    PF_FontTD font;
    PdfWidgetLook look;
    std::array<uint32_t, 10> triggers {};
    uint32_t objectNumber = 0, objectGeneration = 0;
    int32_t fieldType = PL_Field_NotSet;
    bool placed = false;
    PdfObjRef parentRef;
    std::vector<PdfObjRef> kidRefs;
    PdfWidgetData widget;
    std::map<int32_t, uint32_t> additionalActions;
    std::array<int32_t, 9> format {};
    int32_t precision = 5;
    int32_t structParent = 0;
};

// Fills an appearance record from a field: font, type, flags, border and
// look copied, the box from the rectangle.
void PdfFillWidgetData(PdfWidgetData& data, const C_WCommData& field);

class C_TextField : public C_WCommData {
public:
    C_TextField() = default;
    C_TextField(const PL_TextFieldTD& record, const PL_WCommDataTD& common, int32_t precision);
    UnicodeString* valueText() override { return &textValue; }
    bool operator<(const C_TextField& other) const;

    int32_t alignment = 0;
    int32_t maxLength = 0;
    PdfWidgetData appearance;
    PF_AP_State state = 0;
    UnicodeString textValue; // the shown value, formatted at writing
    int32_t appearanceAlignment = 0;
};

class C_RadioChkBtn : public C_WCommData {
public:
    C_RadioChkBtn() = default;
    // shapeMarks: the mark is drawn as a shape, in no font (the text style
    // keeps its size and colour, its face name is empty), where the
    // standard ZapfDingbats font cannot be used: PDF/A embeds every font.
    C_RadioChkBtn(
        const PL_RadioChkBtnTD& record, const PL_WCommDataTD& common, int32_t precision, bool shapeMarks = false);
    bool operator<(const C_RadioChkBtn& other) const;

    bool radio = false;
    int32_t style = 0;
    bool checked = false;
    std::array<PdfButtonState, 6> states;
};

class C_PushBtn : public C_WCommData {
public:
    C_PushBtn() = default;
    C_PushBtn(const PL_PushBtnTD& record, const PL_WCommDataTD& common, int32_t precision);
    bool operator<(const C_PushBtn& other) const;

    UnicodeString caption;
    uint32_t icon = 0;
    UnicodeString rolloverCaption;
    uint32_t rolloverIcon = 0;
    UnicodeString downCaption;
    uint32_t downIcon = 0;
    PF_IconFitTD iconFit = PdfWidgetLook::defaultIconFit();
    int32_t textPosition = 0;
    std::array<PdfButtonState, 6> states;
};

class C_FormGroup : public C_WCommData {
public:
    C_FormGroup() = default;
    explicit C_FormGroup(const PL_FormGroupTD& record);
    bool operator<(const C_FormGroup& other) const;

    int32_t kind = 0;
    UnicodeString name;
};

class C_ChoiceField : public C_WCommData {
public:
    C_ChoiceField() = default;
    // Options cleaned: one selection unless multiple selection is allowed,
    // duplicates of a display text dropped, sorted when asked.
    C_ChoiceField(const PL_ChoiceFieldTD& record, const PL_WCommDataTD& common, int32_t precision);
    // The value accessor: the export value of the first selected display
    // item, else of the first item; none without items.
    UnicodeString* valueText() override;
    bool operator<(const C_ChoiceField& other) const;

    std::vector<PF_ItemTD> items;
    PdfWidgetData appearance;
    PF_AP_State state = 0;
    std::vector<PF_ItemTD> displayItems;
};

// Handle bits of the field kinds.
constexpr uint32_t kPdfFieldText = 0x80000000u;
constexpr uint32_t kPdfFieldButton = 0x40000000u;
constexpr uint32_t kPdfFieldPush = 0x20000000u;
constexpr uint32_t kPdfFieldChoice = 0x10000000u;
constexpr uint32_t kPdfFieldGroup = 0x08000000u;

// The loaded fields of a document: one set per kind, ordered by content,
// so that equal loads share one handle; handles of a kind count 1, 2, ...
// under the kind's bit.
class PdfFormFields {
public:
    // The fields of one kind. The keys are the fields as they were loaded
    // (the placement later gives the stored fields their structure
    // parents, which the ordering reads, so the keys are kept apart from
    // the fields that change); the map's order is the write order.
    template <class T> struct Set {
        std::map<T, uint32_t> byContent; // value: the handle
        std::deque<T> byIndex; // the fields, handle index - 1; never move
        uint32_t bit = 0;
    };

    PdfFormFields();
    // The handle of a stored field equal to field; else stores field with
    // its object number and answers its new handle. One look-up.
    template <class T> uint32_t store(const T& field, uint32_t objectNumber)
    {
        auto& set = setOf(field);
        const auto at = set.byContent.lower_bound(field);
        if (at != set.byContent.end() && !(field < at->first))
            return at->second;
        const uint32_t handle = static_cast<uint32_t>(set.byIndex.size() + 1) | set.bit;
        set.byContent.emplace_hint(at, field, handle);
        T& stored = set.byIndex.emplace_back(field);
        stored.setObject(objectNumber, 0);
        ++total;
        return handle;
    }

    // The field a handle names, or null.
    C_WCommData* lookUp(uint32_t handle);
    static bool isGroup(uint32_t handle)
    {
        return handle < kPdfFieldChoice;
    }

    size_t count() const { return total; }
    bool anyPlaced() const { return placedCount > 0; }
    void notePlaced() { ++placedCount; }

    Set<C_TextField> texts;
    Set<C_RadioChkBtn> buttons;
    Set<C_PushBtn> pushButtons;
    Set<C_ChoiceField> choices;
    Set<C_FormGroup> groups;
    // The /Fields of the form: the top-level fields, in placement order.
    std::vector<PdfObjRef> topFields;
    // Widget references by the object number of their page, in placement
    // order; joined to the pages' /Annots when fields are written.
    std::map<int32_t, std::vector<PdfObjRef>> pageWidgets;

private:
    Set<C_TextField>& setOf(const C_TextField&) { return texts; }
    Set<C_RadioChkBtn>& setOf(const C_RadioChkBtn&) { return buttons; }
    Set<C_PushBtn>& setOf(const C_PushBtn&) { return pushButtons; }
    Set<C_ChoiceField>& setOf(const C_ChoiceField&) { return choices; }
    Set<C_FormGroup>& setOf(const C_FormGroup&) { return groups; }

    size_t total = 0;
    size_t placedCount = 0;
};
