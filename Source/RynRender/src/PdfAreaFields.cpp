/*
 * Writes form-field areas as interactive PDF fields. field reads the area's traits into a common
 * widget record, adds the record of its kind, loads both into the writer and then joins the new
 * widget to a group. groupFor and formAction both climb to the enclosing form area and read the
 * list of field names kept there, the first to find fields that share a name, the second to tell a
 * submit or reset action which fields it covers. Group handles are cached between calls, as are
 * the marks for messages already given. Records hold raw pointers, so their strings must stay
 * alive until the writer call returns.
 */
#include "PdfAreaFields.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Forms/FormAreas.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Properties/RyTraitInterfaces.h>

#include <RynFont/RyFont.h>

#include <RynPdfOut/PdfFormFieldTypes.h>
#include <RynPdfOut/PdfInteractiveLib.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUtil.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace RynRender {

using namespace KwCommonNS;
using icu::UnicodeString;
using RynEngine::FPName;

namespace {

// Field types, as the writer's group kinds take them.
constexpr int32_t kFieldPushButton = 0;
constexpr int32_t kFieldRadio = 1;
constexpr int32_t kFieldCheckBox = 2;
constexpr int32_t kFieldListBox = 3;
constexpr int32_t kFieldComboBox = 4;
constexpr int32_t kFieldText = 5;

// Information level: a signature field is drawn as its content.
constexpr int32_t kSignatureUnbuiltMessage = 0x2BF3;
// Information level: PDF/X leaves fields out (drawn as their content).
constexpr int32_t kFieldsLeftOutMessage = 0x2BF3;

// PDF submit flags: the HTML form format, the GET method, fields
// without a value included.
constexpr int32_t kSubmitHtml = 4;
constexpr int32_t kSubmitGet = 8;
constexpr int32_t kSubmitEmptyFields = 2;

// A missing trait reads as an empty string, so callers cannot tell it from one that is set but
// empty.
UnicodeString fieldTrait(const Area* area, int32_t name)
{
    const KwValue value = area->getTrait(FPName(static_cast<KwNameEnum>(name)));
    return value.isNull() ? UnicodeString() : value.toString();
}

bool fieldSwitch(const Area* area, int32_t name)
{
    // Only the exact lower-case word counts as on; a missing trait is off.
    return fieldTrait(area, name) == u"true";
}

// The nearest form area around an area, or null.
const Area* fieldFormOf(const Area* area)
{
    // The climb starts at the parent, so a form area is not taken as its own form.
    for (const Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if (kw_cast<RynEngine::FormArea>(a))
            return a;
    return nullptr;
}

// The writer's style bits of a font style keyword.
int32_t fieldFontStyle(const UnicodeString& style)
{
    if (style == u"italic")
        return 0x2;
    if (style == u"oblique")
        return 0x100;
    return 0;
}

// Left is the answer for start, justify, an empty value and other words.
int32_t fieldAlignment(const UnicodeString& align)
{
    if (align == u"center")
        return PL_FTAlign_Center;
    if (align == u"right" || align == u"end")
        return PL_FTAlign_Right;
    return PL_FTAlign_Left;
}

// An empty or unknown style gives the check mark.
PL_ButtonStyleE fieldCheckStyle(const UnicodeString& style)
{
    if (style == u"circle")
        return PL_BtnStyle_Circle;
    if (style == u"square")
        return PL_BtnStyle_Square;
    if (style == u"cross")
        return PL_BtnStyle_Cross;
    if (style == u"star")
        return PL_BtnStyle_Star;
    return PL_BtnStyle_Check;
}

PL_IconTextPosE fieldIconLayout(const UnicodeString& layout)
{
    // The position in this list is cast to PL_IconTextPosE, so the order must follow that enum and
    // the loop's count of 7 the length of the list. "icon-only" is at 1 and becomes value 1.
    static constexpr const char16_t* kLayouts[] = { u"caption-only", u"icon-only", u"caption-below", u"caption-above",
        u"caption-right", u"caption-left", u"caption-overlay" };
    for (int32_t i = 0; i < 7; ++i)
        if (layout == kLayouts[i])
            return static_cast<PL_IconTextPosE>(i);
    return PL_IconText_CaptionOnly;
}

// An empty or unknown word gives 0.
int32_t fieldIconScale(const UnicodeString& scale)
{
    if (scale == u"bigger")
        return 1;
    if (scale == u"smaller")
        return 2;
    if (scale == u"never")
        return 3;
    return 0;
}

// The side widths and colours of an area's border as the widget's: the
// top side stands for all (a widget has one border).
void fieldBorderOf(const Area* area, const PdfAreaFields::ColorOf& color, PL_WCommDataTD& c)
{
    const RynEngine::RyBorder* border = area->getBorder();
    if (!border)
        return;
    const RynEngine::RySide top(RynEngine::RY_SIDE_TOP);
    const KwName style = border->getBorderStyle(top);
    const float width = border->getBorderWidth(top).getValue();
    const KwColor ink = border->getBorderColor(top);
    // Returning here leaves the presence bits clear, so the widget has no border. Written as
    // !(width > 0), the test also rejects NaN.
    if (style == KwName(KN_none) || style == KwName(KN_hidden) || !(width > 0) || ink.isTransparent())
        return;
    c.presence |= PL_WCOMM_BORDER | PL_WCOMM_BORDER_COLOR;
    c.borderWidth = width;
    c.borderColor = color(ink);
    // Other styles, such as solid and double, keep the 0 that the caller's zeroed record starts
    // with.
    if (style == KwName(KN_dashed) || style == KwName(KN_dotted))
        c.borderStyle = 1;
    else if (style == KwName(KN_outset) || style == KwName(KN_ridge))
        c.borderStyle = 2;
    else if (style == KwName(KN_inset) || style == KwName(KN_groove))
        c.borderStyle = 3;
}

// The font of the field's text: the face the area's text is set in.
PL_FontTD fieldFontOf(const Area* area, const PdfAreaFields::ColorOf& color)
{
    PL_FontTD font;
    // Besides clearing the fields not set below, this leaves a zero after the copied name, of
    // which at most 255 units are taken.
    std::memset(&font, 0, sizeof font);
    RynFont::RyFont* face = area->getFont(false);
    UnicodeString name = face ? face->getFaceName() : UnicodeString(u"Helvetica");
    if (name.startsWith(u"@"))
        name.remove(0, 1);
    // Catches a face with an empty name, and one whose name was nothing but the @ removed above.
    if (name.isEmpty())
        name = u"Helvetica";
    name.extract(0, std::min<int32_t>(name.length(), 255), font.name);
    font.style = fieldFontStyle(fieldTrait(area, KN_font_style));
    font.weight = 400;
    font.size = area->getFontSize().getValue();
    KwColor ink = area->getColor();
    if (ink.isInvalid() || ink.isTransparent() || ink.isCurrentColor())
        ink = KwColor(0.0f);
    // The default appearance names device colours only.
    if (ink.isSeparation() || ink.isICC())
        ink = KwColor(ink.getRGB());
    font.color = color(ink);
    return font;
}

// Gives a zero-terminated copy that owns its text. Keep the result in a local that outlives any
// record given its c_str.
std::u16string fieldUnits(const UnicodeString& text)
{
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

} // namespace

// The match is exact and case-sensitive; an empty or unknown type becomes a text field.
PdfAreaFieldKind pdfAreaFieldKindOf(const UnicodeString& type)
{
    if (type == u"button")
        return PdfAreaFieldKind::Button;
    if (type == u"checkbox")
        return PdfAreaFieldKind::CheckBox;
    if (type == u"radio")
        return PdfAreaFieldKind::Radio;
    if (type == u"listbox")
        return PdfAreaFieldKind::ListBox;
    if (type == u"combobox")
        return PdfAreaFieldKind::ComboBox;
    if (type == u"signature")
        return PdfAreaFieldKind::Signature;
    return PdfAreaFieldKind::Text;
}

// Reads one option per line, value and text parted by a tab. "a\tApple\nb" gives value "a" with
// text "Apple", then "b" for both.
std::vector<PdfAreaFieldOption> pdfAreaFieldOptionsOf(const UnicodeString& list)
{
    std::vector<PdfAreaFieldOption> options;
    int32_t at = 0;
    while (at < list.length()) {
        int32_t end = list.indexOf(u'\n', at);
        if (end < 0)
            end = list.length();
        const UnicodeString line = list.tempSubStringBetween(at, end);
        // Moved on before the empty-line test, since its continue would otherwise loop on the same
        // line forever.
        at = end + 1;
        if (line.isEmpty())
            continue;
        // Only the first tab splits the line; later ones stay in the text.
        const int32_t tab = line.indexOf(u'\t');
        PdfAreaFieldOption& option = options.emplace_back();
        option.value = tab < 0 ? line : line.tempSubString(0, tab);
        option.text = tab < 0 ? line : line.tempSubString(tab + 1);
        // An option with a value and no text shows its value.
        if (option.text.isEmpty())
            option.text = option.value;
    }
    return options;
}

// Fills words with the field's value format: words[8] holds the kind, words[0] to words[7] the
// integers found in text. For number and percentage the integers start at words[1] and words[0]
// stays 0. Kind "number" with "2, 1, -5" gives 0, 2, 1, -5, then zeros, and 1 in words[8].
void pdfAreaFieldFormatOf(const UnicodeString& kind, const UnicodeString& text, int32_t (&words)[9])
{
    std::fill(std::begin(words), std::end(words), 0);
    int32_t first = 0;
    if (kind == u"number") {
        words[8] = 1;
        first = 1;
    } else if (kind == u"percentage") {
        words[8] = 2;
        first = 1;
    } else if (kind == u"date") {
        words[8] = 3;
    } else if (kind == u"time") {
        words[8] = 4;
    } else {
        // Other kinds, "javascript" among them, leave the nine words at 0.
        return;
    }
    // Integers in order; anything else separates them. Each is bounded so
    // that no digit run overflows.
    int32_t slot = first;
    int32_t i = 0;
    // Stopping at slot 8 keeps a long list of integers from overwriting the kind.
    while (i < text.length() && slot < 8) {
        const char16_t c = text.charAt(i);
        if (!((c >= u'0' && c <= u'9') || c == u'-')) {
            ++i;
            continue;
        }
        // A minus sign starts a new integer even right after a digit, so "1-2" reads as 1 and -2.
        // A minus with no digit behind it is consumed and adds nothing.
        const bool negative = c == u'-';
        if (negative)
            ++i;
        int64_t value = 0;
        bool digits = false;
        while (i < text.length() && text.charAt(i) >= u'0' && text.charAt(i) <= u'9') {
            // The cap is applied at each digit, so the product stays at or below 10,000,009
            // however long the run is.
            value = std::min<int64_t>(value * 10 + (text.charAt(i) - u'0'), 1000000);
            digits = true;
            ++i;
        }
        if (digits)
            words[slot++] = static_cast<int32_t>(negative ? -value : value);
    }
}

PdfAreaFields::PdfAreaFields(std::function<void(int32_t)> check)
    : check_(std::move(check))
{
}

// Gives the writer's handle of the group a field belongs to, or 0 when it needs none. A group is
// made at first need and found again by form, name and type, so equal names in two forms, or on
// fields of two types, stay apart.
unsigned PdfAreaFields::groupFor(C_Pdf* doc, const Area* area, const UnicodeString& name, int32_t type)
{
    if (name.isEmpty())
        return 0;
    const Area* form = fieldFormOf(area);
    // Fields outside a form share the owner 0, so radio buttons there are grouped by name alone.
    const uintptr_t owner = form ? form->getObjectKey() : 0;
    const auto key = std::make_tuple(owner, name, type);
    if (const auto found = groups_.find(key); found != groups_.end())
        return found->second;
    // Radio buttons of a name always form a group; other fields when
    // their form names them more than once.
    if (type != kFieldRadio) {
        // Without a form there is no list of names to count in.
        if (!form)
            return 0;
        // The list repeats a name for each field that bears it, so a count of 2 means the name is
        // shared.
        const KwValue names = form->getTrait(FPName(KN_kwr_field_name));
        int32_t count = 0;
        for (int32_t i = 0; i < names.getItemCount(); ++i)
            count += names.getItem(i).toString() == name ? 1 : 0;
        if (count < 2)
            return 0;
    }
    const std::u16string text = fieldUnits(name);
    unsigned handle = 0;
    check_(pl_AcroForm_LoadFormGroup(doc, PL_FormGroupTD { type, text.c_str(), 0 }, handle));
    check_(pl_AcroForm_Set(doc, handle, 0, 0, 0));
    // Cached only after both writer calls have passed check_.
    groups_.emplace(key, handle);
    return handle;
}

// Makes the action of a submit or reset link and gives its handle. The result is 0 for a null
// link, one without link traits, another action type, or a link outside a form.
unsigned PdfAreaFields::formAction(C_Pdf* doc, const Area* link)
{
    const RynEngine::RyLink* traits = link ? link->getLink() : nullptr;
    if (!traits)
        return 0;
    const KwName action = traits->getActionType();
    const bool submit = action == KwName(KN_submit);
    if (!submit && action != KwName(KN_reset))
        return 0;
    const Area* form = fieldFormOf(link);
    if (!form)
        return 0;
    // The form's fields by name, each once.
    const KwValue names = form->getTrait(FPName(KN_kwr_field_name));
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < names.getItemCount(); ++i) {
        std::u16string text = fieldUnits(names.getItem(i).toString());
        if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    }
    // The pointers are taken in a second pass, once texts is complete: a growing vector moves its
    // strings, and the characters of a short string move with it.
    std::vector<const char16_t*> fields;
    for (const std::u16string& text : texts)
        fields.push_back(text.c_str());
    unsigned handle = 0;
    if (submit) {
        // Held in a local because the record below takes only a pointer to its characters.
        const std::u16string url = fieldUnits(KwUtil::unquoteUri(fieldTrait(form, KN_external_destination)));
        // A form with method "get" that also sends empty fields ends up with 4 + 8 + 2 = 14.
        int32_t flags = kSubmitHtml;
        if (fieldTrait(form, KN_kwr_submit_method) == u"get")
            flags |= kSubmitGet;
        if (fieldSwitch(form, KN_kwr_submit_empty_fields))
            flags |= kSubmitEmptyFields;
        check_(pl_Action_CreateSubmitForm(doc,
            PL_ActionSubmitFormTD { url.c_str(), fields.data(), static_cast<int32_t>(fields.size()), flags }, handle));
    } else {
        check_(pl_Action_CreateResetForm(
            doc, PL_ActionResetFormTD { fields.data(), static_cast<int32_t>(fields.size()), 0 }, handle));
    }
    return handle;
}

// Writes the area as one field and returns true. False means that no field was written, as for
// PDF/X and signatures, and that the area has to be drawn as its content instead.
bool PdfAreaFields::field(C_Pdf* doc, const Area* area, const PdfFieldRect& rect, RynEngine::Formatter* formatter,
    const ColorOf& color, const IconOf& icon)
{
    const PdfAreaFieldKind kind = pdfAreaFieldKindOf(fieldTrait(area, KN_kwr_form_field_type));
    // Gives a message once per object. Without a formatter the mark stays unset, so a later call
    // that has one can still report.
    const auto tell = [&](bool& told, int32_t code, const UnicodeString& text) {
        if (told || !formatter)
            return;
        told = true;
        const Area::SourcePlace place = area->getSourcePlace();
        formatter->pushError(KwError(code, text, u"RynRender", place.line, place.column));
    };
    // Tested before the signature case, so under PDF/X a signature field brings only the PDF/X
    // message.
    if (leftOut_) {
        const UnicodeString name = area->getSourcePlace().name;
        tell(leftOutReported_, kFieldsLeftOutMessage,
            u"PDF/X: form fields are not written, a PDF/X page carries no field where it prints; they are drawn "
            u"as their content (first: "
                + (name.isEmpty() ? UnicodeString(u"form-field") : name) + u").");
        return false;
    }
    if (kind == PdfAreaFieldKind::Signature) {
        tell(signatureReported_, kSignatureUnbuiltMessage,
            u"Not yet supported: signature form fields; the field is drawn as its content, not written as a "
            u"field.");
        return false;
    }

    // What every field has as a widget.
    PL_WCommDataTD c;
    // The code below sets only what applies; triggers, presence bits and border style rely on
    // starting at 0.
    std::memset(&c, 0, sizeof c);
    c.x1 = rect.x1;
    c.y1 = rect.y1;
    c.x2 = rect.x2;
    c.y2 = rect.y2;
    // A field in a turned frame is drawn turned with it.
    c.rotation = rect.turn;
    fieldBorderOf(area, color, c);
    if (const RynEngine::RyBackground* background = area->getBackground()) {
        const KwColor fill = background->getColor();
        if (!fill.isInvalid() && !fill.isTransparent()) {
            // The bit and the colour go together; without a usable fill neither is set.
            c.presence |= PL_WCOMM_BACKGROUND;
            c.backgroundColor = color(fill);
        }
    }
    // Trimmed here because the same name goes both to the widget and to groupFor, where blanks
    // would make it a different name.
    const UnicodeString name = fieldTrait(area, KN_kwr_field_name).trim();
    UnicodeString value = fieldTrait(area, KN_kwr_field_value);
    // The default value stands in for a missing value and for an empty one alike.
    if (value.isEmpty())
        value = fieldTrait(area, KN_kwr_field_default_value);
    const UnicodeString tooltip = fieldTrait(area, KN_kwr_field_tooltip);
    // c keeps pointers into these strings, so they are declared at this level to last through the
    // load call in the switch.
    const std::u16string nameText = fieldUnits(name), valueText = fieldUnits(value),
                         tooltipText = fieldUnits(tooltip);
    c.name = nameText.c_str();
    c.value = valueText.c_str();
    c.alternateName = tooltip.isEmpty() ? nullptr : tooltipText.c_str();
    c.fieldFlags = (fieldSwitch(area, KN_kwr_field_read_only) ? PL_FIELD_READONLY : 0)
        | (fieldSwitch(area, KN_kwr_field_required) ? PL_FIELD_REQUIRED : 0)
        | (fieldSwitch(area, KN_kwr_field_no_export) ? PL_FIELD_NOEXPORT : 0);
    // Widgets print with the page.
    c.annotFlags = 4;
    const UnicodeString formatKind = fieldTrait(area, KN_kwr_value_format);
    const UnicodeString formatText = fieldTrait(area, KN_kwr_field_format_script);
    // For "javascript" this leaves the format words at 0, so a field has either a built-in format
    // or the script trigger set below.
    pdfAreaFieldFormatOf(formatKind, formatText, c.format);
    if (formatKind == u"javascript" && !formatText.isEmpty()) {
        // A script of the document's own formats the shown value.
        const std::u16string script = fieldUnits(formatText);
        unsigned handle = 0;
        check_(pl_Action_CreateJavaScript(doc, PL_ActionJspTD { script.c_str() }, handle));
        c.triggers[7] = handle;
    }

    const PL_FontTD font = fieldFontOf(area, color);
    unsigned handle = 0;
    // Must match the kind loaded in the switch, because groupFor uses it in its key and to pick
    // the group's type. The text case relies on this starting value.
    int32_t type = kFieldText;
    switch (kind) {
    case PdfAreaFieldKind::Text: {
        PL_TextFieldTD t;
        std::memset(&t, 0, sizeof t);
        t.alignment = static_cast<PL_FTAlignmentE>(fieldAlignment(fieldTrait(area, KN_text_align)));
        t.font = font;
        const KwValue max = area->getTrait(FPName(KN_kwr_field_max_length));
        // A missing or negative maximum becomes 0.
        t.maxLength = max.isNull() ? 0 : std::max<int32_t>(0, max.getIntegerValue());
        t.multiline = fieldSwitch(area, KN_kwr_field_multiline);
        t.password = fieldSwitch(area, KN_kwr_field_password);
        check_(pl_AcroForm_LoadTextField(doc, c, t, handle));
        break;
    }
    case PdfAreaFieldKind::CheckBox:
    case PdfAreaFieldKind::Radio: {
        PL_RadioChkBtnTD b;
        std::memset(&b, 0, sizeof b);
        b.radio = kind == PdfAreaFieldKind::Radio;
        b.style = fieldCheckStyle(fieldTrait(area, KN_kwr_check_style));
        // The mark is drawn in the colour of the field's text.
        b.markColor = font.color;
        b.checked = fieldSwitch(area, KN_kwr_field_checked);
        type = b.radio ? kFieldRadio : kFieldCheckBox;
        check_(pl_AcroForm_LoadRadioCheckButton(doc, c, b, handle));
        break;
    }
    case PdfAreaFieldKind::Button: {
        PL_PushBtnTD p;
        std::memset(&p, 0, sizeof p);
        // The three captions must stay in this block with the load call, since p only points at
        // them.
        const std::u16string caption = fieldUnits(fieldTrait(area, KN_kwr_field_caption));
        const std::u16string rollover = fieldUnits(fieldTrait(area, KN_kwr_field_rollover_caption));
        const std::u16string down = fieldUnits(fieldTrait(area, KN_kwr_field_down_caption));
        p.caption = caption.c_str();
        p.rolloverCaption = rollover.c_str();
        p.downCaption = down.c_str();
        p.textPosition = fieldIconLayout(fieldTrait(area, KN_kwr_field_icon_layout));
        // The icon callback is asked only when the layout has a place for an icon.
        if (p.textPosition != PL_IconText_CaptionOnly) {
            p.icon = icon(area, KN_kwr_field_icon);
            p.rolloverIcon = icon(area, KN_kwr_field_rollover_icon);
            p.downIcon = icon(area, KN_kwr_field_down_icon);
        }
        p.scaleWhen = fieldIconScale(fieldTrait(area, KN_kwr_field_icon_scale));
        p.scaleType = 1; // proportional
        p.font = font;
        // A button inside a submit or reset link of a form runs its action.
        for (const Area* a = area->getParentArea(); a && !kw_cast<RynEngine::FormArea>(a); a = a->getParentArea())
            if (a->isLink()) {
                // Only the nearest link counts, and the climb ends at the form area. A link that
                // neither submits nor resets gives 0, which leaves the trigger empty.
                c.triggers[0] = formAction(doc, a);
                break;
            }
        c.highlight = 3; // pushed
        type = kFieldPushButton;
        check_(pl_AcroForm_LoadPushButton(doc, c, p, handle));
        break;
    }
    case PdfAreaFieldKind::ListBox:
    case PdfAreaFieldKind::ComboBox: {
        const std::vector<PdfAreaFieldOption> options
            = pdfAreaFieldOptionsOf(fieldTrait(area, KN_kwr_field_options));
        // The field's value selects the options of that value (several,
        // blank-separated, in a list box that allows more than one).
        const bool multiple = kind == PdfAreaFieldKind::ListBox && fieldSwitch(area, KN_kwr_field_multiple_select);
        std::vector<PL_ChoiceItemTD> items;
        std::vector<std::u16string> texts;
        texts.reserve(options.size() * 2);
        for (const PdfAreaFieldOption& option : options) {
            texts.push_back(fieldUnits(option.text));
            texts.push_back(fieldUnits(option.value));
        }
        // Runs after texts is full, so the pointers stay valid. Option i has its text at 2 * i and
        // its value at 2 * i + 1: option 3 uses entries 6 and 7.
        for (size_t i = 0; i < options.size(); ++i) {
            bool selected = options[i].value == value;
            if (multiple && !selected && !value.isEmpty()) {
                // Blanks around both sides make whole words match. The value "a cd" becomes " a cd
                // ", which contains " a " and " cd " but not " c ".
                const UnicodeString spaced = u" " + value + u" ";
                selected = spaced.indexOf(u" " + options[i].value + u" ") >= 0;
            }
            items.push_back(PL_ChoiceItemTD { texts[2 * i].c_str(), texts[2 * i + 1].c_str(), selected });
        }
        PL_ChoiceFieldTD ch;
        std::memset(&ch, 0, sizeof ch);
        ch.font = font;
        ch.combo = kind == PdfAreaFieldKind::ComboBox;
        // The editable switch is ignored for a list box.
        ch.edit = ch.combo && fieldSwitch(area, KN_kwr_field_editable);
        ch.multipleSelection = multiple;
        ch.items = items.data();
        ch.itemCount = static_cast<int32_t>(items.size());
        type = ch.combo ? kFieldComboBox : kFieldListBox;
        check_(pl_AcroForm_LoadChoiceField(doc, c, ch, handle));
        break;
    }
    // Already returned near the top; the case keeps the switch complete.
    case PdfAreaFieldKind::Signature:
        return false;
    }
    // Comes after the load because it needs the widget's handle. A group of 0 means the field
    // stands alone.
    check_(pl_AcroForm_Set(doc, handle, groupFor(doc, area, name, type), 0, 0));
    return true;
}

} // namespace RynRender
