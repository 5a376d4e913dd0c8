/*
 * Turns callers' form-field records into field objects, orders those objects by content and
 * resolves field handles. A derived constructor builds the common part in a temporary C_WCommData,
 * takes it over by assignment, sets the field type and only then fills the appearance records,
 * which are snapshots of the finished field. The operator< of each field class starts from or ends
 * with compareCommon, and PdfFormFields::store uses it to give equal loads one handle. The kind
 * bits set in the PdfFormFields constructor are what store puts into a handle and what lookUp
 * takes out again.
 */
#include "PdfFormFields.h"

#include "PdfDates.h"
#include "PdfTolerance.h"

#include <unicode/utf16.h>


namespace {

// -1, 0 or 1 from a strict ordering.
template <class T> int formCompare(const T& a, const T& b)
{
    // Needs only operator<: two values of which neither is less count as equal and give 0.
    return a < b ? -1 : b < a ? 1 : 0;
}

PF_ColorTD formColorFrom(const PL_ColorTD& from, int32_t precision)
{
    PF_ColorTD to;
    to.precision = precision;
    to.kind = from.kind;
    to.c1 = from.c1;
    to.c2 = from.c2;
    to.c3 = from.c3;
    to.c4 = from.c4;
    return to;
}

UnicodeString formText(const char16_t* text)
{
    // Null becomes the empty string, so a record with a null text and one with an empty text give
    // equal fields and can share a handle.
    return text ? UnicodeString(text) : UnicodeString();
}

// The faces of a button, in order: normal, rollover and down caption each
// with its icon (handles as signed numbers), the icon fit, the caption
// position; -1, 0 or 1.
template <class T> int formCompareFaces(const T& a, const T& b)
{
    // As signed numbers, a handle with its top bit set, such as 0x80000000, sorts before 0 and 1.
    // This order reaches the keys of the field maps, whose order is the write order, so an
    // unsigned comparison would reorder the output.
    const auto icon = [](uint32_t h) { return static_cast<int32_t>(h); };
    if (int c = a.caption.compare(b.caption))
        return c;
    if (a.icon != b.icon)
        return icon(a.icon) < icon(b.icon) ? -1 : 1;
    if (int c = a.rolloverCaption.compare(b.rolloverCaption))
        return c;
    if (a.rolloverIcon != b.rolloverIcon)
        return icon(a.rolloverIcon) < icon(b.rolloverIcon) ? -1 : 1;
    if (int c = a.downCaption.compare(b.downCaption))
        return c;
    if (a.downIcon != b.downIcon)
        return icon(a.downIcon) < icon(b.downIcon) ? -1 : 1;
    if (int c = formCompare(a.iconFit, b.iconFit))
        return c;
    return a.textPosition < b.textPosition ? -1 : b.textPosition < a.textPosition ? 1 : 0;
}

// The mark characters of the check-box and radio-button styles.
constexpr char16_t kFormMarkCaptions[6] = { u'n', u'4', u'l', u'u', u'8', u'H' };

} // namespace

// Each bit is translated on its own because the caller's byte and the Ff entry number their flags
// differently. Bits without a test here are dropped, and 0 gives 0.
uint32_t PdfFieldFlagsFromByte(uint8_t bits)
{
    uint32_t flags = 0;
    if (bits & PL_FIELD_READONLY)
        flags |= kPdfFfReadOnly;
    if (bits & PL_FIELD_REQUIRED)
        flags |= kPdfFfRequired;
    if (bits & PL_FIELD_NOEXPORT)
        flags |= kPdfFfNoExport;
    if (bits & PL_FIELD_NOTOGGLETOOFF)
        flags |= kPdfFfNoToggleToOff;
    if (bits & PL_FIELD_RADIOSINUNISON)
        flags |= kPdfFfRadiosInUnison;
    return flags;
}

// The first coordinate that differs by more than the tolerance decides; closer ones count as equal
// and pass the decision on. compareCommon asks both ways round and takes two false answers as
// equal boxes.
bool PdfRectLess(const PF_RectangleTD& a, const PF_RectangleTD& b)
{
    if (int c = PdfCompareReal(a.x1, b.x1, a.precision))
        return c < 0;
    if (int c = PdfCompareReal(a.x2, b.x2, a.precision))
        return c < 0;
    if (int c = PdfCompareReal(a.y1, b.y1, a.precision))
        return c < 0;
    return PdfCompareReal(a.y2, b.y2, a.precision) < 0;
}

