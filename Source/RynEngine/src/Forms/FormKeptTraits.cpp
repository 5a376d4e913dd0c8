// The traits of a form and its fields that the form writer reads, kept on
// their areas when the page is finished and written into the area-tree
// file: the field's object gives most of them as formatting properties,
// which neither the area nor the file would keep otherwise.
#include <RynEngine/Forms/FormAreas.h>

#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>

#include <vector>

namespace RynEngine {

namespace {

constexpr KwNameEnum kFieldTraits[] = {
    KN_kwr_form_field_type, KN_kwr_check_style, KN_kwr_value_format, KN_kwr_field_name,
    KN_kwr_field_value, KN_kwr_field_default_value, KN_kwr_field_options, KN_kwr_field_tooltip,
    KN_kwr_field_caption, KN_kwr_field_rollover_caption, KN_kwr_field_down_caption, KN_kwr_field_icon,
    KN_kwr_field_rollover_icon, KN_kwr_field_down_icon, KN_kwr_field_icon_layout, KN_kwr_field_icon_scale,
    KN_kwr_field_max_length, KN_kwr_field_read_only, KN_kwr_field_required, KN_kwr_field_no_export,
    KN_kwr_field_multiline, KN_kwr_field_password, KN_kwr_field_checked, KN_kwr_field_multiple_select,
    KN_kwr_field_editable, KN_kwr_field_format_script,
};

// What the field's default appearance is made of: its text alignment and
// font, inherited as often as given, kept as the values the field has.
constexpr KwNameEnum kFieldAppearance[]
    = { KN_text_align, KN_font_family, KN_font_size, KN_font_weight, KN_font_style, KN_color };

constexpr KwNameEnum kFormTraits[] = { KN_external_destination, KN_kwr_submit_method, KN_kwr_submit_empty_fields };

} // namespace

void FormArea::keepForDrawing()
{
    BlockArea::keepForDrawing();
    for (KwNameEnum name : kFormTraits)
        keepGeneratedTrait(FPName(name));
}

void FormArea::writeOwnClassAttributes()
{
    for (KwNameEnum name : kFormTraits)
        keepGeneratedTrait(FPName(name));
}

void FormArea::loadOwnClassAttributes()
{
    const KwName names(KN_kwr_field_name);
    const KwValue& text = getAttribute(names);
    if (!text.isString())
        return;
    std::vector<KwValue> list;
    const UnicodeString all = text.getStringValue();
    for (int32_t i = 0; i < all.length();) {
        while (i < all.length() && u_isWhitespace(all.charAt(i)))
            ++i;
        int32_t end = i;
        while (end < all.length() && !u_isWhitespace(all.charAt(end)))
            ++end;
        if (end > i)
            list.emplace_back(UnicodeString(all, i, end - i), KW_UNIT_TEXT);
        i = end;
    }
    setAttribute(names, KwValue(list));
}

void FormFieldArea::keepFieldTraits()
{
    for (KwNameEnum name : kFieldTraits)
        keepGeneratedTrait(FPName(name));
    if (!getGeneratedBy() || isLoaded())
        return;
    for (KwNameEnum name : kFieldAppearance) {
        if (hasAttribute(KwName(name)))
            continue;
        const KwValue value = getFOTrait(FPName(name));
        if (!value.isNull())
            setAttribute(KwName(name), value);
    }
}

void FormFieldArea::writeOwnClassAttributes()
{
    keepFieldTraits();
}

} // namespace RynEngine
