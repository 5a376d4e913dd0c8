#pragma once

// The records with which a caller describes interactive form fields. Every
// record is read once, during the load call; the library keeps its own
// copies, so the caller may free or reuse a record and its texts as soon as
// the call returns. A null text pointer counts as the empty text.

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// Quadding of a text field's text: 0 left, 1 centred, 2 right.
enum PL_FTAlignmentE : int32_t {
    PL_FTAlign_Left = 0,
    PL_FTAlign_Center = 1,
    PL_FTAlign_Right = 2,
};

// The mark a check box or radio button shows.
enum PL_ButtonStyleE : int32_t {
    PL_BtnStyle_Square = 0,
    PL_BtnStyle_Check = 1,
    PL_BtnStyle_Circle = 2,
    PL_BtnStyle_Diamond = 3,
    PL_BtnStyle_Cross = 4,
    PL_BtnStyle_Star = 5,
};

// Where a push button's caption stands against its icon; 0 caption only.
enum PL_IconTextPosE : int32_t {
    PL_IconText_CaptionOnly = 0,
    PL_IconText_IconOnly = 1,
    PL_IconText_Below = 2,
    PL_IconText_Above = 3,
    PL_IconText_Right = 4,
    PL_IconText_Left = 5,
    PL_IconText_Overlaid = 6,
};

// Bits of PL_WCommDataTD::presence.
constexpr uint8_t PL_WCOMM_BORDER_COLOR = 0x01;
constexpr uint8_t PL_WCOMM_BACKGROUND = 0x02;
constexpr uint8_t PL_WCOMM_BORDER = 0x04;

// Bits of the field-flag bytes (PL_WCommDataTD::fieldFlags and
// PL_FormGroupTD::fieldFlags).
constexpr uint8_t PL_FIELD_READONLY = 0x01;
constexpr uint8_t PL_FIELD_REQUIRED = 0x02;
constexpr uint8_t PL_FIELD_NOEXPORT = 0x04;
constexpr uint8_t PL_FIELD_NOTOGGLETOOFF = 0x08;
constexpr uint8_t PL_FIELD_RADIOSINUNISON = 0x10;

// What a field has as a widget annotation.
struct PL_WCommDataTD {
    uint8_t presence; // PL_WCOMM_* bits: which of the optional parts are given
    float x1, y1, x2, y2;
    PL_ColorTD borderColor; // with PL_WCOMM_BORDER_COLOR
    PL_ColorTD backgroundColor; // with PL_WCOMM_BACKGROUND
    const char16_t* name; // partial name
    const char16_t* alternateName; // tool tip
    const char16_t* mappingName; // name on export
    int32_t highlight; // 0 the viewer's default
    int32_t borderStyle; // 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underline
    float borderWidth;
    int32_t dashCount; // lengths in dashes; 0 or less none
    const float* dashes;
    float dashPhase;
    uint8_t fieldFlags; // PL_FIELD_* bits
    uint32_t annotFlags;
    const char16_t* value;
    int32_t rotation; // degrees
    int32_t format[9]; // display format of the value; format[8] its kind
    uint32_t triggers[10]; // action handles by trigger (U D E X Fo Bl K F V C); 0 none
};

// A text field.
struct PL_TextFieldTD {
    PL_FTAlignmentE alignment;
    PL_FontTD font;
    int32_t maxLength; // above 0 limits the value
    bool multiline;
    bool password;
    bool fileSelect;
    bool doNotSpellCheck;
    bool doNotScroll;
};

// A check box (radio false) or radio button.
struct PL_RadioChkBtnTD {
    bool radio;
    PL_ButtonStyleE style;
    float markSize; // 0 automatic
    PL_ColorTD markColor;
    bool checked;
};

// Bit of PL_PushBtnTD::iconFitFlags: alignX and alignY are given.
constexpr uint32_t PL_ICONFIT_ALIGNMENT = 0x1;

// A push button. Icons are handles of forms; they count only when the
// caption position is not 0.
struct PL_PushBtnTD {
    const char16_t* caption;
    uint32_t icon;
    const char16_t* rolloverCaption;
    uint32_t rolloverIcon;
    const char16_t* downCaption;
    uint32_t downIcon;
    uint32_t iconFitFlags;
    int32_t scaleWhen;
    int32_t scaleType;
    float alignX, alignY;
    bool fitBounds;
    PL_IconTextPosE textPosition;
    PL_FontTD font;
};

// A parent field without a widget: kind 0 push buttons, 1 radio buttons,
// other values no kind.
struct PL_FormGroupTD {
    int32_t kind;
    const char16_t* name;
    uint8_t fieldFlags; // PL_FIELD_* bits
};

// One option of a list or combo box.
struct PL_ChoiceItemTD {
    const char16_t* text;
    const char16_t* exportValue;
    bool selected;
};

// A list box or combo box.
struct PL_ChoiceFieldTD {
    PL_FontTD font;
    bool combo;
    bool edit;
    bool sort;
    bool multipleSelection;
    bool doNotSpellCheck;
    bool commitOnSelChange;
    const PL_ChoiceItemTD* items;
    int32_t itemCount; // 0 or less none
};