bool PdfWidgetLook::operator<(const PdfWidgetLook& o) const
{
    if (rotation != o.rotation)
        return rotation < o.rotation;
    if (int c = formCompare(borderColor, o.borderColor))
        return c < 0;
    if (int c = formCompare(background, o.background))
        return c < 0;
    // The captions, icons, icon fit and caption position decide last, by the same rule that orders
    // push buttons.
    return formCompareFaces(*this, o) < 0;
}

C_WCommData::C_WCommData()
{
    // The date is taken at construction and stays out of compareCommon, so loading the same field
    // again later still finds the first one.
    PdfNowDate(modDate);
}

// Presence bits tell which colours and whether a border may be read from the record; a colour
// without its bit keeps its default. The field type is not set here: the derived constructors do
// that.
C_WCommData::C_WCommData(const PL_WCommDataTD& r, int32_t prec)
    : C_WCommData()
{
    precision = prec;
    box = PF_RectangleTD { prec, r.x1, r.y1, r.x2, r.y2 };
    if (r.presence & PL_WCOMM_BORDER_COLOR)
        look.borderColor = formColorFrom(r.borderColor, prec);
    if (r.presence & PL_WCOMM_BACKGROUND)
        look.background = formColorFrom(r.backgroundColor, prec);
    look.rotation = r.rotation;
    partialName = formText(r.name);
    alternateName = formText(r.alternateName);
    mappingName = formText(r.mappingName);
    value = formText(r.value);
    highlight = r.highlight;
    if (r.presence & PL_WCOMM_BORDER) {
        border.precision = prec;
        border.style = r.borderStyle;
        border.width = r.borderWidth;
        border.dash.precision = prec;
        // Dashes are copied only with both a positive count and a non-null array; otherwise the
        // pattern stays empty.
        if (r.dashCount > 0 && r.dashes)
            border.dash.values.assign(r.dashes, r.dashes + r.dashCount);
        border.dash.extra = r.dashPhase;
    } else {
        // A default border is 1 wide, so a record without a border has to set the width to 0
        // explicitly.
        border.width = 0;
    }
    fieldFlags = PdfFieldFlagsFromByte(r.fieldFlags);
    annotFlags = r.annotFlags;
    // The bounds come from this class's arrays, 9 formats and 10 triggers, so the record's arrays
    // must hold at least as many entries.
    for (size_t i = 0; i < format.size(); ++i)
        format[i] = r.format[i];
    for (size_t i = 0; i < triggers.size(); ++i)
        triggers[i] = r.triggers[i];
}

// The derived constructors pass their temporary through here, so a new common member that is not
// listed would silently lose its loaded value. The field type is not taken over, which is why they
// call setFieldType afterwards. Copy construction differs: it copies every member, and store
// relies on it.
C_WCommData& C_WCommData::operator=(const C_WCommData& o)
{
    if (this == &o)
        return *this;
    precision = o.precision;
    box = o.box;
    look = o.look;
    annotFlags = o.annotFlags;
    highlight = o.highlight;
    border = o.border;
    partialName = o.partialName;
    alternateName = o.alternateName;
    mappingName = o.mappingName;
    value = o.value;
    fieldFlags = o.fieldFlags;
    font = o.font;
    triggers = o.triggers;
    additionalActions = o.additionalActions;
    format = o.format;
    structParent = o.structParent;
    return *this;
}

// The first difference decides, and 0 lets the derived operator< go on to its own members. The
// sequence of the tests also fixes the order of the map keys, and with it the write order. Date,
// object number and placement take no part, since they differ between loads of equal content.
int C_WCommData::compareCommon(const C_WCommData& o) const
{
    if (fieldType != o.fieldType)
        return fieldType < o.fieldType ? -1 : 1;
    if (PdfRectLess(box, o.box))
        return -1;
    if (PdfRectLess(o.box, box))
        return 1;
    if (int c = formCompare(border, o.border))
        return c;
    if (highlight != o.highlight)
        return highlight < o.highlight ? -1 : 1;
    // Both flag words compare as signed numbers, so one with its top bit set sorts first.
    if (annotFlags != o.annotFlags)
        return static_cast<int32_t>(annotFlags) < static_cast<int32_t>(o.annotFlags) ? -1 : 1;
    if (fieldFlags != o.fieldFlags)
        return static_cast<int32_t>(fieldFlags) < static_cast<int32_t>(o.fieldFlags) ? -1 : 1;
    if (int c = partialName.compare(o.partialName))
        return c;
    if (int c = alternateName.compare(o.alternateName))
        return c;
    if (int c = mappingName.compare(o.mappingName))
        return c;
    if (int c = value.compare(o.value))
        return c;
    if (int c = formCompare(font, o.font))
        return c;
    if (int c = formCompare(look, o.look))
        return c;
    if (structParent != o.structParent)
        return structParent < o.structParent ? -1 : 1;
    return 0;
}

