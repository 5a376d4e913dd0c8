// The interactive-form elements: the form block, its fields and their
// options. The fields' areas carry their size flags; their content (border,
// background, text) is laid out like an inline's.
#include "Forms/FormElements.h"

#include "FOTree/FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Forms/FormAreas.h>
#include <RynEngine/Properties/FPTableRow.h>
#include <RynEngine/Properties/RyLengthRange.h>

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine {

namespace {

// The form takes the block margin group and the field below takes the inline one, in step with
// isBlock() and isInline() in the header.
constexpr KwNameEnum kFormGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_BLOCK),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

// The last three names are the ones FormArea copies onto itself as kept traits when the page is
// finished.
constexpr KwNameEnum kFormProps[] = {
    KN_break_after, KN_break_before, KN_id, KN_intrusion_displace, KN_keep_together,
    KN_keep_with_next, KN_keep_with_previous, KN_clear, KN_span, KN_external_destination,
    KN_kwr_submit_method, KN_kwr_submit_empty_fields,
};

constexpr KwNameEnum kFormFieldGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_FONT),
    KwNameEnum(FP_GROUP_MARGIN_INLINE), KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

// From KN_kwr_form_field_type on, these are the same names as kFieldTraits in FormKeptTraits.cpp.
// A field property added here has to be added there too, or it is not kept on the area for the
// form writer.
constexpr KwNameEnum kFormFieldProps[] = {
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift, KN_block_progression_dimension,
    KN_color, KN_dominant_baseline, KN_height, KN_id, KN_inline_progression_dimension,
    KN_keep_together, KN_keep_with_next, KN_keep_with_previous, KN_line_height, KN_text_decoration,
    KN_visibility, KN_width, KN_wrap_option, KN_internal_destination, KN_external_destination,
    KN_kwr_form_field_type, KN_kwr_check_style, KN_kwr_value_format,
    KN_kwr_field_name, KN_kwr_field_value, KN_kwr_field_default_value, KN_kwr_field_options,
    KN_kwr_field_tooltip, KN_kwr_field_caption, KN_kwr_field_rollover_caption,
    KN_kwr_field_down_caption, KN_kwr_field_icon, KN_kwr_field_rollover_icon, KN_kwr_field_down_icon,
    KN_kwr_field_icon_layout, KN_kwr_field_icon_scale, KN_kwr_field_max_length,
    KN_kwr_field_read_only, KN_kwr_field_required, KN_kwr_field_no_export, KN_kwr_field_multiline,
    KN_kwr_field_password, KN_kwr_field_checked, KN_kwr_field_multiple_select,
    KN_kwr_field_editable, KN_kwr_field_format_script,
};

constexpr KwNameEnum kFormFieldOptionGroups[] = { KwNameEnum(FP_GROUP_ACCESSIBILITY) };
constexpr KwNameEnum kFormFieldOptionProps[] = { KN_kwr_field_value };

bool formIsOption(const KwNode* n)
{
    return n && n->isFO() && n->isKWRO() && foNameOf(n) == KN_kwr_form_field_option;
}

// Whether a length range asks for a fixed size (its first length is not
// auto).
bool formRangeIsFixed(const RyLengthRange& range)
{
    // An auto minimum with a set optimum still counts as fixed; the maximum is not looked at.
    return !range.getMinimum().isAuto() || !range.getOptimum().isAuto();
}

// The area of the field an option stands in (the option may sit deeper
// than the field's own content).
Area* formOptionFieldArea(FContext* ctx)
{
    // The search starts at the current area itself and the nearest field area wins. Without a
    // context or a field around it the answer is null, which callers have to check.
    for (Area* a = ctx ? ctx->getCurrentArea() : nullptr; a; a = a->getParentArea())
        if (kw_cast<FormFieldArea>(a))
            return a;
    return nullptr;
}

} // namespace

KWROForm::~KWROForm() = default;
KWROFormField::~KWROFormField() = default;
KWROFormFieldOption::~KWROFormFieldOption() = default;

KwNameList KWROForm::getPropertyGroups() const { return KwNameList(kFormGroups); }
KwNameList KWROForm::getSpecificProperties() const { return KwNameList(kFormProps); }
KwNameList KWROFormField::getPropertyGroups() const { return KwNameList(kFormFieldGroups); }
KwNameList KWROFormField::getSpecificProperties() const { return KwNameList(kFormFieldProps); }
KwNameList KWROFormFieldOption::getPropertyGroups() const { return KwNameList(kFormFieldOptionGroups); }
KwNameList KWROFormFieldOption::getSpecificProperties() const { return KwNameList(kFormFieldOptionProps); }

