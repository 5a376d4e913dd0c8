// The values a formatted area's drawing reads of its generating object,
// kept on the area when its page is finished: borders, paddings,
// backgrounds, links, outline items, annotations, form fields, the
// structure of tagged PDF, a page's numbering, a leader's pattern and the
// fonts of areas other than texts. Drawing then reads the area alone: it
// neither depends on the FO tree, which formatting goes on changing and
// freeing, nor takes the objects' locks.
//
// Which names an area keeps follows from its class and flags (its groups,
// below), which do not change once the page is finished, so the area needs
// no record of what it kept: a name of one of its groups that it holds no
// value for has the name's usual value. Only the other values are kept, in
// the area's attribute block under the internal namespace, which the
// area-tree file does not write.
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>

#include <RynFont/RyFont.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwNameEnum.h>

#include <cstring>
#include <vector>

namespace RynEngine {

namespace {

// The groups of names an area keeps.
constexpr uint32_t KEEP_EVERY = 0x1; // every area the walk draws (not texts, lines, glyphs)
constexpr uint32_t KEEP_VIEWPORT = 0x2;
constexpr uint32_t KEEP_BORDER = 0x4;
constexpr uint32_t KEEP_PADDING = 0x8;
constexpr uint32_t KEEP_BACKGROUND = 0x10;
constexpr uint32_t KEEP_LINK = 0x20;
constexpr uint32_t KEEP_DESTINATION = 0x40;
constexpr uint32_t KEEP_BOOKMARK = 0x80;
constexpr uint32_t KEEP_ANNOTATION = 0x100;
constexpr uint32_t KEEP_TAGGED = 0x200; // while the run makes tagged PDF
constexpr uint32_t KEEP_PAGE = 0x400;
constexpr uint32_t KEEP_COLUMNS = 0x800;
constexpr uint32_t KEEP_LEADER = 0x1000;
constexpr uint32_t KEEP_FIELD = 0x2000;
constexpr uint32_t KEEP_FORM = 0x4000;
constexpr uint32_t KEEP_DECORATION = 0x8000; // texts with a text decoration
constexpr uint32_t KEEP_GRAPHIC = 0x10000;

// The value most areas have, which is not kept.
enum KeptDefault : uint8_t { D_NULL, D_AUTO, D_NONE, D_ZERO, D_BLACK };

struct KeptName {
    KwNameEnum name;
    uint32_t groups;
    KeptDefault usual = D_NULL;
};

// What the readers of a finished area ask of getFOTrait (through getTrait
// and the views of the area: RyBorder, RyBackground, RyLink,
// RyOutlineItem, RyAnnotation, RyLeader).
constexpr KeptName kKeptNames[] = {
    { KN_z_index, KEEP_EVERY, D_AUTO },
    { KN_overflow, KEEP_VIEWPORT, D_AUTO },
    { KN_clip, KEEP_VIEWPORT, D_AUTO },
    // Borders: widths, styles and colours by relative side, parts by
    // absolute side, corners and shadows.
    { KN_border_before_width, KEEP_BORDER | KEEP_FIELD, D_ZERO },
    { KN_border_after_width, KEEP_BORDER | KEEP_FIELD, D_ZERO },
    { KN_border_start_width, KEEP_BORDER | KEEP_FIELD, D_ZERO },
    { KN_border_end_width, KEEP_BORDER | KEEP_FIELD, D_ZERO },
    { KN_border_before_style, KEEP_BORDER | KEEP_FIELD, D_NONE },
    { KN_border_after_style, KEEP_BORDER | KEEP_FIELD, D_NONE },
    { KN_border_start_style, KEEP_BORDER | KEEP_FIELD, D_NONE },
    { KN_border_end_style, KEEP_BORDER | KEEP_FIELD, D_NONE },
    { KN_border_before_color, KEEP_BORDER | KEEP_FIELD, D_BLACK },
    { KN_border_after_color, KEEP_BORDER | KEEP_FIELD, D_BLACK },
    { KN_border_start_color, KEEP_BORDER | KEEP_FIELD, D_BLACK },
    { KN_border_end_color, KEEP_BORDER | KEEP_FIELD, D_BLACK },
    { KN_border_top_parts, KEEP_BORDER, D_NONE },
    { KN_border_bottom_parts, KEEP_BORDER, D_NONE },
    { KN_border_left_parts, KEEP_BORDER, D_NONE },
    { KN_border_right_parts, KEEP_BORDER, D_NONE },
    { KN_border_top_parts_alt, KEEP_BORDER, D_NONE },
    { KN_border_bottom_parts_alt, KEEP_BORDER, D_NONE },
    { KN_border_left_parts_alt, KEEP_BORDER, D_NONE },
    { KN_border_right_parts_alt, KEEP_BORDER, D_NONE },
    { KN_border_top_left_radius, KEEP_BORDER, D_ZERO },
    { KN_border_top_right_radius, KEEP_BORDER, D_ZERO },
    { KN_border_bottom_left_radius, KEEP_BORDER, D_ZERO },
    { KN_border_bottom_right_radius, KEEP_BORDER, D_ZERO },
    { KN_box_shadow, KEEP_BORDER, D_NONE },
    { KN_padding_before, KEEP_PADDING, D_ZERO },
    { KN_padding_after, KEEP_PADDING, D_ZERO },
    { KN_padding_start, KEEP_PADDING, D_ZERO },
    { KN_padding_end, KEEP_PADDING, D_ZERO },
    { KN_background_color, KEEP_BACKGROUND | KEEP_FIELD },
    { KN_background_clip, KEEP_BACKGROUND },
    { KN_background_origin, KEEP_BACKGROUND },
    { KN_background_size, KEEP_BACKGROUND },
    { KN_background_repeat, KEEP_BACKGROUND },
    { KN_background_position_horizontal, KEEP_BACKGROUND },
    { KN_background_position_vertical, KEEP_BACKGROUND },
    // Links and destinations.
    { KN_kwr_action_type, KEEP_LINK | KEEP_BOOKMARK, D_AUTO },
    { KN_internal_destination, KEEP_LINK },
    { KN_external_destination, KEEP_LINK | KEEP_FORM },
    { KN_kwr_destination_type, KEEP_DESTINATION },
    // Outline items.
    { KN_kwr_outline_level, KEEP_BOOKMARK },
    { KN_kwr_outline_title, KEEP_BOOKMARK },
    { KN_kwr_outline_group, KEEP_BOOKMARK },
    { KN_kwr_outline_internal_destination, KEEP_BOOKMARK },
    { KN_kwr_outline_external_destination, KEEP_BOOKMARK },
    { KN_kwr_outline_font_style, KEEP_BOOKMARK },
    { KN_kwr_outline_font_weight, KEEP_BOOKMARK },
    { KN_outline_color, KEEP_BOOKMARK },
    // Annotations, and the font of their text.
    { KN_kwr_annotation_type, KEEP_ANNOTATION },
    { KN_kwr_annotation_title, KEEP_ANNOTATION },
    { KN_kwr_annotation_contents, KEEP_ANNOTATION },
    { KN_kwr_annotation_color, KEEP_ANNOTATION },
    { KN_kwr_annotation_flags, KEEP_ANNOTATION },
    { KN_kwr_annotation_open, KEEP_ANNOTATION },
    { KN_kwr_annotation_icon_name, KEEP_ANNOTATION },
    { KN_kwr_annotation_position_horizontal, KEEP_ANNOTATION },
    { KN_kwr_annotation_position_vertical, KEEP_ANNOTATION },
    { KN_kwr_annotation_width, KEEP_ANNOTATION },
    { KN_kwr_annotation_height, KEEP_ANNOTATION },
    { KN_kwr_annotation_font_family, KEEP_ANNOTATION },
    { KN_kwr_annotation_font_size, KEEP_ANNOTATION },
    { KN_kwr_annotation_font_weight, KEEP_ANNOTATION },
    { KN_kwr_annotation_font_style, KEEP_ANNOTATION },
    { KN_kwr_annotation_text_color, KEEP_ANNOTATION },
    { KN_kwr_annotation_text_align, KEEP_ANNOTATION },
    { KN_kwr_annotation_file_attachment, KEEP_ANNOTATION },
    { KN_font_family, KEEP_ANNOTATION },
    { KN_font_weight, KEEP_ANNOTATION },
    { KN_font_style, KEEP_ANNOTATION },
    { KN_font_stretch, KEEP_ANNOTATION },
    { KN_font_variant, KEEP_ANNOTATION },
    { KN_script, KEEP_ANNOTATION },
    // Tagged PDF, and the language of annotations and page labels.
    { KN_role, KEEP_TAGGED },
    { KN_kwr_alternate_text, KEEP_TAGGED },
    { KN_number_rows_spanned, KEEP_TAGGED },
    { KN_number_columns_spanned, KEEP_TAGGED },
    { KN_language, KEEP_TAGGED | KEEP_ANNOTATION | KEEP_PAGE },
    { KN_country, KEEP_TAGGED | KEEP_ANNOTATION | KEEP_PAGE, D_NONE },
    // A page's numbering.
    { KN_format, KEEP_PAGE },
    { KN_kwr_page_label_prefix, KEEP_PAGE },
    // The columns of a region body, which its content rectangles ask for.
    { KN_column_gap, KEEP_COLUMNS },
    { KN_column_rule_style, KEEP_COLUMNS, D_NONE },
    { KN_column_rule_width, KEEP_COLUMNS },
    { KN_column_rule_color, KEEP_COLUMNS },
    // Leaders.
    { KN_leader_pattern, KEEP_LEADER },
    { KN_rule_style, KEEP_LEADER },
    { KN_leader_pattern_width, KEEP_LEADER },
    { KN_font_size, KEEP_LEADER },
    { KN_alignment_adjust, KEEP_LEADER, D_AUTO },
    { KN_alignment_baseline, KEEP_LEADER, D_AUTO },
    { KN_baseline_shift, KEEP_LEADER },
    { KN_dominant_baseline, KEEP_LEADER, D_AUTO },
    // Text decorations.
    { KN_blink, KEEP_DECORATION },
    { KN_underline_score, KEEP_DECORATION },
    { KN_underline_score_color, KEEP_DECORATION },
    { KN_underline_score_style, KEEP_DECORATION },
    { KN_underline_score_width, KEEP_DECORATION },
    { KN_underline_score_position, KEEP_DECORATION },
    { KN_overline_score, KEEP_DECORATION },
    { KN_overline_score_color, KEEP_DECORATION },
    { KN_overline_score_style, KEEP_DECORATION },
    { KN_overline_score_width, KEEP_DECORATION },
    { KN_through_score, KEEP_DECORATION },
    { KN_through_score_color, KEEP_DECORATION },
    { KN_through_score_style, KEEP_DECORATION },
    { KN_through_score_width, KEEP_DECORATION },
    // Graphics: the colour a formula draws in where it gives none.
    { KN_color, KEEP_GRAPHIC, D_BLACK },
    // Form fields and forms.
    { KN_kwr_form_field_type, KEEP_FIELD },
    { KN_kwr_check_style, KEEP_FIELD },
    { KN_kwr_value_format, KEEP_FIELD },
    { KN_kwr_field_name, KEEP_FIELD | KEEP_FORM },
    { KN_kwr_field_value, KEEP_FIELD },
    { KN_kwr_field_default_value, KEEP_FIELD },
    { KN_kwr_field_options, KEEP_FIELD },
    { KN_kwr_field_tooltip, KEEP_FIELD },
    { KN_kwr_field_caption, KEEP_FIELD },
    { KN_kwr_field_rollover_caption, KEEP_FIELD },
    { KN_kwr_field_down_caption, KEEP_FIELD },
    { KN_kwr_field_icon, KEEP_FIELD },
    { KN_kwr_field_rollover_icon, KEEP_FIELD },
    { KN_kwr_field_down_icon, KEEP_FIELD },
    { KN_kwr_field_icon_layout, KEEP_FIELD },
    { KN_kwr_field_icon_scale, KEEP_FIELD },
    { KN_kwr_field_max_length, KEEP_FIELD },
    { KN_kwr_field_read_only, KEEP_FIELD },
    { KN_kwr_field_required, KEEP_FIELD },
    { KN_kwr_field_no_export, KEEP_FIELD },
    { KN_kwr_field_multiline, KEEP_FIELD },
    { KN_kwr_field_password, KEEP_FIELD },
    { KN_kwr_field_checked, KEEP_FIELD },
    { KN_kwr_field_multiple_select, KEEP_FIELD },
    { KN_kwr_field_editable, KEEP_FIELD },
    { KN_kwr_field_format_script, KEEP_FIELD },
    { KN_text_align, KEEP_FIELD },
    { KN_kwr_submit_method, KEEP_FORM },
    { KN_kwr_submit_empty_fields, KEEP_FORM },
};

// Traits that readers take only where they are written on the area or on
// its object (getWrittenTrait): kept as written, else not at all.
constexpr KeptName kWrittenNames[] = {
    { KN_show_destination, KEEP_LINK | KEEP_BOOKMARK },
    { KN_kwr_new_window, KEEP_LINK | KEEP_BOOKMARK },
    { KN_kwr_outline_expand, KEEP_BOOKMARK },
};

const KwValue& usualValue(KeptDefault usual)
{
    static const KwValue values[] = { KwValue(), KwValue(KN_auto), KwValue(KN_none), KwValue(KwLength(0)),
        KwValue(KwColor(0, 0, 0)) };
    return values[usual];
}

// By property row: the groups that keep the property (0: none) and its
// usual value.
class KeptTable {
public:
    struct Row {
        uint32_t groups = 0;
        KeptDefault usual = D_NULL;
    };
    KeptTable()
        : rows_(static_cast<size_t>(FPName::getRowCount()))
    {
        for (const KeptName& k : kKeptNames) {
            Row& row = rows_[static_cast<size_t>(FPName(k.name).getRowIndex())];
            row.groups |= k.groups;
            row.usual = k.usual;
        }
    }
    // A name asked for with a component (space-before.optimum) is not the
    // kept value.
    const Row* find(FPName name) const
    {
        const KwName specified = name.getSpecifiedName();
        if (!specified.isEmpty() && specified != name.getLocalName())
            return nullptr;
        const int32_t index = name.getRowIndex();
        if (index <= 0 || static_cast<size_t>(index) >= rows_.size())
            return nullptr;
        const Row& row = rows_[static_cast<size_t>(index)];
        return row.groups ? &row : nullptr;
    }

private:
    std::vector<Row> rows_;
};

const KeptTable& keptTable()
{
    static const KeptTable table;
    return table;
}

uint32_t writtenGroupsOf(FPName name)
{
    for (const KeptName& k : kWrittenNames)
        if (FPName(k.name) == name)
            return k.groups;
    return 0;
}

// The local name the kept font of an area is filed under.
KwName keptFontName()
{
    static const KwName name(u"drawing-font");
    return name;
}

// The local name the base URI of a link or an annotation is filed under.
KwName keptBaseUriName()
{
    static const KwName name(u"drawing-base-uri");
    return name;
}

// Values that stand for each other for every reader: the same kind and
// unit and the same payload (numbers bit for bit).
bool sameValue(const KwValue& a, const KwValue& b)
{
    if (a.getTypeWord() != b.getTypeWord())
        return false;
    switch (a.getKind()) {
    case KwValue::KIND_NULL:
        return true;
    case KwValue::KIND_INTEGER:
    case KwValue::KIND_NAME:
        return a == b;
    case KwValue::KIND_NUMBER: {
        const float x = a.getRealValue();
        const float y = b.getRealValue();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case KwValue::KIND_STRING:
    case KwValue::KIND_COLOR:
        return a == b;
    case KwValue::KIND_OTHER:
        return a.isBoolean() && a == b;
    default:
        return false;
    }
}

} // namespace

uint32_t Area::drawingGroups() const
{
    if (isLineArea() || isGlyphArea())
        return 0;
    // A text's own values are kept by the text itself (TextArea::keptTrait).
    if (isText())
        return (getFlag(AreaFlag::TEXT_DECORATION) ? KEEP_DECORATION : 0)
            | (isLinkDestination() ? KEEP_DESTINATION : 0);
    uint32_t groups = KEEP_EVERY;
    if (isViewportArea())
        groups |= KEEP_VIEWPORT;
    if (getFlag(AreaFlag::BORDER | AreaFlag::BORDER_DECORATION))
        groups |= KEEP_BORDER;
    if (getFlag(AreaFlag::PADDING))
        groups |= KEEP_PADDING;
    if (getFlag(AreaFlag::BACKGROUND))
        groups |= KEEP_BACKGROUND;
    if (getFlag(AreaFlag::LINK))
        groups |= KEEP_LINK;
    if (isLinkDestination())
        groups |= KEEP_DESTINATION;
    if (getFlag(AreaFlag::BOOKMARK))
        groups |= KEEP_BOOKMARK;
    if (getFlag(AreaFlag::ANNOTATION))
        groups |= KEEP_ANNOTATION;
    if (getFlag2(AreaFlag2::DRAWING_TAGGED))
        groups |= KEEP_TAGGED;
    if (isLeader())
        groups |= KEEP_LEADER;
    if (isGraphic())
        groups |= KEEP_GRAPHIC;
    switch (static_cast<int32_t>(getAreaLocalName().getID())) {
    case KN_PageViewportArea:
        groups |= KEEP_PAGE;
        break;
    case KN_MainReferenceArea:
    case KN_MultiColumnReferenceArea:
        groups |= KEEP_COLUMNS;
        break;
    case KN_FormFieldArea:
        groups |= KEEP_FIELD;
        break;
    case KN_FormArea:
        groups |= KEEP_FORM;
        break;
    default:
        break;
    }
    return groups;
}

bool Area::keepsFontForDrawing() const
{
    return getFlag2(AreaFlag2::DRAWING_VALUES_KEPT) && (drawingGroups() & (KEEP_ANNOTATION | KEEP_FIELD));
}

void Area::keepDrawingValues()
{
    if (!generatedBy_ || isLoaded() || getFlag2(AreaFlag2::DRAWING_VALUES_KEPT))
        return;
    const uint32_t groups = drawingGroups();
    if (!groups)
        return;
    const KwName internal = internalNamespace();
    for (const KeptName& k : kKeptNames) {
        if (!(k.groups & groups))
            continue;
        const FPName name(k.name);
        const KwValue value = getFOTrait(name);
        if (!sameValue(value, usualValue(k.usual)))
            setAttributeNS(internal, name.getLocalName(), value);
    }
    for (const KeptName& k : kWrittenNames) {
        if (!(k.groups & groups))
            continue;
        const KwValue value = getWrittenTrait(FPName(k.name));
        if (!value.isNull())
            setAttributeNS(internal, KwName(k.name), value);
    }
    if (groups & (KEEP_ANNOTATION | KEEP_FIELD)) {
        if (RynFont::RyFont* font = getFont(false))
            setAttributeNS(internal, keptFontName(), KwValue(static_cast<KwRCObject*>(font)));
    }
    if ((groups & (KEEP_LINK | KEEP_ANNOTATION)) && !hasAttribute(KwName(KN_base_uri))) {
        const UnicodeString base = generatedBy_->getBaseUri();
        if (!base.isEmpty())
            setAttributeNS(internal, keptBaseUriName(), KwValue(base, KW_UNIT_TEXT));
    }
    // Visibility is found once and kept in the flags.
    (void)getVisibility();
    setFlag2(AreaFlag2::DRAWING_VALUES_KEPT, true);
}

const KwValue* Area::keptDrawingValue(FPName name) const
{
    if (!getFlag2(AreaFlag2::DRAWING_VALUES_KEPT))
        return nullptr;
    const KeptTable::Row* row = keptTable().find(name);
    if (!row || !(row->groups & drawingGroups()))
        return nullptr;
    // A null value kept where the usual one is not null is a record too.
    const KwName internal = internalNamespace();
    const KwValue& kept = getAttributeNS(internal, name.getLocalName());
    if (kept.isNull() && !hasAttributeNS(internal, name.getLocalName()))
        return &usualValue(row->usual);
    return &kept;
}

RynFont::RyFont* Area::keptFont() const
{
    const KwValue& font = getAttributeNS(internalNamespace(), keptFontName());
    return font.isObject() ? static_cast<RynFont::RyFont*>(font.getRCObject()) : nullptr;
}

bool Area::keptBaseUri(UnicodeString& out) const
{
    if (!getFlag2(AreaFlag2::DRAWING_VALUES_KEPT) || !(drawingGroups() & (KEEP_LINK | KEEP_ANNOTATION)))
        return false;
    const KwValue& base = getAttributeNS(internalNamespace(), keptBaseUriName());
    out = base.isNull() ? UnicodeString() : base.getStringValue();
    return true;
}

KwValue Area::getWrittenTrait(FPName name) const
{
    const KwValue& own = getAttribute(name.getLocalName());
    if (!own.isNull())
        return own;
    if (getFlag2(AreaFlag2::DRAWING_VALUES_KEPT) && (writtenGroupsOf(name) & drawingGroups()))
        return getAttributeNS(internalNamespace(), name.getLocalName());
    return generatedBy_ && generatedBy_->hasExplicitProperty(name) ? getTrait(name) : KwValue();
}

} // namespace RynEngine