// Everything is copied from the field as it is now, so box, font, look, flags and type must be
// final before the call; later changes to the field do not reach the record.
void PdfFillWidgetData(PdfWidgetData& data, const C_WCommData& field)
{
    data.font = field.font;
    data.fieldType = field.fieldType;
    data.fieldFlags = field.fieldFlags;
    data.border = field.border;
    data.borderWidth = field.border.width;
    data.look = field.look;
    // The appearance is drawn upright in its own box; a quarter turn of
    // the widget exchanges the box's width and height, and the matrix
    // turns the drawing onto the widget. Only the quarter count decides:
    // -90 exchanges the sides (an odd count) but turns nothing.
    const int32_t quarters = field.look.rotation / 90;
    // With rotation 90, a field 100 wide and 20 high has one quarter turn, an odd count, so its
    // drawing box becomes 20 wide and 100 high. The division drops remainders: a rotation of 45
    // counts as no turn.
    const float width = field.box.x2 - field.box.x1;
    const float height = field.box.y2 - field.box.y1;
    const bool odd = quarters % 2 != 0;
    data.box = PF_RectangleTD { 5, 0, 0, odd ? height : width, odd ? width : height };
    const float w = data.box.x2, h = data.box.y2;
    // The quarter turns' matrices, written with exact zeros (never -0).
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;
    switch (quarters) {
    case 1:
        a = 0, b = 1, c = -1, d = 0;
        tx = w;
        break;
    case 2:
        a = -1, b = 0, c = 0, d = -1;
        tx = w;
        ty = h;
        break;
    case 3:
        a = 0, b = -1, c = 1, d = 0;
        ty = h;
        break;
    default:
        break;
    }
    data.matrix = CmTD { 5, a, b, c, d, tx, ty };
    // Size 0 asks for a size that fits the box: marks and combo boxes fill
    // most of its smaller side, list boxes at most 10.5, other text 10.5.
    if (data.font.size == 0) {
        // For a box of 100 by 20, m is 20, so a check box gets size 17.2 and a list box 10.5. With
        // m at 10 the list box gets 8.6.
        const float m = w <= h ? w : h;
        switch (data.fieldType) {
        case PL_Field_RadioButton:
        case PL_Field_CheckBox:
        case PL_Field_ComboBox:
            data.font.size = m * 0.86f;
            break;
        case PL_Field_ListBox:
            data.font.size = m < 10.5f ? m * 0.86f : 10.5f;
            break;
        default:
            data.font.size = 10.5f;
            break;
        }
    }
}

// The common part is completed in a temporary, so that the flags, the font and the shortened value
// arrive together in the one assignment below.
C_TextField::C_TextField(const PL_TextFieldTD& r, const PL_WCommDataTD& common, int32_t prec)
{
    C_WCommData made(common, prec);
    made.font.assign(r.font, prec);
    if (r.multiline)
        made.addFieldFlags(kPdfFfMultiline);
    if (r.password)
        made.addFieldFlags(kPdfFfPassword);
    if (r.fileSelect)
        made.addFieldFlags(kPdfFfFileSelect);
    if (r.doNotSpellCheck)
        made.addFieldFlags(kPdfFfDoNotSpellCheck);
    if (r.doNotScroll)
        made.addFieldFlags(kPdfFfDoNotScroll);
    // With a limit of 3, "ab" followed by a surrogate pair has length 4. Unit 2 is a lead and unit
    // 3 its trail, so the cut moves from 3 to 2 and leaves "ab". A limit of 0 or less cuts
    // nothing. The cut comes before the field is compared, so values that differ only beyond the
    // limit become equal.
    if (r.maxLength > 0 && made.value.length() > r.maxLength) {
        // The cut keeps whole characters: a pair of surrogates stays whole
        // or goes whole.
        int32_t keep = r.maxLength;
        if (U16_IS_LEAD(made.value.charAt(keep - 1)) && U16_IS_TRAIL(made.value.charAt(keep)))
            --keep;
        made.value.truncate(keep);
    }
    C_WCommData::operator=(made);
    alignment = r.alignment;
    maxLength = r.maxLength;
    setFieldType(PL_Field_Text);
    // Must follow the assignment and setFieldType: the record copies the type, and an automatic
    // font size depends on it.
    PdfFillWidgetData(appearance, *this);
    textValue = value;
    appearanceAlignment = alignment;
}