bool KWROForm::isValidChild(KwNode* child, KwNode*) const
{
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

bool KWROFormField::isValidChild(KwNode* child, KwNode* previous) const
{
    // Markers have to come first: one is accepted as the first child or straight after another
    // marker, and refused after other content.
    if (isMarkerNode(child))
        return !previous || isMarkerNode(previous);
    return formIsOption(child) || child->isInline() || child->isBlock() || child->isNeutral()
        || child->isText() || isUnbuiltElement(child);
}

bool KWROFormFieldOption::isValidChild(KwNode* child, KwNode*) const
{
    return child->isText();
}

void KWROForm::format()
{
    FContext* ctx = getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    KwPtr<Area> area = createArea(KwName(KN_FormArea), ctx->getCurrentArea());
    if (area) {
        // The names of the form's fields, in document order, for the form
        // writer; fields without a name are left out.
        std::vector<KwValue> names;
        // The walk covers the whole subtree, not just direct children, so fields nested in blocks
        // or inlines are found as well.
        for (KwNode* n = getFirstChild(); n; n = n->getNextInSubtree(this)) {
            if (!n->isFO() || !n->isKWRO() || foNameOf(n) != KN_kwr_form_field)
                continue;
            const auto* field = kw_cast<FObject>(n);
            UnicodeString name;
            if (field)
                name = field->getComputedProperty(FPName(KN_kwr_field_name)).getStringValue();
            // trim() changes name in place, so the stored name has no outer white space and a name
            // of blanks counts as missing.
            if (!name.trim().isEmpty())
                names.emplace_back(name, KW_UNIT_TEXT);
        }
        area->setTrait(FPName(KN_kwr_field_name), KwValue(names));
        ctx->pushArea(area.get());
    }
    ctx->breakPage(false, 0);
}

void KWROForm::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    // An open line is closed before the area is popped, so that the form's last line ends while
    // the form's area is still the current one.
    if (ctx->getCurrentLineArea())
        ctx->closeLine();
    // format() may have returned without pushing an area, so the current one is popped only when
    // this form generated it; otherwise an enclosing element's area would be lost.
    Area* current = ctx->getCurrentArea();
    if (current && current->getGeneratedBy() == this)
        ctx->popArea();
}

void KWROFormField::format()
{
    FContext* ctx = getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    KwPtr<Area> area = createArea(KwName(KN_FormFieldArea), ctx->getCurrentArea());
    if (!area)
        return;
    // Either kind of destination, internal or external, is enough to mark the area as a link.
    if (!getComputedProperty(FPName(KN_internal_destination)).isNull()
        || !getComputedProperty(FPName(KN_external_destination)).isNull())
        area->setFlag(AreaFlag::LINK, true);
    const RyLengthRange inlineRange(getComputedProperty(FPName(KN_inline_progression_dimension)));
    const RyLengthRange blockRange(getComputedProperty(FPName(KN_block_progression_dimension)));
    // A fixed width also keeps the field in one piece, while a fixed height below sets its range
    // and flag without asking for that. With an auto range neither the range nor the flag is set
    // here, and the area keeps what createArea gave it.
    if (formRangeIsFixed(inlineRange)) {
        area->setIPDimRange(inlineRange);
        area->setFlag(AreaFlag::IPDIM_SPECIFIED, true);
        area->setFlag(AreaFlag::KEEP_TOGETHER, true);
    }
    if (formRangeIsFixed(blockRange)) {
        area->setBPDimRange(blockRange);
        area->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    }
    // Pushed once its ranges and flags are set, so the field's children are formatted into an area
    // that already has its size.
    ctx->pushArea(area.get());
}

// Runs after the options have added their lines to the area's options trait, and reads that trait
// before popping the area. A missing option is reported, but the field is still finished as usual.
void KWROFormField::finishFormat()
{
    // A list or combo box without options still shows its content.
    const KwName type = getComputedProperty(FPName(KN_kwr_form_field_type)).getNameValue();
    if (type == KwName(u"listbox") || type == KwName(u"combobox")) {
        // If format() pushed no area, the search can end at an outer field's area; the
        // getGeneratedBy() test keeps that field's options from being taken for this one's.
        Area* own = formOptionFieldArea(getFContext());
        const bool hasOption = own && own->getGeneratedBy() == this
            && !own->getTrait(FPName(KN_kwr_field_options)).getStringValue().isEmpty();
        if (!hasOption) {
            UnicodeString expected;
            // The message names the element as the document would write it, with this field's own
            // prefix and a colon when it has one.
            if (!getPrefix().isEmpty())
                expected.append(getPrefix().toString()).append(u':');
            expected.append(u"form-field-option");
            reportError(0x2A16, expected);
        }
    }
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    Area* current = ctx->getCurrentArea();
    if (current && current->getGeneratedBy() == this)
        ctx->popArea();
}

// An option makes no area. It adds one line to the options trait of the field around it, so the
// lines follow the order in which the options are formatted. An option with neither text nor value
// is reported and adds nothing, so a list box holding just such options is reported again in
// finishFormat().
void KWROFormFieldOption::format()
{
    UnicodeString text = getInnerText();
    text.trim();
    UnicodeString value = getComputedProperty(FPName(KN_kwr_field_value)).getStringValue();
    value.trim();
    if (text.isEmpty() && value.isEmpty()) {
        reportError(0x2A1A, getNodeName());
    } else if (Area* field = formOptionFieldArea(getFContext())) {
        // One line per option: the value and a tab when it differs from
        // the text, then the text.
        UnicodeString list = field->getTrait(FPName(KN_kwr_field_options)).getStringValue();
        // Value "de" with text "Germany" gives "de", a tab, "Germany" and a newline; value "Red"
        // with text "Red" gives just "Red" and a newline. An option with a value but no text still
        // gets its tab, which leaves the text part empty.
        if (!value.isEmpty() && value != text)
            list.append(value).append(u'\t');
        list.append(text).append(u'\n');
        // The trait is read, extended and set again as a whole. Each line ends in a newline, so a
        // single option is enough to make the list non-empty, which is what finishFormat() tests.
        field->setTrait(FPName(KN_kwr_field_options), KwValue(list, KW_UNIT_TEXT));
    }
    // The option is a choice of its field, not content of the page.
    if (FContext* ctx = getFContext())
        ctx->previousNodeFrom(this, true);
}

} // namespace RynEngine