// The appearance and the shown text are derived from members compared here or in compareCommon, so
// they need no test of their own.
bool C_TextField::operator<(const C_TextField& o) const
{
    if (int c = compareCommon(o))
        return c < 0;
    if (alignment != o.alignment)
        return alignment < o.alignment;
    return maxLength < o.maxLength;
}

C_RadioChkBtn::C_RadioChkBtn(const PL_RadioChkBtnTD& r, const PL_WCommDataTD& common, int32_t prec, bool shapeMarks)
{
    C_WCommData made(common, prec);
    made.font.precision = prec;
    // With shapeMarks the font name stays empty, while size and colour are still set for the drawn
    // mark.
    if (!shapeMarks)
        made.font.name = UnicodeString(u"ZapfDingbats");
    made.font.attributes = 400;
    made.font.size = r.markSize;
    made.font.color = formColorFrom(r.markColor, prec);
    if (r.radio)
        made.addFieldFlags(kPdfFfRadio);
    // A radio button in circle style gets no caption character. Otherwise the style is the index
    // into the mark table, so style 3 gives 'u'; the range test keeps other numbers from reading
    // outside the table and leaves their caption empty.
    const bool keepCaption = r.radio && r.style == PL_BtnStyle_Circle;
    if (!keepCaption && r.style >= 0 && r.style <= 5)
        made.look.caption = UnicodeString(kFormMarkCaptions[r.style]);
    C_WCommData::operator=(made);
    radio = r.radio;
    style = r.style;
    checked = r.checked;
    setFieldType(radio ? PL_Field_RadioButton : PL_Field_CheckBox);
    // The on state is named by the field's value, or "Yes" when that is empty, so that it always
    // has a name.
    const UnicodeString onName = value.isEmpty() ? UnicodeString(u"Yes") : value;
    // Even states are the on appearances and odd ones "Off". The six widget records start out
    // identical, as they are filled from the same finished field.
    for (int32_t i = 0; i < 6; ++i) {
        PdfButtonState& s = states[static_cast<size_t>(i)];
        PdfFillWidgetData(s.widget, *this);
        s.style = style;
        s.index = i;
        s.name = (i % 2 == 0) ? onName : UnicodeString(u"Off");
    }
}

bool C_RadioChkBtn::operator<(const C_RadioChkBtn& o) const
{
    if (int c = compareCommon(o))
        return c < 0;
    if (radio != o.radio)
        return static_cast<uint8_t>(radio) < static_cast<uint8_t>(o.radio);
    if (style != o.style)
        return style < o.style;
    // The checked state is part of the identity: a checked and an unchecked load of the same
    // button get separate handles.
    return static_cast<uint8_t>(checked) < static_cast<uint8_t>(o.checked);
}

C_PushBtn::C_PushBtn(const PL_PushBtnTD& r, const PL_WCommDataTD& common, int32_t prec)
{
    C_WCommData made(common, prec);
    made.font.assign(r.font, prec);
    made.addFieldFlags(kPdfFfPushButton);
    caption = formText(r.caption);
    rolloverCaption = formText(r.rolloverCaption);
    downCaption = formText(r.downCaption);
    // The captions are kept twice: in the look, which the widget records copy, and in the button
    // itself, which hands them to its states below.
    made.look.caption = caption;
    made.look.rolloverCaption = rolloverCaption;
    made.look.downCaption = downCaption;
    textPosition = r.textPosition;
    // A caption-only button has no icons: what its record says of icons
    // and their fit is not used.
    if (textPosition != 0) {
        icon = r.icon;
        rolloverIcon = r.rolloverIcon;
        downIcon = r.downIcon;
        iconFit.precision = prec;
        iconFit.scaleWhen = r.scaleWhen;
        iconFit.scaleType = r.scaleType;
        iconFit.fitBounds = r.fitBounds;
        // Without the alignment flag the icon keeps the default 0.5 in both directions.
        if (r.iconFitFlags & PL_ICONFIT_ALIGNMENT) {
            iconFit.alignX = r.alignX;
            iconFit.alignY = r.alignY;
        }
        made.look.icon = icon;
        made.look.rolloverIcon = rolloverIcon;
        made.look.downIcon = downIcon;
        made.look.iconFit = iconFit;
        made.look.textPosition = textPosition;
    }
    C_WCommData::operator=(made);
    setFieldType(PL_Field_PushButton);
    static constexpr const char16_t* kStateNames[6] = { u"N", u"Off", u"D", u"Off", u"R", u"Off" };
    for (int32_t i = 0; i < 6; ++i) {
        PdfButtonState& s = states[static_cast<size_t>(i)];
        PdfFillWidgetData(s.widget, *this);
        s.index = i;
        s.name = UnicodeString(kStateNames[i]);
        s.iconFit = iconFit;
        s.textPosition = textPosition;
    }
    // Only the even states N, D and R carry a caption and an icon; the "Off" states keep them
    // empty. Down comes before rollover here, unlike in the comparison of faces.
    states[0].caption = caption;
    states[0].icon = icon;
    states[2].caption = downCaption;
    states[2].icon = downIcon;
    states[4].caption = rolloverCaption;
    states[4].icon = rolloverIcon;
}

bool C_PushBtn::operator<(const C_PushBtn& o) const
{
    if (int c = compareCommon(o))
        return c < 0;
    return formCompareFaces(*this, o) < 0;
}

// The name goes into its own member and partialName stays empty; placeFormField compares a
// widget's partialName with it. The kind must use the field type numbers, 0 for push buttons and 1
// for radio buttons, as placement also compares it with the widget's type. Other kinds get no
// extra flag.
C_FormGroup::C_FormGroup(const PL_FormGroupTD& r)
{
    kind = r.kind;
    name = formText(r.name);
    addFieldFlags(PdfFieldFlagsFromByte(r.fieldFlags));
    if (kind == 1)
        addFieldFlags(kPdfFfRadio);
    else if (kind == 0)
        addFieldFlags(kPdfFfPushButton);
}

bool C_FormGroup::operator<(const C_FormGroup& o) const
{
    if (kind != o.kind)
        return kind < o.kind;
    if (int c = name.compare(o.name))
        return c < 0;
    // The constructor sets no common member but the flags, so between loaded groups of the same
    // kind and name the field flags decide.
    return compareCommon(o) < 0;
}

// The pointer leads into displayItems, so it allows the value to be changed in place but dies when
// that vector reallocates or is cleared.
UnicodeString* C_ChoiceField::valueText()
{
    if (displayItems.empty())
        return nullptr;
    for (PF_ItemTD& item : displayItems)
        if (item.selected)
            return &item.exportValue;
    return &displayItems.front().exportValue;
}

bool C_ChoiceField::operator<(const C_ChoiceField& o) const
{
    if (int c = compareCommon(o))
        return c < 0;
    // Items compare pairwise in list order, and a list that is the beginning of a longer one sorts
    // first. The same options in another order therefore make a different field.
    return std::lexicographical_compare(items.begin(), items.end(), o.items.begin(), o.items.end());
}

PdfFormFields::PdfFormFields()
{
    // The bits must be in place before the first store, and must match the tests in lookUp.
    // Without them the first field of every kind would get handle 1.
    texts.bit = kPdfFieldText;
    buttons.bit = kPdfFieldButton;
    pushButtons.bit = kPdfFieldPush;
    choices.bit = kPdfFieldChoice;
    groups.bit = kPdfFieldGroup;
}

namespace {

// Undoes the handle made by store: 0x80000002 less the text bit is 2, which names byIndex[1]. The
// result stays valid while more fields are stored, because a deque does not move its elements when
// it grows at the end; placement keeps such pointers in a parent's kids.
template <class T> C_WCommData* formFieldAt(PdfFormFields::Set<T>& set, uint32_t handle)
{
    // Keeps the subtraction from wrapping round. lookUp sends every handle below the choice bit to
    // the groups, including 0 and others below the group bit.
    if (handle < set.bit)
        return nullptr;
    const uint32_t index = handle - set.bit;
    // Index 0 is the bare kind bit, which store never hands out. The upper bound also rejects
    // handles with stray lower kind bits, as these give an index far beyond the stored fields.
    if (index == 0 || index > set.byIndex.size())
        return nullptr;
    return &set.byIndex[index - 1];
}

} // namespace

// The tests must run from the highest bit down, since a text handle is also above the smaller
// limits. For example, 0x20000001 fails the first two and reaches the push buttons.
C_WCommData* PdfFormFields::lookUp(uint32_t handle)
{
    // The kind is the highest kind bit the handle reaches.
    if (handle >= kPdfFieldText)
        return formFieldAt(texts, handle);
    if (handle >= kPdfFieldButton)
        return formFieldAt(buttons, handle);
    if (handle >= kPdfFieldPush)
        return formFieldAt(pushButtons, handle);
    if (handle >= kPdfFieldChoice)
        return formFieldAt(choices, handle);
    return formFieldAt(groups, handle);
}
